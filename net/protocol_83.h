#ifndef ZUNT_NET_PROTOCOL_83_H
#define ZUNT_NET_PROTOCOL_83_H

#include "net/protocol_game.h"

// The 8.30 game protocol: the 8.20 class numbering and the shared-experience request.
class ProtocolGame83 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;

    SpeakClass translateSpeakClassToInternal(uint8_t wire) override;
    uint8_t translateSpeakClassFromInternal(SpeakClass cls) override;
    TextMessageClass translateTextClassToInternal(uint8_t wire) override;
    void sendSharedExperience(bool enable, uint8_t value) override;
};

#endif
