// A long 8.50 session (the map, thousands of steps with their strips, creatures walking, health,
// effects, missiles, rising texts, speech, pings) played at full speed the way the program plays
// one: a ConnectionReplay as the current connection, the real parsers, the world model and the
// game world (GM_Gameworld and its handlers on the SDL engine under SDL's dummy driver, the skin
// loaded), in a working folder of its own holding the data files the project's writers make, with
// standard output set up by the program's own setUpLogOutput and going into a file there. Each
// frame is the main loop's network step with the write-out of the frame's lines that ends every
// main-loop iteration (flushLog); a second figure runs the main loop's whole iteration, drawing
// included. Beside both, on the same record, the floor: the record read and every field of every
// message walked with the same checked reader, storing nothing. Goal: the playback within 5 times
// the floor.
//
// A program of its own, and every playback starts from a new game world over an empty world
// model: nothing that ran before changes the figure.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection_replay.h"
#include "net/network_message.h"
#include "net/protocol_events.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "program/main_loop.h"
#include "render/engine_sdl.h"
#include "tests/render/engine_fixture.h"
#include "tests/support/game_messages.h"
#include "toolkit/widgets/skin.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace {

const int STEPS = 3000;
// The record opens in the first frame and plays whole in the second; a few more are allowed.
const int MAX_FRAMES = 8;

// The playback clock jumps far ahead at every reading: every record is due at the first step after
// the opening one, whatever the real frame time.
uint32_t g_now = 0;
uint32_t benchClock()
{
    g_now += 0x40000000u;
    return g_now;
}

struct Bench {
    bool ready = false;
    std::string error;
    std::string dir;
    std::string record;
    std::string log;
    int logFd = -1;
    size_t records = 0;
    EngineSDL* engine = nullptr;
};

bool writeDataFiles(Bench& b)
{
    SprFile spr(0x4b1e2c87);
    for (uint32_t colour :
         {0xC08040u, 0xFFFF00u, 0x4080C0u, 0xFF0000u, 0x20A020u, 0x00FF00u, 0x808080u, 0x0000FFu})
        spr.add(SprImage::solid(colour));
    const testsupport::SessionWriter session = testsupport::makeSessionRecord(850, STEPS);
    b.records = session.records();
    return writeDatFile(b.dir + "/Lumeth.dat", testsupport::gameFixtureDat()) &&
           writeSprFile(b.dir + "/Lumeth.spr", spr) &&
           render_test::writeEnginePictures(b.dir + "/Lumeth.pic") && session.save(b.record);
}

// The data files, the record, the log and what the game world saved there (the minimap's files).
void removeFolder(const Bench& b)
{
    if (DIR* folder = opendir(b.dir.c_str())) {
        while (const dirent* entry = readdir(folder))
            if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
                unlink((b.dir + "/" + entry->d_name).c_str());
        closedir(folder);
    }
    rmdir(b.dir.c_str());
}

