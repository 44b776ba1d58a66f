#ifndef ZUNT_RENDER_OUTFIT_PALETTE_H
#define ZUNT_RENDER_OUTFIT_PALETTE_H

#include <cstdint>

// The outfit colours, 0x00RRGGBB; index = row * 19 + column (column 0 grey, 1..18 the hues).
constexpr int OUTFIT_PALETTE_SIZE = 133;
extern const uint32_t OUTFIT_PALETTE[OUTFIT_PALETTE_SIZE];

#endif
