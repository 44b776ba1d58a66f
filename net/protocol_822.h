#ifndef ZUNT_NET_PROTOCOL_822_H
#define ZUNT_NET_PROTOCOL_822_H

#include "net/protocol_82.h"

// The 8.22 game protocol.
class ProtocolGame822 : public ProtocolGame82 {
public:
    using ProtocolGame82::ProtocolGame82;
};

#endif
