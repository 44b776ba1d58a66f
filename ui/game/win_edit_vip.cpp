/*
 * Builds the dialog for a VIP's type, description and login notice, then reuses it for each name.
 * show() only changes the name label before raising and centring the window. The type buttons
 * paint themselves from the UI sheet, using the number stored in their grid item. Ok and Cancel
 * share one handler that does not ask which of them was clicked.
 */
#include "ui/game/win_edit_vip.h"

#include <libintl.h>

#include "app/globals.h"
#include "modes/game_mode_options.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"

namespace {

// Types run from 0 to 10. Type 0 is the one without a picture, and paintTypeIcon's range has to be
// kept in step with this count.
constexpr int TYPE_COUNT = 11;

}  // namespace

winEditVIP_t::winEditVIP_t()
{
    m_window.SetWidth(286);
    m_window.SetHeight(250);
    m_window.SetCaption(gettext("Change player in VIP list"));
    m_window.SetVisible(false);

    windowLayout::label(m_nameLabel, "", 18, 14, 250, 12, "aafont");
    windowLayout::separator(m_separator, 18, 30, 250, &skin.m_textbox);
    m_separator.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1.0f);
    windowLayout::label(m_typeLabel, gettext("Select a type:"), 18, 48, 85, 12, "aafont");

    m_typeGrid.setItemSize(16, 16);
    m_typeGrid.setPadding(4, 4);
    // As many columns as types, so all of them stand in one row.
    m_typeGrid.setColumns(TYPE_COUNT);
    for (int type = 0; type < TYPE_COUNT; ++type) {
        // The type number is stored as the item's data, where paintTypeIcon reads it back.
        ChoiceGridItem* item = m_typeGrid.addItem("", nullptr, type, true);
        item->m_button.SetOnPaint(paintTypeIcon);
        m_typeItems.push_back(item);
    }
    m_typeGrid.m_panel.SetPosition(18, 60);
    // Type 0 is selected at the start only; neither show() nor the buttons set it again.
    m_typeGrid.setSelected(m_typeItems[0]);

    windowLayout::label(m_descriptionLabel, gettext("Enter a short description:"), 18, 92, 150, 12, "aafont");
    windowLayout::place(m_descriptionBox, 18, 104, 250, 48);
    m_descriptionBox.SetContentSize(250, 49);

    // Built as every check box is (198 x 20, label 170 wide), then widened.
    m_notifyBox.m_panel.SetPosition(18, 166);
    m_notifyBox.m_panel.SetWidth(250);
    m_notifyBox.m_panel.SetHeight(22);
    m_notifyBox.m_label.SetWidth(222);
    m_notifyBox.m_label.SetCaption("Notify at login");

    windowLayout::separator(m_bottomSeparator, 18, 208, 250, &skin.m_textbox);
    m_bottomSeparator.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1.0f);
    windowLayout::button(m_okButton, "Ok", 178, 218, 44, 20, "minifont", 8, onButtonClick, this);
    windowLayout::button(m_cancelButton, "Cancel", 230, 218, 44, 20, "minifont", 8, onButtonClick, this);

    m_window.AddChild(&m_nameLabel);
    m_window.AddChild(&m_separator);
    m_window.AddChild(&m_typeLabel);
    m_window.AddChild(&m_typeGrid.m_panel);
    m_window.AddChild(&m_descriptionLabel);
    m_window.AddChild(&m_descriptionBox);
    m_window.AddChild(&m_notifyBox.m_panel);
    m_window.AddChild(&m_bottomSeparator);
    m_window.AddChild(&m_okButton);
    m_window.AddChild(&m_cancelButton);
}

void winEditVIP_t::show(const std::string& name)
{
    m_nameLabel.SetCaption(name);
    m_window.SetVisible(true);
    // To the desktop's front, above the console panel.
    m_window.TakeFocus(nullptr);
    GameModeOptions::centerWindow(&m_window);
}

void winEditVIP_t::onButtonClick(tovelPoint*, tovelContainer* button)
{
    winEditVIP_t* dialog = static_cast<winEditVIP_t*>(button->GetUserData());
    if (!dialog)
        return;
    dialog->m_descriptionBox.SetCaption("");
    dialog->m_window.SetVisible(false);
}

void winEditVIP_t::paintTypeIcon(tovelRect* rect, tovelRect*, tovelContainer* button)
{
    // Relies on the button's user data being its ChoiceGridItem, which this constructor does not
    // set itself.
    const ChoiceGridItem* item = static_cast<ChoiceGridItem*>(button->GetUserData());
    if (!item || !currentEngine || !currentEngine->m_uiSheet)
        return;
    const int type = item->m_data;
    if (type < 1 || type > 10)
        return;
    // Icons 1 to 5 on line 72 from x 289, icons 6 to 10 on line 84 from the same x.
    const float sx = type <= 5 ? 12.0f * type + 277 : 12.0f * type + 217;
    // Type 1 is read from (289, 72) and type 5 from (337, 72). Type 6 starts again at (289, 84),
    // because 217 is 277 less five icons of 12.
    const float sy = type <= 5 ? 72.0f : 84.0f;
    // The offset of 2 centres the 12-pixel icon in the 16-pixel item: 2 + 12 + 2.
    currentEngine->m_uiSheet->blit(rect->left + 2, rect->top + 2, sx, sy, 12, 12);
}
