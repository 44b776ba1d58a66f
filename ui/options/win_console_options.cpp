/*
 * Holds the tables of the console dialog and forwards its buttons. The base class does the
 * building, loading and storing; the handlers find the current window set, or do nothing without
 * one, and call close().
 */
#include "ui/options/win_console_options.h"

#include "app/options.h"
#include "ui/options/win_options_menu.h"

const OptionCheckBox winConsoleOptions_t::BOXES[BOX_COUNT] = {
    {"Show Info Messages in Console", &Options::infomsgs, 16},
    {"Show Event Messages in Console", &Options::eventmsgs, 50},
    {"Show Status Messages in Console", &Options::statusmsgs, 85},
    {"Show Timestamps in Console", &Options::timestamps, 120},
    {"Show Levels in Console", &Options::levels, 155},
    {"Show Private Messages in Game Window", &Options::privatemsgs, 190},
};

// After the box table come the row, separator and button groups. The final false sends the focus
// back through backToChooser(), after the dialog is hidden.
const CheckBoxDialogLayout winConsoleOptions_t::LAYOUT = {
    "Console Options", 296, 276, BOXES, {14, 261, 22, 233}, {9, 232, 270}, {131, 185, 237, 244}, false};

winConsoleOptions_t::winConsoleOptions_t() : CheckBoxOptionsDialog(LAYOUT) {}

void winConsoleOptions_t::onOkClick(tovelPoint*, tovelContainer*)
{
    if (winOptionsMenu_t* windows = winOptionsMenu_t::current())
        windows->winConsole.close(*windows, true);
}

void winConsoleOptions_t::onCancelClick(tovelPoint*, tovelContainer*)
{
    if (winOptionsMenu_t* windows = winOptionsMenu_t::current())
        windows->winConsole.close(*windows, false);
}
