// The real binary on the sample data under an X server: its window opens at the top-left corner
// with the clamped size, shows text from the sample glyph sheets and closes in order. In-process,
// under SDL's dummy driver: what the main menu paints on the SDL engine, and when.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"
#include "tests/render/window_capture.h"
#include "tests/support/private_session.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/tovel_font_registry.h"

using namespace render_test;

TEST(WindowScreenshot, RealBinaryOpensItsWindowAtTheTopLeft)
{
    ASSERT_TRUE(test_support::useOwnDisplay());
    ClientRun run;
    runClient(run);
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_TRUE(run.found) << run.log;
    for (const Window& w : {run.window, run.windowLater}) {
        EXPECT_EQ(w.width, 656);
        EXPECT_EQ(w.height, 520);
        EXPECT_EQ(w.x, 0);
        EXPECT_EQ(w.y, 0);
    }
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.log;
    EXPECT_NE(run.log.find("Setting icon"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Thanks for playing!"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[E]"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("readSprData"), std::string::npos) << run.log;
    ASSERT_TRUE(run.captured);
    EXPECT_EQ(run.shot.width, 656);
    EXPECT_EQ(run.shot.height, 520);
}

TEST(WindowScreenshot, ScreenShowsCaptionsFromTheSampleGlyphSheets)
{
    ASSERT_TRUE(test_support::useOwnDisplay());
    ClientRun run;
    runClient(run);
    ASSERT_TRUE(run.captured) << run.log;
    startVideo();
    EXPECT_TRUE(anyCaptionOnScreen(run.shot, run.sheets)) << "no main-menu caption found on the screen";
}

// The caption search itself, on a frame drawn in-process and on a blank one.
TEST(WindowScreenshot, CaptionSearchFindsDrawnText)
{
    startVideo();
    TempDir dir(true);
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    SDL_Surface* screen = engine->m_screen;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 60, 50, 40));
    engine->drawText("Exit Game", "system", 123, 77, 215);
    Image frame = imageOf(screen);
    EXPECT_TRUE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    std::fill(frame.rgb.begin(), frame.rgb.end(), 40);
    EXPECT_FALSE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    // A flat bright area is as bright as any ink but holds no text.
    std::fill(frame.rgb.begin(), frame.rgb.end(), 230);
    EXPECT_FALSE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    currentEngine = nullptr;
    delete engine;
}

// The main menu on the SDL engine over the sample data, in a 656 x 520 window. The engine is
// deleted before the mode, as at shut-down.
class MainMenuScreen : public ::testing::Test {
protected:
    static constexpr Rgba MARKER{255, 0, 255, 255};
    static constexpr Rgba BUTTON{204, 204, 204, 255};

    void SetUp() override
    {
        startVideo();
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
        ASSERT_EQ(system(tool.c_str()), 0);
        options.width = 656;
        options.height = 520;
        options.bpp = 32;
        engine = new EngineSDL();
        currentEngine = engine;
        fillScreen(MARKER);
    }
    void TearDown() override
    {
        currentEngine = nullptr;
        delete engine;
        current.reset();
        delete menu;
    }
    void start()
    {
        menu = new GM_MainMenu();
        current.reset(new testsupport::ScopedGameMode(menu));
    }
    SDL_Surface* screen() const { return engine->m_screen; }
    // Screen pixels are probed away from (0, 0), where SDL draws the pointer of the dummy driver.
    // The whole screen, whatever clip the menu left.
    void fillScreen(const Rgba& c)
    {
        SDL_SetClipRect(screen(), nullptr);
        SDL_FillRect(screen(), nullptr,
                     SDL_MapRGB(screen()->format, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)));
    }
    int markerPixels()
    {
        Image frame = imageOf(screen());
        int count = 0;
        for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3)
            count += frame.rgb[i] == MARKER.r && frame.rgb[i + 1] == MARKER.g && frame.rgb[i + 2] == MARKER.b;
        return count;
    }

    TempDir dir{true};
    EngineSDL* engine = nullptr;
    GM_MainMenu* menu = nullptr;
    std::unique_ptr<testsupport::ScopedGameMode> current;
};

constexpr Rgba MainMenuScreen::MARKER;
constexpr Rgba MainMenuScreen::BUTTON;

