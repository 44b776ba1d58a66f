// Feeds arbitrary bytes to the connection's frame reader (through a socket pair) and lets a
// protocol read the delivered messages with every typed reader.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/globals.h"
#include "net/connection.h"
#include "net/enc_xtea.h"
#include "net/network_message.h"
#include "net/protocol.h"

namespace {

class ReadingProtocol : public Protocol {
public:
    void onConnect() override {}
    bool onRecv(NetworkMessage& m) override
    {
        ++m_receivedCount;
        m_currentMessage = &m;
        // The message's own bytes choose the readers.
        while (m.canRead(1) && !m.hasReadError()) {
            Position p;
            std::string s;
            uint16_t v16;
            switch (m.getU8() % 7) {
            case 0: m.getU8(); break;
            case 1: m.getU16(); break;
            case 2: m.getU32(); break;
            case 3: m.getString(s); break;
            case 4: m.getPosition(p); break;
            case 5:
                m.peekU16(v16);
                m.getString();
                break;
            // Refuses the message with bytes possibly still unread, so the connection also meets a
            // protocol that gives up halfway.
            case 6: return false;
            }
        }
        return true;
    }
    std::string getName() const override { return "Protocol Fuzz"; }
};

class PairConnection : public Connection {
public:
    PairConnection(int fd, Encryption* cipher, Protocol* protocol)
        : Connection("127.0.0.1", 0, cipher, protocol)
    {
        // The socket and state are set directly in place of connecting; the loop below runs only
        // while the state is STATE_CONNECTED.
        m_socket = fd;
        m_state = STATE_CONNECTED;
    }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The reader's log lines are not wanted here.
    if (!freopen("/dev/null", "w", stdout))
        return 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 60000)
        return 0;
    recordFileName.clear();
    currentGameMode = nullptr;
    int fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
        return 0;
    // One thread both writes and reads the pair, so a write that blocked on a full buffer would
    // never be drained. Hence the request for 1 MiB, far above the 60000-byte limit.
    int buf = 1 << 20;
    setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buf, sizeof buf);
    setsockopt(fds[0], SOL_SOCKET, SO_RCVBUF, &buf, sizeof buf);
    uint8_t flags = data[0];
    EncXTEA* cipher = new EncXTEA;
    PairConnection* conn = new PairConnection(fds[0], cipher, new ReadingProtocol);
    conn->setChecksumEnabled(flags & 1);
    conn->setCipherEnabled(flags & 2);

    // Byte 0 holds the settings. With 0x0B, bits 0 and 1 turn on checksum and cipher, and 1 + (11
    // >> 2) gives pieces of 3 bytes; the range is 1 to 64.
    size_t off = 1;
    // Write in pieces so frames also cross step boundaries.
    size_t piece = 1 + (flags >> 2);
    // A one-byte input never enters the write branch, so its end of stream is signalled here.
    if (off >= size)
        shutdown(fds[1], SHUT_WR);
    // The largest input in one-byte pieces takes 59999 full writes, well under this cap, which
    // stops a connection that never leaves the connected state.
    for (int i = 0; i < 200000 && conn->getState() == STATE_CONNECTED; ++i) {
        if (off < size) {
            size_t n = size - off < piece ? size - off : piece;
            ssize_t w = write(fds[1], data + off, n);
            if (w > 0)
                off += static_cast<size_t>(w);
            if (off >= size)
                shutdown(fds[1], SHUT_WR);
        }
        conn->executeNetwork();
    }
    delete conn;
    close(fds[1]);
    return 0;
}
