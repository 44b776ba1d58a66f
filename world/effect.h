#ifndef ZUNT_WORLD_EFFECT_H
#define ZUNT_WORLD_EFFECT_H

#include <cstdint>

#include "render/effect_ui.h"

// A magic effect shown on one tile; its state lives in EffectUI.
class Effect : public EffectUI {
public:
    explicit Effect(uint16_t type);
    ~Effect() override;
};

#endif
