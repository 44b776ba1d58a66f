#ifndef ZUNT_TOOLKIT_TOVEL_POINT_H
#define ZUNT_TOOLKIT_TOVEL_POINT_H

// A point or a size (x = width, y = height) in toolkit coordinates.
struct tovelPoint {
    float x;
    float y;

    constexpr tovelPoint() : x(0), y(0) {}
    constexpr tovelPoint(float px, float py) : x(px), y(py) {}
};

#endif
