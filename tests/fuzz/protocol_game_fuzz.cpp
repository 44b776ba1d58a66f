// Arbitrary bytes as one game-server message. The first byte picks the version, the rest is the
// message as the connection hands it over. The connection is never opened, so the protocol's
// answers (pongs, a login after a challenge) are dropped by it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/globals.h"
#include "modes/game_mode.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "net/protocol_settings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // The protocol error report must not open a box.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The receive loop's log lines are not wanted here.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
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
    static const int versions[] = {740, 760, 780, 800, 810, 811, 820, 821, 822,
                                   830, 831, 840, 841, 842, 850, 853, 854};
    if (size < 1 || size - 1 > size_t(NetworkMessage::BUFFER_SIZE))
        return 0;
    static GameMode mode;
    currentGameMode = &mode;
    const int version = versions[data[0] % (sizeof versions / sizeof versions[0])];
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
    currentConnection = nullptr;
    delete connection;
    currentGameMode = nullptr;
    return 0;
}
