#ifndef ZUNT_NET_NETWORK_MESSAGE_H
#define ZUNT_NET_NETWORK_MESSAGE_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "world/types/position.h"

// Adler-32 (RFC 1950) of a byte range; 1 for an empty range.
uint32_t adler32(const uint8_t* data, size_t length);

// The buffer of one protocol message, received or sent. Little-endian readers and writers over a
// fixed 16384-byte array; a movable header start lets length fields and a checksum be put in
// front of a body after it has been written.
//
// Reads are checked: a read past the received bytes touches nothing, returns 0 (or false) and sets
// a sticky error that every later read keeps until reset(); readErrorText() then names the type of
// the first failed read ("Error reading U16: name."). Writes that do not fit are dropped whole and
// set a sticky write error, so a message that lost a part is never sent.
class NetworkMessage {
public:
    enum Mode { READABLE = 1, WRITABLE = 2 };
    static const int BUFFER_SIZE = 16384;
    static const int WRITE_LIMIT = 16352;

    explicit NetworkMessage(int mode);

    void reset();
    bool canRead(int n) const;
    bool canWrite(int n) const;

    uint8_t getU8();
    uint16_t getU16();
    uint32_t getU32();
    bool getU8(uint8_t& out);
    bool getU16(uint16_t& out);
    bool getU32(uint32_t& out);
    bool peekU16(uint16_t& out) const;
    bool getPosition(Position& out);
    bool getString(std::string& out);
    std::string getString();

    void addU8(uint8_t v);
    void addU16(uint16_t v);
    void addU32(uint32_t v);
    void addString(const char* s);
    void addString(const std::string& s);
    void addBytes(const void* data, int n);
    void addPosition(const Position& pos);
    void addPaddingBytes(int n);

    void addHeader();
    uint32_t getChecksum(int offset) const;
    void addChecksum();

    // Sticky read error: set by the first read that failed, cleared by reset().
    bool hasReadError() const { return m_readError != nullptr; }
    // "Error reading <type>: name." of the first failed read, or "" when none failed.
    const char* readErrorText() const;
    // Sticky write error: set by the first write (padding, header and checksum included) that
    // did not fit, cleared by reset().
    bool hasWriteError() const { return m_writeError; }

    int getMode() const { return m_mode; }
    int getHeaderStart() const { return m_headerStart; }
    int getSize() const { return m_size; }
    int getReadPos() const { return m_readPos; }
    int getWritePos() const { return m_writePos; }
    // Raw access for the receive path and the ciphers; callers keep within BUFFER_SIZE.
    uint8_t* getBuffer() { return m_buffer; }
    const uint8_t* getBuffer() const { return m_buffer; }
    void setSize(int size);
    void setReadPos(int pos);

private:
    bool readRaw(void* out, int n, const char* errorText);

    int m_mode;
    int m_headerStart;
    int m_size;
    int m_readPos;
    int m_writePos;
    const char* m_readError;
    bool m_writeError = false;
    uint8_t m_buffer[BUFFER_SIZE];
};

#endif
