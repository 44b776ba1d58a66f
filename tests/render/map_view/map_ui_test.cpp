#include "render/map_view/map_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/render/map_view/map_ui_world.h"
#include "tests/support/recording_engine.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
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

// The recording engine is current, the test types are loaded, the world is empty with the player
// at (100, 100, 7) in daylight, and frameTick is 100000.
class MapUIDrawTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        ASSERT_TRUE(loadMapTypes());
        resetMapWorld();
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

    // One frame of a new view (scale 1 unless stretch is off), recorded from a clean slate.
    void frame(MapUI& view)
    {
        engine->clearCalls();
        view.renderScene();
    }

    std::vector<int> drawnSprites() const
    {
        std::vector<int> out;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT))
            out.push_back(c.index);
        return out;
    }
    std::vector<RecordedCall> blitsOf(int sprite) const
    {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT))
            if (c.index == sprite)
                out.push_back(c);
        return out;
    }
    // Position of a cell on the player's floor at scale 1 while the player stands.
    static int cellX(int c) { return -64 + 32 * c; }
    static int cellY(int r) { return -64 + 32 * r; }

    std::unique_ptr<RecordingEngine> engine;
};

TEST_F(MapUIDrawTest, TileSizeScaleAndOriginFollowTheViewSize)
{
    struct Case {
        bool stretch;
        int width, height;
        int tile;
    };
    const Case cases[] = {
        {true, 576, 448, 32},   {true, 960, 704, 32},  {false, 576, 448, 38}, {false, 480, 352, 32},
        {false, 1000, 400, 36}, {false, 960, 704, 64}, {false, 490, 360, 32},
    };
    tileAt(100, 100, 7);
    put(tileAt(100, 100, 7), groundOf(7));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + (c.stretch ? " kept" : ""));
        options.stretchgame = c.stretch;
        MapUI view(nullptr);
        view.m_width = c.width;
        view.m_height = c.height;
        frame(view);
        const int t = c.tile;
        EXPECT_EQ(view.m_scale, t / 32.0f);
        EXPECT_EQ(view.m_x, -2 * t);
        EXPECT_EQ(view.m_y, -2 * t);
        ASSERT_FALSE(engine->calls.empty());
        const RecordedCall& clip = engine->calls[0];
        EXPECT_EQ(clip.kind, RecordedCall::SET_CLIPPING);
        EXPECT_EQ(clip.x, 0);
        EXPECT_EQ(clip.y, 0);
        EXPECT_EQ(clip.w, 15 * t);
        EXPECT_EQ(clip.h, 11 * t);
        const RecordedCall& black = engine->calls[1];
        EXPECT_EQ(black.kind, RecordedCall::DRAW_RECTANGLE);
        EXPECT_EQ(black.w, 15 * t);
        EXPECT_EQ(black.h, 11 * t);
        EXPECT_EQ(black.r + black.g + black.b, 0);
        EXPECT_EQ(black.a, 255);
        EXPECT_EQ(engine->calls.back().kind, RecordedCall::RESET_CLIPPING);
        // The player's cell is the centre of the visible 15 x 11.
        std::vector<RecordedCall> ground = blitsOf(groundSprite(7));
        ASSERT_EQ(ground.size(), 1u);
        EXPECT_EQ(ground[0].x, 7 * t);
        EXPECT_EQ(ground[0].y, 5 * t);
        EXPECT_EQ(ground[0].w, t);
    }
}

