// The OpenGL engine and its sprites in a real window of the test display, read back with
// glReadPixels.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "render/zunt_font.h"
#include "tests/render/gl/gl_env.h"
#include "toolkit/tovel_container.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"

using namespace gl_test;
using render_test::glyphHeightOf;
using render_test::glyphWidthOf;

// The leak check of this test program leaves out the libraries named in driver_leaks.supp. It
// asks at exit, so the list is read without allocating.
extern "C" const char* __lsan_default_suppressions()
{
    // Static, because the pointer is still used after the return. It starts zeroed, so a file that
    // cannot be opened gives an empty list.
    static char list[4096];
    int fd = open(ZUNT_SOURCE_DIR "/tests/render/gl/driver_leaks.supp", O_RDONLY);
    if (fd >= 0) {
        // One byte stays free for the terminator, so at most 4095 bytes of the file are used.
        ssize_t n = read(fd, list, sizeof list - 1);
        // An empty file gives 0 and a read error -1; both end the list at its first byte.
        list[n > 0 ? n : 0] = 0;
        close(fd);
    }
    return list;
}

namespace {

const Rgba BLACK{0, 0, 0, 255};
const Rgba WHITE{255, 255, 255, 255};
const Rgba RED{255, 0, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba BACKGROUND{30, 60, 90, 255};

Rgba rgbOfSprite(uint32_t rgb)
{
    return render_test::rgbOf(rgb);
}

// Sprites print one dot for each texture they build, so the dots in captured output count the
// builds.
int countDots(const std::string& out)
{
    return static_cast<int>(std::count(out.begin(), out.end(), '.'));
}

// Waits for the calendar second to change, so that the next mode set gets a new stamp.
void waitForNextSecond()
{
    // The stamp is in whole seconds, so two mode sets within one second could not be told apart.
    // The wait lasts a second at most, plus one delay step.
    const time_t start = time(nullptr);
    while (time(nullptr) == start)
        SDL_Delay(10);
}

class EngineGLTest : public GLEngineTest {
protected:
    // Every pixel of the region (x, y, w, h) equals what `expected` gives for its offset.
    template <typename F>
    ::testing::AssertionResult regionIs(int x, int y, int w, int h, F expected)
    {
        // Four bytes a pixel keep every row a multiple of four, so OpenGL's default row alignment
        // adds no padding.
        std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
        // OpenGL counts rows from the bottom. With a height of 520, nine rows from y = 8 start at
        // row 520 - 8 - 9 = 503.
        glReadPixels(x, engine->m_height - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int wrong = 0;
        std::string first;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                // The rows also arrive bottom first, so row j from the top is row h - 1 - j of the
                // buffer.
                const uint8_t* p = &pixels[(static_cast<size_t>(h - 1 - j) * w + i) * 4];
                // The alpha read back is replaced by 255, so `expected` has to return opaque
                // colours.
                Rgba got{p[0], p[1], p[2], 255};
                Rgba want = expected(i, j);
                // A slack of 1 allows for rounding in blending and tinting.
                if (!near(got, want, 1)) {
                    // Only the first difference is described and the rest are counted, which keeps
                    // the message short when a whole region is wrong.
                    if (wrong++ == 0) {
                        std::ostringstream s;
                        s << "at (" << x + i << ", " << y + j << "): " << got << " instead of " << want;
                        first = s.str();
                    }
                }
            }
        if (wrong)
            return ::testing::AssertionFailure() << wrong << " pixels differ, first " << first;
        return ::testing::AssertionSuccess();
    }
    // The name has to be registered: the lookup gives null for an unknown one, and its result is
    // used at once.
    ZUNTFont* font(const char* name) { return static_cast<ZUNTFont*>(tovelLookupFont(name)->m_param); }
};

}  // namespace

// The fixture already comes with an engine, so that one is dropped first and the construction
// itself can be watched.
TEST_F(EngineGLTest, ConstructionOpensTheWindowAndSetsUpToolkitAndState)
{
    dropEngine();
    // Both settings start at the opposite of what is expected below, so they can only pass if the
    // constructor sets them.
    tovelGlobalState::m_clipMode = 0;
    tovelGlobalState::m_drawPartialChildren = false;
    testing::internal::CaptureStdout();
    makeEngine();
    const std::string out = testing::internal::GetCapturedStdout();
    // Finding the text at position 0 makes this a prefix check; the constructor may print more
    // after it.
    EXPECT_EQ(out.rfind("Starting OpenGL engine\n", 0), 0u) << out;

    EXPECT_TRUE(engine->isSupported());
    EXPECT_TRUE(engine->isOpenGL());
    EXPECT_STREQ(engine->getName(), "OpenGL");
    EXPECT_EQ(engine->m_videoFlags, 0x40000013u);
    ASSERT_NE(engine->m_screen, nullptr);
    EXPECT_EQ(engine->m_screen->w, 656);
    EXPECT_EQ(engine->m_screen->h, 520);

    EXPECT_EQ(tovelGlobalState::m_clipMode, 1);
    EXPECT_TRUE(tovelGlobalState::m_drawPartialChildren);
    EXPECT_TRUE(tovelGlobalState::m_glColors);
    EXPECT_FALSE(tovelGlobalState::m_useTranslate);
    EXPECT_EQ(tovelGlobalState::m_clipHook, nullptr);
    EXPECT_EQ(tovelGlobalState::m_paintRectHook, engine_paint_rect);
    ASSERT_NE(tovelGetGLBackend(), nullptr);

    const char* names[] = {"system", "minifont", "aafont", "gamefont"};
    // Runs parallel to `names`: the picture index of each font, in the same order.
    const int pictures[] = {2, 5, 7, 4};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        ZUNTFont* f = font(names[i]);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->m_pictureIndex, pictures[i]);
        // The cast gives null for any other kind of sprite, so this shows that the font draws
        // through OpenGL.
        EXPECT_NE(dynamic_cast<SpriteGL*>(f->m_plainSprite.get()), nullptr);
        EXPECT_GT(f->m_glyphWidth[static_cast<int>('A')], 0);
    }
    ASSERT_NE(dynamic_cast<SpriteGL*>(engine->m_uiSheet), nullptr);
    EXPECT_EQ(engine->m_uiSheet->getWidth(), 384);
    ASSERT_NE(dynamic_cast<SpriteGL*>(engine->m_lightSprite), nullptr);
    ASSERT_NE(engine->m_arrowCursor, nullptr);
    EXPECT_NE(engine->m_crosshairCursor, nullptr);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    EXPECT_EQ(SDL_GetCursor(), engine->m_arrowCursor);

    // The state made once, and the projection of one unit a pixel with y downwards.
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint value = 0;
    glGetIntegerv(GL_BLEND_SRC, &value);
    EXPECT_EQ(value, GL_SRC_ALPHA);
    glGetIntegerv(GL_BLEND_DST, &value);
    EXPECT_EQ(value, GL_ONE_MINUS_SRC_ALPHA);
    glGetIntegerv(GL_SHADE_MODEL, &value);
    EXPECT_EQ(value, GL_SMOOTH);
    glGetIntegerv(GL_DEPTH_FUNC, &value);
    EXPECT_EQ(value, GL_LESS);
    glGetIntegerv(GL_PERSPECTIVE_CORRECTION_HINT, &value);
    EXPECT_EQ(value, GL_NICEST);
    float clearColour[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColour);
    // Components of the clear colour lie between 0 and 1, so a sum of 0 means that each of them is
    // 0.
    EXPECT_EQ(clearColour[0] + clearColour[1] + clearColour[2], 0);
    EXPECT_EQ(clearColour[3], 1);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 656);
    EXPECT_EQ(viewport[3], 520);
    float projection[16];
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    // The matrix is stored by columns, with the offsets at 12 and 13. It maps x to 2x / 656 - 1
    // and y to 1 - 2y / 520, so (0, 0) is the top left corner (-1, 1) and (656, 520) the bottom
    // right one (1, -1).
    EXPECT_FLOAT_EQ(projection[0], 2.0f / 656);
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 520);
    EXPECT_FLOAT_EQ(projection[12], -1);
    EXPECT_FLOAT_EQ(projection[13], 1);
    // The modelview matrix has to be left current, or the next translation or scaling would change
    // the projection instead.
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);

    // The destructor has to undo the registrations: afterwards neither the backend nor any of the
    // four fonts can be found.
    testing::internal::CaptureStdout();
    dropEngine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Closing OpenGL engine\n");
    EXPECT_EQ(tovelGetGLBackend(), nullptr);
    for (const char* name : names)
        EXPECT_EQ(tovelLookupFont(name), nullptr) << name;
    // The test ends with an engine in place, as it began.
    makeEngine();
}

