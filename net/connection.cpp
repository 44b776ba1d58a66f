/*
 * Runs one TCP client connection as a state machine that executeNetwork advances step by step:
 * resolve and connect, wait until the socket is writable, then send queued bytes and cut the
 * incoming stream into frames for the protocol. Steps report failure as a code, which
 * executeNetwork hands to closeWithError; a failed send is parked in m_pendingError and surfaces
 * there too. A connection given up through dropCurrentConnection stays alive until
 * deleteDroppedConnections, so code still running inside it keeps a valid object.
 */
#include "net/connection.h"

#include <SDL/SDL.h>

#include <cstddef>
#include <memory>

#include "app/file_utils.h"
#include "app/globals.h"
#include "app/logger.h"
#include "net/encryption.h"
#include "net/protocol.h"
#include "net/protocol_events.h"

static Connection::ClockFunction s_clock = nullptr;

// Replaces the time source for connect timeouts and record timestamps; null goes back to
// SDL_GetTicks.
void Connection::setClock(ClockFunction clock)
{
    s_clock = clock;
}

uint32_t Connection::now()
{
    return s_clock ? s_clock() : SDL_GetTicks();
}

static std::vector<std::unique_ptr<Connection>>& droppedConnections()
{
    static std::vector<std::unique_ptr<Connection>> dropped;
    return dropped;
}

// Takes the connection out of use without destroying it, because the call may come from a protocol
// callback that the same connection is still executing.
void dropCurrentConnection()
{
    if (currentConnection == nullptr)
        return;
    droppedConnections().emplace_back(currentConnection);
    currentConnection = nullptr;
}

void deleteDroppedConnections()
{
    // A connection's destructor may drop the one made meanwhile; take the list first.
    std::vector<std::unique_ptr<Connection>> dropped;
    // The taken connections die when this function returns. One dropped by their destructors lands
    // in the emptied shared list and waits for the next call.
    dropped.swap(droppedConnections());
}

static FILE* openRecordFile(const std::string& name)
{
    return zunt_fopen(name, "wb");
}

// Opens no socket; that is left to the first executeNetwork. The cipher and the protocol become
// this object's property and are deleted with it, so both must come from new or be null.
Connection::Connection(const std::string& host, int32_t port, Encryption* cipher, Protocol* protocol)
    : m_cipher(cipher), m_protocol(protocol), m_incoming(NetworkMessage::READABLE), m_host(host),
      m_address(0), m_port(port), m_bytesSent(0), m_bytesReceived(0), m_recordFile(nullptr), m_recordStart(0),
      m_cipherEnabled(false), m_checksumEnabled(false), m_state(STATE_INIT), m_readPhase(READ_LENGTH),
      m_expectedLength(0), m_socket(platform::INVALID_SOCKET_HANDLE), m_connectStart(0),
      m_receivedChecksum(0), m_pendingError(0), m_sendQueueHead(0)
{
    if (m_protocol)
        m_protocol->setConnection(this);
}

Connection::~Connection()
{
    Connection::close();
    delete m_protocol;
    delete m_cipher;
}

// Can be called repeatedly, since each handle is reset once released. Unsent bytes are discarded
// and a parked send error is forgotten. The read buffer and phase are left as they are;
// onSocketConnected resets them.
void Connection::close()
{
    if (m_socket != platform::INVALID_SOCKET_HANDLE) {
        platform::socketShutdown(m_socket);
        platform::socketClose(m_socket);
        m_socket = platform::INVALID_SOCKET_HANDLE;
    }
    m_state = STATE_CLOSED;
    if (m_recordFile) {
        fclose(m_recordFile);
        m_recordFile = nullptr;
        m_recordStart = 0;
    }
    m_sendQueue.clear();
    m_sendQueueHead = 0;
    m_pendingError = 0;
}

void Connection::closeWithError(int code)
{
    close();
    // close() has just set STATE_CLOSED. The error state replaces it before the event goes out, so
    // handlers already see the final state.
    m_state = STATE_ERROR;
    ProtocolEvents::onConnectionError(code);
}

int Connection::getLastSocketError()
{
    return platform::socketLastError();
}

