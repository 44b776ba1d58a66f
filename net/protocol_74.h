#ifndef ZUNT_NET_PROTOCOL_74_H
#define ZUNT_NET_PROTOCOL_74_H

#include "net/protocol_game.h"

// The 7.40 game protocol: older layouts of a few requests.
class ProtocolGame74 : public ProtocolGame {
public:
    using ProtocolGame::ProtocolGame;

    // Fight and chase mode only.
    void sendFightModes(uint8_t fightMode, uint8_t chaseMode, uint8_t secureMode) override;
    // U8 look type, no addons.
    void sendSetOutfit(uint16_t lookType, uint8_t head, uint8_t body, uint8_t legs, uint8_t feet,
                       uint8_t addons) override;
    void sendOpcodeE7(const std::string& text1, uint8_t byte1, const std::string& text2,
                      const std::string& text3, uint8_t byte2, bool flag) override;
};

#endif
