/*
 * Chooses the object type that shows a creature, keeps coloured copies of that type's sprites, and
 * draws them with target frames, name, health bar and icons. loadOutfit drops the old copies,
 * picks the type and fills m_sprites in the order of the type's sprite ids, so blit can index both
 * alike. advanceWalk moves m_walkProgress on; blit and drawInfo turn it into the same pixel
 * offset, which keeps bar and creature together. The creature's own fields come through
 * getCreatureFacts at each use. loadOutfitType alone makes no copies, so a type with sprite ids is
 * not drawn until loadOutfit has run.
 */
#include "render/creature_ui.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "world/types/direction.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

// Magic effect that shows a creature with neither look type nor look item.
const uint16_t NO_LOOK_EFFECT = 13;

// How far from the player a creature still shows its name, bar and icons.
const int INFO_COLUMNS = 7;
const int INFO_ROWS = 5;

// x and y moves of the step directions, by Direction.
const int WALK_MOVES[STEP_DIRECTIONS][2] = {{0, -1}, {1, 0},   {0, 1}, {-1, 0},
                                            {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};

struct SheetPosition {
    int x, y;
};

// Status icons in the UI sheet, by value from 1.
const SheetPosition SHIELD_ICONS[] = {{76, 236}, {87, 236},  {65, 236},  {54, 236},  {87, 214},
                                      {76, 214}, {179, 261}, {168, 261}, {179, 261}, {168, 261}};
// The fifth skull lies apart from the row of the first four, so the positions are listed rather
// than computed.
const SheetPosition SKULL_ICONS[] = {{65, 225}, {54, 225}, {76, 225}, {87, 225}, {98, 297}};
const SheetPosition EMBLEM_ICONS[] = {{287, 218}, {298, 218}, {309, 218}};
// Icons are 11 pixels square and 13 apart, which leaves a gap of two pixels.
const int ICON_SIZE = 11;
const int ICON_STEP = 13;

// N is deduced from the table, so the range check follows when icons are added or removed.
template <size_t N>
void drawIcon(Sprite* sheet, const SheetPosition (&table)[N], uint32_t value, int x, int y)
{
    // Value 0 means no icon, and a value past the table draws nothing: skull 5 takes the last
    // entry, skull 6 is ignored.
    if (value == 0 || value > N)
        return;
    const SheetPosition& p = table[value - 1];
    sheet->blit(static_cast<float>(x), static_cast<float>(y), static_cast<float>(p.x),
                static_cast<float>(p.y), ICON_SIZE, ICON_SIZE);
}

// A look type wins over a look item, and the magic effect is used only when both are 0. A look
// value that is too large gives null instead of falling through to the next choice.
ObjectType* chooseType(const Outfit& outfit)
{
    ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
    // Type ids are 16 bits; a larger look value has no type.
    if (outfit.lookType != 0)
        return outfit.lookType <= 0xFFFF ? types->getOutfitType(static_cast<uint16_t>(outfit.lookType))
                                         : nullptr;
    if (outfit.lookItem != 0)
        return outfit.lookItem <= 0xFFFF ? types->getItemType(static_cast<uint16_t>(outfit.lookItem))
                                         : nullptr;
    return types->getEffectType(NO_LOOK_EFFECT);
}

}  // namespace

CreatureUI::CreatureUI()
{
    resetWalkState();
}

CreatureUI::~CreatureUI()
{
    unloadGfx();
}

void CreatureUI::unloadGfx()
{
    m_sprites.clear();
    m_outfitType.reset();
}

void CreatureUI::resetWalkState()
{
    unloadGfx();
    m_stepPending = false;
    m_walkProgress = 1.0f;
}

void CreatureUI::loadOutfitType()
{
    // The clock restarts even when the type is already held and the rest of the method is skipped.
    m_animationStart = frameTick;
    if (m_outfitType)
        return;
    const Outfit& outfit = getCreatureFacts().creature->outfit;
    ObjectType* type = chooseType(outfit);
    if (!type) {
        printf("Could not load outfit of type %d\n", static_cast<int>(outfit.lookType));
        return;
    }
    // The type is watched rather than held, so this creature does not count among its users.
    m_outfitType.watch(type);
    if (!type->isGfxLoaded())
        type->loadGfx();
}

