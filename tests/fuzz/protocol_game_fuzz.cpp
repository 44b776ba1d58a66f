// Arbitrary bytes as one game-server message, parsed by the game protocol of one version family
// on the fixture data file. Built once per family (ZUNT_FUZZ_FAMILY names its first version);
// the first byte picks the version within the family, the rest is the message as the
// connection hands it over. The connection is never opened, so the protocol's answers (pongs, a
// login after a challenge) are dropped by it. After each input the map view draws a frame of
// the world the message left, on the recording engine, and fills its menu for the player's cell;
// then the world is cleared.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/interface/game_mode.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol_events.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "render/map_view/map_ui.h"
#include "tests/support/game_messages.h"
#include "tests/support/recording_engine.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/tovel_point.h"
#include "toolkit/widgets/popup.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

#ifndef ZUNT_FUZZ_FAMILY
#define ZUNT_FUZZ_FAMILY 740
#endif

namespace {

struct Family {
    int first;
    std::vector<int> versions;
};

const Family FAMILIES[] = {
    {740, {740, 760}},      {780, {780, 800, 810, 811}}, {820, {820, 821, 822}},
    {830, {830, 831, 840}}, {841, {841, 842, 850}},      {853, {853, 854}},
};

const std::vector<int>& familyVersions()
{
    for (const Family& f : FAMILIES)
        if (f.first == ZUNT_FUZZ_FAMILY)
            return f.versions;
    return FAMILIES[0].versions;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The world's own notifications reach the game mode, as in the program.
    ProtocolEvents::installWorldNotifications();
    // The protocol error report must not open a box.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The receive loop's log lines are not wanted here.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    // The map view draws on it; the version of its menu is the option's, not the data files'.
    static RecordingEngine engine;
    currentEngine = &engine;
    options.protocol = 854;
    const std::string dat = testsupport::gameFixtureDatBytes();
    if (!ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION))
        abort();
    // Nearly every input ends in the error report, whose box text also goes to standard error:
    // let the fuzzer discard the target's standard error (its own output and the sanitizers'
    // reports still go out).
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
    if (size < 1 || size - 1 > size_t(NetworkMessage::BUFFER_SIZE))
        return 0;
    static GameMode mode;
    testsupport::ScopedGameMode current(&mode);
    const std::vector<int>& versions = familyVersions();
    const int version = versions[data[0] % versions.size()];
    ProtocolGame* protocol = makeGameProtocol(version, "123", "password", "name", false);
    if (!protocol)
        return 0;
    Connection* connection = new Connection("127.0.0.1", 0, nullptr, protocol);
    currentConnection = connection;
    NetworkMessage m(NetworkMessage::READABLE);
    if (size > 1)
        memcpy(m.getBuffer(), data + 1, size - 1);
    m.setSize(static_cast<int>(size - 1));
    protocol->onRecv(m);
    // The translations on every byte value, as a parser would call them.
    const uint8_t probe = size > 1 ? data[1] : 0;
    protocol->translateSpeakClassToInternal(probe);
    protocol->translateSpeakClassFromInternal(probe);
    protocol->translateTextClassToInternal(probe);
    {
        RecordingEngine* engine = static_cast<RecordingEngine*>(currentEngine);
        engine->clearCalls();
        MapUI view(nullptr);
        view.renderScene();
        Popup popup;
        tovelPoint centre(static_cast<float>(view.m_x + 9 * 38 + 5),
                          static_cast<float>(view.m_y + 7 * 38 + 5));
        MapUI::fillPopup(&popup, &view, &centre);
        engine->clearCalls();
    }
    currentConnection = nullptr;
    delete connection;
    clearWorldModelForNewGame();
    return 0;
}
