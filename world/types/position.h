#ifndef ZUNT_WORLD_TYPES_POSITION_H
#define ZUNT_WORLD_TYPES_POSITION_H

#include <cstdint>

// A map position; on the wire U16 x, U16 y, U8 z.
struct Position {
    uint32_t x = 0;
    uint32_t y = 0;
    uint32_t z = 0;

    Position() = default;
    Position(uint32_t px, uint32_t py, uint32_t pz) : x(px), y(py), z(pz) {}

    bool operator==(const Position& o) const { return x == o.x && y == o.y && z == o.z; }
    bool operator!=(const Position& o) const { return !(*this == o); }
};

#endif
