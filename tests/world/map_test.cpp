#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/support/recording_world_notifications.h"
#include "tests/world/world_test_types.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/effect.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"

using namespace worldtest;

namespace {

const uint32_t kCreatureC = 0x40000001;
const uint32_t kCreatureD = 0x40000002;
const uint16_t NO_TYPE = 999;

// Builds and reads stacks as short label strings: G ground, H slow ground, 1/2/3 top orders,
// p and q ordinary items, u used-first item, w wall, x an id without a type, c and d creatures.
// A leading "!" pushes.
class TileTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        c = Creatures::getInstance()->addCreature(kCreatureC);
        d = Creatures::getInstance()->addCreature(kCreatureD);
        tile = Map::getInstance()->setTile(100, 100, 7);
        ASSERT_NE(tile, nullptr);
        tile->clear();
    }

    Thing* make(char label)
    {
        switch (label) {
        case 'G': return Item::createItem(GROUND, 0);
        case 'H': return Item::createItem(GROUND_SLOW, 0);
        case '1': return Item::createItem(BORDER, 0);
        case '2': return Item::createItem(BOTTOM, 0);
        case '3': return Item::createItem(TOP, 0);
        case 'p': return Item::createItem(PLAIN, 0);
        case 'q': return Item::createItem(PLAIN2, 0);
        case 'u': return Item::createItem(USE_FIRST, 0);
        case 'w': return Item::createItem(WALL, 0);
        case 'b': return Item::createItem(PATH_BLOCK, 0);
        case 'x': return Item::createItem(NO_TYPE, 0);
        case 'c': return c;
        case 'd': return d;
        }
        ADD_FAILURE() << "unknown label " << label;
        return nullptr;
    }

    // Adds every token of `stack` with Tile::addThing.
    void build(const std::string& stack)
    {
        std::istringstream in(stack);
        std::string token;
        while (in >> token) {
            bool push = token[0] == '!';
            char label = token[push ? 1 : 0];
            ASSERT_TRUE(tile->addThing(make(label), push)) << token;
        }
    }

    static char labelOf(Thing* t)
    {
        if (Creature* cr = t->getCreature())
            return cr->id == kCreatureC ? 'c' : cr->id == kCreatureD ? 'd' : '?';
        switch (t->getId()) {
        case GROUND: return 'G';
        case GROUND_SLOW: return 'H';
        case BORDER: return '1';
        case BOTTOM: return '2';
        case TOP: return '3';
        case PLAIN: return 'p';
        case PLAIN2: return 'q';
        case USE_FIRST: return 'u';
        case WALL: return 'w';
        case PATH_BLOCK: return 'b';
        }
        return '?';
    }

    std::string stack() const
    {
        std::string out;
        for (int i = 0; i < tile->getThingCount(); ++i) {
            Thing* t = tile->getThingByStackPos(i);
            if (!t)
                return out + " <null>";
            if (!out.empty())
                out += " ";
            out += labelOf(t);
        }
        return out;
    }

    testsupport::RecordingWorldNotifications mode;
    Creature* c = nullptr;
    Creature* d = nullptr;
    Tile* tile = nullptr;
};

TEST_F(TileTest, StackOrderTable)
{
    struct Case {
        const char* adds;
        const char* expected;
    };
    const Case cases[] = {
        {"p q", "p q"},     {"p !q", "q p"},    {"p 3 c 1 G 2", "G 1 2 3 c p"}, {"c d", "c d"},
        {"c !d", "d c"},    {"p c 3", "3 c p"}, {"1 1 !3 2", "1 1 2 3"},        {"G p c !q d", "G c d q p"},
        {"p u G", "G p u"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.adds);
        tile->clear();
        build(k.adds);
        EXPECT_EQ(stack(), k.expected);
    }
}

TEST_F(TileTest, StackPositionsAndCounts)
{
    EXPECT_EQ(tile->getThingCount(), 0);
    EXPECT_EQ(tile->getThingByStackPos(0), nullptr);
    build("G 1 c p");
    EXPECT_EQ(tile->getThingCount(), 4);
    EXPECT_EQ(tile->getGround(), tile->getThingByStackPos(0));
    EXPECT_EQ(tile->getThingByStackPos(2), c);
    EXPECT_EQ(tile->getThingByStackPos(-1), nullptr);
    EXPECT_EQ(tile->getThingByStackPos(4), nullptr);
    EXPECT_EQ(c->position, Position(100, 100, 7));
    EXPECT_EQ(tile->getTopCreature(), c);
}

TEST_F(TileTest, TopPositionTable)
{
    struct Case {
        const char* adds;
        int topItem;
        int topUse;
        char topCreature;  // 0 for none
    };
    const Case cases[] = {
        {"", 0, 0, 0},          {"G", 0, 0, 0},
        {"G p", 1, 1, 0},       {"G 1 p", 2, 2, 0},
        {"G 3 c", 1, 2, 'c'},   {"G 1 3 c p q", 4, 4, 'c'},
        {"G c", 0, 1, 'c'},     {"G c d", 0, 1, 'c'},
        {"G u p", 1, 1, 0},     {"G p u", 2, 2, 0},  // u is returned as soon as it is reached
        {"G 3 c u", 3, 3, 'c'}, {"c p", 1, 1, 'c'},
        {"c 3", 0, 1, 'c'},  // stack "3 c": no ground, the order-3 item at 0
        {"G 1 2 3", 3, 3, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.adds);
        tile->clear();
        build(k.adds);
        EXPECT_EQ(tile->getTopItemStackPos(), k.topItem);
        EXPECT_EQ(tile->getTopUseStackPos(), k.topUse);
        Creature* top = tile->getTopCreature();
        EXPECT_EQ(top ? labelOf(top) : 0, k.topCreature);
    }
}

