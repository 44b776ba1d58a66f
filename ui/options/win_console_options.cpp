#include "ui/options/win_console_options.h"

#include <libintl.h>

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

winConsoleOptions_t::winConsoleOptions_t()
{
    window.SetWidth(296);
    window.SetHeight(276);
    window.SetCaption(gettext("Console Options"));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    for (int i = 0; i < BOX_COUNT; ++i) {
        place_check_box(m_boxes[i], gettext(BOXES[i].label), 14, BOXES[i].y, 261, 22, 233);
        window.AddChild(&m_boxes[i].m_panel);
    }
    place_dialog_separator(sepButtons, 9, 232, 270);
    place_dialog_button(btnHelp, gettext("Help"), 131, 244, 41, 17);
    place_dialog_button(btnOk, gettext("Ok"), 185, 244, 41, 17);
    place_dialog_button(btnCancel, gettext("Cancel"), 237, 244, 41, 17);
    window.AddChild(&sepButtons);
    window.AddChild(&btnHelp);
    window.AddChild(&btnOk);
    window.AddChild(&btnCancel);
}

winConsoleOptions_t::~winConsoleOptions_t() {}

void winConsoleOptions_t::open()
{
    for (int i = 0; i < BOX_COUNT; ++i)
        set_check_box(m_boxes[i], options.*BOXES[i].option);
    window.SetVisible(true);
    btnOk.TakeFocus(nullptr);
}

void winConsoleOptions_t::onOkClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    winConsoleOptions_t& dialog = windows->winConsole;
    for (int i = 0; i < BOX_COUNT; ++i)
        options.*BOXES[i].option = check_box_ticked(dialog.m_boxes[i]);
    options.save();
    dialog.window.SetVisible(false);
    windows->backToChooser();
}

void winConsoleOptions_t::onCancelClick(tovelPoint* point, tovelContainer* button)
{
    (void)point;
    (void)button;
    winOptionsMenu_t* windows = winOptionsMenu_t::current();
    if (!windows)
        return;
    windows->winConsole.window.SetVisible(false);
    windows->backToChooser();
}
