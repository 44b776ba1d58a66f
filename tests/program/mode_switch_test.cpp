// A mode switch inside a key handler of the real main menu: the button that Enter presses
// replaces the menu, and the next key of the same frame reaches the new mode.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "program/main_loop.h"
#include "render/engine_sdl.h"
#include "tests/render/render_env.h"
#include "tests/support/recording_game_mode.h"

namespace {

SDL_Event keyDown(SDLKey sym, Uint16 unicode)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.unicode = unicode;
    return e;
}

}  // namespace

TEST(ModeSwitch, TheNextKeyOfTheFrameReachesTheNewMode)
{
    render_test::startVideo();
    render_test::TempDir dir(true);
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    options.width = 656;
    options.height = 520;
    maxFps = 0;
    currentEngine = new EngineSDL();
    SDL_Event drop;
    while (SDL_PollEvent(&drop)) {}

    static testsupport::RecordingGameMode* next;
    next = new testsupport::RecordingGameMode();
    GM_MainMenu* menu = new GM_MainMenu();
    currentGameMode = menu;
    // "Enter Game" has the focus; Enter presses it.
    menu->pnlMainMenu.btnEnterGame.SetOnClick([](tovelPoint*, tovelContainer*) {
        deleteCurrentGameMode();
        currentGameMode = next;
    });
    for (SDL_Event e : {keyDown(SDLK_RETURN, 13), keyDown(SDLK_b, 'b'), keyDown(SDLK_F4, 0)})
        ASSERT_EQ(SDL_PushEvent(&e), 0);
    runMainLoopIteration();

    EXPECT_EQ(currentGameMode, next);
    EXPECT_EQ(next->events, (std::vector<std::string>{"keyPress|98", "keyPress|0"}));
    deleteCurrentGameMode();
    delete currentEngine;
    currentEngine = nullptr;
}
