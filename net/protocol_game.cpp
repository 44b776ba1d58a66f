/*
 * Turns a received message into calls of the opcode parsers and builds the login packet that opens
 * a game session. The receive loop takes one opcode byte at a time and passes it to the dispatch
 * switch, whose parsers read their bodies from the same message, so the read position is shared by
 * them all. The login goes out either on connecting or when the server's challenge arrives, and
 * takes the RSA or the plain path by version. Both paths check the size first, write into the one
 * outgoing buffer, set the cipher only after sending and then clear the credentials. The class
 * translators at the end map wire numbers to internal ones through the version's table.
 */
#include "net/protocol_game.h"

#include <cstdio>

#include "app/logger.h"
#include "net/connection.h"
#include "net/opcodes.h"
#include "net/protocol_events.h"
#include "net/protocol_game_tables.h"
#include "net/protocol_settings.h"

static const char HEX_DIGITS[] = "0123456789abcdef";

// The version row is held by reference, so it must outlive this object. The account is kept both
// as text and as a number, and the version decides which of the two is sent.
ProtocolGame::ProtocolGame(const ProtocolVersion& version, const std::string& account,
                           const std::string& password, const std::string& characterName, bool gm)
    : m_version(version), m_tileSkip(0), m_account(account), m_password(password),
      m_characterName(characterName), m_accountNumber(accountNumberFromText(account)), m_gmFlag(gm ? 1 : 0),
      m_outgoing(NetworkMessage::WRITABLE)
{
    m_accountAsText = version.accountAsText;
    m_receivedTrace = "Received packet 0x..\n";
    // The added text must end in two placeholder characters and a newline, because onRecv finds
    // those digits by counting back from the end of the string.
    if (version.awaitsChallenge)
        m_receivedTrace += std::string("virtual bool ") + version.className +
                           "::parsePacket(uint8_t, NetworkMessage&)\nPacket xx\n";
}

ProtocolGame::~ProtocolGame() = default;

// Without a challenge the login leaves at once. Otherwise nothing is sent here, and
// parsePacketWithChallenge sends the login later, once the checksum has been turned on.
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

// One message may hold several opcodes back to back, so the loop runs until no byte is left; an
// empty message counts as received and returns true. The first failure ends the loop and leaves
// the remaining bytes unread.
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
        // Recorded before the dispatch, so a parser that reports an error finds its own opcode
        // already noted.
        addRecentPacket(opcode);
        // The logger's line at level 0 ("Received packet 0x%02x\n", written without a format)
        // and the dispatch's trace lines go out together, as the logger writes.
        const char high = HEX_DIGITS[opcode >> 4];
        const char low = HEX_DIGITS[opcode & 15];
        const size_t end = m_receivedTrace.size();
        // The digits are overwritten in place, so the string never changes length. Opcode 0x6a
        // gives index 6, '6', and index 10, 'a'.
        m_receivedTrace[18] = high;
        m_receivedTrace[19] = low;
        // With the first line alone, end is 21 and its digits are already set. A longer trace has
        // a second pair just before its final newline, at end - 3 and end - 2.
        if (end > RECEIVED_LINE_LENGTH) {
            m_receivedTrace[end - 3] = high;
            m_receivedTrace[end - 2] = low;
        }
        // A negative verbosity drops only the first line; the dispatch lines are still written. If
        // there are none, start equals end and nothing is output.
        const size_t start = logVerbosity < 0 ? RECEIVED_LINE_LENGTH : 0;
        if (end > start)
            writeToStream(stdout, m_receivedTrace.data() + start, end - start);
        bool handled = m_version.awaitsChallenge ? parsePacketWithChallenge(opcode, message)
                                                 : parsePacket(opcode, message);
        // False means either an opcode without a parser or a parser that failed. No length
        // precedes a body, so the start of the next opcode is then unknown and the loop cannot go
        // on.
        if (!handled) {
            logPrintf(0, LOG_INFO, "Did not handle 0x%02x in first step, retrying\n", opcode);
            // This replaces the text a failed parser stored, which is why parsers make their own
            // report before they return false.
            m_errorText = "Unknown opcode.";
            protocolErrorReport(*this, true);
            return false;
        }
    }
    return true;
}

