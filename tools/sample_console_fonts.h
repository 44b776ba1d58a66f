#ifndef ZUNT_TOOLS_SAMPLE_CONSOLE_FONTS_H
#define ZUNT_TOOLS_SAMPLE_CONSOLE_FONTS_H

// The sample's "system" and "gamefont" glyph sheets, drawn from the Debian console font
// Lat15-Terminus12x6 (package console-setup-linux).
//
// The layouts stack rows of "system" text 10 px apart and write names 12 px above a health bar,
// so the 12-row console glyphs are made 10 rows high: the two accent rows over capitals become
// one, and the six rows from the small letters' top to the baseline become five (an equal pair
// of neighbouring rows is taken as one; a glyph without one merges its most alike pair). Each
// glyph is 10 rows: row 0 accents over capitals, rows 1 and 2 the capitals' and ascenders' top,
// rows 3 to 7 the small letters down to the baseline, rows 8 and 9 descenders. Codes 32..255 are
// windows-1252; codes the console font lacks stay empty.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/data_writers/pic_writer.h"

// A console font: glyph bitmaps and the glyph of each Unicode code point.
struct ConsoleFont {
    int width = 0;
    int height = 0;
    int bytesPerRow = 1;
    std::vector<std::vector<uint8_t>> glyphs;
    std::vector<std::pair<uint32_t, int>> unicode;

    int glyphFor(uint32_t codePoint) const;
    bool ink(int glyph, int x, int y) const;
};

// Reads a PSF font (version 1 or 2, gzip-compressed) from /usr/share/consolefonts/.
bool loadConsoleFont(const std::string& name, ConsoleFont& font);

// One glyph in 10 rows, bit 0 of a row the leftmost column; false for a code without a glyph.
// The font must be 12 rows high.
bool compactGlyph(const ConsoleFont& font, int code, uint8_t rows[10]);

// "system": 8 x 16 cells; each glyph's ink starts in the cell's first column (a glyph one column
// wide in the second), so with the font's spacing of 1 letters stand one column apart and narrow
// letters take less room. Rows 10 to 15 of a cell stay empty.
PicImage systemFontSheet(const ConsoleFont& font);

// "gamefont": 16 x 16 cells; each glyph from its cell's second column, in white with a dark
// outline around it (the outline's top row is the cell's first, so a capital's accent has none
// above it). With the font's spacing of -1 two letters share an outline column: their white ink
// stays one column apart, a space adds two more.
PicImage gameFontSheet(const ConsoleFont& font);

#endif
