#ifndef ZUNT_NET_PROTOCOL_82_H
#define ZUNT_NET_PROTOCOL_82_H

#include "net/protocol_game.h"

// The 8.20 game protocol: renumbered speak and text-message classes, shared experience.
class ProtocolGame82 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;

    SpeakClass translateSpeakClassToInternal(uint8_t wire) override;
    uint8_t translateSpeakClassFromInternal(SpeakClass cls) override;
    TextMessageClass translateTextClassToInternal(uint8_t wire) override;
    void sendSharedExperience(bool enable, uint8_t value) override;
};

#endif
