#ifndef ZUNT_RENDER_DISTANCE_UI_H
#define ZUNT_RENDER_DISTANCE_UI_H

#include <cstdint>

#include "render/thing_ui.h"
#include "render/type_reference.h"
#include "world/types/position.h"

class ObjectType;

// Drawing part of a missile flying from one position to another at ten tiles a second.
class DistanceUI : public virtual ThingUI {
public:
    DistanceUI(const Position& from, const Position& to, uint16_t id);
    ~DistanceUI() override;
    DistanceUI(const DistanceUI&) = delete;
    DistanceUI& operator=(const DistanceUI&) = delete;

    // Draws the missile's frame for its direction; the map position is not used.
    void blit(int x, int y, float scale, int map_x, int map_y) override;
    // 0 at the start, 1 on arrival.
    float getFlightProgress() const;

    Position m_from;
    Position m_to;
    // Cell of a 3 x 3 grid around the start (row = direction / 3); 4 is never used.
    int m_direction;
    // The missile's type; null for an id without a type or once the types are deleted.
    TypeReference m_type;
    uint32_t m_startTime;
    // Seconds.
    float m_flightTime;
};

#endif
