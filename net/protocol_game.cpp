#include "net/protocol_game.h"

#include <cstdio>

#include "app/logger.h"
#include "net/connection.h"
#include "net/encryption.h"
#include "net/protocol_events.h"
#include "net/protocol_settings.h"
#include "net/rsa.h"
#include "platform/secure_random.h"
#include "world/container_registry.h"
#include "world/player_globals.h"

uint32_t accountNumberFromText(const std::string& account)
{
    uint32_t number = 0;
    for (char c : account) {
        if (c < '0' || c > '9')
            break;
        number = number * 10u + static_cast<uint32_t>(c - '0');
    }
    return number;
}

ProtocolGame::ProtocolGame(const std::string& account, const std::string& password,
                           const std::string& characterName, bool gm)
    : m_tileSkip(0), m_account(account), m_password(password), m_characterName(characterName),
      m_accountNumber(accountNumberFromText(account)), m_gmFlag(gm ? 1 : 0),
      m_outgoing(NetworkMessage::WRITABLE)
{
}

ProtocolGame::~ProtocolGame() = default;

void ProtocolGame::onConnect()
{
    sendLogin(nullptr);
}

bool ProtocolGame::onRecv(NetworkMessage& message)
{
    ++m_receivedCount;
    m_currentMessage = &message;
    while (message.canRead(1)) {
        uint8_t opcode = 0;
        if (!message.getU8(opcode)) {
            m_errorText = "Error reading U8: name.";
            protocolErrorReport(true);
            return false;
        }
        addRecentPacket(opcode);
        logPrintf(0, LOG_INFO, "Received packet 0x%02x\n", opcode);
        if (!parsePacket(opcode, message)) {
            logPrintf(0, LOG_INFO, "Did not handle 0x%02x in first step, retrying\n", opcode);
            m_errorText = "Unknown opcode.";
            protocolErrorReport(true);
            return false;
        }
    }
    return true;
}

void ProtocolGame::addAccount(NetworkMessage& message)
{
    if (m_accountAsText)
        message.addString(m_account);
    else
        message.addU32(m_accountNumber);
}

NetworkMessage& ProtocolGame::beginLoginPacket()
{
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    NetworkMessage& m = m_outgoing;
    m.reset();
    m.addU8(0x0A);
    m.addU16(settings->m_os);
    m.addU16(settings->getSentVersion());
    return m;
}

void ProtocolGame::addLoginFields(NetworkMessage& message)
{
    message.addU8(m_gmFlag);
    addAccount(message);
    message.addString(m_characterName);
    message.addString(m_password);
}

size_t ProtocolGame::loginFieldsSize() const
{
    return 1 + (m_accountAsText ? 2 + m_account.size() : 4) + 2 + m_characterName.size() + 2 +
           m_password.size();
}

void ProtocolGame::forgetLoginData()
{
    m_password.clear();
    m_characterName.clear();
    m_gmFlag = 0;
}

const char* const ProtocolGame::LOGIN_TOO_LONG_TEXT =
    "The account name, character name or password is too long to be sent.";
const char* const ProtocolGame::LOGIN_NO_KEY_TEXT = "No secure random key could be drawn for the login.";

void ProtocolGame::refuseLogin(const char* reason)
{
    logPrintf(0, LOG_ERROR, "%s\n", reason);
    m_accountNumber = 0;
    forgetLoginData();
    if (m_connection)
        m_connection->close();
    ProtocolEvents::showMessage(0, reason);
}