TEST_F(TileTest, UsedFirstItemWinsAtOnce)
{
    build("G u");
    tile->insertThing(make('3'), 2);  // stack G u 3: u is returned before 3 is looked at
    EXPECT_EQ(stack(), "G u 3");
    EXPECT_EQ(tile->getTopItemStackPos(), 1);
    EXPECT_EQ(tile->getTopUseStackPos(), 1);
}

// A full tile holds ten things counting the ground.
TEST_F(TileTest, EvictionOnAFullTileTable)
{
    struct Case {
        const char* what;
        const char* adds;
        char add;  // added with addThing
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {"top item deleted", "G p p p p p p p p p", 'q', true, "G p p p p p p p p q"},
        {"top creature unlinked", "G 1 1 1 1 1 1 1 1 c", '3', true, "G 1 1 1 1 1 1 1 1 3"},
        {"second ground refused, nothing evicted", "G p p p p p p p p p", 'H', false, "G p p p p p p p p p"},
        {"ground on a full tile without one", "p p p p p p p p p q", 'G', true, "G p p p p p p p p p"},
        {"low order goes under, top of stack leaves", "G p p p p p p p p q", '1', true,
         "G 1 p p p p p p p p"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        tile->clear();
        c->position = Position();
        build(k.adds);
        ASSERT_EQ(tile->getThingCount(), Tile::MAX_THINGS);
        Thing* thing = make(k.add);
        bool ok = tile->addThing(thing, false);
        EXPECT_EQ(ok, k.result);
        if (!ok)
            delete thing;
        EXPECT_EQ(stack(), k.expected);
        EXPECT_LE(tile->getThingCount(), Tile::MAX_THINGS);
    }
    // The evicted creature no longer names the tile it left.
    tile->clear();
    build("G 1 1 1 1 1 1 1 1 c");
    ASSERT_EQ(c->position, Position(100, 100, 7));
    ASSERT_TRUE(tile->addThing(make('p')));
    EXPECT_EQ(c->position, Position());
    EXPECT_EQ(tile->getTopCreature(), nullptr);
}

// A creature pushed off a full tile is reported like one a clear or a reclaim takes off: once
// the add is complete, and only while it is registered.
TEST_F(TileTest, CreaturePushedOffAFullTileIsReported)
{
    // Records the stack as the handler sees it.
    struct Watcher : testsupport::RecordingWorldNotifications {
        std::function<std::string()> stackNow;
        void onCreatureMove(uint32_t id, const Position& from, const Position& to) override
        {
            RecordingWorldNotifications::onCreatureMove(id, from, to);
            events.push_back("stack " + stackNow());
        }
    } watcher;
    watcher.stackNow = [this] { return stack(); };
    const std::string moved = "onCreatureMove|" + std::to_string(kCreatureC) + "|100,100,7|0,0,0";
    struct Case {
        const char* what;
        const char* adds;
        char add;
        int insertAt;  // -1: addThing
        bool registered;
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"addThing", "G 1 1 1 1 1 1 1 1 c", '3', -1, true, {moved, "stack G 1 1 1 1 1 1 1 1 3"}},
        {"ground added", "1 1 1 1 1 1 1 1 1 c", 'G', -1, true, {moved, "stack G 1 1 1 1 1 1 1 1 1"}},
        {"insertThing", "G 1 1 1 1 1 1 1 1 c", '2', 1, true, {moved, "stack G 2 1 1 1 1 1 1 1 1"}},
        {"ground inserted", "1 1 1 1 1 1 1 1 1 c", 'G', 0, true, {moved, "stack G 1 1 1 1 1 1 1 1 1"}},
        {"stack position 255",
         "G 1 1 1 1 1 1 1 1 c",
         '2',
         Tile::STACKPOS_ADD,
         true,
         {moved, "stack G 1 1 1 1 1 1 1 1 2"}},
        {"left the registry", "G 1 1 1 1 1 1 1 1 c", '3', -1, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        tile->clear();
        c = Creatures::getInstance()->addCreature(kCreatureC);
        build(k.adds);
        if (!k.registered)
            Creatures::getInstance()->removeCreature(kCreatureC);
        watcher.clear();
        Thing* thing = make(k.add);
        ASSERT_TRUE(k.insertAt < 0 ? tile->addThing(thing) : tile->insertThing(thing, k.insertAt));
        EXPECT_EQ(watcher.events, k.events);
        EXPECT_EQ(c->position, Position());
        EXPECT_EQ(tile->getTopCreature(), nullptr);
    }
}

TEST_F(TileTest, InsertAtEachPositionTable)
{
    struct Case {
        const char* start;
        char insert;
        int stackPos;
        bool result;
        const char* expected;
    };
    const Case cases[] = {
        {"G 1 p", 'q', 0, true, "G q 1 p"},
        {"G 1 p", 'q', 1, true, "G q 1 p"},
        {"G 1 p", 'q', 2, true, "G 1 q p"},
        {"G 1 p", 'q', 3, true, "G 1 p q"},
        {"G 1 p", 'q', 4, false, "G 1 p"},
        {"G 1 p", 'q', -1, false, "G 1 p"},
        {"G 1 p", 'q', 255, true, "G 1 q p"},
        {"G 1 p", 'c', 2, true, "G 1 c p"},
        {"G 1 p", 'H', 0, true, "H 1 p"},
        {"G 1 p", 'H', 1, false, "G 1 p"},
        {"G 1 p", 'H', 255, false, "G 1 p"},
        {"1 p", 'q', 0, true, "q 1 p"},
        {"1 p", 'q', 2, true, "1 p q"},
        {"1 p", 'q', 3, false, "1 p"},
        {"1 p", 'G', 0, true, "G 1 p"},
        {"", 'q', 0, true, "q"},
        {"", 'q', 1, false, ""},
        // Full tiles: a refused insert evicts nothing.
        {"G p p p p p p p p p", 'q', 10, false, "G p p p p p p p p p"},
        {"G p p p p p p p p p", 'H', 3, false, "G p p p p p p p p p"},
        {"G p p p p p p p p p", 'q', 9, true, "G p p p p p p p p q"},
        {"G p p p p p p p p p", 'q', 1, true, "G q p p p p p p p p"},
        {"G p p p p p p p p p", 'q', 255, true, "G q p p p p p p p p"},
        // Replacing the ground does not grow the stack, so nothing is evicted.
        {"G p p p p p p p p q", 'H', 0, true, "H p p p p p p p p q"},
        // A ground on a full tile without one grows the count, so the top of the stack leaves.
        {"p p p p p p p p p q", 'G', 0, true, "G p p p p p p p p p"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.start) + " + " + k.insert + " at " + std::to_string(k.stackPos));
        tile->clear();
        build(k.start);
        Thing* thing = make(k.insert);
        bool ok = tile->insertThing(thing, k.stackPos);
        EXPECT_EQ(ok, k.result);
        if (!ok && !thing->getCreature())
            delete thing;
        EXPECT_EQ(stack(), k.expected);
        if (ok && thing == c) {
            EXPECT_EQ(c->position, Position(100, 100, 7));
        }
    }
    EXPECT_FALSE(tile->insertThing(nullptr, 0));
    EXPECT_FALSE(tile->addThing(nullptr));
}

