#include "ui/options/win_advanced_graphics.h"

#include <libintl.h>

winAdvancedGraphics_t::winAdvancedGraphics_t()
{
    window.SetWidth(263);
    window.SetHeight(351);
    window.SetCaption(gettext("Advanced Graphics Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);
}

winAdvancedGraphics_t::~winAdvancedGraphics_t() {}
