/*
 * Holds one type's sprite ids and makes or frees the sprites on demand. Creation and destruction
 * go through a shared set of hooks, so this code needs no knowledge of the engine behind them.
 * loadGfx fills the sprite list in id order, and the destructor empties it.
 */
#include "world/types/object_type.h"

#include "app/globals.h"

ObjectTypeSpriteHooks& objectTypeSpriteHooks()
{
    static ObjectTypeSpriteHooks hooks;
    return hooks;
}

void ObjectTypeSpriteFree::operator()(Sprite* sprite) const
{
    if (sprite != nullptr && objectTypeSpriteHooks().destroy != nullptr)
        objectTypeSpriteHooks().destroy(sprite);
}

ObjectType::ObjectType(uint32_t typeId) : id(typeId) {}

ObjectType::~ObjectType()
{
    unloadGfx();
}

bool ObjectType::wouldLoadGfx() const
{
    return sprites.size() != spriteCount && currentEngine && objectTypeSpriteHooks().create != nullptr;
}

void ObjectType::loadGfx()
{
    if (!wouldLoadGfx())
        return;
    // A partial set cannot occur through this class; start over so the list matches the ids.
    unloadGfx();
    sprites.reserve(spriteIds.size());
    // The destructor closes the batch on leaving loadGfx, even by an exception, and calls endBatch
    // only if startBatch was called.
    struct Batch {
        void (*end)() = nullptr;
        Batch()
        {
            const ObjectTypeSpriteHooks& hooks = objectTypeSpriteHooks();
            if (hooks.startBatch && hooks.endBatch) {
                hooks.startBatch();
                end = hooks.endBatch;
            }
        }
        ~Batch()
        {
            if (end)
                end();
        }
    } batch;
    for (uint16_t spriteId : spriteIds)
        sprites.emplace_back(objectTypeSpriteHooks().create(spriteId));
}

void ObjectType::unloadGfx()
{
    sprites.clear();
    // clear() alone would keep the list's capacity allocated.
    sprites.shrink_to_fit();
}

bool ObjectType::isGfxLoaded() const
{
    return !sprites.empty() && spriteCount != 0;
}

Sprite* ObjectType::getSprite(uint32_t index) const
{
    return index < sprites.size() ? sprites[index].get() : nullptr;
}