// Each shape is drawn and read back. The current colour has to return to white every time, because
// OpenGL's default texture mode multiplies the texture by it, and a leftover colour would tint the
// next sprite.
TEST_F(EngineGLTest, RectanglesFillBlendAndOutlineInOnePixelLines)
{
    clear(BLACK);
    engine->drawRectangle(10, 10, 20, 5, 255, 0, 0, 255);
    // The region is two pixels larger on every side than the rectangle, so a spill over any edge
    // shows up.
    EXPECT_TRUE(regionIs(8, 8, 24, 9, [](int i, int j) {
        bool inside = i >= 2 && i < 22 && j >= 2 && j < 7;  // x 10..29, rows 10..14
        return inside ? RED : BLACK;
    }));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(currentColour(), WHITE);

    clear(BLUE);
    engine->drawRectangle(100, 100, 10, 10, 255, 0, 0, 128);
    // Alpha 128 of 255 keeps 128 of the red and lets 255 - 128 = 127 of the blue through.
    EXPECT_TRUE(near(at(105, 105), Rgba{128, 0, 127, 255}, 1)) << at(105, 105);
    EXPECT_EQ(currentColour(), WHITE);

    // Thickness 3 still draws one-pixel lines: across the top edge one row is inked.
    clear(BLACK);
    engine->drawRectangleOutline(200, 200, 40, 30, 0, 255, 0, 255, 3);
    EXPECT_EQ(currentColour(), WHITE);
    int inkedRows = 0;
    // Column 220 crosses the top edge halfway along, and the rows stop well before the bottom edge
    // near 230. Counting the rows leaves open which exact row the line falls on.
    for (int y = 195; y < 215; ++y)
        inkedRows += at(220, y).g > 0;
    EXPECT_EQ(inkedRows, 1);
    int inkedColumns = 0;
    // The same for the left edge: row 215 is crossed from column 195 to 214, far from the right
    // edge near 240.
    for (int x = 195; x < 215; ++x)
        inkedColumns += at(x, 215).g > 0;
    EXPECT_EQ(inkedColumns, 1);
    EXPECT_EQ(at(220, 215), BLACK) << "the inside stays empty";
}

