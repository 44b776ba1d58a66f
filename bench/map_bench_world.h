/*
 * Supplies a repeatable scene for drawing benchmarks in three matching parts: sprite pictures, the
 * object types that refer to them, and the world made of those types. The id constants tie the
 * parts together, so a changed count must be followed by all three. benchDat() and benchSprites()
 * only return data, which the caller has to write or load. buildWorld() creates things by type id,
 * so the types are loaded before it is called. It fills the shared Map, Creatures and
 * PlayerGlobals instances and sets the global frame clock.
 */
#ifndef ZUNT_BENCH_MAP_BENCH_WORLD_H
#define ZUNT_BENCH_MAP_BENCH_WORLD_H

// The world of the map view benchmarks: 18 x 14 cells on 8 floors (the column above the player
// open), 2 or 3 things a tile, 20 walking named creatures in coloured outfits, 30 lights, 10
// rising texts and 5 missiles, on a data file and sprite file of their own. frameTick is fixed
// and no frame time passes, so every frame draws the same.

#include <string>

#include "app/globals.h"

#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/world_model.h"

namespace map_bench {

constexpr int GROUND_TYPES = 4;
constexpr int ITEM_TYPES = 12;
constexpr int LAMP_TYPES = 4;
// Item ids from 100: grounds, ordinary items, lamps (light levels 3 to 6).
constexpr uint16_t FIRST_GROUND = 100;
// With the counts above, grounds are 100 to 103, ordinary items 104 to 115 and lamps 116 to 119.
constexpr uint16_t FIRST_ITEM = FIRST_GROUND + GROUND_TYPES;
constexpr uint16_t FIRST_LAMP = FIRST_ITEM + ITEM_TYPES;
// Outfit 1: 4 directions x 3 phases, two layers: 24 sprite ids after the items.
constexpr int ITEM_SPRITES = GROUND_TYPES + ITEM_TYPES + LAMP_TYPES;
// Sprite ids start at 1: items use 1 to 20, the outfit 21 to 44 and the missile 45 to 53, which
// makes SPRITES 53.
constexpr int OUTFIT_FIRST_SPRITE = ITEM_SPRITES + 1;
constexpr int OUTFIT_SPRITES = 24;
constexpr int MISSILE_FIRST_SPRITE = OUTFIT_FIRST_SPRITE + OUTFIT_SPRITES;
constexpr int SPRITES = MISSILE_FIRST_SPRITE + 9 - 1;

constexpr int CREATURES = 20;
constexpr int LIGHTS = 30;
constexpr int TEXTS = 10;
constexpr int MISSILES = 5;
const Position PLAYER_AT(1000, 1000, 7);
constexpr uint32_t PLAYER_ID = 0x10000001;
constexpr uint32_t FRAME_TICK = 500000;

inline SprImage spriteImage(int id)
{
    // The unsigned product wraps and keeps its low 24 bits, so id 1 gives 0x3779B1. The odd
    // multiplier gives every id here a different colour.
    const uint32_t colour = static_cast<uint32_t>(id * 2654435761u) & 0xFFFFFF;
    if (id <= GROUND_TYPES)
        return SprImage::solid(colour);
    SprImage image;
    // The outfit's sprites alternate between picture and colour template: 21 is a picture, 22 its
    // template, and so on to 44.
    if (id >= OUTFIT_FIRST_SPRITE && id < MISSILE_FIRST_SPRITE && (id - OUTFIT_FIRST_SPRITE) % 2 == 1) {
        // A colour template: head, body, legs, feet.
        image.fillRect(12, 2, 8, 8, 0xFFFF00);
        image.fillRect(9, 10, 14, 10, 0xFF0000);
        image.fillRect(9, 20, 14, 6, 0x00FF00);
        image.fillRect(9, 26, 14, 4, 0x0000FF);
        return image;
    }
    // Size and place vary with the id but stay inside 32 pixels: the right edge is at most 9 + 22
    // = 31, the bottom at most 8 + 22 = 30.
    image.fillRect(3 + id % 7, 4 + id % 5, 14 + id % 9, 16 + id % 7, colour);
    image.fillRect(10, 2, 6, 6, colour ^ 0xFFFFFF);
    return image;
}

inline DatFile benchDat()
{
    DatFile dat(DatLayout::V780, datSignatureOfRow(datSignatureRowCount()));
    // Runs through the three item loops in the order of the id constants, reaching
    // OUTFIT_FIRST_SPRITE after them. Reordering the loops would break the match with
    // spriteImage().
    int sprite = 1;
    for (int i = 0; i < GROUND_TYPES; ++i) {
        DatObject& o = dat.addItem();
        o.ground = true;
        o.groundSpeed = 150;
        o.firstSpriteId = static_cast<uint16_t>(sprite++);
    }
    for (int i = 0; i < ITEM_TYPES; ++i) {
        DatObject& o = dat.addItem();
        o.firstSpriteId = static_cast<uint16_t>(sprite++);
        // Of the twelve items, 105, 109 and 113 get a top order and 106, 110 and 114 are raised by
        // 8; the rest stay plain.
        if (i % 4 == 1)
            o.topOrder = 1;
        if (i % 4 == 2) {
            o.elevation = true;
            o.elevationHeight = 8;
        }
    }
    for (int i = 0; i < LAMP_TYPES; ++i) {
        DatObject& o = dat.addItem();
        o.firstSpriteId = static_cast<uint16_t>(sprite++);
        o.light = true;
        o.lightLevel = static_cast<uint16_t>(3 + i);
        o.lightColor = 215;
    }
    // The sizes multiply to the sprites used: 2 * 4 * 3 = 24 here, and 3 * 3 = 9 for the missile.
    dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 3).firstSpriteId = OUTFIT_FIRST_SPRITE;
    dat.addMissile().setSize(1, 1, 1, 3, 3, 1, 1).firstSpriteId = MISSILE_FIRST_SPRITE;
    return dat;
}

