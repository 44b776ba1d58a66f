#include "ui/options/win_console_options.h"

#include <libintl.h>

winConsoleOptions_t::winConsoleOptions_t()
{
    window.SetWidth(296);
    window.SetHeight(276);
    window.SetCaption(gettext("Console Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);
}

winConsoleOptions_t::~winConsoleOptions_t() {}
