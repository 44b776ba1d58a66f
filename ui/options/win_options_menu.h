#ifndef ZUNT_UI_OPTIONS_WIN_OPTIONS_MENU_H
#define ZUNT_UI_OPTIONS_WIN_OPTIONS_MENU_H

#include <string>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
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
// hidden. The set's own transitions keep at most one of its windows shown. Its handlers reach it
// through the current mode's getOptionsWindows.
class winOptionsMenu_t {
public:
    winOptionsMenu_t();
    ~winOptionsMenu_t();
    winOptionsMenu_t(const winOptionsMenu_t&) = delete;
    winOptionsMenu_t& operator=(const winOptionsMenu_t&) = delete;

    // Adds the chooser and then the dialogs to the desktop, installs the buttons' handlers and
    // gives each Help button its text.
    void initCallbacks(tovelContainer* desktop);
    // The current mode's set, or null.
    static winOptionsMenu_t* current();
    // Shows the chooser and focuses its Ok.
    void backToChooser();

    static void onGeneralClick(tovelPoint* point, tovelContainer* button);
    static void onGraphicsClick(tovelPoint* point, tovelContainer* button);
    static void onConsoleClick(tovelPoint* point, tovelContainer* button);
    static void onHotkeysClick(tovelPoint* point, tovelContainer* button);
    static void onNetworkClick(tovelPoint* point, tovelContainer* button);
    // The stored message of the day in a box over the hidden chooser; nothing is saved.
    static void onMotdClick(tovelPoint* point, tovelContainer* button);
    // The chooser's Ok: hides the chooser.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    // Every Help button: its text in a box titled "Help", the button focused again after Ok.
    static void onHelpClick(tovelPoint* point, tovelContainer* button);

    // The advanced graphics dialog's help text, from its pieces.
    static std::string advancedGraphicsHelp();

    tovelWindow window;
    tovelButton btnGeneral;
    tovelButton btnGraphics;
    tovelButton btnConsole;
    tovelButton btnHotkeys;
    tovelButton btnNetwork;
    tovelPanel lblGeneral;
    tovelPanel lblGraphics;
    tovelPanel lblConsole;
    tovelPanel lblHotkeys;
    tovelPanel lblNetwork;
    tovelPanel sepUpper;
    tovelButton btnMotd;
    tovelPanel lblMotd;
    tovelPanel sepLower;
    tovelButton btnOk;
    winGeneralOptions_t winGeneral;
    winConsoleOptions_t winConsole;
    winGraphicsOptions_t winGraphics;
    winAdvancedGraphics_t winAdvancedGraphics;
    winHotkeyOptions_t winHotkeys;
    winNetworkOptions_t winNetwork;

private:
    // The Help buttons' texts, made by initCallbacks; each button's user data points at its own.
    std::string m_generalHelp;
    std::string m_consoleHelp;
    std::string m_graphicsHelp;
    std::string m_advancedHelp;
    std::string m_networkHelp;
};

#endif
