#ifndef ZUNT_WORLD_TYPES_OUTFIT_H
#define ZUNT_WORLD_TYPES_OUTFIT_H

#include <cstdint>

// A creature's look; lookType 0 shows the creature as the item lookItem.
struct Outfit {
    uint32_t lookType = 0;
    uint32_t head = 0;
    uint32_t body = 0;
    uint32_t legs = 0;
    uint32_t feet = 0;
    uint32_t lookItem = 0;
    uint32_t addons = 0;
};

#endif