TEST_F(EngineGLTest, SpriteQuadsShowTheSpritesPixelsAtScaleOneAndTwo)
{
    // The caller owns the new sprite and deletes it at the end of the test.
    Sprite* sprite = engine->createSprite("Lumeth.spr", 1);
    ASSERT_NE(dynamic_cast<SpriteGL*>(sprite), nullptr);
    const SprImage pattern = patternSprite();
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        clear(BACKGROUND);
        const int size = 32 * scale;
        sprite->stretchBlit(40, 30, 0, 0, 32, 32, size, size);
        // Nearest sampling: each source pixel covers scale x scale screen pixels; transparent
        // pixels show the background.
        EXPECT_TRUE(regionIs(38, 28, size + 4, size + 4, [&](int i, int j) {
            // The region starts two pixels outside the sprite, so offset 2 is its first pixel.
            // Anything outside has to be untouched background.
            int x = i - 2, y = j - 2;
            if (x < 0 || y < 0 || x >= size || y >= size)
                return BACKGROUND;
            // Integer division picks the source pixel: at scale 2, the offsets 6 and 7 both show
            // source pixel 3.
            uint32_t p = pattern.at(x / scale, y / scale);
            return p == SPR_CLEAR ? BACKGROUND : rgbOfSprite(p);
        }));
        EXPECT_EQ(currentColour(), WHITE);
    }
    // An unscaled part of the sprite: its green quarter at (300, 300).
    clear(BACKGROUND);
    // The third and fourth arguments are the offset within the sprite, here its right half from
    // the top row down.
    sprite->blit(300, 300, 16, 0, 16, 16);
    EXPECT_TRUE(regionIs(299, 299, 18, 18, [](int i, int j) {
        bool inside = i >= 1 && i < 17 && j >= 1 && j < 17;
        return inside ? Rgba{0, 255, 0, 255} : BACKGROUND;
    }));
    delete sprite;
}

TEST_F(EngineGLTest, TexturesArePowersOfTwoAndThePaddingIsNeverDrawn)
{
    struct Case {
        int width, height;
        int textureWidth, textureHeight;
    };
    // Sides are rounded up to a power of two: 33 becomes 64, 17 becomes 32, and 32 stays. They do
    // not go below 2, as for 1, or above 1024, as for 2000.
    const Case cases[] = {
        {32, 32, 32, 32}, {33, 17, 64, 32}, {640, 480, 1024, 512}, {2000, 8, 1024, 8}, {1, 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        Sprite* sprite = engine->createBlankSprite(c.width, c.height, 200, 100, 50, 255);
        clear(BLACK);
        // This draw has to come before the texture is looked at, because a blank sprite builds its
        // texture only then.
        sprite->blit(5, 7, 0, 0, static_cast<float>(c.width), static_cast<float>(c.height));
        auto* gl = static_cast<SpriteGL*>(sprite);
        ASSERT_NE(gl->texture(), SpriteGL::NO_TEXTURE);
        // The size query below reads whichever texture is bound, so the sprite's own one is bound
        // first.
        glBindTexture(GL_TEXTURE_2D, gl->texture());
        GLint w = 0, h = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, c.textureWidth);
        EXPECT_EQ(h, c.textureHeight);
        EXPECT_EQ(SpriteGL::textureSize(c.width), c.textureWidth);
        // The image 2000 pixels wide has a texture smaller than itself, so only the texture's size
        // is checked for it.
        if (c.width <= 1024) {
            // Drawn at its own size, the image fills exactly its own rectangle.
            int shownW = std::min(c.width, 656 - 5 - 2), shownH = std::min(c.height, 520 - 7 - 2);
            // The limits keep the region inside the window: at most 649 columns plus the frame of
            // 4, from x = 3, end exactly at 656. For 640 by 480 the whole image and its frame are
            // compared.
            EXPECT_TRUE(regionIs(3, 5, shownW + 4, shownH + 4, [&](int i, int j) {
                // If the texture's padding were drawn, it would show right of or below this
                // rectangle, where black is expected.
                bool inside = i >= 2 && j >= 2 && i < c.width + 2 && j < c.height + 2;
                return inside ? Rgba{200, 100, 50, 255} : BLACK;
            }));
        }
        delete sprite;
    }
}

