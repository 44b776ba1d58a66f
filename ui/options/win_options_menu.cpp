#include "ui/options/win_options_menu.h"

#include <libintl.h>

#include "app/globals.h"
#include "modes/game_mode.h"

winOptionsMenu_t::winOptionsMenu_t()
{
    window.SetWidth(278);
    window.SetHeight(271);
    window.SetCaption(gettext("Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    btnOk.SetPosition(227, 248);
    btnOk.SetWidth(41);
    btnOk.SetHeight(17);
    btnOk.SetCaption(gettext("Ok"));
    btnOk.SetFont("minifont", 8);
    window.AddChild(&btnOk);
}

winOptionsMenu_t::~winOptionsMenu_t() {}

void winOptionsMenu_t::initCallbacks(tovelContainer* desktop)
{
    desktop->AddChild(&window);
    btnOk.SetOnClick(onOkClick);
    for (tovelWindow* dialog : {&winGeneral.window, &winConsole.window, &winGraphics.window,
                                &winAdvancedGraphics.window, &winHotkeys.window, &winNetwork.window})
        desktop->AddChild(dialog);
}

void winOptionsMenu_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    if (!currentGameMode)
        return;
    if (winOptionsMenu_t* windows = currentGameMode->getOptionsWindows())
        windows->window.SetVisible(false);
}
