/*
 * Paints in layers, first the optional background, then the bar, the frame and the children, with
 * the global translation added to the bar's own position.
 */
#include "toolkit/tovel_progress_bar.h"

#include "toolkit/tovel_global_state.h"

tovelProgressBar::tovelProgressBar()
    : m_value(0), m_drawBackground(false), m_backgroundColor(0.75f, 0.75f, 0.75f, 0.75f),
      m_barColor(0, 1, 0, 1), m_frameColor(0, 0, 0, 0)
{
}

tovelProgressBar::~tovelProgressBar() {}

void tovelProgressBar::Paint()
{
    if (!m_visible)
        return;
    const tovelPoint& t = tovelGlobalState::m_translation;
    // With a width of 101, a value of 50 ends the bar at x + 50 and 100 ends it at x + 100.
    const float x = m_x + t.x;
    const float y = m_y + t.y;
    if (m_drawBackground)
        tovelGlobalState::PaintRect(x, x + m_width, y, y + m_height, &m_backgroundColor);
    // The bar starts one pixel inside, but its end is measured from the left edge itself.
    if (m_value > 0)
        tovelGlobalState::PaintRect(x + 1, x + (m_width - 1) * m_value / 100, y + 1, y + m_height - 1,
                                    &m_barColor);
    tovelGlobalState::PaintFrame(x, x + m_width, y, y + m_height, &m_frameColor);
    PaintChildren();
}
