/*
 * Builds and sends the login packet when the connection opens, then decodes the replies. onConnect
 * checks the size and draws the key before it writes a byte, adds the clear fields and then the
 * login fields, sends the packet and sets the connection's cipher to match. Each way out of
 * onConnect replaces the stored credentials, so an object serves one login. onRecv works through
 * the opcodes in a message and leaves through fail at the first one it cannot read or accept.
 */
#include "net/protocol_login.h"

#include <cstdio>

#include "app/logger.h"
#include "app/protocol_versions.h"
#include "net/character_list.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/opcodes.h"
#include "net/protocol_events.h"
#include "net/protocol_settings.h"

static const uint8_t SYSTEM_INFO[ProtocolLogin::SYSTEM_INFO_SIZE] = {
    0x2c, 0x55, 0x53, 0x41, 0xfe, 0x1f, 0x04, 0x5e, 0x08, 0x40, 0x10, 0x00, 0x39, 0x36, 0x35, 0x30,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x11, 0x44, 0x06, 0x09, 0x06, 0x09, 0x22, 0x00, 0x00, 0x00, 0x34,
    0x38, 0x30, 0x30, 0x20, 0x53, 0x45, 0x52, 0x49, 0x00, 0x04, 0x80, 0x07, 0x38, 0x04, 0x3c};

static const char* const TOO_LONG_TEXT = "The account name or password is too long to be sent.";
static const char* const NO_KEY_TEXT = "No secure random key could be drawn for the login.";

ProtocolLogin::ProtocolLogin(const std::string& account, const std::string& password)
    : m_account(account), m_password(password), m_accountNumber(accountNumberFromText(account)),
      m_systemBlock(false)
{
}

ProtocolLogin::~ProtocolLogin() = default;

void ProtocolLogin::addSystemInfo(NetworkMessage& message)
{
    message.addBytes(SYSTEM_INFO, SYSTEM_INFO_SIZE);
}

void ProtocolLogin::clearCredentials()
{
    // Leaves 0 and dashes, in lengths that do not depend on the real texts. On the normal path
    // this has to wait until the packet is built from these fields.
    m_accountNumber = 0;
    m_account.assign(22, '-');
    m_password.assign(21, '-');
}

void ProtocolLogin::onConnect()
{
    puts("Connected!");
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    // An override counts here too, so it also decides whether the packet gets an RSA block.
    int v = settings->getSentVersion();
    bool rsa = loginUsesRsa(v);

    // Field 7, the key, the account, the password and the client-machine block share one RSA block.
    size_t blockUse = 1 + 16 + (m_accountAsText ? 2 + m_account.size() : 4) + 2 + m_password.size() +
                      (m_systemBlock ? SYSTEM_INFO_SIZE : 0);
    // Without the RSA block the texts still have to fit the message.
    size_t packetUse = 17 + (rsa ? size_t(RSA_BLOCK_SIZE) : blockUse - 17);
    // A text account of 10 characters and a password of 8 use 1 + 16 + 12 + 10 = 39 bytes, or 86
    // with the system block. Above 128, finish would get a negative padding count. The first 17 in
    // packetUse is the opcode, OS, version and three signatures; the 17 taken off blockUse is the
    // zero byte and the key, which are absent without RSA.
    if ((rsa && blockUse > size_t(RSA_BLOCK_SIZE)) || packetUse >= size_t(NetworkMessage::WRITE_LIMIT - 4)) {
        logPrintf(0, LOG_ERROR, "%s\n", TOO_LONG_TEXT);
        clearCredentials();
        if (m_connection)
            m_connection->close();
        ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_ERROR, TOO_LONG_TEXT);
        return;
    }
    RsaLoginBlock block;
    // Drawn before the packet exists, so a failing random source ends the login with nothing sent.
    if (rsa && !block.drawKey()) {
        logPrintf(0, LOG_ERROR, "%s\n", NO_KEY_TEXT);
        clearCredentials();
        if (m_connection)
            m_connection->close();
        ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_ERROR, NO_KEY_TEXT);
        return;
    }

    NetworkMessage message(NetworkMessage::WRITABLE);
    message.addU8(LOGIN_CLIENT_LOGIN);
    message.addU16(settings->m_os);
    message.addU16(static_cast<uint16_t>(v));
    message.addU32(settings->m_datSignature);
    message.addU32(settings->m_sprSignature);
    message.addU32(settings->m_picSignature);
    logPrintf(0, LOG_INFO, "Logging on with version: %d dat: %08x spr: %08x pic: %08x\n", v,
              settings->m_datSignature, settings->m_sprSignature, settings->m_picSignature);

    // What is added from here to finish gets enciphered; the fields above stay readable without
    // the private key.
    if (rsa)
        block.begin(message);
    if (m_accountAsText)
        message.addString(m_account);
    else
        message.addU32(m_accountNumber);
    message.addString(m_password);
    if (m_systemBlock)
        addSystemInfo(message);
    if (rsa)
        block.finish(message);
    if (m_connection)
        m_connection->sendMessage(message);

    // Done after sending because the login packet itself carries the key: the server could not
    // undo a cipher whose key it has yet to read.
    if (rsa)
        block.startCipher(m_connection);
    else if (m_connection)
        m_connection->setCipherEnabled(false);
    clearCredentials();
}

