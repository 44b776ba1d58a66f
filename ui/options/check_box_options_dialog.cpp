/*
 * Builds a dialog of N check boxes from a layout table and moves their states to and from the
 * global options. The constructor creates the window once, hidden; open() copies the options into
 * the boxes, and close() copies them back only when asked to store. A tick changed by the user
 * therefore lives in its box alone until Ok.
 */
#include "ui/options/check_box_options_dialog.h"

#include <libintl.h>

#include "app/options.h"
#include "ui/options/win_options_menu.h"

// The layout is kept by reference and read again by open() and close(), so it must outlive the
// dialog, and its box table needs at least N entries.
template <int N>
CheckBoxOptionsDialog<N>::CheckBoxOptionsDialog(const CheckBoxDialogLayout& layout) : m_layout(layout)
{
    window.SetWidth(layout.width);
    window.SetHeight(layout.height);
    window.SetCaption(gettext(layout.caption));
    window.SetBackgroundColor(0.4f, 0.4f, 0.4f, 1);
    window.SetVisible(false);

    const CheckBoxDialogLayout::Rows& rows = layout.rows;
    for (int i = 0; i < N; ++i) {
        place_check_box(m_boxes[i], gettext(layout.boxes[i].label), rows.x, layout.boxes[i].y, rows.width,
                        rows.height, rows.labelWidth);
        window.AddChild(&m_boxes[i].m_panel);
    }
    place_dialog_separator(sepButtons, layout.separator.x, layout.separator.y, layout.separator.width);
    const CheckBoxDialogLayout::Buttons& buttons = layout.buttons;
    place_dialog_button(btnHelp, gettext("Help"), buttons.helpX, buttons.y, 41, 17);
    place_dialog_button(btnOk, gettext("Ok"), buttons.okX, buttons.y, 41, 17);
    place_dialog_button(btnCancel, gettext("Cancel"), buttons.cancelX, buttons.y, 41, 17);
    window.AddChild(&sepButtons);
    window.AddChild(&btnHelp);
    window.AddChild(&btnOk);
    window.AddChild(&btnCancel);
}

template <int N>
void CheckBoxOptionsDialog<N>::open()
{
    // Loading at each opening also discards ticks left over from a cancelled visit.
    for (int i = 0; i < N; ++i)
        set_check_box(m_boxes[i], options.*m_layout.boxes[i].option);
    window.SetVisible(true);
    btnOk.TakeFocus(nullptr);
}

template <int N>
void CheckBoxOptionsDialog<N>::close(winOptionsMenu_t& windows, bool store)
{
    if (m_layout.focusChooserWindow) {
        windows.window.SetVisible(true);
        windows.window.TakeFocus(nullptr);
    }
    if (store) {
        for (int i = 0; i < N; ++i)
            options.*m_layout.boxes[i].option = check_box_ticked(m_boxes[i]);
        options.save();
    }
    window.SetVisible(false);
    if (!m_layout.focusChooserWindow)
        windows.backToChooser();
}

// The general and the console dialog.
template class CheckBoxOptionsDialog<5>;
// The members are defined in this source, so a dialog with another box count needs its own
// instantiation here to link.
template class CheckBoxOptionsDialog<6>;
