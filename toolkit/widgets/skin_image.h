#ifndef ZUNT_TOOLKIT_WIDGETS_SKIN_IMAGE_H
#define ZUNT_TOOLKIT_WIDGETS_SKIN_IMAGE_H

#include "toolkit/tovel_image.h"

// One rectangle of the UI sheet. It holds no pixels and no pointer to the sheet: it finds the current
// sheet each time it paints, so a reloaded sheet needs no new images.
class skinImage : public tovelImage {
public:
    // A width or height of exactly -1 takes the sheet's at this moment, or 0 without a sheet.
    skinImage(float x, float y, float width, float height);
    ~skinImage() override;

    // Draws the w x h part of the sheet that starts at the source corner, unscaled, at (x, y) plus the
    // toolkit translation; nothing without a sheet.
    void Paint(float x, float y, float w, float h) override;
    float GetWidth() override { return m_width; }
    float GetHeight() override { return m_height; }

    float m_sourceX;
    float m_sourceY;
    float m_width;
    float m_height;
};

#endif