const char* Connection::getErrorText(int code)
{
    // Indexed by code minus one, so the order must follow the error codes exactly: code 1 gives
    // the first text, code 20 the last.
    static const char* const texts[] = {
        "Cannot resolve host.",
        "Host uses an unsupported address type.",
        "Could not create socket.",
        "Could not create a non-blocking socket.",
        "Cannot connect.",
        "Connection timed out.",
        "Failed call to select() while connected.",
        "Failed call to select() while connecting.",
        "Could not connect to server. Is the server running?",
        "Failed call to getsockopt().",
        "Unexpected return value from select()",
        "Could not get pending size.",
        "Failed call to recv()",
        "Unexpected recv() error.",
        "Decrypting of message failed.\nIn Network options, try changing option \"QX Key\".",
        "Message size is wrong.",
        "Failed call to send()",
        "Failed to parse received message.",
        "Socket has been closed.",
        "Message is too big.",
    };
    if (code < ERROR_RESOLVE_HOST || code > ERROR_MESSAGE_TOO_BIG)
        return "Error without description.";
    return texts[code - 1];
}

void Connection::executeNetwork()
{
    int code = 0;
    // A send that failed since the previous step is reported now, before the socket is touched
    // again.
    if (m_pendingError) {
        code = m_pendingError;
        m_pendingError = 0;
        closeWithError(code);
        return;
    }
    switch (m_state) {
    case STATE_INIT: code = stepInit(); break;
    case STATE_CONNECTING: code = stepConnecting(); break;
    case STATE_CONNECTED: code = stepConnected(); break;
    default: return;
    }
    // Catches a send that failed during the step itself, for example one made by the protocol from
    // onConnect or onRecv.
    if (!code)
        code = m_pendingError;
    if (code) {
        m_pendingError = 0;
        closeWithError(code);
    }
}

// A dotted address skips the name lookup. The port is kept wider than 16 bits so that it can be
// checked: 65616 would otherwise turn into 80. A failure after the socket exists needs no cleanup
// here, because executeNetwork ends in close(), which releases it.
int Connection::stepInit()
{
    uint32_t address = 0;
    if (!platform::parseDottedIPv4(m_host.c_str(), address)) {
        platform::ResolveResult r = platform::resolveHostIPv4(m_host.c_str(), address);
        if (r == platform::RESOLVE_NOT_FOUND)
            return ERROR_RESOLVE_HOST;
        if (r != platform::RESOLVE_OK)
            return ERROR_ADDRESS_TYPE;
    }
    m_address = address;
    // Cut to 16 bits, such a port would reach another server.
    if (m_port < 1 || m_port > 65535)
        return ERROR_SERVER_NOT_RUNNING;
    m_socket = platform::socketCreateTcp();
    if (m_socket == platform::INVALID_SOCKET_HANDLE)
        return ERROR_CREATE_SOCKET;
    if (!platform::socketSetNonBlocking(m_socket))
        return ERROR_NON_BLOCKING_SOCKET;
    m_bytesSent = 0;
    m_bytesReceived = 0;
    switch (platform::socketConnect(m_socket, m_address, static_cast<uint16_t>(m_port))) {
    case platform::CONNECT_PENDING:
        m_state = STATE_CONNECTING;
        m_connectStart = now();
        return 0;
    case platform::CONNECT_DONE: return onSocketConnected();
    default: return ERROR_CONNECT;
    }
}

// Polls the pending connect. Not writable yet means keep waiting until more than
// CONNECT_TIMEOUT_MS has passed. Writable alone does not prove success, since a refused connect
// also ends the wait, so the socket's pending error decides.
int Connection::stepConnecting()
{
    int r = platform::socketSelectWritable(m_socket);
    if (r == 0)
        return now() - m_connectStart > CONNECT_TIMEOUT_MS ? ERROR_CONNECT_TIMEOUT : 0;
    if (r == 1) {
        int error = 0;
        if (!platform::socketPendingError(m_socket, error))
            return ERROR_GETSOCKOPT;
        if (error != 0)
            return ERROR_SERVER_NOT_RUNNING;
        return onSocketConnected();
    }
    return r < 0 ? ERROR_SELECT_CONNECTING : ERROR_SELECT_RESULT;
}

