#ifndef ZUNT_NET_PROTOCOL_84_H
#define ZUNT_NET_PROTOCOL_84_H

#include "net/protocol_83.h"

// The 8.40 game protocol.
class ProtocolGame84 : public ProtocolGame83 {
public:
    using ProtocolGame83::ProtocolGame83;
};

#endif
