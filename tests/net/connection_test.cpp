/*
 * Runs the client connection against a scripted loopback server and checks what reaches the
 * protocol, the game mode, the wire and the record file. A test writes the server's script, opens
 * a connection to its port and steps executeNetwork in a pump loop until the condition it waits
 * for holds. The game mode drops a failed connection from inside the report, which clears the
 * fixture's pointer; the object itself is deleted only after the step. Tests of timing replace the
 * clock, and the send queue is tested without a server, over a socket pair.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "app/globals.h"
#include "net/connection.h"
#include "net/enc_xtea.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scoped_game_mode.h"
#include "tests/support/scripted_server.h"

using namespace testsupport;

namespace {

// Both ends must hold the same key: open() gives it to the connection, and the scripts pass it to
// setXtea.
const char* const KEY_HEX = "000102030405060708090a0b0c0d0e0f";

// Time in milliseconds for tests that install fakeClock. It stands still until a test moves it, so
// timeouts and record times come out exact however long the real steps take.
uint32_t fakeNow = 0;
uint32_t fakeClock()
{
    return fakeNow;
}

// A game mode that deletes the connection that reports an error, as the game world does.
class DroppingGameMode : public RecordingGameMode {
public:
    // Points at the fixture's own pointer, so that a drop clears it there and the pump loops see
    // that the connection is gone. While it is null, events are recorded and nothing is dropped.
    Connection** owner = nullptr;
    void onConnectionError(int code, const std::string& text) override
    {
        // Recorded before the drop, so the event is in the list by the time the pointer is
        // cleared.
        RecordingGameMode::onConnectionError(code, text);
        drop();
    }
    void onConnectionClosed() override
    {
        RecordingGameMode::onConnectionClosed();
        drop();
    }

private:
    // What a mode does with the connection that failed: it drops it, and the pump deletes it
    // after the step, as the main loop does.
    void drop()
    {
        // dropCurrentConnection works on the global, so that is set first. The deletion has to
        // wait for deleteDroppedConnections after the step: this runs inside a method of the
        // connection, which must still exist when the report returns. Clearing the owner also
        // keeps a second report from dropping it twice.
        if (owner && *owner) {
            currentConnection = *owner;
            dropCurrentConnection();
            *owner = nullptr;
        }
    }
};

// The connections of these tests, with their socket visible.
class TestConnection : public Connection {
public:
    using Connection::Connection;
    // The cast holds only for connections made by open(), which creates a TestConnection. It is
    // needed because the protocol hands out a plain Connection pointer.
    static int socketOf(Connection* c) { return static_cast<TestConnection*>(c)->m_socket; }
};

std::string endEvent(int code)
{
    // A close by the peer, code 19, reaches the game mode as its own event without a text.
    if (code == 19)
        return "onConnectionClosed";
    return "onConnectionError|" + std::to_string(code) + "|" + Connection::getErrorText(code);
}

std::string readFile(const std::string& path)
{
    // Binary mode keeps the record's bytes as they are. A file that cannot be opened reads as an
    // empty string.
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Holds one connection at a time together with what it produced: events in the mode, message
// bodies as hex in delivered. A test that opens several in a row must have the previous one
// dropped or deleted first, since open() overwrites the pointer.
class ConnectionTest : public ::testing::Test {
protected:
    // Declared before the scope object below, which takes its address and, being destroyed in
    // reverse order, goes away first.
    DroppingGameMode mode;
    ScopedGameMode current{&mode};
    std::string dir;
    std::string savedRecordName;
    Connection* conn = nullptr;
    TestProtocol* protocol = nullptr;
    std::vector<std::string> delivered;

    void SetUp() override
    {
        // mkdtemp writes the generated name over the X's, so this has to be a writable array and
        // not a pointer to a literal.
        char tmpl[] = "/tmp/zunt_conn_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        savedRecordName = recordFileName;
        // Each test records into its own directory and cannot overwrite the record of another.
        recordFileName = dir + "/debugrecord.rec";
        mode.owner = &conn;
    }
    void TearDown() override
    {
        // Connections go first, while the mode, the clock and the record name they may use are
        // still in place. After a drop conn is null and the delete does nothing. The record must
        // be unlinked before its name is restored, and before rmdir, which removes only empty
        // directories.
        deleteDroppedConnections();
        delete conn;
        conn = nullptr;
        Connection::setClock(nullptr);
        unlink(recordFileName.c_str());
        recordFileName = savedRecordName;
        rmdir(dir.c_str());
    }

    void open(int32_t port, bool checksum, bool cipher, const std::string& host = "127.0.0.1")
    {
        // The new protocol writes into delivered, which is not cleared here; a test that opens
        // several connections clears it itself. Without the cipher the connection gets a null
        // EncXTEA.
        protocol = new TestProtocol(&delivered);
        EncXTEA* x = nullptr;
        if (cipher) {
            x = new EncXTEA;
            std::vector<uint8_t> key = fromHex(KEY_HEX);
            x->setKey(key.data(), key.size());
        }
        conn = new TestConnection(host, port, x, protocol);
        conn->setChecksumEnabled(checksum);
        conn->setCipherEnabled(cipher);
    }

    // Steps the connection until it is deleted by the mode, closed, or the time runs out.
    bool pumpToEnd(int timeoutMs = 10000)
    {
        // The limit runs on the real clock, so a test with a frozen fakeClock still ends.
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The drop inside a report sets conn to null, so that is tested before the state. A true
        // result therefore means either a dropped connection or one in an end state.
        while (conn && conn->getState() != STATE_CLOSED && conn->getState() != STATE_ERROR) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            conn->executeNetwork();
            deleteDroppedConnections();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    bool pumpWhile(const std::function<bool()>& more, int timeoutMs = 10000)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // more() is called only while conn is set, so the conditions passed in may use conn
        // without a check of their own.
        while (conn && more()) {
            if (std::chrono::steady_clock::now() >= end)
                return false;
            conn->executeNetwork();
            deleteDroppedConnections();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // False means a timeout or a connection dropped on the way, so a true result also tells
        // the caller that conn can still be used.
        return conn != nullptr;
    }
};

struct FaultCase {
    const char* name;
    bool checksum;
    bool cipher;
    std::function<void(ServerScript&)> script;
    // The one event that ends the case. In the table 15 is a cipher failure, 16 a frame too short
    // for its checksum or inner length, 18 a wrong checksum, 19 a close by the peer and 20 a frame
    // length of 16383 or more.
    int code;
    // Hex of the bodies in order of arrival. An empty string is a message with an empty body; an
    // empty list means that no message got through.
    std::vector<std::string> delivered;
};

// Every fault ends with its exact text, delivers what came before it and never hangs; the game
// mode drops the connection from inside the report, as the game world does.
TEST_F(ConnectionTest, LoopbackFaults)
{
    // Twelve bytes are one and a half XTEA blocks, so the frame of length 0c00 cannot be
    // deciphered.
    const std::string bodyOf12 = "000102030405060708090a0b";
    // Numbers in the raw frames are little-endian: a 2-byte frame length, 4 bytes of checksum if
    // enabled, then a 2-byte inner length and the body. So 0500 0300 aabbcc has frame length 5 and
    // inner length 3 and delivers aabbcc. In 0600 01000200 0000 the checksum covers just the two
    // bytes of a zero inner length, which delivers an empty body. In the last case inner length 6
    // fills the 8-byte block, so four padding bytes ac are delivered behind 0a0b.
    const FaultCase cases[] = {
        {"peer closes while the length is awaited", false, false, [](ServerScript& s) { s.close(); }, 19, {}},
        {"peer closes after one length byte",
         false,
         false,
         [](ServerScript& s) { s.raw("05").close(); },
         19,
         {}},
        {"peer closes inside the checksum",
         true,
         false,
         [](ServerScript& s) { s.raw("0a001122").close(); },
         19,
         {}},
        {"peer closes inside the body",
         false,
         false,
         [](ServerScript& s) { s.raw("0a00020001").close(); },
         19,
         {}},
        {"silence, then close", false, false, [](ServerScript& s) { s.silence(0.2).close(); }, 19, {}},
        {"silence inside the length",
         false,
         false,
         [](ServerScript& s) { s.raw("05").silence(0.15).raw("000300aabbcc").close(); },
         19,
         {"aabbcc"}},
        {"silence inside the checksum",
         true,
         false,
         [](ServerScript& s) { s.raw("06000100").silence(0.15).raw("02000000").close(); },
         19,
         {""}},
        {"silence inside the body",
         false,
         false,
         [](ServerScript& s) { s.raw("06000400aa").silence(0.15).raw("bbccdd").close(); },
         19,
         {"aabbccdd"}},
        {"frame split byte by byte",
         false,
         false,
         [](ServerScript& s) { s.sendSplit("0a1122").close(); },
         19,
         {"0a1122"}},
        {"frame with checksum split byte by byte",
         true,
         false,
         [](ServerScript& s) { s.sendSplit("0a1122").close(); },
         19,
         {"0a1122"}},
        {"two frames in one write",
         true,
         false,
         [](ServerScript& s) {
             // Bytes read beyond the first frame must be kept and taken as the start of the
             // second.
             s.sendMany({"01", "0203"}).close();
         },
         19,
         {"01", "0203"}},
        {"wrong checksum",
         true,
         false,
         [](ServerScript& s) { s.send("aa").sendBadChecksum("0a11"); },
         18,
         {"aa"}},
        {"length 16383", false, false, [](ServerScript& s) { s.raw("ff3f"); }, 20, {}},
        {"length 16384", false, false, [](ServerScript& s) { s.raw("0040"); }, 20, {}},
        {"length 65535 with checksum", true, false, [](ServerScript& s) { s.raw("ffff"); }, 20, {}},
        {"length 3 with checksum", true, false, [](ServerScript& s) { s.raw("0300aabbcc"); }, 16, {}},
        {"length 0 with checksum", true, false, [](ServerScript& s) { s.raw("0000"); }, 16, {}},
        {"empty body",
         false,
         false,
         [](ServerScript& s) { s.raw("0000").send("0b").close(); },
         19,
         {"", "0b"}},
        {"empty body with checksum",
         true,
         false,
         [](ServerScript& s) { s.raw("040001000000").send("0b").close(); },
         19,
         {"", "0b"}},
        {"body of one byte", false, false, [](ServerScript& s) { s.raw("0100ab"); }, 16, {}},
        {"xtea frames split and paired",
         true,
         true,
         [](ServerScript& s) {
             // The first frame comes in pieces and the next two together, so deciphering has to
             // wait for a whole frame and then stop at its end.
             s.setXtea(KEY_HEX).sendSplit("aabbcc", 0.002).sendMany({"01", "02"}).close();
         },
         19,
         {"aabbcc", "01", "02"}},
        {"xtea body of 12 bytes", false, true, [&](ServerScript& s) { s.raw("0c00" + bodyOf12); }, 15, {}},
        {"xtea empty body", false, true, [](ServerScript& s) { s.raw("0000"); }, 15, {}},
        {"xtea inner length beyond the body",
         true,
         true,
         [](ServerScript& s) { s.setXtea(KEY_HEX).sendWithInnerLength("0a0b", 20); },
         15,
         {}},
        {"xtea inner length equal to the body",
         true,
         true,
         [](ServerScript& s) { s.setXtea(KEY_HEX).sendWithInnerLength("0a0b", 6).close(); },
         19,
         {"0a0bacacacac"}},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole table, so events and bodies of the previous case
        // must go.
        mode.clear();
        delivered.clear();
        ServerScript script;
        script.connection(c.checksum);
        c.script(script);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        open(server.port(), c.checksum, c.cipher);
        EXPECT_TRUE(pumpToEnd());
        // The pump also stops at an end state, so only the null pointer shows that the mode
        // dropped the connection from inside the report.
        EXPECT_EQ(conn, nullptr);
        ASSERT_FALSE(mode.events.empty());
        EXPECT_EQ(mode.events.back(), endEvent(c.code));
        // One failure gives one event: nothing is reported a second time on the way out.
        EXPECT_EQ(mode.events.size(), 1u);
        EXPECT_EQ(delivered, c.delivered);
        server.finish();
        EXPECT_EQ(server.connections().size(), 1u);
    }
}

// Frames that arrive together are all delivered in the step that reads them, in order.
TEST_F(ConnectionTest, FramesOfOneReadAreDeliveredInOneStep)
{
    // The sleep keeps the server's end open, so that its close is not part of what the step sees.
    ServerScript script;
    script.connection(true).sendMany({"01", "0203", "", "04"}).sleep(0.3);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    open(server.port(), true, false);
    // Ends after the first step that delivered anything. Finding four bodies then means that this
    // one step delivered them, the empty one included.
    ASSERT_TRUE(pumpWhile([&] { return delivered.empty(); }));
    EXPECT_EQ(delivered, (std::vector<std::string>{"01", "0203", "", "04"}));
    EXPECT_EQ(protocol->getReceivedCount(), 4);
    server.finish();
}

TEST_F(ConnectionTest, RefusedConnectIsCode9)
{
    open(unusedPort(), false, false);
    EXPECT_TRUE(pumpToEnd());
    ASSERT_EQ(mode.events.size(), 1u);
    EXPECT_EQ(mode.events[0], "onConnectionError|9|Could not connect to server. Is the server running?");
}

// A port the options hold but no TCP port is: refused as a closed port is, and never cut to the
// 16 bits of another port (65536 above the listener's would reach it).
TEST_F(ConnectionTest, PortsOutsideTheTcpRangeAreRefused)
{
    // Non-blocking, so that the accept at the end returns at once when nothing is waiting.
    int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in sa = {};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof sa;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    // The bind asked for port 0, so the system chose a free port; this reads it back.
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&sa), &len), 0);
    const int32_t port = ntohs(sa.sin_port);

    // Both port - 65536 and port + 65536 keep the listener's low 16 bits: for 40000 the sum is
    // 105536, which cut to 16 bits is 40000 again. A connection that truncated would reach the
    // listener instead of failing.
    for (int32_t outside : {0, -1, port - 65536, port + 65536, 2147483647}) {
        SCOPED_TRACE(outside);
        mode.events.clear();
        open(outside, false, false);
        EXPECT_TRUE(pumpToEnd());
        ASSERT_EQ(mode.events.size(), 1u);
        EXPECT_EQ(mode.events[0], endEvent(9));
        delete conn;
        conn = nullptr;
    }
    // Gives a connect that went out by mistake time to land in the accept queue before it is
    // looked for.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_LT(accept(listener, nullptr, nullptr), 0) << "no connection reached the listener";

    // The listener's own port still connects.
    mode.events.clear();
    // Shows that the refusals above come from the port numbers and not from a listener nobody
    // could reach.
    open(port, false, false);
    EXPECT_TRUE(pumpWhile([&] { return conn->getState() != STATE_CONNECTED && mode.events.empty(); }));
    EXPECT_TRUE(mode.events.empty());
    ::close(listener);
}

// A listener whose accept queue is full leaves new connects pending.
class FullListener {
public:
    // Takes up the queue with connections that are never accepted. On Linux a full queue makes the
    // kernel ignore further handshakes instead of refusing them, so the next connect stays
    // pending.
    FullListener()
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa = {};
        sa.sin_family = AF_INET;
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof sa;
        bind(m_listener, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
        listen(m_listener, 0);
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&sa), &len);
        port = ntohs(sa.sin_port);
        for (int i = 0; i < 3; ++i) {
            // A blocking connect would hang the constructor as soon as the queue is full.
            int s = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
            connect(s, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
            m_fillers.push_back(s);
        }
        // Lets the fillers' handshakes settle, so the queue is full before the tested connection
        // tries.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ~FullListener()
    {
        for (int s : m_fillers)
            ::close(s);
        ::close(m_listener);
    }
    uint16_t port = 0;

private:
    int m_listener;
    std::vector<int> m_fillers;
};

TEST_F(ConnectionTest, ConnectTimesOutAfter20000Ms)
{
    FullListener listener;
    // Installed before the connection exists, so that the start of the connect is measured on this
    // clock as well.
    Connection::setClock(fakeClock);
    fakeNow = 5000;
    open(listener.port, false, false);
    // The first step starts the connect, which the full queue keeps pending.
    conn->executeNetwork();
    ASSERT_EQ(conn->getState(), STATE_CONNECTING);

    // Sending before the connect is done is only logged.
    NetworkMessage m(NetworkMessage::WRITABLE);
    m.addU8(1);
    testing::internal::CaptureStdout();
    conn->sendMessage(m);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Calling send when state != STATE_CONNECTED(state = 1)\n"), std::string::npos);

    // Exactly 20000 ms have passed since 5000, which is still within the limit. Repeated steps at
    // the same time must not add up to a timeout; the single millisecond added below does it.
    fakeNow = 5000 + 20000;
    for (int i = 0; i < 20; ++i)
        conn->executeNetwork();
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->getState(), STATE_CONNECTING);
    EXPECT_TRUE(mode.events.empty());
    fakeNow += 1;
    conn->executeNetwork();
    // Only the pointer is cleared here: no pump runs in this test, so the dropped object is
    // deleted in TearDown.
    EXPECT_EQ(conn, nullptr);
    ASSERT_EQ(mode.events.size(), 1u);
    EXPECT_EQ(mode.events[0], "onConnectionError|6|Connection timed out.");
}

TEST_F(ConnectionTest, SilentServerLeavesTheConnectionOpen)
{
    ServerScript script;
    script.connection(false).silence(0.4).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    // A host name instead of the address, so this connection also goes through name resolution.
    open(server.port(), false, false, "localhost");
    // Half of the server's 400 ms of silence, so the state is checked well before the close
    // arrives.
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    pumpWhile([&] { return std::chrono::steady_clock::now() < until; });
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->getState(), STATE_CONNECTED);
    EXPECT_TRUE(mode.events.empty());
    EXPECT_TRUE(pumpToEnd());
    EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionClosed"});
    server.finish();
}

// The sent frames as the server takes them apart: length, checksum, cipher and inner length.
TEST_F(ConnectionTest, SendFramesEachWay)
{
    struct Case {
        bool checksum, cipher;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checksum) + std::to_string(c.cipher));
        mode.clear();
        ServerScript script;
        script.connection(c.checksum);
        if (c.cipher)
            script.setXtea(KEY_HEX);
        script.recv().recv().waitClose();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        open(server.port(), c.checksum, c.cipher);
        protocol->connected = [](TestProtocol& p) {
            NetworkMessage m(NetworkMessage::WRITABLE);
            m.addU8(0x0a);
            // Written low byte first, as 0b 0c, which gives the body 0a0b0c expected below.
            m.addU16(0x0c0b);
            p.getConnection()->sendMessage(m);
            std::vector<uint8_t> big(2500, 0x5a);
            NetworkMessage b(NetworkMessage::WRITABLE);
            b.addBytes(big.data(), static_cast<int>(big.size()));
            p.getConnection()->sendMessage(b);
        };
        // Before the connect the queue is empty too, so the state is asked first. Deleting the
        // connection closes it, which the script's waitClose needs before finish can succeed.
        ASSERT_TRUE(
            pumpWhile([&] { return conn->getState() != STATE_CONNECTED || conn->getUnsentSize() > 0; }));
        uint32_t sent = conn->getBytesSent();
        delete conn;
        conn = nullptr;
        ASSERT_TRUE(server.finish());
        ASSERT_EQ(server.connections().size(), 1u);
        const ServerConnection& sc = server.connections()[0];
        EXPECT_EQ(sc.error, "");
        ASSERT_EQ(sc.frames.size(), 2u);
        EXPECT_EQ(toHex(sc.frames[0].plain), "0a0b0c");
        EXPECT_EQ(sc.frames[1].plain, std::vector<uint8_t>(2500, 0x5a));
        EXPECT_TRUE(sc.frames[0].checksumOk);
        EXPECT_TRUE(sc.frames[1].checksumOk);
        // The counter covers whole frames: lengths, checksum and padding as well as the bodies.
        EXPECT_EQ(sent, sc.frames[0].raw.size() + sc.frames[1].raw.size());
        if (!c.cipher && !c.checksum) {
            EXPECT_EQ(toHex(sc.frames[0].raw), "03000a0b0c");
        }
        if (!c.cipher && c.checksum) {
            // The length 7 is 4 bytes of checksum and 3 of body. Adler-32 over 0a 0b 0c has the
            // sums 1 + 10 + 11 + 12 = 34 (0x22) and 11 + 22 + 34 = 67 (0x43), so 0x00430022, sent
            // as 22004300.
            EXPECT_EQ(toHex(sc.frames[0].raw), "0700220043000a0b0c");
        }
        if (c.cipher) {
            // With the cipher, 2 bytes of inner length and 3 of body are padded to one block of 8.
            EXPECT_EQ(sc.frames[0].raw.size(), 2u + (c.checksum ? 4u : 0u) + 8u);
        }
        EXPECT_TRUE(mode.events.empty());
    }
}

// At the end of the buffer a request goes out whole, with its padding, checksum and lengths, or
// not at all with an error line; the connection carries on. The largest text that fits depends
// on the framing (the 16352-byte write limit less what the framing adds).
TEST_F(ConnectionTest, RequestsAtTheWriteLimitGoOutWholeOrNotAtAll)
{
    // The range straddles the largest fitting text of each framing, so every case has requests
    // that go out and requests that are refused.
    const int FIRST = 16330, LAST = 16346;
    // The body is the text and 4 bytes more. The checksum costs 4 characters, 16343 against 16339.
    // With the cipher 16338 + 4 + 2 is 16344, exactly 2043 blocks; one character more would take a
    // whole further block, 16352 bytes before the outer length. That is why the checksum makes no
    // difference there.
    struct Case {
        bool checksum, cipher;
        int largest;
    } cases[] = {{false, false, 16343}, {true, false, 16339}, {false, true, 16338}, {true, true, 16338}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.checksum) + std::to_string(c.cipher));
        // Without checksum and cipher this is 14, the lengths 16330 to 16343, and 3 are refused.
        // The loop below runs once more than this to receive the ping.
        const int fitting = c.largest - FIRST + 1;
        ServerScript script;
        script.connection(c.checksum);
        if (c.cipher)
            script.setXtea(KEY_HEX);
        for (int i = 0; i <= fitting; ++i)
            script.recv();
        script.quiet(0.2).waitClose();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        open(server.port(), c.checksum, c.cipher);
        // The queue is also empty before the connect, so an unsent size of 0 alone would stop the
        // pump too early.
        bool sentAll = false;
        protocol->connected = [&](TestProtocol& p) {
            for (int length = FIRST; length <= LAST; ++length) {
                NetworkMessage m(NetworkMessage::WRITABLE);
                m.addU8(0x96);
                m.addU8(0x01);
                // The letter changes with the length, and the 17 lengths in a row never repeat
                // one, so a frame with another request's text is noticed.
                m.addString(std::string(size_t(length), char('a' + length % 26)));
                p.getConnection()->sendMessage(m);
            }
            // Sent after the refused requests, to show that a refusal leaves the connection and
            // its queue usable.
            NetworkMessage ping(NetworkMessage::WRITABLE);
            ping.addU8(0x1e);
            p.getConnection()->sendMessage(ping);
            sentAll = true;
        };
        testing::internal::CaptureStdout();
        const bool pumped = pumpWhile([&] { return !sentAll || conn->getUnsentSize() > 0; });
        const std::string out = testing::internal::GetCapturedStdout();
        // Checked only after the capture has ended, because a failed ASSERT leaves the test at
        // once and would leave stdout captured.
        ASSERT_TRUE(pumped);
        EXPECT_EQ(conn->getState(), STATE_CONNECTED);
        delete conn;
        conn = nullptr;
        ASSERT_TRUE(server.finish());
        const ServerConnection& sc = server.connections()[0];
        EXPECT_EQ(sc.error, "");
        // A request sent in part would leave bytes that belong to no frame.
        EXPECT_TRUE(sc.trailing.empty()) << sc.trailing.size() << " trailing bytes";
        ASSERT_EQ(sc.frames.size(), size_t(fitting + 1));
        for (int i = 0; i < fitting; ++i) {
            const int length = FIRST + i;
            const ServerFrame& f = sc.frames[size_t(i)];
            // The string's length goes low byte first: 16330 is 0x3fca, so ca 3f.
            std::vector<uint8_t> body = {0x96, 0x01, uint8_t(length), uint8_t(length >> 8)};
            body.insert(body.end(), size_t(length), uint8_t('a' + length % 26));
            EXPECT_TRUE(f.plain == body) << length << ": " << f.plain.size() << " bytes arrived";
            EXPECT_TRUE(f.checksumOk) << length;
            if (c.cipher) {
                EXPECT_EQ((f.raw.size() - 2 - (c.checksum ? 4 : 0)) % 8, 0u) << length;
            }
        }
        EXPECT_TRUE(sc.frames[size_t(fitting)].plain == std::vector<uint8_t>{0x1e}) << "the ping comes last";
        size_t refused = 0;
        const std::string line = "[E] Request 0x96 does not fit into one message; it is not sent.\n";
        for (size_t at = out.find(line); at != std::string::npos; at = out.find(line, at + 1))
            ++refused;
        EXPECT_EQ(refused, size_t(LAST - c.largest)) << out;
    }
}

// A socket that takes only part of the data is not an error: the tail goes out in later steps.
TEST_F(ConnectionTest, ShortSendsKeepTheTailForLaterSteps)
{
    // 1500 bodies of 16000 bytes are 24 MB, sent while the server sleeps, so that the socket's
    // buffers fill up and a tail is left behind.
    const int COUNT = 1500;
    ServerScript script;
    script.connection(true).sleep(0.5).recvMany(COUNT).waitClose();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    open(server.port(), true, false);
    ASSERT_TRUE(pumpWhile([&] { return conn->getState() != STATE_CONNECTED; }));

    std::vector<uint8_t> all;
    NetworkMessage m(NetworkMessage::WRITABLE);
    size_t maxUnsent = 0;
    for (int i = 0; i < COUNT; ++i) {
        m.reset();
        // The fill byte repeats after 256 messages, so the first byte holds the high part of the
        // number: message 300 starts with 01 and goes on with 2c. Lost or swapped messages then
        // change the checksum.
        std::vector<uint8_t> body(16000, static_cast<uint8_t>(i));
        body[0] = static_cast<uint8_t>(i >> 8);
        m.addBytes(body.data(), static_cast<int>(body.size()));
        all.insert(all.end(), body.begin(), body.end());
        conn->sendMessage(m);
        maxUnsent = std::max(maxUnsent, conn->getUnsentSize());
    }
    // Without this a socket that took everything at once would pass, and the test would show
    // nothing about short sends.
    EXPECT_GT(maxUnsent, 0u);
    ASSERT_TRUE(pumpWhile([&] { return conn->getUnsentSize() > 0; }, 30000));
    EXPECT_TRUE(mode.events.empty());
    delete conn;
    conn = nullptr;
    ASSERT_TRUE(server.finish(30000));
    ASSERT_EQ(server.connections().size(), 1u);
    EXPECT_EQ(server.connections()[0].manyCount, COUNT);
    // Taken over the bodies alone, without lengths and checksums.
    EXPECT_EQ(server.connections()[0].manyChecksum, adler32(all.data(), all.size()));
}

// A send that fails while a message is parsed is reported after the parser is done, and the
// rest of the step reads nothing more.
TEST_F(ConnectionTest, SendFailureInsideAParserIsReportedAtTheEndOfTheStep)
{
    ServerScript script;
    script.connection(false).sendMany({"01", "02"}).sleep(0.5);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    open(server.port(), false, false);
    bool parserFinished = false;
    // Starts at a value the mode cannot have, so a parser that never ran is not mistaken for zero
    // events.
    size_t eventsDuringParse = 99;
    protocol->message = [&](TestProtocol& p, NetworkMessage&) {
        Connection* c = p.getConnection();
        // Closes only the sending direction: the answer below fails, while the second message
        // could still be read.
        shutdown(TestConnection::socketOf(c), SHUT_WR);
        NetworkMessage answer(NetworkMessage::WRITABLE);
        answer.addU8(0x1e);
        c->sendMessage(answer);
        eventsDuringParse = mode.events.size();
        parserFinished = true;
        // Accepts the message, so that the end comes from the failed send, code 17, and not from a
        // refused message, code 18.
        return true;
    };
    EXPECT_TRUE(pumpToEnd());
    EXPECT_TRUE(parserFinished);
    EXPECT_EQ(eventsDuringParse, 0u);
    // Both messages come in one write, yet the second is not delivered once the send has failed.
    EXPECT_EQ(delivered, std::vector<std::string>{"01"});
    EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionError|17|Failed call to send()"});
    server.finish();
}

TEST_F(ConnectionTest, RejectedMessageIsCode18)
{
    ServerScript script;
    script.connection(false).send("77").sleep(0.3);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    open(server.port(), false, false);
    // A hook that returns false refuses the message, which ends the connection though the frame
    // itself was sound.
    protocol->message = [](TestProtocol&, NetworkMessage&) { return false; };
    EXPECT_TRUE(pumpToEnd());
    EXPECT_EQ(mode.events,
              std::vector<std::string>{"onConnectionError|18|Failed to parse received message."});
    server.finish();
}

// Builds the expected bytes of one record: four of time, two of length, both low byte first, then
// the body. record(250, "14ff") is fa000000 0200 14ff.
std::string record(uint32_t time, const std::string& bodyHex)
{
    std::vector<uint8_t> body = fromHex(bodyHex);
    std::string r;
    for (int i = 0; i < 4; ++i)
        r += static_cast<char>((time >> (8 * i)) & 0xFF);
    r += static_cast<char>(body.size() & 0xFF);
    r += static_cast<char>(body.size() >> 8);
    r.append(body.begin(), body.end());
    return r;
}

// One record per received message: the time since the connect, the length, the plain message.
TEST_F(ConnectionTest, RecordFileHoldsEachReceivedMessageAndOnlyTheLatestConnection)
{
    Connection::setClock(fakeClock);
    ServerScript script;
    // The recv in the middle holds the later messages back until the acknowledgement arrives. That
    // lets the test move the clock after the first message and before the others, so their times
    // differ by exactly 250.
    script.connection(true).setXtea(KEY_HEX).send("0a1122").recv().send("").send("14ff").sleep(0.3);
    script.connection(false).send("33").sleep(0.3);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    fakeNow = 100000;
    open(server.port(), true, true);
    ASSERT_TRUE(pumpWhile([&] { return delivered.size() < 1; }));
    fakeNow = 100250;
    NetworkMessage ack(NetworkMessage::WRITABLE);
    ack.addU8(1);
    conn->sendMessage(ack);
    ASSERT_TRUE(pumpWhile([&] { return delivered.size() < 3; }));
    // Read while the connection is still open: a record must be in the file once its message is
    // delivered. The cipher and checksum leave no trace in it.
    EXPECT_EQ(readFile(recordFileName), record(0, "0a1122") + record(250, "") + record(250, "14ff"));
    delete conn;
    conn = nullptr;

    delivered.clear();
    fakeNow = 500000;
    open(server.port(), false, false);
    ASSERT_TRUE(pumpWhile([&] { return conn->getState() != STATE_CONNECTED; }));
    // The new connection has emptied the file as soon as it is connected, so records of the
    // session before do not mix with its own.
    EXPECT_EQ(readFile(recordFileName), "");
    fakeNow = 500007;
    ASSERT_TRUE(pumpWhile([&] { return delivered.size() < 1; }));
    EXPECT_EQ(readFile(recordFileName), record(7, "33"));
    server.finish();
}

TEST_F(ConnectionTest, UnopenableRecordFileOnlyWarns)
{
    // The directory in this path is never created, so opening the file fails. Messages must be
    // delivered all the same, with no event for the game mode.
    recordFileName = dir + "/missing/debugrecord.rec";
    ServerScript script;
    script.connection(false).send("44").sleep(0.3);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    open(server.port(), false, false);
    testing::internal::CaptureStdout();
    bool ok = pumpWhile([&] { return delivered.empty(); });
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(ok);
    EXPECT_EQ(delivered, std::vector<std::string>{"44"});
    EXPECT_NE(out.find("[W] "), std::string::npos);
    EXPECT_NE(out.find(recordFileName), std::string::npos);
    EXPECT_TRUE(mode.events.empty());
    server.finish();
}

// A connection already connected over one end of a socket pair.
class PairConnection : public Connection {
public:
    // Sets the socket and the state directly, which skips resolving and connecting. With neither
    // cipher nor protocol it serves only for sending; the peer must not send anything to it.
    explicit PairConnection(int fd) : Connection("127.0.0.1", 0, nullptr, nullptr)
    {
        m_socket = fd;
        m_state = STATE_CONNECTED;
    }
    // Bytes the send queue holds, the sent ones not yet released included.
    size_t queueFootprint() const { return m_sendQueue.size(); }
};

// While a backlog stays, the queue lets go of what the socket has taken instead of growing with
// every byte sent; the peer still gets every byte in order.
TEST(ConnectionSendQueue, SentBytesAreReleasedWhileABacklogRemains)
{
    int fds[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    // Small buffers make the socket take little at a time, so that most of the backlog stays in
    // the connection's queue.
    int small = 4096;
    setsockopt(fds[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    setsockopt(fds[1], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    // One thread works both ends, so neither may block: a full send or an empty read would wait
    // for the other end forever.
    ASSERT_EQ(fcntl(fds[0], F_SETFL, fcntl(fds[0], F_GETFL) | O_NONBLOCK), 0);
    ASSERT_EQ(fcntl(fds[1], F_SETFL, fcntl(fds[1], F_GETFL) | O_NONBLOCK), 0);
    PairConnection conn(fds[0]);

    // The backlog is 20 frames of 8002 bytes, about 160 KB, while the rounds move another 2.4 MB
    // through the queue.
    const int BODY = 8000, FRAME = BODY + 2, BACKLOG = 20, ROUNDS = 300;
    std::vector<uint8_t> sent, got;
    int count = 0;
    auto sendOne = [&] {
        std::vector<uint8_t> body(BODY, static_cast<uint8_t>(count));
        body[0] = static_cast<uint8_t>(count >> 8);
        ++count;
        NetworkMessage m(NetworkMessage::WRITABLE);
        m.addBytes(body.data(), BODY);
        conn.sendMessage(m);
        // The expected stream includes the frame length, low byte first: 8000 is 0x1f40, so 40 1f.
        sent.push_back(static_cast<uint8_t>(BODY & 0xFF));
        sent.push_back(static_cast<uint8_t>(BODY >> 8));
        sent.insert(sent.end(), body.begin(), body.end());
    };
    // Takes one frame's worth of bytes off the peer end, stepping the connection for more.
    auto drainOneFrame = [&] {
        // Reads no further than one frame, so that each round takes out as much as sendOne puts in
        // and the backlog neither grows nor runs dry. The step count keeps a stalled connection
        // from looping forever.
        size_t want = got.size() + FRAME;
        uint8_t buf[4096];
        for (int i = 0; got.size() < want && i < 100000; ++i) {
            ssize_t r = read(fds[1], buf, std::min(sizeof buf, want - got.size()));
            if (r > 0)
                got.insert(got.end(), buf, buf + r);
            conn.executeNetwork();
        }
        return got.size() == want;
    };
    for (int i = 0; i < BACKLOG; ++i)
        sendOne();
    size_t largest = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        ASSERT_TRUE(drainOneFrame()) << round;
        sendOne();
        // The queue must never run empty here, or it could free its bytes just by being cleared,
        // which is not the case under test.
        ASSERT_GT(conn.getUnsentSize(), 0u) << round;
        largest = std::max(largest, conn.queueFootprint());
    }
    // The bound is four backlogs, 640160 bytes. A queue that kept every sent byte would pass 2.4
    // MB by the last round.
    EXPECT_LT(largest, size_t(4 * BACKLOG * FRAME));
    ASSERT_EQ(conn.getState(), STATE_CONNECTED);
    // 320 frames were sent and 300 taken, so these 20 empty the queue.
    for (int i = 0; i < BACKLOG; ++i)
        ASSERT_TRUE(drainOneFrame());
    EXPECT_EQ(conn.getUnsentSize(), 0u);
    EXPECT_TRUE(got == sent);
    EXPECT_EQ(conn.getBytesSent(), sent.size());
    ::close(fds[1]);
}

TEST(ConnectionErrorText, EveryCodeHasItsText)
{
    EXPECT_STREQ(Connection::getErrorText(1), "Cannot resolve host.");
    EXPECT_STREQ(Connection::getErrorText(11), "Unexpected return value from select()");
    EXPECT_STREQ(Connection::getErrorText(15),
                 "Decrypting of message failed.\nIn Network options, try changing option \"QX Key\".");
    EXPECT_STREQ(Connection::getErrorText(20), "Message is too big.");
    // A code without a text of its own gets a general one instead of a null pointer, so callers
    // can print the result unchecked.
    EXPECT_STREQ(Connection::getErrorText(0), "Error without description.");
    EXPECT_STREQ(Connection::getErrorText(21), "Error without description.");
}

}  // namespace