// The form chosen here must match the one counted in loginFieldsSize, or the size checks no longer
// fit what is written.
void ProtocolGame::addAccount(NetworkMessage& message)
{
    if (m_accountAsText)
        message.addString(m_account);
    else
        message.addU32(m_accountNumber);
}

// Resets the shared outgoing buffer, so anything still in it is lost. The three fields take 1 + 2
// + 2 = 5 bytes, the 5 that sendPlainLogin adds to its size.
NetworkMessage& ProtocolGame::beginLoginPacket()
{
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    NetworkMessage& m = m_outgoing;
    m.reset();
    m.addU8(CLIENT_LOGIN);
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

// Must follow addLoginFields field by field; each string costs 2 bytes besides its characters. A
// numeric account with a name of 3 and a password of 6 characters gives 1 + 4 + 2 + 3 + 2 + 6 =
// 18.
size_t ProtocolGame::loginFieldsSize() const
{
    return 1 + (m_accountAsText ? 2 + m_account.size() : 4) + 2 + m_characterName.size() + 2 +
           m_password.size();
}

// The account text stays, and the account number is zeroed by the callers. After this the object
// can no longer build a complete login.
void ProtocolGame::forgetLoginData()
{
    m_password.clear();
    m_characterName.clear();
    m_gmFlag = 0;
}

const char* const ProtocolGame::LOGIN_TOO_LONG_TEXT =
    "The account name, character name or password is too long to be sent.";
const char* const ProtocolGame::LOGIN_NO_KEY_TEXT = "No secure random key could be drawn for the login.";

// The reason is used again after the credentials are cleared, so it must not point into them; the
// callers pass constants.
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
    // Tested before the buffer is touched, so a refused login writes nothing. A size equal to the
    // limit less 4 is refused as well.
    if (used >= size_t(NetworkMessage::WRITE_LIMIT - 4)) {
        refuseLogin(LOGIN_TOO_LONG_TEXT);
        return;
    }
    addLoginFields(beginLoginPacket());
    sendOutgoing();

    m_accountNumber = 0;
    // Changed only after the login has been handed over, so the setting is meant for the traffic
    // that follows.
    if (m_connection)
        m_connection->setCipherEnabled(false);
    forgetLoginData();
    onLoginSent();
}

void ProtocolGame::sendRsaLogin(NetworkMessage* challenge)
{
    // The challenge is read before any check can refuse the login. A full one gives up 5 bytes,
    // which leaves the message at the next opcode for onRecv.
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
    // Exactly 128 bytes still pass. With a challenge, 128 - 1 - 16 - 5 = 106 bytes remain for the
    // login fields; a numeric account uses 9 of them besides the characters, leaving 97 for name
    // and password together.
    if (used > size_t(RSA_BLOCK_SIZE)) {
        refuseLogin(LOGIN_TOO_LONG_TEXT);
        return;
    }
    RsaLoginBlock block;
    // The key is drawn before the packet is started, so a failure leaves the outgoing buffer as it
    // was.
    if (!block.drawKey()) {
        refuseLogin(LOGIN_NO_KEY_TEXT);
        return;
    }

    NetworkMessage& m = beginLoginPacket();
    // The opcode, OS and version are already written and stay outside the block. The fields up to
    // finish must keep this order and add up to the size checked above.
    block.begin(m);
    addLoginFields(m);
    // Depends on the challenge being present, not on its values, so zeros from a short one are
    // still written and the 5 bytes counted above hold.
    if (challenge) {
        m.addU32(stamp);
        m.addU8(random);
    }
    block.finish(m);
    sendOutgoing();

    // Must come after sendOutgoing: the login packet carries the key inside its RSA block, and the
    // cipher applies only from then on.
    block.startCipher(m_connection);
    m_accountNumber = 0;
    forgetLoginData();
    onLoginSent();
}

