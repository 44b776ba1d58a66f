#include "render/map_view/map_ui.h"

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/render/map_view/map_ui_world.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_game_world_actions.h"
#include "ui/game/console.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"

using namespace map_test;

namespace {

std::string flushedStdout()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

class MapUIClickTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        ASSERT_TRUE(loadMapTypes());
        resetMapWorld();
        options.stretchgame = true;
    }
    void TearDown() override
    {
        clearWorldModelForNewGame();
        unloadMapTypes();
        currentEngine = nullptr;
        engine.reset();
        options.stretchgame = false;
        options.lighteffects = 0;
        options.protocol = 0;
        frameTick = 0;
    }

    // A pixel inside cell (c, r) once a frame at scale 1 has set the origin to -64.
    static int pixelX(int c) { return -64 + 32 * c + 5; }
    static int pixelY(int r) { return -64 + 32 * r + 5; }

    Tile* click(MapUI& view, int x, int y, Position& at)
    {
        at = Position(7777, 7777, 77);
        testing::internal::CaptureStdout();
        Tile* tile = view.translateClick(x, y, at.x, at.y, at.z);
        lastOutput = flushedStdout();
        return tile;
    }

    std::unique_ptr<RecordingEngine> engine;
    MapTypesFolder folder;
    std::string lastOutput;
};