// The caller owns the returned sprite.
Sprite* CreatureUI::newCopyOf(const Sprite& loaded)
{
    if (Sprite* own = loaded.newEmpty())
        return own;
    // A blank sprite of size 0 has no image of its own; it takes the copy.
    return currentEngine->createBlankSprite(0, 0, 0, 0, 0, 0);
}

void CreatureUI::loadOutfit()
{
    // Forgetting the type first matters: loadOutfitType returns early while one is held, and a
    // changed outfit would keep its old look.
    unloadGfx();
    loadOutfitType();
    ObjectType* type = m_outfitType.get();
    // Without an engine the type stays chosen but no copies exist, so isLoaded reports false for a
    // type with sprite ids.
    if (!type || !currentEngine)
        return;
    const Outfit& outfit = getCreatureFacts().creature->outfit;
    const std::vector<uint16_t>& ids = type->spriteIds;
    // Sprites of one layer lie together, so a layer is width times height entries long.
    const size_t layerSize = static_cast<size_t>(type->width) * type->height;
    // The test for a zero layer size also keeps isTemplate from dividing by 0.
    const bool coloured = type->layers >= 2 && layerSize != 0;
    // Layers alternate between picture and template. With a 2 x 1 type of two layers, sprites 0
    // and 1 are picture, 2 and 3 their templates, 4 and 5 picture again.
    auto isTemplate = [&](size_t i) { return coloured && (i / layerSize) % 2 == 1; };

    // The copies of the type's loaded sprites share one allocation for their pixels.
    size_t bytes = 0;
    // Only sprites the type has loaded are counted, as those read from the file below are not
    // copied into the store.
    for (size_t i = 0; i < ids.size(); ++i)
        if (Sprite* loaded = isTemplate(i) ? nullptr : type->getSprite(static_cast<uint32_t>(i)))
            bytes += PixelStore::bytesFor(loaded->getSurface());
    PixelStore store(bytes);

    const uint8_t head = static_cast<uint8_t>(outfit.head);
    const uint8_t body = static_cast<uint8_t>(outfit.body);
    const uint8_t legs = static_cast<uint8_t>(outfit.legs);
    const uint8_t feet = static_cast<uint8_t>(outfit.feet);
    m_sprites.reserve(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) {
        // The null entry keeps m_sprites in step with the type's sprite ids; leaving it out would
        // shift each later index.
        if (isTemplate(i)) {
            // A colour-template layer: it colours the layer before it.
            m_sprites.emplace_back();
            continue;
        }
        // A copy of the type's loaded sprite, or, when the type has none there, the sprite of
        // that id read from the sprite file.
        Sprite* loaded = type->getSprite(static_cast<uint32_t>(i));
        std::unique_ptr<Sprite> sprite(loaded ? newCopyOf(*loaded)
                                              : currentEngine->createSprite("Lumeth.spr", ids[i]));
        // The last layer of the list has no template after it and keeps its own colours.
        Sprite* templ = nullptr;
        // Owns a template read from the file until this pass ends; a template that belongs to the
        // type must not be deleted here.
        std::unique_ptr<Sprite> fileTemplate;
        if (sprite && coloured && i + layerSize < ids.size()) {
            templ = type->getSprite(static_cast<uint32_t>(i + layerSize));
            if (!templ) {
                fileTemplate.reset(currentEngine->createSprite("Lumeth.spr", ids[i + layerSize]));
                templ = fileTemplate.get();
            }
        }
        // A loaded sprite is copied, with colouring if there is a template, and the type's own
        // image is left for other users. A sprite read from the file is already this creature's,
        // so it is coloured in place.
        if (sprite && loaded) {
            if (templ)
                sprite->copyColouredFrom(*loaded, templ, head, body, legs, feet, &store);
            else
                sprite->copyImageFrom(*loaded, &store);
        } else if (sprite && templ) {
            sprite->colorizeFromTemplate(templ, head, body, legs, feet);
        }
        m_sprites.push_back(std::move(sprite));
    }
}

bool CreatureUI::isLoaded()
{
    // The copies are checked first; a type without sprite ids also counts as loaded, since
    // reloading could add nothing.
    if (!m_sprites.empty())
        return true;
    ObjectType* type = m_outfitType.get();
    if (type && type->spriteIds.empty())
        return true;
    if (type)
        printf("Need to reload gfx\n");
    else
        printf("No object, need to reload gfx\n");
    return false;
}

