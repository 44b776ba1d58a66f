/*
 * Builds a window with a text panel and an Ok button, both members of the box, and keeps them
 * placed as it is resized. Size setters resize the window first, then call PlaceParts, which reads
 * the new width and height. Clicking Ok asks the owner to remove the box and then notifies
 * m_onClosed.
 */
#include "toolkit/tovel_message_box.h"

#include <cstring>

tovelMessageBox::tovelMessageBox() : m_text("Sample message box."), m_onClosed(nullptr)
{
    tovelContainer::AddChild(&m_textPanel);
    m_textPanel.SetHeight(90);
    m_textPanel.SetWidth(300);
    m_textPanel.SetPosition(0, 0);
    m_textPanel.SetBackgroundColor(0.75f, 0.75f, 0.75f, 1);
    m_textPanel.SetBackgroundEnabled(false);
    // Added after the text panel, so Ok lies above it.
    tovelContainer::AddChild(&m_okButton);
    m_okButton.SetBackgroundColor(0.6f, 0.6f, 0.6f, 1);
    m_okButton.SetOnClick(OnOkClick);
    m_okButton.SetCaption("Ok");
    m_okButton.SetHeight(16);
    m_okButton.SetWidth(64);
    m_okButton.SetPosition(118, 79);
    m_okButton.TakeFocus(nullptr);
    m_textMargin = tovelIntPoint(0, 0);
    tovelMessageBox::SetWidth(300);
    tovelMessageBox::SetHeight(100);
    SetCaption("Message Box");
    SetText("Sample message box.");
    std::strcpy(m_kind, "MessageBox");
    m_onClosed = nullptr;
    tovelWindow::UpdateInsets();
}

tovelMessageBox::~tovelMessageBox() {}

void tovelMessageBox::Paint()
{
    if (m_visible)
        tovelWindow::Paint();
}

void tovelMessageBox::PlaceParts()
{
    // Centres the 64-wide button with its top 21 above the bottom edge: a 300 by 100 box puts it
    // at (118, 79), as in the constructor.
    m_okButton.tovelContainer::SetPosition(m_width / 2 - 32, m_height - 21);
    m_textPanel.tovelContainer::SetPosition(static_cast<float>(m_textMargin.x),
                                            static_cast<float>(m_textMargin.y));
}

void tovelMessageBox::SetWidth(float width)
{
    tovelWindow::SetWidth(width);
    PlaceParts();
    m_textPanel.tovelContainer::SetWidth(width);
}

void tovelMessageBox::SetHeight(float height)
{
    tovelWindow::SetHeight(height);
    PlaceParts();
    m_textPanel.tovelPanel::SetHeight(height);
}

// False makes a tovelList place the box again at each re-stack, since sizing it also places its
// parts.
bool tovelMessageBox::IsPlacedAt(float, float, bool, float, float)
{
    return false;
}

void tovelMessageBox::TakeFocus(tovelContainer* child)
{
    // Focus aimed at the box itself goes on to Ok.
    if (!child)
        m_okButton.TakeFocus(nullptr);
    else
        tovelContainer::TakeFocus(child);
}

void tovelMessageBox::SetText(const std::string& text)
{
    m_text = text;
    m_textPanel.SetCaption(text);
}

void tovelMessageBox::SetTextMargin(int x, int y)
{
    m_textMargin = tovelIntPoint(x, y);
    // Setting the unchanged size again runs PlaceParts, which applies the new margin.
    SetHeight(m_height);
    SetWidth(m_width);
}

void tovelMessageBox::SetEnabled(bool enabled)
{
    tovelContainer::SetEnabled(enabled);
    m_okButton.SetVisible(enabled);
    SetHeight(m_height);
}

void tovelMessageBox::SetBackgroundColor(float r, float g, float b, float a)
{
    tovelWindow::SetBackgroundColor(r, g, b, a);
    m_textPanel.SetBackgroundColor(r, g, b, a);
}

void tovelMessageBox::OnOkClick(tovelPoint* point, tovelContainer* button)
{
    // The callback is handed only the button, so the box is found as its parent; another kind of
    // parent yields null.
    tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(button->GetParent());
    if (!box)
        return;
    tovelContainer* owner = box->GetParent();
    // Read before the removal is requested, so the later call does not depend on the box's member.
    tovelMouseCallback onClosed = box->m_onClosed;
    // A box that was never added (its constructor already focused Ok) has nothing to leave.
    if (owner)
        owner->RemoveChildLater(box);
    if (onClosed)
        onClosed(point, box);
}
