#ifndef ZUNT_NET_PROTOCOL_80_H
#define ZUNT_NET_PROTOCOL_80_H

#include "net/protocol_game.h"

// The 8.00 game protocol.
class ProtocolGame80 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;
};

#endif
