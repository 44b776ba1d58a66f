/*
 * Draws a background, a caption and the children, and scrolls the children vertically by the value
 * of a built-in scrollbar. Events and ScrollToBottom change only the bar's value; Paint clamps it,
 * copies it into m_scrollOffset and so brings it to the children at the next paint. Paint also
 * derives the bar's range, size and visibility from the content height and the panel height.
 * HandleEvent offers mouse events inside the clip rectangle to the scrollbar first, then to the
 * mouse-down callback, and leaves the rest to the container's dispatch.
 */
#include "toolkit/tovel_panel.h"

#include <cmath>
#include <cstring>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_key_codes.h"
#include "toolkit/tovel_skin_rect.h"
#include "toolkit/tovel_widget_util.h"

tovelPanel::tovelPanel() : m_skin(nullptr), m_backgroundEnabled(true)
{
    m_backgroundColor = tovelColor(0.75f, 0.75f, 0.75f, 1);
    std::strcpy(m_kind, "Panel");
    m_parent = nullptr;
    m_focusable = false;
    m_contentWidth = 0;
    m_contentHeight = 0;
    m_captionOffset = tovelIntPoint(0, 0);
    // The bar is a member object registered as a child, so it must not be deleted through the
    // child list. It starts hidden, and Paint shows it once the content is too tall.
    tovelContainer::AddChild(&m_scrollbar);
    m_scrollbar.SetVisible(false);
    m_skin = nullptr;
    m_draggable = false;
}

tovelPanel::~tovelPanel() {}

void tovelPanel::SetBackgroundColor(float r, float g, float b, float a)
{
    m_backgroundColor = tovelColor(r, g, b, a);
}

void tovelPanel::SetHeight(float height)
{
    // The container goes first because the bar then takes its height from m_height.
    tovelContainer::SetHeight(height);
    m_scrollbar.tovelContainer::SetHeight(m_height);
}

bool tovelPanel::IsPlacedAt(float x, float y, bool setsHeight, float height, float width)
{
    if (!tovelContainer::IsPlacedAt(x, y, setsHeight, height, width))
        return false;
    if (!setsHeight)
        return true;
    const float bar = m_scrollbar.GetHeight();
    // The heights are compared bit by bit, not by value: 0 and -0 count as different, and a NaN
    // equals the same NaN.
    return std::memcmp(&bar, &m_height, sizeof bar) == 0;
}

void tovelPanel::SetContentSize(float width, float height)
{
    // Tests the new height against the panel: 80 in a panel of 100 fits, and ScrollToBottom then
    // sets the value from the stored content size. With 150 the value stays, for Paint to clamp.
    const bool fits = m_height >= height;
    tovelContainer::SetContentSize(width, height);
    m_scrollbar.SetStep(10);
    m_secondScrollbar.SetStep(10);
    if (fits)
        ScrollToBottom();
}

void tovelPanel::ScrollToBottom()
{
    if (NeedsScrollbar()) {
        // The same formula as in Paint, so the next paint does not pull the value back. Content of
        // 250.6 in a panel of 100 gives a maximum of 150.
        const float max = std::trunc(m_contentHeight - m_height);
        m_scrollbar.SetMax(max);
        m_scrollbar.SetValue(max);
    } else {
        m_scrollbar.SetValue(0);
    }
}

bool tovelPanel::NeedsScrollbar()
{
    return m_contentHeight > m_height;
}

int tovelPanel::GetScrollbarSpace()
{
    return NeedsScrollbar() ? GetScrollbarReserve() : 0;
}

int tovelPanel::GetScrollbarWidth()
{
    tovelSkinRect* up = tovelGlobalState::m_scrollbarSkins[0];
    if (!up)
        return 10;
    return static_cast<int>(up->GetCenterSize().x);
}

int tovelPanel::GetScrollbarReserve()
{
    tovelSkinRect* up = tovelGlobalState::m_scrollbarSkins[0];
    if (!up)
        return 10;
    // The sum is cast once, so fractions of the parts add up first: 2.5 + 12 + 2.5 gives 17, not
    // 16.
    return static_cast<int>(up->GetLeftSize().x + up->GetCenterSize().x + up->GetRightSize().x);
}

