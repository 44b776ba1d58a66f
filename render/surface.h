#ifndef ZUNT_RENDER_SURFACE_H
#define ZUNT_RENDER_SURFACE_H

// Owned SDL surfaces, scoped surface locks and raw pixel access.

#include <SDL/SDL.h>
#include <cstdint>
#include <cstring>
#include <memory>

struct SurfaceFree {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// An SDL surface that is freed with its holder.
using SurfaceHolder = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Locks a surface for pixel access for the life of the lock, but only when SDL needs it
// (SDL_MUSTLOCK: an RLE-encoded, hardware or offset surface); unlocks it on every way out.
class SurfaceLock {
public:
    explicit SurfaceLock(SDL_Surface* surface)
        : m_surface(surface), m_locked(surface && SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) == 0),
          m_ready(surface && (m_locked || !SDL_MUSTLOCK(surface)))
    {
    }
    ~SurfaceLock()
    {
        if (m_locked)
            SDL_UnlockSurface(m_surface);
    }
    SurfaceLock(const SurfaceLock&) = delete;
    SurfaceLock& operator=(const SurfaceLock&) = delete;

    // False without a surface or when SDL refused the lock: the pixels must not be touched.
    explicit operator bool() const { return m_ready; }

private:
    SDL_Surface* m_surface;
    bool m_locked;
    bool m_ready;
};

// True when (x, y) lies inside the surface and the surface has pixel data.
inline bool surfaceHasPixel(const SDL_Surface* surface, int x, int y)
{
    return surface && surface->pixels && x >= 0 && y >= 0 && x < surface->w && y < surface->h;
}

// The raw value of the pixel at (x, y): 1 to 4 bytes, low byte first, at y * pitch + x * bytes
// per pixel. The position must be inside the surface (surfaceHasPixel) and the surface locked.
inline uint32_t readSurfacePixel(const SDL_Surface* surface, int x, int y)
{
    const uint8_t* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch +
                       x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return static_cast<uint32_t>(p[0] | (p[1] << 8));
    case 3: return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16));
    default: {
        uint32_t value;
        memcpy(&value, p, 4);
        return value;
    }
    }
}

// Writes the raw value of the pixel at (x, y) in the surface's width; as readSurfacePixel.
inline void writeSurfacePixel(SDL_Surface* surface, int x, int y, uint32_t value)
{
    uint8_t* p =
        static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1: *p = static_cast<uint8_t>(value); break;
    case 2:
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        break;
    case 3:
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
        break;
    default: memcpy(p, &value, 4); break;
    }
}

// Asks for every line of the surface's pixels ahead of their use. The surface is locked (or needs
// no lock).
inline void prefetchPixels(const SDL_Surface* surface)
{
    if (!surface || !surface->pixels)
        return;
    const uint8_t* pixels = static_cast<const uint8_t*>(surface->pixels);
    const size_t row = static_cast<size_t>(surface->w) * surface->format->BytesPerPixel;
    for (int y = 0; y < surface->h; ++y)
        for (size_t b = 0; b < row; b += 64)
            __builtin_prefetch(pixels + static_cast<size_t>(y) * surface->pitch + b);
}

#endif
