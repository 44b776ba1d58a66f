#include "ui/game/win_add_vip.h"

#include <libintl.h>

winAddVIP_t::winAddVIP_t()
{
    m_window.SetCaption(gettext("Add to VIP list"));
    m_window.SetWidth(236);
    m_window.SetHeight(105);
    m_window.SetVisible(false);
}
