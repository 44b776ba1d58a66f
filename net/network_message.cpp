/*
 * Builds and reads one message in a fixed buffer, with numbers in little-endian order. Writing
 * starts at offset 4, so that addHeader can later put up to two 2-byte lengths in front without
 * moving the body. Reading runs from m_readPos up to m_size. The first failed read blocks further
 * reads until reset, while a failed write only sets a flag. For sending, the fields come first,
 * then the headers, and the checksum last.
 */
#include "net/network_message.h"

#include <cstring>

uint32_t adler32(const uint8_t* data, size_t length)
{
    const uint32_t MOD = 65521;
    uint32_t a = 1, b = 0;
    while (length > 0) {
        // 5552 is the longest run of bytes for which b cannot overflow 32 bits before the modulo
        // is taken.
        size_t block = length < 5552 ? length : 5552;
        length -= block;
        while (block--) {
            a += *data++;
            b += a;
        }
        a %= MOD;
        b %= MOD;
    }
    // The single byte 97 makes a and b both 98, giving 0x00620062.
    return (b << 16) | a;
}

// m_readError keeps a bare pointer to one of these, so the texts must have static lifetime.
static const char* const ERROR_U8 = "Error reading U8: name.";
static const char* const ERROR_U16 = "Error reading U16: name.";
static const char* const ERROR_U32 = "Error reading U32: name.";
static const char* const ERROR_STRING = "Error reading String: name.";
static const char* const ERROR_POSITION = "Error reading Position: name.";

NetworkMessage::NetworkMessage(int mode) : m_mode(mode)
{
    reset();
    memset(m_buffer, 0, sizeof m_buffer);
}

void NetworkMessage::reset()
{
    // The mode and the old buffer bytes survive; only positions, size and error state start over.
    m_size = 0;
    m_readPos = 0;
    m_headerStart = 4;
    m_writePos = 4;
    m_readError = nullptr;
    m_writeError = false;
}

bool NetworkMessage::canRead(int n) const
{
    // Here m_size is an end offset in the buffer, whereas the add methods use it as a byte count
    // from m_headerStart.
    return (m_mode & READABLE) && m_size - m_readPos >= n;
}

bool NetworkMessage::canWrite(int n) const
{
    // The comparison is strict, so a write that would end exactly at WRITE_LIMIT is refused.
    return (m_mode & WRITABLE) && n >= 0 && m_writePos + n < WRITE_LIMIT;
}

const char* NetworkMessage::readErrorText() const
{
    return m_readError ? m_readError : "";
}

void NetworkMessage::setSize(int size)
{
    m_size = size < 0 ? 0 : (size > BUFFER_SIZE ? BUFFER_SIZE : size);
}

void NetworkMessage::setReadPos(int pos)
{
    m_readPos = pos < 0 ? 0 : (pos > BUFFER_SIZE ? BUFFER_SIZE : pos);
}

bool NetworkMessage::readRaw(void* out, int n, const char* errorText)
{
    // An earlier error makes this fail even when enough bytes are left. On failure neither out nor
    // the read position changes.
    if (m_readError || n < 0 || !canRead(n) || m_readPos < 0 || m_readPos + n > BUFFER_SIZE) {
        if (!m_readError)
            m_readError = errorText;
        return false;
    }
    memcpy(out, m_buffer + m_readPos, static_cast<size_t>(n));
    m_readPos += n;
    return true;
}

bool NetworkMessage::getU8(uint8_t& out)
{
    uint8_t v;
    if (!readRaw(&v, 1, ERROR_U8))
        return false;
    out = v;
    return true;
}

