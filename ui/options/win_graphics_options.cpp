#include "ui/options/win_graphics_options.h"

#include <libintl.h>

winGraphicsOptions_t::winGraphicsOptions_t()
{
    window.SetWidth(228);
    window.SetHeight(256);
    window.SetCaption(gettext("Graphics Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);
}

winGraphicsOptions_t::~winGraphicsOptions_t() {}
