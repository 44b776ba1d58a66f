#include <gtest/gtest.h>

#include <SDL/SDL_rotozoom.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "render/engine_sdl.h"
#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_font_registry.h"
#include "tools/data_writers/spr_writer.h"

using namespace render_test;

namespace {

// Software sprites on the SDL engine: the forms their surfaces are blitted in, and what reaches
// the window.
class SpriteSdlTest : public SdlEngineTest {
protected:
    void SetUp() override
    {
        SdlEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        screen = engine->m_screen;
        SprFile spr;
        spr.add(shapes());
        ASSERT_TRUE(writeSprFile(dir.file("s.spr"), spr));
    }
    void TearDown() override
    {
        options.smoothstretch = false;
        SdlEngineTest::TearDown();
    }

    // Shapes over transparency, with colours below and above the background's.
    static SprImage shapes()
    {
        SprImage image;
        image.fillRect(3, 4, 20, 18, 0xC86432);
        image.fillRect(10, 2, 6, 6, 0x20E0F0);
        for (int y = 20; y < 31; ++y)
            for (int x = 14; x < 30; ++x)
                if ((x + y) % 3 != 0)
                    image.set(x, y,
                              static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8 | ((x ^ y) * 4 & 0xFF)));
        return image;
    }

    // A sprite tinted, or with a zoom cache from a scaled draw, before the draw under test.
    static void prepare(ProbeSprite& s, bool tinted, bool scaledBefore)
    {
        if (tinted)
            s.setColor(0.5f, 0.8f, 0.3f);
        if (scaledBefore)
            s.stretchBlit(0, 0, 0, 0, 32, 32, 48, 48);
    }

    // A background with every channel varying, so blending shows.
    void paintBackground()
    {
        SDL_SetClipRect(screen, nullptr);
        for (int y = 0; y < AREA; ++y)
            for (int x = 0; x < AREA; ++x) {
                SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                SDL_FillRect(screen, &r,
                             SDL_MapRGB(screen->format, static_cast<Uint8>(x * 3), static_cast<Uint8>(y * 4),
                                        static_cast<Uint8>(128 + (x + y) % 100)));
            }
    }
    std::vector<Rgba> area()
    {
        std::vector<Rgba> pixels;
        for (int y = 0; y < AREA; ++y)
            for (int x = 0; x < AREA; ++x)
                pixels.push_back(pixelAt(screen, x, y));
        return pixels;
    }
    // The largest difference of a colour channel between two captures.
    static int largestDifference(const std::vector<Rgba>& a, const std::vector<Rgba>& b)
    {
        int most = 0;
        for (size_t i = 0; i < a.size(); ++i)
            most = std::max(
                {most, std::abs(a[i].r - b[i].r), std::abs(a[i].g - b[i].g), std::abs(a[i].b - b[i].b)});
        return most;
    }
    // A copy of a surface in the loaders' 32-bit layout (bytes R, G, B, A), as tinted copies were.
    static SurfaceHolder inLoaderLayout(SDL_Surface* s)
    {
        SurfaceHolder copy(SDL_CreateRGBSurface(SDL_SWSURFACE | SDL_SRCALPHA, s->w, s->h, 32, SPRITE_RMASK,
                                                SPRITE_GMASK, SPRITE_BMASK, SPRITE_AMASK));
        for (int y = 0; y < s->h; ++y)
            for (int x = 0; x < s->w; ++x) {
                const Rgba p = pixelAt(s, x, y);
                SDL_Rect r = {static_cast<Sint16>(x), static_cast<Sint16>(y), 1, 1};
                SDL_FillRect(copy.get(), &r,
                             SDL_MapRGBA(copy->format, static_cast<Uint8>(p.r), static_cast<Uint8>(p.g),
                                         static_cast<Uint8>(p.b), static_cast<Uint8>(p.a)));
            }
        return copy;
    }

    static constexpr int AREA = 90;
    SDL_Surface* screen = nullptr;
};

