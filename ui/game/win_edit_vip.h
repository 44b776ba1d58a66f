#ifndef ZUNT_UI_GAME_WIN_EDIT_VIP_H
#define ZUNT_UI_GAME_WIN_EDIT_VIP_H

#include <string>
#include <vector>

#include "toolkit/tovel_button.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/tovel_rect.h"
#include "toolkit/tovel_textbox.h"
#include "toolkit/tovel_window.h"
#include "toolkit/widgets/check_box.h"
#include "toolkit/widgets/choice_grid.h"

// "Change player in VIP list": a type among 11 icons, a description and a notify box. It stores
// and sends nothing; the type and the notify box keep their state from one opening to the next.
struct winEditVIP_t {
    winEditVIP_t();

    winEditVIP_t(const winEditVIP_t&) = delete;
    winEditVIP_t& operator=(const winEditVIP_t&) = delete;

    // The name in the first label; shown in the middle of the screen.
    void show(const std::string& name);
    // Ok and Cancel alike: the description is emptied and the dialog hidden.
    static void onButtonClick(tovelPoint* point, tovelContainer* button);
    // OnPaint of a type button: the type's 12 x 12 icon from the UI sheet (none for type 0).
    static void paintTypeIcon(tovelRect* rect, tovelRect* clipped, tovelContainer* button);

    tovelWindow m_window;
    tovelPanel m_nameLabel;
    tovelPanel m_separator;
    tovelPanel m_typeLabel;
    ChoiceGrid m_typeGrid;
    std::vector<ChoiceGridItem*> m_typeItems;  // owned by the grid, in creation order
    tovelPanel m_descriptionLabel;
    tovelTextbox m_descriptionBox;
    CheckBox m_notifyBox;
    tovelPanel m_bottomSeparator;
    tovelButton m_okButton;
    tovelButton m_cancelButton;
};

#endif
