#include "ui/options/win_general_options.h"

#include <libintl.h>

#include "app/options.h"
#include "ui/options/win_options_menu.h"

const OptionCheckBox winGeneralOptions_t::BOXES[BOX_COUNT] = {
    {"Classic Control", &Options::classiccontrol, 16},
    {"Auto Chase Off", &Options::autochase, 49},
    {"Show Hints", &Options::showhints, 82},
    {"Show Names of Creatures", &Options::shownames, 115},
    {"Show Textual Effects", &Options::showtexteffects, 148},
};

winGeneralOptions_t::winGeneralOptions_t()
{
    window.SetWidth(228);
    window.SetHeight(236);
    window.SetCaption(gettext("General Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    for (int i = 0; i < BOX_COUNT; ++i) {
        place_check_box(m_boxes[i], gettext(BOXES[i].label), 16, BOXES[i].y, 198, 20, 170);
        window.AddChild(&m_boxes[i].m_panel);
    }
    place_dialog_separator(sepButtons, 10, 189, 210);
    place_dialog_button(btnHelp, gettext("Help"), 72, 200, 41, 17);
    place_dialog_button(btnOk, gettext("Ok"), 125, 200, 41, 17);
    place_dialog_button(btnCancel, gettext("Cancel"), 178, 200, 41, 17);
    window.AddChild(&sepButtons);
    window.AddChild(&btnHelp);
    window.AddChild(&btnOk);
    window.AddChild(&btnCancel);
}

winGeneralOptions_t::~winGeneralOptions_t() {}

void winGeneralOptions_t::open()
{
    for (int i = 0; i < BOX_COUNT; ++i)
        set_check_box(m_boxes[i], options.*BOXES[i].option);
    window.SetVisible(true);
    btnOk.TakeFocus(nullptr);
}

void winGeneralOptions_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    winGeneralOptions_t& dialog = windows->winGeneral;
    windows->window.SetVisible(true);
    windows->window.TakeFocus(nullptr);
    for (int i = 0; i < BOX_COUNT; ++i)
        options.*BOXES[i].option = check_box_ticked(dialog.m_boxes[i]);
    options.save();
    dialog.window.SetVisible(false);
}

void winGeneralOptions_t::onCancelClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    windows->window.SetVisible(true);
    windows->window.TakeFocus(nullptr);
    windows->winGeneral.window.SetVisible(false);
}