TEST_F(SpriteSdlTest, ScaledCopiesAreEncodedAndDrawTheUnencodedPicture)
{
    struct Case {
        float size;
        bool smooth;
        bool tinted;
    };
    std::vector<Case> cases;
    for (float size : {20.0f, 38.0f, 48.0f, 64.0f})
        for (bool smooth : {false, true})
            for (bool tinted : {false, true})
                cases.push_back({size, smooth, tinted});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.smooth ? " smooth" : "") + (c.tinted ? " tinted" : ""));
        options.smoothstretch = c.smooth;
        ProbeSprite s(dir.file("s.spr"), 1);
        if (c.tinted)
            s.setColor(0.5f, 0.8f, 0.3f);
        paintBackground();
        s.stretchBlit(10, 12, 0, 0, 32, 32, c.size, c.size);
        ASSERT_NE(s.zoomed(), nullptr);
        EXPECT_TRUE(s.zoomed()->flags & SDL_RLEACCEL);
        const std::vector<Rgba> drawn = area();

        // The copy as it was made before: scaled from the image, or from the tinted copy in the
        // loaders' layout, and blitted unencoded.
        SurfaceHolder source = c.tinted ? inLoaderLayout(s.colored()) : nullptr;
        SurfaceHolder before(zoomSurface(source ? source.get() : s.image(), c.size / 32, c.size / 32,
                                         c.smooth ? SMOOTHING_ON : SMOOTHING_OFF));
        ASSERT_NE(before, nullptr);
        SDL_SetAlpha(before.get(), SDL_SRCALPHA, SDL_ALPHA_OPAQUE);
        paintBackground();
        SDL_Rect at = {10, 12, 0, 0};
        SDL_BlitSurface(before.get(), nullptr, screen, &at);
        // The same picture; only SDL's blend of a surface in another layout (the tinted copy's
        // then) rounded opaque pixels to within one step of their colour.
        EXPECT_LE(largestDifference(drawn, area()), c.tinted ? 1 : 0);
    }
}

TEST_F(SpriteSdlTest, TintedCopyIsInTheDisplayFormatAndDrawsItsExactColours)
{
    ProbeSprite s(dir.file("s.spr"), 1);
    s.setColor(0.5f, 0.8f, 0.3f);
    SDL_Surface* tinted = s.colored();
    ASSERT_NE(tinted, nullptr);
    EXPECT_EQ(tinted->format->Rmask, s.image()->format->Rmask);
    EXPECT_EQ(tinted->format->Bmask, s.image()->format->Bmask);
    EXPECT_EQ(tinted->format->Amask, s.image()->format->Amask);
    paintBackground();
    const std::vector<Rgba> background = area();
    s.blit(10, 12, 0, 0, 32, 32);
    EXPECT_TRUE(tinted->flags & SDL_RLEACCEL);
    const SprImage image = shapes();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint32_t p = image.at(x, y);
            const Rgba want = p == SPR_CLEAR ? background[(12 + y) * AREA + 10 + x]
                                             : Rgba{static_cast<int>(((p >> 16) & 0xFF) * 0.5f),
                                                    static_cast<int>(((p >> 8) & 0xFF) * 0.8f),
                                                    static_cast<int>((p & 0xFF) * 0.3f), 255};
            ASSERT_EQ(pixelAt(screen, 10 + x, 12 + y), want) << x << "," << y;
        }
}