// Which floors a frame draws, lowest first, for the player's floor and what covers it.
TEST_F(MapUIDrawTest, FloorsFromTheFirstDownToTheTopFloor)
{
    struct Case {
        uint32_t z0;
        std::vector<uint32_t> covers;  // floors with a tile diagonally above the player
        std::vector<uint32_t> drawn;
    };
    const Case cases[] = {
        {7, {}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {7, {6}, {7}},
        {7, {4, 2}, {7, 6, 5}},
        {0, {}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {9, {}, {12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
        {9, {8}, {12, 11, 10, 9}},
        {12, {11}, {15, 14, 13, 12}},
        {13, {12}, {15, 14, 13}},
        {14, {13}, {15, 14}},
        {15, {14}, {15}},
    };
    options.stretchgame = true;
    for (const Case& c : cases) {
        SCOPED_TRACE("z " + std::to_string(c.z0));
        resetMapWorld();
        options.stretchgame = true;
        PlayerGlobals::getInstance()->position = Position(100, 100, c.z0);
        // A marker ground in cell (3, 3) of every floor.
        for (uint32_t z = 0; z < 16; ++z) {
            const int d = static_cast<int>(z) - static_cast<int>(c.z0);
            put(tileAt(static_cast<uint32_t>(100 + 3 - 9 - d), static_cast<uint32_t>(100 + 3 - 7 - d), z),
                groundOf(z));
        }
        for (uint32_t z : c.covers)
            put(tileAt(100 + (c.z0 - z), 100 + (c.z0 - z), z), PLAIN);
        MapUI view(nullptr);
        frame(view);
        std::vector<uint32_t> floors;
        for (int sprite : drawnSprites())
            if (sprite >= groundSprite(0) && sprite <= groundSprite(15))
                floors.push_back(static_cast<uint32_t>(sprite - groundSprite(0)));
        EXPECT_EQ(floors, c.drawn);
        EXPECT_TRUE(blitsOf(itemSprite(PLAIN)).empty());
        // Every floor's marker lies in the same cell.
        for (const RecordedCall& b : engine->callsOf(RecordedCall::STRETCH_BLIT)) {
            EXPECT_EQ(b.x, cellX(3));
            EXPECT_EQ(b.y, cellY(3));
        }
    }
}

// The order one tile's stack is drawn in, the walkers and effects marked by the effect's sprite.
TEST_F(MapUIDrawTest, StackPhasesDrawTopOrdersItemsCreaturesEffectsThenTopItems)
{
    const int ground = groundSprite(7);
    const int effect = EFFECT_SPRITE;
    const int south = OUTFIT_SPRITE + 2;
    const int east = OUTFIT_SPRITE + 1;
    struct Case {
        const char* name;
        std::vector<uint16_t> items;  // added in this order, ground first when present
        int creatures;  // added after the items: the first faces south, the second east
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {"border, top item, creature and two items",
         {groundOf(7), BORDER, TOP, PLAIN, PLAIN2},
         1,
         {ground, itemSprite(BORDER), itemSprite(PLAIN2), itemSprite(PLAIN), south, effect, itemSprite(TOP)}},
        {"no ground", {PLAIN, PLAIN2}, 0, {itemSprite(PLAIN2), itemSprite(PLAIN), effect}},
        {"top orders only",
         {groundOf(7), BOTTOM, BORDER, TOP},
         0,
         {ground, itemSprite(BORDER), itemSprite(BOTTOM), effect, itemSprite(TOP)}},
        {"two creatures, the later first", {groundOf(7)}, 2, {ground, east, south, effect}},
        {"ground alone", {groundOf(7)}, 0, {ground, effect}},
        {"a creature without ground", {}, 1, {south, effect}},
    };
    options.stretchgame = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapWorld();
        options.stretchgame = true;
        Tile* tile = tileAt(100, 100, 7);
        for (uint16_t id : c.items)
            ASSERT_NE(put(tile, id), nullptr);
        for (int i = 0; i < c.creatures; ++i) {
            Creature* cr = addCreature(0x40000001 + static_cast<uint32_t>(i), "m", tile);
            cr->lookDirection = i == 0 ? 2 : 1;
        }
        tile->addEffect(EFFECT);
        MapUI view(nullptr);
        frame(view);
        EXPECT_EQ(drawnSprites(), c.drawn);
    }
}

// A stack out of order (as a server may insert things) is drawn run by run as far as each run
// holds: the top orders up to the first thing above order 2, the items and creatures down from
// the top to the first of another order, then the order 3 items up from that first thing; a
// missing thing ends the stack with the warning.
TEST_F(MapUIDrawTest, StackOutOfOrderEndsEachRunAtTheFirstOfAnotherOrder)
{
    const int ground = groundSprite(7);
    const int effect = EFFECT_SPRITE;
    struct Case {
        const char* name;
        std::vector<uint16_t> items;  // inserted in this order above the ground, each on top
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {"a top item above an item", {PLAIN, TOP}, {ground, effect}},
        {"a border on top", {TOP, PLAIN, BORDER}, {ground, effect, itemSprite(TOP)}},
        {"a top item between items",
         {BORDER, PLAIN, TOP, PLAIN2},
         {ground, itemSprite(BORDER), itemSprite(PLAIN2), effect}},
        {"two top items under an item",
         {TOP, TOP, PLAIN, BOTTOM, PLAIN2},
         {ground, itemSprite(PLAIN2), effect, itemSprite(TOP), itemSprite(TOP)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapWorld();
        options.stretchgame = true;
        Tile* tile = tileAt(100, 100, 7);
        ASSERT_NE(put(tile, groundOf(7)), nullptr);
        for (uint16_t id : c.items)
            ASSERT_TRUE(tile->insertThing(Item::createItem(id, 0), tile->getThingCount()));
        tile->addEffect(EFFECT);
        MapUI view(nullptr);
        frame(view);
        EXPECT_EQ(drawnSprites(), c.drawn);
    }
}

// Each elevating item below raises what follows by 8 pixels at scale 1, trunc(8 x scale) beyond.
TEST_F(MapUIDrawTest, ElevationRaisesLaterThingsUpAndLeft)
{
    struct Case {
        bool stretch;
        bool raisedGround;
        int elevating;
        int shift;
    };
    const Case cases[] = {
        {true, false, 0, 0}, {true, false, 1, 8},  {true, false, 2, 16},  {true, true, 0, 8},
        {true, true, 1, 16}, {false, false, 1, 9}, {false, false, 2, 19}, {false, true, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elevating) + (c.raisedGround ? " on a raised ground" : "") +
                     (c.stretch ? " at scale 1" : " at scale 1.1875"));
        resetMapWorld();
        options.stretchgame = c.stretch;
        Tile* tile = tileAt(100, 100, 7);
        put(tile, c.raisedGround ? static_cast<uint16_t>(GROUND_ELEVATED) : groundOf(7));
        for (int i = 0; i < c.elevating; ++i)
            tile->addThing(Item::createItem(ELEVATED, 0), true);
        tile->addThing(Item::createItem(PLAIN, 0), true);
        Creature* monster = addCreature(0x40000001, "m", tile);
        tile->addEffect(EFFECT);
        MapUI view(nullptr);
        frame(view);
        const int t = c.stretch ? 32 : 38;
        const int x = 7 * t, y = 5 * t;
        std::vector<RecordedCall> plain = blitsOf(itemSprite(PLAIN));
        ASSERT_EQ(plain.size(), 1u);
        EXPECT_EQ(plain[0].x, x - c.shift);
        EXPECT_EQ(plain[0].y, y - c.shift);
        // The elevating items themselves: the lowest first, each raised by those below it.
        std::vector<RecordedCall> raised = blitsOf(itemSprite(ELEVATED));
        ASSERT_EQ(raised.size(), static_cast<size_t>(c.elevating));
        for (int i = 0; i < c.elevating; ++i) {
            const int below = i + (c.raisedGround ? 1 : 0);
            EXPECT_EQ(raised[static_cast<size_t>(i)].x, x - static_cast<int>(below * 8 * (t / 32.0f)));
        }
        std::vector<RecordedCall> creature =
            blitsOf(OUTFIT_SPRITE + static_cast<int>(monster->lookDirection));
        ASSERT_EQ(creature.size(), 1u);
        EXPECT_EQ(creature[0].x, x - c.shift);
        std::vector<RecordedCall> effect = blitsOf(EFFECT_SPRITE);
        ASSERT_EQ(effect.size(), 1u);
        EXPECT_EQ(effect[0].y, y - c.shift);
    }
}

// A walking creature is drawn once: by its own tile, or by the tile below or to the right of it
// as a neighbour walker, after that tile's own things; always where its walk puts it.
TEST_F(MapUIDrawTest, WalkersAreDrawnOnceByTheRightTileInTheRightPlace)
{
    enum Drawer { OWN, EAST, SOUTH };
    struct Case {
        uint32_t direction;
        bool pending;
        float progress;
        Drawer drawer;
        float dx, dy;  // the walk offset at progress 0.25, scale 1
    };
    const Case cases[] = {
        {0, true, 0.25f, OWN, 0, -8},   {0, false, 0.25f, SOUTH, 0, 24}, {1, true, 0.25f, EAST, 8, 0},
        {1, false, 0.25f, OWN, -24, 0}, {2, true, 0.25f, SOUTH, 0, 8},   {2, false, 0.25f, OWN, 0, -24},
        {3, true, 0.25f, OWN, -8, 0},   {3, false, 0.25f, EAST, 24, 0},  {2, false, 1.0f, OWN, 0, 0},
    };
    options.stretchgame = true;
    // The creature's tile at the centre and its four neighbours, each marked by its ground.
    struct Place {
        int dx, dy;
        uint32_t groundFloor;
    };
    const Place places[] = {{0, 0, 0}, {1, 0, 1}, {0, 1, 2}, {-1, 0, 3}, {0, -1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE("direction " + std::to_string(c.direction) + (c.pending ? " pending" : " moved") +
                     " at " + std::to_string(c.progress));
        resetMapWorld();
        options.stretchgame = true;
        PlayerGlobals::getInstance()->playerId = 0x10000099;
        for (const Place& p : places) {
            Tile* tile = tileAt(static_cast<uint32_t>(100 + p.dx), static_cast<uint32_t>(100 + p.dy), 7);
            put(tile, groundOf(p.groundFloor));
            put(tile, PLAIN);
        }
        Creature* walker = addCreature(0x40000001, "w", Map::getInstance()->getTile(100, 100, 7));
        walker->walkDirection = c.direction;
        walker->lookDirection = 2;
        walker->m_stepPending = c.pending;
        walker->m_walkProgress = c.progress;
        const int sprite = OUTFIT_SPRITE + static_cast<int>(c.progress == 1.0f ? 2 : c.direction);

        MapUI view(nullptr);
        frame(view);
        std::vector<RecordedCall> drawn = blitsOf(sprite);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, cellX(9) + c.dx);
        EXPECT_EQ(drawn[0].y, cellY(7) + c.dy);
        // The tile that drew it: the last ground before it, its own item between them.
        const std::vector<int> order = drawnSprites();
        int lastGround = -1;
        int itemsSince = 0;
        for (int s : order) {
            if (s == sprite)
                break;
            if (s >= groundSprite(0) && s <= groundSprite(4)) {
                lastGround = s;
                itemsSince = 0;
            } else if (s == itemSprite(PLAIN)) {
                ++itemsSince;
            }
        }
        const uint32_t expectedFloorMark = c.drawer == OWN ? 0 : c.drawer == EAST ? 1 : 2;
        EXPECT_EQ(lastGround, groundSprite(expectedFloorMark));
        EXPECT_EQ(itemsSince, 1);
        // The frame leaves the walk where it was (no frame time passed).
        EXPECT_EQ(walker->m_walkProgress, c.progress);
    }
}

// A walker on the row above the cells or the column left of them is drawn by the edge cell it
// walks into (nobody draws one that walks along that row or column), once, where it is.
TEST_F(MapUIDrawTest, WalkersFromOutsideTheCellsAreDrawnByTheEdgeCells)
{
    struct Case {
        int column, row;  // the walker's cell, -1 outside
        uint32_t direction;
        bool pending;
        bool drawn;
        float dx, dy;  // from the walker's own cell at progress 0.25, scale 1
    };
    const Case cases[] = {
        {5, -1, 2, true, true, 0, 8},   {6, -1, 0, false, true, 0, 24}, {0, -1, 2, true, true, 0, 8},
        {-1, 4, 1, true, true, 8, 0},   {-1, 0, 3, false, true, 24, 0}, {-1, 13, 1, true, true, 8, 0},
        {5, -1, 1, true, false, 0, 0},  {-1, 4, 2, true, false, 0, 0},  {-1, -1, 2, true, false, 0, 0},
        {-1, -1, 1, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("cell " + std::to_string(c.column) + ", " + std::to_string(c.row) + " direction " +
                     std::to_string(c.direction) + (c.pending ? " pending" : " moved"));
        resetMapWorld();
        options.stretchgame = true;
        PlayerGlobals::getInstance()->playerId = 0x10000099;
        // The walker's tile and the cells around it that exist.
        for (int dc = -1; dc <= 1; ++dc)
            for (int dr = -1; dr <= 1; ++dr) {
                const int column = c.column + dc, row = c.row + dr;
                if (column < -1 || row < -1)
                    continue;
                put(tileAt(static_cast<uint32_t>(100 + column - 9), static_cast<uint32_t>(100 + row - 7), 7),
                    groundOf(0));
            }
        Creature* walker =
            addCreature(0x40000001, "w",
                        Map::getInstance()->getTile(static_cast<uint32_t>(100 + c.column - 9),
                                                    static_cast<uint32_t>(100 + c.row - 7), 7));
        walker->walkDirection = c.direction;
        walker->lookDirection = 2;
        walker->m_stepPending = c.pending;
        walker->m_walkProgress = 0.25f;

        MapUI view(nullptr);
        frame(view);
        const std::vector<RecordedCall> drawn = blitsOf(OUTFIT_SPRITE + static_cast<int>(c.direction));
        if (!c.drawn) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, cellX(c.column) + c.dx);
        EXPECT_EQ(drawn[0].y, cellY(c.row) + c.dy);
    }
}

// The whole view follows the player's own walk; names, bars and the light grid go with it.
TEST_F(MapUIDrawTest, PlayersWalkMovesTheViewTheOtherWay)
{
    options.stretchgame = true;
    Tile* centre = tileAt(100, 100, 7);
    put(centre, groundOf(7));
    Tile* corner = tileAt(94, 96, 7);  // cell (3, 3)
    put(corner, groundOf(6));
    // The tile the player steps to draws it while the step is pending.
    put(tileAt(101, 100, 7), groundOf(5));
    Creature* me = addCreature(PLAYER_ID, "me", centre);
    me->walkDirection = 1;
    me->m_stepPending = true;
    me->m_walkProgress = 0.25f;  // 8 pixels east of its tile
    options.lighteffects = LIGHT_BETTER;
    MapUI view(nullptr);
    frame(view);
    std::vector<RecordedCall> cornerGround = blitsOf(groundSprite(6));
    ASSERT_EQ(cornerGround.size(), 1u);
    EXPECT_EQ(cornerGround[0].x, cellX(3) - 8);
    EXPECT_EQ(cornerGround[0].y, cellY(3));
    // The player itself stays in the centre.
    std::vector<RecordedCall> player = blitsOf(OUTFIT_SPRITE + 1);
    ASSERT_EQ(player.size(), 1u);
    EXPECT_EQ(player[0].x, cellX(9));
    std::vector<RecordedCall> light = engine->callsOf(RecordedCall::DRAW_LIGHTMAP);
    ASSERT_EQ(light.size(), 1u);
    EXPECT_EQ(light[0].light[3 + 3 * 18].x, cellX(3) - 8);
    EXPECT_EQ(light[0].light[3 + 3 * 18].y, cellY(3));
}

// Expiry edges of the short-lived things: drawn up to their last moment, removed after it.
TEST_F(MapUIDrawTest, ShortLivedThingsAreDrawnUpToTheirEndAndRemovedAfter)
{
    enum Kind { TEXT, SPEECH, EFFECT_ON_TILE, MISSILE_IN_FLIGHT };
    struct Case {
        Kind kind;
        uint32_t age;
        bool drawn;
    };
    const Case cases[] = {
        {TEXT, 1000, true},
        {TEXT, 1001, false},
        {SPEECH, 3000, true},
        {SPEECH, 3001, false},
        {EFFECT_ON_TILE, 999, true},
        {EFFECT_ON_TILE, 1000, false},
        {MISSILE_IN_FLIGHT, 0, true},
        {MISSILE_IN_FLIGHT, 500, true},
        {MISSILE_IN_FLIGHT, 501, false},
    };
    options.stretchgame = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " after " + std::to_string(c.age) + " ms");
        resetMapWorld();
        options.stretchgame = true;
        Tile* tile = tileAt(100, 100, 7);
        put(tile, groundOf(7));
        Map* map = Map::getInstance();
        const Position target(103, 104, 7);  // 5 tiles: half a second of flight, direction 8
        switch (c.kind) {
        case TEXT: map->addAnimatedText(PLAYER_AT, 180, "12"); break;
        case SPEECH: map->addSpeechText(PLAYER_AT, 210, "hello", "Ann", false); break;
        case EFFECT_ON_TILE: tile->addEffect(EFFECT); break;
        case MISSILE_IN_FLIGHT: map->addDistanceEffect(PLAYER_AT, target, MISSILE); break;
        }
        frameTick += c.age;
        MapUI view(nullptr);
        testing::internal::CaptureStdout();
        frame(view);
        const std::string out = flushedStdout();
        switch (c.kind) {
        case TEXT:
            EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CENTERED), c.drawn ? 1 : 0);
            EXPECT_EQ(map->getAnimatedTexts(7)->size(), c.drawn ? 1u : 0u);
            break;
        case SPEECH:
            EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CENTERED), c.drawn ? 1 : 0);
            EXPECT_EQ(map->getSpeechTexts(7)->size(), c.drawn ? 1u : 0u);
            break;
        case EFFECT_ON_TILE:
            EXPECT_EQ(blitsOf(EFFECT_SPRITE + 9).size(), c.drawn ? 1u : 0u);
            EXPECT_EQ(tile->getEffects().size(), c.drawn ? 1u : 0u);
            break;
        case MISSILE_IN_FLIGHT: {
            EXPECT_NE(out.find("Drawing 1 distance shots\n"), std::string::npos);
            EXPECT_EQ(out.find("Removed a distance shot\n") != std::string::npos, !c.drawn);
            EXPECT_EQ(map->getDistanceEffects(7)->size(), c.drawn ? 1u : 0u);
            std::vector<RecordedCall> shot = blitsOf(MISSILE_SPRITE + 8);
            ASSERT_EQ(shot.size(), c.drawn ? 1u : 0u);
            if (c.drawn) {
                // From the centre cell towards cell (12, 11), at the target on arrival.
                const float p = c.age / 500.0f;
                EXPECT_EQ(shot[0].x, static_cast<int>(cellX(9) + (cellX(12) - cellX(9)) * p));
                EXPECT_EQ(shot[0].y, static_cast<int>(cellY(7) + (cellY(11) - cellY(7)) * p));
            }
            break;
        }
        }
    }
}

