/*
 * Places, paints and routes mouse input for a framed window whose title strip holds a child panel.
 * The panel sits at a negative y that lifts it out of the body into the strip, so the height,
 * width and position setters each place it again. A mouse event is offered to the title panel
 * first and may then start a drag or go on to DispatchEvent. Painting runs from the frame through
 * the body callback and the children to the caption. The skin is read from global state at each
 * use, so the insets follow whichever skin is set.
 */
#include "toolkit/tovel_window.h"

#include <cstdio>
#include <cstring>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_skin_rect.h"
#include "toolkit/tovel_widget_util.h"

namespace {

constexpr float PLAIN_TITLE_HEIGHT = 12;

}  // namespace

tovelWindow::tovelWindow()
{
    m_leftInset = 0;
    m_topInset = PLAIN_TITLE_HEIGHT;
    m_backgroundColor = tovelColor(0.75f, 0.75f, 0.75f, 1);
    std::strcpy(m_kind, "Window");
    m_parent = nullptr;
    m_caption = "Untitled Window";
    m_focusable = true;
    // These overrides also size and place m_titlePanel, which as a member is already built when
    // the constructor body runs.
    tovelWindow::SetHeight(100);
    tovelWindow::SetWidth(100);
    tovelWindow::SetPosition(0, 0);
    tovelContainer::AddChild(&m_titlePanel);
    m_titlePanel.SetPosition(0, -PLAIN_TITLE_HEIGHT);
    m_titlePanel.SetBackgroundEnabled(false);
}

tovelWindow::~tovelWindow() {}

void tovelWindow::SetBackgroundColor(float r, float g, float b, float a)
{
    m_backgroundColor = tovelColor(r, g, b, a);
}

void tovelWindow::PlaceTitlePanel()
{
    m_titlePanel.SetPosition(0, -GetTopInset());
}

// The title panel's height comes from the skin's top edge, not from the height given for the body.
void tovelWindow::SetHeight(float height)
{
    tovelContainer::SetHeight(height);
    m_titlePanel.SetHeight(GetTopInset());
    PlaceTitlePanel();
}

void tovelWindow::SetWidth(float width)
{
    tovelContainer::SetWidth(width);
    m_titlePanel.SetWidth(width);
    PlaceTitlePanel();
}

void tovelWindow::SetPosition(float x, float y)
{
    tovelContainer::SetPosition(x, y);
    PlaceTitlePanel();
}

void tovelWindow::UpdateInsets()
{
    // A window placed under skin edges the trees were not placed under makes every tree out of date.
    LayoutGeneration();
    tovelSkinRect* skin = tovelGlobalState::m_windowSkin;
    if (skin) {
        m_leftInset = skin->GetLeftSize().x;
        m_topInset = skin->GetTopSize().y;
    } else {
        m_leftInset = 0;
        m_topInset = PLAIN_TITLE_HEIGHT;
    }
}

// The panel is asked about the same values the setters give it: (0, -top), a height of top and the
// window's width. If the skin's top edge grows from 20 to 24, the panel is asked about y -24 while
// it still sits at -20, even though the window itself has not moved.
bool tovelWindow::IsPlacedAt(float x, float y, bool setsHeight, float height, float width)
{
    const float top = GetTopInset();
    return tovelContainer::IsPlacedAt(x, y, setsHeight, height, width) &&
           m_titlePanel.IsPlacedAt(0, -top, setsHeight, top, width);
}

// Not interchangeable with m_topInset: without a skin this returns 0, while UpdateInsets sets
// m_topInset to 12.
float tovelWindow::GetTopInset()
{
    tovelSkinRect* skin = tovelGlobalState::m_windowSkin;
    return skin ? skin->GetTopSize().y : 0;
}

float tovelWindow::GetBottomInset()
{
    tovelSkinRect* skin = tovelGlobalState::m_windowSkin;
    return skin ? skin->GetBottomSize().y : 0;
}

void tovelWindow::AddTitlebarChild(tovelContainer* child)
{
    // The qualified name calls the tovelContainer version directly, whatever tovelPanel may
    // override.
    m_titlePanel.tovelContainer::AddChild(child);
}

void tovelWindow::RemoveTitlebarChild(tovelContainer* child)
{
    m_titlePanel.tovelContainer::RemoveChildLater(child);
}

