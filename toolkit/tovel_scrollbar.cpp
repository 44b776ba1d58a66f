/*
 * Turns clicks, presses and drags into a value, and paints arrows, track and thumb from that
 * value. Ratio and Travel map the value to a thumb position, and SetValueFromPoint goes the other
 * way. Events are measured from m_rect, while painting adds the global translation to m_x and m_y.
 * A mouse-down sets a pressed or dragging flag that later mouse-moves and Paint read, until a
 * mouse-up or EndStalePress clears it. The owner fetches the result with GetValue, as tovelPanel
 * does at every paint.
 */
#include "toolkit/tovel_scrollbar.h"

#include <cmath>
#include <cstring>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_skin_rect.h"
#include "toolkit/tovel_widget_util.h"

namespace {

// Indices into tovelGlobalState::m_scrollbarSkins, so the order must match that array. tovelPanel
// reads entry 0, the up arrow, directly for its widths.
enum {
    SKIN_UP,
    SKIN_UP_PRESSED,
    SKIN_DOWN,
    SKIN_DOWN_PRESSED,
    SKIN_LEFT,
    SKIN_LEFT_PRESSED,
    SKIN_RIGHT,
    SKIN_RIGHT_PRESSED,
    SKIN_TRACK,
    SKIN_THUMB
};

tovelSkinRect* skin(int which)
{
    return tovelGlobalState::m_scrollbarSkins[which];
}

}  // namespace

tovelScrollbar::tovelScrollbar()
{
    m_leftInset = 0;
    m_topInset = 0;
    m_backgroundColor = tovelColor(0.75f, 0.75f, 0.75f, 1);
    std::strcpy(m_kind, "Scrollbar");
    m_parent = nullptr;
    m_focusable = true;
    // Taller than wide, so a new scrollbar is vertical until its owner resizes it.
    tovelContainer::SetHeight(100);
    tovelContainer::SetWidth(10);
    tovelContainer::SetPosition(0, 0);
    m_firstArrowPressed = false;
    m_secondArrowPressed = false;
    m_dragging = false;
    m_min = 0;
    m_max = 100;
    m_value = 0;
    m_step = 1;
}

tovelScrollbar::~tovelScrollbar() {}

void tovelScrollbar::SetStep(float step)
{
    // The arrows subtract or add the step by their side, so a negative step would swap their
    // directions.
    m_step = std::fabs(step);
}

void tovelScrollbar::SetBackgroundColor(float r, float g, float b, float a)
{
    m_backgroundColor = tovelColor(r, g, b, a);
}

// The value's place in the range: 50 between 0 and 200 gives 0.25. A value set outside the range
// gives a result below 0 or above 1.
float tovelScrollbar::Ratio()
{
    // An empty range has its thumb at the start rather than a NaN position.
    if (m_max == m_min)
        return 0;
    return (m_value - m_min) / (m_max - m_min);
}

float tovelScrollbar::Travel()
{
    // Two arrow squares and the square thumb each take one thickness: a length of 100 and a
    // thickness of 10 leave 70. Short bars give zero or less, which callers must check.
    return Length() - 3 * Thickness();
}

tovelRect tovelScrollbar::GetThumbRect()
{
    const tovelPoint& tr = tovelGlobalState::m_translation;
    const float x = m_x + tr.x;
    const float y = m_y + tr.y;
    // A track too short for the thumb gives it no travel: it sits at the start of the track.
    const float travel = Travel() > 0 ? Travel() : 0;
    if (IsVerticalForEvents()) {
        // For a 10 by 100 bar at y 0 and a ratio of 0.25, the thumb starts at 10 + 0.25 * 70 =
        // 27.5.
        const float top = y + m_width + Ratio() * travel;
        return tovelRect(x, x + m_width, top, top + m_width);
    }
    const float left = x + m_height + Ratio() * travel;
    return tovelRect(left, left + m_height, y, y + m_height);
}

void tovelScrollbar::SetValueFromPoint(float px, float py)
{
    // Without room for the thumb no position maps to a value.
    const float travel = Travel();
    if (travel <= 0)
        return;
    const float t = Thickness();
    const float d = IsVerticalForEvents() ? py - m_rect.top : px - m_rect.left;
    // With a range of 0 to 140, a thickness of 10 and a travel of 70, a pointer 47 along the bar
    // gives 37 * 140 / 70 = 74, which a step of 10 cuts to 70.
    float value = m_min + (d - t) * (m_max - m_min) / travel;
    // fmod by zero gives NaN, so a step of 0 leaves the value continuous. Multiples count from
    // zero, not from the minimum.
    if (m_step != 0)
        value -= std::fmod(value, m_step);
    if (value > m_max)
        value = m_max;
    if (value < m_min)
        value = m_min;
    m_value = value;
}

