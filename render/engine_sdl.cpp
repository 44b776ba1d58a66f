/*
 * Draws with SDL's own surface calls and SDL_gfx into the window surface m_screen. The constructor
 * sets the video mode, places the window, turns off the toolkit's OpenGL colours and loads the
 * fonts and sheets, then installs the clip hook. That hook and setClipping set the same clip
 * rectangle on the surface, so the latest call wins, and resetClipping lifts it. Failure to get a
 * window ends the process in resize.
 */
#include "render/engine_sdl.h"

#include <SDL/SDL_gfxPrimitives.h>
#include <cstdio>
#include <cstdlib>

#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "platform/window_placement.h"
#include "render/kept_sprite_file.h"
#include "render/sprite_sdl.h"
#include "toolkit/tovel_global_state.h"

#include "app/error_box.h"

void enginesdl_set_clip(float left, float right, float top, float bottom)
{
    // The hook is a plain function without an engine of its own, so it must cope with being called
    // before currentEngine is set.
    if (!currentEngine || !currentEngine->m_screen)
        return;
    SDL_Rect r;
    r.x = static_cast<Sint16>(static_cast<int>(left));
    r.y = static_cast<Sint16>(static_cast<int>(top));
    // The size is subtracted first and truncated afterwards: left 10.5 and right 20.25 give x 10
    // and width 9.
    r.w = static_cast<Uint16>(static_cast<int>(right - left));
    r.h = static_cast<Uint16>(static_cast<int>(bottom - top));
    SDL_SetClipRect(currentEngine->m_screen, &r);
}

EngineSDL::EngineSDL()
{
    logPrintf(0, LOG_INFO, "Starting SDL engine\n");
    m_screen = nullptr;
    SDL_ShowCursor(SDL_DISABLE);
    resize(m_width, m_height);
    // Comes after resize, which makes the window and settles the clamped size that the placement
    // uses.
    placeWindowTopLeft();
    tovelGlobalState::m_glColors = false;
    loadFontsAndSheets();
    SDL_ShowCursor(SDL_ENABLE);
    if (m_arrowCursor)
        SDL_SetCursor(m_arrowCursor);
    tovelGlobalState::m_clipHook = enginesdl_set_clip;
}

EngineSDL::~EngineSDL()
{
    logPrintf(0, LOG_INFO, "Closing SDL engine\n");
    deleteFonts();
    // The pixels kept for sprite reloads were decoded for this display.
    clearDecodedSprites();
}

bool EngineSDL::isSupported()
{
    // A failed mode set exits in resize, so an engine whose constructor returned did get its
    // window surface.
    return true;
}

void EngineSDL::resize(int& width, int& height)
{
    clampAndStoreSize(width, height);
    const uint32_t windowed = SDL_HWSURFACE | SDL_RESIZABLE | SDL_DOUBLEBUF;
    m_videoFlags = options.fullscreen ? windowed | SDL_FULLSCREEN : windowed;
    m_screen = SDL_SetVideoMode(m_width, m_height, m_bpp, m_videoFlags);
    if (!m_screen) {
        char text[512];
        snprintf(text, sizeof text, "Could not set %dx%d video mode: %s\n", m_width, m_height,
                 SDL_GetError());
        show_error_box(text, "ZUNT SDL Engine Failed");
        exit(1);
    }
    // An 8-bit surface draws through a palette. Entry i is set to grey level i, so index 128 shows
    // as (128, 128, 128); this is repeated after each mode set, since the new surface needs its
    // palette filled too.
    if (m_screen->format->BitsPerPixel == 8) {
        SDL_Color grey[256];
        for (int i = 0; i < 256; ++i) {
            grey[i].r = grey[i].g = grey[i].b = static_cast<Uint8>(i);
            grey[i].unused = 0;
        }
        SDL_SetColors(m_screen, grey, 0, 256);
    }
}

