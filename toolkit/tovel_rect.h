#ifndef ZUNT_TOOLKIT_TOVEL_RECT_H
#define ZUNT_TOOLKIT_TOVEL_RECT_H

// A rectangle in absolute toolkit coordinates; the fields come in the order left, right, top, bottom.
struct tovelRect {
    float left;
    float right;
    float top;
    float bottom;

    constexpr tovelRect() : left(0), right(0), top(0), bottom(0) {}
    constexpr tovelRect(float l, float r, float t, float b) : left(l), right(r), top(t), bottom(b) {}
};

#endif
