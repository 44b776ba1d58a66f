/*
 * Paints a push button and turns mouse and key events into clicks and focus moves. HandleEvent
 * sets m_pressed on a press inside the clip rectangle and drops it on release; the next Paint
 * chooses skin, text colour and caption offset by it. The translation and font colours are shared
 * with other widgets, so Paint restores them before the children are drawn.
 */
#include "toolkit/tovel_button.h"

#include <cstring>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_key_codes.h"
#include "toolkit/tovel_skin_rect.h"
#include "toolkit/tovel_widget_util.h"

namespace {

tovelColor scaledFrom(const tovelColor& c, float factor)
{
    auto scale = [factor](float v) { return v < 0.5f ? v * factor : v / factor; };
    return tovelColor(scale(c.r), scale(c.g), scale(c.b), c.a);
}

}  // namespace

tovelButton::tovelButton()
{
    m_backgroundColor = tovelColor(0, 0, 0, 1);
    std::strcpy(m_kind, "Button");
    m_pressed = false;
    m_held = false;
    m_parent = nullptr;
    m_focusable = true;
    m_caption = "Button";
    m_skin = nullptr;
    m_highlightSkin = nullptr;
}

tovelButton::~tovelButton() {}

void tovelButton::SetBackgroundColor(float r, float g, float b, float a)
{
    m_backgroundColor = tovelColor(r, g, b, a);
}

void tovelButton::Paint()
{
    if (!m_visible)
        return;
    // The button's own skin wins over the shared one. If both are null, the flat rectangle below
    // is painted instead.
    tovelSkinRect* normal = m_skin ? m_skin : tovelGlobalState::m_buttonSkin;
    tovelSkinRect* down = m_highlightSkin ? m_highlightSkin : tovelGlobalState::m_buttonPressedSkin;
    ApplyClipping();

    const bool isDown = m_pressed || m_held;
    tovelSkinRect* look = isDown ? down : normal;
    if (look) {
        tovelPoint size(m_width, m_height);
        // The skin is given a size but no position, so the origin is moved to the button and back
        // again.
        tovelGlobalState::Translate(m_x, m_y, 0);
        look->Paint(&size);
        tovelGlobalState::Translate(-m_x, -m_y, 0);
    } else {
        tovelColor fill = isDown ? scaledFrom(m_backgroundColor, 1.5f) : m_backgroundColor;
        const tovelPoint& t = tovelGlobalState::m_translation;
        // PaintRect gets the translation added by hand: m_x 10, width 80 and translation 5 give 15
        // to 95.
        tovelGlobalState::PaintRect(m_x + t.x, m_x + m_width + t.x, m_y + t.y, m_y + m_height + t.y, &fill);
    }

    const tovelColor& text =
        m_pressed ? tovelGlobalState::m_buttonHighlightTextColor : tovelGlobalState::m_buttonTextColor;
    tovelGlobalState::SetColor(text.r, text.g, text.b, text.a);

    if (tovelGlobalState::m_focusFrame && tovelGlobalState::m_focusedObject == this) {
        tovelColor frame = scaledFrom(m_backgroundColor, 1.6f);
        const tovelPoint& t = tovelGlobalState::m_translation;
        tovelGlobalState::PaintFrame(m_x + 3 + t.x, m_x + m_width - 3 + t.x, m_y + 3 + t.y,
                                     m_y + m_height - 3 + t.y, &frame);
    }

    // A pressed caption moves one pixel right and down; a held one stays.
    if (m_pressed)
        tovelGlobalState::Translate(1, 1, 0);
    // The colour belongs to the font name, not the button, so it is saved here and put back after
    // the caption is drawn.
    tovelColor previous = tovelFontColor(m_fontName);
    tovelColor own = m_textColor;
    tovelFontColor(m_fontName, &own);
    const float size = static_cast<float>(m_fontSize);
    const tovelPoint& t = tovelGlobalState::m_translation;
    // Centres the caption: m_x 10, width 80 and a text width of 30 give 35. t is a reference, so
    // it includes the shift for a pressed button.
    const float tx = m_x + m_width / 2 - tovelFontSize(m_caption, m_fontName, size) / 2 + t.x;
    const float ty = m_y + m_height / 2 - tovelCountLines(m_caption) * size / 2 + t.y;
    tovelFontRender(m_caption, m_fontName, size, tx, ty);
    tovelFontColor(m_fontName, &previous);
    if (m_pressed)
        tovelGlobalState::Translate(-1, -1, 0);

    tovelCallOnPaint(this);
    PaintChildren();
}

bool tovelButton::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (!m_visible || !m_enabled)
        return false;
    // The type decides what data points to, a key character or a tovelPoint, so null and types
    // outside this range are refused before the casts.
    if (type < TOVEL_MOUSECLICK || type > TOVEL_KEYPRESS || !data)
        return false;

    if (type == TOVEL_KEYPRESS) {
        const unsigned char c = *static_cast<unsigned char*>(data);
        if (c == KEY_ENTER || c == KEY_SPACE) {
            // Without a callback the key is reported as unhandled.
            if (!m_onClick)
                return false;
            tovelPoint corner(m_clipRect.left, m_clipRect.top);
            m_onClick(&corner, this);
            return true;
        }
        if (c == KEY_TAB) {
            // The button's own successor comes first, then its parent's; with neither, Tab stays
            // unhandled.
            if (m_tabNext) {
                m_tabNext->TakeFocus(nullptr);
                return true;
            }
            if (m_parent && m_parent->m_tabNext) {
                m_parent->m_tabNext->TakeFocus(nullptr);
                return true;
            }
        }
        return false;
    }

    const tovelPoint p = *static_cast<tovelPoint*>(data);
    if (tovelInsideInclusive(m_clipRect, p)) {
        if (type == TOVEL_MOUSEUP)
            m_pressed = false;
        else if (type == TOVEL_MOUSEDOWN)
            m_pressed = true;
        // The dispatch may run a callback that deletes this button: nothing of it is read afterwards.
        DispatchEvent(type, data, caller, extra);
        return true;
    }
    // A release outside still ends the press, so a button dragged off does not stay down. It
    // returns false because the event was not on this button.
    if (type == TOVEL_MOUSEUP)
        m_pressed = false;
    return false;
}
