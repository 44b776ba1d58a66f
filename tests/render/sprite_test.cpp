#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include <algorithm>
#include <functional>
#include <memory>

#include "render/kept_sprite_file.h"
#include "render/outfit_palette.h"
#include "render/sprite.h"
#include "render/sprite_sdl.h"
#include "tests/render/render_env.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"

using namespace render_test;

namespace {

// A block given as its runs: transparent, coloured (with one colour repeated), transparent, ...
std::vector<uint8_t> rawBlock(const std::vector<int>& runs, uint32_t rgb = 0x102030, int sizeOverride = -1)
{
    std::vector<uint8_t> body;
    for (size_t i = 0; i < runs.size(); ++i) {
        body.push_back(static_cast<uint8_t>(runs[i]));
        body.push_back(static_cast<uint8_t>(runs[i] >> 8));
        if (i % 2 == 1)
            for (int k = 0; k < runs[i]; ++k)
                body.insert(body.end(), {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                                         static_cast<uint8_t>(rgb)});
    }
    int size = sizeOverride >= 0 ? sizeOverride : static_cast<int>(body.size());
    // The size, then the body, in a block made at its full length (inserting into the two-byte
    // vector draws a false out-of-bounds warning from gcc 12).
    std::vector<uint8_t> block(body.size() + 2);
    block[0] = static_cast<uint8_t>(size);
    block[1] = static_cast<uint8_t>(size >> 8);
    std::copy(body.begin(), body.end(), block.begin() + 2);
    return block;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override { startVideo(); }
    TempDir dir;
};

SprImage patternImage()
{
    SprImage image;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x + y) % 3 != 0)
                image.set(x, y, static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8 | ((x ^ y) & 0xFF)));
    return image;
}

void expectImage(SDL_Surface* s, int ox, int oy, const SprImage& expected)
{
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint32_t p = expected.at(x, y);
            Rgba want = p == SPR_CLEAR ? Rgba{0, 0, 0, 0} : rgbOf(p);
            Rgba got = pixelAt(s, ox + x, oy + y);
            if (want.a == 0)
                ASSERT_EQ(got.a, 0) << "at " << x << "," << y;
            else
                ASSERT_EQ(got, want) << "at " << x << "," << y;
        }
}

}  // namespace

TEST_F(SpriteTest, SpriteFileDecodesPixelForPixel)
{
    SprFile spr(0x4b1e2c87);
    SprImage pattern = patternImage();
    spr.add(SprImage::solid(0x00FF00));
    int id = spr.add(pattern);
    ASSERT_TRUE(writeSprFile(dir.file("a.spr"), spr));

    ProbeSprite s(dir.file("a.spr"), id);
    ASSERT_TRUE(s.hasImage());
    EXPECT_EQ(s.getWidth(), 32);
    EXPECT_EQ(s.getHeight(), 32);
    EXPECT_EQ(s.pixelFormat(), 0x1908u);
    expectImage(s.image(), 0, 0, pattern);
}