TEST_F(TileTest, RemoveUnlinksWithoutDeleting)
{
    build("G c p");
    Thing* ground = tile->getGround();
    Thing* item = tile->getThingByStackPos(2);
    EXPECT_TRUE(tile->removeThing(c));
    EXPECT_FALSE(tile->removeThing(c));
    EXPECT_TRUE(tile->removeThing(ground));
    EXPECT_EQ(tile->getGround(), nullptr);
    EXPECT_EQ(stack(), "p");
    EXPECT_FALSE(tile->removeThing(nullptr));
    Thing* other = make('q');
    EXPECT_FALSE(tile->removeThing(other));
    delete other;
    EXPECT_TRUE(tile->removeThing(item));
    delete ground;
    delete item;
    EXPECT_EQ(tile->getThingCount(), 0);
}

TEST_F(TileTest, ClearDeletesItemsAndEffectsAndMovesCreaturesAway)
{
    build("G 1 c d p");
    tile->addEffect(kEffect);
    tile->addEffect(kEffect);
    EXPECT_EQ(tile->getEffects().size(), 2u);
    mode.clear();
    tile->clear();
    EXPECT_EQ(tile->getThingCount(), 0);
    EXPECT_TRUE(tile->getEffects().empty());
    EXPECT_EQ(c->position, Position());
    EXPECT_EQ(d->position, Position());
    EXPECT_EQ(
        mode.matching("onCreatureMove"),
        (std::vector<std::string>{"onCreatureMove|" + std::to_string(kCreatureC) + "|100,100,7|0,0,0",
                                  "onCreatureMove|" + std::to_string(kCreatureD) + "|100,100,7|0,0,0"}));
    // The creatures themselves still belong to the registry.
    EXPECT_EQ(Creatures::getInstance()->getCreature(kCreatureC), c);
}

// clearFrom keeps the things below the position and clears the rest as clear does; a creature
// taken off is reported while the tile shows only what stays.
TEST_F(TileTest, ClearFromKeepsTheBottomThings)
{
    struct Watcher : testsupport::RecordingWorldNotifications {
        std::function<std::string()> stackNow;
        void onCreatureMove(uint32_t id, const Position& from, const Position& to) override
        {
            RecordingWorldNotifications::onCreatureMove(id, from, to);
            events.push_back("sees " + stackNow());
        }
    };
    Watcher watcher;
    watcher.stackNow = [this] { return stack(); };
    build("G 1 c p q");
    Thing* ground = tile->getGround();
    Thing* border = tile->getThingByStackPos(1);
    tile->addEffect(kEffect);
    tile->clearFrom(2);
    EXPECT_EQ(stack(), "G 1");
    EXPECT_EQ(tile->getGround(), ground);
    EXPECT_EQ(tile->getThingByStackPos(1), border);
    EXPECT_TRUE(tile->getEffects().empty());
    EXPECT_EQ(c->position, Position());
    EXPECT_EQ(watcher.events,
              (std::vector<std::string>{"onCreatureMove|" + std::to_string(kCreatureC) + "|100,100,7|0,0,0",
                                        "sees G 1"}));
    // Past the stack nothing goes; at 0 the ground goes too.
    tile->clearFrom(5);
    EXPECT_EQ(stack(), "G 1");
    tile->clearFrom(0);
    EXPECT_EQ(stack(), "");
}

