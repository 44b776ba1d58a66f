#ifndef ZUNT_TESTS_MODES_MAIN_MENU_FIXTURE_H
#define ZUNT_TESTS_MODES_MAIN_MENU_FIXTURE_H

// A main menu on the SDL engine (SDL's dummy driver) over the sample data in a temporary working
// folder, current for the test; the engine is deleted before the mode, as at shut-down.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "platform/secret_store.h"
#include "render/engine_sdl.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"

namespace modes_test {

using render_test::Rgba;
using render_test::TempDir;

class MainMenuTest : public ::testing::Test {
public:
    void SetUp() override
    {
        // Tests of one binary share the options record: each starts from the defaults it relies on.
        options.ui_compat = false;
        options.protocol = 0;
        options.server = "localhost";
        options.port = 7171;
        options.qxkey = true;
        options.motdnum = 0;
        options.account.clear();
        options.password.clear();
        windowsKeyHeld = false;
        programRunning = true;
        // The saves of the message of the day leave the real binary's saved password alone.
        SecretStore::setSchemaName("zunt.login.modes." + std::to_string(getpid()));
        render_test::startVideo();
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
        ASSERT_EQ(system(tool.c_str()), 0);
        options.width = 656;
        options.height = 520;
        options.bpp = 32;
        engine = new EngineSDL();
        currentEngine = engine;
    }
    void TearDown() override
    {
        currentEngine = nullptr;
        delete engine;
        deleteCurrentGameMode();
    }
    GM_MainMenu* start()
    {
        deleteCurrentGameMode();
        currentGameMode = new GM_MainMenu();
        return menu();
    }
    // The current mode as a main menu, or null.
    static GM_MainMenu* menu() { return dynamic_cast<GM_MainMenu*>(currentGameMode); }
    SDL_Surface* screen() const { return engine->m_screen; }

    // Paints the whole screen in one colour, whatever clip the menu left.
    void fillScreen(const Rgba& c)
    {
        SDL_SetClipRect(screen(), nullptr);
        SDL_FillRect(screen(), nullptr,
                     SDL_MapRGB(screen()->format, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)));
    }
    Rgba pixel(int x, int y) { return render_test::pixelAt(screen(), x, y); }

    // The character as the main loop hands it to the mode.
    static void type(const std::string& text)
    {
        for (unsigned char c : text)
            currentGameMode->keyPress(c);
    }

    // A text the font measures at exactly that width, from its own glyphs.
    static std::string textOfWidth(int width, const std::string& font = "system")
    {
        // Widths reachable from 0 with printable characters, and the character that reaches each.
        std::vector<int> via(static_cast<size_t>(width) + 1, -1);
        via[0] = 0;
        for (int w = 1; w <= width; ++w)
            for (int c = 'A'; c <= 'z' && via[static_cast<size_t>(w)] < 0; ++c) {
                int step = static_cast<int>(tovelFontSize(std::string(1, static_cast<char>(c)), font));
                if (step > 0 && step <= w && via[static_cast<size_t>(w - step)] >= 0)
                    via[static_cast<size_t>(w)] = c;
            }
        std::string text;
        for (int w = width; w > 0 && via[static_cast<size_t>(w)] > 0;) {
            text += static_cast<char>(via[static_cast<size_t>(w)]);
            w -= static_cast<int>(tovelFontSize(text.substr(text.size() - 1), font));
        }
        return text;
    }

    static constexpr Rgba MARKER{255, 0, 255, 255};

    TempDir dir{true};
    EngineSDL* engine = nullptr;
};

}  // namespace modes_test

#endif