tovelColor tovelScrollbar::ShadeColor(tovelColor c)
{
    // Dark parts get lighter and light ones darker, so the pressed look differs from the normal
    // one on either kind of background: 0.3 becomes 0.45 and 0.75 becomes 0.5.
    auto shade = [](float v) { return v < 0.5f ? v * 1.5f : v / 1.5f; };
    return tovelColor(shade(c.r), shade(c.g), shade(c.b), shade(c.a));
}

tovelColor tovelScrollbar::ScaleColor(tovelColor c, float factor)
{
    return tovelColor(c.r * factor, c.g * factor, c.b * factor, c.a);
}

void tovelScrollbar::PaintSkin(tovelRect rect, tovelSkinRect* skinRect)
{
    // The rectangle already holds the translation, which the skin adds again when it paints, so it
    // is taken off first: left 130 under a translation of 100 moves by 30.
    const float dx = rect.left - tovelGlobalState::m_translation.x;
    const float dy = rect.top - tovelGlobalState::m_translation.y;
    tovelPoint size(rect.right - rect.left, rect.bottom - rect.top);
    tovelGlobalState::Translate(dx, dy, 0);
    skinRect->Paint(&size);
    tovelGlobalState::Translate(-dx, -dy, 0);
}

void tovelScrollbar::EndStalePress()
{
    // A counter that differs from the one stored at mouse-down means the button has been released
    // since. Testing for a difference rather than for greater also works when the unsigned counter
    // wraps.
    if ((m_firstArrowPressed || m_secondArrowPressed || m_dragging) &&
        m_pressMouseUps != tovelGlobalState::m_mouseUpCount) {
        m_firstArrowPressed = false;
        m_secondArrowPressed = false;
        m_dragging = false;
    }
}

bool tovelScrollbar::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (!m_visible)
        return false;
    if (!tovelIsMouseEvent(type) || !data)
        return false;
    // Comes before the event is used, so a mouse-move after a missed release does not go on
    // dragging.
    EndStalePress();
    const tovelPoint p = *static_cast<tovelPoint*>(data);
    // A drag survives the pointer leaving the bar, but moves out here do not change the value; it
    // follows again once the pointer is back inside.
    if (!tovelInsideStrict(m_clipRect, p)) {
        // A mouse-up ends a drag or an arrow press wherever it is released.
        if (type == TOVEL_MOUSEUP) {
            m_firstArrowPressed = false;
            m_secondArrowPressed = false;
            m_dragging = false;
        }
        return DispatchEvent(type, data, caller, extra);
    }

    const float t = Thickness();
    const float L = Length();
    // Distance along the bar from its start, in the same absolute coordinates as the pointer.
    const float d = IsVerticalForEvents() ? p.y - m_rect.top : p.x - m_rect.left;
    switch (type) {
    case TOVEL_MOUSECLICK:
        TakeFocus(this);
        // The arrows step on the click; the mouse-down only marks them as pressed for painting.
        // The result is clamped, so 98 with a step of 5 and a maximum of 100 becomes 100.
        if (d < t) {
            if (m_value > m_min)
                m_value -= m_step;
            if (m_value < m_min)
                m_value = m_min;
        } else if (d > L - t) {
            if (m_value < m_max)
                m_value += m_step;
            if (m_value > m_max)
                m_value = m_max;
        }
        break;
    case TOVEL_MOUSEDOWN:
        if (d < t) {
            m_firstArrowPressed = true;
        } else if (d > L - t) {
            m_secondArrowPressed = true;
        } else if (Travel() > 0) {
            // A press on the thumb starts a drag and leaves the value alone; a press elsewhere on
            // the track jumps there without starting a drag.
            const float thumbStart = t + Ratio() * Travel();
            if (d > thumbStart && d < thumbStart + t)
                m_dragging = true;
            else
                SetValueFromPoint(p.x, p.y);
        }
        // Kept for EndStalePress, which compares it with the current count.
        m_pressMouseUps = tovelGlobalState::m_mouseUpCount;
        break;
    case TOVEL_MOUSEUP:
        m_firstArrowPressed = false;
        m_secondArrowPressed = false;
        if (m_dragging) {
            SetValueFromPoint(p.x, p.y);
            m_dragging = false;
        }
        break;
    case TOVEL_MOUSEMOVE:
        if (m_dragging)
            SetValueFromPoint(p.x, p.y);
        break;
    }
    return DispatchEvent(type, data, caller, extra);
}

void tovelScrollbar::Paint()
{
    if (!m_visible)
        return;
    EndStalePress();
    if (m_height >= m_width)
        PaintVertical();
    else
        PaintHorizontal();
}

