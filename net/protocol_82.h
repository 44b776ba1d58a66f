#ifndef ZUNT_NET_PROTOCOL_82_H
#define ZUNT_NET_PROTOCOL_82_H

#include "net/protocol_game.h"

// The 8.20 game protocol.
class ProtocolGame82 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;
};

#endif
