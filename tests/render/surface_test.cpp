/*
 * Checks the helpers for raw SDL surfaces: pixel reads and writes, the bounds test, the scoped
 * lock and the owning holder. Each test makes small software surfaces and compares the helpers'
 * results with the bytes, lock count or reference count that SDL itself keeps. The lock test needs
 * a video mode and a surface that SDL has really encoded, so it calls startVideo() before
 * encodedSurface().
 */
#include "render/surface.h"

#include <gtest/gtest.h>

#include "tests/render/render_env.h"

using namespace render_test;

namespace {

SurfaceHolder makeSurface(int width, int height, int bpp)
{
    return SurfaceHolder(SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, bpp, 0, 0, 0, 0));
}

// A surface whose pixels are only valid while it is locked: key-coded and RLE-encoded by a blit.
SurfaceHolder encodedSurface()
{
    SurfaceHolder s = makeSurface(8, 8, 32);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 10, 20, 30));
    SDL_Rect clear = {0, 0, 8, 4};
    SDL_FillRect(s.get(), &clear, SDL_MapRGB(s->format, 255, 0, 255));
    // The key is the colour of rows 0 to 3, so only rows 4 to 7 stay opaque.
    SDL_SetColorKey(s.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(s->format, 255, 0, 255));
    SurfaceHolder target = makeSurface(8, 8, 32);
    // Setting the key only asks for RLE; SDL encodes the surface at its first blit, and
    // SDL_MUSTLOCK is true from then on.
    SDL_BlitSurface(s.get(), nullptr, target.get(), nullptr);
    return s;
}

// Reads the pixel at (x, y) under a lock and returns from inside the lock's scope.
uint32_t readAndLeave(SDL_Surface* s, int x, int y, bool* wasLocked)
{
    SurfaceLock lock(s);
    *wasLocked = s->locked > 0;
    if (!lock)
        return 0;
    // The result is computed before the lock's destructor runs, so the pixel is still read under
    // the lock.
    return readSurfacePixel(s, x, y);
}

}  // namespace

TEST(Surface, PixelsOfEveryWidthAreWrittenLowByteFirstAndReadBack)
{
    struct Case {
        int bpp;
        uint32_t value;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {8, 0xA5, {0xA5}},
        {16, 0xBEEF, {0xEF, 0xBE}},
        {24, 0x123456, {0x56, 0x34, 0x12}},
        {32, 0x89ABCDEF, {0xEF, 0xCD, 0xAB, 0x89}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bpp);
        SurfaceHolder s = makeSurface(5, 3, c.bpp);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->format->BytesPerPixel, c.bpp / 8);
        SDL_FillRect(s.get(), nullptr, 0);
        writeSurfacePixel(s.get(), 3, 2, c.value);
        // Rows are pitch bytes apart, which can exceed the pixels' own size: at 24 bits, 5 pixels
        // take 15 bytes and SDL pads the row to 16, so (3, 2) starts at 2 * 16 + 3 * 3 = 41.
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + 2 * s->pitch + 3 * (c.bpp / 8);
        EXPECT_EQ(std::vector<uint8_t>(p, p + c.bpp / 8), c.bytes);
        EXPECT_EQ(readSurfacePixel(s.get(), 3, 2), c.value);
        // The neighbours on both sides and the row above are untouched.
        EXPECT_EQ(readSurfacePixel(s.get(), 2, 2), 0u);
        EXPECT_EQ(readSurfacePixel(s.get(), 4, 2), 0u);
        EXPECT_EQ(readSurfacePixel(s.get(), 3, 1), 0u);
    }
}

TEST(Surface, PixelPositionsInsideTheSurface)
{
    SurfaceHolder s = makeSurface(4, 3, 32);
    struct Case {
        int x, y;
        bool inside;
    } cases[] = {{0, 0, true}, {3, 2, true}, {4, 0, false}, {0, 3, false}, {-1, 0, false}, {0, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(surfaceHasPixel(s.get(), c.x, c.y), c.inside) << c.x << "," << c.y;
    EXPECT_FALSE(surfaceHasPixel(nullptr, 0, 0));
}

TEST(Surface, LockOnlyWhereSdlNeedsItAndUnlockOnEveryWayOut)
{
    startVideo();
    SurfaceHolder plain = makeSurface(8, 8, 32);
    SDL_FillRect(plain.get(), nullptr, SDL_MapRGB(plain->format, 1, 2, 3));
    SurfaceHolder encoded = encodedSurface();
    ASSERT_TRUE(SDL_MUSTLOCK(encoded.get()));
    ASSERT_FALSE(SDL_MUSTLOCK(plain.get()));

    // Preset to the opposite of what is expected, so a flag that is never written fails the test.
    bool wasLocked = true;
    EXPECT_EQ(readAndLeave(plain.get(), 1, 1, &wasLocked), SDL_MapRGB(plain->format, 1, 2, 3));
    EXPECT_FALSE(wasLocked);
    EXPECT_EQ(plain->locked, 0);

    wasLocked = false;
    EXPECT_EQ(readAndLeave(encoded.get(), 1, 6, &wasLocked), SDL_MapRGB(encoded->format, 10, 20, 30));
    EXPECT_TRUE(wasLocked);
    EXPECT_EQ(encoded->locked, 0);

    // Locks nest: the inner one leaves the outer one standing.
    {
        SurfaceLock outer(encoded.get());
        {
            SurfaceLock inner(encoded.get());
            EXPECT_EQ(encoded->locked, 2);
        }
        EXPECT_EQ(encoded->locked, 1);
        EXPECT_TRUE(outer);
    }
    EXPECT_EQ(encoded->locked, 0);

    SurfaceLock none(nullptr);
    EXPECT_FALSE(none);
}

TEST(Surface, HolderFreesItsSurface)
{
    SurfaceHolder s = makeSurface(2, 2, 32);
    SDL_Surface* raw = s.get();
    // Without this reference, reading refcount after the reset would touch freed memory.
    ++raw->refcount;  // a second owner keeps it alive to be looked at
    s.reset();
    EXPECT_EQ(raw->refcount, 1);
    SDL_FreeSurface(raw);
}
