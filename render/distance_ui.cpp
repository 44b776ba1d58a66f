/*
 * Fixes a missile's direction and flight time once, at construction, and draws the sprites for
 * that direction. blit does not move the missile; getFlightProgress gives the fraction flown.
 */
#include "render/distance_ui.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "app/globals.h"
#include "app/logger.h"
#include "render/sprite.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

// tan 22.5 and tan 67.5 degrees.
const float SLOPE_LOW = 0.4142f;
const float SLOPE_HIGH = 2.4142f;

}  // namespace

DistanceUI::DistanceUI(const Position& from, const Position& to, uint16_t id)
    : m_from(from), m_to(to), m_direction(7), m_startTime(frameTick), m_flightTime(0)
{
    int dx = int(from.x) - int(to.x);
    int dy = int(from.y) - int(to.y);
    // A vertical flight would divide by 0; 10 lies above SLOPE_HIGH and so selects the up or down
    // case.
    float slope = dx == 0 ? 10.0f : float(dy) / float(dx);
    float a = std::fabs(slope);
    // From (100, 100) to (103, 99), dx is -3, dy 1 and the slope about -0.33, so the direction is
    // 5, right. To (102, 102) the slope is 1 and the direction 8, down and right.
    if (a < SLOPE_LOW)
        m_direction = dx <= 0 ? 5 : 3;
    else if (a < SLOPE_HIGH)
        m_direction = slope > 0 ? (dy <= 0 ? 8 : 0) : (dx <= 0 ? 2 : 6);
    else
        m_direction = dy <= 0 ? 7 : 1;
    // Straight-line distance over ten: 3 by 4 tiles make 5, flown in 0.5 seconds.
    m_flightTime = std::sqrt(float(dx) * dx + float(dy) * dy) / 10.0f;

    m_type.hold(ObjectTypeRegistry::getInstance()->getDistanceType(id));
    if (!m_type)
        logPrintf(0, LOG_ERROR, "[DistanceUI::DistanceUI] Invalid distance effect %d\n", int(id));
}

DistanceUI::~DistanceUI() {}

float DistanceUI::getFlightProgress() const
{
    uint32_t elapsed = frameTick - m_startTime;
    // A missile aimed at its own tile has arrived at once (0 / 0 would be no position at all).
    if (m_flightTime == 0.0f)
        return elapsed == 0 ? 1.0f : std::numeric_limits<float>::infinity();
    return float(elapsed) / (m_flightTime * 1000.0f);
}

void DistanceUI::blit(int x, int y, float scale, int, int)
{
    ObjectType* type = m_type.get();
    if (!type)
        return;
    if (!type->isGfxLoaded())
        type->loadGfx();
    if (type->height == 0)
        return;
    // Each direction owns width times height sprites, and the index runs on through them in loop
    // order.
    uint32_t index = uint32_t(m_direction) * type->width * type->height;
    for (int j = 0; j < type->height; ++j) {
        for (int k = 0; k < type->width; ++k, ++index) {
            Sprite* s = type->getSprite(index);
            if (s)
                s->stretchBlit(x - 32 * scale * k, y - 32 * scale * j, 0, 0, 32, 32, 32 * scale, 32 * scale);
        }
    }
}
