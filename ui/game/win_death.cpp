#include "ui/game/win_death.h"

#include <libintl.h>

#include "app/file_utils.h"
#include "modes/gm_gameworld.h"
#include "toolkit/widgets/skin.h"

winDeath_t::winDeath_t()
{
    m_window.SetCaption(gettext("You are dead"));
    m_window.SetWidth(340);
    m_window.SetHeight(140);
    m_window.AddChild(&m_text);
    m_text.SetCaption(replace_all(
        "$$PRODUCTSHORT$$", "ZUNT",
        gettext("OMG! Some creep just killed ya, you noob.\nBut don't be sad, you crying baby. You can just "
                "respawn if\nyou give up some of your stuff. \n\nGo click that 'Ok' button if you dare and "
                "resume your journeys in $$PRODUCTSHORT$$!")));
    m_text.SetPosition(13, 10);
    m_text.SetWidth(315);
    m_text.SetHeight(70);
    m_text.SetFont("aafont", 10);
    m_text.SetBackgroundEnabled(false);
    m_window.AddChild(&m_separator);
    m_separator.SetPosition(9, 100);
    m_separator.SetWidth(330);
    m_separator.SetHeight(2);
    m_separator.SetSkin(&skin.m_checkedBox);
    struct Button {
        tovelButton* button;
        const char* caption;
        float x;
        tovelMouseCallback onClick;
    } const buttons[] = {{&m_okButton, "Ok", 225, GM_Gameworld::onDeathOk},
                         {&m_cancelButton, "Cancel", 280, onCancelClick}};
    for (const Button& b : buttons) {
        m_window.AddChild(b.button);
        b.button->SetCaption(gettext(b.caption));
        b.button->SetPosition(b.x, 110);
        b.button->SetWidth(44);
        b.button->SetHeight(20);
        b.button->SetFont("minifont", 10);
        b.button->SetUserData(&m_window);
        b.button->SetOnClick(b.onClick);
    }
}

void winDeath_t::onCancelClick(tovelPoint*, tovelContainer* sender)
{
    if (tovelContainer* window = static_cast<tovelContainer*>(sender->GetUserData()))
        window->SetVisible(false);
}
