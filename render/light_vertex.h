#ifndef ZUNT_RENDER_LIGHT_VERTEX_H
#define ZUNT_RENDER_LIGHT_VERTEX_H

#include <cstdint>

// One tile of the map view's light grid; the map view fills the grid every frame.
struct LightVertex {
    int32_t x;  // screen position of the tile's top-left corner
    int32_t y;
    int32_t alpha;  // darkness 0..255, 255 fully dark
    int32_t red;  // sums of the light colours reaching the tile
    int32_t green;
    int32_t blue;
    int32_t count;  // contributions summed, at least 1
};

// Light modes (option lighteffects).
enum {
    LIGHT_NONE = 0,
    LIGHT_SIMPLE = 1,
    LIGHT_BETTER = 2,
    LIGHT_BEST = 3,
};

#endif
