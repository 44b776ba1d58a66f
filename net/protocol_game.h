#ifndef ZUNT_NET_PROTOCOL_GAME_H
#define ZUNT_NET_PROTOCOL_GAME_H

#include <cstdint>
#include <string>
#include <vector>

#include "app/protocol_versions.h"
#include "net/network_message.h"
#include "net/protocol.h"
#include "net/rsa_login_block.h"
#include "net/speak_class.h"
#include "world/types/outfit.h"
#include "world/types/position.h"

class Creature;
class Item;
class Thing;

// The game protocol: login packet, receive loop, opcode dispatch and every request. One derived
// class per client version overrides only what its version changes.
class ProtocolGame : public Protocol {
public:
    // Largest login block: field 0, XTEA key, GM flag, credentials and challenge in 128 bytes.
    static const int RSA_BLOCK_SIZE = RsaLoginBlock::SIZE;
    // Shown when a login packet cannot be built; the connection is closed instead.
    static const char* const LOGIN_TOO_LONG_TEXT;
    static const char* const LOGIN_NO_KEY_TEXT;

    // The version's row gives the name, the number and what the login differs in.
    ProtocolGame(const ProtocolVersion& version, const std::string& account, const std::string& password,
                 const std::string& characterName, bool gm);
    ~ProtocolGame() override;

    // Sends the login, or (where the version awaits the challenge) turns the checksum on and
    // waits for the challenge.
    void onConnect() override;
    bool onRecv(NetworkMessage& message) override;
    std::string getName() const override { return m_version.name; }
    int getVersion() const { return m_version.number; }

    // Builds and sends the login packet: with the RSA block and the cipher after it, or (where
    // the version has no RSA) plain with the cipher off. challenge is the server's 0x1F message
    // (read after the opcode) or null; the plain login ignores it.
    void sendLogin(NetworkMessage* challenge);
    // Dispatches one opcode to its parser; false for an opcode without one.
    virtual bool parsePacket(uint8_t opcode, NetworkMessage& message);