// A step lasts groundSpeed / speed seconds. Speed 200 over ground 100 with a frame of 50 ms adds 2
// * 0.05 = 0.1, so the step takes about ten frames.
void CreatureUI::advanceWalk(int groundSpeed)
{
    if (m_walkProgress >= 1.0f) {
        m_walkProgress = 1.0f;
        return;
    }
    uint32_t speed = getCreatureFacts().creature->speed;
    // A creature that cannot move finishes its step at once (0 / 0 would never end it), as does
    // one over ground of speed 0.
    if (speed == 0 || groundSpeed == 0) {
        m_walkProgress = 1.0f;
        return;
    }
    m_walkProgress += (static_cast<float>(speed) / static_cast<float>(groundSpeed)) *
                      (static_cast<float>(frameTime) / 1000.0f);
    // walking() and blit compare the progress with exactly 1.0, so an overshoot has to be cut back
    // or the creature would never stand.
    if (m_walkProgress >= 1.0f)
        m_walkProgress = 1.0f;
}

// A pending step runs from the old tile outwards, a confirmed one from behind into the new tile.
// Going east at progress 0.25 and scale 1, dx is 8 while pending and -24 afterwards; the two
// differ by one tile of 32, so the picture does not jump when the position changes in between.
void CreatureUI::walkOffset(const CreatureFields& self, float& dx, float& dy, float scale) const
{
    // An unknown direction would read past WALK_MOVES; the offsets then stay as the caller set
    // them.
    if (self.walkDirection >= STEP_DIRECTIONS)
        return;
    const float b = 32.0f * scale;
    const float p = m_walkProgress;
    auto offset = [&](int move) {
        if (move > 0)
            return m_stepPending ? p * b : -(1.0f - p) * b;
        return m_stepPending ? -p * b : (1.0f - p) * b;
    };
    const int* moves = WALK_MOVES[self.walkDirection];
    // Only an axis with a move is written, so callers set both offsets to 0 first.
    if (moves[0] != 0)
        dx = offset(moves[0]);
    if (moves[1] != 0)
        dy = offset(moves[1]);
}

void CreatureUI::getWalkOffset(float& dx, float& dy, float scale)
{
    walkOffset(*getCreatureFacts().creature, dx, dy, scale);
}

