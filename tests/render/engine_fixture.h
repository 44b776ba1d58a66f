#ifndef ZUNT_TESTS_RENDER_ENGINE_FIXTURE_H
#define ZUNT_TESTS_RENDER_ENGINE_FIXTURE_H

// A picture file for engine tests: glyph sheets whose glyph for code c is an inked block of
// glyphWidthOf(c) x glyphHeightOf(c) pixels at the cell's top-left (code 127 has no ink), a UI
// sheet with a black-and-white arrow, and light frames of colour (10k + 5, 0, 0).

#include <algorithm>
#include <string>

#include "tools/data_writers/pic_writer.h"

namespace render_test {

inline int glyphWidthOf(int c)
{
    return 2 + c % 6;
}
inline int glyphHeightOf(int c)
{
    return 6 + c % 5;
}
constexpr uint32_t INK = 0xFFFFFF;

inline PicImage glyphSheet(int cellW, int cellH, int tilesHigh)
{
    PicImage sheet(cellW * 32 / 32, tilesHigh);
    for (int code = 32; code < 256; ++code) {
        if (code == 127)
            continue;
        int column = (code - 32) % 32;
        int row = (code - 32) / 32;
        if ((row + 1) * cellH > sheet.height())
            break;
        sheet.fillRect(column * cellW, row * cellH, glyphWidthOf(code), std::min(glyphHeightOf(code), cellH),
                       INK);
    }
    return sheet;
}

inline bool writeEnginePictures(const std::string& path)
{
    PicFile pic(0x4ae5c3d3);
    pic.add(PicImage(20, 15, 0x203040));  // 0 background
    pic.add(PicImage(1, 1, 0x000000));  // 1 unused
    pic.add(glyphSheet(8, 16, 4));  // 2 system
    PicImage ui(12, 9, 0x404040);  // 3 UI sheet
    ui.fillRect(290, 12, 11, 19, SPR_CLEAR);
    ui.fillRect(291, 13, 2, 10, 0x000000);
    ui.fillRect(293, 13, 2, 10, 0xFFFFFF);
    pic.add(ui);
    pic.add(glyphSheet(16, 16, 4));  // 4 gamefont
    pic.add(glyphSheet(8, 8, 2));  // 5 minifont
    PicImage light(8, 1);  // 6 light frames
    for (int k = 0; k < 8; ++k)
        light.fillRect(32 * k, 0, 32, 32, static_cast<uint32_t>((10 * k + 5) << 16));
    pic.add(light);
    pic.add(glyphSheet(8, 16, 4));  // 7 aafont
    return writePicFile(path, pic);
}

}  // namespace render_test

#endif
