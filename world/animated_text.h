#ifndef ZUNT_WORLD_ANIMATED_TEXT_H
#define ZUNT_WORLD_ANIMATED_TEXT_H

#include <cstdint>
#include <string>

#include "world/types/position.h"

// A text rising from a map position for one second.
class AnimatedText {
public:
    AnimatedText(const Position& pos, int color, const std::string& text);
    virtual ~AnimatedText() {}

    // More than 1000 ms since the start, by frameTick.
    bool isExpired() const;

    uint32_t getStart() const { return m_start; }
    int getColor() const { return m_color; }
    const std::string& getText() const { return m_text; }
    uint32_t getX() const { return m_x; }
    uint32_t getY() const { return m_y; }
    uint32_t getZ() const { return m_z; }

private:
    uint32_t m_start;
    int m_color;
    std::string m_text;
    uint32_t m_x;
    uint32_t m_y;
    uint32_t m_z;
};

#endif