TEST_F(MapUIDrawTest, RisingTextsRiseFromAboveTheirTile)
{
    struct Case {
        const char* name;
        Position at;
        std::string text;
        uint32_t age;
        bool stretch;
        int x, y;
    };
    const Case cases[] = {
        {"east of the player", Position(101, 100, 7), "12", 0, true, 268, 148},
        {"half a second later", Position(101, 100, 7), "12", 500, true, 268, 136},
        {"two lines", Position(101, 100, 7), "1\n2", 0, true, 268, 136},
        {"at scale 1.1875", Position(101, 100, 7), "12", 0, false, 319, 178},
        {"one floor up", Position(102, 101, 6), "12", 0, true, 268, 148},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapWorld();
        options.stretchgame = c.stretch;
        Map::getInstance()->addAnimatedText(c.at, 180, c.text);
        frameTick += c.age;
        MapUI view(nullptr);
        frame(view);
        std::vector<RecordedCall> texts = engine->callsOf(RecordedCall::DRAW_TEXT_CENTERED);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);
        EXPECT_EQ(texts[0].file, "gamefont");
        EXPECT_EQ(texts[0].index, 180);
        EXPECT_EQ(texts[0].x, c.x);
        EXPECT_EQ(texts[0].y, c.y);
    }

    // Without the option the texts are neither drawn nor pruned.
    resetMapWorld();
    options.showtexteffects = false;
    Map::getInstance()->addAnimatedText(PLAYER_AT, 180, "12");
    frameTick += 5000;
    MapUI view(nullptr);
    frame(view);
    EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CENTERED), 0);
    EXPECT_EQ(Map::getInstance()->getAnimatedTexts(7)->size(), 1u);
    options.showtexteffects = true;
}

