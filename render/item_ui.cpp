#include "render/item_ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <typeinfo>
#include <vector>

#include "app/globals.h"
#include "app/logger.h"
#include "render/engine.h"
#include "render/item_cell.h"
#include "render/sprite.h"
#include "render/sprite_sdl.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

using item_cell::displaced;
using item_cell::drawCell;
using item_cell::FLUID_SPRITES;
using item_cell::stackSprite;

// ObjectType::getSprite, here where every item of the map is drawn without a call.
inline __attribute__((always_inline)) void drawSprite(ObjectType* type, uint32_t index, int x, int y,
                                                      float scale)
{
    const std::vector<ObjectTypeSprite>& sprites = type->getSprites();
    if (index < sprites.size())
        if (Sprite* s = sprites[index].get())
            drawCell(s, x, y, scale);
}

void drawSprite(ObjectType* type, uint32_t index, float x, float y, float scale)
{
    const std::vector<ObjectTypeSprite>& sprites = type->getSprites();
    if (index < sprites.size())
        if (Sprite* s = sprites[index].get())
            s->stretchBlit(x, y, 0, 0, 32, 32, 32 * scale, 32 * scale);
}

}  // namespace

ItemUI::ItemUI(uint16_t id) : m_itemId(id)
{
    ObjectType* type = ObjectTypeRegistry::getInstance()->getItemType(id);
    if (id > 99 && type)
        m_type.hold(type);
    else
        logPrintf(0, LOG_ERROR, "[ItemUI::ItemUI] Invalid item %d\n", int(id));
}

ItemUI::~ItemUI()
{
    // The reference lets go with its holder; a type deleted since is not touched.
    if (!ObjectTypeRegistry::getInstance()->isLoaded)
        printf("Destroying item %d after dat was unloaded\n", int(m_itemId));
}

void ItemUI::reportMissingSprite(uint32_t index, const ObjectType* type, uint8_t count,
                                 uint32_t animationTime, uint32_t spriteSize, int map_x, int map_y) const
{
    printf("warning: active: %d out of %d (itemid %d)\n", int(index), int(type->spriteCount), int(m_itemId));
    int xPart = map_x % type->xdiv;
    int yPart = map_y % type->ydiv;
    int animPart = int(animationTime % type->animcount);
    printf("generated from: \n(map_x[%d] %% obj->xdiv[%d] + (map_y[%d] %% "
           "obj->ydiv[%d])[%d]*obj->xdiv[%d]"
           "   [%d] + \n(animationTime[%d] %% "
           "obj->animcount[%d])[%d]*obj->xdiv*obj->ydiv[%d])  [%d]* "
           "\nspriteSize[%d];\n",
           map_x, int(type->xdiv), map_y, int(type->ydiv), yPart, int(type->xdiv), yPart * type->xdiv,
           int(animationTime), int(type->animcount), animPart, animPart * type->xdiv * type->ydiv,
           xPart + yPart * type->xdiv + animPart * type->xdiv * type->ydiv, int(spriteSize));
    printf("Sizeof fluidcolormap: %d\n", int(sizeof(FLUID_SPRITES)));
    printf("Count: %d\n", int(count));
}

void ItemUI::drawSprites(uint32_t index, ObjectType* type, uint8_t count, uint32_t animationTime,
                         uint32_t spriteSize, int map_x, int map_y, float x, float y, float scale) const
{
    // Fields read once: drawing a sprite may touch any memory, as far as the compiler knows.
    const int layers = type->layers, height = type->height, width = type->width;
    const uint32_t spriteCount = type->spriteCount;
    const float cell = 32 * scale;
    for (int l = 0; l < layers; ++l) {
        for (int j = 0; j < height; ++j) {
            for (int k = 0; k < width; ++k) {
                if (index < spriteCount) {
                    drawSprite(type, index, x - cell * k, y - cell * j, scale);
                    ++index;
                } else {
                    reportMissingSprite(index, type, count, animationTime, spriteSize, map_x, map_y);
                }
            }
        }
    }
}

