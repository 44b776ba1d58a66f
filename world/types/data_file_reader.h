#ifndef ZUNT_WORLD_TYPES_DATA_FILE_READER_H
#define ZUNT_WORLD_TYPES_DATA_FILE_READER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Checked little-endian reader over an open file. A read or seek past the end sets a sticky
// error flag; failed reads return 0 and later reads keep failing. Does not own the file.
class DataFileReader {
public:
    explicit DataFileReader(FILE* file);
    // Over the first size bytes of a descriptor of a plain file (its size, as the caller found
    // it), read with pread at the reader's own position: the descriptor's offset stays, and
    // nothing outlives the reader, so a descriptor kept open reads the file as it stands.
    DataFileReader(int fd, long size);

    uint8_t u8();
    uint16_t u16();
    uint32_t u32();
    // Reads exactly n bytes into buffer; false (and the error flag) when fewer are there.
    bool read(void* buffer, size_t n);
    // The next n bytes, as read does, without copying them where the window holds them: a
    // pointer into the window (valid until the next read) or else to buffer, which they are
    // read into; null (and the error flag) when fewer are there.
    const uint8_t* view(uint8_t* buffer, size_t n);
    bool skip(long n);
    bool seek(long position);
    long tell() const { return m_position; }
    // Bytes between the position and the end of the file.
    long remaining() const { return m_failed ? 0 : m_size - m_position; }
    bool failed() const { return m_failed; }
    // Whether the n bytes from position on lie in the window, so reading them reads nothing
    // from the file.
    bool holds(long position, long n) const
    {
        return !m_failed && m_fd >= 0 && n >= 0 && position >= m_windowStart &&
               position - m_windowStart + n <= static_cast<long>(m_windowSize);
    }

private:
    // Refills the window from the position on; false when the file gives fewer bytes than n.
    bool fillWindow(size_t n);

    FILE* m_file = nullptr;
    int m_fd = -1;
    // A descriptor is read a window at a time: the bytes from m_windowStart on.
    static constexpr size_t WINDOW_SIZE = 4096;
    uint8_t m_window[WINDOW_SIZE];
    long m_windowStart = 0;
    size_t m_windowSize = 0;
    long m_size = 0;
    long m_position = 0;
    bool m_failed = false;
};

#endif