bool tovelWindow::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (!m_visible)
        return false;
    // Keys reach focused widgets through the desktop's dispatch; the title is offered mouse events only,
    // so a key for a focused window is never handed back to it through its own title.
    if (!tovelIsMouseEvent(type) || !data)
        return false;
    // Asked before the drag test, so a title-bar widget can take a press that would otherwise grab
    // the window.
    if (m_titlePanel.HandleEvent(type, data, caller, extra))
        return true;

    const tovelPoint p = *static_cast<tovelPoint*>(data);
    if (tovelInsideStrict(m_clipRect, p)) {
        // With the clip rectangle's top at 50 and a top inset of 12, a press below 50 and down to
        // 62 inclusive starts a drag, and one at 63 belongs to the body. The test comes before
        // m_enabled is looked at, so a disabled window can still be dragged.
        if (type == TOVEL_MOUSEDOWN && p.y <= m_clipRect.top + m_topInset) {
            // The parent runs the drag, so a window without one cannot be dragged.
            if (!m_parent)
                return false;
            // The grab point is measured from the window's position: a press at (130, 55) on a
            // window at (100, 50) gives (30, 5).
            tovelPoint grab(p.x - m_x, p.y - m_y);
            m_parent->BeginChildDrag(this, &grab);
            return true;
        }
        if (type == TOVEL_MOUSEDOWN) {
            // A press anywhere in a window is the window's, enabled or not.
            if (m_enabled)
                DispatchEvent(type, data, caller, extra);
            return true;
        }
        return m_enabled ? DispatchEvent(type, data, caller, extra) : false;
    }

    if ((type == TOVEL_MOUSEUP || type == TOVEL_MOUSEMOVE) && m_beingDragged) {
        std::printf("WARNIGN!\n");
        // Taking the grab offset off the pointer keeps the grabbed spot under it: a pointer at
        // (200, 90) with an offset of (30, 5) puts the window at (170, 85).
        SetPosition(p.x - m_grabOffset.x, p.y - m_grabOffset.y);
        m_beingDragged = false;
        return true;
    }
    return DispatchEvent(type, data, caller, extra);
}

void tovelWindow::Paint()
{
    if (!m_visible)
        return;
    tovelSkinRect* skin = tovelGlobalState::m_windowSkin;
    // Without a skin all four edges are 0, so the sums below need no separate case.
    const float L = skin ? skin->GetLeftSize().x : 0;
    const float R = skin ? skin->GetRightSize().x : 0;
    const float T = skin ? skin->GetTopSize().y : 0;
    const float B = skin ? skin->GetBottomSize().y : 0;

    if (skin) {
        // m_width and m_height measure the body, so the frame adds its edges: a 100 by 100 body
        // with edges of 4 left, 4 right, 20 top and 4 bottom is painted 108 by 124.
        tovelPoint size(m_width + L + R, m_height + T + B);
        tovelGlobalState::Translate(m_x, m_y, 0);
        skin->Paint(&size);
        tovelGlobalState::Translate(-m_x, -m_y, 0);
    } else {
        const tovelPoint& t = tovelGlobalState::m_translation;
        tovelGlobalState::PaintRect(m_x + t.x, m_x + m_width + t.x, m_y + PLAIN_TITLE_HEIGHT + t.y,
                                    m_y + PLAIN_TITLE_HEIGHT + m_height + t.y, &m_backgroundColor);
    }

    if (m_onPaint) {
        // The body ends above the bottom edge of the frame.
        tovelRect body(m_rect.left + m_leftInset, m_rect.right - m_leftInset, m_rect.top + m_topInset,
                       m_rect.bottom - GetBottomInset());
        // The overlap of body and clip rectangle: the larger left and top, the smaller right and
        // bottom. A body from 104 to 200 under a clip from 150 to 300 is visible from 150 to 200.
        tovelRect visible(body.left > m_clipRect.left ? body.left : m_clipRect.left,
                          body.right < m_clipRect.right ? body.right : m_clipRect.right,
                          body.top > m_clipRect.top ? body.top : m_clipRect.top,
                          body.bottom < m_clipRect.bottom ? body.bottom : m_clipRect.bottom);
        m_onPaint(&body, &visible, this);
    }

    PaintChildren();
    ApplyClipping();

    const tovelPoint& t = tovelGlobalState::m_translation;
    const float x = m_x + t.x;
    const float y = m_y + t.y;
    if (!skin)
        tovelGlobalState::PaintRect(x, x + m_width, y, y + PLAIN_TITLE_HEIGHT,
                                    &tovelGlobalState::m_windowTitleBarColor);

    tovelColor previous = tovelFontColor(m_fontName);
    tovelColor colour =
        tovelIsPlainTextColor(m_textColor) ? tovelGlobalState::m_windowTitleColor : m_textColor;
    tovelFontColor(m_fontName, &colour);
    // Centres the caption over the body: with x 50, width 200, a caption 60 wide and a left edge
    // of 4, tx is 50 + 100 - 30 + 4 = 124.
    const float tx = x + m_width / 2 - tovelFontSize(m_caption, "system", 10) / 2 + L;
    // With a top edge 24 high the caption is placed 7 below y; without a skin it is placed at y
    // itself.
    const float ty = y + (skin ? T / 2 - 5 : 0);
    tovelFontRender(m_caption, "system", 10, tx, ty);
    tovelFontColor(m_fontName, &previous);
}
