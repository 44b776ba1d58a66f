/*
 * Fills a hidden window with a translated text and two buttons. Each button carries the window
 * itself, not the winDeath_t, as user data: Ok goes straight to the caller's callback, and Cancel
 * is handled here.
 */
#include "ui/game/win_death.h"

#include <libintl.h>
#include <string>

#include "app/file_utils.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"

winDeath_t::winDeath_t(tovelMouseCallback onOk)
{
    m_window.SetWidth(340);
    m_window.SetHeight(140);
    m_window.SetCaption(gettext("You are dead"));
    m_window.SetVisible(false);

    const std::string text =
        gettext("OMG! Some creep just killed ya, you noob.\nBut don't be sad, you crying baby. "
                "You can just respawn if\nyou give up some of your stuff. \n\nGo click that "
                "'Ok' button if you dare and resume your journeys in $$PRODUCTSHORT$$!");
    // The placeholder is replaced after the translation, so a translated text has to keep it
    // letter for letter for the name to appear.
    windowLayout::label(m_text, replace_all("$$PRODUCTSHORT$$", "ZUNT", text), 13, 10, 315, 70, "aafont");
    windowLayout::separator(m_separator, 9, 100, 330, &skin.m_checkedBox);
    // The callback passed to the constructor therefore receives a button whose user data is the
    // window.
    windowLayout::button(m_okButton, gettext("Ok"), 225, 110, 44, 20, "minifont", 10, onOk, &m_window);
    windowLayout::button(m_cancelButton, gettext("Cancel"), 280, 110, 44, 20, "minifont", 10, onCancelClick,
                         &m_window);

    m_window.AddChild(&m_text);
    m_window.AddChild(&m_separator);
    m_window.AddChild(&m_okButton);
    m_window.AddChild(&m_cancelButton);
}

void winDeath_t::onCancelClick(tovelPoint*, tovelContainer* button)
{
    if (tovelContainer* window = static_cast<tovelContainer*>(button->GetUserData()))
        window->SetVisible(false);
}
