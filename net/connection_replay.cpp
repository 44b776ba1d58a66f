#include "net/connection_replay.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/logger.h"
#include "net/protocol.h"
#include "net/protocol_events.h"

namespace {

const size_t REPLAY_BUFFER_SIZE = 64 * 1024;

// A speed that "%f" read as negative, not a number or infinite plays at 1.0.
double effectiveSpeed()
{
    const double speed = playbackSpeed;
    if (!(speed >= 0.0) || std::isinf(speed))
        return 1.0;
    return speed;
}

// "MsgSize: %d\n", written for every record without a format.
void logRecordSize(uint16_t length)
{
    char line[] = "MsgSize: 00000\n";
    char* end = line + sizeof line - 2;
    char* at = end;
    do {
        *--at = static_cast<char>('0' + length % 10);
        length = static_cast<uint16_t>(length / 10);
    } while (length != 0);
    const size_t digits = static_cast<size_t>(end - at);
    memmove(line + 9, at, digits + 1);
    writeToStream(stdout, line, 9 + digits + 1);
}

}  // namespace

ConnectionReplay::ConnectionReplay(const std::string& path, Protocol* protocol)
    : Connection(path, 0, nullptr, protocol), m_replayFile(nullptr), m_lastStep(0), m_nextRecordTime(0)
{
}

ConnectionReplay::~ConnectionReplay()
{
    if (m_replayFile) {
        fclose(m_replayFile);
        m_replayFile = nullptr;
    }
}

void ConnectionReplay::close()
{
    if (m_replayFile) {
        fclose(m_replayFile);
        m_replayFile = nullptr;
    }
    m_state = STATE_CLOSED;
}

void ConnectionReplay::sendMessage(NetworkMessage& message)
{
    (void)message;
}

void ConnectionReplay::checkPeerClosed() {}

unsigned ConnectionReplay::getPendingInputSize()
{
    if (m_connectStart < m_nextRecordTime)
        return 0;
    switch (m_readPhase) {
    case READ_LENGTH: return 2;
    case READ_BODY: return m_expectedLength;
    default: return 0;
    }
}

int ConnectionReplay::readBytes(unsigned n, bool whole)
{
    (void)whole;
    if (!m_replayFile)
        return 0;
    const unsigned room = static_cast<unsigned>(NetworkMessage::BUFFER_SIZE - m_incoming.getSize());
    if (n > room)
        n = room;
    const size_t got = readRecord(m_incoming.getBuffer() + m_incoming.getSize(), n);
    m_incoming.setSize(m_incoming.getSize() + static_cast<int>(got));
    return static_cast<int>(got);
}

size_t ConnectionReplay::readRecord(uint8_t* out, size_t n)
{
#ifdef __GLIBC__
    // Records are a few bytes each: while the stream's buffer holds them they are copied
    // straight out of it, as glibc's getc_unlocked does; otherwise fread fills the buffer as it
    // always does (a pipe's bytes as they come, the end of the file).
    const std::ptrdiff_t held = m_replayFile->_IO_read_end - m_replayFile->_IO_read_ptr;
    if (held > 0 && static_cast<size_t>(held) >= n) {
        memcpy(out, m_replayFile->_IO_read_ptr, n);
        m_replayFile->_IO_read_ptr += n;
        return n;
    }
#endif
    // The replay reads from this thread alone: no stream lock.
    return fread_unlocked(out, 1, n, m_replayFile);
}

bool ConnectionReplay::readRecordTime()
{
    uint8_t b[4];
    if (!m_replayFile || readRecord(b, sizeof b) != sizeof b)
        return false;
    m_nextRecordTime =
        uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

void ConnectionReplay::endPlayback()
{
    ProtocolEvents::showMessage(ProtocolEvents::MESSAGE_INFO, "Replay has ended.");
    closeWithError(ERROR_PARSE);
    // The whole session's lines are out once it has played.
    flushLog();
}

void ConnectionReplay::executeNetwork()
{
    puts("CR: executing net");
    switch (m_state) {
    case STATE_INIT:
        // The path is opened as given, not looked for on the search path.
        m_replayFile = fopen(m_host.c_str(), "rb");
        if (!m_replayFile) {
            // The connection error alone names no file, and nothing else shows it.
            logPrintf(0, LOG_ERROR, "Cannot open the session record %s; nothing is played back.\n",
                      m_host.c_str());
            closeWithError(ERROR_RESOLVE_HOST);
            return;
        }
        // Records are read a few bytes at a time: fewer, larger reads from the file.
        setvbuf(m_replayFile, nullptr, _IOFBF, REPLAY_BUFFER_SIZE);
        m_connectStart = 0;
        m_lastStep = now();
        m_bytesSent = 0;
        m_bytesReceived = 0;
        m_readPhase = READ_LENGTH;
        m_expectedLength = 0;
        m_incoming.reset();
        // A file without a first time holds nothing to play.
        if (!readRecordTime()) {
            endPlayback();
            return;
        }
        printf("NEXTTICKS: %d\n", static_cast<int>(m_nextRecordTime));
        m_state = STATE_CONNECTED;
        return;
    case STATE_CONNECTING:
        puts("ConnectionReplay::executeNetwork(): Warning: passed through STATE_CONNECTING.");
        m_state = STATE_CONNECTED;
        return;
    case STATE_CONNECTED: stepPlayback(); return;
    default: return;
    }
}

void ConnectionReplay::stepPlayback()
{
    // The recorded time advances by the time passed, scaled and truncated, and stops at the
    // clock's limit instead of wrapping.
    const uint32_t t = now();
    const double advance = static_cast<double>(t - m_lastStep) * effectiveSpeed();
    const uint32_t room = UINT32_MAX - m_connectStart;
    m_connectStart += advance >= static_cast<double>(room) ? room : static_cast<uint32_t>(advance);
    m_lastStep = t;
    printf("Ticks: %d\n", static_cast<int>(m_connectStart));

    // Every record that is due plays now, in file order. A record cut short ends the playback
    // as the end of the file does: its bytes never reach the protocol.
    while (m_state == STATE_CONNECTED && m_connectStart >= m_nextRecordTime) {
        if (m_readPhase == READ_LENGTH) {
            const unsigned want = getPendingInputSize();
            if (readBytes(want, true) < static_cast<int>(want)) {
                endPlayback();
                return;
            }
            uint16_t length = 0;
            if (!m_incoming.getU16(length)) {
                puts("Failed reading msg size");
                closeWithError(ERROR_RECV_UNEXPECTED);
                return;
            }
            logRecordSize(length);
            if (length > MAX_FRAME_LENGTH) {
                closeWithError(ERROR_MESSAGE_TOO_BIG);
                return;
            }
            m_expectedLength = length;
            m_readPhase = READ_BODY;
        }
        // An empty record is complete at once.
        const unsigned want = getPendingInputSize();
        if (want > 0 && readBytes(want, true) < static_cast<int>(want)) {
            endPlayback();
            return;
        }
        m_expectedLength = 0;
        if (m_protocol && !m_protocol->onRecv(m_incoming)) {
            closeWithError(ERROR_PARSE);
            return;
        }
        m_readPhase = READ_LENGTH;
        m_incoming.reset();
        if (!readRecordTime()) {
            endPlayback();
            return;
        }
    }
}
