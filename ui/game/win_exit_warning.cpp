#include "ui/game/win_exit_warning.h"

#include <libintl.h>

#include "modes/gm_gameworld.h"
#include "toolkit/widgets/skin.h"

winExitWarning_t::winExitWarning_t()
{
    m_window.SetCaption(gettext("Warning"));
    m_window.SetWidth(520);
    m_window.SetHeight(100);
    m_window.AddChild(&m_text);
    m_text.SetCaption(gettext(
        "If you shut down the program, your character might stay in the game.\nClick on \"Logout\" to "
        "ensure that your character leaves the game properly.\nClick on \"Exit\" if you want to exit "
        "the program without logging out your character."));
    m_text.SetPosition(13, 10);
    m_text.SetWidth(500);
    m_text.SetHeight(44);
    m_text.SetFont("aafont", 10);
    m_text.SetBackgroundEnabled(false);
    m_window.AddChild(&m_separator);
    m_separator.SetPosition(9, 55);
    m_separator.SetWidth(500);
    m_separator.SetHeight(2);
    m_separator.SetSkin(&skin.m_checkedBox);
    struct Button {
        tovelButton* button;
        const char* caption;
        float x;
        tovelMouseCallback onClick;
        void* userData;
    } const buttons[] = {{&m_logoutButton, "Logout", 405, GM_Gameworld::onExitWarningLogout, &m_window},
                         {&m_exitButton, "Exit", 350, GM_Gameworld::onExitWarningExit, nullptr},
                         {&m_cancelButton, "Cancel", 460, onCancelClick, &m_window}};
    for (const Button& b : buttons) {
        m_window.AddChild(b.button);
        b.button->SetCaption(gettext(b.caption));
        b.button->SetPosition(b.x, 70);
        b.button->SetWidth(44);
        b.button->SetHeight(20);
        b.button->SetFont("minifont", 10);
        b.button->SetUserData(b.userData);
        b.button->SetOnClick(b.onClick);
    }
}

void winExitWarning_t::onCancelClick(tovelPoint*, tovelContainer* sender)
{
    if (tovelContainer* window = static_cast<tovelContainer*>(sender->GetUserData()))
        window->SetVisible(false);
}
