#include "ui/game/win_edit_vip.h"

#include <libintl.h>

winEditVIP_t::winEditVIP_t()
{
    m_window.SetCaption(gettext("Change player in VIP list"));
    m_window.SetWidth(286);
    m_window.SetHeight(250);
    m_window.SetVisible(false);
}