TEST_F(SpriteTest, SpriteIdsOneToCountAllLoad)
{
    SprFile spr;
    for (int i = 0; i < 5; ++i)
        spr.add(SprImage::solid(0x010101u * static_cast<uint32_t>(i + 1)));
    ASSERT_TRUE(writeSprFile(dir.file("a.spr"), spr));
    for (int id = 1; id <= 5; ++id) {
        ProbeSprite s(dir.file("a.spr"), id);
        ASSERT_TRUE(s.hasImage()) << id;
        EXPECT_EQ(pixelAt(s.image(), 5, 5), rgbOf(0x010101u * static_cast<uint32_t>(id))) << id;
    }

    struct Case {
        int id;
        const char* output;
    } cases[] = {
        {0, ""},
        {6, "[E] [Sprite::loadSurfaceFromFile] Loading spr index 6 while we have 5 sprites in file.\n"},
        {-1, "[E] [Sprite::loadSurfaceFromFile] Invalid index -1\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        ProbeSprite s(dir.file("a.spr"), c.id);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.id;
        EXPECT_FALSE(s.hasImage()) << c.id;
    }
}

// The sprite file stays open from one load to the next: what a load reads is the file its name
// leads to now, whether it was written again in place, replaced under its name, or the name is
// relative and the working folder changed.
TEST_F(SpriteTest, SpriteFileIsReadAsItsNameLeadsNow)
{
    TempDir other;
    const std::string path = dir.file("k.spr");
    auto write = [](const std::string& to, uint32_t colour) {
        SprFile spr;
        spr.add(SprImage::solid(colour));
        return writeSprFile(to, spr);
    };
    auto colourOf = [](const std::string& name) {
        ProbeSprite s(name, 1);
        return s.hasImage() ? pixelAt(s.image(), 3, 3) : Rgba{0, 0, 0, 0};
    };
    ASSERT_TRUE(write(path, 0x102030));
    EXPECT_EQ(colourOf(path), rgbOf(0x102030));
    // Written again in place: the same file, other bytes.
    ASSERT_TRUE(write(path, 0x405060));
    EXPECT_EQ(colourOf(path), rgbOf(0x405060));
    // Replaced: another file under the name.
    ASSERT_TRUE(write(path + ".new", 0x708090));
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    EXPECT_EQ(colourOf(path), rgbOf(0x708090));
    // Gone: nothing is read from the file kept open.
    ASSERT_EQ(unlink(path.c_str()), 0);
    testing::internal::CaptureStdout();
    EXPECT_EQ(colourOf(path).a, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "[E] [Sprite::loadSurfaceFromFile] Sprite file " + path + " not found\n");

    // A relative name, from two working folders.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_TRUE(write(dir.file("r.spr"), 0x0A0B0C));
    ASSERT_TRUE(write(other.file("r.spr"), 0xC0B0A0));
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const Rgba first = colourOf("r.spr");
    ASSERT_EQ(chdir(other.path().c_str()), 0);
    const Rgba second = colourOf("r.spr");
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(first, rgbOf(0x0A0B0C));
    EXPECT_EQ(second, rgbOf(0xC0B0A0));
}

namespace {

// What a load made: the image's format, blit state and every pixel's bytes.
struct LoadedImage {
    uint32_t masks[4] = {};
    int bits = 0, pitch = 0;
    uint32_t flags = 0, colorkey = 0;
    uint8_t alpha = 0;
    std::vector<uint8_t> pixels;
    bool operator==(const LoadedImage& o) const
    {
        return std::equal(masks, masks + 4, o.masks) && bits == o.bits && pitch == o.pitch &&
               flags == o.flags && colorkey == o.colorkey && alpha == o.alpha && pixels == o.pixels;
    }
};

LoadedImage loadedImage(const std::string& name, int id)
{
    ProbeSprite s(name, id);
    LoadedImage l;
    SDL_Surface* image = s.image();
    if (!image)
        return l;
    const SDL_PixelFormat* f = image->format;
    l = LoadedImage{{f->Rmask, f->Gmask, f->Bmask, f->Amask},
                    f->BitsPerPixel,
                    image->pitch,
                    image->flags,
                    f->colorkey,
                    f->alpha,
                    {}};
    SurfaceLock lock(image);
    const uint8_t* p = static_cast<const uint8_t*>(image->pixels);
    l.pixels.assign(p, p + static_cast<size_t>(image->pitch) * image->h);
    return l;
}

// A sprite's images made fresh: shapes with transparent runs, the key colour, long runs, an
// empty sprite, an empty block.
SprFile decodingCases()
{
    SprFile spr;
    spr.add(patternImage());
    SprImage keyed = SprImage::solid(0x123456);
    keyed.fillRect(2, 3, 7, 5, 0xFF00FF);
    keyed.fillRect(0, 31, 32, 1, 0xFE00FF);
    spr.add(keyed);
    SprImage sparse;
    sparse.fillRect(30, 0, 2, 32, 0x00FF00);
    spr.add(sparse);
    spr.addEmpty();
    spr.add(SprImage::solid(0xFFFFFF));
    // A block of no bytes.
    spr.addRaw({0, 0});
    return spr;
}

struct DecodedSpritesTest : SpriteTest {
    void SetUp() override
    {
        SpriteTest::SetUp();
        clearDecodedSprites();
    }
    void TearDown() override
    {
        setDecodedSpriteLimit(DECODED_SPRITE_LIMIT);
        clearDecodedSprites();
    }
};

}  // namespace

// A sprite loaded again takes the pixels decoded at its last load: the image is the one a fresh
// decode makes, format, blit state and bytes, on displays of each depth.
TEST_F(DecodedSpritesTest, ALoadAgainIsTheFreshDecode)
{
    SprFile spr = decodingCases();
    const std::string path = dir.file("c.spr");
    ASSERT_TRUE(writeSprFile(path, spr));
    for (int bpp : {32, 16}) {
        startVideo(656, 520, bpp);
        // A first load settles the display's format.
        loadedImage(path, 1);
        setDecodedSpriteLimit(0);
        std::vector<LoadedImage> fresh;
        for (int id = 1; id <= spr.count(); ++id)
            fresh.push_back(loadedImage(path, id));
        EXPECT_EQ(decodedSpriteBytes(), 0u);
        setDecodedSpriteLimit(DECODED_SPRITE_LIMIT);
        for (int pass = 0; pass < 3; ++pass) {
            const uint64_t hits = decodedSpriteHits();
            for (int id = 1; id <= spr.count(); ++id) {
                const LoadedImage again = loadedImage(path, id);
                ASSERT_FALSE(again.pixels.empty()) << id;
                EXPECT_TRUE(again == fresh[static_cast<size_t>(id - 1)])
                    << bpp << " id " << id << " pass " << pass;
            }
            // Every sprite but the empty one (nothing to decode) comes from the kept pixels after the
            // first pass.
            EXPECT_EQ(decodedSpriteHits() - hits, pass == 0 ? 0u : static_cast<uint64_t>(spr.count() - 1))
                << bpp;
        }
    }
    startVideo();
}

// Pixels decoded for a display are not taken without one, where the image keeps the key colour
// in the loaders' layout.
TEST_F(DecodedSpritesTest, PixelsOfAnotherLayoutAreNotTaken)
{
    SprImage image = SprImage::solid(0x336699);
    image.fillRect(0, 0, 4, 4, 0xFF00FF);
    SprFile spr;
    spr.add(image);
    const std::string path = dir.file("n.spr");
    ASSERT_TRUE(writeSprFile(path, spr));
    loadedImage(path, 1);
    const uint64_t hits = decodedSpriteHits();
    ASSERT_EQ(loadedImage(path, 1).pixels.size(), 32u * 128u);
    ASSERT_EQ(decodedSpriteHits(), hits + 1);
    EXPECT_EXIT(
        {
            SDL_Quit();
            ProbeSprite s(path, 1);
            const bool ok = s.hasImage() && pixelAt(s.image(), 1, 1) == (Rgba{255, 0, 255, 255}) &&
                            pixelAt(s.image(), 9, 9) == rgbOf(0x336699) && decodedSpriteHits() == hits + 1;
            exit(ok ? 0 : 2);
        },
        testing::ExitedWithCode(0), "");
}

// The kept pixels are the file's as it is now: a sprite whose bytes changed in place is decoded
// anew while the others keep theirs, and a file replaced under the name keeps nothing of the old.
TEST_F(DecodedSpritesTest, ALoadAfterTheFileChangedReadsTheNewPixels)
{
    const std::string path = dir.file("w.spr");
    auto write = [&](uint32_t first, uint32_t second, const std::string& to) {
        SprFile spr;
        spr.add(SprImage::solid(first));
        spr.add(SprImage::solid(second));
        return writeSprFile(to, spr);
    };
    auto colourOf = [&](int id) {
        ProbeSprite s(path, id);
        return s.hasImage() ? pixelAt(s.image(), 7, 7) : Rgba{0, 0, 0, 0};
    };
    ASSERT_TRUE(write(0x102030, 0x405060, path));
    EXPECT_EQ(colourOf(1), rgbOf(0x102030));
    EXPECT_EQ(colourOf(2), rgbOf(0x405060));
    uint64_t hits = decodedSpriteHits();
    EXPECT_EQ(colourOf(1), rgbOf(0x102030));
    EXPECT_EQ(decodedSpriteHits(), hits + 1);

    // Written again in place, the same sizes and offsets: only the second sprite's bytes differ.
    ASSERT_TRUE(write(0x102030, 0x0A0B0C, path));
    hits = decodedSpriteHits();
    EXPECT_EQ(colourOf(2), rgbOf(0x0A0B0C));
    EXPECT_EQ(decodedSpriteHits(), hits);
    EXPECT_EQ(colourOf(1), rgbOf(0x102030));
    EXPECT_EQ(decodedSpriteHits(), hits + 1);
    EXPECT_EQ(colourOf(2), rgbOf(0x0A0B0C));
    EXPECT_EQ(decodedSpriteHits(), hits + 2);

    // Replaced with a file holding the same bytes: the old file's pixels are dropped, the new
    // file's decoded.
    ASSERT_TRUE(write(0x102030, 0x0A0B0C, path + ".new"));
    ASSERT_EQ(rename((path + ".new").c_str(), path.c_str()), 0);
    hits = decodedSpriteHits();
    const size_t before = decodedSpriteBytes();
    EXPECT_EQ(colourOf(1), rgbOf(0x102030));
    EXPECT_EQ(decodedSpriteHits(), hits);
    EXPECT_LT(decodedSpriteBytes(), before);
    EXPECT_EQ(colourOf(1), rgbOf(0x102030));
    EXPECT_EQ(decodedSpriteHits(), hits + 1);
}

// The kept pixels stay within their limit, the least recently loaded going first; no limit keeps
// none.
TEST_F(DecodedSpritesTest, TheKeptPixelsStayWithinTheirLimit)
{
    SprFile spr;
    for (int i = 0; i < 12; ++i)
        spr.add(SprImage::solid(0x010203u * static_cast<uint32_t>(i + 1)));
    const std::string path = dir.file("l.spr");
    ASSERT_TRUE(writeSprFile(path, spr));
    loadedImage(path, 1);
    const size_t one = decodedSpriteBytes();
    ASSERT_GT(one, 32u * 32u * 4u);
    setDecodedSpriteLimit(3 * one + one / 2);
    for (int id = 1; id <= 12; ++id) {
        loadedImage(path, id);
        EXPECT_LE(decodedSpriteBytes(), 3 * one + one / 2) << id;
    }
    EXPECT_EQ(decodedSpriteBytes(), 3 * one);
    // Sprite 10 loaded again is the most recent; sprite 1 then takes the room of 11, the least
    // recent.
    uint64_t hits = decodedSpriteHits();
    loadedImage(path, 10);
    EXPECT_EQ(decodedSpriteHits(), hits + 1);
    loadedImage(path, 1);
    EXPECT_EQ(decodedSpriteHits(), hits + 1);
    loadedImage(path, 10);
    loadedImage(path, 12);
    EXPECT_EQ(decodedSpriteHits(), hits + 3);
    loadedImage(path, 11);
    EXPECT_EQ(decodedSpriteHits(), hits + 3);

    setDecodedSpriteLimit(0);
    EXPECT_EQ(decodedSpriteBytes(), 0u);
    hits = decodedSpriteHits();
    loadedImage(path, 12);
    loadedImage(path, 12);
    EXPECT_EQ(decodedSpriteHits(), hits);
    EXPECT_EQ(decodedSpriteBytes(), 0u);
}

namespace {

struct CellSurfacesTest : DecodedSpritesTest {
    void SetUp() override
    {
        DecodedSpritesTest::SetUp();
        Sprite::limitKeptCellSurfaces(0);
        Sprite::limitKeptCellSurfaces(Sprite::KEPT_CELL_SURFACE_LIMIT);
    }
    void TearDown() override
    {
        Sprite::limitKeptCellSurfaces(Sprite::KEPT_CELL_SURFACE_LIMIT);
        DecodedSpritesTest::TearDown();
    }
};

}  // namespace

// The surface an image leaves is kept for the next sprite loaded from a sprite file, which is then
// the image a fresh surface gives (format, blit state, every byte; decoded, taken from the kept
// pixels or empty), whatever the image went through. One locked or held elsewhere is not kept.
TEST_F(CellSurfacesTest, ASurfaceLeftServesTheNextLoadAsAFreshOne)
{
    SprFile spr = decodingCases();
    const std::string path = dir.file("p.spr");
    ASSERT_TRUE(writeSprFile(path, spr));
    loadedImage(path, 1);
    Sprite::limitKeptCellSurfaces(0);
    std::vector<LoadedImage> fresh;
    for (int id = 1; id <= spr.count(); ++id)
        fresh.push_back(loadedImage(path, id));
    Sprite::limitKeptCellSurfaces(Sprite::KEPT_CELL_SURFACE_LIMIT);

    ProbeSprite source(path, 1);
    SDL_Surface* held = nullptr;
    struct Case {
        const char* state;
        std::function<void(ProbeSprite&)> prepare;
        bool kept;
    } cases[] = {
        {"loaded", [](ProbeSprite&) {}, true},
        {"drawn", [](ProbeSprite& s) { s.blit(0, 0, 0, 0, 32, 32); }, true},
        {"a sheet", [](ProbeSprite& s) { s.useAsSheet(); }, true},
        {"tinted and drawn",
         [](ProbeSprite& s) {
             s.setColor(0.5f, 0.25f, 1.0f);
             s.blit(0, 0, 0, 0, 32, 32);
         },
         true},
        {"a copy", [&](ProbeSprite& s) { s.copyImageFrom(source); }, true},
        {"locked", [](ProbeSprite& s) { s.lockSurface(); }, false},
        {"held elsewhere",
         [&](ProbeSprite& s) {
             held = s.image();
             ++held->refcount;
         },
         false},
    };
    // Decoded onto the surface, and with the kept pixels.
    for (size_t decodedLimit : {size_t{0}, DECODED_SPRITE_LIMIT}) {
        setDecodedSpriteLimit(decodedLimit);
        for (const Case& c : cases) {
            for (int id = 1; id <= spr.count(); ++id) {
                auto leaving = std::make_unique<ProbeSprite>(path, id);
                c.prepare(*leaving);
                const size_t kept = Sprite::keptCellSurfaces();
                leaving.reset();
                EXPECT_EQ(Sprite::keptCellSurfaces(), kept + (c.kept ? 1 : 0)) << c.state << " id " << id;
                for (int next = 1; next <= spr.count(); ++next)
                    EXPECT_TRUE(loadedImage(path, next) == fresh[static_cast<size_t>(next - 1)])
                        << c.state << " after id " << id << ": id " << next << " decoded limit "
                        << decodedLimit;
                if (held) {
                    SurfaceLock lock(held);
                    ProbeSprite next(path, id);
                    EXPECT_NE(next.image(), held);
                    EXPECT_NE(next.image()->pixels, held->pixels);
                    SDL_FreeSurface(held);
                    held = nullptr;
                }
            }
        }
    }
    EXPECT_GT(Sprite::keptCellSurfaces(), 0u);
}

// A kept surface goes to one sprite: of two loaded after one image went, one has it and the other
// a surface of its own, and writing one leaves the other's pixels.
TEST_F(CellSurfacesTest, AKeptSurfaceGoesToOneSprite)
{
    SprFile spr;
    spr.add(patternImage());
    const std::string path = dir.file("o.spr");
    ASSERT_TRUE(writeSprFile(path, spr));
    const LoadedImage want = loadedImage(path, 1);
    Sprite::limitKeptCellSurfaces(0);
    Sprite::limitKeptCellSurfaces(1);
    auto leaving = std::make_unique<ProbeSprite>(path, 1);
    SDL_Surface* left = leaving->image();
    leaving.reset();
    ASSERT_EQ(Sprite::keptCellSurfaces(), 1u);
    ProbeSprite first(path, 1);
    ProbeSprite second(path, 1);
    EXPECT_EQ(first.image(), left);
    EXPECT_EQ(Sprite::keptCellSurfaces(), 0u);
    ASSERT_NE(second.image(), first.image());
    ASSERT_NE(second.image()->pixels, first.image()->pixels);
    SDL_FillRect(first.image(), nullptr, 0x12345678);
    SurfaceLock lock(second.image());
    const uint8_t* p = static_cast<const uint8_t*>(second.image()->pixels);
    EXPECT_TRUE(std::equal(want.pixels.begin(), want.pixels.end(), p));
    // Beyond the limit an image's surface is freed.
    {
        ProbeSprite a(path, 1), b(path, 1);
    }
    EXPECT_EQ(Sprite::keptCellSurfaces(), 1u);
}

// A sprite of the file, on a display of each depth, is the image the keyed conversion makes: a
// 32x32 surface in the sprite layout, filled with the key colour, the sprite's pixels written,
// the key colour set as RLE colour key and SDL_DisplayFormatAlpha of that. Format, flags, per-
// surface alpha, colour key and every pixel's bits are the same; pixels of the key colour in the
// file are transparent, as the key makes them.
TEST_F(SpriteTest, SpriteIsTheKeyedConversionsImage)
{
    SprImage image = patternImage();
    image.fillRect(4, 4, 3, 2, 0xFF00FF);
    image.fillRect(20, 0, 12, 1, 0xFE00FF);
    SprFile spr;
    spr.add(image);
    ASSERT_TRUE(writeSprFile(dir.file("d.spr"), spr));
    for (int bpp : {32, 24, 16}) {
        startVideo(656, 520, bpp);
        SurfaceHolder keyed(SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, 32, 32, 32, SPRITE_RMASK,
                                                 SPRITE_GMASK, SPRITE_BMASK, SPRITE_AMASK));
        ASSERT_TRUE(keyed);
        SDL_FillRect(keyed.get(), nullptr, SDL_MapRGBA(keyed->format, 255, 0, 255, 255));
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (image.at(x, y) != SPR_CLEAR) {
                    const uint32_t p = image.at(x, y);
                    const uint32_t v =
                        SDL_MapRGB(keyed->format, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
                    memcpy(static_cast<uint8_t*>(keyed->pixels) + y * keyed->pitch + x * 4, &v, 4);
                }
        SDL_SetColorKey(keyed.get(), SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(keyed->format, 255, 0, 255));
        SurfaceHolder want(SDL_DisplayFormatAlpha(keyed.get()));
        ASSERT_TRUE(want);

        // Twice: the first load on a display of another depth may guess its format wrong.
        for (int pass = 0; pass < 2; ++pass) {
            ProbeSprite s(dir.file("d.spr"), 1);
            SDL_Surface* got = s.image();
            ASSERT_NE(got, nullptr);
            const SDL_PixelFormat* g = got->format;
            const SDL_PixelFormat* w = want->format;
            EXPECT_EQ(g->BitsPerPixel, w->BitsPerPixel) << bpp;
            EXPECT_EQ(g->Rmask, w->Rmask) << bpp;
            EXPECT_EQ(g->Gmask, w->Gmask) << bpp;
            EXPECT_EQ(g->Bmask, w->Bmask) << bpp;
            EXPECT_EQ(g->Amask, w->Amask) << bpp;
            EXPECT_EQ(got->flags, want->flags) << bpp;
            EXPECT_EQ(g->alpha, w->alpha) << bpp;
            EXPECT_EQ(g->colorkey, w->colorkey) << bpp;
            ASSERT_EQ(got->pitch, want->pitch);
            for (int y = 0; y < 32; ++y)
                ASSERT_EQ(memcmp(static_cast<uint8_t*>(got->pixels) + y * got->pitch,
                                 static_cast<uint8_t*>(want->pixels) + y * want->pitch, 32 * 4),
                          0)
                    << bpp << " row " << y;
        }
        EXPECT_EQ(pixelAt(want.get(), 5, 5).a, 0);
        EXPECT_EQ(pixelAt(want.get(), 25, 0).a, 255);
    }
    startVideo();
}

TEST_F(SpriteTest, OffsetZeroIsFullyTransparent)
{
    SprFile spr;
    spr.addEmpty();
    ASSERT_TRUE(writeSprFile(dir.file("a.spr"), spr));
    ProbeSprite s(dir.file("a.spr"), 1);
    ASSERT_TRUE(s.hasImage());
    expectImage(s.image(), 0, 0, SprImage());
}

TEST_F(SpriteTest, BlockAndRunLimits)
{
    struct Case {
        std::vector<uint8_t> block;
        bool loads;
        const char* name;
    } cases[] = {
        // 2 + 2 + 1146 * 3 + 2 = 3444 bytes
        {rawBlock({0, 1146, 0}), true, "size 3444"},
        {rawBlock({0, 1146, 0}, 0x102030, 3445), false, "size 3445"},
        {rawBlock({3076}), true, "run 3076"},
        {rawBlock({3077}), false, "run 3077"},
        {rawBlock({0, 40}), true, "first 40 pixels"},
    };
    for (const Case& c : cases) {
        SprFile spr;
        spr.addRaw(c.block);
        ASSERT_TRUE(writeSprFile(dir.file("a.spr"), spr));
        testing::internal::CaptureStdout();
        ProbeSprite s(dir.file("a.spr"), 1);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(s.hasImage(), c.loads) << c.name << ": " << out;
    }

    SprFile spr;
    spr.addRaw(rawBlock({0, 40}));
    ASSERT_TRUE(writeSprFile(dir.file("a.spr"), spr));
    ProbeSprite s(dir.file("a.spr"), 1);
    for (int n = 0; n < 1024; ++n)
        ASSERT_EQ(pixelAt(s.image(), n % 32, n / 32).a, n < 40 ? 255 : 0) << n;
}

TEST_F(SpriteTest, WritersRefuseBlocksTheReadersWouldRefuse)
{
    // Alternate clear and coloured pixels: 512 runs of each kind need 3584 bytes.
    SprImage checker;
    for (int n = 0; n < 1024; n += 2)
        checker.set(n % 32, n / 32, 0x808080);
    SprImage dense = checker;
    for (int n = 600; n < 1024; ++n)
        dense.set(n % 32, n / 32, 0x808080);  // fewer runs: within the limit

    testing::internal::CaptureStderr();
    SprFile bad;
    bad.add(checker);
    EXPECT_FALSE(writeSprFile(dir.file("bad.spr"), bad));
    PicImage badPicture(2, 1);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            badPicture.set(32 + x, y, checker.at(x, y));
    PicFile badPic;
    badPic.add(badPicture);
    EXPECT_FALSE(writePicFile(dir.file("bad.pic"), badPic));
    testing::internal::GetCapturedStderr();

    SprFile good;
    good.add(dense);
    ASSERT_LE(encodePixelRuns(dense).size() - 2, SPR_MAX_BLOCK_SIZE);
    ASSERT_TRUE(writeSprFile(dir.file("good.spr"), good));
    ProbeSprite s(dir.file("good.spr"), 1);
    ASSERT_TRUE(s.hasImage());
    expectImage(s.image(), 0, 0, dense);
}

TEST_F(SpriteTest, ShortFilesFailCleanly)
{
    SprFile spr;
    spr.add(patternImage());
    std::vector<uint8_t> full = spr.bytes();
    // Every cut of the file either loads nothing or loads the whole sprite; none hangs.
    for (size_t cut = 0; cut < full.size(); cut += 37) {
        std::vector<uint8_t> part(full.begin(), full.begin() + static_cast<long>(cut));
        ASSERT_TRUE(writeBytes(dir.file("cut.spr"), part));
        testing::internal::CaptureStdout();
        ProbeSprite s(dir.file("cut.spr"), 1);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(s.hasImage()) << cut;
    }

    PicFile pic;
    pic.add(PicImage(2, 2, 0x334455));
    std::vector<uint8_t> picBytes = pic.bytes();
    for (size_t cut = 0; cut < picBytes.size(); cut += cut < 64 ? 1 : 31) {
        std::vector<uint8_t> part(picBytes.begin(), picBytes.begin() + static_cast<long>(cut));
        ASSERT_TRUE(writeBytes(dir.file("cut.pic"), part));
        testing::internal::CaptureStdout();
        ProbeSprite s(dir.file("cut.pic"), 0);
        testing::internal::GetCapturedStdout();
        EXPECT_FALSE(s.hasImage()) << cut;
    }
}

TEST_F(SpriteTest, PictureTilesLandInTheirCells)
{
    PicImage image(2, 1);
    SprImage left = patternImage();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.set(x, y, left.at(x, y));
    image.fillRect(32, 0, 32, 32, 0x00FF00);
    image.fillRect(40, 8, 4, 4, SPR_CLEAR);
    PicFile pic(0x4ae5c3d3);
    pic.add(PicImage(1, 1, 0xFF0000));
    pic.add(image);
    ASSERT_TRUE(writePicFile(dir.file("a.pic"), pic));

    ProbeSprite s(dir.file("a.pic"), 1);
    ASSERT_TRUE(s.hasImage());
    EXPECT_EQ(s.getWidth(), 64);
    EXPECT_EQ(s.getHeight(), 32);
    expectImage(s.image(), 0, 0, left);
    expectImage(s.image(), 32, 0, image.tile(1, 0));

    testing::internal::CaptureStdout();
    ProbeSprite beyond(dir.file("a.pic"), 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(beyond.hasImage());
}

// A 2 x 1 picture whose first tile is whole and whose second tile offset is given; the reader's
// report names the picture file, as the sprite reader names the sprite file.
TEST_F(SpriteTest, TileOffsetAtOrBeyondTheEndIsReported)
{
    const std::string path = dir.file("t.pic");
    const std::vector<uint8_t> block = rawBlock({0, 1});
    const uint32_t firstTile = 6 + 5 + 2 * 4;
    const uint32_t end = firstTile + static_cast<uint32_t>(block.size());
    struct Case {
        uint32_t offset;
        std::string output;
    } cases[] = {
        {end + 1, "[E] [Sprite::loadSurfaceFromFile] Picture file " + path + " is truncated\n"},
        {0xFFFFFFFFu, "[E] [Sprite::loadSurfaceFromFile] Picture file " + path + " is truncated\n"},
        {end, "Error [readSprData] Sprite data is truncated\n"},
        {firstTile, ""},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = {0, 0, 0, 0, 1, 0, 2, 1, 0, 0, 0};
        for (uint32_t offset : {firstTile, c.offset})
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<uint8_t>(offset >> shift));
        bytes.insert(bytes.end(), block.begin(), block.end());
        ASSERT_TRUE(writeBytes(path, bytes));
        testing::internal::CaptureStdout();
        ProbeSprite s(path, 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.offset;
        EXPECT_EQ(s.hasImage(), c.output.empty()) << c.offset;
    }
}

TEST_F(SpriteTest, ColouredRunNeverSpillsIntoTheNextTile)
{
    // Tile 0 holds a run of 1146 pixels (beyond its 1024); tile 1 below it is empty.
    PicFile pic;
    pic.addRaw(1, 2, {rawBlock({0, 1146, 0}, 0xABCDEF), rawBlock({})});
    ASSERT_TRUE(writePicFile(dir.file("a.pic"), pic));
    ProbeSprite s(dir.file("a.pic"), 0);
    ASSERT_TRUE(s.hasImage());
    EXPECT_EQ(pixelAt(s.image(), 31, 31), rgbOf(0xABCDEF));
    for (int x = 0; x < 32; ++x)
        for (int y = 32; y < 64; ++y)
            ASSERT_EQ(pixelAt(s.image(), x, y).a, 0) << x << "," << y;
}

TEST_F(SpriteTest, BlankSpritesAndKinds)
{
    ProbeSprite blank(12, 34, 0, 0, 0, 0);
    ASSERT_TRUE(blank.hasImage());
    EXPECT_EQ(blank.getWidth(), 12);
    EXPECT_EQ(blank.getHeight(), 34);
    EXPECT_EQ(pixelAt(blank.image(), 11, 33), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(blank.getFileName(), "12 34 0 0 0 0.blank");

    ProbeSprite wrapped(2, 2, 256 + 7, 300, 255, 255);
    EXPECT_EQ(pixelAt(wrapped.image(), 0, 0), (Rgba{7, 44, 255, 255}));

    testing::internal::CaptureStdout();
    ProbeSprite capitals(dir.file("picture.BMP"), 0);
    ProbeSprite unknown(dir.file("picture.png"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(capitals.hasImage());
    EXPECT_FALSE(unknown.hasImage());
}

TEST_F(SpriteTest, OutfitColouring)
{
    EXPECT_EQ(OUTFIT_PALETTE[40], 0xBFAF8Fu);
    EXPECT_EQ(OUTFIT_PALETTE[86], 0x00A9FFu);
    EXPECT_EQ(OUTFIT_PALETTE[132], 0x7F0000u);

    struct Case {
        uint32_t templ;
        uint32_t own;
        int head, body, legs, feet;
        uint32_t result;
    } cases[] = {
        {0xFFFF00, 0x808080, 0, 5, 5, 5, 0x808080},  // head, palette white
        {0xFFFF00, 0xFFFFFF, 132, 0, 0, 0, 0x7F0000},  // head 7F0000
        {0xFF0000, 0xFFFFFF, 0, 79, 0, 0, 0xFFFF00},  // body
        {0x00FF00, 0xFFFFFF, 0, 0, 88, 0, 0x0000FF},  // legs
        {0x0000FF, 0xFFFFFF, 0, 0, 0, 95, 0x484848},  // feet
        {0xFF00FF, 0xFFFFFF, 132, 132, 132, 132, 0xFFFFFF},  // magenta: unchanged
        {0xFFFFFF, 0x123456, 132, 132, 132, 132, 0x123456},  // white: unchanged
        {0xFFFF00, 0xFFFFFF, 200, 0, 0, 0, 0x7F0000},  // beyond the palette: its last entry
    };
    for (const Case& c : cases) {
        SprFile spr;
        spr.add(SprImage::solid(c.own));
        spr.add(SprImage::solid(c.templ));
        ASSERT_TRUE(writeSprFile(dir.file("o.spr"), spr));
        ProbeSprite own(dir.file("o.spr"), 1);
        ProbeSprite templ(dir.file("o.spr"), 2);
        own.colorizeFromTemplate(&templ, static_cast<uint8_t>(c.head), static_cast<uint8_t>(c.body),
                                 static_cast<uint8_t>(c.legs), static_cast<uint8_t>(c.feet));
        EXPECT_EQ(pixelAt(own.image(), 3, 3), rgbOf(c.result)) << std::hex << c.templ << " " << c.own;
        // Images of three bytes a pixel are coloured through SDL's own pixel mapping, alike.
        ProbeSprite own24(dir.file("o.spr"), 1);
        ProbeSprite templ24(dir.file("o.spr"), 2);
        own24.convertImage(24);
        templ24.convertImage(24);
        ASSERT_EQ(own24.image()->format->BytesPerPixel, 3);
        own24.colorizeFromTemplate(&templ24, static_cast<uint8_t>(c.head), static_cast<uint8_t>(c.body),
                                   static_cast<uint8_t>(c.legs), static_cast<uint8_t>(c.feet));
        EXPECT_EQ(pixelAt(own24.image(), 3, 3), rgbOf(c.result)) << std::hex << c.templ << " " << c.own;
    }

    uint8_t r = 200, g = 100, b = 50;
    Sprite::applyOutfitColor(1000, r, g, b);
    EXPECT_EQ(r, 99);
    EXPECT_EQ(g, 0);
    EXPECT_EQ(b, 0);

    ProbeSprite none(dir.file("missing.spr"), 1);
    testing::internal::CaptureStdout();
    none.colorizeFromTemplate(nullptr, 0, 0, 0, 0);
    none.colorizeFromTemplate(&none, 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "!templatespr\n");
}

// A surface of the layout with every pixel from pixel (x, y), a raw value where the layout has
// whole-byte components, else through SDL's mapping.
template <typename Pixel>
SDL_Surface* makeImage(const SDL_PixelFormat& f, int w, int h, Pixel pixel)
{
    SDL_Surface* s =
        SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, f.BitsPerPixel, f.Rmask, f.Gmask, f.Bmask, f.Amask);
    if (!s)
        return nullptr;
    SurfaceLock lock(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            writeSurfacePixel(s, x, y, pixel(s->format, x, y));
    return s;
}

// copyColouredFrom gives, pixel for pixel, what copyImageFrom followed by colorizeFromTemplate
// gives: every palette colour (and two bytes beyond it) on each of head, body, legs and feet,
// over every component value, in the engine's layout and in others (32 bits in other byte
// orders and without alpha, where it colours in one pass; 24 and 16 bits and a template in
// another depth, where it runs the two steps), a template wider than the image (row by row) and
// widths that are no multiple of the vector widths; with each vector width the processor has
// (512 and 256 bits, and plain code).
class OnePassColouring : public SpriteTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        SpriteTest::SetUp();
        Sprite::limitColouringVectors(GetParam());
    }
    void TearDown() override { Sprite::limitColouringVectors(512); }
};

INSTANTIATE_TEST_SUITE_P(VectorBits, OnePassColouring, ::testing::Values(512, 256, 0));

TEST_P(OnePassColouring, GivesColorizeFromTemplatesPixels)
{
    SprFile spr;
    spr.add(SprImage::solid(0x808080));
    ASSERT_TRUE(writeSprFile(dir.file("c.spr"), spr));
    ProbeSprite loaded(dir.file("c.spr"), 1);
    ASSERT_TRUE(loaded.image());
    const SDL_PixelFormat display = *loaded.image()->format;
    ASSERT_EQ(display.BytesPerPixel, 4);
    ASSERT_NE(display.Amask, 0u);

    auto layout = [](int bpp, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
        SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, 1, 1, bpp, r, g, b, a);
        SDL_PixelFormat f = *s->format;
        f.palette = nullptr;
        SDL_FreeSurface(s);
        return f;
    };
    struct Layouts {
        const char* name;
        SDL_PixelFormat image, templ;
    } layouts[] = {
        {"display", display, display},
        {"loader's byte order", layout(32, SPRITE_RMASK, SPRITE_GMASK, SPRITE_BMASK, SPRITE_AMASK), display},
        {"no alpha", layout(32, 0x0000FF00, 0x00FF0000, 0xFF000000, 0), display},
        {"24 bits", layout(24, 0xFF0000, 0x00FF00, 0x0000FF, 0), layout(24, 0xFF0000, 0x00FF00, 0x0000FF, 0)},
        {"16 bits", layout(16, 0xF800, 0x07E0, 0x001F, 0), layout(16, 0xF800, 0x07E0, 0x001F, 0)},
        {"template in 24 bits", display, layout(24, 0xFF0000, 0x00FF00, 0x0000FF, 0)},
    };
    // Template colours: the four parts pure and faint, and colours that mark none.
    const uint32_t marks[] = {0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF, 0x010100, 0x800000, 0x000100,
                              0x000001, 0x7F3F00, 0x000000, 0xFFFFFF, 0x00FFFF, 0xFF00FF, 0x010101};
    const int markCount = static_cast<int>(sizeof marks / sizeof marks[0]);
    struct Size {
        int w, h, templW, templH;
    } sizes[] = {
        // One row per template colour, over all 256 values of each component; then rows of mixed
        // colours.
        {256, 2 * markCount, 256, 2 * markCount},
        {37, 5, 40, 6},
        // 32 + 8 + 5: each width in turn.
        {45, 3, 48, 4},
        {3, 2, 3, 2},
    };
    for (const Layouts& l : layouts) {
        for (const Size& size : sizes) {
            SCOPED_TRACE(testing::Message() << l.name << " " << size.w << "x" << size.h);
            const bool whole = l.image.BytesPerPixel == 4;
            auto own = [&](const SDL_PixelFormat* f, int x, int y) -> uint32_t {
                const uint32_t r = static_cast<uint32_t>(x + y) & 0xFF;
                const uint32_t g = static_cast<uint32_t>(x * 7 + y * 3 + 1) & 0xFF;
                const uint32_t b = static_cast<uint32_t>(x * 13 + y * 5 + 2) & 0xFF;
                const uint32_t a = (x + y) % 3 == 0 ? 0 : (x % 2 ? 255 : 128);
                if (!whole)
                    return SDL_MapRGBA(f, r, g, b, a);
                // A byte that is no component keeps what it holds.
                const uint32_t spare = ~(f->Rmask | f->Gmask | f->Bmask | f->Amask) &
                                       (static_cast<uint32_t>(x * 29 + y) * 0x01010101u);
                return r << f->Rshift | g << f->Gshift | b << f->Bshift | (f->Amask ? a << f->Ashift : 0) |
                       spare;
            };
            auto templ = [&](const SDL_PixelFormat* f, int x, int y) -> uint32_t {
                const uint32_t c = marks[y < markCount ? y : (x / 3 + y) % markCount];
                const int a = (x * 5 + y) % 7 == 0 ? 0 : 255;
                return SDL_MapRGBA(f, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF, static_cast<Uint8>(a));
            };
            ProbeSprite source(0, 0, 0, 0, 0, 0);
            ProbeSprite templateSprite(0, 0, 0, 0, 0, 0);
            source.adoptImage(makeImage(l.image, size.w, size.h, own));
            templateSprite.adoptImage(makeImage(l.templ, size.templW, size.templH, templ));
            ASSERT_TRUE(source.image() && templateSprite.image());
            SDL_SetColorKey(source.image(), SDL_SRCCOLORKEY | SDL_RLEACCEL, 0);
            for (int c = 0; c < OUTFIT_PALETTE_SIZE + 2; ++c) {
                const int head = c < OUTFIT_PALETTE_SIZE ? c : c == OUTFIT_PALETTE_SIZE ? 200 : 255;
                const uint8_t parts[4] = {static_cast<uint8_t>(head),
                                          static_cast<uint8_t>((c + 1) % OUTFIT_PALETTE_SIZE),
                                          static_cast<uint8_t>((c + 2) % OUTFIT_PALETTE_SIZE),
                                          static_cast<uint8_t>((c + 3) % OUTFIT_PALETTE_SIZE)};
                ProbeSprite want(0, 0, 0, 0, 0, 0);
                want.copyImageFrom(source);
                want.colorizeFromTemplate(&templateSprite, parts[0], parts[1], parts[2], parts[3]);
                PixelStore store(PixelStore::bytesFor(source.image()) + 64);
                ProbeSprite got(0, 0, 0, 0, 0, 0);
                got.copyColouredFrom(source, &templateSprite, parts[0], parts[1], parts[2], parts[3], &store);
                SDL_Surface* w = want.image();
                SDL_Surface* g = got.image();
                ASSERT_TRUE(w && g);
                ASSERT_EQ(g->w, w->w);
                ASSERT_EQ(g->h, w->h);
                ASSERT_EQ(g->format->BitsPerPixel, w->format->BitsPerPixel);
                ASSERT_EQ(g->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK),
                          w->flags & (SDL_SRCALPHA | SDL_SRCCOLORKEY | SDL_RLEACCELOK));
                ASSERT_EQ(got.getFileName(), source.getFileName());
                // The copy's pixels lie in the store.
                ASSERT_EQ(g->pixels, static_cast<void*>(store.memory().get()));
                int changed = 0;
                for (int y = 0; y < w->h; ++y) {
                    for (int x = 0; x < w->w; ++x) {
                        ASSERT_EQ(got.getPixel(x, y), want.getPixel(x, y))
                            << "colours " << int(parts[0]) << " " << int(parts[1]) << " " << int(parts[2])
                            << " " << int(parts[3]) << " at " << x << "," << y;
                        changed += want.getPixel(x, y) != source.getPixel(x, y);
                    }
                }
                // The comparison covers coloured pixels, not copies alone.
                if (c > 0 && size.w * size.h > 100) {
                    ASSERT_GT(changed, size.w * size.h / 8);
                }
            }
        }
    }

    // Without a template the copy is made and "!templatespr" printed, as colorizeFromTemplate does.
    ProbeSprite copy(0, 0, 0, 0, 0, 0);
    testing::internal::CaptureStdout();
    copy.copyColouredFrom(loaded, nullptr, 1, 2, 3, 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "!templatespr\n");
    ASSERT_TRUE(copy.image());
    EXPECT_EQ(copy.getPixel(5, 5), loaded.getPixel(5, 5));
}

TEST_F(SpriteTest, TintedCopy)
{
    SprImage image = SprImage::solid(0xC86432);
    image.set(0, 0, SPR_CLEAR);
    SprFile spr;
    spr.add(image);
    ASSERT_TRUE(writeSprFile(dir.file("t.spr"), spr));
    ProbeSprite s(dir.file("t.spr"), 1);
    s.setColor(2, 0.5f, 0.5f);
    EXPECT_EQ(s.red(), 1.0f);
    EXPECT_EQ(s.green(), 0.5f);
    EXPECT_EQ(s.blue(), 0.5f);
    EXPECT_EQ(pixelAt(s.colored(), 5, 5), (Rgba{200, 50, 25, 255}));
    EXPECT_EQ(pixelAt(s.colored(), 0, 0).a, 0);
    // The image keeps its own colours.
    EXPECT_EQ(pixelAt(s.image(), 5, 5), rgbOf(0xC86432));
    s.resetColor();
    EXPECT_EQ(s.red(), 1.0f);
    EXPECT_EQ(s.green(), 1.0f);
}

TEST_F(SpriteTest, ZoomCacheFollowsTheDrawingSize)
{
    SprFile spr;
    spr.add(patternImage());
    ASSERT_TRUE(writeSprFile(dir.file("z.spr"), spr));
    ProbeSprite s(dir.file("z.spr"), 1);

    s.updateZoom(40, 40, 0, false);
    ASSERT_NE(s.zoomed(), nullptr);
    EXPECT_EQ(s.getWidth(), 40);
    SDL_Surface* first = s.zoomed();
    s.updateZoom(41, 41, -1, false);  // within 2 pixels: kept
    EXPECT_EQ(s.zoomed(), first);
    s.updateZoom(37, 37, -1, false);  // 3 pixels off: a new copy
    EXPECT_EQ(s.getWidth(), 37);
    s.updateZoom(32, 32, -1, false);  // the image's own size: no cache in use
    EXPECT_EQ(s.zoomed(), nullptr);
    EXPECT_EQ(s.getWidth(), 32);

    ProbeSprite big(dir.file("z.spr"), 1);
    big.updateZoom(64, 64, 0, false);
    EXPECT_EQ(big.getWidth(), 64);
    big.updateZoom(32, 32, -1, false);
    EXPECT_EQ(big.getWidth(), 32);
}

TEST_F(SpriteTest, TwoScalesInOneFrameKeepTheirCaches)
{
    SprFile spr;
    spr.add(patternImage());
    ASSERT_TRUE(writeSprFile(dir.file("z.spr"), spr));
    ProbeSprite s(dir.file("z.spr"), 1);
    s.stretchBlit(0, 0, 0, 0, 32, 32, 48, 48);  // map
    s.stretchBlit(0, 0, 0, 0, 32, 32, 20, 20);  // window
    s.blit(0, 0, 0, 0, 32, 32);
    uint64_t built = Sprite::zoomBuildCount();
    for (int frame = 0; frame < 5; ++frame) {
        s.stretchBlit(0, 0, 0, 0, 32, 32, 48, 48);
        EXPECT_EQ(s.getWidth(), 48);
        s.stretchBlit(0, 0, 0, 0, 32, 32, 20, 20);
        EXPECT_EQ(s.getWidth(), 20);
        s.blit(0, 0, 0, 0, 32, 32);
        EXPECT_EQ(s.getWidth(), 32);
    }
    EXPECT_EQ(Sprite::zoomBuildCount(), built);

    // A colour change makes the copies anew.
    s.setColor(0.5f, 0.5f, 0.5f);
    s.stretchBlit(0, 0, 0, 0, 32, 32, 20, 20);
    EXPECT_GT(Sprite::zoomBuildCount(), built);
}

TEST_F(SpriteTest, RleEncodedImageIsLockedForPixelAccess)
{
    SprImage image = SprImage::solid(0xFFFFFF);
    image.fillRect(0, 0, 32, 16, SPR_CLEAR);
    SprFile spr;
    spr.add(image);
    spr.add(SprImage::solid(0xFF0000));
    ASSERT_TRUE(writeSprFile(dir.file("r.spr"), spr));
    ProbeSprite own(dir.file("r.spr"), 1);
    ProbeSprite templ(dir.file("r.spr"), 2);
    // Blitting a key-coded RLE surface encodes it; its pixels are then only valid while locked.
    SDL_Surface* img = own.image();
    SDL_SetAlpha(img, 0, 255);
    SDL_SetColorKey(img, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(img->format, 0, 0, 0));
    SDL_PixelFormat* f = img->format;
    SDL_Surface* target =
        SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask, f->Amask);
    SDL_BlitSurface(img, nullptr, target, nullptr);
    SDL_FreeSurface(target);
    ASSERT_TRUE(img->flags & SDL_RLEACCEL);

    own.colorizeFromTemplate(&templ, 0, 132, 0, 0);
    EXPECT_EQ(pixelAt(own.image(), 4, 20), rgbOf(0x7F0000));
    own.setColor(0.5f, 0.5f, 0.5f);
    EXPECT_EQ(pixelAt(own.colored(), 4, 20), (Rgba{63, 0, 0, 255}));
}

