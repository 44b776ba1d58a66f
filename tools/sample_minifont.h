#ifndef ZUNT_TOOLS_SAMPLE_MINIFONT_H
#define ZUNT_TOOLS_SAMPLE_MINIFONT_H

// The small font of the sample data, drawn from a table of its own: a glyph sheet of 8 x 8 cells,
// codes 32..255 (windows-1252) in rows of 32, code 32 in the top-left cell. Every glyph leaves its
// cell's first column blank and starts its ink in the second, so the width measured from the
// sheet (the rightmost inked column) holds one blank column between letters. Capitals and digits
// stand in rows 1 to 5, small letters in rows 2 to 5 with ascenders from row 1 and descenders in
// rows 6 and 7; accents sit in rows 0 and 1. Codes without a glyph stay empty.

#include <cstdint>

#include "tools/data_writers/pic_writer.h"

PicImage miniFontSheet(uint32_t ink);

// The sample's "aafont", from the same table: 8 x 16 cells, each glyph from the cell's first
// column (one column wide: the second), since that font's spacing of 1 keeps letters apart; as
// narrow as the minifont, but taller in its eight rows, so a line fits the 8-px labels and reads
// apart from the minifont: capitals, digits and ascenders in rows 0 to 6, small letters in rows 2
// to 6, descenders in row 7; an accented capital five rows high from row 2 under its accent.
PicImage aaFontSheet(uint32_t ink);

#endif
