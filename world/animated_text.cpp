/*
 * Stamps a text with frameTick at construction; isExpired turns true at 1001 ms, not at 1000.
 */
#include "world/animated_text.h"

#include "app/globals.h"

AnimatedText::AnimatedText(const Position& pos, int color, const std::string& text)
    : m_start(frameTick), m_color(color), m_text(text), m_x(pos.x), m_y(pos.y), m_z(pos.z)
{
}

bool AnimatedText::isExpired() const
{
    return frameTick - m_start > 1000u;
}
