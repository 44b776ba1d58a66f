/*
 * Thin wrappers over POSIX sockets for TCP on IPv4. Addresses stay in network byte order from
 * parseDottedIPv4 or resolveHostIPv4 through to socketConnect, while the port is given in host
 * order. After a pending connect, writability signals that the attempt has ended, and
 * socketPendingError tells how. Causes of failed socket calls are left in errno, so
 * socketLastError has to be read before another call changes it.
 */
#include "platform/socket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

int socketStartup(uint16_t requestedVersion, uint16_t& obtainedVersion)
{
    // POSIX sockets need no startup, so the requested version is simply echoed as obtained.
    obtainedVersion = requestedVersion;
    return 0;
}

void socketCleanup() {}

bool parseDottedIPv4(const char* text, uint32_t& address)
{
    in_addr a;
    if (!text || inet_pton(AF_INET, text, &a) != 1)
        return false;
    address = a.s_addr;
    return true;
}

ResolveResult resolveHostIPv4(const char* host, uint32_t& address)
{
    addrinfo hints;
    memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return RESOLVE_NOT_FOUND;
    ResolveResult result = RESOLVE_NOT_IPV4;
    // Only the first result is looked at; address is left untouched unless RESOLVE_OK is returned.
    if (found->ai_family == AF_INET && found->ai_addr) {
        address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
        result = RESOLVE_OK;
    }
    freeaddrinfo(found);
    return result;
}

SocketHandle socketCreateTcp()
{
    int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
    return s < 0 ? INVALID_SOCKET_HANDLE : s;
}

bool socketSetNonBlocking(SocketHandle s)
{
    int flags = fcntl(s, F_GETFL, 0);
    return flags >= 0 && fcntl(s, F_SETFL, flags | O_NONBLOCK) == 0;
}

ConnectResult socketConnect(SocketHandle s, uint32_t address, uint16_t port)
{
    sockaddr_in sa;
    memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = address;
    if (connect(s, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) == 0)
        return CONNECT_DONE;
    // An interrupted connect carries on in the background, so EINTR counts as pending too.
    if (errno == EINPROGRESS || errno == EWOULDBLOCK || errno == EAGAIN || errno == EINTR)
        return CONNECT_PENDING;
    return CONNECT_FAILED;
}

static int selectOne(SocketHandle s, bool write)
{
    // FD_SET with a descriptor outside this range would write beyond the set.
    if (s < 0 || s >= FD_SETSIZE) {
        errno = EBADF;
        return -1;
    }
    fd_set set;
    FD_ZERO(&set);
    FD_SET(s, &set);
    // A zero timeout makes this a poll: 1 when ready, 0 when not, -1 on error.
    timeval zero = {0, 0};
    return select(s + 1, write ? nullptr : &set, write ? &set : nullptr, nullptr, &zero);
}

int socketSelectReadable(SocketHandle s)
{
    return selectOne(s, false);
}

int socketSelectWritable(SocketHandle s)
{
    return selectOne(s, true);
}

bool socketPendingError(SocketHandle s, int& error)
{
    socklen_t len = sizeof error;
    // The return value tells whether the query worked; error holds the socket's own state, zero
    // for none. Reading SO_ERROR also clears it.
    error = 0;
    return getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &len) == 0;
}

bool socketPendingBytes(SocketHandle s, unsigned& pending)
{
    int n = 0;
    if (ioctl(s, FIONREAD, &n) != 0 || n < 0)
        return false;
    pending = static_cast<unsigned>(n);
    return true;
}

long socketSend(SocketHandle s, const void* data, size_t n)
{
    ssize_t r;
    do
        r = send(s, data, n, MSG_NOSIGNAL);
    while (r < 0 && errno == EINTR);
    return static_cast<long>(r);
}

// For a nonzero n, a result of 0 means the peer has finished sending.
long socketRecv(SocketHandle s, void* data, size_t n)
{
    ssize_t r;
    do
        r = recv(s, data, n, 0);
    while (r < 0 && errno == EINTR);
    return static_cast<long>(r);
}

int socketLastError()
{
    return errno;
}

bool socketErrorWouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// Ends both directions but keeps the descriptor, which socketClose still has to release.
void socketShutdown(SocketHandle s)
{
    shutdown(s, SHUT_RDWR);
}

void socketClose(SocketHandle s)
{
    ::close(s);
}

}  // namespace platform
