#ifndef ZUNT_UI_OPTIONS_CHECK_BOX_OPTIONS_DIALOG_H
#define ZUNT_UI_OPTIONS_CHECK_BOX_OPTIONS_DIALOG_H

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "ui/options/dialog_widgets.h"

class winOptionsMenu_t;

// What sets one check-box dialog apart from another. Positions are the window's client area's.
struct CheckBoxDialogLayout {
    const char* caption;  // translated when the dialog is built
    float width;
    float height;
    // One per box, in their order on the window.
    const OptionCheckBox* boxes;
    // Every box's row: its x, the row's size and its label's width.
    struct Rows {
        float x, width, height, labelWidth;
    } rows;
    struct Separator {
        float x, y, width;
    } separator;
    // Help, Ok and Cancel, 41 x 17 each, on one line.
    struct Buttons {
        float helpX, okX, cancelX, y;
    } buttons;
    // Where Ok and Cancel give the focus back: true, the chooser window itself, shown before
    // anything else is done; false, the chooser's Ok, once the dialog is hidden.
    bool focusChooserWindow;
};

// A dialog that shows N boolean options as check boxes, loaded at every opening and all written
// back by Ok; the buttons' handlers are installed by the options window set.
template <int N>
class CheckBoxOptionsDialog {
public:
    static const int BOX_COUNT = N;

    explicit CheckBoxOptionsDialog(const CheckBoxDialogLayout& layout);
    CheckBoxOptionsDialog(const CheckBoxOptionsDialog&) = delete;
    CheckBoxOptionsDialog& operator=(const CheckBoxOptionsDialog&) = delete;

    // Loads every box from its option, shows the dialog and focuses its Ok.
    void open();
    // Back to the set's chooser: Ok (store) first writes every box into its option and saves,
    // Cancel (not store) changes no option.
    void close(winOptionsMenu_t& windows, bool store);

    tovelWindow window;
    CheckBox m_boxes[N];
    tovelPanel sepButtons;
    tovelButton btnHelp;
    tovelButton btnOk;
    tovelButton btnCancel;

private:
    const CheckBoxDialogLayout& m_layout;
};

#endif
