#ifndef ZUNT_PLATFORM_SOCKET_H
#define ZUNT_PLATFORM_SOCKET_H

#include <cstddef>
#include <cstdint>

// IPv4 TCP sockets (POSIX), the stand-in for Windows Sockets.
namespace platform {

typedef int SocketHandle;
const SocketHandle INVALID_SOCKET_HANDLE = -1;

// Start-up and clean-up of the socket layer; always succeed here. On success the obtained version
// equals the requested one (0x0202 for 2.2). Returns 0 on success like WSAStartup.
int socketStartup(uint16_t requestedVersion, uint16_t& obtainedVersion);
void socketCleanup();

// Four decimal numbers "a.b.c.d" -> address in network order.
bool parseDottedIPv4(const char* text, uint32_t& address);
enum ResolveResult { RESOLVE_OK = 0, RESOLVE_NOT_FOUND = 1, RESOLVE_NOT_IPV4 = 2 };
// Blocking host-name look-up; the first IPv4 address in network order.
ResolveResult resolveHostIPv4(const char* host, uint32_t& address);

SocketHandle socketCreateTcp();
bool socketSetNonBlocking(SocketHandle s);

enum ConnectResult { CONNECT_DONE, CONNECT_PENDING, CONNECT_FAILED };
ConnectResult socketConnect(SocketHandle s, uint32_t address, uint16_t port);

// select() with zero time-out for one socket: -1 failure, otherwise the number of ready sockets.
int socketSelectReadable(SocketHandle s);
int socketSelectWritable(SocketHandle s);
// SO_ERROR of the socket.
bool socketPendingError(SocketHandle s, int& error);
// FIONREAD.
bool socketPendingBytes(SocketHandle s, unsigned& pending);

// Both return the byte count, or -1 with the reason in socketLastError(); send never raises SIGPIPE.
long socketSend(SocketHandle s, const void* data, size_t n);
long socketRecv(SocketHandle s, void* data, size_t n);
int socketLastError();
bool socketErrorWouldBlock(int error);

void socketShutdown(SocketHandle s);
void socketClose(SocketHandle s);

}  // namespace platform

#endif
