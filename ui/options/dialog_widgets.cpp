/*
 * Gives the options dialogs a common look and keeps the state of their check boxes. A box has no
 * separate flag: set_check_box() writes the tick into the user data and picks the skin to match,
 * and check_box_ticked() reads it back from there.
 */
#include "ui/options/dialog_widgets.h"

#include <cstdint>

#include "toolkit/widgets/skin.h"

void place_dialog_button(tovelButton& button, const std::string& caption, float x, float y, float width,
                         float height)
{
    button.SetPosition(x, y);
    button.SetWidth(width);
    button.SetHeight(height);
    button.SetCaption(caption);
    button.SetFont("minifont", 8);
}

void place_dialog_label(tovelPanel& label, const std::string& caption, float x, float y, float width,
                        float height)
{
    label.SetPosition(x, y);
    label.SetWidth(width);
    label.SetHeight(height);
    label.SetCaption(caption);
    label.SetFont("aafont", 10);
    label.SetBackgroundEnabled(false);
}

void place_dialog_separator(tovelPanel& line, float x, float y, float width)
{
    line.SetPosition(x, y);
    line.SetWidth(width);
    line.SetHeight(2);
    line.SetBackgroundColor(0.2f, 0.2f, 0.2f, 1);
    line.SetSkin(&skin.m_checkedBox);
}

void place_check_box(CheckBox& box, const std::string& caption, float x, float y, float width, float height,
                     float labelWidth)
{
    box.m_panel.SetPosition(x, y);
    box.m_panel.SetWidth(width);
    box.m_panel.SetHeight(height);
    box.m_label.SetWidth(labelWidth);
    box.m_label.SetCaption(caption);
}

// User data and skin must change together, or the box would show one state and store another.
void set_check_box(CheckBox& box, bool ticked)
{
    box.m_box.SetUserData(reinterpret_cast<void*>(static_cast<uintptr_t>(ticked ? 1 : 0)));
    box.m_box.SetSkin(ticked ? &skin.m_checkedBox : &skin.m_textbox);
}

bool check_box_ticked(CheckBox& box)
{
    // Unticked is stored as 0, which becomes the null pointer; any other value counts as ticked.
    return box.m_box.GetUserData() != nullptr;
}

// Touches neither user data nor skin, so the tick survives and can still be read.
void set_check_box_usable(CheckBox& box, bool usable)
{
    const float shade = usable ? 1.0f : 0.5f;
    box.m_label.SetTextColor(shade, shade, shade, 1);
    box.m_box.SetOnClick(usable ? CheckBox::onClick : nullptr);
}
