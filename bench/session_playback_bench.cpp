// A long 8.50 session (the map, thousands of steps with their strips, creatures walking, health,
// effects, missiles, rising texts, speech, pings) played at full speed through ConnectionReplay
// and the real parsers into the world model, beside a floor that reads the same record file and
// walks every field of every message with the same checked reader, storing nothing.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/globals.h"
#include "modes/interface/game_mode.h"
#include "net/connection_replay.h"
#include "net/network_message.h"
#include "net/protocol_events.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "tests/support/game_messages.h"
#include "tests/support/scoped_game_mode.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace {

const int STEPS = 3000;

struct Bench {
    bool ready = false;
    std::string error;
    std::string dir;
    std::string path;
    size_t records = 0;
};

uint32_t g_now = 0;
uint32_t benchClock()
{
    return g_now;
}

Bench& bench()
{
    static Bench b = [] {
        // As at the program's start-up: what the world model reports reaches the game mode.
        ProtocolEvents::installWorldNotifications();
        Bench b;
        char dir[] = "/tmp/zunt-playback-bench-XXXXXX";
        if (!mkdtemp(dir)) {
            b.error = "no temporary folder";
            return b;
        }
        b.dir = dir;
        b.path = b.dir + "/session.rec";
        const testsupport::SessionWriter record = testsupport::makeSessionRecord(850, STEPS);
        b.records = record.records();
        const std::string dat = testsupport::gameFixtureDatBytes();
        if (!record.save(b.path) || !ObjectTypeRegistry::getInstance()->loadDataFileBytes(
                                        reinterpret_cast<const uint8_t*>(dat.data()), dat.size(),
                                        testsupport::GAME_FIXTURE_DAT_VERSION)) {
            b.error = "the session or the data file could not be made";
            return b;
        }
        b.ready = true;
        // The world's objects made first are destroyed after the handler that clears them.
        clearWorldModelForNewGame();
        atexit([] {
            clearWorldModelForNewGame();
            ObjectTypeRegistry::getInstance()->unloadDataFile();
            unlink(bench().path.c_str());
            rmdir(bench().dir.c_str());
        });
        return b;
    }();
    return b;
}

// Standard output goes to /dev/null while it lives: the playback's own lines are part of its
// cost, not of the report.
class QuietStdout {
public:
    QuietStdout()
    {
        fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved;
};

// Hears whether the playback reached the end of the record.
class EndOfRecordMode : public GameMode {
public:
    void showMessage(int kind, const std::string& text) override
    {
        ended = kind == 1 && text == "Replay has ended.";
    }
    bool ended = false;
};

// The whole record through the playback connection, as main plays one: the first step opens it,
// the next one has every record due.
bool playBack(const Bench& b)
{
    EndOfRecordMode mode;
    testsupport::ScopedGameMode current(&mode);
    ConnectionReplay replay(b.path, makeGameProtocol(850, "", "", "", false));
    currentConnection = &replay;
    replay.executeNetwork();
    g_now += 0x80000000u;
    replay.executeNetwork();
    g_now += 0x80000000u;
    replay.executeNetwork();
    currentConnection = nullptr;
    return mode.ended;
}

// The floor: every field of the session's messages read with the checked reader, in the 8.50
// layout, the skip counter kept; nothing stored.
class Walker {
public:
    bool walkMessage(NetworkMessage& m)
    {
        while (m.canRead(1) && !m.hasReadError()) {
            if (!walkOpcode(m.getU8(), m))
                return false;
        }
        return !m.hasReadError();
    }

private:
    bool item(NetworkMessage& m, uint16_t id)
    {
        const ObjectType* type = ObjectTypeRegistry::getInstance()->getItemType(id);
        if (!type)
            return false;
        if (type->isStackable || type->isFluidContainer || type->isSplash || type->hasCharges)
            m.getU8();
        return true;
    }
    bool creature(NetworkMessage& m, bool isNew)
    {
        m.getU8();
        m.getU8();
        if (m.getU16() == 0) {
            m.getU16();
        } else {
            for (int i = 0; i < 5; ++i)
                m.getU8();
        }
        m.getU8();
        m.getU8();
        m.getU16();
        m.getU8();
        m.getU8();
        (void)isNew;
        return true;
    }
    bool thing(NetworkMessage& m)
    {
        const uint16_t tag = m.getU16();
        switch (tag) {
        case 0x61:
            m.getU32();
            m.getU32();
            m.getString();
            return creature(m, true);
        case 0x62: m.getU32(); return creature(m, false);
        case 0x63:
            m.getU32();
            m.getU8();
            return true;
        default: return item(m, tag);
        }
    }
    bool area(NetworkMessage& m, int positions)
    {
        for (int p = 0; p < positions; ++p) {
            if (m_skip) {
                const int passed = m_skip < positions - p ? m_skip : positions - p;
                m_skip = uint16_t(m_skip - passed);
                p += passed - 1;
                continue;
            }
            uint16_t next = 0;
            if (!m.peekU16(next))
                return false;
            if (next < 0xFF00) {
                while (m.peekU16(next) && next < 0xFF00)
                    if (!thing(m))
                        return false;
            }
            m_skip = m.getU16() & 0xFF;
        }
        return true;
    }
    int floors(uint32_t z) const { return z <= 7 ? 8 : (z + 2 < 15 ? z + 2 : 15) - (z - 2) + 1; }
    bool walkOpcode(uint8_t opcode, NetworkMessage& m)
    {
        Position pos;
        switch (opcode) {
        case 0x0A:
            m.getU32();
            m.getU16();
            m.getU8();
            return true;
        case 0x0B:
            for (int i = 0; i < 23; ++i)
                m.getU8();
            return true;
        case 0x1E: return true;
        case 0x64:
            m.getPosition(pos);
            m_z = pos.z;
            return area(m, floors(m_z) * 18 * 14);
        case 0x65:
        case 0x67: return area(m, floors(m_z) * 18);
        case 0x66:
        case 0x68: return area(m, floors(m_z) * 14);
        case 0x6A:
            m.getPosition(pos);
            m.getU8();
            return thing(m);
        case 0x6B: {
            m.getPosition(pos);
            m.getU8();
            const uint16_t id = m.getU16();
            if (id >= 0x61 && id <= 0x63) {
                m.getU32();
                m.getU8();
                return true;
            }
            return item(m, id);
        }
        case 0x6C:
            m.getPosition(pos);
            m.getU8();
            return true;
        case 0x6D:
            m.getPosition(pos);
            m.getU8();
            m.getPosition(pos);
            return true;
        case 0x82:
            m.getU8();
            m.getU8();
            return true;
        case 0x83:
            m.getPosition(pos);
            m.getU8();
            return true;
        case 0x84:
            m.getPosition(pos);
            m.getU8();
            m.getString();
            return true;
        case 0x85:
            m.getPosition(pos);
            m.getPosition(pos);
            m.getU8();
            return true;
        case 0x86:
        case 0x8C:
        case 0x90:
        case 0x91:
        case 0x92:
            m.getU32();
            m.getU8();
            return true;
        case 0x8D:
            m.getU32();
            m.getU8();
            m.getU8();
            return true;
        case 0x8F:
            m.getU32();
            m.getU16();
            return true;
        case 0xAA: {
            m.getU32();
            m.getString();
            m.getU16();
            // The session's speech is public: a position and the text.
            if (m.getU8() != 1)
                return false;
            m.getPosition(pos);
            m.getString();
            return true;
        }
        default: return false;
        }
    }

