#ifndef ZUNT_TOOLS_DATA_WRITERS_LITTLE_ENDIAN_BYTES_H
#define ZUNT_TOOLS_DATA_WRITERS_LITTLE_ENDIAN_BYTES_H

// Appends the fixture writers' little-endian fields to a byte buffer.

#include <cstdint>
#include <vector>

inline void putU16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void putU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

#endif