// Reached from an immediate connect as well as from a finished pending one. The reading state is
// reset before the protocol's onConnect runs. A record file that cannot be opened costs a warning,
// not the connection.
int Connection::onSocketConnected()
{
    m_state = STATE_CONNECTED;
    m_readPhase = READ_LENGTH;
    m_expectedLength = 0;
    m_incoming.reset();
    if (!recordFileName.empty()) {
        m_recordStart = now();
        m_recordFile = openRecordFile(recordFileName);
        if (!m_recordFile)
            logPrintf(0, LOG_WARNING, "Cannot open the session record %s; this session is not recorded.\n",
                      recordFileName.c_str());
    }
    if (m_protocol)
        m_protocol->onConnect();
    return 0;
}

int Connection::pendingSocketBytes(unsigned& pending)
{
    pending = 0;
    if (!platform::socketPendingBytes(m_socket, pending))
        return ERROR_PENDING_SIZE;
    return 0;
}

// Appends up to n bytes to m_incoming, limited by the buffer's free room and by what has arrived.
// With whole set it reads nothing until all n bytes are there. A result of 0 with count 0 means
// nothing to read for now, not an error.
int Connection::readSocket(unsigned n, bool whole, int& count)
{
    count = 0;
    unsigned room = static_cast<unsigned>(NetworkMessage::BUFFER_SIZE - m_incoming.getSize());
    if (n > room)
        n = room;
    if (n == 0)
        return 0;
    unsigned pending = 0;
    if (int code = pendingSocketBytes(pending))
        return code;
    if (whole && pending < n)
        return 0;
    unsigned want = n < pending ? n : pending;
    // Asking recv for zero bytes would return 0, which below is taken for a closed peer.
    if (want == 0)
        return 0;
    long r = platform::socketRecv(m_socket, m_incoming.getBuffer() + m_incoming.getSize(), want);
    if (r > 0) {
        m_incoming.setSize(m_incoming.getSize() + static_cast<int>(r));
        m_bytesReceived += static_cast<uint32_t>(r);
        count = static_cast<int>(r);
        return 0;
    }
    if (r == 0)
        return ERROR_PEER_CLOSED;
    return platform::socketErrorWouldBlock(platform::socketLastError()) ? 0 : ERROR_RECV;
}

// A socket that is readable yet has no bytes pending has been closed by the other side. The state
// check comes first because a protocol callback may already have closed this connection, leaving
// no socket to ask.
int Connection::peerClosedCode()
{
    if (m_state != STATE_CONNECTED)
        return 0;
    int r = platform::socketSelectReadable(m_socket);
    if (r < 0)
        return ERROR_SELECT_CONNECTED;
    if (r == 0)
        return 0;
    unsigned pending = 0;
    if (int code = pendingSocketBytes(pending))
        return code;
    return pending == 0 ? ERROR_PEER_CLOSED : 0;
}

// Unlike the step functions, this closes the connection itself on failure. It then returns 0, the
// same as for no input, so the state has to tell the two apart.
unsigned Connection::getPendingInputSize()
{
    unsigned pending = 0;
    if (int code = pendingSocketBytes(pending)) {
        closeWithError(code);
        return 0;
    }
    return pending;
}

// Returns the bytes read, 0 when nothing could be taken yet, or -1 after closing the connection
// with an error.
int Connection::readBytes(unsigned n, bool whole)
{
    int count = 0;
    if (int code = readSocket(n, whole, count)) {
        closeWithError(code);
        return -1;
    }
    return count;
}

void Connection::checkPeerClosed()
{
    if (int code = peerClosedCode())
        closeWithError(code);
}

