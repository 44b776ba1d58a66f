#ifndef ZUNT_RENDER_EFFECT_UI_H
#define ZUNT_RENDER_EFFECT_UI_H

#include <cstdint>

#include "render/thing_ui.h"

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

    ObjectType* m_type;
    uint32_t m_startTime;

private:
    // The type while the registry that held it is still the same, else null.
    ObjectType* liveType() const;
    // Registry generation at construction (see ObjectTypeRegistry::getGeneration).
    uint32_t m_generation;
};

#endif
