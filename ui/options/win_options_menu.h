#ifndef ZUNT_UI_OPTIONS_WIN_OPTIONS_MENU_H
#define ZUNT_UI_OPTIONS_WIN_OPTIONS_MENU_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_window.h"
#include "ui/options/win_advanced_graphics.h"
#include "ui/options/win_console_options.h"
#include "ui/options/win_general_options.h"
#include "ui/options/win_graphics_options.h"
#include "ui/options/win_hotkey_options.h"
#include "ui/options/win_network_options.h"

class tovelContainer;
struct tovelPoint;

// The options window set of one screen mode: the "Options" chooser and its six dialogs, all built
// hidden. Its handlers reach it through the current mode's getOptionsWindows.
class winOptionsMenu_t {
public:
    winOptionsMenu_t();
    ~winOptionsMenu_t();
    winOptionsMenu_t(const winOptionsMenu_t&) = delete;
    winOptionsMenu_t& operator=(const winOptionsMenu_t&) = delete;

    // Adds the chooser and then the dialogs to the desktop and installs their handlers.
    void initCallbacks(tovelContainer* desktop);

    // The chooser's Ok: hides the chooser.
    static void onOkClick(tovelPoint* point, tovelContainer* button);

    tovelWindow window;
    tovelButton btnOk;
    winGeneralOptions_t winGeneral;
    winConsoleOptions_t winConsole;
    winGraphicsOptions_t winGraphics;
    winAdvancedGraphics_t winAdvancedGraphics;
    winHotkeyOptions_t winHotkeys;
    winNetworkOptions_t winNetwork;
};

#endif
