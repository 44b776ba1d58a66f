#ifndef ZUNT_WORLD_DISTANCE_EFFECT_H
#define ZUNT_WORLD_DISTANCE_EFFECT_H

#include <cstdint>

#include "render/distance_ui.h"
#include "world/types/position.h"

// A missile in flight; its state lives in DistanceUI.
class DistanceEffect : public DistanceUI {
public:
    DistanceEffect(const Position& from, const Position& to, uint16_t type);
    ~DistanceEffect() override;
};

#endif
