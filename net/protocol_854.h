#ifndef ZUNT_NET_PROTOCOL_854_H
#define ZUNT_NET_PROTOCOL_854_H

#include "net/protocol_85.h"

// The 8.54 game protocol.
class ProtocolGame854 : public ProtocolGame85 {
public:
    using ProtocolGame85::ProtocolGame85;
};

#endif
