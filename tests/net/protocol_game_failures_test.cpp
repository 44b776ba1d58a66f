// Every failure of the map, tile, creature, effect, light and connection-level messages: the
// report lines in order (the parser's own text, then the receive loop's "Unknown opcode."), the
// lines printed, code 18, nothing after the failing opcode parsed, and what stays changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"

using namespace gamewire;
using namespace gameworld;

namespace {

using Events = std::vector<std::string>;
using Looks = std::vector<Look>;

GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

// Copies the list for the same reason as any stored row function: it is called after the braces at
// the call site are gone. Rows whose text depends on the version use a lambda of their own
// instead.
std::function<Looks(int)> looks(const Looks& l)
{
    return [l](int) { return l; };
}

// 0x6A with the stack position byte where the version has one.
GameMessageWriter tileAdd(int v, uint32_t x, uint32_t y, uint32_t z, uint8_t stackPos = 255)
{
    // The writer is returned unfinished, so that the caller appends the thing to add. Rows that
    // leave the stack position at 255 fail before a thing is put on the tile; the rows about the
    // position itself pass 1, 10 or 254.
    GameMessageWriter w(v);
    w.u8(0x6A).pos(x, y, z);
    // Before 8.41 the parser would take this byte for the start of the thing's id, and the row
    // would fail for the wrong reason.
    if (v >= 841)
        w.u8(stackPos);
    return w;
}

// Setup for the floor changes: the player stands at 100,100 on floor z, with no tiles described.
std::vector<Bytes> mapAt(int v, uint32_t z)
{
    // Enter game has to come first. It puts the player back to 0,0,0, and the description then
    // sets the position the floor change starts from.
    return {m(v).enterGame(PLAYER).mapDescription(100, 100, z, {}).bytes()};
}

// Adds nothing to the fixture; the name groups the failure tables in one suite.
class ProtocolGameFailures : public GameWireTest {};

// These five texts come from the reader. A row that lists one alone expects the parser to add
// nothing; where the parser does report, its text follows in the same list, as in ERR_U16 and then
// "Map description 0x64."
const char* const ERR_U8 = "Error reading U8: name.";
const char* const ERR_U16 = "Error reading U16: name.";
const char* const ERR_U32 = "Error reading U32: name.";
const char* const ERR_STRING = "Error reading String: name.";
// A position fails as a whole. The first row of the map table sends two bytes of one, and the
// report is this text alone, without an ERR_U16 for the missing y.
const char* const ERR_POSITION = "Error reading Position: name.";

// Eleven things for one tile: one more than a description may give.
Bytes elevenThings(int v)
{
    // One ground and ten plain items make eleven. A tile keeps the first ten, which is why the
    // expected texts show 100 followed by nine times 105.
    GameMessageWriter w(v);
    w.item(fx::GROUND);
    for (int i = 0; i < 10; ++i)
        w.item(fx::PLAIN);
    // No end marker is written here: the tile update row adds it with end(), while the map and
    // step rows hand the bytes over as the content of one tile.
    return w.bytes();
}

// The rows fail at different depths: in the position, in the floor number, inside one tile and
// between tiles. In the row "area cut short" the skip of 200 is used up before the area is
// complete, so the reader looks for two more bytes, finds none, and the skip count ends at 0.
TEST_F(ProtocolGameFailures, MapAndFloorMessages)
{
    // The index of the player's tile in the order in which the description sends the area. The
    // index before it is the tile 100,99,7, since y runs fastest.
    const int playerTile = areaAt(100, 100, 7, 100, 100, 7);
    // A row gives its name, setup messages, failing message, report lines, printed lines, looks
    // and events, then a flag, a version filter and a hook. The flag is true in the rows whose
    // message stops where a single byte is due; one byte put behind such a message would be read
    // as the missing one. A setup of nullptr starts without a world, hence "p0" in those player
    // texts. A filter limits the row to the versions that have the field in question.
    std::vector<FailureCase> rows = {
        {"map without its position",
         nullptr,
         [](int v) { return m(v).u8(0x64).u16(100).bytes(); },
         {ERR_POSITION}},
        // A floor past the 16 the map keeps: nothing changes.
        {"map on floor 16",
         world,
         [](int v) { return m(v).u8(0x64).pos(120, 120, 16).bytes(); },
         {"Map description 0x64."},
         {},
         looks({{"player", "p1001 @100,100,7 light 0,0 flag 0"}, {"tile 100,100,7", "100 c1001"}})},
        // The position stays moved and the tiles before the failing one stay described; the
        // failing tile keeps the ten things it took.
        {"eleven things",
         nullptr,
         [=](int v) {
             std::map<int, Bytes> tiles;
             // A good tile just before the failing one. It must come out as 101 with its own
             // onTileUpdate, which shows that a failure does not undo the tiles already done. The
             // failing tile gets no such event.
             tiles[playerTile - 1] = m(v).item(fx::GROUND_2).bytes();
             tiles[playerTile] = elevenThings(v);
             return m(v).mapDescription(100, 100, 7, tiles).bytes();
         },
         {"Map description 0x64."},
         {"Too many things", "Failed to set tile descr", "Failed to set floor desc"},
         looks({{"player", "p0 @100,100,7 light 0,0 flag 0"},
                {"tile 100,99,7", "101"},
                {"tile 100,100,7", "100 105 105 105 105 105 105 105 105 105"}}),
         {"onTileUpdate|100,99,7"}},
        // A second ground: the tile refuses it.
        {"two grounds",
         nullptr,
         [=](int v) {
             std::map<int, Bytes> tiles;
             // The first two things stay, giving "100 105", and only the second ground is refused.
             // The printed lines run from the inside out: the thing, then its tile, then the
             // floor.
             tiles[playerTile] = m(v).item(fx::GROUND).item(fx::PLAIN).item(fx::GROUND_2).bytes();
             return m(v).mapDescription(100, 100, 7, tiles).bytes();
         },
         {"Map description 0x64."},
         {"Failed to add thing", "Failed to set tile descr", "Failed to set floor desc"},
         looks({{"tile 100,100,7", "100 105"}})},
        // The reader's own peek is reported, then the map's text.
        {"area cut short",
         nullptr,
         [](int v) { return m(v).u8(0x64).pos(100, 100, 7).end(200).bytes(); },
         {ERR_U16, "Map description 0x64."},
         {"Failed to set floor desc"},
         looks({{"player", "p0 @100,100,7 light 0,0 flag 0"}, {"skip", "0"}})},
        // Health above 100 is stored, then fails the thing before the creature is announced.
        {"creature with health 101",
         nullptr,
         [=](int v) {
             // The leading 0 passed to newCreature comes back as onCreatureDisappear|0 before the
             // health is tested. The creature stays in the registry with its name and h101, while
             // the fields after the health keep their starting values and the tile holds the
             // ground alone.
             WireCreature c;
             c.health = 101;
             std::map<int, Bytes> tiles;
             tiles[playerTile] = m(v).item(fx::GROUND).newCreature(0, 4001, "Ghost", c).bytes();
             return m(v).mapDescription(100, 100, 7, tiles).bytes();
         },
         {"Map description 0x64."},
         {"Failed to get thing", "Failed to set tile descr", "Failed to set floor desc"},
         looks({{"creature 4001", "Ghost h101 d0/0 o0,0,0,0,0,0,0 l0,0 s0 k0 p0 e0 b1 q0 @0,0,0"},
                {"tile 100,100,7", "100"}}),
         {"onCreatureDisappear|0"}},
        {"creature facing 4",
         nullptr,
         [=](int v) {
             // Directions run from 0 to 3. The health of 100 has been accepted by the time the
             // direction is read, so the creature is already announced with onCreatureAppear and
             // onCreatureChange when the message fails.
             WireCreature c;
             c.direction = 4;
             std::map<int, Bytes> tiles;
             tiles[playerTile] = m(v).item(fx::GROUND).newCreature(0, 4001, "Ghost", c).bytes();
             return m(v).mapDescription(100, 100, 7, tiles).bytes();
         },
         {"Map description 0x64."},
         {"Failed to get thing", "Failed to set tile descr", "Failed to set floor desc"},
         nullptr,
         {"onCreatureDisappear|0", "onCreatureAppear|4001", "onCreatureChange|4001|100"}},
        {"step north cut short",
         world,
         [](int v) { return m(v).u8(0x65).bytes(); },
         {ERR_U16, "Map description 0x65."},
         {"Failed to set floor desc"},
         looks({{"player", "p1001 @100,99,7 light 0,0 flag 0"}})},
        {"step east cut short",
         world,
         [](int v) { return m(v).u8(0x66).bytes(); },
         {ERR_U16, "Map description 0x66."},
         {"Failed to set floor desc"},
         looks({{"player", "p1001 @101,100,7 light 0,0 flag 0"}})},
        {"step south cut short",
         world,
         [](int v) { return m(v).u8(0x67).bytes(); },
         {ERR_U16, "Map description 0x67."},
         {"Failed to set floor desc"},
         looks({{"player", "p1001 @100,101,7 light 0,0 flag 0"}})},
        {"step west with eleven things",
         world,
         [](int v) {
             // As in the three steps above that are cut short, the player moves before any tile is
             // read, and stays moved after the failure: here x goes from 100 to 99. The tile at
             // index 0 is the first one of the step, so nothing is described before it.
             std::map<int, Bytes> tiles;
             tiles[0] = elevenThings(v);
             return m(v).step(0x68, 7, tiles).bytes();
         },
         {"Map description 0x68."},
         {"Too many things", "Failed to set tile descr", "Failed to set floor desc"},
         looks({{"player", "p1001 @99,100,7 light 0,0 flag 0"}})},
        // After a failed floor read the new floor stays, x and y do not shift, no event.
        {"up from 8 cut short",
         [](int v) { return mapAt(v, 8); },
         [](int v) { return m(v).u8(0xBE).bytes(); },
         {ERR_U16, "Set Floor Desc z = 7 0xBE."},
         {},
         looks({{"player", "p1001 @100,100,7 light 0,0 flag 0"}})},
        {"up from 9 cut short",
         [](int v) { return mapAt(v, 9); },
         [](int v) { return m(v).u8(0xBE).bytes(); },
         {ERR_U16, "Set Floor Desc  z > 7 0xBE."},
         {},
         looks({{"player", "p1001 @100,100,8 light 0,0 flag 0"}})},
        {"down from 7 cut short",
         world,
         [](int v) { return m(v).u8(0xBF).bytes(); },
         {ERR_U16, "Set Floor Desc  z = 8 0xBF."},
         {},
         looks({{"player", "p1001 @100,100,8 light 0,0 flag 0"}})},
        {"down from 9 cut short",
         [](int v) { return mapAt(v, 9); },
         [](int v) { return m(v).u8(0xBF).bytes(); },
         {ERR_U16, "Set Floor Desc  z > 8 && z < 14 0xBF."},
         {},
         looks({{"player", "p1001 @100,100,10 light 0,0 flag 0"}})},
        // No floor lies above 0 or below 15: nothing changes.
        {"up from 0",
         [](int v) { return mapAt(v, 0); },
         [](int v) { return m(v).u8(0xBE).bytes(); },
         {"Floor change up 0xBE - z = 0."},
         {},
         looks({{"player", "p1001 @100,100,0 light 0,0 flag 0"}})},
        {"down from 15",
         [](int v) { return mapAt(v, 15); },
         [](int v) { return m(v).u8(0xBF).bytes(); },
         {"Floor change down 0xBF - z = 15."},
         {},
         looks({{"player", "p1001 @100,100,15 light 0,0 flag 0"}})},
    };
    // The four floor changes that are cut short each reach a different text, chosen by the new
    // floor and not the old one: up from 8 reports z = 7, up from 9 reports z > 7, down from 7
    // reports z = 8, and down from 9 arrives on 10 and reports the range up to 14. The texts must
    // match exactly, including the two spaces after "Desc" in three of them.
    runFailures(rows);
}

// The rows follow each message through its steps, from a short position to a refused change, and
// give the looks where it matters what a half-done message leaves behind.
TEST_F(ProtocolGameFailures, TileMessages)
{
    // The rows lean on three places of the world. Tile 102,100,7 holds the ground 100 and the item
    // 105 at stack positions 0 and 1, tile 100,100,7 holds the ground and the creature 1001, and
    // 50,50,7 has no tile. A tile takes ten things, so stack position 10 is out of range, while
    // position 5 on 102,100,7 is in range but empty and fails with "!thing".
    std::vector<FailureCase> rows = {
        {"update without its position",
         world,
         [](int v) { return m(v).u8(0x69).u16(5).bytes(); },
         {ERR_POSITION}},
        {"update without its things",
         world,
         [](int v) { return m(v).u8(0x69).pos(102, 100, 7).bytes(); },
         {ERR_U16}},
        {"update of no tile",
         world,
         [](int v) { return m(v).u8(0x69).pos(50, 50, 7).u16(0xFF01).bytes(); },
         {"Tile Update - !tile."}},
        {"update with eleven things",
         world,
         [](int v) { return m(v).u8(0x69).pos(102, 100, 7).raw(elevenThings(v)).end().bytes(); },
         {"Tile Update - SetTileDescription."},
         {"Too many things"},
         looks({{"tile 102,100,7", "100 105 105 105 105 105 105 105 105 105"}})},
        {"add of an unknown item",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7).item(fx::UNKNOWN_ITEM).bytes(); },
         {"Tile Add - getThing."}},
        {"add of a stackable item cut short",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7).item(fx::STACKABLE).bytes(); },
         {"Tile Add - getThing."},
         {},
         looks({{"tile 102,100,7", "100 105"}}),
         {},
         true},
        {"add of an unknown creature",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7).u16(0x62).u32(9999).bytes(); },
         {"Tile Add - getThing."}},
        // The reader's own text for the outfit byte it could not read, then the add's.
        {"add of a creature whose outfit is cut short",
         world,
         [](int v) {
             // A known creature, with health 60, direction 1, the look type and a single colour
             // byte before the data ends. The health is stored and reported before the outfit is
             // read, so onCreatureChange|2001|60 stands although the add fails. The look type is
             // written as two bytes, which is why the row runs from 7.80 on.
             return tileAdd(v, 102, 100, 7).u16(0x62).u32(RAT).u8(60).u8(1).u16(fx::OUTFIT_2).u8(1).bytes();
         },
         {ERR_U8, "Tile Add - getThing."},
         {},
         nullptr,
         {"onCreatureChange|2001|60"},
         true,
         [](int v) { return v >= 780; }},
        {"add where no tile is",
         world,
         [](int v) { return tileAdd(v, 50, 50, 7).item(fx::PLAIN).bytes(); },
         {"Tile Add - !tile."}},
        // A second ground: refused by stack order, and at a stack position other than 0.
        {"add of a second ground",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7, 1).item(fx::GROUND).bytes(); },
         {"Tile Add - addThing."},
         {},
         looks({{"tile 102,100,7", "100 105"}})},
        {"add at stack position 10",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7, 10).item(fx::PLAIN).bytes(); },
         {"Tile Add - addThing."},
         {},
         looks({{"tile 102,100,7", "100 105"}}),
         {},
         false,
         [](int v) { return v >= 841; }},
        {"add at stack position 254",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7, 254).item(fx::PLAIN).bytes(); },
         {"Tile Add - addThing."},
         {},
         nullptr,
         {},
         false,
         [](int v) { return v >= 841; }},
        // The registry holds 150 creatures at most.
        {"add of a new creature to a full registry",
         world,
         [](int v) { return tileAdd(v, 102, 100, 7).newCreature(0, 7777, "Bat", WireCreature()).bytes(); },
         {"Tile Add - getThing."},
         {},
         looks({{"creature 7777", "-"}}),
         {"onCreatureDisappear|0"},
         false,
         nullptr,
         [] {
             // Fills the registry until addCreature refuses; the loop needs no body. With room for
             // 150 at most, the ids from 10 stay below 160 and cannot meet 1001 or 2001, which the
             // world already uses. The new creature names 0 as the one to remove, which frees no
             // place.
             for (uint32_t id = 10; Creatures::getInstance()->addCreature(id); ++id) {}
         }},
        {"transform without its id",
         world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(1).bytes(); },
         {ERR_U16}},
        {"transform of an unknown creature",
         world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(1).u16(0x62).u32(9999).u8(1).bytes(); },
         {"Tile Transform - !creature."}},
        {"transform facing 4",
         world,
         [](int v) { return m(v).u8(0x6B).pos(100, 100, 7).u8(1).u16(0x63).u32(PLAYER).u8(4).bytes(); },
         {"Tile Transform - direction > 3."},
         {},
         looks({{"creature 1001", knightText()}})},
        {"transform of no tile",
         world,
         [](int v) { return m(v).u8(0x6B).pos(50, 50, 7).u8(1).item(fx::PLAIN).bytes(); },
         {"Tile Transform - !tile."}},
        {"transform of nothing",
         world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(5).item(fx::PLAIN).bytes(); },
         {"Tile Transform - !thing."}},
        // The new item is read first: an unknown or short one leaves the old thing in place.
        {"transform into an unknown item",
         world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(1).item(fx::UNKNOWN_ITEM).bytes(); },
         {"Tile Transform - insertThing."},
         {},
         looks({{"tile 102,100,7", "100 105"}})},
        {"transform cut short",
         world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(1).item(fx::STACKABLE).bytes(); },
         {"Tile Transform - insertThing."},
         {},
         looks({{"tile 102,100,7", "100 105"}}),
         {},
         true},
        // A ground goes nowhere but stack position 0; the old thing is gone by then.
        {"transform into a ground above the ground",
         world,
         [](int v) { return m(v).u8(0x6B).pos(102, 100, 7).u8(1).item(fx::GROUND_2).bytes(); },
         {"Tile Transform - insertThing."},
         {},
         looks({{"tile 102,100,7", "100"}})},
        {"remove without its stack position",
         world,
         [](int v) { return m(v).u8(0x6C).pos(102, 100, 7).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"remove from no tile",
         world,
         [](int v) { return m(v).u8(0x6C).pos(50, 50, 7).u8(1).bytes(); },
         {"Tile Remove - !tile."}},
        {"move without its target",
         world,
         [](int v) { return m(v).u8(0x6D).pos(100, 100, 7).u8(1).u16(101).bytes(); },
         {ERR_POSITION}},
        {"move from stack position 10",
         world,
         [](int v) { return m(v).creatureMove(100, 100, 7, 10, 101, 100, 7).bytes(); },
         {"Creature move - oldStackpos."}},
        {"move from no tile",
         world,
         [](int v) { return m(v).creatureMove(50, 50, 7, 1, 101, 100, 7).bytes(); },
         {"Creature move - !tile old."}},
        {"move of an item",
         world,
         [](int v) { return m(v).creatureMove(102, 100, 7, 1, 101, 100, 7).bytes(); },
         {"Creature move - !creature."}},
        // Taken off its tile, the creature is then on none.
        {"move to no tile",
         world,
         [](int v) { return m(v).creatureMove(100, 100, 7, 1, 50, 50, 7).bytes(); },
         {"Creature move - !tile new."},
         {},
         looks({{"tile 100,100,7", "100"}, {"creature 1001", knightText()}})},
    };
    // In the last move row the creature is taken off its old tile before the new one is looked up.
    // The failure does not put it back: tile 100,100,7 is left with its ground, while the creature
    // itself stays in the registry with its text unchanged.
    runFailures(rows);
}

