#ifndef ZUNT_UI_OPTIONS_WIN_GENERAL_OPTIONS_H
#define ZUNT_UI_OPTIONS_WIN_GENERAL_OPTIONS_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "ui/options/dialog_widgets.h"

struct tovelPoint;
class tovelContainer;

// The "General Options" dialog: five boolean options as check boxes, loaded at every opening and
// all written back by Ok.
class winGeneralOptions_t {
public:
    static const int BOX_COUNT = 5;
    // The boxes in order, each with its option ("Auto Chase Off" shows autochase as stored).
    static const OptionCheckBox BOXES[BOX_COUNT];

    winGeneralOptions_t();
    ~winGeneralOptions_t();
    winGeneralOptions_t(const winGeneralOptions_t&) = delete;
    winGeneralOptions_t& operator=(const winGeneralOptions_t&) = delete;

    // Loads every box from its option, shows the dialog and focuses its Ok.
    void open();

    // Both go back to the chooser window itself; Ok first stores every box and saves.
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
