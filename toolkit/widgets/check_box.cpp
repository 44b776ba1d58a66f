/*
 * Builds a check box from three panels, the box and the label being children of the row, and keeps
 * the state in the box's user data. A click on the box reaches onClick, which flips that value and
 * picks the skin to match.
 */
#include "toolkit/widgets/check_box.h"

#include <cstdint>

#include "toolkit/widgets/skin.h"

namespace {

// A marker stored in the user data pointer; it is only compared and must not be dereferenced.
void* const CHECKED = reinterpret_cast<void*>(static_cast<uintptr_t>(1));
void* const UNCHECKED = nullptr;

}  // namespace

CheckBox::CheckBox()
{
    m_panel.SetWidth(198);
    m_panel.SetHeight(20);
    m_panel.SetSkin(&skin.m_buttonPressed);

    m_box.SetPosition(5, 5);
    m_box.SetWidth(12);
    m_box.SetHeight(12);
    m_box.SetUserData(UNCHECKED);
    m_box.SetSkin(&skin.m_textbox);
    m_box.SetOnClick(onClick);

    m_label.SetPosition(22, 7);
    m_label.SetWidth(170);
    m_label.SetHeight(11);
    m_label.SetFont("aafont", 10);
    m_label.SetTextColor(tovelColor(1, 1, 1, 1));
    m_label.SetBackgroundEnabled(false);

    m_panel.AddChild(&m_box);
    m_panel.AddChild(&m_label);
}

// The label and the box leave the row before the row goes.
CheckBox::~CheckBox() {}

void CheckBox::onClick(tovelPoint*, tovelContainer* sender)
{
    const bool checked = sender->GetUserData() != CHECKED;
    sender->SetUserData(checked ? CHECKED : UNCHECKED);
    // SetSkin needs a tovelPanel; for any other sender the state still flips and only the skin is
    // left alone.
    if (tovelPanel* box = dynamic_cast<tovelPanel*>(sender))
        box->SetSkin(checked ? &skin.m_checkedBox : &skin.m_textbox);
}