TEST_F(SpriteTest, CursorBitsFromTheImage)
{
    PicImage sheet(2, 1);
    sheet.fillRect(2, 2, 3, 3, 0x000000);  // black: data and mask
    sheet.fillRect(5, 2, 2, 3, 0xFFFFFF);  // white: mask only
    sheet.fillRect(40, 0, 4, 4, 0x000000);  // outside the cut rectangle
    PicFile pic;
    pic.add(sheet);
    ASSERT_TRUE(writePicFile(dir.file("c.pic"), pic));
    ProbeSprite s(dir.file("c.pic"), 0);
    SDL_Cursor* cursor = s.createCursor(1, 1, 8, 8, 1, 1);
    ASSERT_NE(cursor, nullptr);
    // Row 1 of the cursor is row 2 of the sheet: columns 1-3 black, 4-5 white.
    EXPECT_EQ(cursor->data[1 * 4], 0x70);
    EXPECT_EQ(cursor->mask[1 * 4], 0x7C);
    EXPECT_EQ(cursor->mask[1 * 4 + 1], 0);
    EXPECT_EQ(cursor->mask[0], 0);
    SDL_FreeCursor(cursor);
}

TEST_F(SpriteTest, PixelAccessOutsideTheSurface)
{
    ProbeSprite s(4, 4, 10, 20, 30, 255);
    s.lockSurface();
    testing::internal::CaptureStdout();
    EXPECT_EQ(s.getPixel(4, 0), 0u);
    s.putPixel(-1, 0, 0xFFFFFFFF);
    std::string out = testing::internal::GetCapturedStdout();
    s.unlockSurface();
    EXPECT_NE(out.find("Trying to read a pixel out of boundaries - 4, 0 on a 4x4 image"), std::string::npos);
    EXPECT_NE(out.find("Trying to write a pixel out of boundaries - -1, 0 on a 4x4 image"),
              std::string::npos);
}

