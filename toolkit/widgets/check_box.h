#ifndef ZUNT_TOOLKIT_WIDGETS_CHECK_BOX_H
#define ZUNT_TOOLKIT_WIDGETS_CHECK_BOX_H

#include "toolkit/tovel_panel.h"

// A row (m_panel, what owners add to their windows) with a small box and a label. The state is the
// box's user data: 1 is checked, anything else unchecked. Owners that set a state write the user data
// and the matching skin (checked box for 1, text box for 0) themselves.
class CheckBox {
public:
    CheckBox();
    ~CheckBox();

    CheckBox(const CheckBox&) = delete;
    CheckBox& operator=(const CheckBox&) = delete;

    // OnClick of the box (the sender): 1 becomes 0, anything else 1, each with its skin.
    static void onClick(tovelPoint* point, tovelContainer* sender);

    tovelPanel m_panel;
    tovelPanel m_box;
    tovelPanel m_label;  // its caption is the owner's
};

#endif
