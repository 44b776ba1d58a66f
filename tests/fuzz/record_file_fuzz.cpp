// Arbitrary bytes as a session record, played back as main plays one: an 8.50 game protocol on
// the fixture data file behind the playback connection, on a clock that runs far ahead each
// step so every record becomes due. The world is cleared after each input.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "modes/interface/game_mode.h"
#include "net/connection_replay.h"
#include "net/protocol_events.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "tests/support/game_messages.h"
#include "tests/support/scoped_game_mode.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace {

std::string g_path;
uint32_t g_now = 0;

uint32_t fuzzClock()
{
    return g_now;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The world's own notifications reach the game mode, as in the program.
    ProtocolEvents::installWorldNotifications();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    const std::string dat = testsupport::gameFixtureDatBytes();
    if (!ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION))
        abort();
    char dir[] = "/tmp/zunt-record-fuzz-XXXXXX";
    if (!mkdtemp(dir))
        abort();
    g_path = std::string(dir) + "/session.rec";
    Connection::setClock(fuzzClock);
    static std::vector<char*> args;
    static char discardStderr[] = "-close_fd_mask=2";
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), discardStderr);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    FILE* f = fopen(g_path.c_str(), "wb");
    if (!f)
        return 0;
    if (size > 0 && fwrite(data, 1, size, f) != size) {
        fclose(f);
        return 0;
    }
    fclose(f);

    static GameMode mode;
    testsupport::ScopedGameMode current(&mode);
    playbackSpeed = 1.0f;
    ConnectionReplay* replay = new ConnectionReplay(g_path, makeGameProtocol(850, "", "", "", false));
    currentConnection = replay;
    for (int step = 0;
         step < 8 && (replay->getState() == STATE_INIT || replay->getState() == STATE_CONNECTED); ++step) {
        g_now += 0x40000000u;
        replay->executeNetwork();
    }
    currentConnection = nullptr;
    delete replay;
    clearWorldModelForNewGame();
    return 0;
}
