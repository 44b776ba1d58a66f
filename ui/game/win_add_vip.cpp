/*
 * Builds the dialog once, hidden, and reuses it for each request. show() raises and centres it,
 * and both buttons lead to one static handler that gets the dialog back from the button's user
 * data. Only the Add path goes on to the protocol, and only when the game world yields one.
 */
#include "ui/game/win_add_vip.h"

#include <libintl.h>

#include "modes/game_mode_options.h"
#include "net/protocol_game.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/game_world_actions.h"
#include "ui/game/window_layout.h"

winAddVIP_t::winAddVIP_t(GameWorldActions* gameWorld) : m_gameWorld(gameWorld)
{
    m_window.SetWidth(236);
    m_window.SetHeight(105);
    m_window.SetCaption(gettext("Add to VIP list"));
    m_window.SetVisible(false);

    windowLayout::label(m_label, gettext("Please enter a character name:"), 14, 16, 210, 12, "aafont");
    windowLayout::place(m_nameBox, 14, 30, 200, 16);
    windowLayout::separator(m_separator, 10, 68, 210, &skin.m_textbox);
    // Both buttons hold a raw pointer to this dialog, so it has to stay at one address for as long
    // as they can be clicked.
    windowLayout::button(m_addButton, "Add", 124, 76, 42, 20, "minifont", 10, onButtonClick, this);
    windowLayout::button(m_cancelButton, "Cancel", 176, 76, 42, 20, "minifont", 10, onButtonClick, this);

    m_window.AddChild(&m_label);
    m_window.AddChild(&m_nameBox);
    m_window.AddChild(&m_separator);
    m_window.AddChild(&m_addButton);
    m_window.AddChild(&m_cancelButton);
}

void winAddVIP_t::show()
{
    m_window.SetVisible(true);
    // To the desktop's front, above the console panel; the name box is not focused.
    m_window.TakeFocus(nullptr);
    GameModeOptions::centerWindow(&m_window);
}

void winAddVIP_t::onButtonClick(tovelPoint*, tovelContainer* button)
{
    winAddVIP_t* dialog = static_cast<winAddVIP_t*>(button->GetUserData());
    if (!dialog)
        return;
    if (button == &dialog->m_addButton) {
        if (ProtocolGame* protocol = GameWorldActions::protocolOf(dialog->m_gameWorld))
            protocol->sendAddVip(dialog->m_nameBox.GetCaption());
    }
    // Reached by both buttons, so the next show() starts with an empty box.
    dialog->m_nameBox.SetCaption("");
    dialog->m_window.SetVisible(false);
}
