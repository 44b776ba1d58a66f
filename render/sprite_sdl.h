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

    // Blits the zoom cache, the tinted copy or the image; the SDL blit result (0 without a
    // call when the blit lies wholly outside the window's clip rectangle).
    int drawSurface(float dx, float dy, float sx, float sy, float w, float h);
    // The surface drawSurface blits now: the zoom cache, the tinted copy or the image.
    SDL_Surface* drawnSurface();

    Sprite* newEmpty() const override;

private:
    SpriteSDL() = default;
    // drawSurface once SDL reported the source's video memory lost.
    __attribute__((noinline, cold)) int drawAfterLoss(SDL_Surface* lost, float dx, float dy, float sx,
                                                      float sy, float w, float h);
};

#endif
