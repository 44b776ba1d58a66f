#ifndef ZUNT_TESTS_RENDER_MAP_VIEW_MAP_UI_WORLD_H
#define ZUNT_TESTS_RENDER_MAP_VIEW_MAP_UI_WORLD_H

// The world of the map view tests: a data file of grounds (one look per floor), top items,
// ordinary, elevating, lit, container and multi-use items, a walking outfit, a magic effect and
// a missile, each type on sprites of its own; the player at (100, 100, 7) in full daylight.
// Tiles and creatures are made on the real Map and Creatures.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/render/render_env.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace map_test {

// Item ids; each type shows one sprite, whose id is given beside it.
enum : uint16_t {
    GROUND_FLOOR_0 = 100,  // grounds 100 + z for floors 0 to 15, sprites 1 + z, speed 150
    BORDER = 116,  // top order 1, sprite 17
    BOTTOM = 117,  // top order 2, sprite 18
    TOP = 118,  // top order 3, sprite 19
    PLAIN = 119,  // ordinary, sprite 20
    PLAIN2 = 120,  // ordinary, sprite 21
    ELEVATED = 121,  // ordinary with elevation, sprite 22
    LAMP = 122,  // ordinary, light level 4, sprite 23
    CONTAINER = 123,  // sprite 24
    MULTI_USE = 124,  // sprite 25
    GROUND_ELEVATED = 125,  // ground with elevation, sprite 26
};
constexpr uint16_t GROUND_SPEED = 150;

inline uint16_t groundOf(uint32_t floor)
{
    return static_cast<uint16_t>(GROUND_FLOOR_0 + floor);
}
inline int groundSprite(uint32_t floor)
{
    return 1 + static_cast<int>(floor);
}
inline int itemSprite(uint16_t id)
{
    return id - GROUND_FLOOR_0 + 1;
}

// Outfit 1: one cell, four directions, one frame each: sprite 27 + direction.
constexpr uint16_t OUTFIT = 1;
constexpr int OUTFIT_SPRITE = 27;
// Effect 1: ten phases of 100 ms, sprites 31 to 40.
constexpr uint16_t EFFECT = 1;
constexpr int EFFECT_SPRITE = 31;
// Missile 1: one sprite per direction, 41 + direction.
constexpr uint16_t MISSILE = 1;
constexpr int MISSILE_SPRITE = 41;
// Outfit 2: one cell, two layers (the figure and its colour template), four directions: the
// figure of direction d is sprite 50 + 2d, its template 51 + 2d.
constexpr uint16_t COLOURED_OUTFIT = 2;
constexpr int COLOURED_SPRITE = 50;
constexpr int SPRITE_COUNT = 57;

constexpr uint32_t PLAYER_ID = 0x10000001;
const Position PLAYER_AT(100, 100, 7);

inline DatFile mapDatFile()
{
    DatFile dat(DatLayout::V780, datSignatureOfRow(datSignatureRowCount()));
    for (int z = 0; z < 16; ++z) {
        DatObject& ground = dat.addItem();
        ground.ground = true;
        ground.groundSpeed = GROUND_SPEED;
        ground.firstSpriteId = static_cast<uint16_t>(groundSprite(static_cast<uint32_t>(z)));
    }
    auto next = [&](uint16_t id) -> DatObject& {
        DatObject& o = dat.addItem();
        o.firstSpriteId = static_cast<uint16_t>(itemSprite(id));
        return o;
    };
    next(BORDER).topOrder = 1;
    next(BOTTOM).topOrder = 2;
    next(TOP).topOrder = 3;
    next(PLAIN);
    next(PLAIN2);
    DatObject& elevated = next(ELEVATED);
    elevated.elevation = true;
    elevated.elevationHeight = 8;
    DatObject& lamp = next(LAMP);
    lamp.light = true;
    lamp.lightLevel = 4;
    lamp.lightColor = 215;
    next(CONTAINER).container = true;
    next(MULTI_USE).multiUse = true;
    DatObject& raised = next(GROUND_ELEVATED);
    raised.ground = true;
    raised.groundSpeed = GROUND_SPEED;
    raised.elevation = true;
    raised.elevationHeight = 8;
    DatObject& outfit = dat.addOutfit();
    outfit.setSize(1, 1, 1, 4, 1, 1, 1).firstSpriteId = OUTFIT_SPRITE;
    dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 1).firstSpriteId = COLOURED_SPRITE;
    dat.addEffect().setSize(1, 1, 1, 1, 1, 1, 10).firstSpriteId = EFFECT_SPRITE;
    dat.addMissile().setSize(1, 1, 1, 3, 3, 1, 1).firstSpriteId = MISSILE_SPRITE;
    return dat;
}

inline bool loadMapTypes()
{
    std::string bytes;
    if (!buildDatFile(mapDatFile(), &bytes))
        return false;
    return ObjectTypeRegistry::getInstance()->loadDataFileBytes(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854);
}

// A working folder for the test whose "Lumeth.dat" holds the map types, so that a game world's
// teardown, which loads the data file again, finds the same types.
class MapTypesFolder {
public:
    MapTypesFolder()
    {
        std::string bytes;
        if (buildDatFile(mapDatFile(), &bytes)) {
            FILE* f = fopen("Lumeth.dat", "wb");
            if (f) {
                fwrite(bytes.data(), 1, bytes.size(), f);
                fclose(f);
            }
        }
    }

private:
    render_test::TempDir m_dir{true};
};

// Frees the types and their sprites, so no sprite outlives the engine that made it.
inline void unloadMapTypes()
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    ObjectTypeRegistry::destroyInstance();
    fflush(stdout);
    testing::internal::GetCapturedStdout();
}

// The tile at a position, made when missing.
inline Tile* tileAt(uint32_t x, uint32_t y, uint32_t z)
{
    return Map::getInstance()->setTile(x, y, z);
}

inline Item* put(Tile* tile, uint16_t id, uint8_t count = 0)
{
    Item* item = Item::createItem(id, count);
    if (!tile->addThing(item)) {
        delete item;
        return nullptr;
    }
    return item;
}

// A creature of the test outfit standing on the tile, facing south, with its sprites made.
inline Creature* addCreature(uint32_t id, const std::string& name, Tile* tile)
{
    Creature* c = Creatures::getInstance()->addCreature(id);
    c->name = name;
    c->health = 100;
    c->speed = 220;
    c->walkDirection = c->lookDirection = 2;
    c->outfit = Outfit();
    c->outfit.lookType = OUTFIT;
    // A slot keeps what its last creature had.
    c->skull = c->shield = c->emblem = 0;
    c->lightLevel = c->lightColor = 0;
    c->squareColor = 0;
    c->blocksWalk = true;
    c->squareStart = frameTick - 5000;
    if (tile)
        tile->addThing(c);
    c->loadOutfit();
    return c;
}

// Options, clock and player as the map view tests start from; an empty world.
inline void resetMapWorld()
{
    clearWorldModelForNewGame();
    options.stretchgame = false;
    options.showtexteffects = true;
    options.shownames = true;
    options.lighteffects = 0;
    options.protocol = 854;
    options.consoleh = 168;
    frameTick = 100000;
    frameTime = 0;
    PlayerGlobals* player = PlayerGlobals::getInstance();
    player->playerId = PLAYER_ID;
    player->position = PLAYER_AT;
    player->worldLightLevel = 255;
    player->attackTargetId = 0;
    player->followTargetId = 0;
}

}  // namespace map_test

#endif
