/*
 * Tests how items, effects, missiles and animated texts pick their sprites, keep time and hold on
 * to their shared types. The fixture writes a small data file in memory, loads it into the type
 * registry and installs a recording engine, so a test can make a thing, call blit and compare the
 * recorded calls. Time comes from the global frameTick, which tests set by hand. Types count the
 * things that use them and hold sprites only while that count is above zero, so several tests
 * unload or reload the registry while things are still alive.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/globals.h"
#include "render/item_cell.h"
#include "tests/support/recording_engine.h"
#include "tools/data_writers/dat_writer.h"
#include "world/animated_text.h"
#include "world/creature.h"
#include "world/distance_effect.h"
#include "world/effect.h"
#include "world/item.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

ObjectTypeRegistry* registry()
{
    return ObjectTypeRegistry::getInstance();
}

// Flushes buffered stdio output into the capture, then ends the capture and returns its text. Each
// call therefore needs its own CaptureStdout before it.
std::string flushedStdout()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Items 100..: 100 plain (sprite 500, minimap 0x12A, top order 2), 101 stackable with 8 sprites,
// 102 stackable with 1 sprite, 103 fluid with 8 sprites, 104 fluid with 4 sprites, 105 rune
// (charges), 106 animated pattern (xdiv 2, animcount 3), 107 2 x 2 cells of two layers displaced
// by (8, 5), 108 2 x 1 cells in two patterns. Effect 1: 10 phases.
// Missile 1: 9 cells of 2 x 1 sprites; missile 2: only 3 direction frames.
class ThingTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The registry is a singleton, so types left by an earlier test are dropped before new
        // ones are loaded.
        quietReset();
        engine.reset(new RecordingEngine());
        // The engine has to be in place before a test makes its first thing, because that is when
        // the sprites of the thing's type are created.
        currentEngine = engine.get();
        frameTick = 10000;

        DatFile dat(DatLayout::V780, 0);
        DatObject& plain = dat.addItem();
        plain.topOrder = 2;
        plain.minimap = true;
        plain.minimapColor = 0x12A;
        plain.spriteIds = {500};
        DatObject& stack = dat.addItem();
        stack.stackable = true;
        // The product of the setSize arguments is the number of sprites: 4 x 2 = 8 here, so this
        // item owns indices 200 to 207. The other objects follow the same rule, and their first
        // ids lie far enough apart that a drawn index tells which object it came from.
        stack.setSize(1, 1, 1, 4, 2, 1, 1).firstSpriteId = 200;
        dat.addItem().stackable = true;
        // Refers to the item added on the line above, whose reference was not kept.
        dat.items.back().firstSpriteId = 300;
        DatObject& fluid = dat.addItem();
        fluid.fluidContainer = true;
        fluid.setSize(1, 1, 1, 4, 2, 1, 1).firstSpriteId = 400;
        DatObject& small = dat.addItem();
        small.splash = true;
        small.setSize(1, 1, 1, 4, 1, 1, 1).firstSpriteId = 600;
        DatObject& rune = dat.addItem();
        rune.charges = true;
        rune.firstSpriteId = 700;
        dat.addItem().setSize(1, 1, 1, 2, 1, 1, 3).firstSpriteId = 800;
        DatObject& large = dat.addItem();
        large.setSize(2, 2, 2, 1, 1, 1, 1).firstSpriteId = 1100;
        large.offset = true;
        large.offsetX = 8;
        large.offsetY = 5;
        dat.addItem().setSize(2, 1, 1, 2, 1, 1, 1).firstSpriteId = 1200;
        dat.addEffect().setSize(1, 1, 1, 1, 1, 1, 10).firstSpriteId = 900;
        // 2 cells x 3 x 3 directions make 18 sprites, 1000 to 1017, with two consecutive sprites
        // for each direction.
        dat.addMissile().setSize(2, 1, 1, 3, 3, 1, 1).firstSpriteId = 1000;
        dat.addMissile().setSize(1, 1, 1, 1, 3, 1, 1).firstSpriteId = 1300;
        std::string bytes;
        ASSERT_TRUE(buildDatFile(dat, &bytes));
        // A fatal failure in SetUp keeps the test body from running, so no test works on a
        // registry that failed to load.
        ASSERT_TRUE(
            registry()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854));
    }
    void TearDown() override
    {
        // Types go first, while the engine that made their sprites still exists. The global
        // pointer is then cleared before the engine is destroyed, so it never points to a dead
        // object.
        quietReset();
        currentEngine = nullptr;
        engine.reset();
        frameTick = 0;
    }
    // Unloads the types and destroys the registry, so that the next registry() call starts with a
    // new one. The output of both steps is captured and thrown away to keep it out of the test
    // log. It must not be called while another capture is open.
    static void quietReset()
    {
        testing::internal::CaptureStdout();
        registry()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        flushedStdout();
    }

    // Sprite-file indices drawn since the last clear.
    std::vector<int> drawn() const
    {
        std::vector<int> out;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT))
            out.push_back(c.index);
        return out;
    }

    std::unique_ptr<RecordingEngine> engine;
};

TEST_F(ThingTest, ItemAnswersFromItsType)
{
    std::unique_ptr<Item> item(Item::createItem(100, 3));
    Thing* thing = item.get();
    EXPECT_EQ(thing->getId(), 100u);
    EXPECT_EQ(thing->getOrder(), 2u);
    // Only the low byte of the stored colour is returned: 0x12A becomes 0x2A.
    EXPECT_EQ(thing->getMinimapColor(), 0x2A);
    EXPECT_EQ(thing->getItem(), item.get());
    EXPECT_EQ(static_cast<const Thing*>(thing)->getItem(), item.get());
    EXPECT_EQ(thing->getCreature(), nullptr);
    EXPECT_EQ(static_cast<const Thing*>(thing)->getCreature(), nullptr);
    EXPECT_EQ(item->getType(), registry()->getItemType(100));
    EXPECT_EQ(item->getCount(), 3);
}

// Through the base every thing answers as what it was made, const or not: the whole object back
// (a creature's Thing part is not at its start), null for the other kind.
TEST_F(ThingTest, ThingsAnswerAsWhatTheyWereMade)
{
    Item item(100, 1);
    // Making an item of an unknown id prints an error line, which is captured here to keep the log
    // quiet.
    testing::internal::CaptureStdout();
    Item untyped(5000, 1);
    flushedStdout();
    Creature creature;
    struct Case {
        Thing* thing;
        Item* item;
        Creature* creature;
    } cases[] = {{&item, &item, nullptr}, {&untyped, &untyped, nullptr}, {&creature, nullptr, &creature}};
    for (const Case& c : cases) {
        const Thing* held = c.thing;
        EXPECT_EQ(c.thing->getItem(), c.item);
        EXPECT_EQ(held->getItem(), c.item);
        EXPECT_EQ(c.thing->getCreature(), c.creature);
        EXPECT_EQ(held->getCreature(), c.creature);
    }
}

TEST_F(ThingTest, ItemWithoutTypeIsStillAnItem)
{
    // 99 is just below the first item id and 5000 is far past the last, so both ends of the lookup
    // are covered. Such an item reports order 5 and colour 0 and draws nothing.
    for (uint16_t id : {uint16_t(99), uint16_t(5000)}) {
        testing::internal::CaptureStdout();
        Item item(id, 1);
        EXPECT_EQ(flushedStdout(), "[E] [ItemUI::ItemUI] Invalid item " + std::to_string(id) + "\n");
        EXPECT_EQ(item.getType(), nullptr);
        EXPECT_EQ(item.getOrder(), 5u);
        EXPECT_EQ(item.getMinimapColor(), 0);
        engine->clearCalls();
        item.blit(0, 0, 1.0f, 0, 0);
        EXPECT_TRUE(engine->calls.empty());
    }
}

TEST_F(ThingTest, ItemsShareTheirTypesSprites)
{
    ObjectType* type = registry()->getItemType(101);
    std::unique_ptr<Item> a(new Item(101, 1));
    // The first item of a type creates all of its sprites, here 8, with the last at 200 + 7 = 207.
    EXPECT_EQ(engine->countOf(RecordedCall::CREATE_SPRITE), 8);
    EXPECT_EQ(engine->callsOf(RecordedCall::CREATE_SPRITE)[0].file, "Lumeth.spr");
    EXPECT_EQ(engine->callsOf(RecordedCall::CREATE_SPRITE)[7].index, 207);
    std::unique_ptr<Item> b(new Item(101, 5));
    // The recorder's total stays at 8 because the second item only raises the count on the type
    // and reuses the loaded sprites.
    EXPECT_EQ(engine->countOf(RecordedCall::CREATE_SPRITE), 8);
    EXPECT_EQ(type->refCount, 2u);
    a.reset();
    EXPECT_EQ(type->refCount, 1u);
    // One user is left, so the sprites must stay. They are released only when the count falls from
    // 1 to 0.
    EXPECT_EQ(engine->liveSprites, 8);
    b.reset();
    EXPECT_EQ(type->refCount, 0u);
    EXPECT_EQ(engine->liveSprites, 0);
    EXPECT_FALSE(type->isGfxLoaded());
}

TEST_F(ThingTest, ItemDestroyedAfterUnloadOnlyPrints)
{
    // The item stays alive across the unload, so its destructor must not reach for the type it
    // once counted on and only reports what happened.
    std::unique_ptr<Item> item(new Item(100, 1));
    testing::internal::CaptureStdout();
    registry()->unloadDataFile();
    flushedStdout();
    testing::internal::CaptureStdout();
    item.reset();
    EXPECT_EQ(flushedStdout(), "Destroying item 100 after dat was unloaded\n");
}

// An item made before a reload must not lower the new type's count.
TEST_F(ThingTest, ItemFromAnEarlierLoadLeavesNewTypesAlone)
{
    std::unique_ptr<Item> old(new Item(100, 1));
    std::unique_ptr<Item> fresh;
    {
        testing::internal::CaptureStdout();
        registry()->unloadDataFile();
        flushedStdout();
        DatFile dat(DatLayout::V780, 0);
        dat.addItem();
        std::string bytes;
        ASSERT_TRUE(buildDatFile(dat, &bytes));
        ASSERT_TRUE(
            registry()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854));
    }
    // Made under the new load while the old item with the same id still lives. If destroying the
    // old one lowered the count of whatever type now has id 100, it would fall from 1 to 0 and the
    // fresh item would lose its sprites.
    fresh.reset(new Item(100, 1));
    old.reset();
    EXPECT_EQ(registry()->getItemType(100)->refCount, 1u);
    EXPECT_TRUE(registry()->getItemType(100)->isGfxLoaded());
}

TEST_F(ThingTest, StackableItemDrawsBySize)
{
    // The rows sit on the edges of the size steps: 5 to 9 draw 204, 10 to 24 draw 205, 25 to 49
    // draw 206 and 50 to 100 draw 207. A count of 0, or one above 100, falls back to the first
    // sprite.
    struct Case {
        uint8_t count;
        int sprite;
    } cases[] = {{0, 200},  {1, 200},  {4, 203},  {5, 204},  {9, 204},   {10, 205},
                 {24, 205}, {25, 206}, {49, 206}, {50, 207}, {100, 207}, {101, 200}};
    for (const Case& c : cases) {
        Item item(101, c.count);
        engine->clearCalls();
        item.blit(64, 32, 1.0f, 100, 100);
        EXPECT_EQ(drawn(), std::vector<int>{c.sprite}) << int(c.count);
    }
    // With a single sprite there are no sizes to choose from, so a count of 30 still draws 300. No
    // count label appears either, even at map position (0, 0).
    Item single(102, 30);
    engine->clearCalls();
    single.blit(0, 0, 1.0f, 0, 0);
    EXPECT_EQ(drawn(), std::vector<int>{300});
    EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT), 0);
}

TEST_F(ThingTest, CountLabelOnlyInWindows)
{
    Item stack(101, 100);
    engine->clearCalls();
    // Map position (0, 0) marks an item shown in a window rather than on the map, and only there
    // is the count written over the sprite.
    stack.blit(10, 20, 2.0f, 0, 0);
    auto texts = engine->callsOf(RecordedCall::DRAW_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "100");
    EXPECT_EQ(texts[0].file, "gamefont");
    EXPECT_EQ(texts[0].index, 215);
    // The label is right-aligned: three characters end at the cell's right edge, 10 + 32 x 2 = 74.
    // Its y lies 12 pixels above the bottom edge, at 72.
    EXPECT_EQ(texts[0].x + 3 * engine->charWidth, 10 + 64);
    EXPECT_EQ(texts[0].y, 20 + 64 - 12);
    EXPECT_EQ(engine->callsOf(RecordedCall::STRETCH_BLIT)[0].w, 64);

    engine->clearCalls();
    stack.blit(10, 20, 2.0f, 100, 100);
    EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT), 0);

    // Charges follow the same rule from 2 upwards; a single charge shows no number.
    for (uint8_t charges : {uint8_t(1), uint8_t(3)}) {
        Item rune(105, charges);
        engine->clearCalls();
        rune.blit(0, 0, 1.0f, 0, 0);
        EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT), charges >= 2 ? 1 : 0);
    }
}

TEST_F(ThingTest, FluidsAndPatterns)
{
    struct Case {
        uint16_t id;
        uint8_t count;
        uint32_t tick;
        int mapX;
        // Expected sprite index. For item 103 a count of 2 picks 400 + 7 and 16 picks 400 + 1,
        // whatever the tick. A count of 17 instead steps through the sprites every 500 ticks, so
        // 3500 gives 400 + 7. Item 104 has only four sprites and draws its first. Item 106 adds
        // mapX % 2 to twice the animation phase: at tick 2000 the phase is 4 % 3 = 1, so map x 101
        // gives 800 + 2 + 1 = 803.
        int sprite;
    } cases[] = {
        {103, 2, 10000, 100, 407}, {103, 16, 10000, 100, 401}, {103, 17, 0, 100, 400},
        {103, 17, 500, 100, 401},  {103, 17, 3500, 100, 407},  {104, 2, 0, 100, 600},
        {106, 0, 1600, 101, 801},  {106, 0, 2000, 101, 803},   {106, 0, 1600, 100, 800},
    };
    for (const Case& c : cases) {
        // Set before the item is made and drawn, since the animated rows depend on it.
        frameTick = c.tick;
        Item item(c.id, c.count);
        engine->clearCalls();
        item.blit(0, 0, 1.0f, c.mapX, 100);
        EXPECT_EQ(drawn(), std::vector<int>{c.sprite}) << c.id << " " << int(c.count) << " " << c.tick;
    }
}

// A large item grows left and up from its cell, every layer in index order, displaced by
// floor(offset x scale).
TEST_F(ThingTest, LargeItemCellsAndLayers)
{
    Item item(107, 0);
    for (float scale : {1.0f, 1.5f}) {
        engine->clearCalls();
        item.blit(100, 100, scale, 100, 100);
        const float x = 100 - std::floor(8 * scale);
        const float y = 100 - std::floor(5 * scale);
        const float cell = 32 * scale;
        std::vector<RecordedCall> calls = engine->callsOf(RecordedCall::STRETCH_BLIT);
        ASSERT_EQ(calls.size(), 8u) << scale;
        for (int n = 0; n < 8; ++n) {
            // The sprite index runs fastest over the columns, then the rows, then the layers. Call
            // 5, for example, has k = 1 and j = 0: the cell to the left in the bottom row of the
            // second layer, sprite 1105.
            const int k = n % 2;
            const int j = n / 2 % 2;
            EXPECT_EQ(calls[n].index, 1100 + n) << scale;
            EXPECT_EQ(calls[n].x, x - cell * k) << scale << " " << n;
            EXPECT_EQ(calls[n].y, y - cell * j) << scale << " " << n;
            EXPECT_EQ(calls[n].w, cell);
        }
    }
}

// A pattern index beyond the sprites (here from a position left of the map's origin, which the
// index formula does not expect) skips the cell with the diagnostic lines; the index stays.
TEST_F(ThingTest, IndexBeyondTheSpritesIsReported)
{
    frameTick = 0;
    Item item(108, 0);
    engine->clearCalls();
    // 101 % 2 = 1 selects the second pattern, whose two cells are sprites 1202 and 1203.
    item.blit(0, 0, 1.0f, 101, 100);
    EXPECT_EQ(drawn(), (std::vector<int>{1202, 1203}));
    engine->clearCalls();
    testing::internal::CaptureStdout();
    // In C++ -1 % 2 is -1, and with two sprites a pattern that gives the index -2 named in the
    // message.
    item.blit(0, 0, 1.0f, -1, 100);
    const std::string lines = "warning: active: -2 out of 4 (itemid 108)\n"
                              "generated from: \n(map_x[-1] % obj->xdiv[2] + (map_y[100] % obj->ydiv[1])[0]"
                              "*obj->xdiv[2]   [0] + \n(animationTime[0] % obj->animcount[1])[0]"
                              "*obj->xdiv*obj->ydiv[0])  [-1]* \nspriteSize[2];\n"
                              "Sizeof fluidcolormap: 68\n"
                              "Count: 0\n";
    // Both cells of the item are skipped and each prints the same text, so it appears twice.
    EXPECT_EQ(flushedStdout(), lines + lines);
    EXPECT_TRUE(drawn().empty());
}

// ItemUI::drawsOnlyOutside lets a caller that clips leave blitItem out: whenever it says so, the
// blit draws every sprite wholly outside the rectangle and prints nothing. Items of every kind
// at positions around a 480 x 352 view; it must also say so where an item lies plainly outside,
// and never for a window's item (map position 0, 0: a count label) or one left of the map's
// origin (pattern indices the formula does not expect).
TEST_F(ThingTest, DrawsOnlyOutsideHoldsForWhatTheBlitDraws)
{
    const int view[4] = {0, 0, 480, 352};
    int outside = 0, cases = 0;
    for (uint16_t id : {100, 101, 103, 104, 105, 106, 107, 108})
        for (float scale : {1.0f, 1.5f})
            for (int x : {-200, -70, -45, -33, -20, 0, 100, 450, 479, 480, 481, 500, 530, 600})
                for (int y : {-90, -40, -31, 50, 351, 352, 380, 420})
                    for (int mapX : {100, 0, -1}) {
                        // Map x 0 is paired with map y 0 to form the window position; the other
                        // values keep an ordinary y of 100.
                        const int mapY = mapX == 0 ? 0 : 100;
                        Item item(id, 30);
                        const bool skip = ItemUI::drawsOnlyOutside(item.getType(), x, y, scale, mapX, mapY,
                                                                   view[0], view[1], view[2], view[3]);
                        ++cases;
                        // Answering false is allowed even when nothing would show, since the
                        // caller then merely draws the item. Only a true answer carries a promise
                        // that has to be checked.
                        if (!skip)
                            continue;
                        ++outside;
                        EXPECT_NE(mapX, 0);
                        EXPECT_NE(mapX, -1);
                        engine->clearCalls();
                        testing::internal::CaptureStdout();
                        item.blit(x, y, scale, mapX, mapY);
                        EXPECT_EQ(flushedStdout(), "") << id;
                        for (const RecordedCall& c : engine->calls) {
                            // A count label would be recorded as another kind of call, so this
                            // also shows that no text is lost by skipping the item.
                            ASSERT_EQ(c.kind, RecordedCall::STRETCH_BLIT) << id;
                            // Edges that only touch count as outside: a sprite that ends at x 0 or
                            // starts at x 480 shows no pixel.
                            EXPECT_TRUE(c.x + c.w <= view[0] || c.y + c.h <= view[1] ||
                                        c.x >= view[0] + view[2] || c.y >= view[1] + view[3])
                                << id << " at " << x << "," << y << " scale " << scale;
                        }
                    }
    // Plainly outside: left of, above, right of and below the view.
    Item plain(100, 0), large(107, 0);
    // A cell at -40 ends at -8, and one at 485 starts beyond the right edge at 480.
    for (int at : {-40, 485})
        EXPECT_TRUE(ItemUI::drawsOnlyOutside(plain.getType(), at, 100, 1.0f, 100, 100, 0, 0, 480, 352)) << at;
    EXPECT_TRUE(ItemUI::drawsOnlyOutside(plain.getType(), 100, 360, 1.0f, 100, 100, 0, 0, 480, 352));
    // The large item reaches 8 + 32 pixels left of its cell.
    EXPECT_FALSE(ItemUI::drawsOnlyOutside(large.getType(), 515, 100, 1.0f, 100, 100, 0, 0, 480, 352));
    // The leftmost pixel is at 530 - 40 = 490, beyond the view. At 515 it would be 475, which
    // still shows a strip five pixels wide.
    EXPECT_TRUE(ItemUI::drawsOnlyOutside(large.getType(), 530, 100, 1.0f, 100, 100, 0, 0, 480, 352));
    // Guards against a function that merely answers false each time. Only the third of the cases
    // at map x 100 may be skipped at all, and more than an eighth of all cases must be.
    EXPECT_GT(outside, cases / 8);
}

// item_cell::singleCell lets the map view draw a one-sprite item without blitItem: whenever it
// names a sprite, the blit draws just that sprite there (displaced by the type's offsets) and
// prints nothing; it names one wherever the blit is one sprite and nothing else off map
// position (0, 0). fixedCell holds only where that sprite is the type's first.
TEST_F(ThingTest, SingleCellIsWhatTheBlitDraws)
{
    int named = 0, cases = 0;
    for (uint16_t id : {100, 101, 102, 103, 104, 105, 106, 107, 108})
        for (uint8_t count : {0, 1, 2, 5, 16, 17, 30, 101})
            for (uint32_t tick : {0u, 500u, 1600u, 3500u})
                for (int mapX : {100, 101, 0, -1})
                    for (float scale : {1.0f, 1.5f}) {
                        SCOPED_TRACE(testing::Message() << id << " count " << int(count) << " tick " << tick
                                                        << " at " << mapX << " scale " << scale);
                        frameTick = tick;
                        const int mapY = mapX == 0 ? 0 : 100;
                        Item item(id, count);
                        const ObjectType* type = item.getType();
                        engine->clearCalls();
                        testing::internal::CaptureStdout();
                        item.blit(40, 30, scale, mapX, mapY);
                        const bool printed = !flushedStdout().empty();
                        // Copied, because the recorder is cleared before the single cell is drawn
                        // for comparison.
                        const std::vector<RecordedCall> blit = engine->calls;
                        Sprite* cell = item_cell::singleCell(type, count, mapX, mapY);
                        ++cases;
                        // A blit can be replaced by one cell only if it made a single call, that
                        // call drew a sprite, and nothing was printed.
                        const bool one =
                            !printed && blit.size() == 1 && blit[0].kind == RecordedCall::STRETCH_BLIT;
                        if (mapX == 0 && mapY == 0) {
                            EXPECT_EQ(cell, nullptr);
                        } else {
                            // Checked in both directions: a sprite must be named where one cell is
                            // enough and must not be named anywhere else.
                            EXPECT_EQ(cell != nullptr, one);
                        }
                        if (!cell)
                            continue;
                        ++named;
                        // A fixed cell may be looked up once for the type, without count, tick or
                        // position, so it has to be the first sprite in every combination tried
                        // here.
                        if (item_cell::fixedCell(type)) {
                            EXPECT_EQ(cell, type->getSprites()[0].get());
                        }
                        engine->clearCalls();
                        // Draws through the shortcut with the same origin and scale as the blit
                        // above; the two recorded calls must then agree in sprite, position and
                        // size.
                        item_cell::drawCell(cell, item_cell::displaced(40, type->offsetX, scale),
                                            item_cell::displaced(30, type->offsetY, scale), scale);
                        ASSERT_EQ(engine->calls.size(), 1u);
                        const RecordedCall& c = engine->calls[0];
                        EXPECT_EQ(c.kind, blit[0].kind);
                        EXPECT_EQ(c.index, blit[0].index);
                        EXPECT_EQ(c.x, blit[0].x);
                        EXPECT_EQ(c.y, blit[0].y);
                        EXPECT_EQ(c.w, blit[0].w);
                        EXPECT_EQ(c.h, blit[0].h);
                    }
    EXPECT_GT(named, cases / 3);
    // Only the plain item and the one-sprite stack draw their first sprite whatever the item.
    for (uint16_t id : {100, 101, 102, 103, 104, 105, 106, 107, 108}) {
        // The count is irrelevant, as fixedCell looks at the type alone. The rune, item 105,
        // qualifies too because its type has a single sprite.
        Item held(id, 0);
        EXPECT_EQ(item_cell::fixedCell(held.getType()), id == 100 || id == 102 || id == 105) << id;
    }
}

TEST_F(ThingTest, EffectRunsItsPhases)
{
    ObjectType* type = registry()->getEffectType(1);
    frameTick = 5000;
    std::unique_ptr<Effect> effect(new Effect(1));
    EXPECT_EQ(type->refCount, 1u);
    EXPECT_EQ(engine->countOf(RecordedCall::CREATE_SPRITE), 10);
    // The ten phases take 100 ticks each. After 999 ticks the effect is in phase 9, sprite 909,
    // and one tick later it is finished.
    frameTick = 5999;
    EXPECT_FALSE(effect->isFinished());
    engine->clearCalls();
    effect->blit(0, 0, 1.0f, 100, 100);
    EXPECT_EQ(drawn(), std::vector<int>{909});
    frameTick = 6000;
    EXPECT_TRUE(effect->isFinished());
    effect.reset();
    EXPECT_EQ(type->refCount, 0u);
    EXPECT_EQ(engine->liveSprites, 0);

    testing::internal::CaptureStdout();
    Effect invalid(7);
    EXPECT_EQ(flushedStdout(), "[E] [EffectUI::EffectUI] Invalid effect 7\n");
    // An effect without a type has no phases to run and counts as finished from the start.
    EXPECT_TRUE(invalid.isFinished());
}

TEST_F(ThingTest, MissileDirectionAndFlight)
{
    // Directions number a 3 x 3 grid row by row, with smaller y in the first row and smaller x in
    // the first column. A shallow slope counts as straight: 3 across and 1 down gives 5, while 2
    // across and 1 down is already diagonal. A missile aimed at its own tile gets 7, not the
    // centre 4. Flight time is the straight-line distance divided by 10, in seconds, so 5 tiles
    // take 0.5.
    struct Case {
        Position to;
        int direction;
        float flight;
    } cases[] = {
        {Position(103, 101, 7), 5, std::sqrt(10.0f) / 10},
        {Position(102, 102, 7), 8, std::sqrt(8.0f) / 10},
        {Position(100, 95, 7), 1, 0.5f},
        {Position(98, 101, 7), 6, std::sqrt(5.0f) / 10},
        {Position(97, 100, 7), 3, 0.3f},
        {Position(98, 98, 7), 0, std::sqrt(8.0f) / 10},
        {Position(102, 98, 7), 2, std::sqrt(8.0f) / 10},
        {Position(100, 104, 7), 7, 0.4f},
        {Position(100, 100, 7), 7, 0.0f},
    };
    for (const Case& c : cases) {
        DistanceEffect missile(Position(100, 100, 7), c.to, 1);
        EXPECT_EQ(missile.m_direction, c.direction) << c.to.x << "," << c.to.y;
        EXPECT_FLOAT_EQ(missile.m_flightTime, c.flight);
    }
    frameTick = 1000;
    DistanceEffect missile(Position(100, 100, 7), Position(100, 95, 7), 1);
    frameTick = 1250;
    // 250 ticks of a flight of 0.5 seconds, or 500 ticks, are half the way.
    EXPECT_FLOAT_EQ(missile.getFlightProgress(), 0.5f);
    engine->clearCalls();
    missile.blit(100, 100, 1.0f, 0, 0);
    auto calls = engine->callsOf(RecordedCall::STRETCH_BLIT);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].index, 1002);  // direction 1, two sprites a frame
    EXPECT_EQ(calls[1].index, 1003);
    // The second sprite of the frame lies one cell to the left, as with items wider than one cell.
    EXPECT_EQ(calls[1].x, 100 - 32);
    // Aimed at its own tile: arrived at the start, and infinitely far once time has passed.
    DistanceEffect still(Position(100, 100, 7), Position(100, 100, 7), 1);
    // Zero elapsed time over zero flight time would not be a number, so the start has to give
    // exactly 1. One tick later the division gives infinity, which still compares as past the end.
    EXPECT_EQ(still.getFlightProgress(), 1.0f);
    frameTick = 1251;
    EXPECT_TRUE(std::isinf(still.getFlightProgress()));
}

// A missile type with fewer than nine direction frames draws nothing past its sprites.
TEST_F(ThingTest, MissileWithFewDirectionFrames)
{
    // Type 2 has one sprite for each of directions 0 to 2, so the index is 1300 plus the
    // direction. Directions 5 and 7 would point past 1302 and must draw nothing.
    struct Case {
        Position to;
        std::vector<int> sprites;
    } cases[] = {
        {Position(99, 99, 7), {1300}},  // direction 0
        {Position(101, 99, 7), {1302}},  // direction 2
        {Position(101, 100, 7), {}},  // direction 5
        {Position(100, 104, 7), {}},  // direction 7
    };
    for (const Case& c : cases) {
        DistanceEffect missile(Position(100, 100, 7), c.to, 2);
        engine->clearCalls();
        missile.blit(64, 64, 1.0f, 0, 0);
        EXPECT_EQ(drawn(), c.sprites) << missile.m_direction;
    }
}

TEST_F(ThingTest, MissileHoldsItsTypesSprites)
{
    ObjectType* type = registry()->getDistanceType(1);
    {
        // Both missiles share one set of 18 sprites. The inner scope destroys them before the
        // count is checked below.
        DistanceEffect a(Position(1, 1, 7), Position(2, 2, 7), 1);
        DistanceEffect b(Position(1, 1, 7), Position(2, 2, 7), 1);
        EXPECT_EQ(type->refCount, 2u);
        EXPECT_EQ(engine->countOf(RecordedCall::CREATE_SPRITE), 18);
    }
    EXPECT_EQ(type->refCount, 0u);
    EXPECT_EQ(engine->liveSprites, 0);
    testing::internal::CaptureStdout();
    DistanceEffect invalid(Position(1, 1, 7), Position(2, 2, 7), 9);
    EXPECT_EQ(flushedStdout(), "[E] [DistanceUI::DistanceUI] Invalid distance effect 9\n");
}

// The map keeps its missiles when the world is cleared; one that outlives the types it was made
// with neither draws nor touches freed types.
TEST_F(ThingTest, MissileOutlivingItsTypes)
{
    std::unique_ptr<DistanceEffect> missile(new DistanceEffect(Position(1, 1, 7), Position(3, 1, 7), 1));
    std::unique_ptr<Effect> effect(new Effect(1));
    // Destroys the whole registry but leaves the engine installed, so any attempt to draw
    // afterwards would still be recorded.
    quietReset();
    engine->clearCalls();
    missile->blit(0, 0, 1.0f, 0, 0);
    effect->blit(0, 0, 1.0f, 0, 0);
    EXPECT_TRUE(engine->calls.empty());
    EXPECT_TRUE(effect->isFinished());
    // Destroying both after the registry has gone is part of the test: neither destructor may
    // lower a count on a freed type.
    missile.reset();
    effect.reset();
}

// An item in an open container outlives the types at shut-down; it answers as an item without a
// type and never reads the freed one.
TEST_F(ThingTest, ItemOutlivingItsTypes)
{
    std::unique_ptr<Item> item(new Item(100, 3));
    // Goes further than an unload, as the registry object itself is destroyed while the item lives
    // on.
    quietReset();
    engine->clearCalls();
    EXPECT_EQ(item->getType(), nullptr);
    EXPECT_EQ(item->getOrder(), 5u);
    EXPECT_EQ(item->getMinimapColor(), 0);
    item->blit(0, 0, 1.0f, 0, 0);
    EXPECT_TRUE(engine->calls.empty());
    testing::internal::CaptureStdout();
    item.reset();
    EXPECT_EQ(flushedStdout(), "Destroying item 100 after dat was unloaded\n");
}

TEST(AnimatedText, ExpiresAfterOneSecond)
{
    // Starts 256 ticks before the 32-bit counter wraps, so the age has to come from an unsigned
    // difference. The tick reads 744 after 1000 ticks, yet the age is still 1000 and the text
    // stays. It expires only when the age exceeds 1000.
    frameTick = 0xFFFFFF00u;
    AnimatedText text(Position(1, 2, 7), 180, "15");
    EXPECT_EQ(text.getText(), "15");
    EXPECT_EQ(text.getColor(), 180);
    EXPECT_EQ(text.getX(), 1u);
    EXPECT_EQ(text.getZ(), 7u);
    frameTick = 0xFFFFFF00u + 1000;  // wraps
    EXPECT_FALSE(text.isExpired());
    frameTick = 0xFFFFFF00u + 1001;
    EXPECT_TRUE(text.isExpired());
    // This test has no fixture to restore the global tick, so it does so itself.
    frameTick = 0;
}

}  // namespace