// The tile under a point: the cell from the latest frame's origin, the floors from the top floor
// down to the player's (three below it underground), the topmost found winning.
TEST_F(MapUIClickTest, TranslateClickFindsTheTopmostTileOfTheCell)
{
    struct Case {
        const char* name;
        uint32_t z0;
        std::vector<Position> tiles;
        std::vector<Position> lamps;  // underground only a light source lets the cell be seen
        int x, y;
        bool found;
        Position expected;
    };
    const Case cases[] = {
        {"cell (5, 5) on the player's floor", 7, {{96, 98, 7}}, {}, pixelX(5), pixelY(5), true, {96, 98, 7}},
        {"one floor up wins", 7, {{96, 98, 7}, {97, 99, 6}}, {}, pixelX(5), pixelY(5), true, {97, 99, 6}},
        {"the floor below is not searched above ground",
         7,
         {{95, 97, 8}},
         {},
         pixelX(5),
         pixelY(5),
         false,
         {}},
        {"underground down to three below",
         9,
         {{93, 95, 12}},
         {{96, 100, 9}},
         pixelX(5),
         pixelY(5),
         true,
         {93, 95, 12}},
        {"the player on floor 14 finds floor 15",
         14,
         {{95, 97, 15}},
         {{96, 100, 14}},
         pixelX(5),
         pixelY(5),
         true,
         {95, 97, 15}},
        {"column 17 is a cell", 7, {{108, 106, 7}}, {}, pixelX(17), pixelY(13), true, {108, 106, 7}},
        {"column 18 is outside", 7, {{109, 100, 7}}, {}, -64 + 32 * 18, pixelY(7), false, {}},
        {"row 14 is outside", 7, {{100, 107, 7}}, {}, pixelX(9), -64 + 32 * 14, false, {}},
        {"no tile in the cell", 7, {{100, 100, 7}}, {}, pixelX(5), pixelY(5), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapWorld();
        options.stretchgame = true;
        PlayerGlobals::getInstance()->position = Position(100, 100, c.z0);
        for (const Position& p : c.tiles)
            put(tileAt(p.x, p.y, p.z), groundOf(p.z));
        for (const Position& p : c.lamps)
            put(tileAt(p.x, p.y, p.z), LAMP);
        MapUI view(nullptr);
        view.renderScene();
        Position at;
        Tile* tile = click(view, c.x, c.y, at);
        ASSERT_EQ(tile != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(tile->getPosition(), c.expected);
            EXPECT_EQ(at, c.expected);
        }
    }
    EXPECT_EQ(lastOutput, "Click on 5 5\nLimitx: 0 - 18\nLimity: 0 - 14\n");
}

TEST_F(MapUIClickTest, ClicksUseTheCellsWithoutThePlayersWalkAndWorkBeforeTheFirstFrame)
{
    Tile* centre = tileAt(100, 100, 7);
    put(centre, groundOf(7));
    put(tileAt(96, 98, 7), groundOf(7));
    Position at;

    // Before any frame: scale 1, origin 0, top floor unknown, light grid clear.
    MapUI fresh(nullptr);
    Tile* tile = click(fresh, 5 * 32 + 1, 5 * 32 + 1, at);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(at, Position(96, 98, 7));
    EXPECT_EQ(fresh.m_lightGrid[5 + 5 * 18].alpha, 0);
    EXPECT_EQ(fresh.m_lightGrid[5 + 5 * 18].count, 1);
    EXPECT_EQ(fresh.m_lightGrid[5 + 5 * 18].x, 160);
    EXPECT_EQ(fresh.m_lightGrid[17 + 13 * 18].y, 13 * 32);

    // The player walking east: the cells are drawn 8 pixels left, the clicks stay put.
    Creature* me = addCreature(PLAYER_ID, "me", centre);
    me->walkDirection = 1;
    me->m_stepPending = true;
    me->m_walkProgress = 0.25f;
    MapUI view(nullptr);
    view.renderScene();
    tile = click(view, -64 + 5 * 32 + 1, -64 + 5 * 32 + 1, at);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(at, Position(96, 98, 7));
    EXPECT_EQ(click(view, -64 + 5 * 32 - 4, -64 + 5 * 32 + 1, at), nullptr);
}

// A view given no room has tiles of no size: a click finds nothing instead of dividing by zero.
TEST_F(MapUIClickTest, AViewWithoutRoomFindsNoTile)
{
    options.stretchgame = false;
    put(tileAt(100, 100, 7), groundOf(7));
    MapUI view(nullptr);
    view.m_width = 0;
    view.m_height = 0;
    view.renderScene();
    ASSERT_EQ(static_cast<int>(32 * view.m_scale), 0);
    Position at;
    EXPECT_EQ(click(view, 0, 0, at), nullptr);
    EXPECT_EQ(click(view, 300, 200, at), nullptr);
    EXPECT_EQ(lastOutput, "");
}

// A cell darker than 210 hides its tile, with one line in the game world's default console each
// time, light effects on or off; a view without a game world only hides it.
TEST_F(MapUIClickTest, TooDarkCellsTellTheDefaultConsole)
{
    testsupport::RecordingGameWorldActions world;
    Console* console = &world.console;
    PlayerGlobals::getInstance()->worldLightLevel = 40;  // alpha 215
    put(tileAt(96, 98, 7), groundOf(7));
    Tile* centre = tileAt(100, 100, 7);
    put(centre, groundOf(7));
    MapUI alone(nullptr);
    alone.renderScene();
    Position at;
    EXPECT_EQ(click(alone, pixelX(5), pixelY(5), at), nullptr);
    MapUI view(&world);
    view.renderScene();
    ASSERT_EQ(view.m_lightGrid[5 + 5 * 18].alpha, 215);

    const time_t before = time(nullptr);
    EXPECT_EQ(click(view, pixelX(5), pixelY(5), at), nullptr);
    const time_t after = time(nullptr);
    ASSERT_EQ(console->m_entries.size(), 1u);
    const ConsoleEntry& line = console->m_entries[0];
    EXPECT_EQ(line.m_text, "You can't see a thing.");
    EXPECT_EQ(line.m_color, 30);
    EXPECT_EQ(line.m_level, -1);
    EXPECT_EQ(line.m_speaker, "");
    EXPECT_GE(line.m_time, before);
    EXPECT_LE(line.m_time, after);
    EXPECT_EQ(click(view, pixelX(5), pixelY(5), at), nullptr);
    EXPECT_EQ(console->m_entries.size(), 2u);
    // The black beyond the known map is as dark.
    EXPECT_EQ(click(view, pixelX(2), pixelY(2), at), nullptr);
    EXPECT_EQ(console->m_entries.size(), 3u);

    // A level-4 source two cells away: alpha 128, visible.
    put(tileAt(98, 98, 7), LAMP);
    view.renderScene();
    EXPECT_EQ(view.m_lightGrid[5 + 5 * 18].alpha, 128);
    Tile* tile = click(view, pixelX(5), pixelY(5), at);
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(at, Position(96, 98, 7));
    EXPECT_EQ(console->m_entries.size(), 3u);
    // Outside the cells nothing is said.
    EXPECT_EQ(click(view, -64 + 32 * 18, pixelY(5), at), nullptr);
    EXPECT_EQ(console->m_entries.size(), 3u);
    EXPECT_EQ(world.calls, std::vector<std::string>{});
}

TEST_F(MapUIClickTest, LookupsChooseOnTheTileUnderThePoint)
{
    // Cell (5, 5): ground, a border, a creature, a plain item; cell (6, 5): ground and a creature;
    // cell (7, 5): a multi-use item on a ground; cell (8, 5): an empty tile; cell (9, 5): nothing.
    Tile* full = tileAt(96, 98, 7);
    Item* ground = put(full, groundOf(7));
    put(full, BORDER);
    Creature* monster = addCreature(0x40000001, "rat", full);
    Item* plain = put(full, PLAIN);
    Tile* walker = tileAt(97, 98, 7);
    Item* walkerGround = put(walker, groundOf(7));
    Creature* other = addCreature(0x40000002, "bat", walker);
    Tile* rune = tileAt(98, 98, 7);
    put(rune, groundOf(7));
    Item* multi = put(rune, MULTI_USE);
    tileAt(99, 98, 7);
    MapUI view(nullptr);
    view.renderScene();

    struct Case {
        int column;
        Thing* top;  // drag, look and use
        int topPos;
        bool needsTarget;
        Thing* target;  // use-with target
        int targetPos;
        Creature* creature;
        Position at;
    };
    const Case cases[] = {
        {5, plain, 3, false, plain, 3, monster, {96, 98, 7}},
        {6, walkerGround, 0, false, other, 1, other, {97, 98, 7}},
        {7, multi, 1, true, multi, 1, nullptr, {98, 98, 7}},
        {8, nullptr, -1, false, nullptr, -1, nullptr, {99, 98, 7}},
        {9, nullptr, -1, false, nullptr, -1, nullptr, {7777, 7777, 77}},
    };
    (void)ground;
    testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.column));
        const int x = pixelX(c.column), y = pixelY(5);
        Thing* thing = reinterpret_cast<Thing*>(1);
        int stackPos = 99;
        bool needsTarget = true;
        Position at(7777, 7777, 77);

        view.getDragThingAt(x, y, thing, at, stackPos);
        EXPECT_EQ(thing, c.top);
        EXPECT_EQ(stackPos, c.topPos);
        EXPECT_EQ(at, c.at);
        thing = nullptr;
        view.getLookThingAt(x, y, thing, at, stackPos);
        EXPECT_EQ(thing, c.top);
        EXPECT_EQ(stackPos, c.topPos);
        view.getUseThingAt(x, y, thing, at, stackPos, needsTarget);
        EXPECT_EQ(thing, c.top);
        EXPECT_EQ(stackPos, c.topPos);
        EXPECT_EQ(needsTarget, c.needsTarget);
        view.getUseTargetAt(x, y, thing, at, stackPos);
        EXPECT_EQ(thing, c.target);
        EXPECT_EQ(stackPos, c.targetPos);
        Creature* creature = reinterpret_cast<Creature*>(1);
        view.getCreatureAt(x, y, creature);
        EXPECT_EQ(creature, c.creature);
        // Paths to any tile are empty: the map finds none.
        EXPECT_TRUE(view.findPathTo(x, y).empty());
    }
    flushedStdout();

    // The same choice on a given tile, and on none.
    Thing* thing = nullptr;
    int stackPos = 0;
    bool needsTarget = true;
    view.getTopItemEx(rune, thing, stackPos, needsTarget);
    EXPECT_EQ(thing, multi);
    EXPECT_EQ(stackPos, 1);
    EXPECT_TRUE(needsTarget);
    view.getTopItemEx(nullptr, thing, stackPos, needsTarget);
    EXPECT_EQ(thing, nullptr);
    EXPECT_EQ(stackPos, -1);
    EXPECT_FALSE(needsTarget);
    view.getTopItem(full, thing, stackPos);
    EXPECT_EQ(thing, plain);
    view.getTopItem(nullptr, thing, stackPos);
    EXPECT_EQ(thing, nullptr);
    EXPECT_EQ(stackPos, -1);
}

}  // namespace
