#include "net/protocol_game.h"

#include <cstdio>

#include "app/logger.h"
#include "net/connection.h"
#include "net/protocol_events.h"
#include "net/protocol_settings.h"

static const char HEX_DIGITS[] = "0123456789abcdef";

ProtocolGame::ProtocolGame(const ProtocolVersion& version, const std::string& account,
                           const std::string& password, const std::string& characterName, bool gm)
    : m_version(version), m_tileSkip(0), m_account(account), m_password(password),
      m_characterName(characterName), m_accountNumber(accountNumberFromText(account)), m_gmFlag(gm ? 1 : 0),
      m_outgoing(NetworkMessage::WRITABLE)
{
    m_accountAsText = version.accountAsText;
    if (version.awaitsChallenge)
        m_dispatchTrace = std::string("virtual bool ") + version.className +
                          "::parsePacket(uint8_t, NetworkMessage&)\nPacket xx\n";
}

ProtocolGame::~ProtocolGame() = default;

void ProtocolGame::onConnect()
{
    if (!m_version.awaitsChallenge) {
        sendLogin(nullptr);
        return;
    }
    printf("virtual void %s::onConnect()\n", m_version.className);
    if (m_connection)
        m_connection->setChecksumEnabled(true);
}

bool ProtocolGame::onRecv(NetworkMessage& message)
{
    ++m_receivedCount;
    m_currentMessage = &message;
    while (message.canRead(1)) {
        uint8_t opcode = 0;
        if (!message.getU8(opcode)) {
            m_errorText = "Error reading U8: name.";
            protocolErrorReport(*this, true);
            return false;
        }
        addRecentPacket(opcode);
        // "Received packet 0x%02x\n", written for every opcode without a format.
        char received[] = "Received packet 0x..\n";
        received[18] = HEX_DIGITS[opcode >> 4];
        received[19] = HEX_DIGITS[opcode & 15];
        logText(0, LOG_INFO, received);
        bool handled = m_version.awaitsChallenge ? parsePacketWithChallenge(opcode, message)
                                                 : parsePacket(opcode, message);
        if (!handled) {
            logPrintf(0, LOG_INFO, "Did not handle 0x%02x in first step, retrying\n", opcode);
            m_errorText = "Unknown opcode.";
            protocolErrorReport(*this, true);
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
    ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_ERROR, reason);
}

void ProtocolGame::sendLogin(NetworkMessage* challenge)
{
    printf("Logging into gameworld server\n");
    if (m_version.rsa)
        sendRsaLogin(challenge);
    else
        sendPlainLogin();
}

void ProtocolGame::sendPlainLogin()
{
    // Without an RSA block the texts only have to fit the message.
    size_t used = 5 + loginFieldsSize();
    if (used >= size_t(NetworkMessage::WRITE_LIMIT - 4)) {
        refuseLogin(LOGIN_TOO_LONG_TEXT);
        return;
    }
    addLoginFields(beginLoginPacket());
    sendOutgoing();

    m_accountNumber = 0;
    if (m_connection)
        m_connection->setCipherEnabled(false);
    forgetLoginData();
    onLoginSent();
}

void ProtocolGame::sendRsaLogin(NetworkMessage* challenge)
{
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
    RsaLoginBlock block;
    if (!block.drawKey()) {
        refuseLogin(LOGIN_NO_KEY_TEXT);
        return;
    }

    NetworkMessage& m = beginLoginPacket();
    block.begin(m);
    addLoginFields(m);
    if (challenge) {
        m.addU32(stamp);
        m.addU8(random);
    }
    block.finish(m);
    sendOutgoing();

    block.startCipher(m_connection);
    m_accountNumber = 0;
    forgetLoginData();
    onLoginSent();
}

bool ProtocolGame::parsePacketWithChallenge(uint8_t opcode, NetworkMessage& message)
{
    // Both lines go out for every opcode: written in one piece, the opcode put in its place.
    const size_t end = m_dispatchTrace.size();
    m_dispatchTrace[end - 3] = HEX_DIGITS[opcode >> 4];
    m_dispatchTrace[end - 2] = HEX_DIGITS[opcode & 15];
    fwrite(m_dispatchTrace.data(), 1, end, stdout);
    if (opcode == 0x1F) {
        sendLogin(&message);
        return true;
    }
    return parsePacket(opcode, message);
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