    // Message parsers, each reading the body after the opcode; false on failure after their own
    // report (the receive loop then reports "Unknown opcode." as well). They live by topic:
    // protocol_game_map.cpp (map, floors, tiles and the thing readers), protocol_game_creatures.cpp
    // (creatures, effects, light and the connection-level messages), protocol_game_player.cpp (player state,
    // containers, inventory, trade, shop) and protocol_game_texts.cpp (speech, channels, texts, VIP list,
    // outfit window and the rest); the senders are in protocol_game_requests.cpp.
    virtual bool parseEnterGame(NetworkMessage& message);
    virtual bool parseGMActions(NetworkMessage& message);
    virtual bool parseErrorMessage(NetworkMessage& message);
    virtual bool parseInfoMessage(NetworkMessage& message);
    virtual bool parseWaitingList(NetworkMessage& message);
    virtual bool parsePing(NetworkMessage& message);
    virtual bool parseDeath(NetworkMessage& message);
    virtual bool parseOpcode32(NetworkMessage& message);
    virtual bool parseMapDescription(NetworkMessage& message);
    virtual bool parseMoveNorth(NetworkMessage& message);
    virtual bool parseMoveEast(NetworkMessage& message);
    virtual bool parseMoveSouth(NetworkMessage& message);
    virtual bool parseMoveWest(NetworkMessage& message);
    virtual bool parseTileUpdate(NetworkMessage& message);
    virtual bool parseTileAdd(NetworkMessage& message);
    virtual bool parseTileTransform(NetworkMessage& message);
    virtual bool parseTileRemove(NetworkMessage& message);
    virtual bool parseCreatureMove(NetworkMessage& message);
    virtual bool parseContainerOpen(NetworkMessage& message);
    virtual bool parseContainerClose(NetworkMessage& message);
    virtual bool parseContainerAdd(NetworkMessage& message);
    virtual bool parseContainerUpdate(NetworkMessage& message);
    virtual bool parseContainerRemove(NetworkMessage& message);
    virtual bool parseInventorySet(NetworkMessage& message);
    virtual bool parseInventoryReset(NetworkMessage& message);
    virtual bool parseTradeOwnOffer(NetworkMessage& message);
    virtual bool parseTradeCounterOffer(NetworkMessage& message);
    // Both offer messages: trader name and items, into the own offer or the counter offer.
    // No opcode selects it directly.
    virtual bool parseTradeOffer(NetworkMessage& message, bool own);
    virtual bool parseTradeClose(NetworkMessage& message);
    virtual bool parseWorldLight(NetworkMessage& message);
    virtual bool parseMagicEffect(NetworkMessage& message);
    virtual bool parseAnimatedText(NetworkMessage& message);
    virtual bool parseDistanceShot(NetworkMessage& message);
    virtual bool parseCreatureSquare(NetworkMessage& message);
    virtual bool parseCreatureHealth(NetworkMessage& message);
    virtual bool parseCreatureLight(NetworkMessage& message);
    virtual bool parseCreatureOutfit(NetworkMessage& message);
    virtual bool parseCreatureSpeed(NetworkMessage& message);
    virtual bool parseCreatureSkull(NetworkMessage& message);
    virtual bool parseCreatureShield(NetworkMessage& message);
    virtual bool parseCreatureFlag(NetworkMessage& message);
    virtual bool parseTextWindow(NetworkMessage& message);
    virtual bool parseOpcode97(NetworkMessage& message);
    virtual bool parsePlayerStats(NetworkMessage& message);
    virtual bool parsePlayerSkills(NetworkMessage& message);
    virtual bool parsePlayerIcons(NetworkMessage& message);
    virtual bool parseCancelAttack(NetworkMessage& message);
    virtual bool parseCreatureSpeak(NetworkMessage& message);
    virtual bool parseChannelList(NetworkMessage& message);
    virtual bool parseOpenChannel(NetworkMessage& message);
    virtual bool parseOpcodeAD(NetworkMessage& message);
    virtual bool parseOpcodeAE(NetworkMessage& message);
    virtual bool parseOpcodeAF(NetworkMessage& message);
    virtual bool parseOpcodeB0(NetworkMessage& message);
    virtual bool parseOpcodeB1(NetworkMessage& message);
    virtual bool parseOpcodeB2(NetworkMessage& message);
    virtual bool parseOpcodeB3(NetworkMessage& message);
    virtual bool parseTextMessage(NetworkMessage& message);
    virtual bool parseCancelWalk(NetworkMessage& message);
    virtual bool parseFloorChangeUp(NetworkMessage& message);
    virtual bool parseFloorChangeDown(NetworkMessage& message);
    virtual bool parseOutfitWindow(NetworkMessage& message);
    virtual bool parseVipState(NetworkMessage& message);
    virtual bool parseVipLogin(NetworkMessage& message);
    virtual bool parseVipLogout(NetworkMessage& message);
    virtual bool parseOpcodeF0(NetworkMessage& message);
    virtual bool parseOpcodeF1(NetworkMessage& message);
    virtual bool parseShopOpen(NetworkMessage& message);
    virtual bool parsePlayerGoods(NetworkMessage& message);
    virtual bool parseShopClose(NetworkMessage& message);
    virtual bool parseTutorialHint(NetworkMessage& message);
    virtual bool parseMinimapMark(NetworkMessage& message);