// Returns true even when sendLogin refuses the login, so onRecv does not report the challenge as
// an unknown opcode.
bool ProtocolGame::parsePacketWithChallenge(uint8_t opcode, NetworkMessage& message)
{
    if (opcode == SERVER_CHALLENGE) {
        sendLogin(&message);
        return true;
    }
    return parsePacket(opcode, message);
}

// The parsers are virtual, so a version changes one message by overriding its parser and leaves
// this switch alone. Each parser must consume exactly its own body, because onRecv takes the next
// byte as an opcode.
bool ProtocolGame::parsePacket(uint8_t opcode, NetworkMessage& message)
{
    switch (opcode) {
    case SERVER_ENTER_GAME: return parseEnterGame(message);
    case SERVER_GM_ACTIONS: return parseGMActions(message);
    case SERVER_ERROR_MESSAGE: return parseErrorMessage(message);
    case SERVER_INFO_MESSAGE: return parseInfoMessage(message);
    case SERVER_WAITING_LIST: return parseWaitingList(message);
    case SERVER_PING: return parsePing(message);
    case SERVER_DEATH: return parseDeath(message);
    case SERVER_OPCODE_32: return parseOpcode32(message);
    case SERVER_MAP_DESCRIPTION: return parseMapDescription(message);
    case SERVER_MOVE_NORTH: return parseMoveNorth(message);
    case SERVER_MOVE_EAST: return parseMoveEast(message);
    case SERVER_MOVE_SOUTH: return parseMoveSouth(message);
    case SERVER_MOVE_WEST: return parseMoveWest(message);
    case SERVER_TILE_UPDATE: return parseTileUpdate(message);
    case SERVER_TILE_ADD: return parseTileAdd(message);
    case SERVER_TILE_TRANSFORM: return parseTileTransform(message);
    case SERVER_TILE_REMOVE: return parseTileRemove(message);
    case SERVER_CREATURE_MOVE: return parseCreatureMove(message);
    case SERVER_CONTAINER_OPEN: return parseContainerOpen(message);
    case SERVER_CONTAINER_CLOSE: return parseContainerClose(message);
    case SERVER_CONTAINER_ADD: return parseContainerAdd(message);
    case SERVER_CONTAINER_UPDATE: return parseContainerUpdate(message);
    case SERVER_CONTAINER_REMOVE: return parseContainerRemove(message);
    case SERVER_INVENTORY_SET: return parseInventorySet(message);
    case SERVER_INVENTORY_RESET: return parseInventoryReset(message);
    case SERVER_SHOP_OPEN: return parseShopOpen(message);
    case SERVER_PLAYER_GOODS: return parsePlayerGoods(message);
    case SERVER_SHOP_CLOSE: return parseShopClose(message);
    case SERVER_TRADE_OWN_OFFER: return parseTradeOwnOffer(message);
    case SERVER_TRADE_COUNTER_OFFER: return parseTradeCounterOffer(message);
    case SERVER_TRADE_CLOSE: return parseTradeClose(message);
    case SERVER_WORLD_LIGHT: return parseWorldLight(message);
    case SERVER_MAGIC_EFFECT: return parseMagicEffect(message);
    case SERVER_ANIMATED_TEXT: return parseAnimatedText(message);
    case SERVER_DISTANCE_SHOT: return parseDistanceShot(message);
    case SERVER_CREATURE_SQUARE: return parseCreatureSquare(message);
    case SERVER_CREATURE_HEALTH: return parseCreatureHealth(message);
    case SERVER_CREATURE_LIGHT: return parseCreatureLight(message);
    case SERVER_CREATURE_OUTFIT: return parseCreatureOutfit(message);
    case SERVER_CREATURE_SPEED: return parseCreatureSpeed(message);
    case SERVER_CREATURE_SKULL: return parseCreatureSkull(message);
    case SERVER_CREATURE_SHIELD: return parseCreatureShield(message);
    case SERVER_CREATURE_FLAG: return parseCreatureFlag(message);
    case SERVER_TEXT_WINDOW: return parseTextWindow(message);
    case SERVER_OPCODE_97: return parseOpcode97(message);
    case SERVER_PLAYER_STATS: return parsePlayerStats(message);
    case SERVER_PLAYER_SKILLS: return parsePlayerSkills(message);
    case SERVER_PLAYER_ICONS: return parsePlayerIcons(message);
    case SERVER_CANCEL_ATTACK: return parseCancelAttack(message);
    case SERVER_CREATURE_SPEAK: return parseCreatureSpeak(message);
    case SERVER_CHANNEL_LIST: return parseChannelList(message);
    case SERVER_OPEN_CHANNEL: return parseOpenChannel(message);
    case SERVER_OPCODE_AD: return parseOpcodeAD(message);
    case SERVER_OPCODE_AE: return parseOpcodeAE(message);
    case SERVER_OPCODE_AF: return parseOpcodeAF(message);
    case SERVER_OPCODE_B0: return parseOpcodeB0(message);
    case SERVER_OPCODE_B1: return parseOpcodeB1(message);
    case SERVER_OPCODE_B2: return parseOpcodeB2(message);
    case SERVER_OPCODE_B3: return parseOpcodeB3(message);
    case SERVER_TEXT_MESSAGE: return parseTextMessage(message);
    case SERVER_CANCEL_WALK: return parseCancelWalk(message);
    case SERVER_FLOOR_CHANGE_UP: return parseFloorChangeUp(message);
    case SERVER_FLOOR_CHANGE_DOWN: return parseFloorChangeDown(message);
    case SERVER_OUTFIT_WINDOW: return parseOutfitWindow(message);
    case SERVER_VIP_STATE: return parseVipState(message);
    case SERVER_VIP_LOGIN: return parseVipLogin(message);
    case SERVER_VIP_LOGOUT: return parseVipLogout(message);
    case SERVER_TUTORIAL_HINT: return parseTutorialHint(message);
    case SERVER_MINIMAP_MARK: return parseMinimapMark(message);
    case SERVER_OPCODE_F0: return parseOpcodeF0(message);
    case SERVER_OPCODE_F1: return parseOpcodeF1(message);
    default: return false;
    }
}

