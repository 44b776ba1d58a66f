/*
 * Fills the shared hook table through which object types make, free and batch-load sprites.
 */
#include "render/object_type_sprites.h"

#include "app/globals.h"
#include "render/engine.h"
#include "render/kept_sprite_file.h"
#include "render/sprite.h"
#include "world/types/object_type.h"

void installObjectTypeSprites()
{
    ObjectTypeSpriteHooks& hooks = objectTypeSpriteHooks();
    hooks.create = [](uint16_t spriteId) -> Sprite* {
        // Reads currentEngine at each call, not at installation; without an engine the sprite is
        // null.
        return currentEngine ? currentEngine->createSprite("Lumeth.spr", spriteId) : nullptr;
    };
    hooks.destroy = [](Sprite* sprite) { delete sprite; };
    hooks.startBatch = openSpriteFileRound;
    hooks.endBatch = closeSpriteFileRound;
}