void EngineSDL::drawRectangle(float x, float y, float width, float height, float red, float green, float blue,
                              float alpha)
{
    // Fetched once; SDL keeps it current across mode changes.
    static const SDL_VideoInfo* videoInfo = nullptr;
    if (!videoInfo)
        videoInfo = SDL_GetVideoInfo();
    if (!m_screen || !videoInfo)
        return;
    SDL_Rect r;
    r.x = static_cast<Sint16>(static_cast<int>(x));
    r.y = static_cast<Sint16>(static_cast<int>(y));
    r.w = static_cast<Uint16>(static_cast<int>(width));
    r.h = static_cast<Uint16>(static_cast<int>(height));
    // The mask keeps the low eight bits and does not clamp: 255 stays 255, but 256 becomes 0.
    Uint8 cr = static_cast<Uint8>(static_cast<int>(red) & 0xFF);
    Uint8 cg = static_cast<Uint8>(static_cast<int>(green) & 0xFF);
    Uint8 cb = static_cast<Uint8>(static_cast<int>(blue) & 0xFF);
    Uint8 ca = static_cast<Uint8>(static_cast<int>(alpha) & 0xFF);
    // SDL_FillRect overwrites pixels without blending, so only opaque rectangles can take this
    // path; boxRGBA below mixes in the others, and takes two corners instead of a position and
    // size.
    if (alpha == 255) {
        SDL_FillRect(m_screen, &r, SDL_MapRGBA(videoInfo->vfmt, cr, cg, cb, ca));
        return;
    }
    boxRGBA(m_screen, static_cast<Sint16>(static_cast<int>(x)), static_cast<Sint16>(static_cast<int>(y)),
            static_cast<Sint16>(static_cast<int>(x + width)),
            static_cast<Sint16>(static_cast<int>(y + height)), cr, cg, cb, ca);
}

void EngineSDL::drawRectangleOutline(float x, float y, float width, float height, float red, float green,
                                     float blue, float alpha, float thickness)
{
    const SDL_VideoInfo* videoInfo = SDL_GetVideoInfo();
    if (!m_screen || !videoInfo)
        return;
    // The fills are opaque whatever the alpha.
    Uint32 colour = SDL_MapRGBA(videoInfo->vfmt, static_cast<Uint8>(static_cast<int>(red) & 0xFF),
                                static_cast<Uint8>(static_cast<int>(green) & 0xFF),
                                static_cast<Uint8>(static_cast<int>(blue) & 0xFF),
                                static_cast<Uint8>(static_cast<int>(alpha) & 0xFF));
    // Truncated to whole pixels: 2.9 gives 2, and a thickness below 1 gives empty strips.
    int t = static_cast<int>(thickness);
    auto fill = [&](float fx, float fy, float fw, float fh) {
        // A fresh rectangle for each strip, because SDL 1.2 may write the clipped area back into
        // the one it is given.
        SDL_Rect r;
        r.x = static_cast<Sint16>(static_cast<int>(fx));
        r.y = static_cast<Sint16>(static_cast<int>(fy));
        r.w = static_cast<Uint16>(static_cast<int>(fw));
        r.h = static_cast<Uint16>(static_cast<int>(fh));
        SDL_FillRect(m_screen, &r, colour);
    };
    fill(x, y, t, height);
    // Right and bottom strips are pulled in by t to stay inside the box: x 10, width 100 and t 2
    // put the right strip on pixels 108 and 109. Corners are filled twice, which does not show
    // with opaque fills.
    fill(x + width - t, y, t, height);
    fill(x, y, width, t);
    fill(x, y + height - t, width, t);
}

Sprite* EngineSDL::createSprite(const std::string& file, int index)
{
    return new SpriteSDL(file, index);
}

Sprite* EngineSDL::createBlankSprite(int width, int height, float red, float green, float blue, float alpha)
{
    return new SpriteSDL(width, height, red, green, blue, alpha);
}

void EngineSDL::flip()
{
    if (m_screen)
        SDL_Flip(m_screen);
}

void EngineSDL::resetClipping()
{
    // A null rectangle makes SDL clip to the full surface again.
    if (m_screen)
        SDL_SetClipRect(m_screen, nullptr);
}

void EngineSDL::setClipping(int x, int y, int width, int height)
{
    if (!m_screen)
        return;
    SDL_Rect r;
    r.x = static_cast<Sint16>(x);
    r.y = static_cast<Sint16>(y);
    r.w = static_cast<Uint16>(width);
    r.h = static_cast<Uint16>(height);
    SDL_SetClipRect(m_screen, &r);
}

const char* EngineSDL::getName()
{
    return "SDL 1.2";
}

void EngineSDL::placeWindowTopLeft()
{
    place_window_top_left(m_width, m_height);
}
