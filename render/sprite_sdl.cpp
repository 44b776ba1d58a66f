#include "render/sprite_sdl.h"

#include "app/globals.h"
#include "app/options.h"
#include "render/engine.h"

namespace {

// Truncated and held within SDL's 16-bit rectangle fields, so far-off positions stay off screen.
Sint16 toPosition(float v)
{
    if (!(v > -32768.0f))
        return -32768;
    if (v > 32767.0f)
        return 32767;
    return static_cast<Sint16>(static_cast<int>(v));
}

Uint16 toExtent(float v)
{
    if (!(v > 0.0f))
        return 0;
    if (v > 65535.0f)
        return 65535;
    return static_cast<Uint16>(static_cast<int>(v));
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

int SpriteSDL::drawSurface(float dx, float dy, float sx, float sy, float w, float h)
{
    for (;;) {
        if (!m_zoomed && !m_image)
            return 0;
        if (!currentEngine || !currentEngine->m_screen)
            return -1;
        SDL_Surface* source = drawnSurface();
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
        // A blit that lies wholly outside the clip rectangle (much of the map's border, cut off
        // by the view) draws nothing: SDL is not asked.
        const SDL_Rect& clip = currentEngine->m_screen->clip_rect;
        if (src.w == 0 || src.h == 0 || dst.x >= clip.x + clip.w || dst.y >= clip.y + clip.h ||
            dst.x + src.w <= clip.x || dst.y + src.h <= clip.y)
            return 0;
        int result = SDL_BlitSurface(source, &src, currentEngine->m_screen, &dst);
        if (result != -2)
            return result;
        // The video memory behind the surface was lost: reload the image in place.
        while (SDL_LockSurface(source) < 0)
            SDL_Delay(10);
        SDL_UnlockSurface(source);
        freeZoomCaches();
        if (!loadSurfaceFromFile(m_fileName, m_index))
            return -1;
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

void SpriteSDL::stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh)
{
    if (!m_zoomed && !m_image)
        return;
    if (!m_image || sw == 0 || sh == 0)
        return;
    float zx = dw / sw;
    float zy = dh / sh;
    float tw = m_image->w * zx;
    float th = m_image->h * zy;
    float cw = m_zoomed ? static_cast<float>(m_zoomed->w) : static_cast<float>(m_image->w);
    float ch = m_zoomed ? static_cast<float>(m_zoomed->h) : static_cast<float>(m_image->h);
    if (cw != tw || ch != th)
        updateZoom(tw, th, options.smoothstretch ? 1 : 0, false);
    drawSurface(dx, dy, sx * zx, sy * zy, dw, dh);
}