void ItemUI::blitItem(int x, int y, uint8_t count, ObjectType* type, float scale, int map_x, int map_y)
{
    if (!type)
        return;
    x = displaced(x, type->offsetX, scale);
    y = displaced(y, type->offsetY, scale);
    // ObjectType::isGfxLoaded without the call.
    if (type->getSprites().empty() || type->spriteCount == 0)
        type->loadGfx();
    // Without sprites there is nothing to draw (and no pattern counts to divide by).
    if (type->spriteCount == 0)
        return;

    if (type->isStackable) {
        if (type->spriteCount < 8) {
            drawSprite(type, 0, x, y, scale);
            return;
        }
        drawSprite(type, stackSprite(count), x, y, scale);
    } else {
        uint32_t animationTime = frameTick / 500;
        uint32_t spriteSize = uint32_t(type->width) * type->height * type->layers;
        uint32_t index = item_cell::firstIndex(type, count, map_x, map_y, animationTime, spriteSize);
        // Most types are one sprite, drawn without the loops.
        if (type->layers == 1 && type->height == 1 && type->width == 1) {
            if (index < type->spriteCount)
                drawSprite(type, index, x, y, scale);
            else
                reportMissingSprite(index, type, count, animationTime, spriteSize, map_x, map_y);
        } else {
            drawSprites(index, type, count, animationTime, spriteSize, map_x, map_y, x, y, scale);
        }
    }

    if (map_x == 0 && map_y == 0 && (type->isStackable || type->hasCharges) && count >= 2)
        drawCount(x, y, count, scale);
}

bool ItemUI::drawsOnlyItsSprites(const ObjectType* type, int map_x, int map_y)
{
    // A count label is drawn only at map position (0, 0); a position left of or above the map's
    // origin makes pattern indices the formula does not expect.
    if (!type || type->getSprites().empty() || type->spriteCount == 0 || (map_x == 0 && map_y == 0) ||
        map_x < 0 || map_y < 0)
        return false;
    // The most sprites an item of the type draws from any first index blitItem picks: one for
    // a stackable; otherwise the pattern size from an index below spriteCount (a fluid), from
    // 0 (a fixed pattern) or from a pattern of xdiv x ydiv x animcount.
    const uint64_t size = uint64_t(type->width) * type->height * type->layers;
    uint64_t needed = size;
    if (type->isStackable)
        needed = 1;
    else if (type->isFluidContainer || type->isSplash)
        needed = size <= 1 ? 1 : uint64_t(type->spriteCount) + size;
    else if (!type->fixedPattern)
        needed = size * type->xdiv * type->ydiv * type->animcount;
    return needed <= type->spriteCount;
}

bool ItemUI::drawsOnlyOutside(const ObjectType* type, int x, int y, float scale, int map_x, int map_y,
                              int left, int top, int width, int height)
{
    if (!drawsOnlyItsSprites(type, map_x, map_y))
        return false;
    // The sprites lie from the displaced cell up and to the left over width x height cells; a
    // pixel more on every side covers the truncations.
    const int cell = int(std::ceil(32 * scale));
    const int right = displaced(x, type->offsetX, scale) + cell + 1;
    const int bottom = displaced(y, type->offsetY, scale) + cell + 1;
    const int leftmost = right - cell * std::max<int>(1, type->width) - 2;
    const int topmost = bottom - cell * std::max<int>(1, type->height) - 2;
    return right <= left || bottom <= top || leftmost >= left + width || topmost >= top + height;
}

void ItemUI::drawCount(int x, int y, uint8_t count, float scale)
{
    if (!currentEngine)
        return;
    std::string text = std::to_string(int(count));
    int m = int(32 * scale);
    int w = int(currentEngine->measureText(text.c_str(), "gamefont"));
    currentEngine->drawText(text.c_str(), "gamefont", x + m - w, y + m - 12, 215);
}
