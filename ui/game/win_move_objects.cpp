#include "ui/game/win_move_objects.h"

#include <libintl.h>

#include "modes/gm_gameworld.h"
#include "world/item.h"

winMoveObjects_t::winMoveObjects_t()
{
    m_window.SetCaption(gettext("Move Objects"));
    m_window.SetWidth(228);
    m_window.SetHeight(115);
    m_window.AddChild(&m_countBar);
    m_countBar.SetPosition(59, 48);
    m_countBar.SetWidth(155);
    m_countBar.SetHeight(12);
    m_countBar.SetValue(1);
    m_countBar.SetUserData(this);
    struct Button {
        tovelButton* button;
        const char* caption;
        float x;
        tovelMouseCallback onClick;
    } const buttons[] = {{&m_okButton, "Ok", 123, GM_Gameworld::onMoveObjectsOk},
                         {&m_cancelButton, "Cancel", 176, onCancelClick}};
    for (const Button& b : buttons) {
        m_window.AddChild(b.button);
        b.button->SetCaption(gettext(b.caption));
        b.button->SetPosition(b.x, 89);
        b.button->SetWidth(43);
        b.button->SetHeight(20);
        b.button->SetFont("minifont", 10);
        b.button->SetUserData(this);
        b.button->SetOnClick(b.onClick);
    }
}

winMoveObjects_t::~winMoveObjects_t()
{
    delete m_preview;
}

void winMoveObjects_t::onCancelClick(tovelPoint*, tovelContainer* sender)
{
    if (winMoveObjects_t* dialog = static_cast<winMoveObjects_t*>(sender->GetUserData()))
        dialog->m_window.SetVisible(false);
}