// Called last on both login paths and not after a refusal. By then the password, character name
// and account number are already cleared.
void ProtocolGame::onLoginSent() {}

// A version without a numbering table already uses the internal values, so the byte is returned
// unchanged.
SpeakClass ProtocolGame::translateSpeakClassToInternal(uint8_t wire)
{
    const protocol_tables::Renumbering* numbering = protocol_tables::renumberingOf(m_version.classNumbering);
    return numbering ? protocol_tables::translateToInternal(numbering->speak, wire,
                                                            protocol_tables::UNKNOWN_SPEAK_CLASS,
                                                            numbering->unknownWireSpeak)
                     : wire;
}

uint8_t ProtocolGame::translateSpeakClassFromInternal(SpeakClass cls)
{
    const protocol_tables::Renumbering* numbering = protocol_tables::renumberingOf(m_version.classNumbering);
    if (numbering == nullptr)
        return static_cast<uint8_t>(cls);
    // Set beforehand so that a failed lookup still has a value to return. The caller gets a byte
    // either way and is not told of the failure.
    uint8_t wire = protocol_tables::UNKNOWN_SPEAK_CLASS;
    if (!protocol_tables::internalToWire(numbering->speak, cls, wire)) {
        // A version with its own text only prints it, exactly as stored and without an added
        // newline. The others set the error text and make a report.
        if (numbering->unknownInternalSpeak != nullptr) {
            fputs(numbering->unknownInternalSpeak, stdout);
        } else {
            m_errorText = "speakclass translatefrominternal failed.";
            protocolErrorReport(*this, false);
        }
    }
    return wire;
}

// Works like the speak class translation but uses the text table of the same numbering. Only this
// direction exists, as text classes are translated on receipt alone.
TextMessageClass ProtocolGame::translateTextClassToInternal(uint8_t wire)
{
    const protocol_tables::Renumbering* numbering = protocol_tables::renumberingOf(m_version.classNumbering);
    return numbering ? protocol_tables::translateToInternal(numbering->text, wire,
                                                            protocol_tables::UNKNOWN_TEXT_CLASS,
                                                            numbering->unknownWireText)
                     : wire;
}
