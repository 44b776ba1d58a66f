#ifndef ZUNT_TESTS_NET_GAME_WORLD_FIXTURE_H
#define ZUNT_TESTS_NET_GAME_WORLD_FIXTURE_H

// A small world the message tables start from: the player 1001 ("Knight") standing at
// (100, 100, 7) and the rat 2001 beside it, on a handful of described tiles.
//
//   (99,99)  -        (100,99) 100     (101,99) 100
//   (99,100) 100      (100,100) 100 c1001   (101,100) 101 102   (102,100) 100 105
//                     (100,101) 101 c2001

#include <map>
#include <vector>

#include "tests/support/game_messages.h"

namespace gameworld {

using testsupport::Bytes;
using testsupport::GameMessageWriter;
using testsupport::WireCreature;
using testsupport::WireOutfit;
namespace fx = testsupport::fixture;

const uint32_t PLAYER = 1001;
const uint32_t RAT = 2001;

// Index of (x, y, f) in the map area read on floor z around (px, py): the perspective offset
// z - f shifts the floor's columns and rows.
inline int areaAt(uint32_t px, uint32_t py, uint32_t z, uint32_t x, uint32_t y, uint32_t f)
{
    const std::vector<int> floors = testsupport::areaFloors(int(z));
    int order = 0;
    while (order < int(floors.size()) && floors[order] != int(f))
        ++order;
    const int d = int(z) - int(f);
    return GameMessageWriter::areaIndex(order, int(x) - (int(px) - 8) - d, int(y) - (int(py) - 6) - d, 18,
                                        14);
}

inline WireCreature ratBlock()
{
    WireCreature c;
    c.health = 50;
    c.direction = 1;
    c.outfit.lookType = fx::OUTFIT_2;
    c.outfit.head = 255;
    c.outfit.body = 254;
    c.outfit.legs = 133;
    c.outfit.feet = 132;
    c.outfit.addons = 3;
    c.lightLevel = 3;
    c.lightColor = 215;
    c.speed = 300;
    c.skull = 2;
    c.shield = 1;
    c.emblem = 4;
    c.blocksWalk = 0;
    return c;
}

// The world message: enter game as the player, then the map around (100, 100, 7).
inline Bytes worldMessage(int v)
{
    std::map<int, Bytes> tiles;
    auto at = [](uint32_t x, uint32_t y) { return areaAt(100, 100, 7, x, y, 7); };
    tiles[at(100, 100)] =
        GameMessageWriter(v).item(fx::GROUND).newCreature(0, PLAYER, "Knight", WireCreature()).bytes();
    tiles[at(100, 101)] =
        GameMessageWriter(v).item(fx::GROUND_2).newCreature(0, RAT, "Rat", ratBlock()).bytes();
    tiles[at(101, 100)] = GameMessageWriter(v).item(fx::GROUND_2).item(fx::BORDER).bytes();
    tiles[at(102, 100)] = GameMessageWriter(v).item(fx::GROUND).item(fx::PLAIN).bytes();
    tiles[at(99, 100)] = GameMessageWriter(v).item(fx::GROUND).bytes();
    tiles[at(100, 99)] = GameMessageWriter(v).item(fx::GROUND).bytes();
    tiles[at(101, 99)] = GameMessageWriter(v).item(fx::GROUND).bytes();
    return GameMessageWriter(v).enterGame(PLAYER).mapDescription(100, 100, 7, tiles).bytes();
}

inline std::vector<Bytes> world(int v)
{
    return {worldMessage(v)};
}

// The texts of the world's creatures as they stand after the world message.
inline std::string knightText()
{
    return "Knight h100 d2/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @100,100,7";
}

inline std::string ratText(int v)
{
    return std::string("Rat h50 d1/1 o130,255,254,133,132,0,3 l3,215 s300 k2 p1 ") +
           (v >= 853 ? "e4 b0" : "e0 b1") + " q0 @100,101,7";
}

}  // namespace gameworld

#endif
