/*
 * Owns the options windows of a screen mode and places windows on the screen. The constructor ties
 * the windows to the mode's desktop. A resize centres them from the toolkit's screen size, not
 * from the arguments, so that size must be up to date before onResize runs.
 */
#include "modes/game_mode_options.h"

#include "toolkit/tovel_global_state.h"

#include <algorithm>

GameModeOptions::GameModeOptions()
{
    m_optionsWindows.initCallbacks(&m_desktop);
}

GameModeOptions::~GameModeOptions() {}

winOptionsMenu_t* GameModeOptions::getOptionsWindows()
{
    return &m_optionsWindows;
}

void GameModeOptions::centerWindow(tovelContainer* window)
{
    const float width = window->GetWidth();
    const float height = window->GetHeight();
    // A window 200 wide on a screen 800 wide gets x = 400 - 100 = 300.
    window->SetPosition(tovelGlobalState::m_screenWidth * 0.5f - width * 0.5f,
                        tovelGlobalState::m_screenHeight * 0.5f - height * 0.5f);
}

void GameModeOptions::keepOnScreen(tovelContainer* window)
{
    // The frame's size, title strip and edges included, from the window's absolute rectangle.
    const float width = window->m_rect.right - window->m_rect.left;
    const float height = window->m_rect.bottom - window->m_rect.top;
    // Zero is applied last, so a window larger than the screen keeps its top left corner visible:
    // 900 wide on 800 gives min(x, -100), then 0.
    const float x = std::max(0.0f, std::min(window->GetX(), tovelGlobalState::m_screenWidth - width));
    const float y = std::max(0.0f, std::min(window->GetY(), tovelGlobalState::m_screenHeight - height));
    if (x != window->GetX() || y != window->GetY())
        window->SetPosition(x, y);
}

void GameModeOptions::onResize(float width, float height)
{
    (void)width;
    (void)height;
    winOptionsMenu_t& w = m_optionsWindows;
    for (tovelWindow* window : {&w.window, &w.winGeneral.window, &w.winConsole.window, &w.winGraphics.window,
                                &w.winAdvancedGraphics.window, &w.winHotkeys.window, &w.winNetwork.window})
        centerWindow(window);
}

void GameModeOptions::onNetworkOptionsClick(tovelPoint* point, tovelContainer* sender)
{
    (void)point;
    (void)sender;
    if (winOptionsMenu_t* windows = winOptionsMenu_t::current())
        windows->winNetwork.open();
}
