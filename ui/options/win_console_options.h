#ifndef ZUNT_UI_OPTIONS_WIN_CONSOLE_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_CONSOLE_OPTIONS_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "ui/options/dialog_widgets.h"

struct tovelPoint;
class tovelContainer;

// The "Console Options" dialog: six boolean options as check boxes, loaded at every opening and
// all written back by Ok.
class winConsoleOptions_t {
public:
    static const int BOX_COUNT = 6;
    static const OptionCheckBox BOXES[BOX_COUNT];

    winConsoleOptions_t();
    ~winConsoleOptions_t();
    winConsoleOptions_t(const winConsoleOptions_t&) = delete;
    winConsoleOptions_t& operator=(const winConsoleOptions_t&) = delete;

    // Loads every box from its option, shows the dialog and focuses its Ok.
    void open();

    // Both go back to the chooser's Ok; Ok first stores every box and saves.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void onCancelClick(tovelPoint* point, tovelContainer* button);

    tovelWindow window;
    CheckBox m_boxes[BOX_COUNT];
    tovelPanel sepButtons;
    tovelButton btnHelp;
    tovelButton btnOk;
    tovelButton btnCancel;
};

#endif
