#ifndef ZUNT_NET_CONNECTION_H
#define ZUNT_NET_CONNECTION_H

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "net/network_message.h"
#include "platform/socket.h"

class Encryption;
class Protocol;

enum { STATE_INIT = 0, STATE_CONNECTING = 1, STATE_CONNECTED = 2, STATE_CLOSED = 3, STATE_ERROR = 4 };

// Why a connection failed. The numbers are what the game mode, the user and the logs see; each
// has its fixed text (Connection::getErrorText). Only ERROR_PEER_CLOSED counts as a close.
enum ConnectionError {
    ERROR_NONE = 0,
    ERROR_RESOLVE_HOST = 1,
    ERROR_ADDRESS_TYPE = 2,
    ERROR_CREATE_SOCKET = 3,
    ERROR_NON_BLOCKING_SOCKET = 4,
    ERROR_CONNECT = 5,
    ERROR_CONNECT_TIMEOUT = 6,
    ERROR_SELECT_CONNECTED = 7,
    ERROR_SELECT_CONNECTING = 8,
    ERROR_SERVER_NOT_RUNNING = 9,
    ERROR_GETSOCKOPT = 10,
    ERROR_SELECT_RESULT = 11,
    ERROR_PENDING_SIZE = 12,
    ERROR_RECV = 13,
    ERROR_RECV_UNEXPECTED = 14,
    ERROR_DECRYPT = 15,
    ERROR_MESSAGE_SIZE = 16,
    ERROR_SEND = 17,
    ERROR_PARSE = 18,
    ERROR_PEER_CLOSED = 19,
    ERROR_MESSAGE_TOO_BIG = 20,
};

// One TCP connection to a login or game server: non-blocking connect, framing with optional
// Adler-32 checksum and cipher, session recording, and delivery of each complete message to the
// protocol. Owns its protocol and its cipher. Driven by executeNetwork once per main-loop frame.
//
// Failures end the connection through closeWithError, always the last thing a step does; the
// game mode's handler never deletes the connection, it drops it (dropCurrentConnection) and the
// main loop deletes it after the step. Failures of sendMessage are held and reported at the end
// of the current (or the next) network step.
class Connection {
public:
    static const uint32_t CONNECT_TIMEOUT_MS = 20000;
    static const int SEND_CHUNK = 1000;
    // A frame length must leave room for its two length bytes in the incoming buffer.
    static const int MAX_FRAME_LENGTH = NetworkMessage::BUFFER_SIZE - 2;

    // A port outside 1 to 65535 fails the first step as a refused connection does.
    Connection(const std::string& host, int32_t port, Encryption* cipher, Protocol* protocol);
    virtual ~Connection();

    virtual void executeNetwork();
    virtual void close();
    virtual void sendMessage(NetworkMessage& message);
    virtual unsigned getPendingInputSize();
    virtual int readBytes(unsigned n, bool whole);
    virtual void checkPeerClosed();

    void closeWithError(int code);
    static int getLastSocketError();
    static const char* getErrorText(int code);

    int getState() const { return m_state; }
    uint32_t getBytesSent() const { return m_bytesSent; }
    uint32_t getBytesReceived() const { return m_bytesReceived; }
    bool isChecksumEnabled() const { return m_checksumEnabled; }
    void setChecksumEnabled(bool on) { m_checksumEnabled = on; }
    bool isCipherEnabled() const { return m_cipherEnabled; }
    void setCipherEnabled(bool on) { m_cipherEnabled = on; }
    Encryption* getCipher() const { return m_cipher; }
    Protocol* getProtocol() const { return m_protocol; }
    const std::string& getHost() const { return m_host; }
    int32_t getPort() const { return m_port; }
    uint32_t getAddress() const { return m_address; }
    // Bytes framed for sending that the socket has not taken yet.
    size_t getUnsentSize() const { return m_sendQueue.size() - m_sendQueueHead; }

    // The millisecond clock (SDL ticks by default); tests may replace it.
    typedef uint32_t (*ClockFunction)();
    static void setClock(ClockFunction clock);
    static uint32_t now();

protected:
    // One step in STATE_CONNECTED / STATE_CONNECTING / STATE_INIT; returns an error code or 0.
    // None of them reports the error itself.
    int stepInit();
    int stepConnecting();
    int stepConnected();
    int onSocketConnected();
    int readSocket(unsigned n, bool whole, int& count);
    int pendingSocketBytes(unsigned& pending);
    int peerClosedCode();
    int flushSendQueue();
    int completeFrame();
    void writeRecord();

    Encryption* m_cipher;
    Protocol* m_protocol;
    NetworkMessage m_incoming;
    std::string m_host;
    uint32_t m_address;
    int32_t m_port;
    uint32_t m_bytesSent;
    uint32_t m_bytesReceived;
    FILE* m_recordFile;
    uint32_t m_recordStart;
    bool m_cipherEnabled;
    bool m_checksumEnabled;
    int m_state;
    // Where the frame reader stands in the current frame.
    enum ReadPhase { READ_LENGTH = 0, READ_CHECKSUM = 1, READ_BODY = 2 };
    ReadPhase m_readPhase;
    uint16_t m_expectedLength;
    platform::SocketHandle m_socket;
    uint32_t m_connectStart;

    uint32_t m_receivedChecksum;
    // A failure raised by sendMessage, reported at the end of the network step.
    int m_pendingError;
    // Framed bytes the socket has not accepted yet, from m_sendQueueHead on.
    std::vector<uint8_t> m_sendQueue;
    size_t m_sendQueueHead;
};

// Ends the current connection: it leaves currentConnection at once and lives on until
// deleteDroppedConnections, which the main loop calls after each network step, so a handler
// that runs inside a step (an error, the server's close, a login reply) never deletes the
// connection whose step is running.
void dropCurrentConnection();
// Deletes the connections dropped since the last call.
void deleteDroppedConnections();

#endif
