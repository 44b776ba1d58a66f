#ifndef ZUNT_RENDER_SPRITE_SDL_H
#define ZUNT_RENDER_SPRITE_SDL_H

#include "render/sprite.h"

// A sprite blitted from software surfaces onto currentEngine's window surface.
class SpriteSDL : public Sprite {
public:
    SpriteSDL(const std::string& fileName, int index);
    SpriteSDL(int width, int height, float red, float green, float blue, float alpha);

    void blit(float dx, float dy, float sx, float sy, float w, float h) override;
    void stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh) override;
    // stretchBlit (x, y, 0, 0, 32, 32, 32 x scale, 32 x scale) onto the screen, currentEngine's
    // window surface: a map cell's sprite, without the conversions to and from floating point
    // when it is drawn unscaled. Inline: the map draws thousands a frame.
    void drawCell(SDL_Surface* screen, int x, int y, float scale)
    {
        SDL_Surface* image = m_image.get();
        if (m_zoomed || scale != 1.0f || !image || !screen) {
            drawCellScaled(x, y, scale);
            return;
        }
        // The image or its tinted copy, whole, at (x, y) held within SDL's 16-bit positions.
        SDL_Surface* source = colourFactorsSet() && m_colored ? m_colored.get() : image;
        const int left = x < -32768 ? -32768 : x > 32767 ? 32767 : x;
        const int top = y < -32768 ? -32768 : y > 32767 ? 32767 : y;
        const SDL_Rect& clip = screen->clip_rect;
        if (left >= clip.x + clip.w || top >= clip.y + clip.h || left + 32 <= clip.x || top + 32 <= clip.y)
            return;
        SDL_Rect src = {0, 0, 32, 32};
        SDL_Rect dst = {static_cast<Sint16>(left), static_cast<Sint16>(top), 0, 0};
        if (SDL_BlitSurface(source, &src, screen, &dst) == -2)
            drawAfterLoss(source, static_cast<float>(x), static_cast<float>(y), 0, 0, 32, 32);
    }

    // Blits the zoom cache, the tinted copy or the image; the SDL blit result (0 without a
    // call when the blit lies wholly outside the window's clip rectangle).
    int drawSurface(float dx, float dy, float sx, float sy, float w, float h);
    // The surface drawSurface blits now: the zoom cache, the tinted copy or the image.
    SDL_Surface* drawnSurface();

    Sprite* newEmpty() const override;

private:
    SpriteSDL() = default;
    // drawCell through stretchBlit.
    __attribute__((noinline)) void drawCellScaled(int x, int y, float scale);
    // drawSurface once SDL reported the source's video memory lost.
    __attribute__((noinline, cold)) int drawAfterLoss(SDL_Surface* lost, float dx, float dy, float sx,
                                                      float sy, float w, float h);
};

#endif