// Whether a creature stands in the stack follows every way one comes and goes.
TEST_F(TileTest, HoldsCreatureFollowsTheStack)
{
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"items", [&] { build("G p"); }},
        {"add", [&] { tile->addThing(c); }},
        {"remove", [&] { tile->removeThing(c); }},
        {"insert", [&] { tile->insertThing(c, 1); }},
        {"insert another", [&] { tile->insertThing(d, 1); }},
        {"remove the first", [&] { tile->removeThing(c); }},
        {"remove an item",
         [&] {
             Thing* item = tile->getThingByStackPos(2);
             tile->removeThing(item);
             delete item;
         }},
        {"remove the other", [&] { tile->removeThing(d); }},
        {"full, creature on top", [&] { build("p p p p p p p p c"); }},
        {"pushed off", [&] { tile->addThing(make('q')); }},
        {"clear",
         [&] {
             tile->clear();
             build("G c p");
             tile->clear();
         }},
        {"clearFrom above it",
         [&] {
             build("G c p");
             tile->clearFrom(2);
         }},
        {"clearFrom below it", [&] { tile->clearFrom(1); }},
        {"dropped",
         [&] {
             build("c d p");
             tile->dropCreatures();
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.first);
        step.second();
        EXPECT_EQ(tile->holdsCreature(), stack().find_first_of("cd") != std::string::npos) << stack();
    }
    EXPECT_EQ(stack(), "G p");
}

TEST_F(TileTest, ClearLeavesAReusedSlotWhereItStands)
{
    build("G c");
    // c leaves the registry while the tile still points to its slot; the slot's next creature
    // stands elsewhere.
    Creatures::getInstance()->removeCreature(kCreatureC);
    Creature* next = Creatures::getInstance()->addCreature(0x40000099);
    ASSERT_EQ(next, c);
    next->position = Position(5, 5, 7);
    mode.clear();
    tile->clear();
    EXPECT_EQ(tile->getThingCount(), 0);
    EXPECT_EQ(next->position, Position(5, 5, 7));
    EXPECT_TRUE(mode.matching("onCreatureMove").empty());
}

// The tile update's one query answers as getMinimapColor and getSpeed: the colour of the top
// thing that has one (creatures, top items and untyped ids have none), else the ground's; the
// ground's speed, 500 without a ground.
TEST_F(TileTest, MinimapEntryIsTheColourAndTheSpeed)
{
    struct Case {
        const char* adds;
        int colour;
        int speed;
    };
    const Case cases[] = {
        {"", 0, 500},       {"G", 10, 150},     {"H", 0, 300},
        {"p", 20, 500},     {"1 c x", 0, 500},  {"G 1 2 3", 10, 150},
        {"G p q", 20, 150}, {"G q p", 20, 150}, {"H p c d", 20, 300},
        {"G c d", 10, 150}, {"H x q", 0, 300},  {"G p x c q 3", 20, 150},
        {"H w", 0, 300},    {"p G", 20, 150},   {"G q q q q q q q q p", 20, 150},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.adds);
        tile->clear();
        build(t.adds);
        const Tile::MinimapEntry entry = tile->getMinimapEntry();
        EXPECT_EQ(entry.colour, t.colour) << stack();
        EXPECT_EQ(entry.speed, t.speed) << stack();
        EXPECT_EQ(entry.colour, tile->getMinimapColor());
        EXPECT_EQ(entry.speed, tile->getSpeed());
    }
}

TEST_F(TileTest, WalkPathSpeedAndMinimapQueries)
{
    EXPECT_EQ(tile->getSpeed(), 500);
    EXPECT_FALSE(tile->blocksWalk());
    EXPECT_FALSE(tile->blocksPath());
    EXPECT_EQ(tile->getMinimapColor(), 0);

    build("G");
    EXPECT_EQ(tile->getSpeed(), 150);
    EXPECT_EQ(tile->getMinimapColor(), 10);
    build("1");
    EXPECT_EQ(tile->getMinimapColor(), 10);  // no colour of its own
    build("p q");
    EXPECT_EQ(tile->getMinimapColor(), 20);  // the last thing with a colour
    EXPECT_FALSE(tile->blocksWalk());
    EXPECT_FALSE(tile->blocksPath());

    build("c");
    EXPECT_TRUE(tile->blocksWalk());
    EXPECT_TRUE(tile->blocksPath());
    c->blocksWalk = false;
    EXPECT_FALSE(tile->blocksWalk());
    EXPECT_TRUE(tile->blocksPath());  // any creature blocks a path

    tile->clear();
    build("H w");
    EXPECT_EQ(tile->getSpeed(), 300);
    EXPECT_TRUE(tile->blocksWalk());
    EXPECT_TRUE(tile->blocksPath());  // the slow ground blocks paths
    tile->clear();
    build("G b");
    EXPECT_FALSE(tile->blocksWalk());
    EXPECT_TRUE(tile->blocksPath());
}

class MapTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        map = Map::getInstance();
    }
    void place(uint32_t x, uint32_t y, uint32_t z)
    {
        PlayerGlobals::getInstance()->position = Position(x, y, z);
    }

    testsupport::RecordingWorldNotifications mode;
    Map* map = nullptr;
};

