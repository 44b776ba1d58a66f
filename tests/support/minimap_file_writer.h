#ifndef ZUNT_TESTS_SUPPORT_MINIMAP_FILE_WRITER_H
#define ZUNT_TESTS_SUPPORT_MINIMAP_FILE_WRITER_H

// Writes minimap cache files for tests, fuzz seeds and benchmarks: 65536 colour bytes, 65536
// speed bytes, a u32 mark count and the marks (u32 x, y, type, u16 length, text), little-endian.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace minimap_file {

constexpr size_t TILES = 65536;
constexpr size_t MARKS_OFFSET = 2 * TILES + 4;

struct Mark {
    uint32_t x = 0, y = 0, type = 0;
    std::string text;
};

struct Image {
    std::vector<uint8_t> colours = std::vector<uint8_t>(TILES, 0);
    std::vector<uint8_t> speeds = std::vector<uint8_t>(TILES, 255);
    std::vector<Mark> marks;
    // The count written; -1 writes the number of marks.
    long long count = -1;
    // Without the count and the marks: a file of 131072 bytes.
    bool withCount = true;
};

inline void putU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

inline std::string markBytes(const Mark& m)
{
    std::string out;
    putU32(out, m.x);
    putU32(out, m.y);
    putU32(out, m.type);
    out.push_back(static_cast<char>(m.text.size() & 0xFF));
    out.push_back(static_cast<char>((m.text.size() >> 8) & 0xFF));
    return out + m.text;
}

inline std::string build(const Image& image)
{
    std::string out(image.colours.begin(), image.colours.end());
    out.append(image.speeds.begin(), image.speeds.end());
    if (!image.withCount)
        return out;
    putU32(out,
           image.count < 0 ? static_cast<uint32_t>(image.marks.size()) : static_cast<uint32_t>(image.count));
    for (const Mark& m : image.marks)
        out += markBytes(m);
    return out;
}

inline bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

// The whole file, or an empty text when it cannot be read.
inline std::string readFile(const std::string& path)
{
    std::string out;
    FILE* f = fopen(path.c_str(), "rb");
    if (!f)
        return out;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
        out.append(buffer, n);
    fclose(f);
    return out;
}

}  // namespace minimap_file

#endif