// Sprites made while SDL video is down (or before any video mode) keep the image they loaded.
TEST(SpriteWithoutVideo, LoadsWithoutADisplayFormat)
{
    TempDir dir;
    SprFile spr;
    spr.add(SprImage::solid(0x336699));
    ASSERT_TRUE(writeSprFile(dir.file("n.spr"), spr));
    const std::string path = dir.file("n.spr");
    for (bool videoUp : {false, true}) {
        EXPECT_EXIT(
            {
                SDL_Quit();
                if (videoUp && SDL_Init(SDL_INIT_VIDEO) != 0)
                    exit(3);
                ProbeSprite blank(12, 34, 10, 20, 30, 255);
                ProbeSprite sprite(path, 1);
                bool ok = blank.hasImage() && blank.getWidth() == 12 && blank.getHeight() == 34 &&
                          pixelAt(blank.image(), 11, 33) == (Rgba{10, 20, 30, 255}) && sprite.hasImage() &&
                          pixelAt(sprite.image(), 3, 3) == rgbOf(0x336699);
                exit(ok ? 0 : 2);
            },
            testing::ExitedWithCode(0), "")
            << (videoUp ? "video up, no mode" : "video down");
    }
}

TEST_F(SpriteTest, WindowIconWithoutImageIsReported)
{
    ProbeSprite missing("missing.spr", 3);
    testing::internal::CaptureStderr();
    missing.setAsWindowIcon();
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "Error: Did not find source image for setting the icon. Probably ZUNT did not find 'missing.spr'.\n");

    ProbeSprite blank(16, 16, 1, 2, 3, 255);
    testing::internal::CaptureStderr();
    blank.setAsWindowIcon();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}
