#ifndef ZUNT_NET_PROTOCOL_83_H
#define ZUNT_NET_PROTOCOL_83_H

#include "net/protocol_game.h"

// The 8.30 game protocol.
class ProtocolGame83 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;
};

#endif
