#ifndef ZUNT_NET_PROTOCOL_85_H
#define ZUNT_NET_PROTOCOL_85_H

#include "net/protocol_84.h"

// The 8.50 game protocol.
class ProtocolGame85 : public ProtocolGame84 {
public:
    using ProtocolGame84::ProtocolGame84;
};

#endif
