#ifndef ZUNT_TOOLKIT_TOVEL_IMAGE_H
#define ZUNT_TOOLKIT_TOVEL_IMAGE_H

#include "toolkit/tovel_point.h"

// A picture the skin painter can draw into a rectangle. The image adds the toolkit translation itself.
class tovelImage {
public:
    virtual ~tovelImage() {}
    virtual void Paint(float x, float y, float width, float height) = 0;
    virtual float GetWidth() = 0;
    virtual float GetHeight() = 0;

    tovelPoint GetSize() { return tovelPoint(GetWidth(), GetHeight()); }
};

#endif
