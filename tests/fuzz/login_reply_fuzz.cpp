// Arbitrary bytes as a login-server reply, parsed by the login protocol of a connection.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/globals.h"
#include "modes/interface/game_mode.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol_login.h"
#include "tests/support/scoped_game_mode.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The protocol error report must not open a box.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The parser's log lines are not wanted here.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > NetworkMessage::BUFFER_SIZE)
        return 0;
    static GameMode mode;
    testsupport::ScopedGameMode current(&mode);
    ProtocolLogin* protocol = new ProtocolLogin("1", "x");
    Connection conn("127.0.0.1", 0, nullptr, protocol);
    currentConnection = &conn;
    NetworkMessage m(NetworkMessage::READABLE);
    if (size)
        memcpy(m.getBuffer(), data, size);
    m.setSize(static_cast<int>(size));
    protocol->onRecv(m);
    currentConnection = nullptr;
    return 0;
}
