#ifndef ZUNT_RENDER_EFFECT_UI_H
#define ZUNT_RENDER_EFFECT_UI_H

#include <cstdint>

#include "render/thing_ui.h"
#include "render/type_reference.h"

class ObjectType;

// Drawing part of a magic effect: one phase every 100 ms from its start.
class EffectUI : public virtual ThingUI {
public:
    explicit EffectUI(uint16_t id);
    ~EffectUI() override;
    EffectUI(const EffectUI&) = delete;
    EffectUI& operator=(const EffectUI&) = delete;

    void blit(int x, int y, float scale, int map_x, int map_y) override;
    // True without a type or once every phase has been shown.
    bool isFinished() const;

    // The effect's type; null for an id without a type or once the types are deleted.
    TypeReference m_type;
    uint32_t m_startTime;
};

#endif
