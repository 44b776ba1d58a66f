#ifndef ZUNT_NET_PROTOCOL_841_H
#define ZUNT_NET_PROTOCOL_841_H

#include "net/protocol_84.h"

// The 8.41 game protocol.
class ProtocolGame841 : public ProtocolGame84 {
public:
    using ProtocolGame84::ProtocolGame84;
};

#endif
