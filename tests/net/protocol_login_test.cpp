/*
 * Runs the login protocol against a scripted server and checks the packet it sends and the game
 * mode's events for each reply. A network test writes the script, starts the server, sets the
 * version and port in global state, opens the connection and pumps until something has happened.
 * Where it inspects the frames the server received, it first deletes the client's connection and
 * lets the server finish. The last test needs no server and constructs the protocol directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_login.h"
#include "net/protocol_settings.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scripted_server.h"
#include "world/types/client_version.h"

using namespace testsupport;

namespace {

// The three values from SetUp() in the order dat, spr, pic, each with its low byte first:
// 0x11223344 is sent as 44332211.
const char* const SIGNATURES = "44332211"
                               "88776655"
                               "ccbbaa99";
// Compared as one fixed run of 47 bytes, which follows the password in the 8.50 layouts.
const char* const SYSTEM_BLOCK =
    "2c555341fe1f045e084010003936353000000000001144060906092200000034383030205345524900"
    "0480073804"
    "3c";
// Texts are sent with a 16-bit length in front, so "secret" takes 8 bytes.
const std::string PASSWORD = str("secret");
const std::string ACCOUNT_NUMBER = "0c000000";  // "12abc" read as a number
const std::string ACCOUNT_TEXT = str("12abc");

class ProtocolLoginTest : public CurrentConnectionTest {
protected:
    void SetUp() override
    {
        CurrentConnectionTest::SetUp();
        // All twelve bytes differ, so a swapped signature or byte order would show in the packet.
        settings->m_datSignature = 0x11223344;
        settings->m_sprSignature = 0x55667788;
        settings->m_picSignature = 0x99aabbcc;
    }
    // The layout test switches between the two RSA keys in the global settings. Key 2 is put back
    // because the other tests script their server with "key2".
    void TearDown() override
    {
        CurrentConnectionTest::TearDown();
        settings->setRSAKey(2);
    }

    // Opens a login with the given credentials. Only those are passed on, so version, override and
    // port must be in the global state before the connection is opened. An override of 0 sends the
    // client's own version.
    void login(uint16_t port, int version, uint16_t override, const std::string& account = "12abc",
               const std::string& password = "secret")
    {
        ClientVersion::setInForce(version);
        settings->m_versionOverride = override;
        settings->m_port = port;
        openLoginConnection(account, password);
    }
    // The cast is unchecked: call it only after login() and before the connection is deleted.
    ProtocolLogin* protocol() { return static_cast<ProtocolLogin*>(currentConnection->getProtocol()); }
};

// The login packet of each layout, byte for byte; the RSA block as the server's private key
// deciphers it, the random key being the one the reply is then enciphered with.
TEST_F(ProtocolLoginTest, LoginPacketOfEveryLayout)
{
    // The override changes more than the number sent: 7.60 sending 8.10 gets the RSA block that
    // plain 7.60 lacks. The checksum still follows the client version and stays off.
    struct Case {
        const char* name;
        int version;
        uint16_t override;
        int rsaKey;
        bool checksum;
        // 17 bytes: one for 01, two for 0200, two for the version and twelve for the signatures.
        // The version has its low byte first, so 810, or 0x032a, is 2a03.
        std::string head;  // the plain fields before the RSA block
        std::string tail;  // the rest: the RSA block's content after the key, or the plain rest
        bool rsa;
    } cases[] = {
        {"7.60", 760, 0, 2, false, std::string("01") + "0200" + "f802" + SIGNATURES,
         ACCOUNT_NUMBER + PASSWORD, false},
        {"8.22", 822, 0, 2, false, std::string("01") + "0200" + "3603" + SIGNATURES,
         ACCOUNT_NUMBER + PASSWORD, true},
        {"8.30", 830, 0, 1, true, std::string("01") + "0200" + "3e03" + SIGNATURES, ACCOUNT_TEXT + PASSWORD,
         true},
        {"8.50", 850, 0, 2, true, std::string("01") + "0200" + "5203" + SIGNATURES,
         ACCOUNT_TEXT + PASSWORD + SYSTEM_BLOCK, true},
        {"7.60 sending 8.10", 760, 810, 2, false, std::string("01") + "0200" + "2a03" + SIGNATURES,
         ACCOUNT_NUMBER + PASSWORD, true},
        {"8.50 sending 8.55", 850, 855, 1, true, std::string("01") + "0200" + "5703" + SIGNATURES,
         ACCOUNT_TEXT + PASSWORD + SYSTEM_BLOCK, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Events left from the previous case would satisfy the wait below at once.
        mode.clear();
        settings->setRSAKey(c.rsaKey);
        ServerScript script;
        // The server is told that the RSA block starts at byte 17, right after the plain fields,
        // or -1 when there is none. It then keeps the connection open until the client closes, so
        // the client's state can be checked while the connection still exists.
        script.connection(c.checksum)
            .recv(c.rsa ? 17 : -1, c.rsaKey == 1 ? "key1" : "key2", c.rsa)
            .send("14" + str("3\nHello"))
            .waitClose();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        login(server.port(), c.version, c.override);
        // The capture can start after login() because connecting and sending happen while pumping;
        // both expected lines are printed from there.
        testing::internal::CaptureStdout();
        bool replied = pumpUntil([&] { return !mode.events.empty(); });
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(replied);
        EXPECT_EQ(mode.events, std::vector<std::string>{"showMotd|3|Hello"});
        EXPECT_NE(out.find("Connected!\n"), std::string::npos);
        char line[128];
        snprintf(line, sizeof line, "Logging on with version: %d dat: 11223344 spr: 55667788 pic: 99aabbcc\n",
                 c.override ? c.override : c.version);
        EXPECT_NE(out.find(line), std::string::npos);
        // After sending, the credentials read back as dashes of a fixed number, 22 and 21, which
        // does not give away the real lengths: the account had 5 characters. The account number is
        // back to 0.
        EXPECT_EQ(protocol()->getAccount(), std::string(22, '-'));
        EXPECT_EQ(protocol()->getPassword(), std::string(21, '-'));
        EXPECT_EQ(protocol()->getAccountNumber(), 0u);
        EXPECT_EQ(currentConnection->isCipherEnabled(), c.rsa);
        // Closing from this side ends the server's waitClose(), so it has to come before finish().
        delete currentConnection;
        currentConnection = nullptr;

        ASSERT_TRUE(server.finish());
        ASSERT_EQ(server.connections().size(), 1u);
        const ServerConnection& sc = server.connections()[0];
        EXPECT_EQ(sc.error, "");
        ASSERT_EQ(sc.frames.size(), 1u);
        const ServerFrame& f = sc.frames[0];
        EXPECT_TRUE(f.checksumOk);
        // Checksum only from 8.30 (by the client version); no cipher on the login packet.
        size_t lengthField = f.raw[0] | (f.raw[1] << 8);
        // The length field leaves out its own two bytes but includes the four of the checksum. An
        // 8.30 packet has 17 + 128 = 145 bytes of content, so the field says 149.
        EXPECT_EQ(lengthField, f.plain.size() + (c.checksum ? 4 : 0));
        std::string plain = toHex(f.plain);
        if (!c.rsa) {
            EXPECT_EQ(plain, c.head + c.tail);
            continue;
        }
        ASSERT_EQ(f.plain.size(), 17u + 128u);
        EXPECT_EQ(plain.substr(0, 34), c.head);
        ASSERT_EQ(f.rsaPlain.size(), 128u);
        std::string block = toHex(f.rsaPlain);
        // The block is a zero byte, 16 key bytes, the credentials and then ac up to 128 bytes, or
        // 256 hex digits. The key is random, so it is copied from the received block into the
        // expected one.
        std::string expect = "00" + block.substr(2, 32) + c.tail;
        while (expect.size() < 256)
            expect += "ac";
        EXPECT_EQ(block, expect);
        // The comparison above accepts any key, having copied it, so the key gets a check of its
        // own.
        EXPECT_NE(block.substr(2, 32), std::string(32, '0'));
    }
}

TEST_F(ProtocolLoginTest, EveryLoginDrawsAFreshKey)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        // The server sends no reply here, so there is no event to wait for; the cipher being
        // switched on is the sign that the login has gone out.
        ServerScript script;
        script.connection(true).recv(17, "key2", true).waitClose();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        login(server.port(), 830, 0);
        ASSERT_TRUE(pumpUntil([&] { return currentConnection->isCipherEnabled(); }));
        delete currentConnection;
        currentConnection = nullptr;
        ASSERT_TRUE(server.finish());
        ASSERT_EQ(server.connections()[0].frames.size(), 1u);
        // Skips the zero byte, two hex digits, and takes the 16 key bytes that follow.
        keys.push_back(toHex(server.connections()[0].frames[0].rsaPlain).substr(2, 32));
    }
    EXPECT_NE(keys[0], keys[1]);
}

// The replies, enciphered under the login's key, as they reach the game mode.
TEST_F(ProtocolLoginTest, Replies)
{
    const std::string knight = str("Knight") + str("Antica") + "7f000001" + "1c1c";
    const std::string mage = str("Mage") + str("Nova") + "c0a80105" + "0b1c";
    // A reply that cannot be parsed ends with this event, and onConnectionClosed does not follow
    // it.
    const std::string failed = "onConnectionError|18|Failed to parse received message.";
    // What was read before an error has already taken effect: in the case with an unknown opcode
    // after a text, the text is still shown. A character list is passed on only when complete, so
    // missing premium days leave no openCharlist event.
    struct Case {
        const char* name;
        std::string reply;
        std::vector<std::string> events;
        const char* report;  // expected report line, or null
    } cases[] = {
        {"motd and character list",
         "28" + ("14" + str("7\nWelcome to Lumeth")) + "64" + "02" + knight + mage + "1e00",
         {"showMotd|7|Welcome to Lumeth", "openCharlist|2|30", "char|Knight|Antica|127.0.0.1|7196",
          "char|Mage|Nova|192.168.1.5|7179", "onConnectionClosed"},
         nullptr},
        {"empty character list",
         "64"
         "00"
         "0500",
         {"openCharlist|0|5", "onConnectionClosed"},
         nullptr},
        {"error text",
         "0a" + str("Account name or password is not correct."),
         {"showMessage|0|Account name or password is not correct.", "onConnectionClosed"},
         nullptr},
        {"information text",
         "0b" + str("The server is in maintenance."),
         {"showMessage|1|The server is in maintenance.", "onConnectionClosed"},
         nullptr},
        {"patch 1e",
         "1e",
         {"showMessage|0|Patching is not supported.", failed},
         "PROTOCOL ERROR: Protocol Login: Patching is not supported.\n"},
        {"patch 1f",
         "1f"
         "0102",
         {"showMessage|0|Patching is not supported.", failed},
         "PROTOCOL ERROR: Protocol Login: Patching is not supported.\n"},
        {"patch 20",
         "20",
         {"showMessage|0|Patching is not supported.", failed},
         "PROTOCOL ERROR: Protocol Login: Patching is not supported.\n"},
        {"unknown reply", "99", {failed}, "PROTOCOL ERROR: Protocol Login: Unknown packet type.\n"},
        {"text after a good one, then unknown",
         "0b" + str("a") + "77",
         {"showMessage|1|a", failed},
         "PROTOCOL ERROR: Protocol Login: Unknown packet type.\n"},
        {"truncated character name",
         "64"
         "01"
         "0600"
         "4b6e69",
         {failed},
         "PROTOCOL ERROR: Protocol Login: Error reading String: name.\n"},
        {"truncated address",
         "64"
         "01" +
             str("K") + str("W") + "7f00",
         {failed},
         "PROTOCOL ERROR: Protocol Login: Error reading U32: name.\n"},
        {"missing premium days",
         "64"
         "01" +
             knight,
         {failed},
         "PROTOCOL ERROR: Protocol Login: Error reading U16: name.\n"},
        {"missing count", "64", {failed}, "PROTOCOL ERROR: Protocol Login: Error reading U8: name.\n"},
        {"truncated text",
         "14"
         "0500"
         "41",
         {failed},
         "PROTOCOL ERROR: Protocol Login: Error reading String: name.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode.clear();
        ServerScript script;
        // The server takes the key from the RSA block and enciphers the reply with it, then
        // closes. That close is what lets pumpToEnd() finish for the replies that parse.
        script.connection(true).recv(17, "key2", true).send(c.reply).close();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        login(server.port(), 830, 0);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        bool ended = pumpToEnd();
        std::string out = testing::internal::GetCapturedStdout();
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(ended);
        EXPECT_EQ(mode.events, c.events);
        // A failure must appear both as the exact line on stdout and as a protocol error on
        // stderr. Null means that stdout must hold no protocol error at all.
        if (c.report) {
            EXPECT_NE(out.find(c.report), std::string::npos) << out;
            EXPECT_NE(err.find("There was a protocol error: "), std::string::npos);
        } else {
            EXPECT_EQ(out.find("PROTOCOL ERROR"), std::string::npos);
        }
        delete currentConnection;
        currentConnection = nullptr;
        server.finish();
    }
}

// A 7.60 login server answers without the cipher; its replies are read as they come.
TEST_F(ProtocolLoginTest, UncipheredRepliesFor760)
{
    ServerScript script;
    // No checksum and no RSA block to look for, so the script reads the packet as it is and sends
    // its reply in the clear.
    script.connection(false)
        .recv()
        .send("64"
              "01" +
              str("A") + str("B") + "0a000001" + "1b1c" + "0000")
        .close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    login(server.port(), 760, 0);
    EXPECT_TRUE(pumpToEnd());
    // The outer parentheses keep the macro from splitting its argument at the commas inside the
    // braces. The port 1b1c is 0x1c1b, or 7195.
    EXPECT_EQ(mode.events,
              (std::vector<std::string>{"openCharlist|1|0", "char|A|B|10.0.0.1|7195", "onConnectionClosed"}));
    server.finish();
}

// Texts that do not fit the 128-byte RSA block are not sent at all; the user is told why.
TEST_F(ProtocolLoginTest, CredentialsTooLongForTheBlockAreNotSent)
{
    // Each refused case is one byte over the limit. For 8.22 that is 1 + 16 + 4 + 2 + 106 = 129,
    // where the account's length does not matter because it is sent as a 4-byte number.
    struct Case {
        int version;
        size_t account, password;
        bool sent;
    } cases[] = {
        {830, 57, 50, true},  // 1 + 16 + 2 + 57 + 2 + 50 = 128
        {830, 58, 50, false},  {850, 30, 30, true},  // with the 47-byte block: 128
        {850, 30, 31, false},  {822, 10, 104, true},  // account as a number: 1 + 16 + 4 + 2 + 104 = 127
        {822, 10, 106, false}, {760, 500, 500, true},  // no RSA block
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.account) + "/" +
                     std::to_string(c.password));
        mode.clear();
        ServerScript script;
        // A refused login still connects, so the server needs a connection in its script, but one
        // on which it only waits for the close.
        if (c.sent)
            script.connection(c.version >= 830).recv().close();
        else
            script.connection(c.version >= 830).waitClose();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        login(server.port(), c.version, 0, std::string(c.account, '7'), std::string(c.password, 'p'));
        testing::internal::CaptureStdout();
        bool ended = pumpToEnd();
        testing::internal::GetCapturedStdout();
        EXPECT_TRUE(ended);
        if (c.sent) {
            EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionClosed"});
        } else {
            // The message is the only event: a refused login does not also report
            // onConnectionClosed.
            EXPECT_EQ(mode.events, std::vector<std::string>{
                                       "showMessage|0|The account name or password is too long to be sent."});
            EXPECT_EQ(currentConnection->getBytesSent(), 0u);
        }
        // The password is replaced by dashes whether or not it was sent.
        EXPECT_EQ(protocol()->getPassword(), std::string(21, '-'));
        delete currentConnection;
        currentConnection = nullptr;
        ASSERT_TRUE(server.finish());
        const ServerConnection& sc = server.connections()[0];
        // No frame and no trailing bytes together show that not even part of a packet left the
        // client.
        EXPECT_EQ(sc.frames.size(), c.sent ? 1u : 0u);
        EXPECT_TRUE(sc.trailing.empty());
    }
}

// Needs neither connection nor settings, so it uses no fixture. Reading stops at the first
// character that is not a digit, so "7 8" gives 7, and a text that does not start with a digit
// gives 0. Leading zeros do not make it octal: "0099" is 99. The largest case is the highest value
// that 32 bits can hold.
TEST(ProtocolLoginAccount, AccountNumberIsTheLeadingDigits)
{
    struct Case {
        const char* account;
        uint32_t number;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"0099", 99}, {"4294967295", 4294967295u}, {"7 8", 7}};
    for (const Case& c : cases) {
        ProtocolLogin p(c.account, "x");
        EXPECT_EQ(p.getAccountNumber(), c.number) << c.account;
        EXPECT_EQ(p.getName(), "Protocol Login");
        EXPECT_FALSE(p.hasSystemBlock());
    }
}

}  // namespace