// Three texts of one speaker at one place with 4, 4 and 3 lines, newest last: the newest at the
// bottom, the one before above it, the oldest left out, one header over the seven lines.
TEST_F(MapUIDrawTest, SpeechOfOneSpeakerStacksNineLinesUnderOneHeader)
{
    options.stretchgame = true;
    Map::SpeechTextList* list = Map::getInstance()->getSpeechTexts(7);
    list->push_back(MapSpeechText(10, "o1\no2\no3\no4", "Ann", PLAYER_AT, true, 4));
    list->push_back(MapSpeechText(20, "m1\nm2\nm3\nm4", "Ann", PLAYER_AT, true, 4));
    list->push_back(MapSpeechText(30, "Bob's", "Bob", PLAYER_AT, false, 1));
    list->push_back(MapSpeechText(40, "n1\nn2\nn3", "Ann", PLAYER_AT, true, 3));
    MapUI view(nullptr);
    frame(view);
    struct Text {
        std::string text;
        int y;
        int colour;
    };
    // Anchor: x = trunc(9.5 x 32) - 64 = 240, the cell's top edge y = 160.
    const std::vector<Text> expected = {
        {"n1\nn2\nn3", 160 - 36, 40},
        {"m1\nm2\nm3\nm4", 160 - 48 - 36, 20},
        {"Ann says:\n", 160 - 12 - 84, 40},
        {"Bob's", 160 - 12, 30},
    };
    std::vector<RecordedCall> texts = engine->callsOf(RecordedCall::DRAW_TEXT_CENTERED);
    ASSERT_EQ(texts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(texts[i].text, expected[i].text);
        EXPECT_EQ(texts[i].x, 240);
        EXPECT_EQ(texts[i].y, expected[i].y) << expected[i].text;
        EXPECT_EQ(texts[i].index, expected[i].colour) << expected[i].text;
    }
    // Every mark is cleared for the next frame, which draws the same.
    for (const MapSpeechText& s : *list)
        EXPECT_FALSE(s.shown);
    frame(view);
    EXPECT_EQ(engine->callsOf(RecordedCall::DRAW_TEXT_CENTERED).size(), expected.size());
}