void CreatureUI::blit(int x, int y, float scale, int map_x, int map_y)
{
    ObjectType* type = m_outfitType.get();
    if (!type)
        return;
    const CreatureFacts facts = getCreatureFacts();
    const CreatureFields& self = *facts.creature;
    // A 0 in either coordinate means the creature is drawn off the map.
    const bool onMap = map_x != 0 && map_y != 0;
    if (onMap) {
        // The type's own offset shifts the picture left and up, scaled with the tile.
        x = static_cast<int>(x - std::floor(type->offsetX * scale));
        y = static_cast<int>(y - std::floor(type->offsetY * scale));
    } else {
        // A large outfit fits one cell; a size of 0 (a type without sprites) leaves the scale.
        scale /= std::max<float>(1.0f, std::max(type->width, type->height));
    }
    if (!isLoaded()) {
        printf("Not loaded!\n");
        return;
    }

    // Sprite indices are reckoned in 64 bits, so a direction from the server beyond 0 to 3 lands
    // past the list instead of wrapping back into it.
    const uint64_t spriteSize = static_cast<uint64_t>(type->width) * type->height * type->layers;
    // Sprites are grouped by direction within a phase, and base skips the groups before the wanted
    // one. Items and effects have no directions and stay at 0.
    uint64_t base = 0;
    if (self.outfit.lookType != 0) {
        uint64_t d = DIRECTION_SOUTH;
        // A walking creature faces its step, a standing one its look direction.
        if (onMap)
            d = walking() ? self.walkDirection : self.lookDirection;
        base = spriteSize * d;
    }

    float dx = 0;
    float dy = 0;
    if (onMap)
        walkOffset(self, dx, dy, scale);

    uint64_t frame = 0;
    // Guards the remainders below, which would divide by 0 for a type with an empty pattern.
    const bool patterned = type->xdiv != 0 && type->ydiv != 0 && type->animcount != 0;
    // Three phases mean standing and two strides, driven by the step and not by the clock.
    if (type->animcount == 3) {
        if (m_walkProgress != 1.0f) {
            // The strides alternate by quarter of the step: progress 0.10 gives phase 1, 0.30
            // gives 30 / 25 % 2 + 1 = 2, 0.50 gives 1 again and 0.80 gives 2. Phase 0 is kept for
            // standing.
            uint64_t phase = static_cast<uint64_t>(static_cast<int>(m_walkProgress * 100) / 25 % 2 + 1);
            frame = phase * type->xdiv * type->ydiv * spriteSize;
        }
    } else if (patterned &&
               (type->animateAlways || (self.outfit.lookType == 0 && self.outfit.lookItem == 0))) {
        // Each phase lasts 100 ms, counted from when loadOutfitType last ran.
        uint64_t phase = ((frameTick - m_animationStart) / 100) % type->animcount;
        frame =
            spriteSize * (type->xdiv * ((static_cast<uint32_t>(map_y) % type->ydiv) + type->ydiv * phase) +
                          (static_cast<uint32_t>(map_x) % type->xdiv));
    }

    const float cell = 32.0f * scale;
    // The frames are drawn before the sprites and so lie under the creature. Attack wins over
    // follow when both name this creature.
    if (currentEngine) {
        // The frame of alpha 0 that would go under the creature in a square's first second is left
        // out: blending shows nothing of it, but the SDL engine fills outlines opaque and would
        // draw it black, so both engines show the same.
        if (self.id == facts.attackTargetId)
            currentEngine->drawRectangleOutline(x + 1 + dx, y + 1 + dy, cell, cell, 224, 64, 64, 255,
                                                2 * scale);
        else if (self.id == facts.followTargetId)
            currentEngine->drawRectangleOutline(x + 2 + dx, y + 2 + dy, cell, cell, 64, 224, 64, 255,
                                                2 * scale);
        if (onMap && frameTick <= self.squareStart + 1000) {
            // The byte is 36 * red + 6 * green + blue with parts from 0 to 5, each widened by 51.
            // For 180 that is 5, 0, 0, so the square is 255, 0, 0.
            uint32_t c = self.squareColor;
            currentEngine->drawRectangleOutline(
                x + dx, y + dy, 34 * scale, 34 * scale, static_cast<float>(c / 36 * 51),
                static_cast<float>(c / 6 % 6 * 51), static_cast<float>(c % 6 * 51), 255, 2 * scale);
        }
    }

    const uint64_t count = m_sprites.size();
    // Gives null both past the list and for a template layer, so one test covers either case.
    auto spriteAt = [&](uint64_t index) -> Sprite* {
        return index < count ? m_sprites[index].get() : nullptr;
    };
    // Addons are further pattern rows of the same direction and phase: the first lies one row of
    // xdiv groups on, the second two.
    const uint64_t addonStep = static_cast<uint64_t>(type->xdiv) * spriteSize;
    for (int j = 0; j < type->height; ++j) {
        for (int k = 0; k < type->width; ++k) {
            // Column 0 is the cell at (x, y); further columns go left and further rows up, so a
            // large outfit extends up and left from its tile.
            const float px = static_cast<float>(static_cast<int>(x - 32 * k * scale + dx));
            const float py = static_cast<float>(static_cast<int>(y - 32 * j * scale + dy));
            // Addresses the picture layer only, as its template is already worked into the copy.
            // For a 2 x 1 type of two layers and xdiv 4, a group is 4 sprites: direction 2
            // standing uses 8 and 9, and the first addon 16 further on, 24 and 25.
            const uint64_t i = base + frame + static_cast<uint64_t>(j) * type->width + k;
            if (i < count) {
                if (Sprite* s = m_sprites[i].get())
                    s->stretchBlit(px, py, 0, 0, 32, 32, cell, cell);
                else
                    printf("Warning: rendering creature failed since sprite %d is NULL\n",
                           static_cast<int>(i));
            }
            // With a single row there are no addons, and the step would land in the next animation
            // phase.
            if (type->ydiv == 1)
                continue;
            if (self.outfit.addons & 1) {
                if (Sprite* s = spriteAt(i + addonStep))
                    s->stretchBlit(px, py, 0, 0, 32, 32, cell, cell);
            }
            if (self.outfit.addons & 2) {
                if (Sprite* s = spriteAt(i + 2 * addonStep))
                    s->stretchBlit(px, py, 0, 0, 32, 32, cell, cell);
            }
        }
    }
}

