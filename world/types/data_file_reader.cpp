/*
 * Reads bytes and little-endian numbers from a stdio stream or a descriptor, checking each length
 * against the size found at construction. The number readers go through read, which uses fread for
 * a stream and, for a descriptor, a window that fillWindow loads with pread. m_position is the
 * shared cursor and moves only on success; once m_failed is set, reads and seeks are refused.
 */
#include "world/types/data_file_reader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

DataFileReader::DataFileReader(FILE* file) : m_file(file)
{
    if (!m_file) {
        m_failed = true;
        return;
    }
    m_position = ftell(m_file);
    struct stat st;
    if (m_position < 0 || fstat(fileno(m_file), &st) != 0 || !S_ISREG(st.st_mode)) {
        // Not a plain file (a pipe or memory stream): find the end by seeking.
        if (m_position < 0 || fseek(m_file, 0, SEEK_END) != 0) {
            m_failed = true;
            return;
        }
        // The end offset is the size; the seek back lets reading start where the caller left the
        // stream.
        m_size = ftell(m_file);
        if (m_size < 0 || fseek(m_file, m_position, SEEK_SET) != 0)
            m_failed = true;
        return;
    }
    m_size = static_cast<long>(st.st_size);
}

DataFileReader::DataFileReader(int fd, long size) : m_fd(fd), m_size(size)
{
    if (m_fd < 0 || m_size < 0) {
        m_size = 0;
        m_failed = true;
    }
}

namespace {

// Exactly n bytes from the offset on, or false.
bool preadAll(int fd, void* buffer, size_t n, long offset)
{
    uint8_t* at = static_cast<uint8_t*>(buffer);
    while (n > 0) {
        const ssize_t got = pread(fd, at, n, static_cast<off_t>(offset));
        // A signal may interrupt pread before any byte arrives, so that call is repeated; 0 means
        // the file ended early.
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<long>(got);
    }
    return true;
}

}  // namespace

bool DataFileReader::fillWindow(size_t n)
{
    // As much of the file as the window holds, at least the n bytes asked for.
    const size_t rest = static_cast<size_t>(m_size - m_position);
    const size_t want = std::min(WINDOW_SIZE, rest);
    m_windowStart = m_position;
    // Emptied before the read, so a failed pread leaves no half-overwritten bytes counted as held.
    m_windowSize = 0;
    if (want < n || !preadAll(m_fd, m_window, want, m_position))
        return false;
    m_windowSize = want;
    return true;
}

bool DataFileReader::read(void* buffer, size_t n)
{
    if (m_failed)
        return false;
    bool got = n <= static_cast<size_t>(m_size - m_position);
    if (got && m_file) {
        got = fread(buffer, 1, n, m_file) == n;
    } else if (got && n > WINDOW_SIZE) {
        // A run longer than the window goes straight to the caller's buffer and leaves the window
        // as it was.
        got = preadAll(m_fd, buffer, n, m_position);
    } else if (got) {
        // With 4096 bytes held from offset 0, 4 bytes at 4094 end at 4098, so the window is
        // refilled from 4094.
        const bool inWindow = m_position >= m_windowStart &&
                              static_cast<size_t>(m_position - m_windowStart) + n <= m_windowSize;
        got = inWindow || fillWindow(n);
        if (got)
            memcpy(buffer, m_window + (m_position - m_windowStart), n);
    }
    if (!got) {
        m_failed = true;
        return false;
    }
    m_position += static_cast<long>(n);
    return true;
}

const uint8_t* DataFileReader::view(uint8_t* buffer, size_t n)
{
    if (m_failed || m_fd < 0 || n > WINDOW_SIZE || n > static_cast<size_t>(m_size - m_position))
        return read(buffer, n) ? buffer : nullptr;
    const bool inWindow =
        m_position >= m_windowStart && static_cast<size_t>(m_position - m_windowStart) + n <= m_windowSize;
    if (!inWindow && !fillWindow(n)) {
        m_failed = true;
        return nullptr;
    }
    const uint8_t* at = m_window + (m_position - m_windowStart);
    m_position += static_cast<long>(n);
    return at;
}

uint8_t DataFileReader::u8()
{
    uint8_t b = 0;
    return read(&b, 1) ? b : 0;
}

uint16_t DataFileReader::u16()
{
    uint8_t b[2];
    if (!read(b, 2))
        return 0;
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t DataFileReader::u32()
{
    uint8_t b[4];
    if (!read(b, 4))
        return 0;
    // Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would not
    // fit an int.
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
           (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

bool DataFileReader::seek(long position)
{
    if (m_failed)
        return false;
    // The end itself is a valid position. The window is kept, as it is matched by file offset.
    if (position < 0 || position > m_size || (m_file && fseek(m_file, position, SEEK_SET) != 0)) {
        m_failed = true;
        return false;
    }
    m_position = position;
    return true;
}

bool DataFileReader::skip(long n)
{
    if (m_failed)
        return false;
    // Comparing with the bytes left avoids overflow in the sum that a huge n would cause.
    if (n < 0 || n > m_size - m_position) {
        m_failed = true;
        return false;
    }
    return seek(m_position + n);
}
