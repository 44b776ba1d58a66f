/*
 * Turns key presses into edits of the caption and paints that caption over the text box skin or a
 * flat background. Mouse events strictly inside the clip rectangle go on to DispatchEvent, while
 * keys are applied here and still answered with false. Painting borrows the colour stored under
 * the font's name, so Paint saves it, draws its text and puts it back before the children are
 * painted.
 */
#include "toolkit/tovel_textbox.h"

#include <cstring>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_key_codes.h"
#include "toolkit/tovel_skin_rect.h"
#include "toolkit/tovel_widget_util.h"

tovelTextbox::tovelTextbox()
{
    m_backgroundColor = tovelColor(0.7f, 0.7f, 0.7f, 1);
    std::strcpy(m_kind, "Textbox");
    m_parent = nullptr;
    m_focusable = true;
    tovelContainer::SetHeight(14);
    tovelContainer::SetWidth(100);
    m_passwordChar = 0;
    m_allowedChars.clear();
    m_caption.clear();
}

tovelTextbox::~tovelTextbox() {}

void tovelTextbox::SetBackgroundColor(float r, float g, float b, float a)
{
    m_backgroundColor = tovelColor(r, g, b, a);
}

bool tovelTextbox::HandleEvent(int type, void* data, void* caller, void* extra)
{
    if (!m_visible || !m_enabled)
        return false;
    // The range test relies on the event constants being ordered, with TOVEL_MOUSECLICK lowest and
    // TOVEL_KEYPRESS highest. Null data is refused because both paths below dereference it.
    if (type < TOVEL_MOUSECLICK || type > TOVEL_KEYPRESS || !data)
        return false;

    if (type != TOVEL_KEYPRESS) {
        if (tovelInsideStrict(m_clipRect, *static_cast<tovelPoint*>(data)))
            return DispatchEvent(type, data, caller, extra);
        return false;
    }

    // Read as unsigned so that bytes above 127 count as text; as negative chars they would fail
    // the KEY_SPACE test below.
    const unsigned char c = *static_cast<unsigned char*>(data);
    if (c == KEY_BACKSPACE) {
        if (!m_caption.empty())
            m_caption.erase(m_caption.size() - 1);
    } else if (c == KEY_TAB) {
        // The box's own successor comes first, then its parent's; with neither, Tab does nothing.
        if (m_tabNext)
            m_tabNext->TakeFocus(nullptr);
        else if (m_parent && m_parent->m_tabNext)
            m_parent->m_tabNext->TakeFocus(nullptr);
    } else if (c >= KEY_SPACE) {
        // Enter and the other control characters are keys, not text: a field never ends in a "\r".
        if (m_allowedChars.empty() || m_allowedChars.find(static_cast<char>(c)) != std::string::npos)
            SetCaption(m_caption + static_cast<char>(c));
    }
    return false;
}

void tovelTextbox::Paint()
{
    if (!m_visible)
        return;
    tovelSkinRect* skin = tovelGlobalState::m_textboxSkin;
    if (skin) {
        tovelPoint size(m_width, m_height);
        // The skin draws from (0, 0), so the origin is moved to the box and back again. The flat
        // rectangle below adds the translation to its coordinates instead.
        tovelGlobalState::Translate(m_x, m_y, 0);
        skin->Paint(&size);
        tovelGlobalState::Translate(-m_x, -m_y, 0);
    } else {
        const tovelPoint& t = tovelGlobalState::m_translation;
        tovelGlobalState::PaintRect(m_x + t.x, m_x + m_width + t.x, m_y + t.y, m_y + m_height + t.y,
                                    &m_backgroundColor);
    }

    // Only the drawn copy is masked: with '*' a caption of "abc" shows as "***". The caret is
    // added afterwards and so keeps its own character.
    std::string shown = m_passwordChar ? std::string(m_caption.size(), m_passwordChar) : m_caption;
    if (tovelGlobalState::m_focusedObject == this)
        shown += "_";

    tovelColor previous = tovelFontColor(m_fontName);
    // A text colour of (1, 1, 1, 1) gives way to the global one, while (1, 0, 0, 1) or (0, 0, 0,
    // 1) is used as it is.
    tovelColor colour =
        tovelIsPlainTextColor(m_textColor) ? tovelGlobalState::m_textboxTextColor : m_textColor;
    tovelFontColor(m_fontName, &colour);
    const float left = skin ? skin->GetLeftSize().x : 0;
    const float top = skin ? skin->GetTopSize().y : 0;
    const tovelPoint& t = tovelGlobalState::m_translation;
    tovelFontRender(shown, m_fontName, static_cast<float>(m_fontSize), m_x + left + t.x, m_y + top + t.y);
    tovelFontColor(m_fontName, &previous);
    PaintChildren();
}