// The program's start-up on the data files of the working folder, as far as the game world needs.
void setUp(Bench& b)
{
    char folder[] = "/tmp/zunt-playback-bench-XXXXXX";
    if (!mkdtemp(folder)) {
        b.error = "no temporary folder";
        return;
    }
    b.dir = folder;
    b.record = b.dir + "/session.rec";
    b.log = b.dir + "/log.txt";
    if (!writeDataFiles(b) || chdir(b.dir.c_str()) != 0) {
        b.error = "the data files or the session could not be written";
        return;
    }
    // As a shell's "> log.txt" opens it.
    b.logFd = open(b.log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (b.logFd < 0 || SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0) {
        b.error = "no log file, or SDL did not start";
        return;
    }
    if (!ObjectTypeRegistry::getInstance()->loadDataFile("Lumeth.dat")) {
        b.error = "the data file did not load";
        return;
    }
    maxFps = 0;
    b.engine = new EngineSDL();
    currentEngine = b.engine;
    int width = options.width;
    int height = options.height;
    Engine::clampWindowSize(width, height);
    b.engine->resize(width, height);
    skin.load();
    Connection::setClock(benchClock);
    b.ready = true;
}

bool g_made = false;

// The start-up's and the shut-down's own lines stay out of the report.
class QuietOutput {
public:
    QuietOutput()
    {
        flushLog();
        m_saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietOutput()
    {
        flushLog();
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }

private:
    int m_saved = -1;
};

Bench& bench()
{
    static Bench b;
    if (!g_made) {
        g_made = true;
        QuietOutput quiet;
        setUp(b);
    }
    return b;
}

// Run at the end of main, while the world's objects still live.
void tearDown()
{
    if (!g_made)
        return;
    Bench& b = bench();
    QuietOutput quiet;
    Connection::setClock(nullptr);
    deleteCurrentGameMode();
    deleteDroppedConnections();
    clearWorldModelForNewGame();
    skin.unload();
    currentEngine = nullptr;
    delete b.engine;
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    SDL_Quit();
    if (b.logFd >= 0)
        close(b.logFd);
    if (!b.dir.empty())
        removeFolder(b);
}

// Standard output into the emptied log file while it lives, as "zunt session.rec > log.txt" has
// it; the report's own lines go out before and after.
class OutputIntoLog {
public:
    explicit OutputIntoLog(const Bench& b) : m_fd(b.logFd)
    {
        flushLog();
        m_saved = dup(STDOUT_FILENO);
        if (ftruncate(m_fd, 0) != 0 || lseek(m_fd, 0, SEEK_SET) != 0)
            perror("log.txt");
        dup2(m_fd, STDOUT_FILENO);
    }
    ~OutputIntoLog()
    {
        flushLog();
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    // The bytes the log received.
    off_t size() const
    {
        struct stat info;
        return fstat(m_fd, &info) == 0 ? info.st_size : -1;
    }

private:
    int m_fd;
    int m_saved = -1;
};

// The real game world, hearing whether the playback reached the end of the record.
class WatchedGameworld : public GM_Gameworld {
public:
    void showMessage(int kind, const std::string& text) override
    {
        if (kind == ProtocolEvents::MESSAGE_INFO && text == "Replay has ended.")
            ended = true;
        GM_Gameworld::showMessage(kind, text);
    }
    bool ended = false;
};

// Milliseconds of processor time of this thread (the kernel's share, the log's writes, included)
// and of the wall clock. The ratio is taken in processor time: on a busy machine the wall clock
// also counts the time other programs held the processor.
struct Times {
    double cpu = 0;
    double wall = 0;
};

Times timesNow()
{
    timespec cpu;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    return {static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6, wall};
}

Times since(const Times& start)
{
    const Times t = timesNow();
    return {t.cpu - start.cpu, t.wall - start.wall};
}

struct Playback {
    bool ended = false;
    off_t logBytes = 0;
    Times time;
};

enum class Frame {
    // The main loop's network step and the write-out that ends its iteration.
    NetworkAndLog,
    // The main loop's whole iteration.
    Whole,
};

void runFrame(Frame frame)
{
    if (frame == Frame::Whole) {
        runMainLoopIteration();
        return;
    }
    if (currentConnection)
        currentConnection->executeNetwork();
    deleteDroppedConnections();
    flushLog();
}

// One playback from a new game world: frames until the record has played out. What is made
// before (the game world the main menu would make at the record's enter-game message, whose own
// handler then runs as in a new game) and taken down after is not timed.
Playback playBack(const Bench& b, Frame frame)
{
    Playback p;
    OutputIntoLog log(b);
    currentConnection = new ConnectionReplay(b.record, makeGameProtocol(850, "", "", "", false));
    WatchedGameworld* world = new WatchedGameworld();
    currentGameMode = world;
    flushLog();
    const off_t before = log.size();

    const Times start = timesNow();
    for (int n = 0; n < MAX_FRAMES && !world->ended; ++n)
        runFrame(frame);
    p.time = since(start);

    p.ended = world->ended;
    p.logBytes = log.size() - before;
    // Drops the connection, clears the world and loads the data file again.
    deleteCurrentGameMode();
    deleteDroppedConnections();
    return p;
}

// The log of the playback just made holds a "MsgSize" line for every record and no protocol
// error: the buffering lost nothing.
bool logHoldsEveryRecord(const Bench& b)
{
    FILE* f = fopen(b.log.c_str(), "rb");
    if (!f)
        return false;
    size_t sizes = 0;
    bool error = false;
    char line[8192];
    while (fgets(line, sizeof line, f)) {
        sizes += strncmp(line, "MsgSize: ", 9) == 0 ? 1 : 0;
        error = error || strstr(line, "PROTOCOL ERROR") != nullptr;
    }
    fclose(f);
    return sizes == b.records && !error;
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
    FILE* f = fopen(b.record.c_str(), "rb");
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

Times walk(const Bench& b, bool& ok)
{
    const Times start = timesNow();
    ok = walkRecord(b) && ok;
    return since(start);
}

bool readyOrSkip(benchmark::State& state, const Bench& b)
{
    if (!b.ready)
        state.SkipWithError(b.error.c_str());
    return b.ready;
}

// Every playback writes the same lines: the same number of bytes each time, every record's.
bool sameLog(const Bench& b, off_t& expected, const Playback& p)
{
    if (!p.ended || p.logBytes <= 0)
        return false;
    if (expected == 0) {
        expected = p.logBytes;
        return logHoldsEveryRecord(b);
    }
    return p.logBytes == expected;
}

void BM_SessionFloor(benchmark::State& state)
{
    const Bench& b = bench();
    if (!readyOrSkip(state, b))
        return;
    for (auto _ : state)
        if (!walkRecord(b))
            state.SkipWithError("the floor could not walk the session");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(b.records));
}
BENCHMARK(BM_SessionFloor)->Unit(benchmark::kMillisecond);

// The playback and the floor in turn, playback by playback: the playback's processor time over
// the floor's (goal: at most 5), the same in wall-clock time, both times in milliseconds and the
// messages per second played.
void playbackOverFloor(benchmark::State& state, Frame frame)
{
    const Bench& b = bench();
    if (!readyOrSkip(state, b))
        return;
    Times played, walked;
    bool ok = true;
    off_t logBytes = 0;
    for (auto _ : state) {
        const Playback p = playBack(b, frame);
        ok = sameLog(b, logBytes, p) && ok;
        const Times w = walk(b, ok);
        played.cpu += p.time.cpu;
        played.wall += p.time.wall;
        walked.cpu += w.cpu;
        walked.wall += w.wall;
        state.SetIterationTime((p.time.wall + w.wall) / 1e3);
    }
    if (!ok)
        state.SkipWithError("the playback or the floor did not get through the session, or the log changed");
    const double runs = double(state.iterations());
    state.counters["ratio"] = played.cpu / walked.cpu;
    state.counters["wall_ratio"] = played.wall / walked.wall;
    state.counters["played_ms"] = played.cpu / runs;
    state.counters["floor_ms"] = walked.cpu / runs;
    state.counters["messages_per_second"] = runs * double(b.records) / (played.cpu / 1e3);
    state.counters["messages"] = double(b.records);
    state.counters["log_bytes"] = double(logBytes);
}

void BM_SessionPlaybackOverFloor(benchmark::State& state)
{
    playbackOverFloor(state, Frame::NetworkAndLog);
}
BENCHMARK(BM_SessionPlaybackOverFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_SessionPlaybackFramesOverFloor(benchmark::State& state)
{
    playbackOverFloor(state, Frame::Whole);
}
BENCHMARK(BM_SessionPlaybackFramesOverFloor)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv)
{
    // The program's own buffering, set before anything is written to standard output.
    setUpLogOutput();
    // As at the program's start-up: what the world model reports reaches the game mode.
    ProtocolEvents::installWorldNotifications();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tearDown();
    return 0;
}