// The result tells the caller whether to draw a text glyph over the square, which a proper arrow
// skin makes needless.
bool tovelScrollbar::PaintArrow(tovelRect rect, bool pressed, tovelSkinRect* own, tovelSkinRect* ownPressed)
{
    if (!pressed) {
        if (own) {
            PaintSkin(rect, own);
            return false;
        }
        tovelGlobalState::PaintRect(&rect, &m_backgroundColor);
        return true;
    }
    if (ownPressed) {
        PaintSkin(rect, ownPressed);
        return false;
    }
    // The button's pressed look stands in, but still counts as no arrow skin: the glyph is drawn.
    if (tovelGlobalState::m_buttonPressedSkin) {
        PaintSkin(rect, tovelGlobalState::m_buttonPressedSkin);
    } else {
        tovelColor shaded = ShadeColor(m_backgroundColor);
        tovelGlobalState::PaintRect(&rect, &shaded);
    }
    return true;
}

void tovelScrollbar::PaintTrackAndThumb(tovelRect track)
{
    if (skin(SKIN_TRACK)) {
        PaintSkin(track, skin(SKIN_TRACK));
    } else {
        tovelColor colour = ScaleColor(m_backgroundColor, 0.7f);
        tovelGlobalState::PaintRect(&track, &colour);
    }
    // No thumb for an empty range, nor where the track has no room for it.
    if (m_max - m_min == 0 || Travel() <= 0)
        return;
    tovelRect thumb = GetThumbRect();
    if (skin(SKIN_THUMB)) {
        PaintSkin(thumb, skin(SKIN_THUMB));
    } else {
        tovelColor colour = ScaleColor(m_backgroundColor, 0.6f);
        tovelGlobalState::PaintRect(&thumb, &colour);
    }
}

void tovelScrollbar::PaintVertical()
{
    const float x = m_x + tovelGlobalState::m_translation.x;
    const float y = m_y + tovelGlobalState::m_translation.y;
    const float w = m_width;
    const float h = m_height;
    // The arrow squares take their side from the bar's width, and the track fills what lies
    // between them.
    const bool upGlyph =
        PaintArrow(tovelRect(x, x + w, y, y + w), m_firstArrowPressed, skin(SKIN_UP), skin(SKIN_UP_PRESSED));
    const bool downGlyph = PaintArrow(tovelRect(x, x + w, y + h - w, y + h), m_secondArrowPressed,
                                      skin(SKIN_DOWN), skin(SKIN_DOWN_PRESSED));
    PaintTrackAndThumb(tovelRect(x, x + w, y + w, y + h - w));
    PaintChildren();
    // The clipping is set again because the children were painted in between, and the glyphs go on
    // top of them.
    ApplyClipping();
    tovelGlobalState::SetColor(1, 1, 1, 1);
    // Half the text width is taken off the middle: in a square 10 wide, a glyph 6 wide starts at x
    // + 2.
    if (upGlyph)
        tovelFontRender("^", "system", 10, x + w / 2 - tovelFontSize("^", "system", 10) / 2, y + w / 2 - 5);
    if (downGlyph)
        tovelFontRender("V", "system", 10, x + w / 2 - tovelFontSize("V", "system", 10) / 2,
                        y + h - w / 2 - 4);
}

void tovelScrollbar::PaintHorizontal()
{
    const float x = m_x + tovelGlobalState::m_translation.x;
    const float y = m_y + tovelGlobalState::m_translation.y;
    const float w = m_width;
    const float h = m_height;
    const bool leftGlyph = PaintArrow(tovelRect(x, x + h, y, y + h), m_firstArrowPressed, skin(SKIN_LEFT),
                                      skin(SKIN_LEFT_PRESSED));
    // Here the height is the side of the squares: a bar 100 wide and 10 high has its second arrow
    // from x + 90 to x + 100.
    const bool rightGlyph = PaintArrow(tovelRect(x + w - h, x + w, y, y + h), m_secondArrowPressed,
                                       skin(SKIN_RIGHT), skin(SKIN_RIGHT_PRESSED));
    PaintTrackAndThumb(tovelRect(x + h, x + w - h, y, y + h));
    PaintChildren();
    ApplyClipping();
    tovelGlobalState::SetColor(1, 1, 1, 1);
    if (leftGlyph)
        tovelFontRender("<", "system", 10, x - 9 + h / 2 + tovelFontSize("<", "system", 10) / 2,
                        y + h / 2 - 4);
    if (rightGlyph)
        tovelFontRender(">", "system", 10, x + w - h / 2 - tovelFontSize(">", "system", 10) / 2,
                        y + h / 2 - 4);
}
