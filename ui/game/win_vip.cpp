#include "ui/game/win_vip.h"

#include <libintl.h>

#include "ui/game/side_buttons_panel.h"

winVIP_t::winVIP_t()
{
    m_window.SetWidth(160);
    m_window.SetHeight(40);
    m_window.SetCaption(gettext("VIP"));
}

winVIP_t::~winVIP_t() {}

float winVIP_t::getDefaultHeight()
{
    return 40;
}

void winVIP_t::onClose()
{
    if (m_owner)
        m_owner->hideVIP();
}