void CreatureUI::drawInfo(int x, int y, float scale)
{
    const CreatureFacts facts = getCreatureFacts();
    const CreatureFields& self = *facts.creature;
    ObjectType* type = m_outfitType.get();
    if (!type) {
        // Without a type, information is still drawn for an id with bit 28 set and bit 29 clear,
        // or for a creature with a look item.
        const bool playerLike = (self.id & (1u << 28)) != 0 && (self.id & (1u << 29)) == 0;
        if (!playerLike && self.outfit.lookItem == 0)
            return;
    }
    const Position& p = self.position;
    const Position& me = facts.playerPosition;
    // The distance test needs a real map position; a creature with a 0 coordinate skips it. The
    // subtraction is done in 64 bits so that it cannot wrap.
    if (p.x != 0 && p.y != 0) {
        const int64_t columns = std::llabs(static_cast<int64_t>(p.x) - static_cast<int64_t>(me.x));
        const int64_t rows = std::llabs(static_cast<int64_t>(p.y) - static_cast<int64_t>(me.y));
        if (columns > INFO_COLUMNS || rows > INFO_ROWS)
            return;
    }
    float dx = 0;
    float dy = 0;
    walkOffset(self, dx, dy, scale);

    int l = 0;
    if (type && ((type->offsetX == 8 && type->offsetY == 8) ||
                 (self.outfit.lookType == 0 && self.outfit.lookItem == 0)))
        l = 8;
    // Centres the 26 pixel bar on the tile: at x 100, scale 1 and no shift, nx is 103 and the
    // bar's middle 116.
    int nx = static_cast<int>(x + dx + 16 * scale - l * scale - 13);
    int ny = static_cast<int>(y + dy - l * scale - 3);
    // Near the top edge the bar moves down to 12, which leaves room for the name drawn 12 pixels
    // above it.
    if (ny < 1)
        ny = 12;
    if (options.shownames)
        drawName(nx, ny, scale);
    // The icons do not depend on the shownames option.
    drawIcons(nx + 23, ny + 4);
}

void CreatureUI::drawName(int x, int y, float)
{
    const CreatureFacts facts = getCreatureFacts();
    const CreatureFields& self = *facts.creature;
    // A creature at 0 health loses its name and bar, but the player keeps them.
    if (self.health == 0 && self.id != facts.playerId)
        return;
    if (!currentEngine)
        return;
    // The limit keeps a huge health value from turning negative in the cast to int.
    const Color c = getHealthColor(static_cast<int>(std::min<uint32_t>(self.health, 0x7FFFFFFF)));
    // A black box one pixel larger on each side frames the bar; at 50 percent the coloured part is
    // 13 of 26 pixels wide.
    currentEngine->drawRectangle(x - 1, y - 1, 28, 4, 0, 0, 0, 255);
    currentEngine->drawRectangle(x, y, self.health / 100.0f * 26, 2, c.r, c.g, c.b, c.a);
    std::string text = self.name;
    // toupper is undefined for negative values, so a char above 127 must pass through unsigned
    // char.
    if (!text.empty())
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    float w = currentEngine->measureText(text.c_str(), "gamefont");
    currentEngine->drawTextClamped(text.c_str(), "gamefont", static_cast<int>(x + 14 - w * 0.5f), y - 12, c.r,
                                   c.g, c.b);
}

void CreatureUI::drawIcons(int x, int y)
{
    // Read afresh on each call, because reloadSkin replaces the sheet.
    Sprite* sheet = currentEngine ? currentEngine->m_uiSheet : nullptr;
    if (!sheet)
        return;
    const CreatureFacts facts = getCreatureFacts();
    const CreatureFields& self = *facts.creature;
    drawIcon(sheet, SHIELD_ICONS, self.shield, x, y);
    // Any non-zero value takes up a place, even one without an icon in the table.
    if (self.shield != 0)
        x += ICON_STEP;
    drawIcon(sheet, SKULL_ICONS, self.skull, x, y);
    if (self.skull != 0)
        x += ICON_STEP;
    drawIcon(sheet, EMBLEM_ICONS, self.emblem, x, y);
}

CreatureUI::Color CreatureUI::getHealthColor(int percent)
{
    // The limits are exclusive: 93 gets the brightest green, 92 the next colour down.
    if (percent > 92)
        return {0, 188, 0, 255};
    if (percent > 60)
        return {80, 161, 80, 255};
    if (percent > 30)
        return {161, 161, 0, 255};
    if (percent > 8)
        return {160, 39, 39, 255};
    if (percent > 3)
        return {160, 0, 0, 255};
    return {79, 0, 0, 255};
}