TEST_F(SpriteSdlTest, UnscaledStretchBlitDrawsWhatBlitDraws)
{
    // The map at scale 1 draws every sprite through stretchBlit at its own size: the picture
    // blit gives, tinted or not, whole or a piece, and after a scaled draw of the same sprite.
    struct Case {
        bool tinted;
        bool scaledBefore;
        SDL_Rect piece;
    };
    std::vector<Case> cases;
    for (bool tinted : {false, true})
        for (bool scaledBefore : {false, true})
            for (SDL_Rect piece : {SDL_Rect{0, 0, 32, 32}, SDL_Rect{8, 4, 16, 20}})
                cases.push_back({tinted, scaledBefore, piece});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tinted ? "tinted" : "plain") + (c.scaledBefore ? " after scaled" : "") +
                     " piece " + std::to_string(c.piece.x) + "," + std::to_string(c.piece.y));
        const float x = static_cast<float>(c.piece.x), y = static_cast<float>(c.piece.y);
        const float w = static_cast<float>(c.piece.w), h = static_cast<float>(c.piece.h);
        ProbeSprite drawn(dir.file("s.spr"), 1);
        ProbeSprite reference(dir.file("s.spr"), 1);
        for (ProbeSprite* s : {&drawn, &reference})
            prepare(*s, c.tinted, c.scaledBefore);
        paintBackground();
        drawn.stretchBlit(10, 12, x, y, w, h, w, h);
        EXPECT_EQ(drawn.zoomed(), nullptr);
        const std::vector<Rgba> stretched = area();
        paintBackground();
        reference.blit(10, 12, x, y, w, h);
        ASSERT_EQ(stretched, area());
        // The shapes differ from the background: a blit that drew nothing would not pass.
        paintBackground();
        EXPECT_NE(stretched, area());
    }
}

TEST_F(SpriteSdlTest, DrawCellDrawsWhatStretchBlitDraws)
{
    // The map's items draw their cells through drawCell: the pixels and the zoom cache that
    // stretchBlit (x, y, 0, 0, 32, 32, 32 x scale, 32 x scale) leaves, unscaled or scaled,
    // tinted or not, after a scaled draw, inside, across and outside the clip rectangle and at
    // positions beyond SDL's 16 bits.
    struct Case {
        float scale;
        bool tinted;
        bool scaledBefore;
        int x, y;
        bool clipped;
    };
    std::vector<Case> cases;
    for (float scale : {1.0f, 1.5f})
        for (bool tinted : {false, true})
            for (bool scaledBefore : {false, true})
                cases.push_back({scale, tinted, scaledBefore, 10, 12, false});
    const int places[][2] = {{-20, 5},  {5, -20},  {70, 12}, {12, 70},
                             {-32, 12}, {12, -32}, {50, 12}, {-8, 34}};
    for (const auto& at : places)
        for (float scale : {1.0f, 1.5f})
            cases.push_back({scale, false, false, at[0], at[1], true});
    for (int far : {40000, -40000, 70000, -70000}) {
        cases.push_back({1.0f, false, false, far, 12, false});
        cases.push_back({1.0f, false, false, 12, far, false});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.tinted ? " tinted" : "") +
                     (c.scaledBefore ? " after scaled" : "") + " at " + std::to_string(c.x) + "," +
                     std::to_string(c.y) + (c.clipped ? " clipped" : ""));
        ProbeSprite drawn(dir.file("s.spr"), 1);
        ProbeSprite reference(dir.file("s.spr"), 1);
        for (ProbeSprite* s : {&drawn, &reference})
            prepare(*s, c.tinted, c.scaledBefore);
        const SDL_Rect clip = {20, 20, 40, 40};
        paintBackground();
        SDL_SetClipRect(screen, c.clipped ? &clip : nullptr);
        drawn.drawCell(screen, c.x, c.y, c.scale);
        const std::vector<Rgba> byCell = area();
        paintBackground();
        SDL_SetClipRect(screen, c.clipped ? &clip : nullptr);
        const float size = 32 * c.scale;
        reference.stretchBlit(static_cast<float>(c.x), static_cast<float>(c.y), 0, 0, 32, 32, size, size);
        ASSERT_EQ(byCell, area());
        EXPECT_EQ(drawn.zoomed() != nullptr, reference.zoomed() != nullptr);
    }
    // Drawn inside the area, the shapes differ from the background: a draw that drew nothing
    // would not pass.
    ProbeSprite sprite(dir.file("s.spr"), 1);
    paintBackground();
    const std::vector<Rgba> before = area();
    sprite.drawCell(screen, 10, 12, 1.0f);
    EXPECT_NE(before, area());
}