    // Requests. Each builds one message in the outgoing buffer and hands it to the connection.
    virtual void sendLogout();
    // At most 255 steps are sent; the count byte covers exactly the steps written.
    virtual void sendAutoWalk(const std::vector<uint8_t>& directions);
    virtual void sendOpcode69();
    // One of the eight step directions (Direction); any other value sends an empty message,
    // which the connection refuses.
    virtual void sendMove(int direction);
    // One of the four facing directions; any other value sends an empty message.
    virtual void sendTurn(int direction);
    virtual void sendMoveThing(const Position& from, uint16_t itemId, uint8_t stackPos, const Position& to,
                               uint8_t count);
    virtual void sendRequestTrade(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                  uint32_t creatureId);
    virtual void sendLookInTrade(bool ownOffer, uint8_t index);
    virtual void sendAcceptTrade();
    virtual void sendRejectTrade();
    // Adds the container index the opened container will get: the registry's first free one.
    virtual void sendUseItem(const Position& pos, uint16_t itemId, uint8_t stackPos);
    virtual void sendUseItemWith(const Position& from, uint16_t fromItemId, uint8_t fromStackPos,
                                 const Position& to, uint16_t toItemId, uint8_t toStackPos);
    virtual void sendUseOnCreature(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                   uint32_t creatureId);
    virtual void sendOpcode85(const Position& pos, uint16_t itemId, uint8_t stackPos);
    virtual void sendCloseContainer(uint8_t index);
    virtual void sendOpcode88(uint8_t value);
    virtual void sendTextWindow(uint32_t windowId, const std::string& text);
    virtual void sendOpcode8A(uint32_t number, uint8_t value, const std::string& text);
    virtual void sendLookAt(const Position& pos, uint16_t itemId, uint8_t stackPos);
    // The speech requests write the internal speak class translated to the version's wire value.
    virtual void sendSay(SpeakClass cls, const std::string& text);
    virtual void sendSayChannel(SpeakClass cls, uint16_t channelId, const std::string& text);
    virtual void sendSayPrivate(SpeakClass cls, const std::string& receiver, const std::string& text);
    virtual void sendOpcode97();
    virtual void sendOpcode98(uint16_t value);
    virtual void sendOpcode99(uint16_t value);
    virtual void sendOpcode9A(const std::string& text);
    virtual void sendOpcode9B(const std::string& text);
    virtual void sendOpcode9C(const std::string& text);
    virtual void sendOpcode9D();
    virtual void sendFightModes(uint8_t fightMode, uint8_t chaseMode, uint8_t secureMode);
    // Also stores the id as the player's attack (follow) target.
    virtual void sendAttack(uint32_t creatureId);
    virtual void sendFollow(uint32_t creatureId);
    virtual void sendOpcodeAA();
    virtual void sendOpcodeAB(const std::string& text);
    virtual void sendOpcodeAC(const std::string& text);
    virtual void sendInviteToParty(uint32_t creatureId);
    virtual void sendJoinParty(uint32_t creatureId);
    virtual void sendRevokePartyInvitation(uint32_t creatureId);
    virtual void sendPassPartyLeadership(uint32_t creatureId);
    virtual void sendLeaveParty();
    // Also clears the attack and follow targets.
    virtual void sendCancelAttackAndFollow();
    virtual void sendRequestOutfit();
    virtual void sendSetOutfit(uint16_t lookType, uint8_t head, uint8_t body, uint8_t legs, uint8_t feet,
                               uint8_t addons);
    virtual void sendAddVip(const std::string& name);
    virtual void sendRemoveVip(uint32_t playerId);
    virtual void sendOpcodeE6(const std::string& text);
    virtual void sendOpcodeE7(const std::string& text1, uint8_t byte1, const std::string& text2,
                              const std::string& text3, uint8_t byte2, bool flag);
    virtual void sendOpcodeF0();
    virtual void sendOpcodeF1(uint16_t value);
    // Sends nothing where the version has no shared experience (before 8.10).
    virtual void sendSharedExperience(bool enable, uint8_t value);
    // Sends nothing where the version has no such request (7.80 to 8.11).
    virtual void sendOpcode9E();
    // The two flag bytes follow where the version carries them (from 8.30 on).
    virtual void sendShopBuy(uint16_t itemId, uint8_t subtype, uint8_t amount, bool flag1, bool flag2);
    virtual void sendShopSell(uint16_t itemId, uint8_t subtype, uint8_t amount);
    virtual void sendShopClose();

    // Empty in every version.
    virtual void onLoginSent();
    // Speak and text-message classes between the wire and the internal numbering, by the
    // version's class numbering.
    virtual SpeakClass translateSpeakClassToInternal(uint8_t wire);
    virtual uint8_t translateSpeakClassFromInternal(SpeakClass cls);
    virtual TextMessageClass translateTextClassToInternal(uint8_t wire);
    // From 8.30 on, the first version whose shop purchase carries the flag bytes.
    bool isVersion830OrLater() const { return m_version.shopBuyFlags; }
    virtual void sendPong();
    virtual void sendOpcodeC9(const Position& pos);
    virtual void sendOpcodeCA(uint8_t value);

