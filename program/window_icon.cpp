/*
 * Sets the window caption, then builds the icon from two sprites of one outfit, the second being
 * the template that colours the first. If the outfit or its sprites are missing, only the caption
 * is set. startUp calls it after loading the object types it looks up.
 */
#include "program/window_icon.h"

#include <SDL/SDL.h>
#include <cstdio>
#include <memory>

#include "render/sprite_sdl.h"
#include "world/types/direction.h"
#include "world/types/object_type_registry.h"

namespace {

const uint16_t ICON_OUTFIT = 58;
const uint8_t ICON_HEAD = 79;
const uint8_t ICON_BODY = 94;
const uint8_t ICON_LEGS = 88;
const uint8_t ICON_FEET = 82;

}  // namespace

void setWindowIcon()
{
    printf("Setting icon\n");
    SDL_WM_SetCaption("ZUNT v0.3.2", "ZUNT v0.3.2");

    const ObjectType* outfit = ObjectTypeRegistry::getInstance()->getOutfitType(ICON_OUTFIT);
    if (!outfit)
        return;
    // The first sprite of the outfit facing south, followed by its colour template.
    const size_t position = unsigned(DIRECTION_SOUTH) * outfit->width * outfit->height * outfit->layers;
    // The template at position + 1 must exist too: with 8 sprites, position 7 is refused.
    if (position + 1 >= outfit->spriteIds.size())
        return;
    std::unique_ptr<Sprite> icon(new SpriteSDL("Lumeth.spr", outfit->spriteIds[position]));
    std::unique_ptr<Sprite> colourTemplate(new SpriteSDL("Lumeth.spr", outfit->spriteIds[position + 1]));
    icon->colorizeFromTemplate(colourTemplate.get(), ICON_HEAD, ICON_BODY, ICON_LEGS, ICON_FEET);
    icon->setAsWindowIcon();
}
