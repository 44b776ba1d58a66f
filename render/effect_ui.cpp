/*
 * Plays a magic effect once by the clock: the time since construction selects the phase for blit
 * and tells isFinished when the last one is over.
 */
#include "render/effect_ui.h"

#include "app/globals.h"
#include "app/logger.h"
#include "render/sprite.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

EffectUI::EffectUI(uint16_t id) : m_startTime(frameTick)
{
    m_type.hold(ObjectTypeRegistry::getInstance()->getEffectType(id));
    if (!m_type)
        logPrintf(0, LOG_ERROR, "[EffectUI::EffectUI] Invalid effect %d\n", int(id));
}

EffectUI::~EffectUI() {}

bool EffectUI::isFinished() const
{
    ObjectType* type = m_type.get();
    if (!type)
        return true;
    // An effect of 8 phases is finished from 800 ms on.
    return (frameTick - m_startTime) / 100 >= type->animcount;
}

void EffectUI::blit(int x, int y, float scale, int map_x, int map_y)
{
    ObjectType* type = m_type.get();
    if (!type)
        return;
    if (!type->isGfxLoaded())
        type->loadGfx();
    // A type without layers or sprites has nothing to index.
    if (type->layers == 0 || type->spriteCount == 0)
        return;
    // The remainder keeps the phase in range if the effect is still drawn after its end.
    uint32_t phase = ((frameTick - m_startTime) / 100) % type->animcount;
    uint32_t spriteSize = uint32_t(type->width) * type->height * type->layers;
    // Phases contain pattern rows, rows contain columns; the map position picks the cell, so
    // neighbouring tiles can show different variants.
    uint32_t index = spriteSize * (type->xdiv * ((uint32_t(map_y) % type->ydiv) + type->ydiv * phase) +
                                   (uint32_t(map_x) % type->xdiv));
    // The layers are drawn over each other at the same place, with the index running on from one
    // to the next.
    for (int l = 0; l < type->layers; ++l) {
        for (int j = 0; j < type->height; ++j) {
            for (int k = 0; k < type->width; ++k, ++index) {
                Sprite* s = type->getSprite(index);
                if (s)
                    s->stretchBlit(x - 32 * scale * k, y - 32 * scale * j, 0, 0, 32, 32, 32 * scale,
                                   32 * scale);
            }
        }
    }
}