TEST_F(MapTest, VisibleAreaTable)
{
    struct Case {
        Position player;
        Position pos;
        bool visible;
    };
    const Case cases[] = {
        {{100, 100, 7}, {91, 100, 7}, true},
        {{100, 100, 7}, {90, 100, 7}, false},
        {{100, 100, 7}, {110, 100, 7}, true},
        {{100, 100, 7}, {111, 100, 7}, false},
        {{100, 100, 7}, {100, 93, 7}, true},
        {{100, 100, 7}, {100, 92, 7}, false},
        {{100, 100, 7}, {100, 108, 7}, true},
        {{100, 100, 7}, {100, 109, 7}, false},
        {{100, 100, 7}, {91, 100, 6}, false},
        {{100, 100, 7}, {92, 101, 6}, true},
        {{100, 100, 7}, {97, 100, 0}, false},  // d = 7 moves the window 7 right and down
        {{100, 100, 7}, {98, 99, 0}, false},
        {{100, 100, 7}, {98, 100, 0}, true},
        {{100, 100, 7}, {107, 107, 0}, true},
        {{100, 100, 7}, {100, 100, 8}, false},
        {{100, 100, 9}, {100, 100, 6}, false},
        {{100, 100, 9}, {92, 100, 7}, false},
        {{100, 100, 9}, {102, 102, 7}, true},
        {{100, 100, 9}, {99, 99, 10}, true},
        {{100, 100, 9}, {98, 98, 11}, true},
        {{100, 100, 9}, {97, 97, 12}, false},
        {{100, 100, 9}, {100, 100, 12}, false},
        {{5, 5, 7}, {0, 0, 7}, true},  // signed comparison near the map edge
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testsupport::RecordingWorldNotifications::pos(k.player) + " sees " +
                     testsupport::RecordingWorldNotifications::pos(k.pos));
        PlayerGlobals::getInstance()->position = k.player;
        EXPECT_EQ(map->isVisible(k.pos.x, k.pos.y, k.pos.z), k.visible);
    }
}

TEST_F(MapTest, PositionKeyOrdersByXThenYThenZ)
{
    EXPECT_EQ(Map::positionKey(1, 2, 3), (1ull << 24) | (2ull << 8) | 3ull);
    EXPECT_LT(Map::positionKey(1, 0xFFFF, 15), Map::positionKey(2, 0, 0));
    EXPECT_LT(Map::positionKey(1, 1, 15), Map::positionKey(1, 2, 0));
}

TEST_F(MapTest, SetTileGivesOneTilePerPosition)
{
    EXPECT_EQ(map->getTile(10, 10, 7), nullptr);
    Tile* a = map->setTile(10, 10, 7);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPosition(), Position(10, 10, 7));
    EXPECT_EQ(map->setTile(10, 10, 7), a);
    EXPECT_EQ(map->getTile(10, 10, 7), a);
    EXPECT_NE(map->setTile(10, 10, 6), a);
    EXPECT_EQ(map->getTilesInUse(), 2u);
    EXPECT_EQ(map->getFreeTileCount(), static_cast<size_t>(Map::TILE_COUNT - 2));
    map->clear();
    EXPECT_EQ(map->getTile(10, 10, 7), nullptr);
    EXPECT_EQ(map->getFreeTileCount(), static_cast<size_t>(Map::TILE_COUNT));
    // A pool tile not in use names no position.
    EXPECT_EQ(a->getPosition(), Position());
}

// Repeated lookups answer what the index answers: positions whose keys alias (x differs by
// 65536), the origin (which every free tile names), and tiles gone with a clear.
TEST_F(MapTest, LookupsFollowTheIndex)
{
    Tile* a = map->setTile(100, 5, 7);
    ASSERT_NE(a, nullptr);
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(map->getTile(100, 5, 7), a);
        EXPECT_EQ(map->getTile(100 + 65536, 5, 7), a);
        EXPECT_EQ(map->setTile(100 + 65536, 5, 7), a);
    }
    Tile* origin = map->setTile(0, 0, 0);
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(map->getTile(0, 0, 0), origin);
    map->clear();
    EXPECT_EQ(map->getTile(100, 5, 7), nullptr);
    EXPECT_EQ(map->getTile(0, 0, 0), nullptr);
    // The tile given out next names its new position only.
    Tile* b = map->setTile(7, 8, 9);
    EXPECT_EQ(map->getTile(7, 8, 9), b);
    EXPECT_EQ(map->getTile(100, 5, 7), nullptr);
}

TEST_F(MapTest, FullPoolTakesBackTilesOutsideTheKeptArea)
{
    place(1000, 1000, 7);
    // 4096 positions far from the player (x below 990), all outside the kept area.
    int n = 0;
    for (uint32_t x = 100; n < Map::TILE_COUNT; ++x)
        for (uint32_t y = 100; y < 164 && n < Map::TILE_COUNT; ++y, ++n)
            ASSERT_NE(map->setTile(x, y, 7), nullptr);
    EXPECT_EQ(map->getFreeTileCount(), 0u);
    Tile* first = map->getTile(100, 100, 7);
    first->addThing(Item::createItem(GROUND, 0));

    // The 4097th position takes back the 385 smallest keys.
    Tile* t = map->setTile(1000, 1000, 7);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(map->getTilesInUse(), static_cast<size_t>(Map::TILE_COUNT - Map::RECLAIM_LIMIT + 1));
    EXPECT_EQ(map->getTile(100, 100, 7), nullptr);
    EXPECT_EQ(map->getTile(106, 100, 7), nullptr);  // key 385 - 1 = column 6, row 0
    EXPECT_NE(map->getTile(106, 101, 7), nullptr);
    EXPECT_EQ(t->getPosition(), Position(1000, 1000, 7));
    // Tiles taken back keep their items until they are given out and cleared, but no position.
    EXPECT_NE(first->getGround(), nullptr);
    EXPECT_EQ(first->getPosition(), Position());
    // The next 384 new positions use the tiles taken back, without taking back more.
    for (int i = 0; i < Map::RECLAIM_LIMIT - 1; ++i)
        ASSERT_NE(map->setTile(1000 + i % 10, 1001 + i / 10 % 7, 7 - i / 70), nullptr) << i;
    EXPECT_EQ(map->getFreeTileCount(), 0u);
    EXPECT_EQ(map->getTilesInUse(), static_cast<size_t>(Map::TILE_COUNT));
    EXPECT_NE(map->getTile(106, 101, 7), nullptr);
}

