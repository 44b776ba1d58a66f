#include "ui/options/win_general_options.h"

#include <libintl.h>

winGeneralOptions_t::winGeneralOptions_t()
{
    window.SetWidth(228);
    window.SetHeight(236);
    window.SetCaption(gettext("General Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);
}

winGeneralOptions_t::~winGeneralOptions_t() {}