// Sends the backlog, then reads frames until the socket runs dry. m_readPhase and m_expectedLength
// survive between calls, so a frame may arrive in pieces of whatever size. With checksums on, a
// length of 12 means 4 bytes of checksum and 8 of body.
int Connection::stepConnected()
{
    if (int code = flushSendQueue())
        return code;
    for (;;) {
        // Checked before each pass: handling the last frame may have closed the connection or
        // failed a send.
        if (m_state != STATE_CONNECTED || m_pendingError)
            return 0;
        unsigned pending = 0;
        if (int code = pendingSocketBytes(pending))
            return code;
        if (pending == 0)
            break;
        int got = 0;
        if (m_readPhase == READ_LENGTH) {
            // Header bytes are collected as they come, so a peer that closes mid-header is noticed.
            if (int code = readSocket(2 - m_incoming.getSize(), false, got))
                return code;
            if (m_incoming.getSize() < 2)
                break;
            uint16_t length;
            if (!m_incoming.getU16(length)) {
                puts("Failed reading msg size");
                return ERROR_RECV_UNEXPECTED;
            }
            if (length > MAX_FRAME_LENGTH)
                return ERROR_MESSAGE_TOO_BIG;
            m_expectedLength = length;
            if (m_checksumEnabled) {
                // The length counts the checksum, so anything below 4 cannot hold it and would
                // make the body size negative.
                if (length < 4)
                    return ERROR_MESSAGE_SIZE;
                m_readPhase = READ_CHECKSUM;
            } else {
                m_readPhase = READ_BODY;
            }
        }
        if (m_readPhase == READ_CHECKSUM) {
            // Six is the 2 length bytes plus the 4 checksum bytes, all still in m_incoming.
            if (int code = readSocket(6 - m_incoming.getSize(), false, got))
                return code;
            if (m_incoming.getSize() < 6)
                break;
            if (!m_incoming.getU32(m_receivedChecksum)) {
                puts("Failed reading checksum");
                return ERROR_RECV_UNEXPECTED;
            }
            m_expectedLength -= 4;
            m_readPhase = READ_BODY;
        }
        if (m_readPhase == READ_BODY) {
            if (m_expectedLength > 0) {
                if (int code = readSocket(m_expectedLength, false, got))
                    return code;
                if (got < 1)
                    break;
                if (got < m_expectedLength) {
                    // Keeps just the missing part: with 8 expected and 3 received, the next call
                    // asks for 5.
                    m_expectedLength -= got;
                    break;
                }
                m_expectedLength = 0;
            }
            if (int code = completeFrame())
                return code;
        }
    }
    // Also reached when a frame is incomplete, so a peer that closes halfway through one is
    // noticed.
    return peerClosedCode();
}

// Works in the reverse order of sendMessage: the checksum covers the bytes as received, so it is
// compared before decryption changes them. Without a cipher the two bytes of inner length are
// skipped here. An empty body passes through to the protocol.
int Connection::completeFrame()
{
    int bodyStart = m_incoming.getReadPos();
    int bodySize = m_incoming.getSize() - bodyStart;
    if (m_checksumEnabled &&
        adler32(m_incoming.getBuffer() + bodyStart, static_cast<size_t>(bodySize)) != m_receivedChecksum)
        return ERROR_PARSE;
    if (m_cipherEnabled && m_cipher) {
        if (!m_cipher->decrypt(m_incoming))
            return ERROR_DECRYPT;
    } else if (bodySize == 1) {
        // Too short for its inner length.
        return ERROR_MESSAGE_SIZE;
    } else if (bodySize >= 2) {
        m_incoming.getU16();
    }
    // Recorded before onRecv, because parsing moves the read position from which the record is
    // taken.
    writeRecord();
    if (m_protocol && !m_protocol->onRecv(m_incoming))
        return ERROR_PARSE;
    // The next length is expected at the start of an empty buffer; the phase arithmetic in
    // stepConnected counts from there.
    m_readPhase = READ_LENGTH;
    m_incoming.reset();
    return 0;
}

// Appends one entry: milliseconds since the connect in 4 bytes, the size in 2, both lowest byte
// first, then the message. Five bytes after 1000 ms begin with E8 03 00 00 05 00. Flushing after
// each entry hands it to the system even if the program ends abruptly later.
void Connection::writeRecord()
{
    if (!m_recordFile)
        return;
    uint32_t t = now() - m_recordStart;
    int n = m_incoming.getSize() - m_incoming.getReadPos();
    if (n < 0)
        n = 0;
    uint8_t head[6] = {uint8_t(t),       uint8_t(t >> 8), uint8_t(t >> 16),
                       uint8_t(t >> 24), uint8_t(n),      uint8_t(n >> 8)};
    fwrite(head, 1, sizeof head, m_recordFile);
    if (n > 0)
        fwrite(m_incoming.getBuffer() + m_incoming.getReadPos(), 1, static_cast<size_t>(n), m_recordFile);
    fflush(m_recordFile);
}