// A tile that refuses the item leaves it with the caller, so it is deleted here.
inline void put(Tile* tile, uint16_t id)
{
    Item* item = Item::createItem(id, 0);
    if (!tile->addThing(item))
        delete item;
}

// The world of the frame, built once.
inline void buildWorld()
{
    clearWorldModelForNewGame();
    frameTick = FRAME_TICK;
    frameTime = 0;
    PlayerGlobals* player = PlayerGlobals::getInstance();
    player->playerId = PLAYER_ID;
    player->position = PLAYER_AT;
    player->worldLightLevel = 60;
    Map* map = Map::getInstance();
    int lights = 0;
    for (uint32_t z = 0; z <= 7; ++z) {
        // Each floor up shifts the 18 x 14 window one cell right and down: x runs from 991 to 1008
        // on floor 7 and from 998 to 1015 on floor 0. The skipped cell is c = 9, r = 7 on each
        // upper floor.
        const int d = static_cast<int>(z) - 7;
        for (int c = 0; c < 18; ++c)
            for (int r = 0; r < 14; ++r) {
                const uint32_t x = static_cast<uint32_t>(1000 + c - 9 - d);
                const uint32_t y = static_cast<uint32_t>(1000 + r - 7 - d);
                // The column above the player stays open, so every floor is drawn.
                if (z < 7 && x - PLAYER_AT.x == static_cast<uint32_t>(-d) &&
                    y - PLAYER_AT.y == static_cast<uint32_t>(-d))
                    continue;
                Tile* tile = map->setTile(x, y, z);
                // One number decides the contents of a cell. At c = 0, r = 0, z = 7 it is 49,
                // giving ground 101 and item 105, with no second item because 49 is odd.
                const int n = c * 31 + r * 17 + static_cast<int>(z) * 7;
                put(tile, static_cast<uint16_t>(FIRST_GROUND + n % GROUND_TYPES));
                put(tile, static_cast<uint16_t>(FIRST_ITEM + n % ITEM_TYPES));
                if (n % 2 == 0)
                    put(tile, static_cast<uint16_t>(FIRST_ITEM + (n / 2) % ITEM_TYPES));
                // n % 8 == 3 implies an odd n, so a lamp never joins a second item and a tile
                // holds at most three things. 32 cells qualify; the limit stops at 30.
                if (z == 7 && lights < LIGHTS && n % 8 == 3) {
                    put(tile, static_cast<uint16_t>(FIRST_LAMP + lights % LAMP_TYPES));
                    ++lights;
                }
            }
    }
    Creatures* creatures = Creatures::getInstance();
    for (int i = 0; i < CREATURES; ++i) {
        const uint32_t id = i == 0 ? PLAYER_ID : 0x40000000u + static_cast<uint32_t>(i);
        Creature* c = creatures->addCreature(id);
        c->name = i == 0 ? "Knight" : "Creature " + std::to_string(i);
        c->health = static_cast<uint32_t>(100 - i * 4);
        c->speed = 220;
        c->outfit.lookType = 1;
        c->outfit.head = static_cast<uint32_t>(i * 6 % 133);
        c->outfit.body = static_cast<uint32_t>(i * 11 % 133);
        c->outfit.legs = static_cast<uint32_t>(i * 17 % 133);
        c->outfit.feet = static_cast<uint32_t>(i * 23 % 133);
        c->shield = static_cast<uint32_t>(i % 3);
        c->skull = static_cast<uint32_t>(i % 4);
        c->walkDirection = c->lookDirection = static_cast<uint32_t>(i % 4);
        c->squareStart = 0;
        // The others stand within x 994 to 1006 and y 996 to 1002, inside the floor 7 window. The
        // pattern repeats only after 39 steps, so no two share a cell, and none has the player's y
        // of 1000.
        const Position at = i == 0 ? PLAYER_AT
                                   : Position(1000 - 6 + static_cast<uint32_t>((i * 5) % 13),
                                              1000 - 4 + static_cast<uint32_t>((i * 3) % 9), 7);
        if (Tile* tile = map->getTile(at.x, at.y, at.z))
            tile->addThing(c);
        c->loadOutfit();
        // Spreads the walks from 0.4 to 0.78, so the creatures are caught at different points of a
        // step.
        c->m_walkProgress = 0.4f + 0.02f * static_cast<float>(i);
        c->m_stepPending = i % 5 == 0;
    }
    for (int i = 0; i < TEXTS; ++i)
        map->addAnimatedText(
            Position(1000 - 5 + static_cast<uint32_t>(i), 1000 - 3 + static_cast<uint32_t>(i % 5), 7),
            180 + i, std::to_string(10 + i * 7));
    // The clock is set back while the missiles are added and restored below, so a start time taken
    // from frameTick lies 200 before the drawn frame.
    frameTick = FRAME_TICK - 200;
    for (int i = 0; i < MISSILES; ++i)
        map->addDistanceEffect(Position(1000 - 4 + static_cast<uint32_t>(i), 1000 - 3, 7),
                               Position(1000 + 4 - static_cast<uint32_t>(i), 1000 + 4, 7), 1);
    frameTick = FRAME_TICK;
}

// The sprite file of the world's types.
inline SprFile benchSprites()
{
    SprFile spr(0x4b1e2c87);
    // add() is given no id, so the pictures must go in ascending order from 1 to match the types.
    for (int id = 1; id <= SPRITES; ++id)
        spr.add(spriteImage(id));
    return spr;
}

}  // namespace map_bench

#endif