TEST_F(EngineGLTest, ColourFactorsTintLikeTheSoftwareSpriteAndTextUsesThem)
{
    Sprite* white = engine->createBlankSprite(32, 32, 255, 255, 255, 255);
    // Step 0 sets red, step 1 sets nothing and shows that the factors last beyond one draw, and
    // step 2 resets them.
    const Rgba expected[] = {RED, RED, WHITE};
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        if (step == 0)
            white->setColor(1, 0, 0);
        if (step == 2)
            white->resetColor();
        clear(BLACK);
        white->blit(50, 50, 0, 0, 32, 32);
        EXPECT_EQ(at(60, 60), expected[step]);
        EXPECT_EQ(currentColour(), WHITE);
    }
    delete white;

    // The factors are kept as given; the drawn picture is the software sprite's tinted copy.
    struct Factors {
        float r, g, b;
    };
    for (Factors f : {Factors{1, 0, 0}, Factors{0.5f, 0.25f, 1}, Factors{0.75f, 0.75f, 0.75f}}) {
        SCOPED_TRACE(std::to_string(f.r) + " " + std::to_string(f.g) + " " + std::to_string(f.b));
        ProbeGL gl("Lumeth.spr", 1);
        // The reference: the same file sprite given the same factors, but tinted in memory instead
        // of by OpenGL.
        render_test::ProbeSprite soft("Lumeth.spr", 1);
        gl.setColor(f.r, f.g, f.b);
        soft.setColor(f.r, f.g, f.b);
        EXPECT_EQ(gl.red(), f.r);
        EXPECT_EQ(gl.blue(), f.b);
        clear(BLACK);
        gl.blit(0, 0, 0, 0, 32, 32);
        EXPECT_TRUE(regionIs(0, 0, 32, 32, [&](int i, int j) {
            Rgba p = render_test::pixelAt(soft.colored(), i, j);
            // Transparent pixels of the software copy leave the cleared black in view.
            return p.a ? Rgba{p.r, p.g, p.b, 255} : BLACK;
        }));
    }
    ProbeGL overOne("Lumeth.spr", 2);
    // Factors outside 0 to 1 have to be stored without clamping.
    overOne.setColor(2, -1, 0.5f);
    EXPECT_EQ(overOne.red(), 2);
    EXPECT_EQ(overOne.green(), -1);

    // "system" draws its plain glyphs at three quarters of the sheet's white; colour 180 is red.
    clear(BLACK);
    // Three quarters of 255 is 191.25, hence the grey of 191 below.
    engine->drawText("A", "system", 100, 100, 215);
    const int w = glyphWidthOf('A'), h = glyphHeightOf('A');
    // The region has one spare pixel on each side, so the glyph's ink covers offsets 1 to w and 1
    // to h.
    EXPECT_TRUE(regionIs(99, 99, w + 2, h + 2, [&](int i, int j) {
        bool ink = i >= 1 && j >= 1 && i <= w && j <= h;
        return ink ? Rgba{191, 191, 191, 255} : BLACK;
    }));
    engine->drawText("A", "system", 200, 100, 180);
    EXPECT_EQ(at(201, 101), RED);
    engine->drawText("A", "minifont", 300, 100, 215);
    EXPECT_EQ(at(301, 101), WHITE) << "minifont's sheet is not tinted";
    EXPECT_EQ(currentColour(), WHITE);
}

TEST_F(EngineGLTest, BestLightDrawsSmoothStripsThroughTheTileCorners)
{
    // Green and blue stay 0, since the cases built with this helper need only the darkness in
    // alpha, the red sum and its count.
    auto vertex = [](int x, int y, int alpha, int red, int count) {
        return LightVertex{x, y, alpha, red, 0, 0, count};
    };
    // One dark corner: the strip's diagonal runs from it to the opposite corner, so the centre
    // is half dark. The other diagonal would leave the centre light.
    clear(WHITE);
    // The vertices go row by row: top left, top right, bottom left, bottom right. Only the top
    // left one is dark.
    LightVertex grid[4] = {vertex(100, 100, 255, 0, 1), vertex(200, 100, 0, 0, 1), vertex(100, 200, 0, 0, 1),
                           vertex(200, 200, 0, 0, 1)};
    engine->drawLightmap(grid, LIGHT_BEST, 2, 2, 1);
    // Halfway between alpha 255 and alpha 0 about half of the white is covered, which leaves about
    // 128. The slack of 3 allows for pixel centres lying half a pixel off the vertices.
    EXPECT_TRUE(near(at(150, 150), Rgba{128, 128, 128, 255}, 3)) << at(150, 150);
    // Close to the dark corner almost nothing of the white is left, and close to the opposite one
    // almost all of it.
    EXPECT_LT(at(102, 102).r, 20);
    EXPECT_GT(at(198, 198).r, 240);
    // One pixel left of the grid and one row below it stay white, so the strip ends at its outer
    // vertices.
    EXPECT_EQ(at(99, 150), WHITE);
    EXPECT_EQ(at(150, 201), WHITE);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));

    // A grid of one row has no strip.
    clear(WHITE);
    // The same vertices are passed with a height of 1. The dark corner would darken (102, 100) if
    // anything were drawn.
    engine->drawLightmap(grid, LIGHT_BEST, 2, 1, 1);
    EXPECT_EQ(at(150, 100), WHITE);
    EXPECT_EQ(at(102, 100), WHITE);

    // The colour sums are divided by the count as integers.
    struct Sum {
        int red, count, shown;
    };
    // The fraction is dropped, not rounded: 301 / 2 gives 150, and 5 / 3 gives 1 where rounding
    // would give 2.
    for (Sum s : {Sum{301, 2, 150}, Sum{303, 2, 151}, Sum{5, 3, 1}, Sum{255, 1, 255}}) {
        SCOPED_TRACE(std::to_string(s.red) + " / " + std::to_string(s.count));
        clear(BLACK);
        // All four corners are alike, so interpolation changes nothing and the centre shows the
        // quotient exactly.
        LightVertex lit[4] = {vertex(100, 100, 255, s.red, s.count), vertex(200, 100, 255, s.red, s.count),
                              vertex(100, 200, 255, s.red, s.count), vertex(200, 200, 255, s.red, s.count)};
        engine->drawLightmap(lit, LIGHT_BEST, 2, 2, 1);
        EXPECT_EQ(at(150, 150), (Rgba{s.shown, 0, 0, 255}));
    }

    // The other modes are the base's: Better fills a tile rectangle per record.
    clear(BLACK);
    // A single record is enough here, while the strips of the best mode need at least two rows.
    LightVertex better[1] = {LightVertex{10, 10, 255, 0, 255, 0, 1}};
    engine->drawLightmap(better, LIGHT_BETTER, 1, 1, 1);
    EXPECT_EQ(at(20, 20), (Rgba{0, 255, 0, 255}));
}