// Frames the message in place and sends as much as the socket takes; the rest is queued for
// flushSendQueue. Outside STATE_CONNECTED, with an empty message or after an earlier send failure,
// nothing is sent. The caller gets no result: a socket error is left in m_pendingError for
// executeNetwork, so the connection is not closed under the caller.
void Connection::sendMessage(NetworkMessage& message)
{
    if (m_state != STATE_CONNECTED) {
        logPrintf(0, LOG_ERROR, "Calling send when state != STATE_CONNECTED(state = %d)\n", m_state);
        return;
    }
    if (message.getSize() == 0) {
        logPrintf(0, LOG_WARNING, "Sending size = 0 in message\n");
        return;
    }
    if (m_pendingError)
        return;
    // Only a whole frame goes out: a request that lost a field, or has no room left for its
    // padding, checksum or lengths, is not sent at all.
    const int opcode = message.getBuffer()[message.getHeaderStart()];
    if (!message.hasWriteError()) {
        // Header, encryption, checksum: the order matters, as the checksum has to cover the
        // encrypted bytes.
        message.addHeader();
        if (m_cipherEnabled && m_cipher)
            m_cipher->encrypt(message);
        if (m_checksumEnabled)
            message.addChecksum();
    }
    if (message.hasWriteError()) {
        logPrintf(0, LOG_ERROR, "Request 0x%02x does not fit into one message; it is not sent.\n", opcode);
        return;
    }

    const uint8_t* data = message.getBuffer() + message.getHeaderStart();
    size_t n = static_cast<size_t>(message.getSize());
    size_t sent = 0;
    // Earlier bytes still queued go first.
    while (getUnsentSize() == 0 && sent < n) {
        size_t chunk = n - sent < size_t(SEND_CHUNK) ? n - sent : size_t(SEND_CHUNK);
        long r = platform::socketSend(m_socket, data + sent, chunk);
        if (r > 0) {
            sent += static_cast<size_t>(r);
            m_bytesSent += static_cast<uint32_t>(r);
            // A short send means the socket's buffer is full for now, so another try at once would
            // gain nothing.
            if (static_cast<size_t>(r) < chunk)
                break;
            continue;
        }
        if (r < 0 && !platform::socketErrorWouldBlock(platform::socketLastError())) {
            m_pendingError = ERROR_SEND;
            return;
        }
        break;
    }
    if (sent < n)
        m_sendQueue.insert(m_sendQueue.end(), data + sent, data + n);
}

// Sends from m_sendQueueHead on until the queue is empty or the socket takes no more. Sent bytes
// are skipped by moving the head, which avoids shifting the queue after each chunk.
int Connection::flushSendQueue()
{
    while (getUnsentSize() > 0) {
        size_t left = getUnsentSize();
        size_t chunk = left < size_t(SEND_CHUNK) ? left : size_t(SEND_CHUNK);
        long r = platform::socketSend(m_socket, m_sendQueue.data() + m_sendQueueHead, chunk);
        if (r > 0) {
            m_sendQueueHead += static_cast<size_t>(r);
            m_bytesSent += static_cast<uint32_t>(r);
            continue;
        }
        if (r < 0 && !platform::socketErrorWouldBlock(platform::socketLastError()))
            return ERROR_SEND;
        // A backlog may never drain fully: let go of the sent front once it is most of the queue.
        if (m_sendQueueHead >= m_sendQueue.size() / 2) {
            // With 1000 bytes queued and 600 of them sent, those 600 are cut and 400 stay; with
            // 300 sent, nothing is moved yet.
            m_sendQueue.erase(m_sendQueue.begin(),
                              m_sendQueue.begin() + static_cast<std::ptrdiff_t>(m_sendQueueHead));
            m_sendQueueHead = 0;
        }
        return 0;
    }
    m_sendQueue.clear();
    m_sendQueueHead = 0;
    return 0;
}
