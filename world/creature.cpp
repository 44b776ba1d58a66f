#include "world/creature.h"

#include <cstdio>

#include "app/globals.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "world/object_type.h"
#include "world/object_type_registry.h"

namespace {

// Magic effect that shows a creature with neither look type nor look item.
const uint16_t kNoLookEffect = 13;

}  // namespace

Creature::Creature() {}

Creature::~Creature()
{
    unloadGfx();
}

void Creature::blit(int x, int y, float scale, int map_x, int map_y)
{
    (void)x;
    (void)y;
    (void)scale;
    (void)map_x;
    (void)map_y;
}

void Creature::setSquare(uint32_t colour)
{
    squareColor = colour;
    squareStart = frameTick;
}

void Creature::setMoving(const Position& from, const Position& to)
{
    walkStart = frameTick;
    fromPosition = from;
    position = to;
}

void Creature::loadOutfitType()
{
    m_animationStart = frameTick;
    if (m_outfitType)
        return;
    ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
    // Type ids are 16 bits; a larger look value has no type.
    if (outfit.lookType != 0) {
        if (outfit.lookType <= 0xFFFF)
            m_outfitType = types->getOutfitType(static_cast<uint16_t>(outfit.lookType));
    } else if (outfit.lookItem != 0) {
        if (outfit.lookItem <= 0xFFFF)
            m_outfitType = types->getItemType(static_cast<uint16_t>(outfit.lookItem));
    } else {
        m_outfitType = types->getEffectType(kNoLookEffect);
    }
    if (!m_outfitType) {
        printf("Could not load outfit of type %d\n", static_cast<int>(outfit.lookType));
        return;
    }
    if (!m_outfitType->isGfxLoaded())
        m_outfitType->loadGfx();
}

void Creature::loadOutfit()
{
    unloadGfx();
    loadOutfitType();
    ObjectType* type = m_outfitType;
    if (!type || !currentEngine)
        return;
    const std::vector<uint16_t>& ids = type->spriteIds;
    const size_t layerSize = static_cast<size_t>(type->width) * type->height;
    for (size_t i = 0; i < ids.size(); ++i) {
        if (type->layers < 2 || layerSize == 0) {
            m_sprites.emplace_back(currentEngine->createSprite("Lumeth.spr", ids[i]));
            continue;
        }
        if ((i / layerSize) % 2 == 1) {
            // Colour-template layer.
            m_sprites.emplace_back();
            continue;
        }
        std::unique_ptr<Sprite> sprite(currentEngine->createSprite("Lumeth.spr", ids[i]));
        if (sprite && i + layerSize < ids.size()) {
            std::unique_ptr<Sprite> mask(currentEngine->createSprite("Lumeth.spr", ids[i + layerSize]));
            if (mask)
                sprite->colorizeFromTemplate(
                    mask.get(), static_cast<uint8_t>(outfit.head), static_cast<uint8_t>(outfit.body),
                    static_cast<uint8_t>(outfit.legs), static_cast<uint8_t>(outfit.feet));
        }
        m_sprites.push_back(std::move(sprite));
    }
}

bool Creature::isLoaded()
{
    if (!m_sprites.empty())
        return true;
    if (m_outfitType && m_outfitType->spriteIds.empty())
        return true;
    if (m_outfitType)
        printf("Need to reload gfx\n");
    else
        printf("No object, need to reload gfx\n");
    return false;
}

void Creature::unloadGfx()
{
    m_sprites.clear();
    m_outfitType = nullptr;
}

void Creature::resetWalkState()
{
    unloadGfx();
    m_stepPending = false;
    m_walkProgress = 1.0f;
}