TEST_F(EngineGLTest, TexturesAreBuiltOncePerVideoModeAtTheFirstDraw)
{
    // Made before the main loop runs: no texture and no "." yet.
    programRunning = false;
    testing::internal::CaptureStdout();
    // These sprites live through the whole test, and some are used again further down, so they are
    // deleted only at its end.
    std::vector<ProbeGL*> sprites;
    for (int id = 1; id <= 3; ++id)
        sprites.push_back(new ProbeGL("Lumeth.spr", id));
    programRunning = true;
    EXPECT_EQ(countDots(testing::internal::GetCapturedStdout()), 0);
    for (ProbeGL* s : sprites) {
        EXPECT_EQ(s->texture(), SpriteGL::NO_TEXTURE);
        EXPECT_EQ(s->stamp(), 0u);
    }
    // Sprites 32 pixels wide are placed 40 apart so that they do not touch. The returned copy of
    // the frame allows a comparison of the pixels before and after a rebuild.
    auto drawAll = [&] {
        clear(BLACK);
        for (size_t i = 0; i < sprites.size(); ++i)
            sprites[i]->blit(40.0f * i, 0, 0, 0, 32, 32);
        return frame();
    };

    testing::internal::CaptureStdout();
    const std::vector<uint8_t> first = drawAll();
    // One dot for each of the three sprites: the textures put off at construction are built by
    // this draw.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "...");
    for (ProbeGL* s : sprites)
        EXPECT_EQ(s->stamp(), engine->m_videoModeStamp);

    // A mode set in a later second: every sprite builds once more at its next draw.
    waitForNextSecond();
    const uint32_t before = engine->m_videoModeStamp;
    // The two times enclose the mode set, so the stamp check holds even if the second changes
    // during the call.
    const time_t t0 = time(nullptr);
    int width = 656, height = 520;
    // The size stays the same, so the frames drawn before and after can be compared byte by byte.
    // The call takes variables because it can change them.
    engine->resize(width, height);
    const time_t t1 = time(nullptr);
    EXPECT_NE(engine->m_videoModeStamp, before);
    EXPECT_GE(engine->m_videoModeStamp, static_cast<uint32_t>(t0));
    EXPECT_LE(engine->m_videoModeStamp, static_cast<uint32_t>(t1));
    testing::internal::CaptureStdout();
    const std::vector<uint8_t> second = drawAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "...");
    // Comparing inside EXPECT_TRUE keeps a failure from printing the contents of both frames.
    EXPECT_TRUE(first == second) << "the rebuilt textures show the same pixels";
    testing::internal::CaptureStdout();
    // Without another mode set the stamps still match, so this draw builds nothing.
    drawAll();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Made while the main loop runs: built at once, so the first draw builds nothing.
    testing::internal::CaptureStdout();
    ProbeGL made("Lumeth.spr", 4);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ".");
    testing::internal::CaptureStdout();
    made.blit(200, 0, 0, 0, 32, 32);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // A blank sprite has no texture until its first draw.
    testing::internal::CaptureStdout();
    Sprite* blank = engine->createBlankSprite(8, 8, 0, 0, 255, 255);
    EXPECT_EQ(static_cast<SpriteGL*>(blank)->texture(), SpriteGL::NO_TEXTURE);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    clear(BLACK);
    blank->blit(300, 0, 0, 0, 8, 8);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ".");
    EXPECT_EQ(at(303, 3), BLUE);
    delete blank;

    // Pixel changes reach the texture: after an unlock, and after outfit colouring.
    ProbeGL* grey = sprites[2];
    SDL_Surface* image = grey->lockSurface();
    // Mapping through the surface's own format puts the red in the right bytes whatever their
    // order is.
    grey->putPixel(5, 5, SDL_MapRGBA(image->format, 255, 0, 0, 255));
    testing::internal::CaptureStdout();
    grey->unlockSurface();
    // The dot comes before any draw, so the unlock itself rebuilds the texture.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ".");
    clear(BLACK);
    grey->blit(0, 0, 0, 0, 32, 32);
    EXPECT_EQ(at(5, 5), RED);
    // The neighbouring pixel keeps its grey, so the change reached only the pixel that was
    // written.
    EXPECT_EQ(at(6, 5), (Rgba{128, 128, 128, 255}));
    // White over a red template pixel takes the body colour 132 (7F0000) everywhere.
    ProbeGL redTemplate("Lumeth.spr", 1);
    ProbeGL* whiteSprite = sprites[1];
    // The four numbers are the head, body, legs and feet colours. Only the body differs from 0, so
    // only the parts under red template pixels can change.
    whiteSprite->colorizeFromTemplate(&redTemplate, 0, 132, 0, 0);
    clear(BLACK);
    whiteSprite->blit(0, 0, 0, 0, 32, 32);
    EXPECT_EQ(at(3, 3), (Rgba{127, 0, 0, 255}));
    EXPECT_EQ(at(20, 3), WHITE) << "a green template pixel takes legs colour 0, white";

    for (ProbeGL* s : sprites)
        delete s;
}

