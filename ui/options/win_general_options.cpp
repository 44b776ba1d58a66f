/*
 * Holds the tables of the general dialog, which the base class turns into widgets, and passes Ok
 * and Cancel to its close(). Without a current window set the handlers do nothing.
 */
#include "ui/options/win_general_options.h"

#include "app/options.h"
#include "ui/options/win_options_menu.h"

const OptionCheckBox winGeneralOptions_t::BOXES[BOX_COUNT] = {
    {"Classic Control", &Options::classiccontrol, 16},
    {"Auto Chase Off", &Options::autochase, 49},
    {"Show Hints", &Options::showhints, 82},
    {"Show Names of Creatures", &Options::shownames, 115},
    {"Show Textual Effects", &Options::showtexteffects, 148},
};

// The final true makes close() show and focus the chooser window before it stores and hides.
const CheckBoxDialogLayout winGeneralOptions_t::LAYOUT = {
    "General Options", 228, 236, BOXES, {16, 198, 20, 170}, {10, 189, 210}, {72, 125, 178, 200}, true};

winGeneralOptions_t::winGeneralOptions_t() : CheckBoxOptionsDialog(LAYOUT) {}

void winGeneralOptions_t::onOkClick(tovelPoint*, tovelContainer*)
{
    if (winOptionsMenu_t* windows = winOptionsMenu_t::current())
        windows->winGeneral.close(*windows, true);
}

void winGeneralOptions_t::onCancelClick(tovelPoint*, tovelContainer*)
{
    if (winOptionsMenu_t* windows = winOptionsMenu_t::current())
        windows->winGeneral.close(*windows, false);
}
