#ifndef ZUNT_NET_PROTOCOL_821_H
#define ZUNT_NET_PROTOCOL_821_H

#include "net/protocol_82.h"

// The 8.21 game protocol.
class ProtocolGame821 : public ProtocolGame82 {
public:
    using ProtocolGame82::ProtocolGame82;
};

#endif