bool NetworkMessage::getU16(uint16_t& out)
{
    uint8_t b[2];
    if (!readRaw(b, 2, ERROR_U16))
        return false;
    out = static_cast<uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool NetworkMessage::getU32(uint32_t& out)
{
    uint8_t b[4];
    if (!readRaw(b, 4, ERROR_U32))
        return false;
    out = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    return true;
}

uint8_t NetworkMessage::getU8()
{
    // A failed read yields 0, which looks like a real 0; only the read error tells them apart.
    uint8_t v = 0;
    getU8(v);
    return v;
}

uint16_t NetworkMessage::getU16()
{
    uint16_t v = 0;
    getU16(v);
    return v;
}

uint32_t NetworkMessage::getU32()
{
    uint32_t v = 0;
    getU32(v);
    return v;
}

bool NetworkMessage::peekU16(uint16_t& out) const
{
    // Unlike getU16, a failure here records no error, and success leaves the read position alone.
    if (m_readError || !canRead(2) || m_readPos < 0 || m_readPos + 2 > BUFFER_SIZE)
        return false;
    out = static_cast<uint16_t>(m_buffer[m_readPos] | (m_buffer[m_readPos + 1] << 8));
    return true;
}

bool NetworkMessage::getPosition(Position& out)
{
    // Remembered so that the position's text replaces the one set by the inner read, but never an
    // error from before this call.
    const char* before = m_readError;
    uint16_t x, y;
    uint8_t z;
    bool ok = getU16(x);
    if (ok) {
        // Filled in as it goes: if y cannot be read, out already holds the new x.
        out.x = x;
        ok = getU16(y);
        if (ok) {
            out.y = y;
            ok = getU8(z);
            if (ok)
                out.z = z;
        }
    }
    if (!ok && !before)
        m_readError = ERROR_POSITION;
    return ok;
}

bool NetworkMessage::getString(std::string& out)
{
    const char* before = m_readError;
    uint16_t n;
    bool ok = getU16(n);
    // A length of 10 with only 4 bytes left fails here; out is unchanged, but the two length bytes
    // stay consumed.
    if (ok && !m_readError && canRead(n) && m_readPos + n <= BUFFER_SIZE) {
        out.assign(reinterpret_cast<const char*>(m_buffer + m_readPos), n);
        m_readPos += n;
        return true;
    }
    if (!before)
        m_readError = ERROR_STRING;
    return false;
}

std::string NetworkMessage::getString()
{
    std::string s;
    if (!getString(s))
        s.clear();
    return s;
}

void NetworkMessage::addU8(uint8_t v)
{
    addBytes(&v, 1);
}

void NetworkMessage::addU16(uint16_t v)
{
    uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    addBytes(b, 2);
}

void NetworkMessage::addU32(uint32_t v)
{
    uint8_t b[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    addBytes(b, 4);
}

void NetworkMessage::addString(const char* s)
{
    addString(std::string(s ? s : ""));
}

void NetworkMessage::addString(const std::string& s)
{
    // The length field holds 16 bits; a longer text cannot be written.
    if (s.size() > 0xFFFF || !canWrite(static_cast<int>(s.size()) + 2)) {
        m_writeError = true;
        return;
    }
    // Room for length and text was checked together, so a length never goes out without its text.
    addU16(static_cast<uint16_t>(s.size()));
    addBytes(s.data(), static_cast<int>(s.size()));
}

void NetworkMessage::addBytes(const void* data, int n)
{
    if (n <= 0)
        return;
    if (!canWrite(n)) {
        m_writeError = true;
        return;
    }
    memcpy(m_buffer + m_writePos, data, static_cast<size_t>(n));
    m_writePos += n;
    m_size += n;
}

void NetworkMessage::addPosition(const Position& pos)
{
    // Checked for all 5 bytes at once, so a position is written whole or not at all. Each
    // coordinate keeps only its low 16 bits, z its low 8.
    if (!canWrite(5)) {
        m_writeError = true;
        return;
    }
    addU16(static_cast<uint16_t>(pos.x));
    addU16(static_cast<uint16_t>(pos.y));
    addU8(static_cast<uint8_t>(pos.z));
}

void NetworkMessage::addPaddingBytes(int n)
{
    if (n <= 0)
        return;
    if (!canWrite(n)) {
        m_writeError = true;
        return;
    }
    memset(m_buffer + m_writePos, 0xAC, static_cast<size_t>(n));
    m_writePos += n;
    m_size += n;
}

void NetworkMessage::addHeader()
{
    // The start goes from 4 to 2 to 0, so a third header is refused.
    if (m_headerStart < 2) {
        m_writeError = true;
        return;
    }
    m_headerStart -= 2;
    // The length is stored before m_size grows, so it does not count its own two bytes.
    m_buffer[m_headerStart] = static_cast<uint8_t>(m_size);
    m_buffer[m_headerStart + 1] = static_cast<uint8_t>(m_size >> 8);
    m_size += 2;
}

uint32_t NetworkMessage::getChecksum(int offset) const
{
    int begin = m_headerStart + offset;
    int end = m_headerStart + m_size;
    if (begin < 0)
        begin = 0;
    if (end > BUFFER_SIZE)
        end = BUFFER_SIZE;
    // 1 is also what adler32 gives for no data.
    if (end <= begin)
        return 1;
    return adler32(m_buffer + begin, static_cast<size_t>(end - begin));
}

// Inserts the checksum between the length header and the body, so a header must already be there.
// m_writePos stays put, so anything added afterwards would overwrite the last shifted bytes.
void NetworkMessage::addChecksum()
{
    // The moved bytes end 4 bytes further on; keep that inside the buffer.
    if (!canWrite(4) || m_size < 2 || m_headerStart + m_size + 4 > BUFFER_SIZE) {
        m_writeError = true;
        return;
    }
    // Offset 2 leaves the length out of the sum, since that field is rewritten below.
    uint32_t sum = getChecksum(2);
    uint8_t* body = m_buffer + m_headerStart + 2;
    // Source and target overlap for bodies longer than 4 bytes, hence memmove.
    memmove(body + 4, body, static_cast<size_t>(m_size - 2));
    body[0] = uint8_t(sum);
    body[1] = uint8_t(sum >> 8);
    body[2] = uint8_t(sum >> 16);
    body[3] = uint8_t(sum >> 24);
    m_size += 4;
    // A 16-byte body with its header has size 18; the checksum makes it 22, and the length becomes
    // 20.
    int length = m_size - 2;
    m_buffer[m_headerStart] = uint8_t(length);
    m_buffer[m_headerStart + 1] = uint8_t(length >> 8);
}