TEST_F(MapUIDrawTest, LightGridFromTheWorldLightAndTheSources)
{
    struct Case {
        const char* name;
        uint32_t z0;
        uint32_t worldLight;
        bool lamp;  // a level-4 source on the tile of cell (9, 7)
        bool lampAbove;  // one on floor 6 in cell (5, 4): it lights cell (6, 5)
        struct Cell {
            int c, r, alpha;
        };
        std::vector<Cell> cells;
        int count;
    };
    const Case cases[] = {
        {"night", 7, 40, false, false, {{0, 0, 215}, {9, 7, 215}, {17, 13, 215}}, 1},
        {"underground", 8, 200, false, false, {{0, 0, 255}, {9, 7, 255}}, 1},
        {"a source two cells off",
         7,
         40,
         true,
         false,
         {{9, 7, 0}, {11, 7, 128}, {9, 9, 128}, {0, 0, 215}},
         2},
        {"a source on the floor above", 7, 40, false, true, {{6, 5, 0}, {6, 7, 128}, {8, 5, 128}}, 2},
    };
    options.stretchgame = true;
    options.lighteffects = LIGHT_SIMPLE;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMapWorld();
        options.stretchgame = true;
        options.lighteffects = LIGHT_SIMPLE;
        PlayerGlobals::getInstance()->position = Position(100, 100, c.z0);
        PlayerGlobals::getInstance()->worldLightLevel = c.worldLight;
        Tile* centre = tileAt(100, 100, c.z0);
        put(centre, groundOf(7));
        if (c.lamp)
            put(centre, LAMP);
        if (c.lampAbove)
            put(tileAt(100 + 5 - 9 + 1, 100 + 4 - 7 + 1, 6), LAMP);
        MapUI view(nullptr);
        frame(view);
        std::vector<RecordedCall> light = engine->callsOf(RecordedCall::DRAW_LIGHTMAP);
        ASSERT_EQ(light.size(), 1u);
        EXPECT_EQ(light[0].index, LIGHT_SIMPLE);
        EXPECT_EQ(light[0].x, 18);
        EXPECT_EQ(light[0].y, 14);
        ASSERT_EQ(light[0].light.size(), 252u);
        for (const auto& cell : c.cells)
            EXPECT_EQ(light[0].light[static_cast<size_t>(cell.c + cell.r * 18)].alpha, cell.alpha)
                << cell.c << ", " << cell.r;
        // Every cell, with a tile or without, at its own place; the colours stay 0.
        for (int r = 0; r < 14; ++r)
            for (int col = 0; col < 18; ++col) {
                const LightVertex& v = light[0].light[static_cast<size_t>(col + r * 18)];
                EXPECT_EQ(v.x, cellX(col));
                EXPECT_EQ(v.y, cellY(r));
                EXPECT_EQ(v.count, c.count);
                EXPECT_EQ(v.red + v.green + v.blue, 0);
            }
    }

    // At scale 1.1875 the light cells are 32 pixels (scale 1) while tiles are 38 apart; the
    // light lies over the names and the speech; without light effects there is no light map.
    resetMapWorld();
    options.lighteffects = LIGHT_BETTER;
    Tile* centre = tileAt(100, 100, 7);
    put(centre, groundOf(7));
    addCreature(0x40000001, "rat", centre);
    Map::getInstance()->addSpeechText(PLAYER_AT, 210, "hi", "rat", false);
    MapUI view(nullptr);
    frame(view);
    ASSERT_EQ(engine->countOf(RecordedCall::DRAW_LIGHTMAP), 1);
    ASSERT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CLAMPED), 1);
    ASSERT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CENTERED), 1);
    size_t lightAt = 0, nameAt = 0, speechAt = 0;
    for (size_t i = 0; i < engine->calls.size(); ++i) {
        const RecordedCall::Kind kind = engine->calls[i].kind;
        if (kind == RecordedCall::DRAW_LIGHTMAP)
            lightAt = i;
        if (kind == RecordedCall::DRAW_TEXT_CLAMPED)
            nameAt = i;
        if (kind == RecordedCall::DRAW_TEXT_CENTERED)
            speechAt = i;
    }
    const RecordedCall& lightCall = engine->calls[lightAt];
    EXPECT_EQ(lightCall.index, LIGHT_BETTER);
    EXPECT_EQ(lightCall.w, 1);
    EXPECT_EQ(lightCall.light[1].x - lightCall.light[0].x, 38);
    EXPECT_GT(lightAt, nameAt);
    EXPECT_GT(lightAt, speechAt);

    options.lighteffects = 0;
    frame(view);
    EXPECT_EQ(engine->countOf(RecordedCall::DRAW_LIGHTMAP), 0);
}

