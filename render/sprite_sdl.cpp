#include "render/sprite_sdl.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/globals.h"
#include "app/options.h"
#include "render/engine.h"

namespace {

// v held within [low, high] (NaN as low), then truncated: the conversion never overflows.
int clampedTruncation(float v, float low, float high)
{
#if defined(__SSE2__)
    // maxss gives its second operand for NaN; without branches.
    const __m128 held = _mm_min_ss(_mm_max_ss(_mm_set_ss(v), _mm_set_ss(low)), _mm_set_ss(high));
    return _mm_cvttss_si32(held);
#else
    v = v > low ? v : low;
    return static_cast<int>(v < high ? v : high);
#endif
}

// Truncated and held within SDL's 16-bit rectangle fields, so far-off positions stay off screen.
Sint16 toPosition(float v)
{
    return static_cast<Sint16>(clampedTruncation(v, -32768.0f, 32767.0f));
}

Uint16 toExtent(float v)
{
    return static_cast<Uint16>(clampedTruncation(v, 0.0f, 65535.0f));
}

}  // namespace

SpriteSDL::SpriteSDL(const std::string& fileName, int index) : Sprite(fileName, index) {}

SpriteSDL::SpriteSDL(int width, int height, float red, float green, float blue, float alpha)
    : Sprite(width, height, red, green, blue, alpha)
{
}

Sprite* SpriteSDL::newEmpty() const
{
    return new SpriteSDL();
}

SDL_Surface* SpriteSDL::drawnSurface()
{
    return m_zoomed ? m_zoomed : (colourFactorsSet() && m_colored ? m_colored.get() : m_image.get());
}

namespace {

// One blit of the source to the screen; 0 without asking SDL when it lies wholly outside the clip
// rectangle (much of the map's border, cut off by the view): it would draw nothing.
inline int blitTo(SDL_Surface* source, SDL_Surface* screen, float dx, float dy, float sx, float sy, float w,
                  float h)
{
    SDL_Rect src;
    src.x = toPosition(sx);
    src.y = toPosition(sy);
    src.w = toExtent(w);
    src.h = toExtent(h);
    SDL_Rect dst;
    dst.x = toPosition(dx);
    dst.y = toPosition(dy);
    dst.w = 0;
    dst.h = 0;
    const SDL_Rect& clip = screen->clip_rect;
    if (src.w == 0 || src.h == 0 || dst.x >= clip.x + clip.w || dst.y >= clip.y + clip.h ||
        dst.x + src.w <= clip.x || dst.y + src.h <= clip.y)
        return 0;
    return SDL_BlitSurface(source, &src, screen, &dst);
}

}  // namespace

int SpriteSDL::drawSurface(float dx, float dy, float sx, float sy, float w, float h)
{
    if (!m_zoomed && !m_image)
        return 0;
    SDL_Surface* screen = currentEngine ? currentEngine->m_screen : nullptr;
    if (!screen)
        return -1;
    SDL_Surface* source = drawnSurface();
    const int result = blitTo(source, screen, dx, dy, sx, sy, w, h);
    return result == -2 ? drawAfterLoss(source, dx, dy, sx, sy, w, h) : result;
}

int SpriteSDL::drawAfterLoss(SDL_Surface* lost, float dx, float dy, float sx, float sy, float w, float h)
{
    // The video memory behind the surface was lost: reload the image in place and blit again.
    for (SDL_Surface* source = lost;;) {
        while (SDL_LockSurface(source) < 0)
            SDL_Delay(10);
        SDL_UnlockSurface(source);
        freeZoomCaches();
        if (!loadSurfaceFromFile(m_fileName, m_index))
            return -1;
        if (!m_zoomed && !m_image)
            return 0;
        SDL_Surface* screen = currentEngine ? currentEngine->m_screen : nullptr;
        if (!screen)
            return -1;
        source = drawnSurface();
        const int result = blitTo(source, screen, dx, dy, sx, sy, w, h);
        if (result != -2)
            return result;
    }
}

void SpriteSDL::blit(float dx, float dy, float sx, float sy, float w, float h)
{
    // Unscaled drawing comes from the image; scaled copies stay for the next scaled draw.
    m_zoomed = nullptr;
    if (!m_image)
        return;
    drawSurface(dx, dy, sx, sy, w, h);
}

void SpriteSDL::drawCellScaled(int x, int y, float scale)
{
    const float size = 32 * scale;
    stretchBlit(static_cast<float>(x), static_cast<float>(y), 0, 0, 32, 32, size, size);
}

void SpriteSDL::stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh)
{
    SDL_Surface* image = m_image.get();
    if (!image || sw == 0 || sh == 0)
        return;
    SDL_Surface* screen = currentEngine ? currentEngine->m_screen : nullptr;
    if (!m_zoomed && dw == sw && dh == sh) {
        // Unscaled without a scaled copy in use (the map at scale 1): what the scaling below
        // comes to, from the image or its tinted copy.
        if (!screen)
            return;
        SDL_Surface* source = colourFactorsSet() && m_colored ? m_colored.get() : image;
        if (blitTo(source, screen, dx, dy, sx, sy, dw, dh) == -2)
            drawAfterLoss(source, dx, dy, sx, sy, dw, dh);
        return;
    }
    float zx = dw / sw;
    float zy = dh / sh;
    float tw = image->w * zx;
    float th = image->h * zy;
    float cw = m_zoomed ? static_cast<float>(m_zoomed->w) : static_cast<float>(image->w);
    float ch = m_zoomed ? static_cast<float>(m_zoomed->h) : static_cast<float>(image->h);
    if (cw != tw || ch != th)
        updateZoom(tw, th, options.smoothstretch ? 1 : 0, false);
    // drawSurface (dx, dy, sx x zx, sy x zy, dw, dh), here where every sprite of the map is drawn.
    if (!screen)
        return;
    SDL_Surface* source = drawnSurface();
    if (blitTo(source, screen, dx, dy, sx * zx, sy * zy, dw, dh) == -2)
        drawAfterLoss(source, dx, dy, sx * zx, sy * zy, dw, dh);
}
