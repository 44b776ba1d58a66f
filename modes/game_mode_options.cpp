#include "modes/game_mode_options.h"

#include <cstdint>
#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin.h"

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
    window->SetPosition(tovelGlobalState::m_screenWidth * 0.5f - width * 0.5f,
                        tovelGlobalState::m_screenHeight * 0.5f - height * 0.5f);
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
    winOptionsMenu_t* windows = currentGameMode ? currentGameMode->getOptionsWindows() : nullptr;
    if (!windows)
        return;
    winNetworkOptions_t& dialog = windows->winNetwork;
    dialog.txtServer.SetCaption(options.server);
    dialog.txtPort.SetCaption(std::to_string(options.port));
    tovelPanel& key = dialog.chkQxKey.m_box;
    key.SetUserData(reinterpret_cast<void*>(static_cast<intptr_t>(options.qxkey ? 1 : 0)));
    key.SetSkin(options.qxkey ? &skin.m_checkedBox : &skin.m_textbox);
    dialog.m_protocol = options.protocol;
    for (ChoiceGridItem* item : dialog.m_protocolItems)
        if (item->m_data == options.protocol)
            dialog.grdProtocol.setSelected(item);
    dialog.window.SetVisible(true);
    dialog.txtServer.TakeFocus(nullptr);
}