    // Readers of the map and of things, used by the parsers. The description readers print their
    // own line on standard output when they fail and leave the error text to the parser.
    //
    // The floors of an area whose corner on floor z (the player's) is (x, y): 7 down to 0 above
    // ground, z - 2 to z + 2 (at most 15) below it, each shifted by z - f.
    virtual bool SetMapDescription(NetworkMessage& message, int x, int y, int z, int width, int height);
    // One floor, column by column, honouring and setting the tile skip counter.
    virtual bool SetFloorDescription(NetworkMessage& message, int x, int y, int z, int width, int height,
                                     int offset);
    // Empties the tile and reads at most 10 things up to the end marker, which is left unread.
    virtual bool SetTileDescription(NetworkMessage& message, const Position& pos);
    // An item (new, the caller's) or a creature (owned by Creatures): records 0x61 (new), 0x62
    // (known) and 0x63 (turn). Null on failure, with no text stored.
    virtual Thing* getThing(NetworkMessage& message);
    // id -1 reads the U16 id first; any other value is the id already read. The count byte
    // follows for the types that carry one. Null for an unknown type or a short message.
    virtual Item* getItem(NetworkMessage& message, int id);
    // The look type, then the look item (look type 0) or colours and addons. A byte that cannot
    // be read is reported here; an unknown type fails silently.
    virtual bool getOutfit(NetworkMessage& message, Outfit& outfit);

    const std::string& getAccount() const { return m_account; }
    const std::string& getPassword() const { return m_password; }
    const std::string& getCharacterName() const { return m_characterName; }
    uint32_t getAccountNumber() const { return m_accountNumber; }
    uint8_t getGMFlag() const { return m_gmFlag; }
    uint16_t getTileSkip() const { return m_tileSkip; }

protected:
    // Stores the text as the error text and reports it; false, for the parsers to return.
    bool fail(const char* text);
    // fail with the reader's text of the first field that could not be read.
    bool failRead(const NetworkMessage& message);
    // A step message: the player moves by (dx, dy), then the strip of width x height whose corner
    // is (cornerDx, cornerDy) from the new position is read on every floor kept.
    bool parseStep(NetworkMessage& message, int dx, int dy, int cornerDx, int cornerDy, int width, int height,
                   const char* failText);
    // The part of records 0x61 and 0x62 after the ids and name.
    Thing* readCreatureBlock(NetworkMessage& message, Creature* creature, bool isNew);

    // Hands the outgoing message to the connection (nothing without one).
    void sendOutgoing();
    // The account field of the login packets: a String or the U32 account number.
    void addAccount(NetworkMessage& message);
    // Starts the login packet in the outgoing message: 0x0A, the OS and the version sent.
    NetworkMessage& beginLoginPacket();
    // The login fields every layout carries: GM flag, account, character name, password.
    void addLoginFields(NetworkMessage& message);
    // Their size in bytes.
    size_t loginFieldsSize() const;
    // Clears what the login packet carried.
    void forgetLoginData();
    // The dispatch of a version that awaits the challenge (its trace lines written by onRecv):
    // 0x1F sends the login and every other opcode goes to parsePacket.
    bool parsePacketWithChallenge(uint8_t opcode, NetworkMessage& message);
    void sendPlainLogin();
    void sendRsaLogin(NetworkMessage* challenge);
    // Refuses to send a login packet: logs and shows the reason, forgets the credentials and
    // closes the connection.
    void refuseLogin(const char* reason);

    const ProtocolVersion& m_version;
    // The lines written for every received opcode, made once: the logger's "Received packet
    // 0x..\n" (RECEIVED_LINE_LENGTH characters, the digits at 18 and 19), then, for the versions
    // that await the challenge, the dispatch's two trace lines, whose digits are the last but one
    // and two characters. Written in one piece.
    static constexpr size_t RECEIVED_LINE_LENGTH = 21;
    std::string m_receivedTrace;
    uint16_t m_tileSkip;
    std::string m_account;
    std::string m_password;
    std::string m_characterName;
    uint32_t m_accountNumber;
    uint8_t m_gmFlag;
    NetworkMessage m_outgoing;
};

#endif
