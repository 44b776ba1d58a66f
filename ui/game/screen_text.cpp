/*
 * Draws one timed line of text aligned in an area, and stops drawing once advance has used up its
 * time; removing a spent text is left to its holder.
 */
#include "ui/game/screen_text.h"

#include <cstdint>

#include "app/globals.h"
#include "render/engine.h"

ScreenText::ScreenText(int colour, const std::string& text, double seconds, double offsetX, double offsetY,
                       int hAlign, int vAlign)
    : m_timeLeft(seconds), m_color(colour), m_text(text), m_offsetX(offsetX), m_offsetY(offsetY),
      m_hAlign(hAlign), m_vAlign(vAlign)
{
}

void ScreenText::advance(double seconds)
{
    m_timeLeft -= seconds;
}

void ScreenText::paint(int, int, int width, int height) const
{
    Engine* engine = currentEngine;
    if (m_timeLeft <= 0 || !engine)
        return;
    const double textWidth = engine->measureText(m_text.c_str(), "gamefont");
    double x = 0;
    // With width 480 and a text 100 wide, centring gives 240 - 50 = 190, before m_offsetX is
    // added.
    if (m_hAlign == 1)
        x = width / 2 - textWidth * 0.5;
    else if (m_hAlign == 2)
        x = width - textWidth;
    double y = 0;
    // The line counts as 12 high: height 352 gives 170 for the middle and 340 for the bottom.
    if (m_vAlign == 1)
        y = height / 2 - 6;
    else if (m_vAlign == 2)
        y = height - 12;
    engine->drawText(m_text.c_str(), "gamefont", static_cast<int>(x + m_offsetX),
                     static_cast<int>(y + m_offsetY), static_cast<uint8_t>(m_color & 0xFF));
}