// A long walk over several floors fills the pool again and again: after every step each
// position ever given a tile finds its tile while it keeps one and nothing once it was taken
// back, and the tiles found are exactly the tiles in use.
TEST_F(MapTest, LookupsHoldThroughManyTakeBacks)
{
    std::vector<Position> given;
    uint32_t x = 5000, y = 5000;
    for (int step = 0; step < 1200; ++step) {
        // East, then south-east: the keys that come and go follow no single order.
        x += 1;
        y += step % 2;
        place(x, y, 7);
        for (uint32_t z = 5; z <= 7; ++z)
            for (uint32_t row = 0; row < 14; ++row) {
                ASSERT_NE(map->setTile(x + 9, y - 6 + row, z), nullptr) << step;
                given.push_back(Position(x + 9, y - 6 + row, z));
            }
        if (step % 100 != 99)
            continue;
        std::set<const Tile*> found;
        for (const Position& p : given) {
            const Tile* tile = map->getTile(p.x, p.y, p.z);
            if (!tile)
                continue;
            ASSERT_EQ(tile->getPosition(), p) << step;
            found.insert(tile);
        }
        ASSERT_EQ(found.size(), map->getTilesInUse()) << step;
        ASSERT_EQ(map->getTilesInUse() + map->getFreeTileCount(), static_cast<size_t>(Map::TILE_COUNT));
    }
    // The pool was taken back many times over.
    EXPECT_GT(given.size(), static_cast<size_t>(10 * Map::TILE_COUNT));
}

// Numbers below n in an order fixed by the seed, the same on every build.
class SeededNumbers {
public:
    explicit SeededNumbers(uint32_t seed) : m_seed(seed) {}
    uint32_t operator()(uint32_t n)
    {
        m_seed = m_seed * 1103515245u + 12345u;
        return (m_seed >> 8) % n;
    }

private:
    uint32_t m_seed;
};

// Tiles given out in no order of their keys, with the player walking among them: every take-back
// takes the smallest keys outside the kept area, as many as the limit allows, whether the tiles
// were given out before the last take-back or since.
TEST_F(MapTest, TakeBacksFollowTheKeyOrder)
{
    auto positionOf = [](uint64_t key) {
        return Position(static_cast<uint32_t>(key >> 24), static_cast<uint32_t>((key >> 8) & 0xFFFF),
                        static_cast<uint32_t>(key & 0xFF));
    };
    std::set<uint64_t> inUse;
    SeededNumbers next(12345);
    int takeBacks = 0;
    for (int step = 0; step < 12000; ++step) {
        // The player crosses the area the tiles are given in, so some of the smallest keys are kept.
        place(2000 + static_cast<uint32_t>(step / 40 % 100), 2000 + static_cast<uint32_t>(step / 400 % 60),
              7);
        const Position p(2000 + next(100), 2000 + next(70), 6 + next(2));
        const uint64_t key = Map::positionKey(p.x, p.y, p.z);
        std::vector<uint64_t> expectGone;
        if (!inUse.count(key) && inUse.size() == static_cast<size_t>(Map::TILE_COUNT)) {
            for (auto it = inUse.begin(); it != inUse.end() && expectGone.size() < Map::RECLAIM_LIMIT;) {
                const Position q = positionOf(*it);
                if (map->isVisible(q.x, q.y, q.z)) {
                    ++it;
                    continue;
                }
                expectGone.push_back(*it);
                it = inUse.erase(it);
            }
            ASSERT_FALSE(expectGone.empty()) << step;
            ++takeBacks;
        }
        inUse.insert(key);
        Tile* tile = map->setTile(p.x, p.y, p.z);
        ASSERT_NE(tile, nullptr) << step;
        ASSERT_EQ(tile->getPosition(), p) << step;
        ASSERT_EQ(map->getTilesInUse(), inUse.size()) << step;
        if (expectGone.empty())
            continue;
        for (uint64_t gone : expectGone) {
            const Position q = positionOf(gone);
            ASSERT_EQ(map->getTile(q.x, q.y, q.z), nullptr) << step;
        }
        for (uint64_t kept : inUse) {
            const Position q = positionOf(kept);
            const Tile* found = map->getTile(q.x, q.y, q.z);
            ASSERT_NE(found, nullptr) << step;
            ASSERT_EQ(found->getPosition(), q) << step;
        }
    }
    EXPECT_GT(takeBacks, 10);
}

