#ifndef ZUNT_TOOLS_DATA_WRITERS_PIC_WRITER_H
#define ZUNT_TOOLS_DATA_WRITERS_PIC_WRITER_H

// Writes picture files ("Lumeth.pic") from a short description in code:
//
//   PicFile pic(datSignatureRowAt(16).pic);
//   PicImage sheet(2, 1);                  // 2 x 1 tiles: 64 x 32 pixels, all transparent
//   sheet.fillRect(32, 0, 32, 32, 0x00FF00);
//   pic.add(sheet);                         // picture 0
//   writePicFile(dir + "/Lumeth.pic", pic);
//
// Identical tiles are written once and shared by their offsets.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/data_writers/spr_writer.h"

// A picture of whole 32x32 tiles; pixels 0x00RRGGBB or SPR_CLEAR.
struct PicImage {
    int tilesWide = 0;
    int tilesHigh = 0;
    std::vector<uint32_t> pixels;

    PicImage() = default;
    PicImage(int tilesW, int tilesH, uint32_t fill = SPR_CLEAR);
    int width() const { return tilesWide * 32; }
    int height() const { return tilesHigh * 32; }
    void set(int x, int y, uint32_t rgb);
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width() + x)]; }
    void fillRect(int x, int y, int w, int h, uint32_t rgb);
    SprImage tile(int column, int row) const;
};

class PicFile {
public:
    explicit PicFile(uint32_t signature = 0) : m_signature(signature) {}

    // Adds a picture and returns its index. A tile whose block is too large for the readers
    // makes the file refuse to write (writePicFile answers false).
    int add(const PicImage& image);
    // A picture whose tile offsets point at these raw blocks (one per tile, row by row).
    int addRaw(int tilesWide, int tilesHigh, const std::vector<std::vector<uint8_t>>& blocks);
    int count() const { return static_cast<int>(m_pictures.size()); }
    void setHeaderCount(int count) { m_headerCount = count; }

    std::vector<uint8_t> bytes() const;
    // False when a tile added with add() made a block the readers refuse.
    bool blocksValid() const { return m_blocksValid; }

private:
    struct Picture {
        int tilesWide;
        int tilesHigh;
        std::vector<size_t> blocks;  // indices into m_blocks
    };
    size_t internBlock(const std::vector<uint8_t>& block);

    uint32_t m_signature;
    int m_headerCount = -1;
    bool m_blocksValid = true;
    std::vector<Picture> m_pictures;
    std::vector<std::vector<uint8_t>> m_blocks;
    std::map<std::vector<uint8_t>, size_t> m_blockIndex;
};

bool writePicFile(const std::string& path, const PicFile& pic);

#endif
