#ifndef ZUNT_NET_PROTOCOL_76_H
#define ZUNT_NET_PROTOCOL_76_H

#include "net/protocol_74.h"

// The 7.60 game protocol.
class ProtocolGame76 : public ProtocolGame74 {
public:
    using ProtocolGame74::ProtocolGame74;
};

#endif