TEST_F(EngineGLTest, SpriteWithoutTextureDrawsNothing)
{
    // Drawn while the main loop does not run: it has no texture to bind, and draws nothing.
    programRunning = false;
    // Made and drawn while the flag is off, so neither the constructor nor the draw builds a
    // texture.
    ProbeGL early("Lumeth.spr", 2);
    clear(BACKGROUND);
    early.blit(10, 10, 0, 0, 32, 32);
    early.stretchBlit(100, 10, 0, 0, 32, 32, 64, 64);
    // One point inside each square, the unscaled one and the one of double size, as both ways of
    // drawing have to leave the screen alone.
    EXPECT_EQ(at(20, 20), BACKGROUND);
    EXPECT_EQ(at(130, 40), BACKGROUND);
    programRunning = true;

    // The texture name the mark stands for is never given to a sprite, so a sprite without
    // texture cannot show another one's picture through it.
    GLuint name = 0;
    std::vector<GLuint> taken;
    // Takes names until the last one is just below the mark, so that the mark is the next name
    // OpenGL would give out. The limit of 2000 ends the loop if the mark is never reached.
    for (int i = 0; i < 2000 && name + 1 < SpriteGL::NO_TEXTURE; ++i) {
        glGenTextures(1, &name);
        taken.push_back(name);
    }
    // The test only means something if names are handed out in order, so it stops here if they are
    // not.
    ASSERT_EQ(name + 1, SpriteGL::NO_TEXTURE) << "texture names are not handed out in order";
    // This sprite would get the mark as its texture name if the engine used the next name as it
    // comes.
    ProbeGL next("Lumeth.spr", 1);
    EXPECT_NE(next.texture(), SpriteGL::NO_TEXTURE);
    clear(BACKGROUND);
    next.blit(0, 0, 0, 0, 32, 32);
    EXPECT_EQ(at(3, 3), RED);
    programRunning = false;
    ProbeGL later("Lumeth.spr", 4);
    later.blit(40, 0, 0, 0, 32, 32);
    // Drawn after a sprite with a real picture, so a wrong binding would show that picture here.
    EXPECT_EQ(at(45, 5), BACKGROUND);
    programRunning = true;
    // The names were made directly by the test, so no sprite frees them.
    glDeleteTextures(static_cast<GLsizei>(taken.size()), taken.data());
}

