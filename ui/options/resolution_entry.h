#ifndef ZUNT_UI_OPTIONS_RESOLUTION_ENTRY_H
#define ZUNT_UI_OPTIONS_RESOLUTION_ENTRY_H

#include <cstdint>

class winGraphicsOptions_t;

// One display mode of the graphics dialog's list, and the dialog that listed it.
struct ResolutionEntry {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bpp = 0;
    winGraphicsOptions_t* dialog = nullptr;
};

#endif
