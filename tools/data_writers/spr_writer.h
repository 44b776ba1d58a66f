#ifndef ZUNT_TOOLS_DATA_WRITERS_SPR_WRITER_H
#define ZUNT_TOOLS_DATA_WRITERS_SPR_WRITER_H

// Writes sprite files ("Lumeth.spr") from a short description in code:
//
//   SprFile spr(datSignatureRowAt(16).spr);
//   SprImage red = SprImage::solid(0xFF0000);
//   red.fillRect(0, 0, 8, 8, SPR_CLEAR);
//   int id = spr.add(red);            // ids count from 1
//   spr.addEmpty();                   // offset 0: a fully transparent sprite
//   writeSprFile(dir + "/Lumeth.spr", spr);

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A pixel is 0x00RRGGBB; SPR_CLEAR marks a transparent pixel.
constexpr uint32_t SPR_CLEAR = 0xFF000000u;

// One 32x32 cell.
struct SprImage {
    std::array<uint32_t, 32 * 32> pixels;

    SprImage() { pixels.fill(SPR_CLEAR); }
    static SprImage solid(uint32_t rgb);
    void set(int x, int y, uint32_t rgb);
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * 32 + x)]; }
    void fillRect(int x, int y, int w, int h, uint32_t rgb);
};

// One pixel-run block: u16 size, then alternating transparent and coloured runs (a coloured run
// is a u16 count and that many RGB triples). A closing transparent run is left out.
// The readers refuse a block of more than 3444 bytes (an image that changes between clear and
// coloured too often, such as a checkerboard); appendPixelRuns answers false for one.
constexpr size_t SPR_MAX_BLOCK_SIZE = 3444;
std::vector<uint8_t> encodePixelRuns(const SprImage& image);
bool appendPixelRuns(const SprImage& image, std::vector<uint8_t>& out);

class SprFile {
public:
    explicit SprFile(uint32_t signature = 0) : m_signature(signature) {}

    // Adds a sprite and returns its id. An image whose block is too large for the readers is
    // still added, but the file no longer writes (writeSprFile answers false).
    int add(const SprImage& image);
    // A sprite with offset 0.
    int addEmpty();
    // A sprite whose data (after the three colour-key bytes) is these bytes as they are.
    int addRaw(const std::vector<uint8_t>& block);
    int count() const { return static_cast<int>(m_offsets.size()); }

    // Overrides the count written in the header (-1: the number of sprites).
    void setHeaderCount(int count) { m_headerCount = count; }

    std::vector<uint8_t> bytes() const;
    // False when an image added with add() made a block the readers refuse.
    bool blocksValid() const { return m_blocksValid; }

private:
    uint32_t m_signature;
    int m_headerCount = -1;
    bool m_blocksValid = true;
    // Offsets relative to the start of m_data; -1 means offset 0.
    std::vector<int64_t> m_offsets;
    std::vector<uint8_t> m_data;
};

bool writeSprFile(const std::string& path, const SprFile& spr);
bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
