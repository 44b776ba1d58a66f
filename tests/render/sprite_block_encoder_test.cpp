/*
 * Checks two sprite block writers by encoding a drawn 32x32 cell to a temporary file and reading
 * it back. One writer takes colours close to magenta as transparent, the other keeps them as
 * colour, so one cell gives different pixels and a predictable difference in size. A last test
 * starts a block at the cell's corner and checks the printed warning.
 */
#include <gtest/gtest.h>

#include "render/sprite.h"
#include "render/sprite_block_encoder.h"
#include "render/surface.h"
#include "tests/render/render_env.h"

using namespace render_test;

namespace {

SurfaceHolder cell(bool endsClear)
{
    SurfaceHolder holder(SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 32, SPRITE_RMASK, SPRITE_GMASK,
                                              SPRITE_BMASK, SPRITE_AMASK));
    SDL_Surface* s = holder.get();
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 0, 255, 255));
    SDL_Rect a = {3, 0, 5, 2};
    SDL_FillRect(s, &a, SDL_MapRGBA(s->format, 10, 200, 30, 255));
    SDL_Rect b = {0, 10, 32, 1};
    SDL_FillRect(s, &b, SDL_MapRGBA(s->format, 253, 2, 253, 255));  // near magenta
    // Decides how the block ends: width 4 colours x 20 to 23 and leaves 24 to 31 transparent,
    // width 12 colours through x 31.
    SDL_Rect c = {20, 31, Uint16(endsClear ? 4 : 12), 1};
    SDL_FillRect(s, &c, SDL_MapRGBA(s->format, 1, 2, 3, 255));
    return holder;
}

// Encodes with one of the writers and decodes the block again.
int roundTrip(int (*writer)(FILE*, SDL_Surface*, int, int), SDL_Surface* source, SDL_Surface* decoded)
{
    FILE* f = tmpfile();
    int size = writer(f, source, 0, 0);
    rewind(f);
    // The target starts as a copy of the cell and is reused, so old pixels could match without
    // being decoded.
    SDL_FillRect(decoded, nullptr, SDL_MapRGBA(decoded->format, 255, 0, 255, 255));
    EXPECT_EQ(readSprData(f, decoded, 0, 0), 0);
    fclose(f);
    return size;
}

}  // namespace

TEST(SpriteBlockEncoder, BlocksDecodeToTheirCell)
{
    startVideo();
    for (bool endsClear : {true, false}) {
        SurfaceHolder sourceHolder = cell(endsClear);
        SurfaceHolder decodedHolder = cell(endsClear);
        SDL_Surface* source = sourceHolder.get();
        SDL_Surface* decoded = decodedHolder.get();
        int tolerant = roundTrip(writeSpriteBlock, source, decoded);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                Rgba s = pixelAt(source, x, y);
                // Row 10's (253, 2, 253) falls within these bounds, so it must come back as pure
                // magenta.
                bool clear = s.r >= 252 && s.g <= 3 && s.b >= 252;
                ASSERT_EQ(pixelAt(decoded, x, y), clear ? (Rgba{255, 0, 255, 255}) : s) << x << "," << y;
            }
        int exact = roundTrip(writeSpriteBlockExactKey, source, decoded);
        // The near-magenta row is colour for the exact key.
        EXPECT_EQ(pixelAt(decoded, 5, 10), (Rgba{253, 2, 253, 255}));
        EXPECT_EQ(pixelAt(decoded, 5, 11), (Rgba{255, 0, 255, 255}));
        // The exact key adds the row (two run counts and 32 triples); a closing transparent run
        // is left out of the first writer's size only.
        EXPECT_EQ(exact - tolerant, 4 + 32 * 3 + (endsClear ? 2 : 0)) << endsClear;
    }
}

TEST(SpriteBlockEncoder, ReadsOutsideTheSurfaceAreReported)
{
    startVideo();
    SurfaceHolder source = cell(true);
    testing::internal::CaptureStdout();
    FILE* f = tmpfile();
    // Only pixel (31, 31) of this block lies on the surface; the next one in the row, (32, 31),
    // gives the expected warning.
    writeSpriteBlockExactKey(f, source.get(), 31, 31);
    fclose(f);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Warning: Trying to access a pixel out of boundaries - 32, 31 on a 32x32 image\n1\n"),
              std::string::npos);
}
