// The SDL engine's real window under an X server showing skinned widgets: the screenshot of the
// window equals what the engine drew, and chosen regions of it equal the UI sheet's rectangles.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/sprite.h"
#include "tests/render/render_env.h"
#include "tests/render/skin_scene.h"
#include "tests/render/window_capture.h"
#include "tests/support/private_session.h"
#include "toolkit/widgets/skin.h"

using namespace render_test;
using namespace skin_test;

// The leak check of this test program leaves out Xlib, which never frees the names of the input
// context that SDL's X11 video makes when it starts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libX11.so\n";
}

namespace {

// Pixels of the shot that differ from the sheet's in a rectangle, with the first one described.
int differences(const Image& shot, SDL_Surface* sheet, int x, int y, int sheetX, int sheetY, int w, int h,
                std::string& first)
{
    SurfaceLock lock(sheet);
    int wrong = 0;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx) {
            const uint8_t* p = &shot.rgb[static_cast<size_t>(((y + dy) * shot.width + x + dx) * 3)];
            Uint8 r, g, b;
            SDL_GetRGB(readSurfacePixel(sheet, sheetX + dx, sheetY + dy), sheet->format, &r, &g, &b);
            if ((p[0] != r || p[1] != g || p[2] != b) && wrong++ == 0) {
                std::ostringstream s;
                s << "+" << dx << ",+" << dy << ": " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                  << " for " << int(r) << "," << int(g) << "," << int(b);
                first = s.str();
            }
        }
    return wrong;
}

bool sameFrame(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

TEST(SkinScreenshot, RealWindowShowsTheSkinnedWidgets)
{
    ASSERT_TRUE(test_support::useOwnDisplay());
    TempDir dir(true);
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    unsetenv("SDL_VIDEODRIVER");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    options.fullscreen = false;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    ASSERT_NE(engine->m_uiSheet, nullptr);
    SDL_WM_SetCaption("ZUNT skin screenshot", nullptr);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);
    const std::string window = std::to_string(info.info.x11.window);
    skin.load();

    Image shot, frame;
    {
        SkinScene scene(656, 520);
        // The window is mapped and exposed in its own time: paint and look until the shot shows
        // the frame the engine drew.
        for (int attempt = 0; attempt < 40 && !(shot.width && sameFrame(shot, frame)); ++attempt) {
            SDL_PumpEvents();
            scene.paint();
            engine->flip();
            frame = imageOf(engine->m_screen);
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            shot = Image();
            if (runTo({"xwd", "-silent", "-id", window}, dir.file("shot.xwd")) &&
                runTo({"convert", "xwd:" + dir.file("shot.xwd"), "ppm:-"}, dir.file("shot.ppm")))
                readPpm(dir.file("shot.ppm"), shot);
        }
        if (const char* keep = getenv("ZUNT_SCREENSHOT_DIR"))
            runTo({"convert", dir.file("shot.ppm"), std::string(keep) + "/skin_screenshot.png"}, "/dev/null");
    }
    ASSERT_EQ(shot.width, 656);
    ASSERT_EQ(shot.height, 520);
    EXPECT_TRUE(sameFrame(shot, frame)) << "the window does not show what the engine drew";

    SDL_Surface* sheet = engine->m_uiSheet->getSurface();
    const float S = SkinScene::SIDE_X, T = SkinScene::SIDE_Y;
    const int bx = int(SkinScene::BUTTON_X), by = int(SkinScene::BUTTON_Y);
    const int cx = int(SkinScene::CHECK_X) + 5, cy = int(SkinScene::CHECK_Y) + 5;
    const int sx = int(SkinScene::LIST_X + SkinScene::LIST_W) - 12, sy = int(SkinScene::LIST_Y);
    const int px = int(SkinScene::POPUP_X), py = int(SkinScene::POPUP_Y);
    const struct {
        const char* what;
        int x, y, sheetX, sheetY, w, h;
    } regions[] = {
        {"side window's top-left corner", int(S), int(T), 106, 183, 4, 17},
        {"side window's left edge", int(S), int(T) + 17, 256, 0, 4, 96},
        {"close button", int(S) + 4 + 148, int(T) + 2, 222, 98, 12, 12},
        {"minimise button", int(S) + 4 + 136, int(T) + 2, 234, 98, 12, 12},
        {"normal button's left part", bx, by, 174, 138, 10, 20},
        {"pressed button's left part", bx, by + 30, 174, 158, 10, 20},
        {"unchecked box", cx, cy, 308, 96, 12, 11},
        {"unchecked box's bottom row", cx, cy + 11, 308, 107, 11, 1},
        {"checked box", cx, cy + 25, 308, 108, 12, 11},
        {"checked box's bottom row", cx, cy + 36, 308, 119, 11, 1},
        {"list's up arrow", sx, sy, 232, 64, 12, 12},
        {"list's thumb", sx, sy + 12, 220, 64, 12, 12},
        {"list's down arrow", sx, sy + 88, 244, 64, 12, 12},
        {"popup's top-left corner", px, py, 98, 201, 3, 3},
        {"popup's separator, upper row", px + 3, py + 5 + 14 + 6, 308, 108, 11, 1},
        {"popup's separator, lower row", px + 3, py + 5 + 14 + 7, 308, 119, 11, 1},
    };
    for (const auto& r : regions) {
        std::string first;
        EXPECT_EQ(differences(shot, sheet, r.x, r.y, r.sheetX, r.sheetY, r.w, r.h, first), 0)
            << r.what << " " << first;
    }
    // The highlighted row is filled in grey 0.7 beyond its text; the rows around it are not.
    auto at = [&](int x, int y) {
        const uint8_t* p = &shot.rgb[static_cast<size_t>((y * shot.width + x) * 3)];
        return Rgba{p[0], p[1], p[2], 255};
    };
    EXPECT_EQ(at(px + 3 + 100, py + 5 + 28 + 7), (Rgba{178, 178, 178, 255}));
    EXPECT_NE(at(px + 3 + 100, py + 5 + 42 + 7), (Rgba{178, 178, 178, 255}));
    EXPECT_NE(at(px + 3 + 100, py + 5 + 7), (Rgba{178, 178, 178, 255}));

    skin.unload();
    currentEngine = nullptr;
    delete engine;
    // SDL stays up for the tests after this one in the same program: the SDL engine keeps SDL's
    // video information from its first rectangle on.
}

}  // namespace