void ProtocolGame::sendLogin(NetworkMessage* challenge)
{
    printf("Logging into gameworld server\n");

    uint32_t stamp = 0;
    uint8_t random = 0;
    if (challenge) {
        // A short challenge leaves the missing values 0.
        if (challenge->canRead(4))
            stamp = challenge->getU32();
        if (challenge->canRead(1))
            random = challenge->getU8();
    }

    // Everything from the block's first byte to the challenge must fit into the RSA block.
    size_t used = 1 + 16 + loginFieldsSize() + (challenge ? 5 : 0);
    if (used > size_t(RSA_BLOCK_SIZE)) {
        refuseLogin(LOGIN_TOO_LONG_TEXT);
        return;
    }
    uint8_t key[16];
    if (!platform::secureRandomBytes(key, sizeof key)) {
        refuseLogin(LOGIN_NO_KEY_TEXT);
        return;
    }

    NetworkMessage& m = beginLoginPacket();
    const int blockStart = m.getHeaderStart() + m.getSize();
    m.addU8(0);
    m.addBytes(key, sizeof key);
    addLoginFields(m);
    if (challenge) {
        m.addU32(stamp);
        m.addU8(random);
    }
    m.addPaddingBytes(RSA_BLOCK_SIZE - (m.getHeaderStart() + m.getSize() - blockStart));
    RSA::getInstance()->encrypt(m.getBuffer() + blockStart, RSA_BLOCK_SIZE);
    sendOutgoing();

    if (m_connection) {
        if (m_connection->getCipher())
            m_connection->getCipher()->setKey(key, sizeof key);
        m_connection->setCipherEnabled(true);
    }
    m_accountNumber = 0;
    forgetLoginData();
    onLoginSent();
}

void ProtocolGame::connectAwaitingChallenge(const char* traceLine)
{
    printf("%s\n", traceLine);
    if (m_connection)
        m_connection->setChecksumEnabled(true);
}

bool ProtocolGame::parsePacketWithChallenge(const char* traceLine, uint8_t opcode, NetworkMessage& message)
{
    printf("%s\n", traceLine);
    printf("Packet %02x\n", opcode);
    if (opcode == 0x1F) {
        sendLogin(&message);
        return true;
    }
    return ProtocolGame::parsePacket(opcode, message);
}

bool ProtocolGame::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    switch (opcode) {
    case 0x0A: return parseEnterGame(message);
    case 0x0B: return parseGMActions(message);
    case 0x14: return parseErrorMessage(message);
    case 0x15: return parseInfoMessage(message);
    case 0x16: return parseWaitingList(message);
    case 0x1E: return parsePing(message);
    case 0x28: return parseDeath(message);
    case 0x32: return parseOpcode32(message);
    case 0x64: return parseMapDescription(message);
    case 0x65: return parseMoveNorth(message);
    case 0x66: return parseMoveEast(message);
    case 0x67: return parseMoveSouth(message);
    case 0x68: return parseMoveWest(message);
    case 0x69: return parseTileUpdate(message);
    case 0x6A: return parseTileAdd(message);
    case 0x6B: return parseTileTransform(message);
    case 0x6C: return parseTileRemove(message);
    case 0x6D: return parseCreatureMove(message);
    case 0x6E: return parseContainerOpen(message);
    case 0x6F: return parseContainerClose(message);
    case 0x70: return parseContainerAdd(message);
    case 0x71: return parseContainerUpdate(message);
    case 0x72: return parseContainerRemove(message);
    case 0x78: return parseInventorySet(message);
    case 0x79: return parseInventoryReset(message);
    case 0x7A: return parseShopOpen(message);
    case 0x7B: return parsePlayerGoods(message);
    case 0x7C: return parseShopClose(message);
    case 0x7D: return parseTradeOwnOffer(message);
    case 0x7E: return parseTradeCounterOffer(message);
    case 0x7F: return parseTradeClose(message);
    case 0x82: return parseWorldLight(message);
    case 0x83: return parseMagicEffect(message);
    case 0x84: return parseAnimatedText(message);
    case 0x85: return parseDistanceShot(message);
    case 0x86: return parseCreatureSquare(message);
    case 0x8C: return parseCreatureHealth(message);
    case 0x8D: return parseCreatureLight(message);
    case 0x8E: return parseCreatureOutfit(message);
    case 0x8F: return parseCreatureSpeed(message);
    case 0x90: return parseCreatureSkull(message);
    case 0x91: return parseCreatureShield(message);
    case 0x92: return parseCreatureFlag(message);
    case 0x96: return parseTextWindow(message);
    case 0x97: return parseOpcode97(message);
    case 0xA0: return parsePlayerStats(message);
    case 0xA1: return parsePlayerSkills(message);
    case 0xA2: return parsePlayerIcons(message);
    case 0xA3: return parseCancelAttack(message);
    case 0xAA: return parseCreatureSpeak(message);
    case 0xAB: return parseChannelList(message);
    case 0xAC: return parseOpenChannel(message);
    case 0xAD: return parseOpcodeAD(message);
    case 0xAE: return parseOpcodeAE(message);
    case 0xAF: return parseOpcodeAF(message);
    case 0xB0: return parseOpcodeB0(message);
    case 0xB1: return parseOpcodeB1(message);
    case 0xB2: return parseOpcodeB2(message);
    case 0xB3: return parseOpcodeB3(message);
    case 0xB4: return parseTextMessage(message);
    case 0xB5: return parseCancelWalk(message);
    case 0xBE: return parseFloorChangeUp(message);
    case 0xBF: return parseFloorChangeDown(message);
    case 0xC8: return parseOutfitWindow(message);
    case 0xD2: return parseVipState(message);
    case 0xD3: return parseVipLogin(message);
    case 0xD4: return parseVipLogout(message);
    case 0xDC: return parseTutorialHint(message);
    case 0xDD: return parseMinimapMark(message);
    case 0xF0: return parseOpcodeF0(message);
    case 0xF1: return parseOpcodeF1(message);
    default: return false;
    }
}

