/*
 * Checks the client's game protocol from two sides: over TCP against a scripted server, and by
 * handing messages straight to a protocol object that has no connection. The TCP tests put a
 * version in force, open the connection, pump it to its end and then compare the frames the server
 * recorded, the events in the mode and the printed text with expectations built here. Settings,
 * the current connection, the recorder and the log level are shared between rounds of a loop, so
 * each round sets, clears or restores what it uses. The server's record is read only after
 * finish() has succeeded.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/logger.h"
#include "net/connection.h"
#include "net/enc_xtea.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_settings.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scripted_server.h"
#include "world/types/client_version.h"

using namespace testsupport;

namespace {

// Gives the hex digits of a 16-bit value in wire order, low byte first: 854 is 0x0356 and becomes
// 5603. The buffer holds four digits and the terminator.
std::string u16(unsigned v)
{
    char s[5];
    snprintf(s, sizeof s, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return s;
}

// Fills a block up to 256 hex digits, which are 128 bytes, with the byte ac that the login is
// expected to carry after its data. Text that is already longer comes back unchanged, so an
// oversized block fails the comparison and is not cut to fit.
std::string padTo128(const std::string& blockHex)
{
    std::string s = blockHex;
    while (s.size() < 256)
        s += "ac";
    return s;
}

// Digits followed by letters make the two account forms distinguishable: older versions send only
// the number 123456, or 0x0001E240 with its low byte first, while from 8.30 on the whole text is
// sent.
const char* const ACCOUNT = "123456abc";
const char* const ACCOUNT_NUMBER = "40e20100";  // 123456
const char* const CHARACTER = "Knight";
const char* const PASSWORD = "secret";
// Five bytes that the server sends after opcode 1f and that must come back at the end of the login
// block from 8.41 on.
const char* const CHALLENGE = "1122334455";

class ProtocolGameTest : public GameConnectionTest {
protected:
    // Deletes the current connection and clears the global pointer, so that nothing reaches the
    // deleted object later. Calling it with no connection does no harm. Tests call it after their
    // last look at the connection or its protocol.
    void dropConnection()
    {
        delete currentConnection;
        currentConnection = nullptr;
    }
    // Opens a connection with the fixed credentials. The version and port are stored first because
    // the call takes neither as an argument. The result can be null, which callers that go on to
    // use the protocol have to check.
    ProtocolGame* connect(uint16_t port, int version, bool gm = false)
    {
        ClientVersion::setInForce(version);
        settings->m_port = port;
        return openGameConnection(ACCOUNT, PASSWORD, CHARACTER, gm);
    }
};

// One login to try. A nonzero override replaces the version number written into the packet, while
// the layout and the class still follow the version itself.
struct LoginCase {
    int version;
    const char* name;
    uint16_t override;
    bool gm;
};

// Every version logs in with its own layout, byte for byte, and answers one ping with one
// pong under the key it sent. The RSA block is shown as the server's private key deciphers it.
TEST_F(ProtocolGameTest, LoginPacketAndPingOfEveryVersion)
{
    // Version 8.54 appears twice: the second time it announces 855 and sets the GM flag, yet must
    // keep the same name and layout. The flag is also set for 8.22, so both account forms are
    // tried with it.
    const LoginCase cases[] = {
        {740, "Protocol7.4", 0, false}, {760, "Protocol7.6", 0, false}, {780, "Protocol7.8", 0, false},
        {800, "Protocol80", 0, false},  {810, "Protocol81", 0, false},  {811, "Protocol811", 0, false},
        {820, "Protocol82", 0, false},  {821, "Protocol821", 0, false}, {822, "Protocol822", 0, true},
        {830, "Protocol83", 0, false},  {831, "Protocol831", 0, false}, {840, "Protocol84", 0, false},
        {841, "Protocol841", 0, false}, {842, "Protocol842", 0, false}, {850, "Protocol85", 0, false},
        {853, "Protocol853", 0, false}, {854, "Protocol854", 0, false}, {854, "Protocol854", 855, true},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " sending " + std::to_string(c.override));
        mode.clear();
        settings->m_versionOverride = c.override;
        // The layout grows in three steps: an RSA block from 7.80, a checksum from 8.30 and the
        // challenge from 8.41. Version 8.22, for example, has only the first of these.
        const bool rsa = c.version >= 780;
        const bool checksum = c.version >= 830;
        const bool challenge = c.version >= 841;
        const int sent = c.override ? c.override : c.version;

        ServerScript script;
        scriptGameLogin(script, c.version, CHALLENGE).send("1e").recv().quiet(0.2).close();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));

        testing::internal::CaptureStdout();
        ProtocolGame* protocol = connect(server.port(), c.version, c.gm);
        ASSERT_NE(protocol, nullptr);
        EXPECT_EQ(protocol->getName(), c.name);
        EXPECT_EQ(protocol->getVersion(), c.version);
        EXPECT_EQ(protocol->isVersion830OrLater(), c.version >= 830);
        EXPECT_TRUE(pumpToEnd());
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(server.finish());

        // The login and the ping leave no event behind, so the server's close is all that the mode
        // may have seen.
        EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionClosed"});
        ASSERT_EQ(server.connections().size(), 1u);
        const ServerConnection& conn = server.connections()[0];
        EXPECT_EQ(conn.error, "");
        ASSERT_EQ(conn.frames.size(), 2u);
        const ServerFrame& login = conn.frames[0];
        EXPECT_TRUE(login.checksumOk);
        // The raw frame is two length bytes, four checksum bytes where the version has them, and
        // the content. With the 133 bytes of an RSA login that makes 135 at 7.80 and 139 at 8.30.
        EXPECT_EQ(login.raw.size(), 2 + (checksum ? 4 : 0) + login.plain.size());

        const std::string gm = c.gm ? "01" : "00";
        // The account switches from number to text at the same version that brings the checksum,
        // so that flag serves for both.
        const std::string account = checksum ? str(ACCOUNT) : ACCOUNT_NUMBER;
        // The opcode, a 16-bit 2 and the announced version stay outside the RSA block. For 7.40
        // these five bytes are 0a0200e402, and with the override of 855 the last two are 5703.
        const std::string head = "0a"
                                 "0200" +
                                 u16(sent);
        const std::string credentials = account + str(CHARACTER) + str(PASSWORD);
        if (!rsa) {
            EXPECT_EQ(toHex(login.plain), head + gm + credentials);
            EXPECT_FALSE(currentConnection->isCipherEnabled());
        } else {
            ASSERT_EQ(login.plain.size(), 5u + 128u);
            EXPECT_EQ(toHex(login.plain.data(), 5), head);
            ASSERT_EQ(login.rsaPlain.size(), 128u);
            const std::string block = toHex(login.rsaPlain);
            // The first two digits are the block's leading zero byte; the next 32 are the 16 key
            // bytes. The key differs at each login, so it is taken from the block itself and put
            // back into the expected text, which leaves everything around it to be compared
            // exactly.
            const std::string key = block.substr(2, 32);
            EXPECT_NE(key, std::string(32, '0'));
            // At 8.50 the data takes 1 + 16 + 1 + 11 + 8 + 8 + 5 = 50 bytes, the texts each
            // counted with a two-byte length, and the other 78 are padding. The leading zero byte
            // keeps the block's value below the RSA modulus.
            EXPECT_EQ(block, padTo128("00" + key + gm + credentials + (challenge ? CHALLENGE : "")));
            EXPECT_TRUE(currentConnection->isCipherEnabled());
        }
        // The pong, deciphered with the key from the login block; nothing else follows.
        EXPECT_EQ(toHex(conn.frames[1].plain), "1e");
        EXPECT_TRUE(conn.frames[1].checksumOk);
        EXPECT_EQ(toHex(conn.trailing), "");

        // Once the login is out, the password, the character name, the account number and the GM
        // flag are wiped from the protocol. The account text is the one piece that stays.
        EXPECT_EQ(protocol->getPassword(), "");
        EXPECT_EQ(protocol->getCharacterName(), "");
        EXPECT_EQ(protocol->getAccountNumber(), 0u);
        EXPECT_EQ(protocol->getGMFlag(), 0);
        EXPECT_EQ(protocol->getAccount(), ACCOUNT);

        EXPECT_NE(out.find("Logging into gameworld server\n"), std::string::npos);
        EXPECT_NE(out.find("Received packet 0x1e\n"), std::string::npos);
        // Skipping the eight letters of "Protocol" leaves the version digits, so Protocol841 gives
        // ProtocolGame841, the class name found in the trace lines.
        const std::string cls = std::string("ProtocolGame") + (c.name + 8);
        const std::string connectLine = "virtual void " + cls + "::onConnect()\n";
        const std::string dispatchLine =
            "virtual bool " + cls + "::parsePacket(uint8_t, NetworkMessage&)\nPacket 1f\n";
        // This works in both directions: the trace lines must be there from 8.41 on and must be
        // absent for earlier versions.
        EXPECT_EQ(out.find(connectLine) != std::string::npos, challenge) << out;
        EXPECT_EQ(out.find(dispatchLine) != std::string::npos, challenge) << out;
        dropConnection();
    }
}

// From 8.41 nothing goes out before the challenge; a challenge without its values sends zeros.
TEST_F(ProtocolGameTest, LoginWaitsForTheChallenge)
{
    // The server stays silent for 0.3 seconds before the challenge, so a login sent too early
    // would come during that time. The challenge is then a bare 1f without its five bytes, and the
    // expected block ends in five zero bytes in their place.
    ServerScript script;
    script.connection(true).quiet(0.3).send("1f").recv(5, "key2", true).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    testing::internal::CaptureStdout();
    ProtocolGame* protocol = connect(server.port(), 850);
    ASSERT_NE(protocol, nullptr);
    EXPECT_TRUE(pumpToEnd());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(server.finish());
    const ServerConnection& conn = server.connections()[0];
    EXPECT_EQ(toHex(conn.trailing), "");
    ASSERT_EQ(conn.frames.size(), 1u);
    const std::string block = toHex(conn.frames[0].rsaPlain);
    ASSERT_EQ(block.size(), 256u);
    EXPECT_EQ(block, padTo128("00" + block.substr(2, 32) + "00" + str(ACCOUNT) + str(CHARACTER) +
                              str(PASSWORD) + "0000000000"));
}

// Each login draws a fresh key.
TEST_F(ProtocolGameTest, EveryLoginDrawsANewKey)
{
    std::vector<std::string> keys;
    for (int i = 0; i < 2; ++i) {
        ServerScript script;
        // Version 8.22 needs neither checksum nor challenge, so the client's login is the first
        // thing on the connection and one received frame is enough to read the key.
        script.connection(false).recv(5, "key2", true).close();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        testing::internal::CaptureStdout();
        connect(server.port(), 822);
        EXPECT_TRUE(pumpToEnd());
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(server.finish());
        ASSERT_EQ(server.connections()[0].frames.size(), 1u);
        keys.push_back(toHex(server.connections()[0].frames[0].rsaPlain).substr(2, 32));
        dropConnection();
    }
    EXPECT_NE(keys[0], keys[1]);
}

// An unknown opcode stops the message: the ping before it is answered, the one after it is
// not; the report names the protocol, and the connection fails with code 18.
TEST_F(ProtocolGameTest, UnknownOpcodeEndsTheConnectionWithItsReport)
{
    // The recent opcodes are listed newest first, each followed by a space. At 8.50 the challenge
    // 1f is the oldest entry, since it passes through the same receive loop; the second ping is
    // missing from both lists because it was never read.
    struct Case {
        int version;
        const char* report;
        const char* recent;
    } cases[] = {
        {740, "Protocol7.4: Unknown opcode.", "01 1e "},
        {850, "Protocol85: Unknown opcode.", "01 1e 1f "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        mode.clear();
        ServerScript script;
        // The script has no close at its end: the client itself has to drop the connection within
        // the quiet time, which clientClosed confirms below.
        scriptGameLogin(script, c.version, CHALLENGE).send("1e011e").recv().quiet(2);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        connect(server.port(), c.version);
        EXPECT_TRUE(pumpToEnd());
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(server.finish());

        EXPECT_EQ(currentConnection->getState(), STATE_ERROR);
        // The error is the only event. A connection that fails does not report onConnectionClosed
        // as well.
        EXPECT_EQ(mode.events,
                  std::vector<std::string>{"onConnectionError|18|Failed to parse received message."});
        const ServerConnection& conn = server.connections()[0];
        ASSERT_EQ(conn.frames.size(), 2u);
        EXPECT_EQ(toHex(conn.frames[1].plain), "1e");
        EXPECT_EQ(toHex(conn.trailing), "");
        EXPECT_TRUE(conn.clientClosed);

        // The 8.41 family adds its trace lines between these.
        const size_t ping = out.find("Received packet 0x1e\n");
        const size_t unknown = out.find("Received packet 0x01\n");
        const size_t retry = out.find("Did not handle 0x01 in first step, retrying\n");
        ASSERT_NE(ping, std::string::npos) << out;
        // A search that finds nothing returns the largest size_t. A missing unknown line therefore
        // fails the second comparison, but a missing retry line would pass it, which is why retry
        // gets a check of its own.
        EXPECT_LT(ping, unknown);
        EXPECT_LT(unknown, retry);
        EXPECT_NE(retry, std::string::npos) << out;
        EXPECT_EQ(out.find("Received packet 0x1e", unknown), std::string::npos);
        EXPECT_NE(out.find(std::string("PROTOCOL ERROR: ") + c.report + "\n"), std::string::npos) << out;
        EXPECT_NE(out.find(std::string("Last received cmd: ") + c.recent + "\n"), std::string::npos) << out;
        EXPECT_NE(err.find(std::string("Protocol error: There was a protocol error: ") + c.report + "\n"),
                  std::string::npos)
            << err;
        dropConnection();
    }
}

// The receive loop without a socket: the messages are handed over as the connection would.
class ProtocolGameFrameTest : public ::testing::Test {
protected:
    // SDL's dummy video driver lets these tests run on a machine without a display. The last
    // argument replaces a value already set in the environment.
    void SetUp() override { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    // Turns a message into one that looks freshly received: reset, bytes copied from the start of
    // the buffer, then the size set so that the reader knows where the data ends.
    static void fill(NetworkMessage& m, const std::string& hex)
    {
        std::vector<uint8_t> bytes = fromHex(hex);
        m.reset();
        for (size_t i = 0; i < bytes.size(); ++i)
            m.getBuffer()[i] = bytes[i];
        m.setSize(static_cast<int>(bytes.size()));
    }
};

TEST_F(ProtocolGameFrameTest, EmptyMessageOnlyCountsAndRecentOpcodesKeepTheLastTen)
{
    // No connection is involved here, so the test owns the protocol and deletes it through the
    // unique_ptr.
    std::unique_ptr<ProtocolGame> protocol(makeGameProtocol(854, "1", "p", "c", false));
    ASSERT_TRUE(protocol);
    NetworkMessage m(NetworkMessage::READABLE);
    fill(m, "");
    testing::internal::CaptureStdout();
    EXPECT_TRUE(protocol->onRecv(m));
    EXPECT_EQ(protocol->getReceivedCount(), 1);
    EXPECT_TRUE(protocol->getRecentPackets().empty());

    // Eleven pings in one message; the pongs go nowhere without a connection.
    fill(m, "1e1e1e1e1e1e1e1e1e1e1e");
    EXPECT_TRUE(protocol->onRecv(m));
    testing::internal::GetCapturedStdout();
    // The counter goes up once for a message, not for each opcode: it is 2 after an empty message
    // and one with eleven pings. The read position of 11 shows that all eleven were handled
    // although the list keeps only ten.
    EXPECT_EQ(protocol->getReceivedCount(), 2);
    EXPECT_EQ(protocol->getRecentPackets().size(), 10u);
    EXPECT_EQ(m.getReadPos(), 11);
}

// Every opcode's lines, in one message: the logger's (only while its level shows) and, from 8.41
// on, the dispatch's two, each with the opcode's digits.
TEST_F(ProtocolGameFrameTest, EveryOpcodeWritesItsLines)
{
    const std::string trace854 =
        "virtual bool ProtocolGame854::parsePacket(uint8_t, NetworkMessage&)\nPacket ";
    // Verbosity 0 lets the logger's line through and -1 hides it, while the dispatch lines of 8.54
    // are printed either way. The field is a signed char because plain char may be unsigned, and
    // -1 would be lost.
    struct Case {
        int version;
        signed char verbosity;
        std::string out;
    } cases[] = {
        {840, 0, "Received packet 0x1e\nReceived packet 0x1e\n"},
        {840, -1, ""},
        {854, 0, "Received packet 0x1e\n" + trace854 + "1e\nReceived packet 0x1e\n" + trace854 + "1e\n"},
        {854, -1, trace854 + "1e\n" + trace854 + "1e\n"},
    };
    const signed char savedVerbosity = logVerbosity;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " at verbosity " + std::to_string(c.verbosity));
        std::unique_ptr<ProtocolGame> protocol(makeGameProtocol(c.version, "1", "p", "c", false));
        ASSERT_TRUE(protocol);
        NetworkMessage m(NetworkMessage::READABLE);
        fill(m, "1e1e");
        logVerbosity = c.verbosity;
        testing::internal::CaptureStdout();
        const bool received = protocol->onRecv(m);
        fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        // The log level is global, so it is put back before the checks; no later test inherits -1,
        // whatever their result.
        logVerbosity = savedVerbosity;
        EXPECT_TRUE(received);
        EXPECT_EQ(out, c.out);
    }
}

TEST_F(ProtocolGameFrameTest, ConstructionKeepsTheLoginDataAndTheAccountNumber)
{
    // The number comes from the leading digits only: 12abc gives 12, and a text without any gives
    // 0. The largest 32-bit value, 4294967295, must survive without being clipped to a signed
    // range.
    struct Case {
        const char* account;
        uint32_t number;
    } cases[] = {{"12abc", 12}, {"abc", 0}, {"", 0}, {"4294967295", 4294967295u}};
    for (const Case& c : cases) {
        std::unique_ptr<ProtocolGame> protocol(makeGameProtocol(822, c.account, "pw", "Name", true));
        ASSERT_TRUE(protocol);
        EXPECT_EQ(protocol->getAccountNumber(), c.number) << c.account;
        EXPECT_EQ(protocol->getAccount(), c.account);
        EXPECT_EQ(protocol->getPassword(), "pw");
        EXPECT_EQ(protocol->getCharacterName(), "Name");
        EXPECT_EQ(protocol->getGMFlag(), 1);
        EXPECT_EQ(protocol->getTileSkip(), 0);
        EXPECT_FALSE(protocol->isAccountAsText());
        EXPECT_EQ(protocol->getConnection(), nullptr);
        EXPECT_EQ(protocol->getCurrentMessage(), nullptr);
    }
    // From 8.30 the class itself sends the account as text.
    for (int v : {830, 831, 840, 841, 842, 850, 853, 854}) {
        std::unique_ptr<ProtocolGame> protocol(makeGameProtocol(v, "1", "p", "c", false));
        ASSERT_TRUE(protocol);
        EXPECT_TRUE(protocol->isAccountAsText()) << v;
    }
    // 790 lies between the supported 780 and 800 but is not rounded to either; a version without a
    // class of its own gives a null pointer.
    EXPECT_EQ(makeGameProtocol(790, "1", "p", "c", false), nullptr);
    EXPECT_EQ(makeGameProtocol(0, "1", "p", "c", false), nullptr);
}

// A login whose texts do not fit the 128-byte RSA block is not sent: the connection is closed
// and the reason shown.
TEST_F(ProtocolGameTest, OverlongLoginIsRefusedBeforeSending)
{
    struct Case {
        int version;
        size_t passwordLength;
        bool sent;
    } cases[] = {
        // 18 + 4 + (2 + 6) + (2 + n) = 128 at n = 96.
        {822, 96, true},
        {822, 97, false},
        // With the account as text and the challenge: 18 + 11 + 8 + 5 + (2 + n) = 128 at n = 84.
        {850, 84, true},
        {850, 85, false},
        // Without an RSA block only the message limit applies: 22 bytes before the password,
        // whose String must end below index 16352 of the buffer.
        {740, 200, true},
        {740, 16327, true},
        {740, 16328, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + " " + std::to_string(c.passwordLength));
        mode.clear();
        const std::string password(c.passwordLength, 'p');
        ServerScript script;
        script.connection(c.version >= 830);
        // From 8.41 on the client builds its login only after the challenge, so the server has to
        // send it even when the login will be refused.
        if (c.version >= 841)
            script.send("1f" + std::string(CHALLENGE));
        // A login that fits is received with five clear bytes ahead of the RSA block, or with -1
        // where the version has no block. For one that does not fit, the server just waits for the
        // client to hang up.
        if (c.sent)
            script.recv(c.version >= 780 ? 5 : -1, "key2").close();
        else
            script.waitClose(5);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        ClientVersion::setInForce(c.version);
        settings->m_port = server.port();
        testing::internal::CaptureStdout();
        // The password varies here, so the connection is opened directly and not through
        // connect(). It returns a protocol even for an overlong password, because the refusal
        // comes only when the login is built.
        ProtocolGame* protocol = openGameConnection(ACCOUNT, password, CHARACTER, false);
        ASSERT_NE(protocol, nullptr);
        EXPECT_TRUE(pumpToEnd());
        const std::string out = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(server.finish());
        const ServerConnection& conn = server.connections()[0];
        EXPECT_EQ(conn.error, "");
        if (c.sent) {
            ASSERT_EQ(conn.frames.size(), 1u);
            if (c.version >= 780) {
                // Finding the password together with its length prefix shows that it arrived
                // whole, even at the limit where it fills the block to the last byte.
                const std::string block = toHex(conn.frames[0].rsaPlain);
                EXPECT_EQ(block.size(), 256u);
                EXPECT_NE(block.find(str(password)), std::string::npos);
            } else {
                EXPECT_NE(toHex(conn.frames[0].plain).find(str(password)), std::string::npos);
            }
            EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionClosed"});
        } else {
            EXPECT_TRUE(conn.frames.empty());
            EXPECT_TRUE(conn.clientClosed);
            // A refusal ends in the closed state, not the error state, and the message shown is
            // the only event. The password is wiped here too, although nothing was sent.
            EXPECT_EQ(currentConnection->getState(), STATE_CLOSED);
            EXPECT_EQ(mode.events, std::vector<std::string>{std::string("showMessage|0|") +
                                                            ProtocolGame::LOGIN_TOO_LONG_TEXT});
            EXPECT_NE(out.find(std::string("[E] ") + ProtocolGame::LOGIN_TOO_LONG_TEXT), std::string::npos);
            EXPECT_EQ(protocol->getPassword(), "");
        }
        dropConnection();
    }
}

}  // namespace
