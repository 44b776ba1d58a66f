#ifndef ZUNT_TOOLS_SAMPLE_UI_SHEET_H
#define ZUNT_TOOLS_SAMPLE_UI_SHEET_H

// The sample's UI sheet (picture 3 of Lumeth.pic) and the small drawing helpers the sample's
// other pictures share with it.

#include <cstdint>

#include "tools/data_writers/pic_writer.h"

// The sample's pseudo-random texture: one sequence for every picture, drawn in a fixed order, so
// the files come out the same on every build.
struct SampleNoise {
    uint32_t seed = 12345;
    int next(int range);
};

uint32_t rgb(int r, int g, int b);

// 384 x 320 pixels. A piece at every rectangle a window takes from the sheet: the skins of the
// widgets (backgrounds, frames, buttons, scrollbar, text and check boxes, tabs, picture
// buttons), the two cursors, the ten empty equipment slots (each with the number of the slot
// that shows it), the full and the empty health and mana bars with their icons, the status bar
// and its fifteen status icons, skulls and mark, the creatures' party shields, skulls and
// emblems, the VIP types' icons and the trade window's icon. Pieces that tell states or kinds
// apart differ in colour and symbol.
PicImage uiSheet(SampleNoise& noise);

#endif
