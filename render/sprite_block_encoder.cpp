/*
 * Turns a 32x32 cell of a surface into alternating transparent and coloured runs, built whole in
 * memory before anything is written. Both public writers share one encoder and differ in their
 * test for a transparent pixel and in whether a closing transparent run counts towards the size.
 * The runs start with a transparent one, so their order alone tells the two kinds apart.
 */
#include "render/sprite_block_encoder.h"

#include <cstdint>
#include <vector>

#include "render/surface.h"

namespace {

// A pixel of the surface, or nothing (with a warning) outside it.
bool readPixel(SDL_Surface* s, int x, int y, uint8_t& r, uint8_t& g, uint8_t& b)
{
    if (!surfaceHasPixel(s, x, y)) {
        printf("Warning: Trying to access a pixel out of boundaries - %d, %d on a %dx%d image\n", x, y, s->w,
               s->h);
        // Black passes neither transparency test, so a pixel outside the surface is stored as a
        // coloured one.
        r = g = b = 0;
        return false;
    }
    SDL_GetRGB(readSurfacePixel(s, x, y), s->format, &r, &g, &b);
    return true;
}

void putU16(std::vector<uint8_t>& out, size_t at, unsigned v)
{
    out[at] = static_cast<uint8_t>(v);
    out[at + 1] = static_cast<uint8_t>(v >> 8);
}

template <typename IsClear>
int encode(FILE* file, SDL_Surface* surface, int x0, int y0, IsClear isClear, bool exact)
{
    SurfaceLock lock(surface);
    if (!lock)
        return -1;
    std::vector<uint8_t> out(2, 0);
    bool coloured = false;
    size_t countAt = out.size();
    out.resize(out.size() + 2);
    unsigned count = 0;
    size_t closingClear = 0;
    for (int n = 0; n < 32 * 32; ++n) {
        uint8_t r, g, b;
        if (!readPixel(surface, x0 + n % 32, y0 + n / 32, r, g, b) && exact)
            printf("%d\n", n);
        bool clear = isClear(r, g, b);
        // True when the pixel's kind differs from the open run's; a coloured first pixel closes
        // the opening transparent run at count 0.
        if (clear == coloured) {
            // The run ends: store its count and start the other kind.
            putU16(out, countAt, count);
            coloured = !coloured;
            // An index, not a pointer, since growing the vector may move its bytes.
            countAt = out.size();
            out.resize(out.size() + 2);
            count = 0;
        }
        if (!clear)
            out.insert(out.end(), {r, g, b});
        ++count;
    }
    putU16(out, countAt, count);
    if (!coloured)
        closingClear = 2;
    // The size field doesn't count itself: a wholly transparent cell makes 4 bytes, giving size 2
    // with exact and 0 otherwise.
    size_t size = out.size() - 2 - (exact ? 0 : closingClear);
    putU16(out, 0, static_cast<unsigned>(size));
    if (file)
        fwrite(out.data(), 1, out.size(), file);
    return static_cast<int>(size);
}

}  // namespace

int writeSpriteBlock(FILE* file, SDL_Surface* surface, int x0, int y0)
{
    return encode(
        file, surface, x0, y0, [](uint8_t r, uint8_t g, uint8_t b) { return r >= 252 && g <= 3 && b >= 252; },
        false);
}

int writeSpriteBlockExactKey(FILE* file, SDL_Surface* surface, int x0, int y0)
{
    return encode(
        file, surface, x0, y0,
        [](uint8_t r, uint8_t g, uint8_t b) {
            return (r == 255 && g == 0 && b == 255) || (r == 254 && g == 0 && b == 254);
        },
        true);
}