bool ProtocolGame::parsePing(NetworkMessage& message)
{
    (void)message;
    sendPong();
    return true;
}

// Messages whose parser is not built yet end the message like an unknown opcode.
#define ZUNT_PARSER_NOT_BUILT(name)                                                                          \
    bool ProtocolGame::name(NetworkMessage& message)                                                         \
    {                                                                                                        \
        (void)message;                                                                                       \
        return false;                                                                                        \
    }

ZUNT_PARSER_NOT_BUILT(parseEnterGame)
ZUNT_PARSER_NOT_BUILT(parseGMActions)
ZUNT_PARSER_NOT_BUILT(parseErrorMessage)
ZUNT_PARSER_NOT_BUILT(parseInfoMessage)
ZUNT_PARSER_NOT_BUILT(parseWaitingList)
ZUNT_PARSER_NOT_BUILT(parseDeath)
ZUNT_PARSER_NOT_BUILT(parseOpcode32)
ZUNT_PARSER_NOT_BUILT(parseMapDescription)
ZUNT_PARSER_NOT_BUILT(parseMoveNorth)
ZUNT_PARSER_NOT_BUILT(parseMoveEast)
ZUNT_PARSER_NOT_BUILT(parseMoveSouth)
ZUNT_PARSER_NOT_BUILT(parseMoveWest)
ZUNT_PARSER_NOT_BUILT(parseTileUpdate)
ZUNT_PARSER_NOT_BUILT(parseTileAdd)
ZUNT_PARSER_NOT_BUILT(parseTileTransform)
ZUNT_PARSER_NOT_BUILT(parseTileRemove)
ZUNT_PARSER_NOT_BUILT(parseCreatureMove)
ZUNT_PARSER_NOT_BUILT(parseContainerOpen)
ZUNT_PARSER_NOT_BUILT(parseContainerClose)
ZUNT_PARSER_NOT_BUILT(parseContainerAdd)
ZUNT_PARSER_NOT_BUILT(parseContainerUpdate)
ZUNT_PARSER_NOT_BUILT(parseContainerRemove)
ZUNT_PARSER_NOT_BUILT(parseInventorySet)
ZUNT_PARSER_NOT_BUILT(parseInventoryReset)
ZUNT_PARSER_NOT_BUILT(parseTradeOwnOffer)
ZUNT_PARSER_NOT_BUILT(parseTradeCounterOffer)
ZUNT_PARSER_NOT_BUILT(parseTradeClose)
ZUNT_PARSER_NOT_BUILT(parseWorldLight)
ZUNT_PARSER_NOT_BUILT(parseMagicEffect)
ZUNT_PARSER_NOT_BUILT(parseAnimatedText)
ZUNT_PARSER_NOT_BUILT(parseDistanceShot)
ZUNT_PARSER_NOT_BUILT(parseCreatureSquare)
ZUNT_PARSER_NOT_BUILT(parseCreatureHealth)
ZUNT_PARSER_NOT_BUILT(parseCreatureLight)
ZUNT_PARSER_NOT_BUILT(parseCreatureOutfit)
ZUNT_PARSER_NOT_BUILT(parseCreatureSpeed)
ZUNT_PARSER_NOT_BUILT(parseCreatureSkull)
ZUNT_PARSER_NOT_BUILT(parseCreatureShield)
ZUNT_PARSER_NOT_BUILT(parseCreatureFlag)
ZUNT_PARSER_NOT_BUILT(parseTextWindow)
ZUNT_PARSER_NOT_BUILT(parseOpcode97)
ZUNT_PARSER_NOT_BUILT(parsePlayerStats)
ZUNT_PARSER_NOT_BUILT(parsePlayerSkills)
ZUNT_PARSER_NOT_BUILT(parsePlayerIcons)
ZUNT_PARSER_NOT_BUILT(parseCancelAttack)
ZUNT_PARSER_NOT_BUILT(parseCreatureSpeak)
ZUNT_PARSER_NOT_BUILT(parseChannelList)
ZUNT_PARSER_NOT_BUILT(parseOpenChannel)
ZUNT_PARSER_NOT_BUILT(parseOpcodeAD)
ZUNT_PARSER_NOT_BUILT(parseOpcodeAE)
ZUNT_PARSER_NOT_BUILT(parseOpcodeAF)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB0)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB1)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB2)
ZUNT_PARSER_NOT_BUILT(parseOpcodeB3)
ZUNT_PARSER_NOT_BUILT(parseTextMessage)
ZUNT_PARSER_NOT_BUILT(parseCancelWalk)
ZUNT_PARSER_NOT_BUILT(parseFloorChangeUp)
ZUNT_PARSER_NOT_BUILT(parseFloorChangeDown)
ZUNT_PARSER_NOT_BUILT(parseOutfitWindow)
ZUNT_PARSER_NOT_BUILT(parseVipState)
ZUNT_PARSER_NOT_BUILT(parseVipLogin)
ZUNT_PARSER_NOT_BUILT(parseVipLogout)
ZUNT_PARSER_NOT_BUILT(parseOpcodeF0)
ZUNT_PARSER_NOT_BUILT(parseOpcodeF1)
ZUNT_PARSER_NOT_BUILT(parseShopOpen)
ZUNT_PARSER_NOT_BUILT(parsePlayerGoods)
ZUNT_PARSER_NOT_BUILT(parseShopClose)
ZUNT_PARSER_NOT_BUILT(parseTutorialHint)
ZUNT_PARSER_NOT_BUILT(parseMinimapMark)