TEST_F(EngineGLTest, UploadFormatOfTheTexture)
{
    struct Case {
        uint32_t format;
        const char* line;  // printed while the texture is built
        Rgba shown;  // the sprite's red quarter
    };
    // 0x1908 is GL_RGBA and 0x80E0 is GL_BGR. Format 0 prints a warning and shows the red quarter
    // as blue, that is, with red and blue exchanged. 0x1234 is no OpenGL format, so the build
    // itself reports an error.
    const Case cases[] = {
        {0x1908, "", RED},
        // A bitmap's BGR: the copy holds four bytes a pixel, so it is uploaded as RGBA.
        {0x80E0, "", RED},
        {0, "[W] [SpriteGL::SpriteGL] Invalid pixelformat\n", BLUE},
        {0x1234, "[E] Error [SpriteGL::SpriteGL] Cant build 2DMipmaps: invalid enumerant\n", BLACK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        ProbeGL sprite("Lumeth.spr", 1);
        sprite.setPixelFormat(c.format);
        testing::internal::CaptureStdout();
        // The constructor has already built a texture with the sprite's first format, so the new
        // one takes effect only through a rebuild.
        sprite.rebuildTexture();
        std::string out = testing::internal::GetCapturedStdout();
        // The dot is printed before any message about the format.
        EXPECT_EQ(out.substr(0, 1), ".");
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // An empty text is found in every string, so the formats that should print no message need
        // the whole output compared.
        if (!*c.line) {
            EXPECT_EQ(out, ".");
        }
        // A failed build keeps its texture name and its stamp: it is not tried again before
        // the next mode set.
        EXPECT_NE(sprite.texture(), SpriteGL::NO_TEXTURE);
        EXPECT_EQ(sprite.stamp(), engine->m_videoModeStamp);
        clear(BLACK);
        testing::internal::CaptureStdout();
        sprite.blit(0, 0, 0, 0, 32, 32);
        // No dot here: the stamp matches the current mode, so the draw does not build again, even
        // after the failure.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        // For the format that fails, the picture is left unchecked.
        if (c.format != 0x1234) {
            EXPECT_EQ(at(3, 3), c.shown);
        }
    }
}

TEST_F(EngineGLTest, ToolkitScissorReachesOpenGLAndTheModesSwitchItThroughTheEngine)
{
    tovelContainer widget;
    // The arguments are left, top, right and bottom, with fractions that show how they are
    // rounded.
    widget.SetRect(10.7f, 20.9f, 100.2f, 50.5f);
    widget.ApplyClipping();
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // Left, top, right and bottom truncated, the origin at the bottom-left corner.
    EXPECT_EQ(box[0], 10);
    // The bottom edge 50.5 becomes 50, and counted from the bottom of a window 520 high that is
    // 470.
    EXPECT_EQ(box[1], 520 - 50);
    // The edges are truncated before they are subtracted: 100 - 10 = 90, while truncating 100.2 -
    // 10.7 would give 89. The height is 50 - 20 = 30 in the same way.
    EXPECT_EQ(box[2], 90);
    EXPECT_EQ(box[3], 30);

    // Cleared before the test is switched on, because a clear obeys the scissor and would leave
    // the rest of the window as it was.
    clear(BLACK);
    engine->setScissorTest(true);
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    engine->drawRectangle(0, 0, 656, 520, 255, 255, 255, 255);
    engine->setScissorTest(false);
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    // The first and last pixels inside the box, then the ones just past its left, right, top and
    // bottom edges.
    EXPECT_EQ(at(10, 20), WHITE);
    EXPECT_EQ(at(99, 49), WHITE);
    EXPECT_EQ(at(9, 20), BLACK);
    EXPECT_EQ(at(100, 49), BLACK);
    EXPECT_EQ(at(10, 19), BLACK);
    EXPECT_EQ(at(99, 50), BLACK);

    const std::string expected = std::string(reinterpret_cast<const char*>(glGetString(GL_VENDOR))) + " " +
                                 reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(engine->getVendorAndVersion(), expected);
    // This expects the test display to run on Mesa's OpenGL; another driver fails here.
    EXPECT_NE(expected.find("Mesa"), std::string::npos);
}

TEST_F(EngineGLTest, ToolkitBackendMakesTheOpenGLCallsItNames)
{
    const tovelGLBackend* gl = tovelGetGLBackend();
    ASSERT_NE(gl, nullptr);
    float f[16];
    GLint value = 0;

    gl->color4f(0.25f, 0.5f, 0.75f, 1);
    // The components are scaled by 255 and rounded: 63.75 gives 64, 127.5 gives 128 and 191.25
    // gives 191.
    EXPECT_EQ(currentColour(), (Rgba{64, 128, 191, 255}));

    // Another mode is chosen first, so that the backend's call has something to change.
    glMatrixMode(GL_PROJECTION);
    gl->matrixModeModelView();
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    // The translation comes first, so the scaling that follows leaves it at 5 and 7. In the other
    // order it would be 10 and 21.
    gl->translatef(5, 7, 1);
    gl->scalef(2, 3, 4);
    glGetFloatv(GL_MODELVIEW_MATRIX, f);
    EXPECT_FLOAT_EQ(f[0], 2);
    EXPECT_FLOAT_EQ(f[5], 3);
    EXPECT_FLOAT_EQ(f[10], 4);
    EXPECT_FLOAT_EQ(f[12], 5);
    EXPECT_FLOAT_EQ(f[13], 7);
    // The translation and scaling have to go again, or the quad below would land elsewhere.
    glLoadIdentity();

    gl->enableTexture2D(true);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    gl->enableTexture2D(false);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    ProbeGL sprite("Lumeth.spr", 1);
    gl->bindTexture2D(sprite.texture());
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    EXPECT_EQ(static_cast<uint32_t>(value), sprite.texture());

    // A quad from (left, top) to (right, bottom) in the current colour, texturing off.
    clear(BLACK);
    gl->color4f(0, 1, 0, 1);
    gl->quad(20, 30, 40, 45);
    // The region covers x 19 to 30 and y 39 to 45, so it crosses the quad's left edge at 20 and
    // its bottom edge, where row 44 is the last one filled.
    EXPECT_TRUE(regionIs(19, 39, 12, 7, [](int i, int j) {
        return i >= 1 && i < 11 && j >= 1 && j < 6 ? Rgba{0, 255, 0, 255} : BLACK;
    }));

    gl->scissor(1, 2, 3, 4);
    GLint box[4];
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // The four single digits are joined into one number, so 1, 2, 3, 4 in that order reads 1234.
    EXPECT_EQ(box[0] * 1000 + box[1] * 100 + box[2] * 10 + box[3], 1234);

    // The stencil clip's two halves.
    float modelView[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 9, 8, 0, 1};
    GLint depth = 0;
    // Read before the clip begins, since both halves are checked against this depth.
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // Starts from the wrong mode on purpose: the first half has to switch to the modelview matrix
    // before it loads one.
    glMatrixMode(GL_PROJECTION);
    gl->stencilClipBegin(modelView);
    glGetIntegerv(GL_MATRIX_MODE, &value);
    EXPECT_EQ(value, GL_MODELVIEW);
    glGetFloatv(GL_MODELVIEW_MATRIX, f);
    EXPECT_FLOAT_EQ(f[12], 9);
    EXPECT_FLOAT_EQ(f[13], 8);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    // The first half pushes a matrix and the second pops it, so the two calls have to be paired or
    // the stack grows.
    EXPECT_EQ(value, depth + 1);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    // Between the two calls each drawn pixel passes and writes its mark into the stencil. Colour
    // and depth writes are off, so the clip shape itself does not appear.
    EXPECT_EQ(value, GL_ALWAYS);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &value);
    EXPECT_EQ(value, GL_REPLACE);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_FALSE(mask[0] || mask[1] || mask[2] || mask[3]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
    EXPECT_FALSE(mask[0]);
    // From here on drawing passes only where the stencil equals the reference value and leaves the
    // stencil as it is, with colour and depth writes on again.
    gl->stencilClipEnd();
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
    EXPECT_EQ(value, depth);
    glGetIntegerv(GL_STENCIL_FUNC, &value);
    EXPECT_EQ(value, GL_EQUAL);
    glGetIntegerv(GL_STENCIL_FAIL, &value);
    EXPECT_EQ(value, GL_KEEP);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_TRUE(mask[0] && mask[1] && mask[2] && mask[3]);
    glGetBooleanv(GL_DEPTH_WRITEMASK, mask);
    EXPECT_TRUE(mask[0]);
    // OpenGL keeps an error until it is asked for, so this one check covers the calls before it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(EngineGLTest, SetClippingWarnsOnceAndClipsNothing)
{
    testing::internal::CaptureStdout();
    // Two calls with one warning between them; the reset prints nothing.
    engine->setClipping(0, 0, 10, 10);
    engine->setClipping(0, 0, 10, 10);
    engine->resetClipping();
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "warning: engine OpenGL did not redefine virtual void Engine::setClipping(int, int, int, int)\n");
    // Set once more after the reset, so a clip is in force when the rectangle is drawn far outside
    // it.
    engine->setClipping(0, 0, 10, 10);
    clear(BLACK);
    engine->drawRectangle(600, 500, 10, 10, 255, 255, 255, 255);
    EXPECT_EQ(at(605, 505), WHITE);
}

TEST_F(EngineGLTest, ResizeSetsTheProjectionAndAFailedModeSetLeavesNoScreen)
{
    // The height of 300 is too small and comes back as 520 through the variable, while the width
    // is kept.
    int width = 900, height = 300;
    engine->resize(width, height);
    EXPECT_EQ(width, 900);
    EXPECT_EQ(height, 520);
    EXPECT_EQ(engine->m_screen->w, 900);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 900);
    EXPECT_EQ(viewport[3], 520);
    // The window grows once the X server has resized it.
    for (int frame = 0; frame < 50; ++frame) {
        clear(BLACK);
        engine->drawRectangle(890, 510, 10, 10, 0, 0, 255, 255);
        if (at(895, 515) == BLUE)
            break;
        engine->flip();
        SDL_Delay(20);
    }
    EXPECT_EQ(at(895, 515), BLUE);
    EXPECT_EQ(at(885, 515), BLACK);

    // The next mode set fails: one line on standard error, no screen, and no exit.
    engine->m_bpp = 99;
    testing::internal::CaptureStderr();
    width = 700;
    engine->resize(width, height);
    const std::string err = testing::internal::GetCapturedStderr();
    // SDL still holds its error text, so the exact line can be put together here. The height is
    // the 520 that the first resize wrote back.
    EXPECT_EQ(err, std::string("Could not set 700x520 video mode: ") + SDL_GetError() + "\n");
    EXPECT_NE(err.find("Invalid bits per pixel"), std::string::npos);
    EXPECT_EQ(engine->m_screen, nullptr);
    EXPECT_FALSE(engine->isSupported());
    // The new width is stored even though the mode set failed.
    EXPECT_EQ(engine->m_width, 700);
    // Deleting it now still frees the fonts it made while it had a window (the leak check).
    testing::internal::CaptureStdout();
    dropEngine();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Closing OpenGL engine\n");
    // The width option goes back to 656, the window width the other tests count on, before an
    // engine is made again.
    options.width = 656;
    makeEngine();
}

TEST_F(EngineGLTest, FullscreenAddsItsFlag)
{
    options.fullscreen = true;
    int width = 656, height = 520;
    engine->resize(width, height);
    // The difference from the windowed flags is 0x80000000, which is SDL_FULLSCREEN.
    EXPECT_EQ(engine->m_videoFlags, 0xC0000013u);
    ASSERT_NE(engine->m_screen, nullptr);
    EXPECT_TRUE(engine->m_screen->flags & SDL_FULLSCREEN);
    // The option is read at each mode set, so clearing it and resizing brings the window back.
    options.fullscreen = false;
    engine->resize(width, height);
    EXPECT_EQ(engine->m_videoFlags, 0x40000013u);
    EXPECT_FALSE(engine->m_screen->flags & SDL_FULLSCREEN);
}
