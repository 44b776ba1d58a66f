/*
 * Runs the dialog that picks how many items of a stack to move. fill stores the move and sets up
 * the bar; after that a bar click rebuilds the preview item, and painting does so when its count
 * differs from the bar's. Widgets carry the dialog in their user data, which is how the static
 * callbacks get back to it. Ok belongs to the caller's callback.
 */
#include "ui/game/win_move_objects.h"

#include <initializer_list>
#include <libintl.h>

#include "toolkit/tovel_rect.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/window_layout.h"
#include "world/item.h"

namespace {

using windowLayout::place;

// Expects the untranslated caption, since the lookup happens here.
void button(tovelButton& b, const char* caption, float x, tovelMouseCallback onClick, void* dialog)
{
    place(b, x, 89, 43, 20);
    b.SetCaption(gettext(caption));
    b.SetFont("minifont", 10);
    b.SetOnClick(onClick);
    b.SetUserData(dialog);
}

// Gives null both for a null widget and for one without user data, so callers need a single test.
winMoveObjects_t* dialogOf(tovelContainer* widget)
{
    return widget ? static_cast<winMoveObjects_t*>(widget->GetUserData()) : nullptr;
}

// The bar's value as a count: truncated, its low byte.
uint8_t countOf(float value)
{
    // A bar at 2.9 counts as 2.
    return static_cast<uint8_t>(static_cast<unsigned>(static_cast<int>(value)));
}

}  // namespace

winMoveObjects_t::winMoveObjects_t(tovelMouseCallback onOk)
{
    m_window.SetWidth(228);
    m_window.SetHeight(115);
    m_window.SetCaption(gettext("Move Objects"));
    m_window.SetVisible(false);

    place(m_countBar, 59, 48, 155, 12);
    m_countBar.SetValue(1);
    m_countBar.SetOnClick(onCountClick);
    m_countBar.SetUserData(this);
    place(m_textPanel, 59, 17, 143, 24);
    m_textPanel.SetCaption(gettext("Set the number of \nitems you want to move:"));
    m_textPanel.SetBackgroundEnabled(false);
    place(m_previewPanel, 15, 15, 32, 32);
    m_previewPanel.SetCaption("");
    m_previewPanel.SetBackgroundColor(0.1f, 0.1f, 0.1f, 1.0f);
    m_previewPanel.SetSkin(&skin.m_itemSlot);
    m_previewPanel.SetOnPaint(paintPreview);
    m_previewPanel.SetUserData(this);
    place(m_separator, 10, 80, 210, 2);
    m_separator.SetSkin(&skin.m_textbox);
    button(m_okButton, "Ok", 123, onOk, this);
    button(m_cancelButton, "Cancel", 176, onCancelClick, this);

    for (tovelContainer* child : std::initializer_list<tovelContainer*>{
             &m_countBar, &m_textPanel, &m_previewPanel, &m_separator, &m_okButton, &m_cancelButton})
        m_window.AddChild(child);
}

winMoveObjects_t::~winMoveObjects_t()
{
    delete m_preview;
}

void winMoveObjects_t::fill(const Position& from, const Position& to, uint16_t itemId, uint8_t count,
                            uint8_t stackPos)
{
    m_from = from;
    m_to = to;
    m_maxCount = count;
    m_stackPos = stackPos;
    m_itemId = itemId;
    // The dialog owns the old preview and must release it before the pointer is replaced. On the
    // first fill it is null, and deleting null does nothing.
    delete m_preview;
    m_preview = Item::createItem(itemId, count);
    m_countBar.SetMin(1);
    m_countBar.SetMax(static_cast<float>(count));
    m_countBar.SetStep(1);
    m_countBar.SetValue(static_cast<float>(count));
}

void winMoveObjects_t::updatePreview()
{
    const float value = m_countBar.GetValue();
    // The untruncated value is compared: for a stack of 5, 5.0 passes, while 5.5 returns and keeps
    // the old preview.
    if (value > static_cast<float>(m_maxCount))
        return;
    delete m_preview;
    m_preview = Item::createItem(m_itemId, countOf(value));
}

void winMoveObjects_t::onCountClick(tovelPoint*, tovelContainer* bar)
{
    if (winMoveObjects_t* dialog = dialogOf(bar))
        dialog->updatePreview();
}

void winMoveObjects_t::paintPreview(tovelRect* rect, tovelRect*, tovelContainer* panel)
{
    winMoveObjects_t* dialog = dialogOf(panel);
    // Before the first fill there is no item to draw.
    if (!dialog || !dialog->m_preview)
        return;
    // Comparing counts first avoids building a new item on every paint while the bar rests.
    if (dialog->m_preview->getCount() != countOf(dialog->m_countBar.GetValue()))
        dialog->updatePreview();
    dialog->m_preview->blit(static_cast<int>(rect->left), static_cast<int>(rect->top), 1.0f, 0, 0);
}

void winMoveObjects_t::onCancelClick(tovelPoint*, tovelContainer* button)
{
    if (winMoveObjects_t* dialog = dialogOf(button))
        dialog->m_window.SetVisible(false);
}