#undef ZUNT_PARSER_NOT_BUILT

// Requests.

void ProtocolGame::sendOutgoing()
{
    if (m_connection)
        m_connection->sendMessage(m_outgoing);
}

void ProtocolGame::sendLogout()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x14);
    sendOutgoing();
}

void ProtocolGame::sendAutoWalk(const std::vector<uint8_t>& directions)
{
    const size_t count = directions.size() < 255 ? directions.size() : 255;
    m_outgoing.reset();
    m_outgoing.addU8(0x64);
    m_outgoing.addU8(static_cast<uint8_t>(count));
    for (size_t i = 0; i < count; ++i)
        m_outgoing.addU8(directions[i]);
    sendOutgoing();
}

void ProtocolGame::sendOpcode69()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x69);
    sendOutgoing();
}

void ProtocolGame::sendMove(int direction)
{
    static const uint8_t OPCODES[8] = {0x65, 0x66, 0x67, 0x68, 0x6A, 0x6D, 0x6B, 0x6C};
    m_outgoing.reset();
    if (direction >= 0 && direction < 8)
        m_outgoing.addU8(OPCODES[direction]);
    sendOutgoing();
}

void ProtocolGame::sendTurn(int direction)
{
    m_outgoing.reset();
    if (direction >= 0 && direction < 4)
        m_outgoing.addU8(static_cast<uint8_t>(0x6F + direction));
    sendOutgoing();
}

void ProtocolGame::sendMoveThing(const Position& from, uint16_t itemId, uint8_t stackPos, const Position& to,
                                 uint8_t count)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x78);
    m_outgoing.addPosition(from);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addPosition(to);
    m_outgoing.addU8(count);
    sendOutgoing();
}

