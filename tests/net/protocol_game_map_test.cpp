// The map, floor and tile messages and the readers of things, on all seventeen versions: bytes
// in, tile stacks, creatures, the player and the game mode's events out.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"

using namespace gamewire;
using namespace gameworld;

namespace {

using Events = std::vector<std::string>;
using Looks = std::vector<Look>;

std::function<Events(int)> events(const Events& e)
{
    return [e](int) { return e; };
}

std::function<Looks(int)> looks(const Looks& l)
{
    return [l](int) { return l; };
}

// The rows' messages: m(v) starts a message in version v's layout.
GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

class ProtocolGameMapTable : public GameWireTest {};

// 0x64 fills the floors around the player, each thing in stack order, at most ten a tile, the
// perspective offset per floor; a skip that runs past a floor's end passes over the next
// floor's first positions.
TEST_F(ProtocolGameMapTable, MapDescription)
{
    auto richMap = [](int v) {
        std::map<int, Bytes> tiles;
        auto at = [](uint32_t x, uint32_t y, uint32_t f) { return areaAt(100, 100, 7, x, y, f); };
        // Written out of order; the tile keeps them by stack order.
        tiles[at(100, 100, 7)] = m(v).item(fx::PLAIN)
                                     .newCreature(0, PLAYER, "Knight", WireCreature())
                                     .item(fx::GROUND)
                                     .item(fx::BORDER)
                                     .bytes();
        tiles[at(100, 101, 7)] = m(v).item(fx::GROUND_2).newCreature(0, RAT, "Rat", ratBlock()).bytes();
        // Ten things: the most a description gives one tile.
        tiles[at(101, 100, 7)] = m(v).item(fx::GROUND)
                                     .item(fx::PLAIN)
                                     .countedItem(fx::STACKABLE, 5)
                                     .item(fx::TOP)
                                     .countedItem(fx::FLUID, 3)
                                     .item(fx::BOTTOM)
                                     .countedItem(fx::SPLASH, 2)
                                     .chargedItem(fx::CHARGES, 9)
                                     .item(fx::BORDER)
                                     .item(fx::PLAIN_2)
                                     .bytes();
        // The last position of floor 7: its marker's skip runs on into floor 6.
        tiles[at(109, 107, 7)] = m(v).item(fx::GROUND).bytes();
        tiles[at(101, 101, 6)] = m(v).item(fx::TOP).bytes();
        tiles[at(107, 107, 0)] = m(v).item(fx::WALL).bytes();
        return m(v).mapDescription(100, 100, 7, tiles).bytes();
    };
    std::vector<MessageCase> rows = {
        {"floor 7: floors 7 to 0", [](int v) { return std::vector<Bytes>{m(v).enterGame(PLAYER).bytes()}; },
         richMap,
         events({"onCreatureDisappear|0", "onCreatureAppear|1001", "onCreatureChange|1001|100",
                 "onTileUpdate|100,100,7", "onCreatureDisappear|0", "onCreatureAppear|2001",
                 "onCreatureChange|2001|50", "onTileUpdate|100,101,7", "onTileUpdate|101,100,7",
                 "onTileUpdate|109,107,7", "onTileUpdate|101,101,6", "onTileUpdate|107,107,0",
                 "onCreatureAppear|1001"}),
         [](int v) {
             return Looks{
                 {"player", "p1001 @100,100,7 light 0,0 flag 0"},
                 {"tile 100,100,7", "100 102 c1001 105"},
                 {"tile 101,100,7", std::string("100 102 103 104 105 106:5 107:3 108:2 ") +
                                        (v >= 780 ? "109:9" : "109") + " 111"},
                 {"tile 100,101,7", "101 c2001"},
                 {"tile 109,107,7", "100"},
                 {"tile 101,101,6", "104"},
                 {"tile 107,107,0", "110"},
                 {"tile 101,101,7", "-"},
                 {"creature 1001", knightText()},
                 {"creature 2001", ratText(v)},
                 {"skip", "0"},
             };
         }},
        {"floor 8: floors 6 to 10", [](int v) { return std::vector<Bytes>{m(v).enterGame(PLAYER).bytes()}; },
         [](int v) {
             std::map<int, Bytes> tiles;
             tiles[areaAt(100, 100, 8, 102, 102, 6)] = m(v).item(fx::GROUND).bytes();
             tiles[areaAt(100, 100, 8, 98, 98, 10)] = m(v).item(fx::GROUND_2).bytes();
             return m(v).mapDescription(100, 100, 8, tiles).bytes();
         },
         events({"onTileUpdate|102,102,6", "onTileUpdate|98,98,10", "onCreatureAppear|1001"}),
         looks({{"player", "p1001 @100,100,8 light 0,0 flag 0"},
                {"tile 102,102,6", "100"},
                {"tile 98,98,10", "101"}})},
        {"floor 14: floors 12 to 15",
         [](int v) { return std::vector<Bytes>{m(v).enterGame(PLAYER).bytes()}; },
         [](int v) {
             std::map<int, Bytes> tiles;
             tiles[areaAt(100, 100, 14, 101, 101, 13)] = m(v).item(fx::GROUND).bytes();
             tiles[areaAt(100, 100, 14, 99, 99, 15)] = m(v).item(fx::GROUND_2).bytes();
             return m(v).mapDescription(100, 100, 14, tiles).bytes();
         },
         events({"onTileUpdate|101,101,13", "onTileUpdate|99,99,15", "onCreatureAppear|1001"}),
         looks({{"player", "p1001 @100,100,14 light 0,0 flag 0"}, {"tile 99,99,15", "101"}})},
        {"a description replaces what a tile held", world,
         [](int v) {
             std::map<int, Bytes> tiles;
             tiles[areaAt(100, 100, 7, 102, 100, 7)] = m(v).item(fx::GROUND_2).bytes();
             return m(v).mapDescription(100, 100, 7, tiles).bytes();
         },
         events({"onTileUpdate|102,100,7", "onCreatureAppear|1001"}),
         looks({{"tile 102,100,7", "101"}, {"tile 100,100,7", "100 c1001"}})},
    };
    runTable(rows);
}

// The step messages move the player first, then read the strip that came into view on every
// floor kept, each floor shifted by its offset.
TEST_F(ProtocolGameMapTable, Steps)
{
    auto strip = [](uint8_t opcode, int index, int floor6Index) {
        return [=](int v) {
            std::map<int, Bytes> tiles;
            tiles[index] = m(v).item(fx::GROUND).bytes();
            if (floor6Index >= 0)
                tiles[floor6Index] = m(v).item(fx::TOP).bytes();
            return m(v).step(opcode, 7, tiles).bytes();
        };
    };
    std::vector<MessageCase> rows = {
        // A row strip holds 18 positions a floor, a column strip 14.
        {"north", world, strip(0x65, 8, 18 + 9),
         events({"onTileUpdate|100,93,7", "onTileUpdate|102,94,6", "onStepAccepted"}),
         looks({{"player", "p1001 @100,99,7 light 0,0 flag 0"},
                {"tile 100,93,7", "100"},
                {"tile 102,94,6", "104"}})},
        {"east", world, strip(0x66, 6, 14 + 6),
         events({"onTileUpdate|110,100,7", "onTileUpdate|111,101,6", "onStepAccepted"}),
         looks({{"player", "p1001 @101,100,7 light 0,0 flag 0"}, {"tile 110,100,7", "100"}})},
        {"south", world, strip(0x67, 8, -1), events({"onTileUpdate|100,108,7", "onStepAccepted"}),
         looks({{"player", "p1001 @100,101,7 light 0,0 flag 0"}, {"tile 100,108,7", "100"}})},
        {"west", world, strip(0x68, 6, -1), events({"onTileUpdate|91,100,7", "onStepAccepted"}),
         looks({{"player", "p1001 @99,100,7 light 0,0 flag 0"}, {"tile 91,100,7", "100"}})},
        // The player's creature is moved by its own message, not by the step.
        {"the creature stays", world, strip(0x66, 6, -1),
         events({"onTileUpdate|110,100,7", "onStepAccepted"}),
         looks({{"tile 100,100,7", "100 c1001"}, {"creature 1001", knightText()}})},
    };
    runTable(rows);
}

// A marker's skip count that runs past the end of a message is carried into the next one.
TEST_F(ProtocolGameMapTable, SkipCountCarriesIntoTheNextMessage)
{
    std::vector<MessageCase> rows = {
        {"left over at the end", world,
         [](int v) {
             std::map<int, Bytes> tiles;
             tiles[13] = m(v).item(fx::GROUND).bytes();
             return m(v).step(0x66, 7, tiles, 0, 5).bytes();
         },
         events({"onTileUpdate|110,107,7", "onStepAccepted"}), looks({{"skip", "5"}})},
        {"passed over at the start",
         [](int v) {
             std::map<int, Bytes> tiles;
             return std::vector<Bytes>{worldMessage(v), m(v).step(0x66, 7, tiles, 0, 5).bytes()};
         },
         [](int v) {
             std::map<int, Bytes> tiles;
             tiles[5] = m(v).item(fx::GROUND).bytes();
             return m(v).step(0x66, 7, tiles, 5).bytes();
         },
         events({"onTileUpdate|111,99,7", "onStepAccepted"}),
         looks({{"skip", "0"},
                {"tile 111,94,7", "-"},
                {"tile 111,98,7", "-"},
                {"tile 111,99,7", "100"},
                {"player", "p1001 @102,100,7 light 0,0 flag 0"}})},
    };
    runTable(rows);
}

// The two floor changes read the floors that come into view with their own offsets, then
// shift the player diagonally and report the move.
TEST_F(ProtocolGameMapTable, FloorChanges)
{
    auto at = [](uint32_t z) {
        return [z](int v) {
            return std::vector<Bytes>{m(v).enterGame(PLAYER).mapDescription(100, 100, z, {}).bytes()};
        };
    };
    auto floors = [](uint8_t opcode, int floorCount, int index) {
        return [=](int v) {
            GameMessageWriter w(v);
            w.u8(opcode);
            std::map<int, Bytes> tiles;
            if (index >= 0)
                tiles[index] = m(v).item(fx::GROUND).bytes();
            if (floorCount > 0)
                w.area(floorCount * 18 * 14, tiles);
            return w.bytes();
        };
    };
    // The area of a floor change is read with the position before the shift.
    std::vector<MessageCase> rows = {
        {"up 7 to 6: nothing read", world, floors(0xBE, 0, -1),
         events({"onCreatureMove|1001|100,100,7|101,101,6"}),
         looks({{"player", "p1001 @101,101,6 light 0,0 flag 0"}})},
        // Floors 5 to 0, floor f shifted by 8 - f.
        {"up 8 to 7: floors 5 to 0", at(8), floors(0xBE, 6, GameMessageWriter::areaIndex(0, 8, 6, 18, 14)),
         events({"onTileUpdate|103,103,5", "onCreatureMove|1001|100,100,8|101,101,7"}),
         looks({{"tile 103,103,5", "100"}, {"player", "p1001 @101,101,7 light 0,0 flag 0"}})},
        {"up 9 to 8: floor 6", at(9), floors(0xBE, 1, GameMessageWriter::areaIndex(0, 8, 6, 18, 14)),
         events({"onTileUpdate|103,103,6", "onCreatureMove|1001|100,100,9|101,101,8"}),
         looks({{"tile 103,103,6", "100"}})},
        // Floors 8, 9, 10 with offsets -1, -2, -3.
        {"down 7 to 8: floors 8 to 10", world, floors(0xBF, 3, GameMessageWriter::areaIndex(2, 8, 6, 18, 14)),
         events({"onTileUpdate|97,97,10", "onCreatureMove|1001|100,100,7|99,99,8"}),
         looks({{"tile 97,97,10", "100"}, {"player", "p1001 @99,99,8 light 0,0 flag 0"}})},
        {"down 9 to 10: floor 12", at(9), floors(0xBF, 1, GameMessageWriter::areaIndex(0, 8, 6, 18, 14)),
         events({"onTileUpdate|97,97,12", "onCreatureMove|1001|100,100,9|99,99,10"}),
         looks({{"tile 97,97,12", "100"}})},
        {"down 13 to 14: nothing read", at(13), floors(0xBF, 0, -1),
         events({"onCreatureMove|1001|100,100,13|99,99,14"}),
         looks({{"player", "p1001 @99,99,14 light 0,0 flag 0"}})},
    };
    runTable(rows);
}

// Tile update, add, transform and remove.
TEST_F(ProtocolGameMapTable, SingleTiles)
{
    std::vector<MessageCase> rows = {
        {"update 0xFF01 empties the tile without an event", world,
         [](int v) { return m(v).u8(0x69).pos(102, 100, 7).u16(0xFF01).bytes(); }, events({}),
         looks({{"tile 102,100,7", "empty"}})},
        {"update 0xFF01 takes the creature off", world,
         [](int v) { return m(v).u8(0x69).pos(100, 100, 7).u16(0xFF01).bytes(); },
         events({"onCreatureMove|1001|100,100,7|0,0,0"}),
         looks({{"tile 100,100,7", "empty"},
                {"creature 1001", "Knight h100 d2/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @0,0,0"}})},
        // The skip count of the update's marker means nothing.
        {"update with a description", world,
         [](int v) {
             return m(v)
                 .u8(0x69)
                 .pos(102, 100, 7)
                 .item(fx::GROUND_2)
                 .countedItem(fx::STACKABLE, 7)
                 .end(9)
                 .bytes();
         },
         events({"onTileUpdate|102,100,7"}), looks({{"tile 102,100,7", "101 106:7"}, {"skip", "0"}})},
        // A known creature's record: look type 0 shows an item and keeps the colours.
        {"update with a known creature", world,
         [](int v) {
             WireCreature c;
             c.health = 30;
             c.direction = 3;
             c.outfit.lookType = 0;
             c.outfit.lookItem = fx::PLAIN;
             c.speed = 90;
             c.blocksWalk = 1;
             return m(v).u8(0x69).pos(99, 100, 7).item(fx::GROUND).knownCreature(RAT, c).end().bytes();
         },
         events({"onCreatureChange|2001|30", "onTileUpdate|99,100,7"}),
         [](int v) {
             return Looks{
                 {"tile 99,100,7", "100 c2001"},
                 {"creature 2001", std::string("Rat h30 d3/3 o0,255,254,133,132,105,3 l0,0 s90 k0 p0 ") +
                                       (v >= 853 ? "e4" : "e0") + " b1 q0 @99,100,7"}};
         }},
        {"update with a turn", world,
         [](int v) { return m(v).u8(0x69).pos(99, 100, 7).item(fx::GROUND).turn(RAT, 3).end().bytes(); },
         events({"onTileUpdate|99,100,7"}),
         [](int v) {
             return Looks{
                 {"tile 99,100,7", "100 c2001"},
                 {"creature 2001", std::string("Rat h50 d3/1 o130,255,254,133,132,0,3 l3,215 s300 k2 p1 ") +
                                       (v >= 853 ? "e4 b0" : "e0 b1") + " q0 @99,100,7"}};
         }},
        // Up to 8.40 the thing goes by stack order before its equals; from 8.41 to the stack
        // position given.
        {"add at stack position 1", world,
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0x6A).pos(100, 100, 7);
             if (v >= 841)
                 w.u8(1);
             return w.item(fx::PLAIN).bytes();
         },
         events({"onTileUpdate|100,100,7"}),
         [](int v) {
             return Looks{{"tile 100,100,7", v >= 841 ? "100 105 c1001" : "100 c1001 105"}};
         }},
        {"add at stack position 255: by stack order", world,
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0x6A).pos(102, 100, 7);
             if (v >= 841)
                 w.u8(255);
             return w.item(fx::PLAIN_2).bytes();
         },
         events({"onTileUpdate|102,100,7"}), looks({{"tile 102,100,7", "100 111 105"}})},
        // Forgetting an id the registry does not hold still raises its disappearance.
        {"add a new creature", world,
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0x6A).pos(99, 100, 7);
             if (v >= 841)
                 w.u8(255);
             return w.newCreature(9999, 3001, "Bat", WireCreature()).bytes();
         },
         events({"onCreatureDisappear|9999", "onCreatureAppear|3001", "onCreatureChange|3001|100",
                 "onTileUpdate|99,100,7"}),
         looks({{"tile 99,100,7", "100 c3001"},
                {"creature 3001", "Bat h100 d2/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @99,100,7"}})},
        // The slot the rat leaves is taken by the new id and starts afresh: no square, walk
        // blocking as a new creature has it.
        {"a new creature in a forgotten one's slot",
         [](int v) {
             return std::vector<Bytes>{worldMessage(v),
                                       m(v).u8(0x86).u32(RAT).u8(77).u8(0x92).u32(RAT).u8(0).bytes()};
         },
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0x6A).pos(99, 100, 7);
             if (v >= 841)
                 w.u8(255);
             WireCreature c;
             c.health = 80;
             return w.newCreature(RAT, 3001, "Bat", c).bytes();
         },
         events({"onCreatureDisappear|2001", "onCreatureAppear|3001", "onCreatureChange|3001|80",
                 "onTileUpdate|99,100,7"}),
         looks({{"creature 2001", "-"},
                {"creature 3001", "Bat h80 d2/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @99,100,7"}})},
        {"transform an item", world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(1).u16(fx::STACKABLE).u8(4).bytes(); },
         events({"onTileUpdate|102,100,7"}), looks({{"tile 102,100,7", "100 106:4"}})},
        {"transform a creature's direction", world,
         [](int v) { return m(v).u8(0x6B).pos(100, 100, 7).u8(1).u16(0x63).u32(PLAYER).u8(3).bytes(); },
         events({"onTileUpdate|100,100,7"}),
         looks({{"creature 1001", "Knight h100 d3/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @100,100,7"}})},
        {"remove an item", world, [](int v) { return m(v).u8(0x6C).pos(102, 100, 7).u8(1).bytes(); },
         events({"onTileUpdate|102,100,7"}), looks({{"tile 102,100,7", "100"}})},
        {"remove a creature", world, [](int v) { return m(v).u8(0x6C).pos(100, 100, 7).u8(1).bytes(); },
         events({"onCreatureMove|1001|100,100,7|0,0,0", "onTileUpdate|100,100,7"}),
         looks({{"tile 100,100,7", "100"},
                {"creature 1001", "Knight h100 d2/2 o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @0,0,0"}})},
        {"remove at a stack position that holds nothing", world,
         [](int v) { return m(v).u8(0x6C).pos(100, 100, 7).u8(5).bytes(); }, events({}),
         looks({{"tile 100,100,7", "100 c1001"}})},
    };
    runTable(rows);
}

