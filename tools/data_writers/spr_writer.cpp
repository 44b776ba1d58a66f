/*
 * Encodes 32x32 images as pixel-run blocks and collects them into a sprite file: signature, count,
 * offset table, then data. SprFile appends sprite data to one buffer as sprites are added and
 * remembers relative offsets, which bytes() turns into file positions once the table's length is
 * known. A block over the size limit is still stored but marks the file invalid, and writeSprFile
 * checks that mark before writing. The run encoder and writeBytes also serve the picture writer.
 */
#include "tools/data_writers/spr_writer.h"

#include <cstdio>

#include "tools/data_writers/little_endian_bytes.h"

SprImage SprImage::solid(uint32_t rgb)
{
    SprImage image;
    image.pixels.fill(rgb);
    return image;
}

void SprImage::set(int x, int y, uint32_t rgb)
{
    if (x >= 0 && y >= 0 && x < 32 && y < 32)
        pixels[static_cast<size_t>(y * 32 + x)] = rgb;
}

// Clipping is left to set(), so the rectangle may hang over the edges of the image.
void SprImage::fillRect(int x, int y, int w, int h, uint32_t rgb)
{
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            set(i, j, rgb);
}

// Walks the pixels in row order as one line, so a run can continue from one row into the next. The
// block is appended to out even when the answer is false; a caller that cares has to act on the
// result.
bool appendPixelRuns(const SprImage& image, std::vector<uint8_t>& out)
{
    // Worst case: every pixel a run of its own (2 + 2 + 3 bytes each), plus the size field.
    uint8_t block[2 + 32 * 32 * 7];
    uint8_t* p = block + 2;
    const uint32_t* px = image.pixels.data();
    const size_t n = image.pixels.size();
    size_t i = 0;
    while (i < n) {
        size_t clear = i;
        while (clear < n && px[clear] == SPR_CLEAR)
            ++clear;
        if (clear == n)
            break;  // the closing transparent run is not written
        // This is 0 when the image starts with a coloured pixel, and the zero is still written to
        // keep the runs alternating. A solid image becomes 0, 1024 and 3072 colour bytes, a size
        // of 3076.
        size_t runClear = clear - i;
        *p++ = static_cast<uint8_t>(runClear);
        *p++ = static_cast<uint8_t>(runClear >> 8);
        i = clear;
        size_t end = i;
        while (end < n && px[end] != SPR_CLEAR)
            ++end;
        size_t coloured = end - i;
        *p++ = static_cast<uint8_t>(coloured);
        *p++ = static_cast<uint8_t>(coloured >> 8);
        for (; i < end; ++i) {
            *p++ = static_cast<uint8_t>(px[i] >> 16);
            *p++ = static_cast<uint8_t>(px[i] >> 8);
            *p++ = static_cast<uint8_t>(px[i]);
        }
    }
    // The size field does not count its own two bytes. Strictly alternating pixels give 512 run
    // pairs of 7 bytes, 3584, which is over the limit.
    size_t size = static_cast<size_t>(p - block) - 2;
    block[0] = static_cast<uint8_t>(size);
    block[1] = static_cast<uint8_t>(size >> 8);
    out.insert(out.end(), block, p);
    return size <= SPR_MAX_BLOCK_SIZE;
}

std::vector<uint8_t> encodePixelRuns(const SprImage& image)
{
    std::vector<uint8_t> out;
    appendPixelRuns(image, out);
    return out;
}

int SprFile::add(const SprImage& image)
{
    // Taken before the colour key goes in, so the offset points at the key and not at the size
    // field.
    m_offsets.push_back(static_cast<int64_t>(m_data.size()));
    m_data.insert(m_data.end(), {0xFF, 0x00, 0xFF});
    if (!appendPixelRuns(image, m_data))
        m_blocksValid = false;
    return count();
}

int SprFile::addEmpty()
{
    // 0 cannot serve as the mark here, since it is the real relative offset of the first sprite's
    // data.
    m_offsets.push_back(-1);
    return count();
}

int SprFile::addRaw(const std::vector<uint8_t>& block)
{
    m_offsets.push_back(static_cast<int64_t>(m_data.size()));
    m_data.insert(m_data.end(), {0xFF, 0x00, 0xFF});
    m_data.insert(m_data.end(), block.begin(), block.end());
    return count();
}

std::vector<uint8_t> SprFile::bytes() const
{
    std::vector<uint8_t> out;
    out.reserve(6 + m_offsets.size() * 4 + m_data.size());
    putU32(out, m_signature);
    putU16(out, static_cast<uint32_t>(m_headerCount >= 0 ? m_headerCount : count()));
    // Data starts after the 6 header bytes and the table. With two sprites the base is 14; if the
    // first is solid it fills 3 + 2 + 3076 = 3081 bytes, so the second gets offset 3095.
    const uint32_t base = static_cast<uint32_t>(6 + m_offsets.size() * 4);
    for (int64_t offset : m_offsets)
        putU32(out, offset < 0 ? 0 : base + static_cast<uint32_t>(offset));
    out.insert(out.end(), m_data.begin(), m_data.end());
    return out;
}

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the condition so the file is closed even after a short write, and its
    // result counts because buffered bytes may fail only at that point.
    return fclose(f) == 0 && ok;
}

bool writeSprFile(const std::string& path, const SprFile& spr)
{
    if (!spr.blocksValid()) {
        fprintf(stderr, "writeSprFile: a sprite of %s needs a block above %zu bytes\n", path.c_str(),
                SPR_MAX_BLOCK_SIZE);
        return false;
    }
    return writeBytes(path, spr.bytes());
}
