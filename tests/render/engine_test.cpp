/*
 * Checks the SDL engine by calling its drawing methods and reading pixels back from its window
 * surface; many expected numbers follow from the sizes and colours in engine_fixture.h. Tests on
 * EngineTest get a running engine and a black window from SetUp, while most plain TEST cases build
 * their own engine under special conditions: a taken font name, no picture file, no video driver,
 * eight bits per pixel. Options, currentEngine, the toolkit hooks and the font registry are shared
 * by the whole process, so a test that changes them or deletes the engine has to put things back
 * for the next one.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/engine_fixture.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"

using namespace render_test;

namespace {

class EngineTest : public SdlEngineTest {
protected:
    void SetUp() override
    {
        SdlEngineTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the next line could use an engine that was not built.
        if (HasFatalFailure())
            return;
        screen = engine->m_screen;
        clear();
    }
    void clear()
    {
        // SDL_FillRect respects the surface's clip rectangle. With a clip left over from an
        // earlier call, the pixels outside it would keep their old colour.
        engine->resetClipping();
        SDL_FillRect(screen, nullptr, 0);
    }
    Rgba at(int x, int y) { return pixelAt(screen, x, y); }
    // The bounding box of every pixel that is not black.
    SDL_Rect inked()
    {
        // The minimums start past the far edges and the maximums at -1, so the first inked pixel
        // sets all four. On a black screen they stay as they are, and the result has width and
        // height 0 with x and y at the screen's size.
        int x0 = screen->w, y0 = screen->h, x1 = -1, y1 = -1;
        for (int y = 0; y < screen->h; ++y)
            for (int x = 0; x < screen->w; ++x) {
                Rgba p = at(x, y);
                if (p.r || p.g || p.b) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        SDL_Rect r;
        r.x = static_cast<Sint16>(x0);
        r.y = static_cast<Sint16>(y0);
        // Both ends are inclusive, hence the + 1: ink in columns 10 to 29 gives 29 - 10 + 1 = 20.
        r.w = static_cast<Uint16>(x1 < 0 ? 0 : x1 - x0 + 1);
        r.h = static_cast<Uint16>(y1 < 0 ? 0 : y1 - y0 + 1);
        return r;
    }
    // The name must be registered, since the lookup result is dereferenced unchecked. The pointer
    // still belongs to the engine.
    ZUNTFont* font(const char* name) { return static_cast<ZUNTFont*>(tovelLookupFont(name)->m_param); }

    // Borrowed from the engine and read once in SetUp. A test that resizes the window or rebuilds
    // the engine must go through engine->m_screen instead, as this pointer is not refreshed.
    SDL_Surface* screen = nullptr;
};

}  // namespace

TEST_F(EngineTest, ConstructionInstallsHooksFontsAndSheets)
{
    EXPECT_TRUE(engine->isSupported());
    EXPECT_STREQ(engine->getName(), "SDL 1.2");
    EXPECT_FALSE(engine->isOpenGL());
    EXPECT_EQ(tovelGlobalState::m_paintRectHook, engine_paint_rect);
    EXPECT_EQ(tovelGlobalState::m_paintFrameHook, engine_paint_rect_lines);
    EXPECT_EQ(tovelGlobalState::m_clipHook, enginesdl_set_clip);
    EXPECT_FALSE(tovelGlobalState::m_glColors);
    EXPECT_FALSE(tovelGlobalState::m_useTranslate);
    EXPECT_FLOAT_EQ(tovelGlobalState::m_windowTitleColor.r, 0.6f);
    EXPECT_EQ(engine->m_videoFlags, 0x40000011u);
    ASSERT_NE(engine->m_uiSheet, nullptr);
    EXPECT_EQ(engine->m_uiSheet->getWidth(), 384);
    ASSERT_NE(engine->m_lightSprite, nullptr);
    EXPECT_NE(engine->m_arrowCursor, nullptr);
    EXPECT_NE(engine->m_crosshairCursor, nullptr);
    const char* names[] = {"system", "minifont", "aafont", "gamefont"};
    // Picture numbers in the order of names: they are the positions at which writeEnginePictures
    // adds the four glyph sheets.
    const int pictures[] = {2, 5, 7, 4};
    for (int i = 0; i < 4; ++i) {
        tovelFontEntry* e = tovelLookupFont(names[i]);
        ASSERT_NE(e, nullptr) << names[i];
        ASSERT_NE(e->m_param, nullptr) << names[i];
        EXPECT_EQ(static_cast<ZUNTFont*>(e->m_param)->m_pictureIndex, pictures[i]);
    }
    // The arrow cursor: black column, then white column, as drawn in the UI sheet.
    EXPECT_EQ(engine->m_arrowCursor->mask[1 * 4] & 0x78, 0x78);
    // The highest bit is the leftmost pixel. Row 1 of the arrow is one clear pixel, two black and
    // two white, so the mask has pixels 1 to 4 set (0x78) and the data only the black ones, 1 and
    // 2 (0x60).
    EXPECT_EQ(engine->m_arrowCursor->data[1 * 4] & 0x78, 0x60);

    // The global is cleared first so that it does not point at a deleted engine. A new engine goes
    // into both pointers at the end, because the fixture expects to hold a live one.
    currentEngine = nullptr;
    delete engine;
    engine = nullptr;
    for (const char* name : names)
        EXPECT_EQ(tovelLookupFont(name), nullptr) << name;
    engine = new EngineSDL();
    currentEngine = engine;
}

TEST_F(EngineTest, ResizeClampsAndStores)
{
    // resize takes its arguments by reference and writes the clamped size back, so the caller's
    // variables, the engine, the options, the toolkit and the surface must agree afterwards.
    int w = 500, h = 300;
    engine->resize(w, h);
    EXPECT_EQ(w, 656);
    EXPECT_EQ(h, 520);
    EXPECT_EQ(engine->m_width, 656);
    EXPECT_EQ(engine->m_height, 520);
    EXPECT_EQ(options.width, 656);
    EXPECT_EQ(options.height, 520);
    EXPECT_EQ(tovelGlobalState::m_screenWidth, 656.0f);
    EXPECT_EQ(tovelGlobalState::m_screenHeight, 520.0f);
    EXPECT_EQ(engine->m_screen->w, 656);

    w = 1024, h = 768;
    engine->resize(w, h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 768);
    EXPECT_EQ(engine->m_screen->w, 1024);
    EXPECT_EQ(engine->m_screen->h, 768);

    // The option is read again on each resize, even at an unchanged size. The flags differ from
    // the windowed ones in the top bit alone.
    options.fullscreen = true;
    engine->resize(w, h);
    EXPECT_EQ(engine->m_videoFlags, 0xC0000011u);
    options.fullscreen = false;
}

// The one clamp of the window size, used by the engines' resize and by the start-up. A console
// height below 168 still asks for the 520 rows the game screen lays out, and none overflows.
TEST(EngineWindowSize, RaisedToTheLeastSizeForTheConsole)
{
    // The least width is 656 whatever the console. The least height is the console height plus
    // 352, but not under 520: 300 + 352 = 652, while 100 gives 520. INT_MAX - 351 is the first
    // console height whose sum would overflow, and it gives INT_MAX.
    struct Case {
        int consoleh, width, height, wantWidth, wantHeight;
    } cases[] = {
        {168, 600, 400, 656, 520},       {168, 655, 519, 656, 520},
        {168, 656, 520, 656, 520},       {168, 1024, 768, 1024, 768},
        {300, 800, 600, 800, 652},       {0, -5, -5, 656, 520},
        {100, 0, 0, 656, 520},           {167, 656, 519, 656, 520},
        {INT_MIN, 656, 0, 656, 520},     {INT_MAX - 351, 656, 0, 656, INT_MAX},
        {INT_MAX, 656, 0, 656, INT_MAX},
    };
    const int before = options.consoleh;
    for (const Case& c : cases) {
        options.consoleh = c.consoleh;
        int width = c.width, height = c.height;
        // Called without an engine: besides the two arguments, the console height in the options
        // decides the result.
        Engine::clampWindowSize(width, height);
        EXPECT_EQ(width, c.wantWidth) << c.consoleh << " " << c.width << "x" << c.height;
        EXPECT_EQ(height, c.wantHeight) << c.consoleh << " " << c.width << "x" << c.height;
    }
    options.consoleh = before;
}

TEST_F(EngineTest, FrameRateCaption)
{
    SDL_WM_SetCaption("before", "before");
    // The tick counter must reach past one and a half seconds for the intervals below.
    while (SDL_GetTicks() < 1600)
        SDL_Delay(50);
    uint32_t now = SDL_GetTicks();
    // Ticks are unsigned, so the wait above keeps this subtraction and the later one of 1500 from
    // wrapping round zero.
    engine->m_fpsLastTick = now - 900;  // under a second ago
    frameCount = 45;
    engine->updateFPS();
    EXPECT_EQ(engine->m_fps, 0);
    EXPECT_EQ(frameCount, 45);

    // 1500 ms later with 45 frames: 45, not 30.
    engine->m_fpsLastTick = SDL_GetTicks() - 1500;
    // The count left by the first call is used here, which is why that call must not reset it
    // before a full second has passed.
    engine->updateFPS();
    EXPECT_EQ(engine->m_fps, 45);
    EXPECT_EQ(frameCount, 0);
    // SDL hands out pointers to its own strings, so they are not freed here.
    char* title = nullptr;
    char* icon = nullptr;
    SDL_WM_GetCaption(&title, &icon);
    EXPECT_STREQ(title, "ZUNT v0.3.2 - fps: 45");
    EXPECT_STREQ(icon, "ZUNT v0.3.2");
}

TEST_F(EngineTest, OpaqueAndTranslucentRectangles)
{
    engine->drawRectangle(10, 10, 20, 5, 255, 0, 0, 255);
    EXPECT_EQ(inked().x, 10);
    EXPECT_EQ(inked().y, 10);
    EXPECT_EQ(inked().w, 20);
    EXPECT_EQ(inked().h, 5);
    EXPECT_EQ(at(10, 10), (Rgba{255, 0, 0, 255}));

    clear();
    engine->drawRectangle(10, 10, 20, 5, 255, 255, 255, 128);
    SDL_Rect r = inked();
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.y, 10);
    // A translucent rectangle also covers its far edge, so 20x5 becomes 21x6 and reaches pixel
    // (30, 15). White at alpha 128 over black gives about 128; the tolerance allows for rounding
    // in the blend.
    EXPECT_EQ(r.w, 21);
    EXPECT_EQ(r.h, 6);
    EXPECT_NEAR(at(30, 15).r, 128, 2);

    clear();
    // A component of 256 wraps to 0 in eight bits, so the red vanishes and does not spill into the
    // green value of 7.
    engine->drawRectangle(0, 0, 4, 4, 256, 7, 0, 255);
    EXPECT_EQ(at(1, 1), (Rgba{0, 7, 0, 255}));
}

TEST_F(EngineTest, OutlineIsFourOpaqueEdges)
{
    // The alpha of 10 is ignored and the edges come out at full strength. They lie inside the 20x5
    // area, in columns 10 and 29 and rows 10 and 14.
    engine->drawRectangleOutline(10, 10, 20, 5, 0, 255, 0, 10, 1);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool edge =
                (x >= 10 && x < 30 && y >= 10 && y < 15) && (x == 10 || x == 29 || y == 10 || y == 14);
            ASSERT_EQ(at(x, y), edge ? (Rgba{0, 255, 0, 255}) : (Rgba{0, 0, 0, 255})) << x << "," << y;
        }
    // Alpha 0 too: a black frame over a white screen, and nothing inside it.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 255, 255));
    engine->drawRectangleOutline(10, 10, 20, 5, 0, 0, 0, 0, 1);
    EXPECT_EQ(at(10, 10), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(29, 14), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(20, 12), (Rgba{255, 255, 255, 255}));
}

TEST_F(EngineTest, ClippingAndToolkitHooks)
{
    engine->setClipping(0, 0, 576, 448);
    // The rectangle would reach 700 and 600, so the clip decides where it ends; after
    // resetClipping the window's own 656x520 does.
    engine->drawRectangle(500, 400, 200, 200, 0, 0, 255, 255);
    SDL_Rect r = inked();
    EXPECT_EQ(r.x + r.w, 576);
    EXPECT_EQ(r.y + r.h, 448);
    engine->resetClipping();
    engine->drawRectangle(500, 400, 200, 200, 0, 0, 255, 255);
    r = inked();
    EXPECT_EQ(r.x + r.w, 656);
    EXPECT_EQ(r.y + r.h, 520);

    clear();
    tovelColor colour(1, 0.5f, 0, 1);
    tovelGlobalState::m_clipHook(0, 100, 0, 100);
    // The toolkit passes left, right, top, bottom. The position is cut to 90 and 5, and the size
    // is cut after subtracting: 120.2 - 90.7 = 29.5 gives 29, and 9.9 - 5.5 = 4.4 gives 4.
    tovelGlobalState::PaintRect(90.7f, 120.2f, 5.5f, 9.9f, &colour);
    r = inked();
    EXPECT_EQ(r.x, 90);
    EXPECT_EQ(r.y, 5);
    EXPECT_EQ(r.w, 10);  // 29 wide, clipped at 100
    EXPECT_EQ(r.h, 4);
    // The half-strength green is cut and not rounded: 0.5 x 255 = 127.5 gives 127.
    EXPECT_EQ(at(95, 6), (Rgba{255, 127, 0, 255}));

    clear();
    tovelGlobalState::PaintFrame(10, 20, 10, 20, &colour);
    r = inked();
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.w, 10);
    EXPECT_EQ(at(15, 15), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(at(10, 15).r, 255);
}

TEST_F(EngineTest, LightModes)
{
    // The third number of a vertex is the alpha, and a higher one picks a lower frame. Frame k has
    // red 10k + 5, so the red value read back names the frame: 65 is frame 6.
    LightVertex grid[4] = {
        {0, 0, 255, 0, 0, 0, 1},
        {32, 0, 32, 0, 0, 0, 1},
        {0, 32, 0, 0, 0, 0, 1},
        {32, 32, 128, 0, 0, 0, 1},
    };
    engine->drawLightmap(grid, LIGHT_SIMPLE, 2, 2, 1);
    EXPECT_EQ(at(5, 5), (Rgba{5, 0, 0, 255}));  // alpha 255: frame 0
    EXPECT_EQ(at(37, 5), (Rgba{65, 0, 0, 255}));  // alpha 32: frame 6
    EXPECT_EQ(at(5, 37), (Rgba{0, 0, 0, 255}));  // alpha 0: nothing
    EXPECT_EQ(at(37, 37), (Rgba{35, 0, 0, 255}));  // alpha 128: frame 3

    for (int mode : {int(LIGHT_NONE), int(LIGHT_BEST), 7}) {
        clear();
        engine->drawLightmap(grid, mode, 2, 2, 1);
        EXPECT_EQ(inked().w, 0) << mode;
    }

    clear();
    // The scene is grey here because a dark tile could not be told from a black background.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 200, 200, 200));
    LightVertex better[2] = {{0, 0, 255, 0, 0, 0, 1}, {10, 0, 0, 0, 0, 0, 1}};
    engine->drawLightmap(better, LIGHT_BETTER, 2, 1, 1);
    EXPECT_EQ(at(5, 5), (Rgba{0, 0, 0, 255}));  // opaque dark tile
    EXPECT_EQ(at(45, 5), (Rgba{200, 200, 200, 255}));  // alpha 0 leaves the scene
}

TEST_F(EngineTest, TextColourSelection)
{
    ZUNTFont* f = font("gamefont");
    // The four pairs fit a number read as three base-6 digits, each times 51: 43 = 36 + 6 + 1
    // gives 0x33 three times, and 180 = 5 x 36 gives pure red.
    struct Case {
        uint8_t colour;
        uint32_t key;
    } cases[] = {{215, 0xFFFFFF}, {180, 0xFF0000}, {0, 0x000000}, {43, 0x333333}};
    for (const Case& c : cases) {
        engine->drawText("a", "gamefont", 0, 0, c.colour);
        EXPECT_EQ(f->m_currentKey, c.key) << int(c.colour);
    }
    engine->drawText("a", "gamefont", 0, 0, 215);
    EXPECT_EQ(f->m_currentSprite, f->m_plainSprite.get());

    engine->drawTextCenteredRGB("a", "gamefont", 100, 0, 1, 1, 1);
    EXPECT_EQ(f->m_currentSprite, f->m_plainSprite.get());
    // Red comes first so that the key has to change back when white is drawn next.
    engine->drawTextClamped("a", "gamefont", 100, 0, 255, 0, 0);
    EXPECT_EQ(f->m_currentKey, 0xFF0000u);
    engine->drawTextClamped("a", "gamefont", 100, 0, 255, 255, 255);
    EXPECT_EQ(f->m_currentKey, 0xFFFFFFu);

    testing::internal::CaptureStdout();
    engine->drawText("a", "nofont", 0, 0, 180);
    EXPECT_EQ(engine->measureText("a", "nofont"), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("*** tovelFontRender: Font nofont not loaded"), std::string::npos);
}

TEST_F(EngineTest, ClampedTextPosition)
{
    // Both coordinates are raised to at least 1, so -5 and 0 put the corner of the glyph at (1,
    // 1).
    engine->drawTextClamped("A", "gamefont", -5, 0, 255, 0, 0);
    SDL_Rect r = inked();
    EXPECT_EQ(r.x, 1);
    EXPECT_EQ(r.y, 1);
    EXPECT_EQ(at(1, 1), (Rgba{255, 0, 0, 255}));

    clear();
    std::string wide(40, 'A');  // 40 glyphs of 'A' (7 wide) advancing by 6
    int w = static_cast<int>(engine->measureText(wide.c_str(), "gamefont"));
    ASSERT_EQ(w, 240);
    engine->drawTextClamped(wide.c_str(), "gamefont", 600, 50, 0, 255, 0);
    // The text would run past the right limit, so it is moved left until 176 columns stay free
    // behind it: 656 - 240 - 176 = 240.
    EXPECT_EQ(inked().x, 656 - w - 176);
    EXPECT_EQ(inked().y, 50);
}

TEST_F(EngineTest, CentredLinesUseGamefontWidths)
{
    // "AAAA" in gamefont: 4 x (7 - 1) = 24; "AA": 12; "A": 6.
    engine->drawTextCenteredRGB("AAAA\nAA\nA", "gamefont", 100, 40, 0, 0, 255);
    // Lines are 12 rows apart and each is centred by itself: 100 - 24/2 = 88, 100 - 12/2 = 94, 100
    // - 6/2 = 97.
    struct Row {
        int y;
        int x;
    } rows[] = {{40, 88}, {52, 94}, {64, 97}};
    for (const Row& row : rows) {
        int first = -1;
        for (int x = 0; x < 200 && first < 0; ++x)
            if (at(x, row.y).b)
                first = x;
        EXPECT_EQ(first, row.x) << row.y;
    }

    clear();
    engine->drawTextCentered("AA says:\n", "gamefont", 100, 40, 215);
    SDL_Rect r = inked();
    EXPECT_EQ(r.y, 40);
    // The closing newline must not add a line. Glyphs are at most 10 rows high, so one line ends
    // by row 50, above the second line's start at 52.
    EXPECT_LT(r.y + r.h, 52);
}

TEST_F(EngineTest, SpritesFarOutsideTheWindowDrawNothing)
{
    Sprite* s = engine->createBlankSprite(8, 8, 255, 255, 255, 255);
    ASSERT_TRUE(s->hasImage());
    // A visible blit first, so that the empty screen later cannot be due to a sprite that draws
    // nothing anywhere.
    s->blit(10, 10, 0, 0, 8, 8);
    EXPECT_EQ(at(12, 12), (Rgba{255, 255, 255, 255}));
    clear();
    // Beyond the 16-bit range of SDL's rectangles: no overflowing conversion, nothing on screen.
    s->blit(40000, 70000, 0, 0, 8, 8);
    s->blit(-40000, 10, 0, 0, 8, 8);
    // Here the target is on screen, but the source starts far outside the 8x8 image, so there is
    // nothing to copy.
    s->stretchBlit(10, 10, 40000, 0, 8, 8, 16, 16);
    EXPECT_EQ(inked().w, 0);
    delete s;
}

TEST_F(EngineTest, ReloadSkinReplacesTheSheet)
{
    engine->reloadSkin();
    ASSERT_NE(engine->m_uiSheet, nullptr);
    // The image is checked as well as the pointer, because a reload without a picture file also
    // leaves a sheet object, only an empty one.
    EXPECT_TRUE(engine->m_uiSheet->hasImage());
}

TEST_F(EngineTest, BaseSetClippingWarnsOnce)
{
    // Leaves setClipping and getName to the base class, whose own versions are under test.
    struct Plain : Engine {
        bool isSupported() override { return true; }
        void drawRectangle(float, float, float, float, float, float, float, float) override {}
        Sprite* createSprite(const std::string&, int) override { return nullptr; }
        Sprite* createBlankSprite(int, int, float, float, float, float) override { return nullptr; }
        void flip() override {}
    };
    currentEngine = nullptr;
    delete engine;
    engine = nullptr;
    {
        Plain plain;
        testing::internal::CaptureStdout();
        plain.setClipping(0, 0, 1, 1);
        // The second call must stay silent: the captured text has to equal a single warning.
        plain.setClipping(0, 0, 1, 1);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "warning: engine Unknown did not redefine virtual "
                                                          "void Engine::setClipping(int, int, int, int)\n");
        EXPECT_STREQ(plain.getName(), "Unknown");
    }
    engine = new EngineSDL();
    currentEngine = engine;
}

TEST(EngineFonts, NameAlreadyRegisteredIsReportedAndSkipped)
{
    TempDir dir(true);
    ASSERT_TRUE(writeEnginePictures(dir.file("Lumeth.pic")));
    startVideo();
    // Takes the name before the engine can. The engine then skips this font, leaves the existing
    // entry untouched and goes on with the others.
    ASSERT_NE(tovelAddFont("system"), nullptr);
    testing::internal::CaptureStderr();
    EngineSDL* e = new EngineSDL();
    std::string err = testing::internal::GetCapturedStderr();
    currentEngine = e;
    EXPECT_EQ(e->m_fontSystem, nullptr);
    EXPECT_EQ(tovelLookupFont("system")->m_param, nullptr);
    EXPECT_NE(e->m_fontMini, nullptr);
    EXPECT_NE(err.find("Cannot load font 'system'."), std::string::npos) << err;
    // Text in the other fonts still works.
    EXPECT_GT(e->measureText("abc", "minifont"), 0);
    currentEngine = nullptr;
    delete e;
    // Deleting the engine removes the name even though the test, not the engine, had registered
    // it.
    EXPECT_EQ(tovelLookupFont("system"), nullptr);
}

TEST(EngineWithoutPictures, MissingPictureFileIsReportedAndDrawsNothing)
{
    TempDir dir(true);
    startVideo();
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    testing::internal::CaptureStdout();
    EngineSDL* e = new EngineSDL();
    currentEngine = e;
    SDL_FillRect(e->m_screen, nullptr, 0);
    e->drawText("abc", "system", 10, 10, 180);
    e->drawTextCentered("a\nb", "gamefont", 100, 10, 215);
    LightVertex v = {0, 0, 255, 0, 0, 0, 1};
    e->drawLightmap(&v, LIGHT_SIMPLE, 1, 1, 1);
    e->reloadSkin();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("[E] [Sprite::loadSurfaceFromFile] Picture file Lumeth.pic not found\n"),
              std::string::npos);
    EXPECT_NE(out.find("[E] [ZUNTFont::ZUNTFont] glyph sheet 4 of Lumeth.pic is missing or too small.\n"),
              std::string::npos);
    // Without a glyph sheet each character still measures one pixel, so three characters give 3.
    EXPECT_EQ(e->measureText("abc", "system"), 3.0f);
    ASSERT_NE(e->m_uiSheet, nullptr);
    EXPECT_FALSE(e->m_uiSheet->hasImage());
    // The area takes in the places where both texts and the light tile at the origin would have
    // appeared.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(pixelAt(e->m_screen, x, y), (Rgba{0, 0, 0, 255})) << x << "," << y;
    currentEngine = nullptr;
    delete e;
}

TEST(EngineSDLFailure, VideoModeFailureEndsTheProcess)
{
    TempDir dir(true);
    ASSERT_TRUE(writeEnginePictures(dir.file("Lumeth.pic")));
    // The statement runs in a child process, so shutting SDL down and changing the environment do
    // not reach the other tests. SDL has to be shut down first because it reads the driver name
    // when video starts.
    EXPECT_EXIT(
        {
            SDL_Quit();
            setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
            unsetenv("DISPLAY");  // the error box returns at once without a display
            EngineSDL e;
        },
        testing::ExitedWithCode(1), "Could not set 656x520 video mode");
}

TEST(EngineSDLGrey, EightBitWindowGetsTheGreyRamp)
{
    TempDir dir(true);
    ASSERT_TRUE(writeEnginePictures(dir.file("Lumeth.pic")));
    startVideo();
    options.bpp = 8;
    EngineSDL* e = new EngineSDL();
    currentEngine = e;
    // Only a surface with a palette can be checked this way; at greater depths the palette pointer
    // is null, so the other branch reports a failure without touching it.
    if (e->m_screen->format->BitsPerPixel == 8) {
        SDL_Color c = e->m_screen->format->palette->colors[200];
        EXPECT_EQ(c.r, 200);
        EXPECT_EQ(c.g, 200);
        EXPECT_EQ(c.b, 200);
    } else {
        ADD_FAILURE() << "dummy driver gave " << int(e->m_screen->format->BitsPerPixel) << " bits";
    }
    currentEngine = nullptr;
    delete e;
    // The options outlive the test, and a later engine would otherwise open an eight-bit window
    // too.
    options.bpp = 32;
}
