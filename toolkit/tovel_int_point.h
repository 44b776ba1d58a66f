#ifndef ZUNT_TOOLKIT_TOVEL_INT_POINT_H
#define ZUNT_TOOLKIT_TOVEL_INT_POINT_H

#include <cstdint>

// A whole-pixel offset (caption offsets, text margins).
struct tovelIntPoint {
    int32_t x;
    int32_t y;

    constexpr tovelIntPoint() : x(0), y(0) {}
    constexpr tovelIntPoint(int32_t px, int32_t py) : x(px), y(py) {}
};

#endif