// Positions crowded on a few slots of the lookup table, the crowds at the table's end running
// on over its start, given out and taken back in no order among many others: every position
// in use finds its own tile, and a position taken back finds nothing.
TEST_F(MapTest, CrowdedSlotsFindTheirOwnTiles)
{
    struct Crowd {
        size_t home;
        int count;
    };
    const size_t last = Map::SLOT_COUNT - 1;
    const Crowd crowds[] = {
        {last - 1, 5},  // runs on over the table's end
        {last, 5},  // starts at the last slot or behind the crowd before
        {0, 4},  // starts behind the runs wrapped round from the end
        {1, 3},  // starts inside the wrapped runs
        {Map::SLOT_COUNT / 2, 5},  // far from the end
    };
    const uint32_t x0 = 3000, y0 = 3000, width = 256, height = 128, floors = 16;
    std::vector<int> crowdAt(Map::SLOT_COUNT, -1);
    for (size_t c = 0; c < std::size(crowds); ++c)
        crowdAt[crowds[c].home] = static_cast<int>(c);
    std::vector<std::vector<Position>> byCrowd(std::size(crowds));
    for (uint32_t x = x0; x < x0 + width; ++x)
        for (uint32_t y = y0; y < y0 + height; ++y)
            for (uint32_t z = 0; z < floors; ++z) {
                const int c = crowdAt[Map::slotOf(Map::positionKey(x, y, z))];
                if (c >= 0)
                    byCrowd[static_cast<size_t>(c)].push_back(Position(x, y, z));
            }
    std::vector<Position> crowded;
    for (size_t n = 0; n < std::size(crowds); ++n) {
        const std::vector<Position>& candidates = byCrowd[n];
        const size_t count = static_cast<size_t>(crowds[n].count);
        ASSERT_GE(candidates.size(), count) << "home " << crowds[n].home;
        // Spread over the area, so take-backs (smallest keys first) leave some of the crowd.
        for (size_t i = 0; i < count; ++i)
            crowded.push_back(candidates[i * candidates.size() / count]);
    }

    // Nothing is kept round the player: a take-back takes the smallest keys.
    place(60000, 60000, 7);
    std::map<uint64_t, Position> inUse;
    auto check = [this](const Position& p, bool given) {
        const Tile* tile = map->getTile(p.x, p.y, p.z);
        if (!given)
            return tile == nullptr;
        return tile != nullptr && tile->getPosition() == p;
    };
    SeededNumbers next(777);
    int crowdedTakenBack = 0;
    for (int step = 0; step < 12000; ++step) {
        const Position p = next(3) == 0 ? crowded[next(static_cast<uint32_t>(crowded.size()))]
                                        : Position(x0 + next(width), y0 + next(height), next(floors));
        const uint64_t key = Map::positionKey(p.x, p.y, p.z);
        const bool takeBack = !inUse.count(key) && inUse.size() == static_cast<size_t>(Map::TILE_COUNT);
        if (takeBack)
            for (int i = 0; i < Map::RECLAIM_LIMIT; ++i) {
                const Position gone = inUse.begin()->second;
                crowdedTakenBack += std::count(crowded.begin(), crowded.end(), gone);
                inUse.erase(inUse.begin());
            }
        inUse[key] = p;
        Tile* tile = map->setTile(p.x, p.y, p.z);
        ASSERT_NE(tile, nullptr) << step;
        ASSERT_EQ(tile->getPosition(), p) << step;
        for (const Position& q : crowded)
            ASSERT_TRUE(check(q, inUse.count(Map::positionKey(q.x, q.y, q.z)) != 0))
                << step << " at " << testsupport::RecordingWorldNotifications::pos(q);
        if (!takeBack)
            continue;
        std::set<const Tile*> found;
        for (const auto& entry : inUse) {
            ASSERT_TRUE(check(entry.second, true)) << step;
            found.insert(map->getTile(entry.second.x, entry.second.y, entry.second.z));
        }
        ASSERT_EQ(found.size(), inUse.size()) << step;
        ASSERT_EQ(map->getTilesInUse(), inUse.size()) << step;
    }
    EXPECT_GT(crowdedTakenBack, 50);
}

TEST_F(MapTest, ReclaimedTileLetsGoOfItsCreatures)
{
    place(1000, 1000, 7);
    Creature* walker = Creatures::getInstance()->addCreature(0x40000010);
    Creature* gone = Creatures::getInstance()->addCreature(0x40000011);
    int n = 0;
    for (uint32_t x = 100; n < Map::TILE_COUNT; ++x)
        for (uint32_t y = 100; y < 164 && n < Map::TILE_COUNT; ++y, ++n)
            ASSERT_NE(map->setTile(x, y, 7), nullptr);
    Tile* first = map->getTile(100, 100, 7);
    first->addThing(walker);
    // The last of the 385 tiles taken back is the first given out again.
    Tile* last = map->getTile(106, 100, 7);
    last->addThing(Item::createItem(GROUND, 0));
    last->addThing(gone);
    // `gone` leaves the registry while its tile still points to it, and a new creature takes
    // its slot and stands elsewhere.
    Creatures::getInstance()->removeCreature(0x40000011);
    Creature* newcomer = Creatures::getInstance()->addCreature(0x40000012);
    ASSERT_EQ(newcomer, gone);
    newcomer->position = Position(1000, 1001, 7);

    mode.clear();
    Tile* fresh = map->setTile(1000, 1000, 7);
    ASSERT_EQ(fresh, last);
    EXPECT_EQ(fresh->getTopCreature(), nullptr);
    EXPECT_EQ(first->getTopCreature(), nullptr);
    EXPECT_EQ(walker->position, Position());
    // The walker that stood on a tile taken back is reported gone, as a clear would; the slot
    // reused elsewhere is not.
    EXPECT_EQ(mode.matching("onCreatureMove"),
              std::vector<std::string>{"onCreatureMove|" + std::to_string(0x40000010) + "|100,100,7|0,0,0"});
    mode.clear();
    fresh->clear();
    // The clear of the handed-out tile moves and reports no stale creature.
    EXPECT_TRUE(mode.matching("onCreatureMove").empty());
    EXPECT_EQ(newcomer->position, Position(1000, 1001, 7));
}

