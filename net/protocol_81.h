#ifndef ZUNT_NET_PROTOCOL_81_H
#define ZUNT_NET_PROTOCOL_81_H

#include "net/protocol_80.h"

// The 8.10 game protocol.
class ProtocolGame81 : public ProtocolGame80 {
public:
    using ProtocolGame80::ProtocolGame80;
};

#endif