    uint16_t m_skip = 0;
    uint32_t m_z = 7;
};

// The record read record by record as the playback reads it, each message walked.
bool walkRecord(const Bench& b)
{
    FILE* f = fopen(b.path.c_str(), "rb");
    if (!f)
        return false;
    NetworkMessage m(NetworkMessage::READABLE);
    Walker walker;
    bool ok = true;
    uint8_t head[6];
    while (ok && fread(head, 1, sizeof head, f) == sizeof head) {
        const int n = head[4] | (head[5] << 8);
        m.reset();
        ok = n <= NetworkMessage::BUFFER_SIZE && fread(m.getBuffer(), 1, size_t(n), f) == size_t(n);
        m.setSize(n);
        ok = ok && walker.walkMessage(m);
    }
    fclose(f);
    return ok;
}

void BM_SessionPlayback(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    Connection::setClock(benchClock);
    bool ok = true;
    {
        QuietStdout quiet;
        for (auto _ : state)
            ok = playBack(b) && ok;
    }
    Connection::setClock(nullptr);
    if (!ok)
        state.SkipWithError("the playback did not reach the end of the session");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.records));
}
BENCHMARK(BM_SessionPlayback)->Unit(benchmark::kMillisecond);

void BM_SessionFloor(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state)
        if (!walkRecord(b))
            state.SkipWithError("the floor could not walk the session");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.records));
}
BENCHMARK(BM_SessionFloor)->Unit(benchmark::kMillisecond);

// Both in turn: the playback's time over the floor's (goal: at most 5) and the messages per
// second played.
void BM_SessionPlaybackOverFloor(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration played{}, walked{};
    bool ok = true;
    Connection::setClock(benchClock);
    {
        QuietStdout quiet;
        for (auto _ : state) {
            Clock::time_point t0 = Clock::now();
            ok = playBack(b) && ok;
            Clock::time_point t1 = Clock::now();
            ok = walkRecord(b) && ok;
            Clock::time_point t2 = Clock::now();
            played += t1 - t0;
            walked += t2 - t1;
        }
    }
    Connection::setClock(nullptr);
    if (!ok)
        state.SkipWithError("the playback or the floor did not get through the session");
    const double playedSeconds = std::chrono::duration<double>(played).count();
    const double walkedSeconds = std::chrono::duration<double>(walked).count();
    const double messages = double(state.iterations()) * double(b.records);
    state.counters["ratio"] = playedSeconds / walkedSeconds;
    state.counters["messages_per_second"] = messages / playedSeconds;
    state.counters["floor_messages_per_second"] = messages / walkedSeconds;
    state.counters["messages"] = double(b.records);
}
BENCHMARK(BM_SessionPlaybackOverFloor)->Unit(benchmark::kMillisecond);

}  // namespace
