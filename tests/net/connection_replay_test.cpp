// Session playback on the test clock: timing, the end of the record, what a broken record does,
// and a live session's record played back to the same events.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/globals.h"
#include "net/connection_replay.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_settings.h"
#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"
#include "tests/net/test_protocol.h"
#include "tests/render/render_env.h"
#include "tests/support/stdout_pipe.h"
#include "world/types/client_version.h"

using namespace gamewire;
using namespace gameworld;
using testsupport::SessionWriter;

namespace {

uint32_t fakeNow = 0;
uint32_t fakeClock()
{
    return fakeNow;
}

const char* const ENDED = "showMessage|1|Replay has ended.";
const char* const CODE_18 = "onConnectionError|18|Failed to parse received message.";

Bytes msg(const std::string& hex)
{
    return testsupport::fromHex(hex);
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// "Information" text n as an info message: the game mode hears "showMessage|1|n".
Bytes info(const std::string& text)
{
    return GameMessageWriter(850).u8(0x15).str(text).bytes();
}

class ConnectionReplayTest : public GameWireTest {
protected:
    render_test::TempDir dir;
    float savedSpeed = playbackSpeed;
    ConnectionReplay* replay = nullptr;

    void SetUp() override
    {
        GameWireTest::SetUp();
        Connection::setClock(fakeClock);
        fakeNow = 50000;
        playbackSpeed = 1.0f;
    }
    void TearDown() override
    {
        delete replay;
        replay = nullptr;
        currentConnection = nullptr;
        Connection::setClock(nullptr);
        playbackSpeed = savedSpeed;
        GameWireTest::TearDown();
    }
    std::string path(const std::string& name = "session.rec") const { return dir.file(name); }

    // A playback of the record, current like main makes it.
    void start(const SessionWriter& record)
    {
        ASSERT_TRUE(record.save(path()));
        replay = new ConnectionReplay(path(), makeGameProtocol(850, "", "", "", false));
        currentConnection = replay;
    }
    // One step `ms` after the last; what it printed.
    std::string step(uint32_t ms = 0)
    {
        fakeNow += ms;
        testing::internal::CaptureStdout();
        replay->executeNetwork();
        return testing::internal::GetCapturedStdout();
    }
    std::vector<std::string> infos() const { return mode.matching("showMessage|1|"); }
};

// The first step opens the record and reads the first time; records play once the playback
// clock reaches their time; the end of the file is shown and closes with code 18.
TEST_F(ConnectionReplayTest, RecordTimeZeroPlaysOnTheFirstStepAfterTheStart)
{
    SessionWriter record;
    record.add(0, info("one"));
    start(record);
    EXPECT_EQ(step(), "CR: executing net\nNEXTTICKS: 0\n");
    EXPECT_EQ(replay->getState(), STATE_CONNECTED);
    EXPECT_TRUE(mode.events.empty());
    const std::string out = step(0);
    EXPECT_TRUE(printedInOrder(out, {"CR: executing net", "Ticks: 0", "MsgSize: 6", "Received packet 0x15"}))
        << out;
    EXPECT_EQ(mode.events, (std::vector<std::string>{"showMessage|1|one", ENDED, CODE_18}));
    EXPECT_EQ(replay->getState(), STATE_ERROR);
    // Afterwards a step only says it ran.
    EXPECT_EQ(step(100), "CR: executing net\n");
}

// The step that ends the playback writes out the log: the whole session's lines are out when
// it returns, without waiting for the end of the frame.
TEST_F(ConnectionReplayTest, TheEndOfThePlaybackWritesOutTheLog)
{
    SessionWriter record;
    record.add(0, info("one"));
    record.add(0, info("two"));
    start(record);
    step();
    testsupport::StdoutPipe out;
    replay->executeNetwork();
    EXPECT_EQ(mode.events,
              (std::vector<std::string>{"showMessage|1|one", "showMessage|1|two", ENDED, CODE_18}));
    EXPECT_TRUE(printedInOrder(out.written(), {"CR: executing net", "Ticks: 0", "MsgSize: 6",
                                               "Received packet 0x15", "MsgSize: 6", "Received packet 0x15"}))
        << out.written();
}

TEST_F(ConnectionReplayTest, TimingFollowsTheSpeed)
{
    struct Case {
        const char* name;
        float speed;
        uint32_t recordTime;
        std::vector<uint32_t> steps;  // ms between steps
        size_t playedAfter;  // the step (1-based) that plays it; 0: never
        uint32_t clockAtEnd;
    } cases[] = {
        {"speed 2: 500 ms for a record at 1000", 2.0f, 1000, {499, 1}, 2, 1000},
        {"speed 1", 1.0f, 1000, {999, 1}, 2, 1000},
        {"speed 0: the clock stands", 0.0f, 1, {1000, 100000}, 0, 0},
        // 16 x 0.05 = 0.8, truncated to 0 every step: the playback stalls.
        {"steps of 16 ms at 0.05", 0.05f, 1, {16, 16, 16, 16, 16, 16, 16, 16, 16, 16}, 0, 0},
        // "%f" takes these; they play at 1.0.
        {"negative speed", -3.0f, 100, {99, 1}, 2, 100},
        {"speed not a number", std::numeric_limits<float>::quiet_NaN(), 100, {99, 1}, 2, 100},
        {"infinite speed", std::numeric_limits<float>::infinity(), 100, {99, 1}, 2, 100},
        // The clock stops at its 32-bit limit instead of wrapping.
        {"a huge speed", 1e30f, 0xFFFFFFFFu, {1, 1000}, 1, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode.clear();
        playbackSpeed = c.speed;
        SessionWriter record;
        record.add(c.recordTime, info("late"));
        start(record);
        step();
        size_t playedAt = 0;
        for (size_t i = 0; i < c.steps.size(); ++i) {
            step(c.steps[i]);
            if (!playedAt && mode.has("showMessage|1|late"))
                playedAt = i + 1;
        }
        EXPECT_EQ(playedAt, c.playedAfter);
        EXPECT_EQ(replay->getPlaybackClock(), c.clockAtEnd);
        delete replay;
        replay = nullptr;
        currentConnection = nullptr;
    }
}

// Every record due in a step plays in that step, in file order; later ones wait.
TEST_F(ConnectionReplayTest, AllRecordsDueInAStepPlayInFileOrder)
{
    SessionWriter record;
    record.add(0, info("a"));
    record.add(300, info("b"));
    record.add(300, info("c"));
    record.add(900, info("d"));
    start(record);
    step();
    step(0);
    EXPECT_EQ(infos(), std::vector<std::string>{"showMessage|1|a"});
    step(400);
    EXPECT_EQ(infos(), (std::vector<std::string>{"showMessage|1|a", "showMessage|1|b", "showMessage|1|c"}));
    EXPECT_EQ(replay->getNextRecordTime(), 900u);
    step(500);
    EXPECT_EQ(mode.events, (std::vector<std::string>{"showMessage|1|a", "showMessage|1|b", "showMessage|1|c",
                                                     "showMessage|1|d", ENDED, CODE_18}));
}

// A ping in the record is answered by the protocol; the answer goes nowhere and the playback
// goes on. An empty record is an empty message and the playback goes past it.
TEST_F(ConnectionReplayTest, PongsAreDroppedAndEmptyRecordsPlay)
{
    SessionWriter record;
    record.add(0, msg("1e"));
    record.add(0, Bytes());
    record.add(10, info("after"));
    start(record);
    step();
    const std::string out = step(10);
    EXPECT_EQ(mode.events, (std::vector<std::string>{"showMessage|1|after", ENDED, CODE_18}));
    EXPECT_TRUE(printedInOrder(out, {"MsgSize: 1", "Received packet 0x1e", "MsgSize: 0", "MsgSize: 8"}))
        << out;
    EXPECT_EQ(out.find("Calling send"), std::string::npos) << out;
    EXPECT_EQ(replay->getBytesSent(), 0u);
}

// A record cut short, a file without a whole record, a length the buffer cannot hold: the
// protocol never sees bytes that are not the record's.
TEST_F(ConnectionReplayTest, BrokenRecordsEndThePlayback)
{
    struct Case {
        const char* name;
        Bytes tail;  // raw bytes after one good record at time 0
        std::vector<std::string> events;
        bool tailOnly;  // the file is the tail alone
    } cases[] = {
        {"empty file", {}, {ENDED, CODE_18}, true},
        {"a time cut short", msg("0000"), {ENDED, CODE_18}, true},
        {"a time without its length", msg("00000000"), {ENDED, CODE_18}, true},
        {"a length cut short", msg("0000000005"), {ENDED, CODE_18}, true},
        // The body says 10 bytes; 6 follow, an info message of its own that must not play.
        {"a body cut short", msg("000000000a00") + info("x"), {"showMessage|1|good", ENDED, CODE_18}, false},
        {"a length above 16382",
         msg("00000000ff3f"),
         {"showMessage|1|good", "onConnectionError|20|Message is too big."},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode.clear();
        SessionWriter record;
        if (!c.tailOnly)
            record.add(0, info("good"));
        record.addRaw(c.tail);
        start(record);
        step();
        step(10);
        step(10);
        EXPECT_EQ(mode.events, c.events);
        EXPECT_EQ(replay->getState(), STATE_ERROR);
        delete replay;
        replay = nullptr;
        currentConnection = nullptr;
    }
}

// The record is read from the file in blocks of 64 KiB: a record's time, length or body split
// between two blocks plays whole, and one cut short after a block still never plays.
TEST_F(ConnectionReplayTest, RecordsSplitBetweenFileReadsPlayWhole)
{
    const size_t BLOCK = 64 * 1024;
    // An info record of text length n takes 4 + 2 + 1 + 2 + n bytes of the file.
    const size_t OVERHEAD = 9;
    struct Case {
        const char* name;
        size_t splitAt;  // the byte of the second record's time, length or body a block begins with
        bool cutShort;  // the file ends inside the third record's body
    } cases[] = {
        {"time", 1, false}, {"time's last byte", 3, false}, {"length", 5, false},
        {"body", 7, false}, {"body cut short", 7, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mode.clear();
        SessionWriter record;
        std::vector<std::string> expected;
        // Records of up to 16000 characters up to the split, each of its own letter.
        size_t left = BLOCK - c.splitAt;
        for (char letter = 'a'; left > 0; ++letter) {
            const size_t n = left - OVERHEAD > 16000 + OVERHEAD ? 16000 : left - OVERHEAD;
            const std::string text(n, letter);
            record.add(0, info(text));
            expected.push_back("showMessage|1|" + text);
            left -= n + OVERHEAD;
        }
        ASSERT_EQ(record.image().size(), BLOCK - c.splitAt);
        const std::string second = "the record across the blocks";
        record.add(0, info(second));
        expected.push_back("showMessage|1|" + second);
        if (c.cutShort)
            record.addRaw(msg("000000001000") + info("xy"));
        else {
            record.add(0, info("last"));
            expected.push_back("showMessage|1|last");
        }
        expected.push_back(ENDED);
        expected.push_back(CODE_18);
        start(record);
        step();
        step(10);
        EXPECT_EQ(mode.events, expected);
        delete replay;
        replay = nullptr;
        currentConnection = nullptr;
    }
}

// A record that cannot be opened (looked for as given, not on the search path) is logged as an
// error naming it, and reported as a host that cannot be resolved; later steps print only their
// first line.
TEST_F(ConnectionReplayTest, MissingRecordIsLoggedAndCannotResolveTheHost)
{
    for (const std::string& record : {path("missing.rec"), path("no folder/session.rec"), std::string("")}) {
        SCOPED_TRACE(record);
        mode.events.clear();
        delete replay;
        replay = new ConnectionReplay(record, makeGameProtocol(850, "", "", "", false));
        currentConnection = replay;
        EXPECT_EQ(step(), "CR: executing net\n[E] Cannot open the session record " + record +
                              "; nothing is played back.\n");
        EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionError|1|Cannot resolve host."});
        EXPECT_EQ(replay->getState(), STATE_ERROR);
        EXPECT_EQ(step(16), "CR: executing net\n");
    }
}

// A live 8.50 session against the scripted server, recorded by the connection, then played
// back: the game mode hears the same events, then the end of the record.
class ReplayOfALiveSession : public GameWireTest {};

TEST_F(ReplayOfALiveSession, PlaysBackToTheSameEvents)
{
    render_test::TempDir dir;
    const std::string savedRecord = recordFileName;
    recordFileName = dir.file("debugrecord.rec");
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    settings->m_host = "127.0.0.1";
    settings->m_os = 2;
    settings->m_versionOverride = 0;
    settings->setRSAKey(2);
    ClientVersion::setInForce(850);

    std::vector<testsupport::SessionMessage> session = testsupport::makeSession(850, 30);
    testsupport::ServerScript script;
    scriptGameLogin(script, 850, "1122334455");
    size_t pings = 0;
    for (const testsupport::SessionMessage& s : session) {
        script.send(testsupport::toHex(s.bytes));
        pings += s.bytes == Bytes{0x1E} ? 1 : 0;
    }
    ASSERT_GT(pings, 0u);
    for (size_t i = 0; i < pings; ++i)
        script.recv();
    script.quiet(0.3).close();
    testsupport::ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    settings->m_port = server.port();

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_NE(openGameConnection("1", "pw", "Knight", false), nullptr);
    EXPECT_TRUE(testsupport::pumpUntil(*currentConnection, [] {
        return currentConnection->getState() == STATE_CLOSED || currentConnection->getState() == STATE_ERROR;
    }));
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(server.finish());
    // The server's close clears the world (its tiles report their creatures) and closes: that
    // is the live connection's own end, which a playback ends differently.
    std::vector<std::string> live = mode.events;
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back(), "onConnectionClosed");
    while (!live.empty() &&
           (live.back() == "onConnectionClosed" || live.back().rfind("onCreatureMove|0|", 0) == 0))
        live.pop_back();
    // The login, then one pong a ping and nothing else.
    const testsupport::ServerConnection& conn = server.connections()[0];
    ASSERT_EQ(conn.frames.size(), 1 + pings);
    for (size_t i = 1; i < conn.frames.size(); ++i)
        EXPECT_EQ(testsupport::toHex(conn.frames[i].plain), "1e");
    EXPECT_EQ(testsupport::toHex(conn.trailing), "");
    delete currentConnection;
    currentConnection = nullptr;
    recordFileName.clear();

    mode.clear();
    Connection::setClock(fakeClock);
    ConnectionReplay* replay =
        new ConnectionReplay(dir.file("debugrecord.rec"), makeGameProtocol(850, "", "", "", false));
    currentConnection = replay;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 100 && replay->getState() != STATE_ERROR; ++i) {
        fakeNow += 1000;
        replay->executeNetwork();
    }
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    std::vector<std::string> played = mode.events;
    live.push_back(ENDED);
    live.push_back(CODE_18);
    EXPECT_EQ(played, live);
    EXPECT_TRUE(mode.has("onEnterGame"));
    EXPECT_GT(mode.matching("onStepAccepted").size(), 20u);

    currentConnection = nullptr;
    delete replay;
    Connection::setClock(nullptr);
    recordFileName = savedRecord;
    ClientVersion::setInForce(830);
    settings->m_host = "localhost";
    settings->m_port = 7171;
}

}  // namespace
