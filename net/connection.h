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

// One TCP connection to a login or game server: non-blocking connect, framing with optional
// Adler-32 checksum and cipher, session recording, and delivery of each complete message to the
// protocol. Owns its protocol and its cipher. Driven by executeNetwork once per main-loop frame.
//
// Failures end the connection through closeWithError, which may delete this very object (the
// game mode's handler may do so); it is therefore always the last thing a step does. Failures
// of sendMessage are held and reported at the end of the current (or the next) network step.
class Connection {
public:
    static const uint32_t CONNECT_TIMEOUT_MS = 20000;
    static const int SEND_CHUNK = 1000;
    // A frame length must leave room for its two length bytes in the incoming buffer.
    static const int MAX_FRAME_LENGTH = NetworkMessage::BUFFER_SIZE - 2;

    Connection(const std::string& host, uint16_t port, Encryption* cipher, Protocol* protocol);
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
    uint16_t getPort() const { return m_port; }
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
    uint16_t m_port;
    uint32_t m_bytesSent;
    uint32_t m_bytesReceived;
    FILE* m_recordFile;
    uint32_t m_recordStart;
    bool m_cipherEnabled;
    bool m_checksumEnabled;
    int m_state;
    int m_readPhase;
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

#endif
