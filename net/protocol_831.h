#ifndef ZUNT_NET_PROTOCOL_831_H
#define ZUNT_NET_PROTOCOL_831_H

#include "net/protocol_83.h"

// The 8.31 game protocol.
class ProtocolGame831 : public ProtocolGame83 {
public:
    using ProtocolGame83::ProtocolGame83;
};

#endif