TEST_F(ProtocolGameFailures, CreatureAndConnectionMessages)
{
    // Enter game carries a U32, a U16 and a flag byte. The first three rows each stop one field
    // later than the row before, and in each the player is still 1001 at 100,100,7, so the old
    // world is not cleared on a partial message.
    std::vector<FailureCase> rows = {
        // Nothing changes before all three fields of 0x0A are read.
        {"enter game without its U32",
         world,
         [](int v) { return m(v).u8(0x0A).u16(7).bytes(); },
         {ERR_U32},
         {},
         looks({{"player", "p1001 @100,100,7 light 0,0 flag 0"}, {"tile 100,100,7", "100 c1001"}})},
        {"enter game without its U16",
         world,
         [](int v) { return m(v).u8(0x0A).u32(7).bytes(); },
         {ERR_U16},
         {},
         looks({{"player", "p1001 @100,100,7 light 0,0 flag 0"}})},
        {"enter game without its flag",
         world,
         [](int v) { return m(v).u8(0x0A).u32(7).u16(1).bytes(); },
         {ERR_U8},
         {},
         looks({{"player", "p1001 @100,100,7 light 0,0 flag 0"}}),
         {},
         true},
        // The flag bytes read before the short one stay.
        {"GM actions cut short",
         world,
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0x0B);
             // 20 is below the smallest flag count of any version, which is 22, so the message is
             // short on all of them and one row is enough.
             for (int i = 0; i < 20; ++i)
                 w.u8(1);
             return w.bytes();
         },
         {ERR_U8},
         {},
         [](int) {
             std::string gm;
             // Twenty pairs of "01" and twelve of "00": each flag is stored as it is read, not
             // after the whole list has arrived.
             for (int i = 0; i < 32; ++i)
                 gm += i < 20 ? "01" : "00";
             return Looks{{"gm", gm}};
         },
         {},
         true},
        {"error message cut short",
         world,
         [](int v) { return m(v).u8(0x14).u16(10).u8('a').bytes(); },
         {ERR_STRING}},
        {"information message cut short", world, [](int v) { return m(v).u8(0x15).bytes(); }, {ERR_STRING}},
        {"waiting list without its seconds",
         world,
         [](int v) { return m(v).u8(0x16).str("x").bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"opcode 0x32 cut short",
         world,
         [](int v) { return m(v).u8(0x32).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"world light cut short",
         world,
         [](int v) { return m(v).u8(0x82).u8(3).bytes(); },
         {ERR_U8},
         {},
         looks({{"player", "p1001 @100,100,7 light 0,0 flag 0"}}),
         {},
         true},
        {"magic effect cut short",
         world,
         [](int v) { return m(v).u8(0x83).pos(100, 100, 7).bytes(); },
         {ERR_U8},
         {},
         looks({{"tile 100,100,7", "100 c1001"}}),
         {},
         true},
        {"rising text cut short",
         world,
         [](int v) { return m(v).u8(0x84).pos(100, 100, 7).u8(1).u16(4).bytes(); },
         {ERR_STRING},
         {},
         looks({{"floor 7", "none"}})},
        {"missile cut short",
         world,
         [](int v) { return m(v).u8(0x85).pos(100, 100, 7).u16(1).bytes(); },
         {ERR_POSITION}},
        {"square cut short", world, [](int v) { return m(v).u8(0x86).u16(1).bytes(); }, {ERR_U32}},
        {"health cut short",
         world,
         [](int v) { return m(v).u8(0x8C).u32(RAT).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"health 101",
         world,
         [](int v) { return m(v).u8(0x8C).u32(RAT).u8(101).bytes(); },
         {"Creature health - percent > 100."},
         {},
         [](int v) {
             // The percent is tested before it is stored here, so the rat keeps its 50. A creature
             // inside a map description behaves differently and keeps the 101 that failed it.
             return Looks{{"creature 2001", ratText(v)}};
         }},
        {"light cut short",
         world,
         [](int v) { return m(v).u8(0x8D).u32(RAT).u8(1).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        // An outfit refused without a text of its own is reported by 0x8E; the look type read
        // before stays.
        {"outfit of an unknown item",
         world,
         [](int v) {
             // Look type 0 makes the reader go on to an item id, and that id is the one refused.
             WireOutfit o;
             o.lookType = 0;
             o.lookItem = fx::UNKNOWN_ITEM;
             return m(v).u8(0x8E).u32(RAT).outfit(o).bytes();
         },
         {"Creature outfit - outfit error."},
         {},
         [](int v) {
             // Only the look type changes, from 130 to 0. The refused item id is not stored, so
             // the item field stays 0, and the colours and addons are those from before the
             // message.
             return Looks{
                 {"creature 2001", std::string("Rat h50 d1/1 o0,255,254,133,132,0,3 l3,215 s300 k2 p1 ") +
                                       (v >= 853 ? "e4 b0" : "e0 b1") + " q0 @100,101,7"}};
         }},
        {"outfit of an unknown look type",
         world,
         [](int v) { return m(v).u8(0x8E).u32(RAT).u16(fx::OUTFIT_COUNT + 1).bytes(); },
         {"Creature outfit - outfit error."},
         {},
         nullptr,
         {},
         false,
         [](int v) { return v >= 780; }},
        {"outfit of a creature not held",
         world,
         [](int v) {
             // The same outfit as in the refused row for the rat; only the creature id differs.
             // The outfit is read even when nobody holds the creature, since its bytes have to be
             // consumed, and a refusal then has a text of its own ending in "error2".
             WireOutfit o;
             o.lookType = 0;
             o.lookItem = fx::UNKNOWN_ITEM;
             return m(v).u8(0x8E).u32(5555).outfit(o).bytes();
         },
         {"Creature outfit - outfit error2."}},
        // The outfit reader reports the byte it could not read; 0x8E adds nothing.
        {"outfit cut short",
         world,
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0x8E).u32(RAT);
             // The width of the look type changes at 7.80. Written with the wrong width, the
             // colour bytes would shift and the message would end at a different field.
             if (v >= 780)
                 w.u16(fx::OUTFIT);
             else
                 w.u8(fx::OUTFIT);
             // Two of the four colours, so the read fails at the third.
             return w.u8(1).u8(2).bytes();
         },
         {ERR_U8},
         {},
         [](int v) {
             // The look type 128 is stored at once, but the colours 1 and 2 are not: 255 and 254
             // are still there. The colours are therefore taken over only after the reads that
             // follow them have succeeded.
             return Looks{
                 {"creature 2001", std::string("Rat h50 d1/1 o128,255,254,133,132,0,3 l3,215 s300 k2 p1 ") +
                                       (v >= 853 ? "e4 b0" : "e0 b1") + " q0 @100,101,7"}};
         },
         {},
         true},
        {"outfit without its look type",
         world,
         [](int v) { return m(v).u8(0x8E).u32(RAT).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true,
         [](int v) { return v < 780; }},
        {"outfit without its two-byte look type",
         world,
         [](int v) { return m(v).u8(0x8E).u32(RAT).bytes(); },
         {ERR_U16},
         {},
         nullptr,
         {},
         false,
         [](int v) { return v >= 780; }},
        {"speed cut short", world, [](int v) { return m(v).u8(0x8F).u32(RAT).bytes(); }, {ERR_U16}},
        {"skull cut short", world, [](int v) { return m(v).u8(0x90).u16(0).bytes(); }, {ERR_U32}},
        {"shield cut short",
         world,
         [](int v) { return m(v).u8(0x91).u32(RAT).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"walk blocking cut short",
         world,
         [](int v) { return m(v).u8(0x92).u32(RAT).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"cancel walk facing 4",
         world,
         [](int v) { return m(v).u8(0xB5).u8(4).bytes(); },
         {"cancel walk - direction > 3."}},
        {"cancel walk cut short",
         world,
         [](int v) { return m(v).u8(0xB5).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        // The skip count survives a parser's failure too.
        {"health 101 after a skip left over",
         [](int v) {
             // The step leaves a skip count of 3 before the failing message. The health parser has
             // no use for the count, and its failure must not reset it.
             return std::vector<Bytes>{worldMessage(v), m(v).step(0x66, 7, {}, 0, 3).bytes()};
         },
         [](int v) { return m(v).u8(0x8C).u32(RAT).u8(101).bytes(); },
         {"Creature health - percent > 100."},
         {},
         looks({{"skip", "3"}})},
        // An opcode without a parser; the skip count survives the failure.
        {"unknown opcode",
         [](int v) {
             // The same leftover count as above, this time with a failure outside any parser. The
             // row's report list is empty because no parser adds a text, and the receive loop's
             // own line is not listed in the rows.
             return std::vector<Bytes>{worldMessage(v), m(v).step(0x66, 7, {}, 0, 3).bytes()};
         },
         [](int v) { return m(v).u8(0x01).bytes(); },
         {},
         {},
         looks({{"skip", "3"}})},
    };
    // The two rows for an outfit without its look type send the same bytes. Their filters split at
    // 7.80, where the missing field grows from a U8 to a U16, so together they cover every
    // version, each with the text that fits.
    runFailures(rows);
}

}  // namespace