// A creature moves between tiles and faces the way it went; the x comparison wins for a
// diagonal step; from 8.53 a creature joins the others on a tile after them.
TEST_F(ProtocolGameMapTable, CreatureMoves)
{
    auto move = [](uint32_t fx_, uint32_t fy, uint8_t sp, uint32_t tx, uint32_t ty) {
        return [=](int v) { return m(v).creatureMove(fx_, fy, 7, sp, tx, ty, 7).bytes(); };
    };
    auto knight = [](const char* dirs, const char* at) {
        return std::string("Knight h100 d") + dirs + " o128,0,0,0,0,0,0 l0,0 s220 k0 p0 e0 b1 q0 @" + at;
    };
    std::vector<MessageCase> rows = {
        {"east", world, move(100, 100, 1, 101, 100), events({"onCreatureMove|1001|100,100,7|101,100,7"}),
         looks({{"tile 100,100,7", "100"},
                {"tile 101,100,7", "101 102 c1001"},
                {"creature 1001", knight("1/1", "101,100,7")}})},
        {"west", world, move(100, 100, 1, 99, 100), events({"onCreatureMove|1001|100,100,7|99,100,7"}),
         looks({{"creature 1001", knight("3/3", "99,100,7")}})},
        {"north", world, move(100, 100, 1, 100, 99), events({"onCreatureMove|1001|100,100,7|100,99,7"}),
         looks({{"creature 1001", knight("0/0", "100,99,7")}})},
        {"diagonal north-east faces east", world, move(100, 100, 1, 101, 99),
         events({"onCreatureMove|1001|100,100,7|101,99,7"}),
         looks({{"creature 1001", knight("1/1", "101,99,7")}})},
        {"south onto the rat", world, move(100, 100, 1, 100, 101),
         events({"onCreatureMove|1001|100,100,7|100,101,7"}),
         [=](int v) {
             return Looks{{"tile 100,101,7", v >= 853 ? "101 c2001 c1001" : "101 c1001 c2001"},
                          {"creature 1001", knight("2/2", "100,101,7")}};
         }},
        // A step onto the same square leaves the directions as they were.
        {"onto the same square",
         [](int v) {
             return std::vector<Bytes>{
                 worldMessage(v), m(v).u8(0x6B).pos(100, 100, 7).u8(1).u16(0x63).u32(PLAYER).u8(3).bytes()};
         },
         move(100, 100, 1, 100, 100), events({"onCreatureMove|1001|100,100,7|100,100,7"}),
         looks({{"creature 1001", knight("3/2", "100,100,7")}})},
        {"a stack position that holds nothing", world, move(100, 100, 6, 101, 100), events({}),
         looks({{"tile 100,100,7", "100 c1001"}})},
    };
    runTable(rows);
}

