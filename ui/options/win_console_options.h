#ifndef ZUNT_UI_OPTIONS_WIN_CONSOLE_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_CONSOLE_OPTIONS_H

#include "ui/options/check_box_options_dialog.h"

struct tovelPoint;
class tovelContainer;

// The "Console Options" dialog: six boolean options as check boxes.
class winConsoleOptions_t : public CheckBoxOptionsDialog<6> {
public:
    static const OptionCheckBox BOXES[BOX_COUNT];
    static const CheckBoxDialogLayout LAYOUT;

    winConsoleOptions_t();

    // Both go back to the chooser's Ok; Ok first stores every box and saves.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void onCancelClick(tovelPoint* point, tovelContainer* button);
};

#endif
