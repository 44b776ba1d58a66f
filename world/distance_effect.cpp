/*
 * Passes both ends and the type to DistanceUI, adding nothing.
 */
#include "world/distance_effect.h"

DistanceEffect::DistanceEffect(const Position& from, const Position& to, uint16_t type)
    : DistanceUI(from, to, type)
{
}

DistanceEffect::~DistanceEffect() {}