// Without the skin the panel paints nothing of its own: only its buttons (flat) stand out from
// the background, each caption centred and cut at its button's edges.
TEST_F(MainMenuScreen, BackgroundAndButtonsWithCentredCaptions)
{
    start();
    ASSERT_NE(menu->m_background, nullptr);
    EXPECT_EQ(markerPixels(), 0) << "the background covers the whole screen";
    Image frame = imageOf(screen());
    menu->pnlMainMenu.SetVisible(false);
    menu->redrawScene();
    Image bare = imageOf(screen());
    menu->pnlMainMenu.SetVisible(true);
    menu->redrawScene();

    // Panel 118 x 170 at (60, 520 - 240); button i at (16, 16 + 30 i) inside it, 84 x 20.
    auto inButton = [](int x, int y) {
        for (int i = 0; i < 5; ++i)
            if (x >= 76 && x < 160 && y >= 296 + 30 * i && y < 316 + 30 * i)
                return true;
        return false;
    };
    int changed = 0;
    for (int y = 270; y < 460; ++y)
        for (int x = 50; x < 190; ++x) {
            size_t at = static_cast<size_t>((y * frame.width + x) * 3);
            bool same = std::equal(frame.rgb.begin() + at, frame.rgb.begin() + at + 3, bare.rgb.begin() + at);
            if (!inButton(x, y)) {
                EXPECT_TRUE(same) << x << ", " << y;
            }
            changed += !same;
        }
    EXPECT_EQ(changed, 5 * 84 * 20) << "every button pixel differs from the background";

    ZUNTFont mini(dir.file("Lumeth.pic"), 5, new SpriteSDL(dir.file("Lumeth.pic"), 5));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(CAPTIONS[i]);
        int x = 76, y = 296 + 30 * i;
        EXPECT_EQ(pixelAt(screen(), x, y), BUTTON);
        EXPECT_EQ(pixelAt(screen(), x + 83, y + 19), BUTTON);
        // Centred as a button caption: x + w/2 - width/2, y + h/2 - lines * size/2 at size 8.
        float width = tovelFontSize(CAPTIONS[i], "minifont", 8);
        int tx = static_cast<int>(x + 42 - width / 2);
        int ty = y + 10 - 4;
        ASSERT_LE(width, 84) << "the sample minifont fits every main-menu caption";
        EXPECT_TRUE(wordAt(frame, wordOf(CAPTIONS[i], mini), tx, ty, 140));
        EXPECT_FALSE(wordAt(frame, wordOf(CAPTIONS[i], mini), tx + 1, ty, 140));
    }

    // A caption wider than its button is cut at the button's edges.
    menu->pnlMainMenu.btnNetworkOptions.SetCaption("Network Options, Network Options");
    ASSERT_GT(tovelFontSize("Network Options, Network Options", "minifont", 8), 84);
    menu->redrawScene();
    Image cut = imageOf(screen());
    int outside = 0;
    for (int y = 270; y < 460; ++y)
        for (int x = 50; x < 190; ++x) {
            size_t at = static_cast<size_t>((y * cut.width + x) * 3);
            outside += !inButton(x, y) &&
                       !std::equal(cut.rgb.begin() + at, cut.rgb.begin() + at + 3, bare.rgb.begin() + at);
        }
    EXPECT_EQ(outside, 0);
    EXPECT_FALSE(std::equal(cut.rgb.begin(), cut.rgb.end(), frame.rgb.begin()))
        << "the long caption is drawn";
}

TEST_F(MainMenuScreen, SdlRepaintsOnEventsAndResizeNotEveryFrame)
{
    start();
    fillScreen(MARKER);
    menu->renderScene();
    EXPECT_EQ(pixelAt(screen(), 655, 0), MARKER);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    menu->mouseEvent(motion);
    EXPECT_EQ(markerPixels(), 0);

    fillScreen(MARKER);
    menu->keyPress('a');
    // The whole screen: a window that the key closed leaves the picture.
    EXPECT_EQ(markerPixels(), 0);
    EXPECT_EQ(pixelAt(screen(), 76, 296), BUTTON);

    int width = 800, height = 600;
    engine->resize(width, height);
    fillScreen(MARKER);
    menu->onResize(static_cast<float>(width), static_cast<float>(height));
    EXPECT_EQ(markerPixels(), 0);
    EXPECT_EQ(pixelAt(screen(), 76, 376), BUTTON);
    EXPECT_FALSE(pixelAt(screen(), 76, 296) == BUTTON);
}

TEST_F(MainMenuScreen, WithoutTheBackgroundPictureTheButtonsAreDrawnOverTheScreen)
{
    ASSERT_EQ(rename("Lumeth.pic", "Other.pic"), 0);
    start();
    EXPECT_EQ(menu->m_background, nullptr);
    EXPECT_EQ(pixelAt(screen(), 655, 0), MARKER);
    EXPECT_EQ(pixelAt(screen(), 60, 280), MARKER);
    EXPECT_EQ(pixelAt(screen(), 76, 296), BUTTON);
}

TEST(MainMenuWithoutEngine, NoBackgroundAndNothingDrawn)
{
    ASSERT_EQ(currentEngine, nullptr);
    GM_MainMenu menu;
    EXPECT_EQ(menu.m_background, nullptr);
    menu.redrawScene();
    menu.renderScene();
}
