#ifndef ZUNT_TOOLKIT_TOVEL_COLOR_H
#define ZUNT_TOOLKIT_TOVEL_COLOR_H

// A colour of four components 0..1. A negative alpha asks PaintRect to keep the current colour.
// A default-constructed colour is white.
struct tovelColor {
    float r;
    float g;
    float b;
    float a;

    constexpr tovelColor() : r(1), g(1), b(1), a(1) {}
    constexpr tovelColor(float cr, float cg, float cb, float ca) : r(cr), g(cg), b(cb), a(ca) {}
};

#endif