void ProtocolGame::sendRequestTrade(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                    uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7D);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendLookInTrade(bool ownOffer, uint8_t index)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7E);
    m_outgoing.addU8(ownOffer ? 0 : 1);
    m_outgoing.addU8(index);
    sendOutgoing();
}

void ProtocolGame::sendAcceptTrade()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7F);
    sendOutgoing();
}

void ProtocolGame::sendRejectTrade()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x80);
    sendOutgoing();
}

void ProtocolGame::sendUseItem(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x82);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU8(static_cast<uint8_t>(ContainerRegistry::getInstance()->getFreeIndex()));
    sendOutgoing();
}

void ProtocolGame::sendUseItemWith(const Position& from, uint16_t fromItemId, uint8_t fromStackPos,
                                   const Position& to, uint16_t toItemId, uint8_t toStackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x83);
    m_outgoing.addPosition(from);
    m_outgoing.addU16(fromItemId);
    m_outgoing.addU8(fromStackPos);
    m_outgoing.addPosition(to);
    m_outgoing.addU16(toItemId);
    m_outgoing.addU8(toStackPos);
    sendOutgoing();
}

void ProtocolGame::sendUseOnCreature(const Position& pos, uint16_t itemId, uint8_t stackPos,
                                     uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x84);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendOpcode85(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x85);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    sendOutgoing();
}

void ProtocolGame::sendCloseContainer(uint8_t index)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x87);
    m_outgoing.addU8(index);
    sendOutgoing();
}

void ProtocolGame::sendOpcode88(uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x88);
    m_outgoing.addU8(value);
    sendOutgoing();
}

void ProtocolGame::sendTextWindow(uint32_t windowId, const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x89);
    m_outgoing.addU32(windowId);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode8A(uint32_t number, uint8_t value, const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x8A);
    m_outgoing.addU8(value);
    m_outgoing.addU32(number);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendLookAt(const Position& pos, uint16_t itemId, uint8_t stackPos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x8C);
    m_outgoing.addPosition(pos);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(stackPos);
    sendOutgoing();
}

void ProtocolGame::sendSay(SpeakClass cls, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(0x96);
    m_outgoing.addU8(wire);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendSayChannel(SpeakClass cls, uint16_t channelId, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(0x96);
    m_outgoing.addU8(wire);
    m_outgoing.addU16(channelId);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendSayPrivate(SpeakClass cls, const std::string& receiver, const std::string& text)
{
    const uint8_t wire = translateSpeakClassFromInternal(cls);
    m_outgoing.reset();
    m_outgoing.addU8(0x96);
    m_outgoing.addU8(wire);
    m_outgoing.addString(receiver);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode97()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x97);
    sendOutgoing();
}

void ProtocolGame::sendOpcode98(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x98);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode99(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x99);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9A(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9A);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9B(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9B);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9C(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9C);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9D()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9D);
    sendOutgoing();
}

void ProtocolGame::sendFightModes(uint8_t fightMode, uint8_t chaseMode, uint8_t secureMode)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA0);
    m_outgoing.addU8(fightMode);
    m_outgoing.addU8(chaseMode);
    m_outgoing.addU8(secureMode);
    sendOutgoing();
}

void ProtocolGame::sendAttack(uint32_t creatureId)
{
    PlayerGlobals::getInstance()->attackTargetId = creatureId;
    m_outgoing.reset();
    m_outgoing.addU8(0xA1);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendFollow(uint32_t creatureId)
{
    PlayerGlobals::getInstance()->followTargetId = creatureId;
    m_outgoing.reset();
    m_outgoing.addU8(0xA2);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAA()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xAA);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAB(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xAB);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeAC(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xAC);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendInviteToParty(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA3);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendJoinParty(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA4);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendRevokePartyInvitation(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA5);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendPassPartyLeadership(uint32_t creatureId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA6);
    m_outgoing.addU32(creatureId);
    sendOutgoing();
}

void ProtocolGame::sendLeaveParty()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA7);
    sendOutgoing();
}