bool ProtocolLogin::fail(const char* text)
{
    m_errorText = text;
    protocolErrorReport(*this, true);
    return false;
}

// Each message is read whole through the checked reader; its flag is tested once, and the
// first field that failed names the error ("Error reading U16: name.").
bool ProtocolLogin::onRecv(NetworkMessage& message)
{
    ++m_receivedCount;
    m_currentMessage = &message;
    while (message.canRead(1)) {
        uint8_t opcode = message.getU8();
        addRecentPacket(opcode);
        logPrintf(0, LOG_INFO, "Received packet 0x%02x\n", opcode);
        switch (opcode) {
        case LOGIN_SERVER_ERROR:
        case LOGIN_SERVER_INFO:
        case LOGIN_SERVER_MOTD: {
            std::string text = message.getString();
            if (message.hasReadError())
                return fail(message.readErrorText());
            ProtocolEvents::showMessage(opcode == LOGIN_SERVER_ERROR  ? ProtocolEvents::MESSAGE_ERROR
                                        : opcode == LOGIN_SERVER_INFO ? ProtocolEvents::MESSAGE_INFO
                                                                      : ProtocolEvents::MESSAGE_MOTD,
                                        text);
            break;
        }
        case LOGIN_SERVER_PATCH_1E:
        case LOGIN_SERVER_PATCH_1F:
        case LOGIN_SERVER_PATCH_20:
            ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_ERROR, "Patching is not supported.");
            return fail("Patching is not supported.");
        // Has no fields to read, so the next byte is taken as a new opcode.
        case LOGIN_SERVER_OPCODE_28: break;
        case LOGIN_SERVER_CHARACTER_LIST: {
            uint8_t count = message.getU8();
            CharacterList list;
            list.reserve(count);
            // A short message ends the loop at the first failed read, whatever the count says. The
            // incomplete entry is already in the list then, but the test below returns before the
            // list is shown.
            for (int i = 0; i < count && !message.hasReadError(); ++i) {
                CharacterEntry entry;
                entry.name = message.getString();
                entry.world = message.getString();
                entry.ipv4 = message.getU32();
                entry.port = message.getU16();
                list.push_back(entry);
            }
            uint16_t premiumDays = message.getU16();
            if (message.hasReadError())
                return fail(message.readErrorText());
            ProtocolEvents::openCharlist(list, premiumDays);
            break;
        }
        // The length of an unknown packet is not known either, so the loop cannot skip to the next
        // opcode.
        default: return fail("Unknown packet type.");
        }
    }
    return true;
}