bool tovelPanel::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (!m_visible || !m_enabled)
        return false;
    // Past this line data is read as a key byte or as a point, so other event types and null data
    // must leave here.
    if (type < TOVEL_MOUSECLICK || type > TOVEL_KEYPRESS || !data)
        return DispatchEvent(type, data, caller, extra);

    if (type == TOVEL_KEYPRESS) {
        const unsigned char c = *static_cast<unsigned char*>(data);
        if ((c == KEY_ENTER || c == KEY_SPACE) && m_onClick) {
            // A key has no pointer position, so the click callback gets the top-left corner of the
            // clip rectangle.
            tovelPoint corner(m_clipRect.left, m_clipRect.top);
            m_onClick(&corner, this);
            return true;
        }
        // The Tab goes on to the dispatch below, which hands it to the widget that has just taken the focus.
        if (c == KEY_TAB) {
            if (m_tabNext)
                m_tabNext->TakeFocus(nullptr);
            else if (m_parent && m_parent->m_tabNext)
                m_parent->m_tabNext->TakeFocus(nullptr);
        }
        return DispatchEvent(type, data, caller, extra);
    }

    const tovelPoint p = *static_cast<tovelPoint*>(data);
    if (tovelInsideStrict(m_clipRect, p)) {
        // An event the scrollbar reports as handled reaches neither the panel's mouse-down
        // callback nor its other children.
        if (m_scrollbar.HandleEvent(type, data, caller, extra))
            return true;
        if (type == TOVEL_MOUSEDOWN && m_onMouseDown) {
            // Turns the absolute pointer into a position in the scrolled content: y 70 with the
            // panel top at 20, a top inset of 5 and a scroll offset of 40 gives 85.
            tovelPoint client(p.x - m_rect.left - m_leftInset + m_scrollOffset.x,
                              p.y - m_rect.top - m_topInset + m_scrollOffset.y);
            m_onMouseDown(&client, this);
            return true;
        }
    }
    return DispatchEvent(type, data, caller, extra);
}

void tovelPanel::Paint()
{
    if (!m_visible)
        return;
    ApplyClipping();

    // The scrollbar sits at the top of the visible area: shifted down by the value the children move
    // up. The value is clamped first, so that it is placed by the value the children are shifted by.
    if (NeedsScrollbar()) {
        m_scrollbar.SetMin(0);
        const float max = std::trunc(m_contentHeight - m_height);
        m_scrollbar.SetMax(max);
        if (m_scrollbar.GetValue() > max)
            m_scrollbar.SetValue(max);
        m_scrollbar.tovelContainer::SetWidth(static_cast<float>(GetScrollbarWidth()));
        m_scrollbar.tovelContainer::SetHeight(m_height);
        m_scrollbar.tovelContainer::SetPosition(m_width - GetScrollbarReserve(), m_scrollbar.GetValue());
        m_scrollbar.SetVisible(true);
    } else {
        // Content that fits is never left scrolled out of reach.
        m_scrollbar.SetVisible(false);
        m_scrollbar.SetValue(0);
    }
    const tovelPoint previousOffset = m_scrollOffset;
    // Must be set before the SetPosition call below, which runs with the new offset in place.
    m_scrollOffset = tovelPoint(0, m_scrollbar.GetValue());
    if (m_contentHeight != m_height || m_scrollOffset.y != previousOffset.y)
        SetPosition(m_x, m_y);

    if (m_backgroundEnabled) {
        if (!m_skin) {
            const tovelPoint& t = tovelGlobalState::m_translation;
            tovelGlobalState::PaintRect(m_x + t.x, m_x + m_width + t.x, m_y + t.y, m_y + m_height + t.y,
                                        &m_backgroundColor);
        } else {
            tovelPoint size(m_width, m_height);
            // The skin paints from the origin, so the translation is moved to the panel and back
            // again; the flat rectangle above adds it by hand.
            tovelGlobalState::Translate(m_x, m_y, 0);
            m_skin->Paint(&size);
            tovelGlobalState::Translate(-m_x, -m_y, 0);
        }
    }

    // The caption is always drawn at size 10.
    tovelColor previous = tovelFontColor(m_fontName);
    tovelColor colour = tovelIsPlainTextColor(m_textColor) ? tovelGlobalState::m_panelTextColor : m_textColor;
    tovelFontColor(m_fontName, &colour);
    const tovelPoint& t = tovelGlobalState::m_translation;
    tovelFontRender(m_caption, m_fontName, 10, m_x + m_captionOffset.x + t.x, m_y + m_captionOffset.y + t.y);
    tovelFontColor(m_fontName, &previous);

    // Runs between the caption and the children, so whatever the callback draws lies beneath the
    // children.
    tovelCallOnPaint(this);
    PaintChildren();
}
