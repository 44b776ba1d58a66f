#ifndef ZUNT_NET_PROTOCOL_842_H
#define ZUNT_NET_PROTOCOL_842_H

#include "net/protocol_84.h"

// The 8.42 game protocol.
class ProtocolGame842 : public ProtocolGame84 {
public:
    using ProtocolGame84::ProtocolGame84;
};

#endif
