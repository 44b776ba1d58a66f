#ifndef ZUNT_NET_PROTOCOL_853_H
#define ZUNT_NET_PROTOCOL_853_H

#include "net/protocol_85.h"

// The 8.53 game protocol.
class ProtocolGame853 : public ProtocolGame85 {
public:
    using ProtocolGame85::ProtocolGame85;
};

#endif
