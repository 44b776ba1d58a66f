#ifndef ZUNT_NET_PROTOCOL_78_H
#define ZUNT_NET_PROTOCOL_78_H

#include "net/protocol_game.h"

// The 7.80 game protocol.
class ProtocolGame78 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;
};

#endif
