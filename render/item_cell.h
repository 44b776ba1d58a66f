#ifndef ZUNT_RENDER_ITEM_CELL_H
#define ZUNT_RENDER_ITEM_CELL_H

// How an item's sprites are picked and a cell of them drawn: shared by ItemUI::blitItem and the
// map view, which picks the sprite of a one-sprite item as it reads the floor and draws it
// without the blit's checks.

#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "app/globals.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "render/sprite_sdl.h"
#include "world/types/object_type.h"

namespace item_cell {

// Sprite index of each fluid subtype 0 to 16.
constexpr int FLUID_SPRITES[17] = {0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 1};

// a % b for a pattern size b of at least 1; a size of 1, the common case, takes no division.
inline int patternPart(int a, int b)
{
    return b == 1 ? 0 : a % b;
}

inline uint32_t patternPart(uint32_t a, uint32_t b)
{
    return b == 1 ? 0 : a % b;
}

// The drawing position less the type's displacement; most types have none.
inline int displaced(int v, uint16_t offset, float scale)
{
    return offset == 0 ? v : int(v - std::floor(offset * scale));
}

// The sprite of a stack of that count.
inline int stackSprite(uint8_t count)
{
    if (count == 0)
        return 0;
    if (count <= 4)
        return count - 1;
    if (count <= 9)
        return 4;
    if (count <= 24)
        return 5;
    if (count <= 49)
        return 6;
    if (count <= 100)
        return 7;
    return 0;
}

// The first sprite index of a type that is not stackable and has sprites (spriteCount above 0):
// a fluid's colour or animation, 0 for a fixed pattern, else the pattern at the map position and
// the animation time. May lie beyond the sprites.
inline uint32_t firstIndex(const ObjectType* type, uint8_t count, int map_x, int map_y,
                           uint32_t animationTime, uint32_t spriteSize)
{
    if (type->isFluidContainer || type->isSplash) {
        if (count > 16)
            return animationTime % type->spriteCount;
        const uint32_t index = FLUID_SPRITES[count];
        return index >= type->spriteCount ? 0 : index;
    }
    if (type->fixedPattern)
        return 0;
    return spriteSize * (type->xdiv * (patternPart(map_y, type->ydiv) +
                                       type->ydiv * patternPart(animationTime, uint32_t(type->animcount))) +
                         patternPart(map_x, type->xdiv));
}

// Sprite::stretchBlit of a cell's sprite at (x, y); a sprite of the SDL engine takes the position
// as it is (no conversions when unscaled).
inline __attribute__((always_inline)) void drawCell(Sprite* s, int x, int y, float scale)
{
    if (scale == 1.0f && typeid(*s) == typeid(SpriteSDL))
        static_cast<SpriteSDL*>(s)->drawCell(currentEngine ? currentEngine->m_screen : nullptr, x, y, scale);
    else
        s->stretchBlit(static_cast<float>(x), static_cast<float>(y), 0, 0, 32, 32, 32 * scale, 32 * scale);
}

// The one sprite ItemUI::blitItem draws for an item of the type with that count at that map
// position when that sprite is all it draws: the type's sprites are loaded, the item is one
// sprite (a stack, or one layer of one cell), the index lies within the sprites (no warning) and
// there is no count label (not at map position 0, 0). Null otherwise, and where blitItem draws
// nothing at all. The sprite goes at the blit's position displaced by the type's offsets.
inline Sprite* singleCell(const ObjectType* type, uint8_t count, int map_x, int map_y)
{
    if (!type || (map_x == 0 && map_y == 0))
        return nullptr;
    const std::vector<ObjectTypeSprite>& sprites = type->getSprites();
    const uint32_t spriteCount = type->spriteCount;
    if (sprites.empty() || spriteCount == 0)
        return nullptr;
    uint32_t index = 0;
    if (type->isStackable) {
        index = spriteCount < 8 ? 0 : static_cast<uint32_t>(stackSprite(count));
    } else {
        if (type->layers != 1 || type->height != 1 || type->width != 1)
            return nullptr;
        index = firstIndex(type, count, map_x, map_y, frameTick / 500, 1);
        if (index >= spriteCount)
            return nullptr;
    }
    return index < sprites.size() ? sprites[index].get() : nullptr;
}

// True when singleCell gives the type's first sprite, whatever the count, the map position (but
// 0, 0) and the time: a loaded type of one sprite that is a small stack or draws no pattern.
inline bool fixedCell(const ObjectType* type)
{
    if (type->getSprites().empty() || type->spriteCount == 0)
        return false;
    if (type->isStackable)
        return type->spriteCount < 8;
    return !type->isFluidContainer && !type->isSplash && type->layers == 1 && type->height == 1 &&
           type->width == 1 &&
           (type->fixedPattern || (type->xdiv == 1 && type->ydiv == 1 && type->animcount == 1));
}

}  // namespace item_cell

#endif