TEST_F(MapTest, PerFloorListsKeepFloorsZeroToFifteen)
{
    map->addAnimatedText(Position(1, 1, 7), 215, "12");
    map->addAnimatedText(Position(1, 1, 16), 215, "lost");
    map->addDistanceEffect(Position(1, 1, 5), Position(3, 3, 6), kMissile);
    map->addDistanceEffect(Position(1, 1, 99), Position(3, 3, 7), kMissile);
    map->addSpeechText(Position(1, 1, 15), 210, "hi", "Rat", true);
    map->addSpeechText(Position(1, 1, 16), 210, "lost", "Rat", true);
    EXPECT_EQ(map->getAnimatedTexts(7)->size(), 1u);
    EXPECT_EQ(map->getAnimatedTexts(7)->front().getText(), "12");
    EXPECT_EQ(map->getDistanceEffects(5)->size(), 1u);
    EXPECT_TRUE(map->getDistanceEffects(6)->empty());
    EXPECT_EQ(map->getSpeechTexts(15)->size(), 1u);
    EXPECT_EQ(map->getAnimatedTexts(16), nullptr);
    EXPECT_EQ(map->getDistanceEffects(16), nullptr);
    EXPECT_EQ(map->getSpeechTexts(16), nullptr);
    for (uint32_t z = 0; z < Map::FLOOR_COUNT; ++z) {
        size_t expectTexts = z == 7 ? 1 : 0, expectMissiles = z == 5 ? 1 : 0, expectSpeech = z == 15 ? 1 : 0;
        EXPECT_EQ(map->getAnimatedTexts(z)->size(), expectTexts) << z;
        EXPECT_EQ(map->getDistanceEffects(z)->size(), expectMissiles) << z;
        EXPECT_EQ(map->getSpeechTexts(z)->size(), expectSpeech) << z;
    }
}

TEST_F(MapTest, ClearEmptiesTilesAndPerFloorLists)
{
    ObjectType* missile = ObjectTypeRegistry::getInstance()->getDistanceType(kMissile);
    uint32_t refsBefore = missile->refCount;
    map->addDistanceEffect(Position(1, 1, 7), Position(5, 5, 7), kMissile);
    EXPECT_EQ(missile->refCount, refsBefore + 1);
    map->addAnimatedText(Position(1, 1, 7), 215, "12");
    map->addSpeechText(Position(1, 1, 7), 210, "hi", "Rat", false);
    Tile* t = map->setTile(1, 1, 7);
    t->addThing(Item::createItem(GROUND, 0));
    t->addEffect(kEffect);

    map->clear();
    EXPECT_EQ(missile->refCount, refsBefore);
    EXPECT_TRUE(map->getDistanceEffects(7)->empty());
    EXPECT_TRUE(map->getAnimatedTexts(7)->empty());
    EXPECT_TRUE(map->getSpeechTexts(7)->empty());
    EXPECT_EQ(map->getTilesInUse(), 0u);
    EXPECT_EQ(t->getThingCount(), 0);
    EXPECT_TRUE(t->getEffects().empty());
}

TEST_F(MapTest, SpeechWrappingTable)
{
    struct Case {
        std::string text;
        std::string expected;
        int lines;
    };
    const std::string forty(40, 'a');
    const std::string thirtyNine(39, 'b');
    const Case cases[] = {
        {"hello", "hello", 1},
        {thirtyNine, thirtyNine, 1},
        {forty, std::string(38, 'a') + "-\naa", 2},
        {std::string(20, 'x') + " " + std::string(25, 'y'),
         std::string(20, 'x') + "\n " + std::string(25, 'y'), 2},
        // A space only as the first character cuts the line.
        {" " + std::string(45, 'z'), " " + std::string(37, 'z') + "-\n" + std::string(8, 'z'), 2},
        {std::string(100, 'q'),
         std::string(38, 'q') + "-\n" + std::string(38, 'q') + "-\n" + std::string(24, 'q'), 3},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        map->clear();
        frameTick = 777;
        map->addSpeechText(Position(3, 4, 7), 210, k.text, "Rat", true);
        ASSERT_EQ(map->getSpeechTexts(7)->size(), 1u);
        const MapSpeechText& s = map->getSpeechTexts(7)->front();
        EXPECT_EQ(s.text, k.expected);
        EXPECT_EQ(s.lineCount, k.lines);
        EXPECT_EQ(s.speaker, "Rat");
        EXPECT_TRUE(s.showSpeaker);
        EXPECT_FALSE(s.shown);
        EXPECT_EQ(s.start, 777u);
        EXPECT_EQ(s.colour, 210);
        EXPECT_EQ(Position(s.x, s.y, s.z), Position(3, 4, 7));
    }
    frameTick = 0;
}

TEST_F(MapTest, SpeechTextExpiryAndShownFlag)
{
    frameTick = 1000;
    MapSpeechText s(1, "a", "b", Position(1, 2, 3), false, 1);
    frameTick = 4000;
    EXPECT_FALSE(s.isExpired());
    frameTick = 4001;
    EXPECT_TRUE(s.isExpired());
    EXPECT_TRUE(s.setShown(1));
    EXPECT_FALSE(s.setShown(2));
    frameTick = 0;
}

TEST_F(MapTest, FindPathIsAlwaysEmpty)
{
    EXPECT_TRUE(map->findPath(1, 1, 7).empty());
}

}  // namespace