// The example of a 2 x 2 floor read with the counter at 0 from 64 00, 00 FF, 02 FF: one item at
// (0, 0), a marker at (0, 1) that passes over (1, 0) and (1, 1), the counter 0 at the end.
TEST_F(ProtocolGameMapTable, FloorReaderPassesOverWhatTheMarkerSays)
{
    GameWire wire(850);
    ASSERT_TRUE(wire.ok());
    NetworkMessage message(NetworkMessage::READABLE);
    const std::vector<uint8_t> bytes = testsupport::fromHex("640000ff02ff1e");
    memcpy(message.getBuffer(), bytes.data(), bytes.size());
    message.setSize(int(bytes.size()));
    Map::getInstance()->setTile(1, 0, 7)->addThing(Item::createItem(fx::PLAIN, 0));
    ASSERT_TRUE(wire.protocol()->SetFloorDescription(message, 0, 0, 7, 2, 2, 0));
    EXPECT_EQ(message.getReadPos(), 6);
    EXPECT_EQ(wire.protocol()->getTileSkip(), 0);
    EXPECT_EQ(tileText(0, 0, 7), "100");
    EXPECT_EQ(tileText(0, 1, 7), "-");
    EXPECT_EQ(tileText(1, 0, 7), "105");
    EXPECT_EQ(mode.events, (std::vector<std::string>{"onTileUpdate|0,0,7"}));
}

}  // namespace