// Names, bars and walks belong to the player's floor; the player's own walk advances by the ground
// under it after the light.
TEST_F(MapUIDrawTest, CreatureDetailsAndWalksOnThePlayersFloorOnly)
{
    options.stretchgame = true;
    Tile* here = tileAt(101, 100, 7);
    put(here, groundOf(7));
    Tile* above = tileAt(103, 101, 6);  // cell (11, 7) of floor 6
    put(above, groundOf(6));
    Tile* mine = tileAt(100, 100, 7);
    put(mine, groundOf(7));
    Creature* near = addCreature(0x40000001, "near", here);
    Creature* up = addCreature(0x40000002, "up", above);
    Creature* me = addCreature(PLAYER_ID, "me", mine);
    for (Creature* c : {near, up, me}) {
        c->walkDirection = 1;
        c->m_walkProgress = 0.5f;
    }
    frameTime = 100;  // 150 / 220 of a second a step: 0.1 s is 0.1466 of it
    MapUI view(nullptr);
    frame(view);
    std::vector<RecordedCall> names = engine->callsOf(RecordedCall::DRAW_TEXT_CLAMPED);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, "Me");
    EXPECT_EQ(names[1].text, "Near");
    const float step = 220.0f / GROUND_SPEED * 0.1f;
    EXPECT_FLOAT_EQ(near->m_walkProgress, 0.5f + step);
    EXPECT_FLOAT_EQ(me->m_walkProgress, 0.5f + step);
    EXPECT_FLOAT_EQ(up->m_walkProgress, 0.5f);
    frameTime = 0;

    // The player on no tile of its floor: its walk ends at once (speed 0 under it).
    mine->removeThing(me);
    me->m_walkProgress = 0.5f;
    frame(view);
    EXPECT_EQ(me->m_walkProgress, 1.0f);
}

}  // namespace
