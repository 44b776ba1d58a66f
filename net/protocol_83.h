#ifndef ZUNT_NET_PROTOCOL_83_H
#define ZUNT_NET_PROTOCOL_83_H

#include "net/protocol_game.h"

// The 8.30 game protocol: the account goes as text; the 8.20 class numbering.
class ProtocolGame83 : public ProtocolGame {
public:
    // Sends the account as text.
    ProtocolGame83(const std::string& account, const std::string& password, const std::string& characterName,
                   bool gm);

    std::string getName() const override;
    int getVersion() const override;

    SpeakClass translateSpeakClassToInternal(uint8_t wire) override;
    uint8_t translateSpeakClassFromInternal(SpeakClass cls) override;
    TextMessageClass translateTextClassToInternal(uint8_t wire) override;
    bool isVersion830OrLater() const override;
    void sendSharedExperience(bool enable, uint8_t value) override;
    // Always with the two flag bytes.
    void sendShopBuy(uint16_t itemId, uint8_t subtype, uint8_t amount, bool flag1, bool flag2) override;
};

#endif
