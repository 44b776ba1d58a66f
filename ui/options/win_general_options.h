#ifndef ZUNT_UI_OPTIONS_WIN_GENERAL_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_GENERAL_OPTIONS_H

#include "ui/options/check_box_options_dialog.h"

struct tovelPoint;
class tovelContainer;

// The "General Options" dialog: five boolean options as check boxes.
class winGeneralOptions_t : public CheckBoxOptionsDialog<5> {
public:
    // The boxes in order, each with its option ("Auto Chase Off" shows autochase as stored).
    static const OptionCheckBox BOXES[BOX_COUNT];
    static const CheckBoxDialogLayout LAYOUT;

    winGeneralOptions_t();

    // Both go back to the chooser window itself; Ok first stores every box and saves.
    static void onOkClick(tovelPoint* point, tovelContainer* button);
    static void onCancelClick(tovelPoint* point, tovelContainer* button);
};

#endif
