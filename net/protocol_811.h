#ifndef ZUNT_NET_PROTOCOL_811_H
#define ZUNT_NET_PROTOCOL_811_H

#include "net/protocol_81.h"

// The 8.11 game protocol.
class ProtocolGame811 : public ProtocolGame81 {
public:
    using ProtocolGame81::ProtocolGame81;
};

#endif
