#ifndef ZUNT_TESTS_UI_OPTIONS_OPTIONS_FIXTURE_H
#define ZUNT_TESTS_UI_OPTIONS_OPTIONS_FIXTURE_H

// The options window set of a main menu on the SDL engine (dummy driver) with the skin loaded:
// clicks through the mode's mouse events, the configuration file in the test's folder, and an
// optional translation catalogue made with msgfmt.

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <libintl.h>
#include <sstream>
#include <string>

#include "app/config_file.h"
#include "app/options.h"
#include "modes/game_mode_options.h"
#include "tests/modes/main_menu_fixture.h"
#include "toolkit/tovel_message_box.h"
#include "toolkit/widgets/skin.h"

namespace modes_test {

class OptionsTest : public MainMenuTest {
public:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        skin.load();
    }
    void TearDown() override
    {
        MainMenuTest::TearDown();
        skin.unload();
        if (m_catalogue) {
            unsetenv("LANGUAGE");
            setlocale(LC_ALL, "C");
            m_catalogue = false;
        }
    }

    static winOptionsMenu_t& windows() { return *currentGameMode->getOptionsWindows(); }

    // A left click at the widget's centre, through the current mode as the main loop hands it.
    static void click(tovelContainer& widget)
    {
        currentGameMode->redrawScene();
        const Uint16 x = static_cast<Uint16>((widget.m_clipRect.left + widget.m_clipRect.right) / 2);
        const Uint16 y = static_cast<Uint16>((widget.m_clipRect.top + widget.m_clipRect.bottom) / 2);
        SDL_WarpMouse(x, y);
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = SDL_PRESSED;
        currentGameMode->mouseEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        currentGameMode->mouseEvent(e);
    }

    // The topmost window of the current mode's desktop as a message box, or null.
    static tovelMessageBox* topBox()
    {
        return dynamic_cast<tovelMessageBox*>(currentGameMode->m_desktop.m_children.back());
    }

    // A configuration file that no save writes: a later save shows, and no save leaves it whole.
    static constexpr const char* SENTINEL = "[sentinel]\r\nkept=\"1\"\r\n";
    void writeSentinel() { std::ofstream(Options::FILE_NAME, std::ios::binary) << SENTINEL; }
    static std::string configBytes()
    {
        std::ifstream in(Options::FILE_NAME, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The value of a key in the saved file, or "(none)".
    static std::string saved(const std::string& section, const std::string& key)
    {
        ConfigFile config;
        if (!config.load(Options::FILE_NAME) || !config.keyExists(section, key))
            return "(none)";
        return config.getValue(section, key);
    }

    // Translations from the catalogue made of the po text (windows-1252) from now on.
    void useCatalogue(const std::string& po)
    {
        ASSERT_EQ(system("mkdir -p xx/LC_MESSAGES"), 0);
        std::ofstream("zunt.po", std::ios::binary)
            << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=windows-1252\\n\"\n\n"
            << po;
        ASSERT_EQ(system("msgfmt -o xx/LC_MESSAGES/zunt.mo zunt.po 2>/dev/null"), 0);
        setenv("LANGUAGE", "xx", 1);
        ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
        bindtextdomain("zunt", dir.path().c_str());
        textdomain("zunt");
        bind_textdomain_codeset("zunt", "windows-1252");
        m_catalogue = true;
    }

private:
    bool m_catalogue = false;
};

}  // namespace modes_test

#endif
