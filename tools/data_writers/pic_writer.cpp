/*
 * Builds tiled pictures in memory and serialises them as one little-endian stream: header, picture
 * records, then pixel blocks. PicFile cuts an image into 32x32 tiles, encodes each with the sprite
 * writer's appendPixelRuns and keeps the results in one pool that pictures refer to by index. File
 * offsets are worked out only in bytes(), because they depend on how many pictures and tiles were
 * added. One oversized block clears a flag that stays cleared, and writePicFile then refuses the
 * whole file.
 */
#include "tools/data_writers/pic_writer.h"

#include <cstdio>

#include "tools/data_writers/little_endian_bytes.h"

PicImage::PicImage(int tilesW, int tilesH, uint32_t fill)
    : tilesWide(tilesW), tilesHigh(tilesH), pixels(static_cast<size_t>(tilesW * 32) * (tilesH * 32), fill)
{
}

void PicImage::set(int x, int y, uint32_t rgb)
{
    if (x >= 0 && y >= 0 && x < width() && y < height())
        pixels[static_cast<size_t>(y * width() + x)] = rgb;
}

void PicImage::fillRect(int x, int y, int w, int h, uint32_t rgb)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, rgb);
}

// The copy reads through at(), which has no bounds check, so column and row must lie inside the
// picture.
SprImage PicImage::tile(int column, int row) const
{
    SprImage t;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            t.set(x, y, at(column * 32 + x, row * 32 + y));
    return t;
}

// Blocks are compared by their full encoded content, so equal tiles of different pictures share
// one entry too. An index stays valid because the pool only grows at its end.
size_t PicFile::internBlock(const std::vector<uint8_t>& block)
{
    auto it = m_blockIndex.find(block);
    if (it != m_blockIndex.end())
        return it->second;
    m_blocks.push_back(block);
    m_blockIndex[block] = m_blocks.size() - 1;
    return m_blocks.size() - 1;
}

int PicFile::add(const PicImage& image)
{
    Picture p{image.tilesWide, image.tilesHigh, {}};
    for (int row = 0; row < image.tilesHigh; ++row)
        for (int column = 0; column < image.tilesWide; ++column) {
            std::vector<uint8_t> block;
            if (!appendPixelRuns(image.tile(column, row), block))
                m_blocksValid = false;
            p.blocks.push_back(internBlock(block));
        }
    m_pictures.push_back(std::move(p));
    return count() - 1;
}

int PicFile::addRaw(int tilesWide, int tilesHigh, const std::vector<std::vector<uint8_t>>& blocks)
{
    Picture p{tilesWide, tilesHigh, {}};
    for (const auto& b : blocks) {
        // Raw blocks bypass the index: equal ones are stored twice, and a later add() does not
        // share them.
        m_blocks.push_back(b);
        p.blocks.push_back(m_blocks.size() - 1);
    }
    m_pictures.push_back(std::move(p));
    return count() - 1;
}

std::vector<uint8_t> PicFile::bytes() const
{
    std::vector<uint8_t> out;
    putU32(out, m_signature);
    putU16(out, static_cast<uint32_t>(m_headerCount >= 0 ? m_headerCount : count()));
    size_t headers = 0;
    // A record is two size bytes, three colour bytes and a U32 per tile. A single 2 x 1 picture
    // takes 5 + 8 = 13 bytes, so its first block starts at 6 + 13 = 19.
    for (const Picture& p : m_pictures)
        headers += 5 + 4 * p.blocks.size();
    std::vector<uint32_t> blockOffsets;
    uint32_t offset = static_cast<uint32_t>(6 + headers);
    for (const auto& b : m_blocks) {
        blockOffsets.push_back(offset);
        offset += static_cast<uint32_t>(b.size());
    }
    for (const Picture& p : m_pictures) {
        out.push_back(static_cast<uint8_t>(p.tilesWide));
        out.push_back(static_cast<uint8_t>(p.tilesHigh));
        out.insert(out.end(), {0xFF, 0x00, 0xFF});
        for (size_t b : p.blocks)
            putU32(out, blockOffsets[b]);
    }
    // The order has to match the loop that computed blockOffsets.
    for (const auto& b : m_blocks)
        out.insert(out.end(), b.begin(), b.end());
    return out;
}

bool writePicFile(const std::string& path, const PicFile& pic)
{
    if (!pic.blocksValid()) {
        fprintf(stderr, "writePicFile: a tile of %s needs a block above %zu bytes\n", path.c_str(),
                SPR_MAX_BLOCK_SIZE);
        return false;
    }
    return writeBytes(path, pic.bytes());
}
