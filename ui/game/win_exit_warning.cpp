/*
 * Builds a small warning window with a text, a separator and three buttons, and leaves it hidden
 * until its owner shows it. Logout and Exit run the callbacks passed to the constructor; Cancel is
 * handled here and hides the window it finds in the button's user data.
 */
#include "ui/game/win_exit_warning.h"

#include <libintl.h>

#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"

winExitWarning_t::winExitWarning_t(tovelMouseCallback onLogout, tovelMouseCallback onExit)
{
    m_window.SetWidth(520);
    m_window.SetHeight(100);
    m_window.SetCaption(gettext("Warning"));
    m_window.SetVisible(false);

    windowLayout::label(
        m_text,
        gettext("If you shut down the program, your character might stay in the game.\nClick on "
                "\"Logout\" to ensure that your character leaves the game properly.\nClick on "
                "\"Exit\" if you want to exit the program without logging out your character."),
        13, 10, 500, 44, "aafont");
    windowLayout::separator(m_separator, 9, 55, 500, &skin.m_checkedBox);
    windowLayout::button(m_logoutButton, gettext("Logout"), 405, 70, 44, 20, "minifont", 10, onLogout,
                         &m_window);
    // This button carries no user data, so onExit cannot reach the window through it as onLogout
    // can.
    windowLayout::button(m_exitButton, gettext("Exit"), 350, 70, 44, 20, "minifont", 10, onExit, nullptr);
    windowLayout::button(m_cancelButton, gettext("Cancel"), 460, 70, 44, 20, "minifont", 10, onCancelClick,
                         &m_window);

    m_window.AddChild(&m_text);
    m_window.AddChild(&m_separator);
    m_window.AddChild(&m_logoutButton);
    m_window.AddChild(&m_exitButton);
    m_window.AddChild(&m_cancelButton);
}

void winExitWarning_t::onCancelClick(tovelPoint*, tovelContainer* button)
{
    // A static handler has no dialog of its own, and a button without user data is ignored.
    if (tovelContainer* window = static_cast<tovelContainer*>(button->GetUserData()))
        window->SetVisible(false);
}