TEST_F(SpriteSdlTest, SheetsOfPiecesStayUnencoded)
{
    // Glyphs and skin parts are cut from their sheets; an encoded sheet would be walked from its
    // top for every piece.
    for (const char* name : {"system", "minifont", "aafont", "gamefont"}) {
        SCOPED_TRACE(name);
        ZUNTFont* font = static_cast<ZUNTFont*>(tovelLookupFont(name)->m_param);
        engine->drawText("Ab", name, 5, 5, 215);
        engine->drawText("Ab", name, 5, 25, 180);
        for (Sprite* sheet : {font->m_plainSprite.get(), font->m_currentSprite}) {
            ASSERT_TRUE(sheet->isSheet());
            SDL_Surface* drawn = static_cast<SpriteSDL*>(sheet)->drawnSurface();
            EXPECT_EQ(drawn->flags & (SDL_RLEACCEL | SDL_RLEACCELOK), 0u);
            EXPECT_EQ(drawn->format->Rmask, screen->format->Rmask);
        }
    }
    engine->reloadSkin();
    ASSERT_TRUE(engine->m_uiSheet->isSheet());
    engine->m_uiSheet->blit(0, 0, 290, 12, 11, 19);
    EXPECT_EQ(engine->m_uiSheet->getSurface()->flags & (SDL_RLEACCEL | SDL_RLEACCELOK), 0u);
    // A sheet's scaled copies too.
    engine->m_uiSheet->stretchBlit(0, 0, 290, 12, 11, 19, 22, 38);
    SDL_Surface* zoomed = static_cast<SpriteSDL*>(engine->m_uiSheet)->drawnSurface();
    EXPECT_NE(zoomed, engine->m_uiSheet->getSurface());
    EXPECT_EQ(zoomed->flags & (SDL_RLEACCEL | SDL_RLEACCELOK), 0u);
}

TEST_F(SpriteSdlTest, BlitsAtTheEdgesOfTheClipRectangle)
{
    // An 8 x 8 white square against the clip (100, 100, 50, 40): a blit that reaches one pixel
    // into it draws that pixel, one that only touches it draws nothing.
    Sprite* s = engine->createBlankSprite(8, 8, 255, 255, 255, 255);
    struct Case {
        int x, y;
        int insideX, insideY;  // a pixel it draws, or -1
    };
    const Case cases[] = {
        {92, 120, -1, -1}, {93, 120, 100, 120}, {150, 120, -1, -1}, {149, 120, 149, 120},
        {120, 92, -1, -1}, {120, 93, 120, 100}, {120, 140, -1, -1}, {120, 139, 120, 139},
        {92, 92, -1, -1},  {93, 93, 100, 100},  {-7, 120, -1, -1},  {120, 300, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        for (bool scaled : {false, true}) {
            engine->resetClipping();
            SDL_FillRect(screen, nullptr, 0);
            engine->setClipping(100, 100, 50, 40);
            if (scaled)
                s->stretchBlit(static_cast<float>(c.x), static_cast<float>(c.y), 0, 0, 4, 4, 8, 8);
            else
                s->blit(static_cast<float>(c.x), static_cast<float>(c.y), 0, 0, 8, 8);
            int inked = 0;
            for (int y = 90; y < 150; ++y)
                for (int x = 90; x < 160; ++x)
                    inked += pixelAt(screen, x, y).r != 0;
            if (c.insideX < 0) {
                EXPECT_EQ(inked, 0);
            } else {
                EXPECT_GT(inked, 0);
                EXPECT_EQ(pixelAt(screen, c.insideX, c.insideY), (Rgba{255, 255, 255, 255}));
            }
        }
    }
    engine->resetClipping();
    delete s;
}

}  // namespace