void ProtocolGame::sendCancelAttackAndFollow()
{
    PlayerGlobals::getInstance()->attackTargetId = 0;
    PlayerGlobals::getInstance()->followTargetId = 0;
    m_outgoing.reset();
    m_outgoing.addU8(0xBE);
    sendOutgoing();
}

void ProtocolGame::sendRequestOutfit()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xD2);
    sendOutgoing();
}

void ProtocolGame::sendSetOutfit(uint16_t lookType, uint8_t head, uint8_t body, uint8_t legs, uint8_t feet,
                                 uint8_t addons)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xD3);
    m_outgoing.addU16(lookType);
    m_outgoing.addU8(head);
    m_outgoing.addU8(body);
    m_outgoing.addU8(legs);
    m_outgoing.addU8(feet);
    m_outgoing.addU8(addons);
    sendOutgoing();
}

void ProtocolGame::sendAddVip(const std::string& name)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xDC);
    m_outgoing.addString(name);
    sendOutgoing();
}

void ProtocolGame::sendRemoveVip(uint32_t playerId)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xDD);
    m_outgoing.addU32(playerId);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeE6(const std::string& text)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xE6);
    m_outgoing.addString(text);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeE7(const std::string& text1, uint8_t byte1, const std::string& text2,
                                const std::string& text3, uint8_t byte2, bool flag)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xE7);
    m_outgoing.addString(text1);
    m_outgoing.addU8(byte1);
    m_outgoing.addU8(byte2);
    m_outgoing.addString(text2);
    m_outgoing.addString(text3);
    m_outgoing.addU16(0);
    m_outgoing.addU8(flag ? 1 : 0);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeF0()
{
    m_outgoing.reset();
    m_outgoing.addU8(0xF0);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeF1(uint16_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xF1);
    m_outgoing.addU16(value);
    sendOutgoing();
}

void ProtocolGame::sendSharedExperience(bool enable, uint8_t value)
{
    (void)enable;
    (void)value;
}

void ProtocolGame::sendSharedExperienceRequest(bool enable, uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xA8);
    m_outgoing.addU8(enable ? 1 : 0);
    m_outgoing.addU8(value);
    sendOutgoing();
}

void ProtocolGame::sendOpcode9E()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x9E);
    sendOutgoing();
}

void ProtocolGame::sendShopBuy(uint16_t itemId, uint8_t subtype, uint8_t amount, bool flag1, bool flag2)
{
    sendShopBuyRequest(itemId, subtype, amount, getVersion() >= 830, flag1, flag2);
}

void ProtocolGame::sendShopBuyRequest(uint16_t itemId, uint8_t subtype, uint8_t amount, bool withFlags,
                                      bool flag1, bool flag2)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7A);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(subtype);
    m_outgoing.addU8(amount);
    if (withFlags) {
        m_outgoing.addU8(flag1 ? 1 : 0);
        m_outgoing.addU8(flag2 ? 1 : 0);
    }
    sendOutgoing();
}

void ProtocolGame::sendShopSell(uint16_t itemId, uint8_t subtype, uint8_t amount)
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7B);
    m_outgoing.addU16(itemId);
    m_outgoing.addU8(subtype);
    m_outgoing.addU8(amount);
    sendOutgoing();
}

void ProtocolGame::sendShopClose()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x7C);
    sendOutgoing();
}

void ProtocolGame::onLoginSent() {}

SpeakClass ProtocolGame::translateSpeakClassToInternal(uint8_t wire)
{
    return wire;
}

uint8_t ProtocolGame::translateSpeakClassFromInternal(SpeakClass cls)
{
    return static_cast<uint8_t>(cls);
}

TextMessageClass ProtocolGame::translateTextClassToInternal(uint8_t wire)
{
    return wire;
}

bool ProtocolGame::isVersion830OrLater() const
{
    return false;
}

void ProtocolGame::sendPong()
{
    m_outgoing.reset();
    m_outgoing.addU8(0x1E);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeC9(const Position& pos)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xC9);
    m_outgoing.addPosition(pos);
    sendOutgoing();
}

void ProtocolGame::sendOpcodeCA(uint8_t value)
{
    m_outgoing.reset();
    m_outgoing.addU8(0xCA);
    m_outgoing.addU8(value);
    sendOutgoing();
}
