/*
 * Checks what drawing a creature asks of the engine, by noting the calls instead of painting
 * pixels. The fixture builds a small data file in memory, loads it into the type registry and
 * makes a creature whose fields a test then changes before calling a drawing method. The recorded
 * calls are compared with positions, sizes, colours and sprite ids worked out by hand. Time comes
 * from the globals frameTick and frameTime, so a test moves the clock by assigning them. The
 * engine must be current before the types and creatures load their sprites, and must outlive them.
 */
#include "render/creature_ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/support/recording_engine.h"
#include "tools/data_writers/dat_writer.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

// Asked for anew at each use, because TearDown destroys the instance and a kept pointer would
// dangle in the next test.
ObjectTypeRegistry* registry()
{
    return ObjectTypeRegistry::getInstance();
}

// Ends the capture that CaptureStdout began, so each call needs its own CaptureStdout before it.
std::string flushedStdout()
{
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// A creature whose fields and player facts the test sets directly.
class TestCreature : public CreatureUI, public CreatureFields {
public:
    // Lower case on purpose: InformationLayout expects "Rat", which shows that the name is
    // capitalised when drawn.
    TestCreature() { name = "rat"; }

    // What the drawing code learns about the player and the targets; the creature pointer in here
    // is replaced on each request.
    CreatureFacts facts;

protected:
    CreatureFacts getCreatureFacts() const override
    {
        CreatureFacts f = facts;
        // Set at each call and not stored, so facts copied from another creature, as OwnSprites
        // does, still name this one.
        f.creature = this;
        return f;
    }
};

// Outfit types of the test data file and their first sprite ids.
enum : uint16_t {
    // 1 x 1, two layers, 4 directions, 3 addon rows, 3 phases: 72 sprite ids from 1000.
    WALKER = 1,
    // 2 x 2, one layer, 4 directions, offsets 8, 8: 16 ids from 2000.
    BIG = 2,
    // 1 x 1, animates always, 4 directions, 2 phases: 8 ids from 3000.
    DANCER = 3,
    // 1 x 1, one layer, 4 directions, one addon row, 3 phases: 12 ids from 4000.
    PLAIN_WALKER = 4,
    // No cells, no patterns, no phases, animating always: no sprite ids.
    EMPTY = 5,
};
const uint16_t LOOK_ITEM = 100;  // one sprite, id 500
const uint16_t NO_LOOK_EFFECT = 13;  // 4 phases, ids 1300 to 1303

// The recording engine is current and the types above are loaded; frameTick is 100000.
class CreatureUITest : public testing::Test {
protected:
    void SetUp() override
    {
        // Starts from an empty registry, whatever ran earlier in the same process.
        quietUnload();
        engine.reset(new RecordingEngine());
        // A plain pointer to an engine that the fixture owns; TearDown clears it before the engine
        // goes.
        currentEngine = engine.get();
        frameTick = 100000;
        frameTime = 0;
        options.shownames = true;

        DatFile dat(DatLayout::V780, 0);
        // The first item gets id 100, which is LOOK_ITEM.
        dat.addItem().firstSpriteId = 500;
        // Outfits get their ids from the order of the addOutfit calls, so this order must match
        // the enum. The sizes multiply to the number of sprite ids: 1 x 1 x 2 layers x 4
        // directions x 3 addon rows x 1 x 3 phases = 72.
        dat.addOutfit().setSize(1, 1, 2, 4, 3, 1, 3).firstSpriteId = 1000;
        DatObject& big = dat.addOutfit();
        big.setSize(2, 2, 1, 4, 1, 1, 1).firstSpriteId = 2000;
        big.offset = true;
        big.offsetX = big.offsetY = 8;
        DatObject& dancer = dat.addOutfit();
        dancer.setSize(1, 1, 1, 4, 1, 1, 2).firstSpriteId = 3000;
        dancer.animateAlways = true;
        dat.addOutfit().setSize(1, 1, 1, 4, 1, 1, 3).firstSpriteId = 4000;
        DatObject& empty = dat.addOutfit();
        // The zeros make the sprite count zero, and TypeOfNoSize relies on them.
        empty.setSize(0, 0, 1, 0, 0, 1, 0);
        empty.animateAlways = true;
        // Twelve filler effects take ids 1 to 12, so that the next one added is effect 13.
        for (int i = 1; i < NO_LOOK_EFFECT; ++i)
            dat.addEffect().firstSpriteId = static_cast<uint16_t>(1200 + i);
        dat.addEffect().setSize(1, 1, 1, 1, 1, 1, 4).firstSpriteId = 1300;
        std::string bytes;
        ASSERT_TRUE(buildDatFile(dat, &bytes));
        // Fatal on failure, since the tests look types up by id and would otherwise fail in
        // confusing ways.
        ASSERT_TRUE(
            registry()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854));
    }
    void TearDown() override
    {
        // The creatures go first, while the engine that made their sprites and the types they
        // point to still exist.
        creature.reset();
        other.reset();
        quietUnload();
        ObjectTypeRegistry::destroyInstance();
        // Cleared before the engine is destroyed, so the global does not point at a dead object in
        // between.
        currentEngine = nullptr;
        engine.reset();
        frameTick = 0;
        frameTime = 0;
        options.shownames = true;
    }
    // Captures standard output while unloading, so that messages from it do not clutter the test
    // log. It must not run inside another capture, as captures do not nest.
    static void quietUnload()
    {
        testing::internal::CaptureStdout();
        registry()->unloadDataFile();
        flushedStdout();
    }

    // A creature of that look type, with its sprites made; its square long over.
    TestCreature& make(uint32_t lookType, uint32_t lookItem = 0)
    {
        // Destroys the creature of an earlier call, so a reference from that call is no longer
        // valid from here on.
        creature.reset(new TestCreature());
        creature->id = 0x40000001;
        creature->health = 100;
        creature->outfit.lookType = lookType;
        creature->outfit.lookItem = lookItem;
        // The coloured square shows for 1000 ms; 5000 ms ago keeps it out of tests that do not ask
        // for it.
        creature->squareStart = frameTick - 5000;
        // On the player's own tile, so that the distance check in drawInfo passes unless a test
        // moves one of them.
        creature->position = Position(100, 100, 7);
        creature->facts.playerPosition = Position(100, 100, 7);
        // Differs from the creature's id, so the creature is not taken for the player.
        creature->facts.playerId = 0x10000001;
        creature->loadOutfit();
        // Forgets what loading recorded, so a test sees only its own drawing.
        engine->clearCalls();
        return *creature;
    }

    // Sprite ids drawn since the last clear, in order.
    std::vector<int> drawn() const
    {
        // Creature sprites are drawn with stretch blits and icons with plain ones, so icons do not
        // appear in this list.
        std::vector<int> out;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT))
            out.push_back(c.index);
        return out;
    }

    // Declared before the creatures: members are destroyed in reverse order, so the engine would
    // outlive them even without TearDown.
    std::unique_ptr<RecordingEngine> engine;
    std::unique_ptr<TestCreature> creature;
    std::unique_ptr<TestCreature> other;
};

// An axis with movement is overwritten and an axis without it is left as it was. Direction 1 at
// progress 0.3 and scale 1 gives dx = 9.6 while pending and -22.4 once confirmed; dy keeps its 5.
TEST_F(CreatureUITest, WalkOffsetsOfTheEightDirections)
{
    struct Case {
        uint32_t direction;
        int xMove, yMove;
    } cases[] = {{0, 0, -1}, {1, 1, 0},   {2, 0, 1}, {3, -1, 0},
                 {4, 1, -1}, {5, -1, -1}, {6, 1, 1}, {7, -1, 1}};
    TestCreature& c = make(WALKER);
    c.m_walkProgress = 0.3f;
    for (float scale : {1.0f, 2.0f}) {
        // One tile in screen pixels; the offsets grow with the scale.
        const float b = 32 * scale;
        for (const Case& k : cases) {
            for (bool pending : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << "direction " << k.direction << " pending " << pending << " scale " << scale);
                c.walkDirection = k.direction;
                c.m_stepPending = pending;
                // Values that no tested offset equals, so an untouched axis can be told from one
                // set to zero.
                float dx = 5, dy = 5;
                c.getWalkOffset(dx, dy, scale);
                // Pending: moving away from the old tile; confirmed: moving onto the new one.
                auto expected = [&](int move) {
                    if (move == 0)
                        return 5.0f;
                    // A pending step has covered 0.3 of a tile from the old position; a confirmed
                    // one has 1 - 0.3 = 0.7 of a tile still to go, hence the minus.
                    float along = pending ? 0.3f * b : -0.7f * b;
                    return move > 0 ? along : -along;
                };
                EXPECT_FLOAT_EQ(dx, expected(k.xMove));
                EXPECT_FLOAT_EQ(dy, expected(k.yMove));
            }
        }
    }
    // The same place either way: pending on the old tile, confirmed on the new one 32 to the east.
    c.walkDirection = 1;
    // With 0.3 of the step done, pending gives 9.6 and confirmed -22.4; 32 - 22.4 = 9.6, so the
    // creature does not jump when the step is confirmed.
    c.m_stepPending = true;
    float pendingX = 0, pendingY = 0;
    c.getWalkOffset(pendingX, pendingY, 1.0f);
    c.m_stepPending = false;
    float confirmedX = 0, confirmedY = 0;
    c.getWalkOffset(confirmedX, confirmedY, 1.0f);
    EXPECT_FLOAT_EQ(pendingX, 32 + confirmedX);

    // Directions run from 0 to 7; 8 is the first one beyond them, and both offsets must come back
    // unchanged.
    for (uint32_t direction : {8u, 200u}) {
        c.walkDirection = direction;
        float dx = 5, dy = 6;
        c.getWalkOffset(dx, dy, 1.0f);
        EXPECT_EQ(dx, 5);
        EXPECT_EQ(dy, 6);
    }
}

// Progress grows by speed / ground x seconds and stops at 1. With speed 220 over ground 150, 681
// ms give 1.4667 x 0.681 = 0.9988, and 682 ms give just over 1, which is cut to 1.
TEST_F(CreatureUITest, AdvanceWalkTiming)
{
    struct Case {
        const char* what;
        uint32_t speed;
        int ground;
        uint32_t frameMs;
        float start;
        float expected;
    } cases[] = {
        {"681 ms of a 682 ms step", 220, 150, 681, 0.0f, 0.9988f},
        {"the whole step", 220, 150, 682, 0.0f, 1.0f},
        {"one frame", 220, 150, 20, 0.5f, 0.5f + 220.0f / 150.0f * 0.02f},
        {"speed 0 ends the step at once", 0, 150, 20, 0.0f, 1.0f},
        {"speed 0 over ground of speed 0", 0, 0, 20, 0.25f, 1.0f},
        {"ground speed 0", 220, 0, 20, 0.0f, 1.0f},
        {"standing stays", 220, 150, 20, 1.0f, 1.0f},
        {"beyond standing comes back", 220, 150, 20, 1.5f, 1.0f},
    };
    TestCreature& c = make(WALKER);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.speed = k.speed;
        c.m_walkProgress = k.start;
        // advanceWalk reads the length of the frame from this global, not from a parameter.
        frameTime = k.frameMs;
        c.advanceWalk(k.ground);
        // Speed 0 over ground 0 would be 0 / 0, which is NaN in floating point; a NaN progress
        // would never compare as finished.
        EXPECT_FALSE(std::isnan(c.m_walkProgress));
        EXPECT_NEAR(c.m_walkProgress, k.expected, 0.0001f);
        // The end of a step must be exactly 1. The tolerance above would accept 0.99995, which
        // would still be drawn as a walking frame.
        if (k.expected == 1.0f) {
            EXPECT_EQ(c.m_walkProgress, 1.0f);
        }
    }
}

// Outfit WALKER: sprite index = direction * 2 + phase * 24 + addon * 8 (+1 for the template).
TEST_F(CreatureUITest, WalkingFramesEveryQuarterStep)
{
    // One value from each quarter of the step, then standing: the frames alternate 1, 2, 1, 2, and
    // progress 1 shows phase 0.
    struct Case {
        float progress;
        int frame;
    } cases[] = {{0.10f, 1}, {0.30f, 2}, {0.60f, 1}, {0.99f, 2}, {1.0f, 0}};
    TestCreature& c = make(WALKER);
    c.walkDirection = c.lookDirection = 2;
    for (const Case& k : cases) {
        c.m_walkProgress = k.progress;
        engine->clearCalls();
        c.blit(64, 64, 1.0f, 100, 100);
        // Direction 2 adds 4 and each phase adds 24, so progress 0.30 in frame 2 draws 1000 + 4 +
        // 48 = 1052. Template sprites are not drawn themselves.
        EXPECT_EQ(drawn(), std::vector<int>{1000 + 4 + 24 * k.frame}) << k.progress;
    }
    // An outfit with other than three phases does not walk in frames.
    TestCreature& d = make(BIG);
    // The same progress that gave WALKER frame 2; BIG has a single phase and must stay on its four
    // north-facing cells.
    d.m_walkProgress = 0.3f;
    d.lookDirection = d.walkDirection = 0;
    d.blit(64, 64, 1.0f, 100, 100);
    EXPECT_EQ(drawn(), (std::vector<int>{2000, 2001, 2002, 2003}));
}

// Which way the creature faces: the walk direction during a step, the look direction otherwise,
// and south (2) off the map. Look 3 draws 1000 + 3 x 2 = 1006, walk 1 draws 1002.
TEST_F(CreatureUITest, DirectionBase)
{
    // Walk and look differ in the valid cases, so the sprite tells which was used. A pending step
    // at progress 1 turns the creature but keeps phase 0. Direction 0x80000000 times 2 wraps to 0
    // in 32 bits and would pick a valid sprite, so the range has to be checked before multiplying.
    struct Case {
        const char* what;
        uint32_t walk, look;
        float progress;
        bool pending;
        bool onMap;
        std::vector<int> sprites;
    } cases[] = {
        {"standing faces its look direction", 1, 3, 1.0f, false, true, {1006}},
        {"walking faces its walk direction", 1, 3, 1.0f - 0.8f, false, true, {1002 + 24}},
        {"a pending step counts as walking", 1, 3, 1.0f, true, true, {1002}},
        {"off the map it faces south", 1, 3, 1.0f, false, false, {1004}},
        {"and walks there in frames", 1, 3, 0.5f, false, false, {1004 + 24}},
        {"a direction of 200 draws nothing", 200, 200, 1.0f, false, true, {}},
        {"nor does one that wraps 32 bits", 0x80000000u, 0x80000000u, 1.0f, false, true, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestCreature& c = make(WALKER);
        c.walkDirection = k.walk;
        c.lookDirection = k.look;
        c.m_walkProgress = k.progress;
        c.m_stepPending = k.pending;
        testing::internal::CaptureStdout();
        // Map coordinates 0, 0 stand for drawing in a window, off the map.
        c.blit(64, 64, 1.0f, k.onMap ? 100 : 0, k.onMap ? 100 : 0);
        // A direction out of range is skipped in silence, unlike a missing base sprite, which
        // prints a warning.
        EXPECT_EQ(flushedStdout(), "");
        EXPECT_EQ(drawn(), k.sprites);
    }
    // A creature shown as an item has no directions.
    TestCreature& item = make(0, LOOK_ITEM);
    // Were it used, the direction would lead past the item's only sprite.
    item.lookDirection = 3;
    item.blit(64, 64, 1.0f, 100, 100);
    EXPECT_EQ(drawn(), std::vector<int>{500});
}

// Bit n of the addons selects addon row n + 1, and the base row is drawn first. Facing south,
// addons 3 gives 1004, then 1004 + 8 = 1012 and 1004 + 16 = 1020. Bit 2 has no row in a type with
// three rows and is ignored.
TEST_F(CreatureUITest, AddonsByBit)
{
    struct Case {
        uint32_t lookType;
        uint32_t addons;
        std::vector<int> sprites;
    } cases[] = {
        {WALKER, 0, {1004}},       {WALKER, 1, {1004, 1012}},
        {WALKER, 2, {1004, 1020}}, {WALKER, 3, {1004, 1012, 1020}},
        {WALKER, 4, {1004}},       {PLAIN_WALKER, 3, {4002}},  // one addon row: no addons
    };
    for (const Case& k : cases) {
        TestCreature& c = make(k.lookType);
        c.lookDirection = 2;
        c.outfit.addons = k.addons;
        c.blit(64, 64, 1.0f, 100, 100);
        EXPECT_EQ(drawn(), k.sprites) << k.lookType << " addons " << k.addons;
        // Addons lie exactly over the base sprite.
        for (const RecordedCall& call : engine->callsOf(RecordedCall::STRETCH_BLIT)) {
            EXPECT_EQ(call.x, 64);
            EXPECT_EQ(call.y, 64);
        }
    }
}

TEST_F(CreatureUITest, LargeOutfitInAWindowAndOnTheMap)
{
    TestCreature& c = make(BIG);
    // East, while the window must show south: ids from 2000 + 2 x 4 = 2008.
    c.walkDirection = c.lookDirection = 1;
    // Half a step would move the sprites on the map; the unmoved cells below show that a window
    // ignores it.
    c.m_walkProgress = 0.5f;
    // A fresh square, so that its absence comes from the window and not from its age.
    c.squareStart = frameTick;
    c.facts.attackTargetId = c.id;
    // In a window at scale 1: drawn at 0.5, facing south, without walk offset or coloured square.
    c.blit(100, 50, 1.0f, 0, 0);
    std::vector<RecordedCall> sprites = engine->callsOf(RecordedCall::STRETCH_BLIT);
    ASSERT_EQ(sprites.size(), 4u);
    // Cells go leftwards and then upwards from the given corner, 16 pixels apart. The type's own
    // offset of 8 is not applied in a window either.
    const float cells[4][2] = {{100, 50}, {84, 50}, {100, 34}, {84, 34}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(sprites[n].index, 2000 + 8 + n);
        EXPECT_EQ(sprites[n].x, cells[n][0]) << n;
        EXPECT_EQ(sprites[n].y, cells[n][1]) << n;
        EXPECT_EQ(sprites[n].w, 16);
        EXPECT_EQ(sprites[n].h, 16);
    }
    std::vector<RecordedCall> frames = engine->callsOf(RecordedCall::DRAW_OUTLINE);
    ASSERT_EQ(frames.size(), 1u);  // the attack frame, no square
    // The frame is inset by 1 and follows the reduced scale: 32 x 0.5 = 16 wide.
    EXPECT_EQ(frames[0].x, 101);
    EXPECT_EQ(frames[0].w, 16);
    EXPECT_EQ(frames[0].thickness, 1);

    // On the map: displaced by floor(8 x scale), walking east, growing left and up.
    engine->clearCalls();
    // A finished step has no walk offset, so the positions show the type's displacement alone.
    c.m_walkProgress = 1.0f;
    c.lookDirection = 1;
    c.blit(100, 50, 0.7f, 100, 100);
    sprites = engine->callsOf(RecordedCall::STRETCH_BLIT);
    ASSERT_EQ(sprites.size(), 4u);
    const float step = 32 * 0.7f;
    // 8 x 0.7 = 5.6, floored to 5, moves the corner from (100, 50) to (95, 45).
    const float mapCells[4][2] = {{95, 45}, {95 - step, 45}, {95, 45 - step}, {95 - step, 45 - step}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(sprites[n].index, 2000 + 4 + n);
        // Positions are cut to whole pixels, 95 - 22.4 = 72.6 becoming 72, while the width keeps
        // its fraction.
        EXPECT_EQ(sprites[n].x, std::trunc(mapCells[n][0])) << n;
        EXPECT_EQ(sprites[n].y, std::trunc(mapCells[n][1])) << n;
        EXPECT_FLOAT_EQ(sprites[n].w, step);
    }
}

// A type of no size and no patterns (a data file may say so) has no sprites to draw; its frames
// keep the given scale and nothing divides by its zero sizes.
TEST_F(CreatureUITest, TypeOfNoSize)
{
    TestCreature& c = make(EMPTY);
    // The type itself is found, so blit does not leave early as it does for a creature without a
    // type.
    ASSERT_NE(c.m_outfitType.get(), nullptr);
    // The target frame is the one thing left to draw, and its width reveals the scale in use.
    c.facts.attackTargetId = c.id;
    for (bool onMap : {false, true}) {
        engine->clearCalls();
        c.blit(64, 64, 1.0f, onMap ? 100 : 0, onMap ? 100 : 0);
        EXPECT_TRUE(drawn().empty());
        std::vector<RecordedCall> frames = engine->callsOf(RecordedCall::DRAW_OUTLINE);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].w, 32);
    }
}

// The outlines at scale 2, in drawing order: target frame first, then square. One target frame at
// most is drawn, and attack takes precedence.
TEST_F(CreatureUITest, FramesAndSquare)
{
    TestCreature& c = make(WALKER);
    c.squareColor = 180;  // steps 5, 0, 0
    struct Outline {
        float corner, size, r, g, b, a, thickness;
    };
    // Insets of 1 and 2 pixels are not scaled; the frame size is, 32 x 2 = 64.
    const Outline attack = {65, 64, 224, 64, 64, 255, 4};
    const Outline follow = {66, 64, 64, 224, 64, 255, 4};
    // The square starts at the unshifted corner and is 34 x 2 = 68 wide. Colour 180 = 5 x 36 + 0 x
    // 6 + 0 gives the steps 5, 0, 0, and step 5 is full red.
    const Outline square = {64, 68, 255, 0, 0, 255, 4};
    struct Case {
        const char* what;
        // Milliseconds since the square was set; 1000 still shows it and 1001 does not.
        uint32_t sinceSquare;
        bool attacked, followed, onMap;
        std::vector<Outline> outlines;
    } cases[] = {
        // No frame of alpha 0 goes under the creature in the square's first second.
        {"square just set", 0, false, false, true, {square}},
        {"999 ms", 999, false, false, true, {square}},
        {"1000 ms", 1000, false, false, true, {square}},
        {"1001 ms", 1001, false, false, true, {}},
        {"off the map: no square", 500, false, false, false, {}},
        {"attack target", 5000, true, false, true, {attack}},
        {"follow target", 5000, false, true, true, {follow}},
        {"attack wins over follow", 5000, true, true, true, {attack}},
        {"in order", 10, true, false, true, {attack, square}},
        {"target off the map", 5000, false, true, false, {follow}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        c.squareStart = frameTick - k.sinceSquare;
        // 7 and 8 are ids of no creature here, so neither frame is drawn unless the case asks for
        // it.
        c.facts.attackTargetId = k.attacked ? c.id : 7;
        c.facts.followTargetId = k.followed ? c.id : 8;
        engine->clearCalls();
        c.blit(64, 64, 2.0f, k.onMap ? 100 : 0, k.onMap ? 100 : 0);
        std::vector<RecordedCall> got = engine->callsOf(RecordedCall::DRAW_OUTLINE);
        // Fatal, because the loop below indexes the expected outlines by the recorded ones.
        ASSERT_EQ(got.size(), k.outlines.size());
        // A 1 x 1 outfit keeps its scale off the map too.
        for (size_t n = 0; n < got.size(); ++n) {
            const Outline& o = k.outlines[n];
            EXPECT_EQ(got[n].x, o.corner) << n;
            EXPECT_EQ(got[n].y, o.corner) << n;
            EXPECT_EQ(got[n].w, o.size) << n;
            EXPECT_EQ(got[n].h, o.size) << n;
            EXPECT_EQ(got[n].r, o.r) << n;
            EXPECT_EQ(got[n].g, o.g) << n;
            EXPECT_EQ(got[n].b, o.b) << n;
            EXPECT_EQ(got[n].a, o.a) << n;
            EXPECT_EQ(got[n].thickness, o.thickness) << n;
        }
    }
    // The frames follow the walking creature: confirmed step east at 0.25, dx = -24 x 2.
    c.squareStart = frameTick;
    c.facts.attackTargetId = c.id;
    c.facts.followTargetId = 8;
    c.walkDirection = 1;
    c.m_walkProgress = 0.25f;
    engine->clearCalls();
    c.blit(64, 64, 2.0f, 100, 100);
    std::vector<RecordedCall> got = engine->callsOf(RecordedCall::DRAW_OUTLINE);
    ASSERT_EQ(got.size(), 2u);
    // At scale 2 the offset is (0.25 - 1) x 32 x 2 = -48; the attack frame adds its inset of 1 and
    // the square does not.
    EXPECT_EQ(got[0].x, 64 + 1 - 48);
    EXPECT_EQ(got[1].x, 64 - 48);
    EXPECT_EQ(engine->callsOf(RecordedCall::STRETCH_BLIT)[0].x, 64 - 48);
}

// The phase is the time since the animation start divided by 100 ms, wrapped at the number of
// phases: 250 ms gives phase 2 and sprite 1302, and 400 ms is back at phase 0.
TEST_F(CreatureUITest, AnimationFromTheAnimationStart)
{
    // Neither look type nor look item: magic effect 13, a phase every 100 ms.
    TestCreature& c = make(0, 0);
    EXPECT_EQ(c.m_outfitType.get(), registry()->getEffectType(NO_LOOK_EFFECT));
    // Loading the outfit sets the start, so creatures made at different times animate out of step.
    EXPECT_EQ(c.m_animationStart, frameTick);
    const uint32_t start = frameTick;
    struct Case {
        uint32_t after;
        int sprite;
    } cases[] = {{0, 1300}, {99, 1300}, {100, 1301}, {250, 1302}, {399, 1303}, {400, 1300}};
    for (const Case& k : cases) {
        frameTick = start + k.after;
        engine->clearCalls();
        c.blit(0, 0, 1.0f, 0, 0);
        EXPECT_EQ(drawn(), std::vector<int>{k.sprite}) << k.after;
    }
    // An outfit that animates always: direction + 4 x phase + map x mod 4.
    frameTick = start;
    TestCreature& d = make(DANCER);
    d.lookDirection = 1;
    frameTick = start + 150;
    d.blit(0, 0, 1.0f, 102, 100);
    // 150 ms is phase 1, adding 4; map x 102 mod 4 adds 2 to direction 1: sprite 3007.
    EXPECT_EQ(drawn(), std::vector<int>{3000 + 1 + 4 + 2});
}

// Places and order of the health bar, name and icons for a creature with full health and all three
// icons.
TEST_F(CreatureUITest, InformationLayout)
{
    TestCreature& c = make(BIG);  // offsets 8, 8
    c.health = 100;
    c.shield = 2;
    c.skull = 3;
    c.emblem = 1;
    // The icons are cut from this sheet; without it drawIcons draws nothing.
    engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
    engine->clearCalls();
    c.drawInfo(224, 160, 1.0f);

    // A black rectangle of 28 x 4, then the health bar inside it with a border of one pixel. The
    // offset of 8 lifts the bar from 157, where a type without offsets has it, to 149.
    std::vector<RecordedCall> rects = engine->callsOf(RecordedCall::DRAW_RECTANGLE);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].x, 218);
    EXPECT_EQ(rects[0].y, 148);
    EXPECT_EQ(rects[0].w, 28);
    EXPECT_EQ(rects[0].h, 4);
    EXPECT_EQ(rects[0].r + rects[0].g + rects[0].b, 0);
    EXPECT_EQ(rects[0].a, 255);
    EXPECT_EQ(rects[1].x, 219);
    EXPECT_EQ(rects[1].y, 149);
    EXPECT_EQ(rects[1].w, 26);
    EXPECT_EQ(rects[1].h, 2);
    EXPECT_EQ(rects[1].g, 188);

    std::vector<RecordedCall> texts = engine->callsOf(RecordedCall::DRAW_TEXT_CLAMPED);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Rat");
    EXPECT_EQ(texts[0].file, "gamefont");
    // The name is centred over the bar: 233 - 10.5 = 222.5, cut to 222. Its y is 12 above the bar,
    // 149 - 12 = 137.
    EXPECT_EQ(texts[0].x, std::trunc(219 + 14 - 21 * 0.5f));
    EXPECT_EQ(texts[0].y, 137);
    // The name has the same health colour as the bar.
    EXPECT_EQ(texts[0].g, 188);

    std::vector<RecordedCall> icons = engine->callsOf(RecordedCall::BLIT);
    ASSERT_EQ(icons.size(), 3u);
    // Destination x and y, then source x and y, for shield, skull and emblem. Icons are 11 wide
    // with a gap of 2, hence steps of 13, and sit 4 below the top of the bar.
    const float at[3][4] = {{242, 153, 87, 236}, {255, 153, 76, 225}, {268, 153, 287, 218}};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(icons[n].x, at[n][0]) << n;
        EXPECT_EQ(icons[n].y, at[n][1]) << n;
        EXPECT_EQ(icons[n].sx, at[n][2]) << n;
        EXPECT_EQ(icons[n].sy, at[n][3]) << n;
        EXPECT_EQ(icons[n].w, 11);
        EXPECT_EQ(icons[n].h, 11);
        EXPECT_EQ(icons[n].file, "Lumeth.pic");
    }
}

// Who gets a bar and where. The limits are 7 columns and 5 rows from the player, both inclusive.
// The width is 26 x health / 100, so 50 gives 13. Near the top edge the bar would be at 5 - 3 - 8
// = -6 and is held at 12.
TEST_F(CreatureUITest, InformationPlacesAndWho)
{
    struct Case {
        const char* what;
        uint32_t lookType;
        uint32_t lookItem;
        Position position;
        int y;
        uint32_t health;
        bool isPlayer;
        bool names;
        // -1: nothing drawn; else the bar's y and width (0 for no bar) and whether a name shows
        int barY;
        float barWidth;
    } cases[] = {
        {"an outfit without offsets", WALKER, 0, Position(100, 100, 7), 160, 100, false, true, 157, 26},
        {"near the top edge", BIG, 0, Position(100, 100, 7), 5, 100, false, true, 12, 26},
        {"7 columns away", WALKER, 0, Position(107, 100, 7), 160, 100, false, true, 157, 26},
        {"8 columns away", WALKER, 0, Position(92, 100, 7), 160, 100, false, true, -1, 0},
        {"5 rows away", WALKER, 0, Position(100, 95, 7), 160, 100, false, true, 157, 26},
        {"6 rows away", WALKER, 0, Position(100, 106, 7), 160, 100, false, true, -1, 0},
        {"position (0, 0, z) always", WALKER, 0, Position(0, 0, 7), 160, 100, false, true, 157, 26},
        {"half health", WALKER, 0, Position(100, 100, 7), 160, 50, false, true, 157, 13},
        {"health 0", WALKER, 0, Position(100, 100, 7), 160, 0, false, true, 0, 0},
        {"the player at health 0", WALKER, 0, Position(100, 100, 7), 160, 0, true, true, 157, 0},
        {"names off", WALKER, 0, Position(100, 100, 7), 160, 100, false, false, 0, 0},
        {"the effect look counts as 8, 8", 0, 0, Position(100, 100, 7), 160, 100, false, true, 149, 26},
    };
    engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestCreature& c = make(k.lookType, k.lookItem);
        c.position = k.position;
        c.facts.playerPosition = Position(100, 100, 7);
        c.health = k.health;
        // One icon to expect in each case that draws something, also when the bar and the name are
        // left out.
        c.skull = 1;
        if (k.isPlayer)
            c.id = c.facts.playerId;
        // A global option; TearDown sets it back to true for the tests that follow.
        options.shownames = k.names;
        engine->clearCalls();
        c.drawInfo(224, k.y, 1.0f);
        std::vector<RecordedCall> rects = engine->callsOf(RecordedCall::DRAW_RECTANGLE);
        std::vector<RecordedCall> icons = engine->callsOf(RecordedCall::BLIT);
        if (k.barY < 0) {
            // Out of range means no call of any kind, icons included.
            EXPECT_TRUE(engine->calls.empty());
            continue;
        }
        ASSERT_EQ(icons.size(), 1u);  // the skull shows even without a name
        if (k.barY == 0) {
            EXPECT_TRUE(rects.empty());
            EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CLAMPED), 0);
            continue;
        }
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_EQ(rects[1].y, k.barY);
        EXPECT_FLOAT_EQ(rects[1].w, k.barWidth);
        EXPECT_EQ(icons[0].y, k.barY + 4);
        EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT_CLAMPED), 1);
    }
}

// With no type to go by, the id and the look item decide whether information is shown, while blit
// draws nothing at all.
TEST_F(CreatureUITest, InformationWithoutAType)
{
    struct Case {
        uint32_t id;
        uint32_t lookItem;
        bool shown;
    } cases[] = {
        {0x10000001, 0, true},  // a player's id: bit 28 set, bit 29 clear
        {0x30000001, 0, false},
        {0x40000001, 0, false},
        {0x40000001, 9999, true},  // an item look without a type
    };
    for (const Case& k : cases) {
        testing::internal::CaptureStdout();
        // The data file has no outfit 77, so loading prints a message and leaves the type null.
        TestCreature& c = make(77);
        EXPECT_EQ(flushedStdout(), "Could not load outfit of type 77\n");
        ASSERT_EQ(c.m_outfitType.get(), nullptr);
        c.id = k.id;
        // Changed only after loading: had the look type been 0 then, the creature would have got
        // effect 13 as its type.
        c.outfit.lookType = 0;
        c.outfit.lookItem = k.lookItem;
        c.drawInfo(224, 160, 1.0f);
        std::vector<RecordedCall> rects = engine->callsOf(RecordedCall::DRAW_RECTANGLE);
        ASSERT_EQ(rects.size(), k.shown ? 2u : 0u) << std::hex << k.id;
        if (k.shown) {
            EXPECT_EQ(rects[1].y, 157);  // l = 0 without a type
        }
        engine->clearCalls();
        c.blit(224, 160, 1.0f, 100, 100);
        EXPECT_TRUE(engine->calls.empty());
    }
}

// Each colour is checked at both ends of its range: 93 to 100, 61 to 92, 31 to 60, 9 to 30, 4 to 8
// and 0 to 3.
TEST_F(CreatureUITest, HealthColours)
{
    struct Case {
        int percent;
        float r, g, b;
    } cases[] = {{100, 0, 188, 0},  {93, 0, 188, 0},   {92, 80, 161, 80}, {61, 80, 161, 80},
                 {60, 161, 161, 0}, {31, 161, 161, 0}, {30, 160, 39, 39}, {9, 160, 39, 39},
                 {8, 160, 0, 0},    {4, 160, 0, 0},    {3, 79, 0, 0},     {0, 79, 0, 0}};
    for (const Case& k : cases) {
        CreatureUI::Color c = CreatureUI::getHealthColor(k.percent);
        EXPECT_EQ(c.r, k.r) << k.percent;
        EXPECT_EQ(c.g, k.g) << k.percent;
        EXPECT_EQ(c.b, k.b) << k.percent;
        EXPECT_EQ(c.a, 255) << k.percent;
    }
}

// Icons fill places 13 apart in the order shield, skull, emblem. A value of 0 takes no place, so
// skull 3 alone stands at 50 but moves to 63 behind a shield.
TEST_F(CreatureUITest, IconsTable)
{
    struct Icon {
        float x, sx, sy;
    };
    struct Case {
        // Unsigned 32-bit values; the last case uses ones that would turn negative as signed
        // indexes and slip past a check of the upper limit alone.
        uint32_t shield, skull, emblem;
        std::vector<Icon> icons;
    } cases[] = {
        {0, 3, 0, {{50, 76, 225}}},
        {2, 3, 0, {{50, 87, 236}, {63, 76, 225}}},
        {2, 3, 1, {{50, 87, 236}, {63, 76, 225}, {76, 287, 218}}},
        {0, 0, 3, {{50, 309, 218}}},
        {1, 0, 0, {{50, 76, 236}}},
        {10, 5, 2, {{50, 168, 261}, {63, 98, 297}, {76, 298, 218}}},
        {11, 0, 0, {}},  // beyond the tables: no icon, but the place is taken
        {11, 6, 2, {{76, 298, 218}}},
        {0xFFFFFFFF, 0x80000000, 4, {}},
    };
    engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
    TestCreature& c = make(WALKER);
    for (const Case& k : cases) {
        c.shield = k.shield;
        c.skull = k.skull;
        c.emblem = k.emblem;
        engine->clearCalls();
        c.drawIcons(50, 70);
        std::vector<RecordedCall> got = engine->callsOf(RecordedCall::BLIT);
        ASSERT_EQ(got.size(), k.icons.size()) << k.shield << " " << k.skull << " " << k.emblem;
        for (size_t n = 0; n < got.size(); ++n) {
            EXPECT_EQ(got[n].x, k.icons[n].x) << n;
            EXPECT_EQ(got[n].y, 70) << n;
            EXPECT_EQ(got[n].sx, k.icons[n].sx) << n;
            EXPECT_EQ(got[n].sy, k.icons[n].sy) << n;
        }
    }
    // Without a UI sheet nothing is drawn.
    delete engine->m_uiSheet;
    // Cleared after the delete, because drawIcons tests this pointer and would otherwise use a
    // freed sprite.
    engine->m_uiSheet = nullptr;
    engine->clearCalls();
    c.drawIcons(50, 70);
    EXPECT_TRUE(engine->calls.empty());
}

// Runs twice, with and without sprites loaded by the type, and expects the same creature sprites
// either way. The engine's count of live sprites shows who holds what and that nothing is left
// behind.
TEST_F(CreatureUITest, OwnSprites)
{
    ObjectType* walker = registry()->getOutfitType(WALKER);
    for (bool typeSpritesLoadable : {true, false}) {
        SCOPED_TRACE(typeSpritesLoadable ? "copies of the type's sprites" : "sprites read from the file");
        // Without the sprite hooks the type loads no sprites of its own.
        const ObjectTypeSpriteHooks hooks = objectTypeSpriteHooks();
        // The hooks are shared by the whole process, so the copy above is put back at the end of
        // the round.
        if (!typeSpritesLoadable)
            objectTypeSpriteHooks().create = nullptr;
        TestCreature& c = make(WALKER);
        // The type keeps all 72 sprites, templates included, while a creature keeps only the 36
        // coloured ones.
        const int typeSprites = typeSpritesLoadable ? 72 : 0;
        EXPECT_EQ(walker->isGfxLoaded(), typeSpritesLoadable);
        ASSERT_EQ(c.m_sprites.size(), 72u);
        for (size_t i = 0; i < 72; ++i) {
            // One coloured sprite per colour block; null entries for the template blocks.
            EXPECT_EQ(c.m_sprites[i] == nullptr, i % 2 == 1) << i;
            if (c.m_sprites[i]) {
                // The cast holds because the recording engine made these sprites; the source index
                // gives the file sprite each one stems from, copied or read.
                EXPECT_EQ(static_cast<RecordingSprite*>(c.m_sprites[i].get())->sourceIndex(), 1000 + int(i))
                    << i;
            }
        }
        // The templates are gone again.
        EXPECT_EQ(engine->liveSprites, typeSprites + 36);

        // Two creatures of one outfit and the same colours hold their own sprites.
        other.reset(new TestCreature());
        // Copies the plain fields only, not the sprites, so the second creature has to make its
        // own in loadOutfit.
        static_cast<CreatureFields&>(*other) = c;
        other->facts = c.facts;
        other->loadOutfit();
        EXPECT_EQ(engine->liveSprites, typeSprites + 72);
        for (size_t i = 0; i < 72; i += 2)
            EXPECT_NE(other->m_sprites[i].get(), c.m_sprites[i].get());

        c.unloadGfx();
        EXPECT_TRUE(c.m_sprites.empty());
        EXPECT_EQ(c.m_outfitType.get(), nullptr);
        // Only the first creature's 36 sprites went; the other creature does not depend on them.
        EXPECT_EQ(engine->liveSprites, typeSprites + 36);
        other->m_stepPending = true;
        other->m_walkProgress = 0.5f;
        // Resetting the walk also drops the sprites, and leaves the creature standing with no step
        // pending.
        other->resetWalkState();
        EXPECT_TRUE(other->m_sprites.empty());
        EXPECT_FALSE(other->m_stepPending);
        EXPECT_EQ(other->m_walkProgress, 1.0f);
        EXPECT_EQ(engine->liveSprites, typeSprites);
        // The outfit type is not counted.
        EXPECT_EQ(walker->refCount, 0u);
        // Frees the type's sprites before the next round; left loaded, they would still be there
        // when the create hook is null.
        walker->unloadGfx();
        objectTypeSpriteHooks() = hooks;
    }
    // A one-layer type gives every sprite, uncoloured.
    TestCreature& plain = make(PLAIN_WALKER);
    // 1 x 1 x 1 layer x 4 directions x 3 phases = 12, with no template entries and therefore no
    // null ones.
    ASSERT_EQ(plain.m_sprites.size(), 12u);
    for (size_t i = 0; i < 12; ++i)
        ASSERT_NE(plain.m_sprites[i], nullptr);
}

TEST_F(CreatureUITest, MissingSprites)
{
    TestCreature& c = make(WALKER);
    c.lookDirection = 2;
    // Entry 4 is the base sprite facing south: direction 2 x 2 layers, phase 0.
    c.m_sprites[4].reset();
    testing::internal::CaptureStdout();
    c.blit(64, 64, 1.0f, 100, 100);
    EXPECT_EQ(flushedStdout(), "Warning: rendering creature failed since sprite 4 is NULL\n");
    // Without its base sprite the creature is not drawn at all.
    EXPECT_TRUE(drawn().empty());
    // A missing addon sprite draws nothing, silently.
    c.lookDirection = 1;
    c.outfit.addons = 1;
    // Entry 10 is the first addon facing east: 1 x 2 + 8. The base sprite, entry 2, is still there
    // and still drawn.
    c.m_sprites[10].reset();
    testing::internal::CaptureStdout();
    c.blit(64, 64, 1.0f, 100, 100);
    EXPECT_EQ(flushedStdout(), "");
    EXPECT_EQ(drawn(), std::vector<int>{1002});

    // The type chosen but no sprites of its own: "Not loaded!", nothing drawn.
    TestCreature& bare = make(WALKER);
    bare.unloadGfx();
    // Sets the type without making sprites, a state that loadOutfit does not leave behind for a
    // valid type.
    bare.loadOutfitType();
    engine->clearCalls();
    testing::internal::CaptureStdout();
    bare.blit(64, 64, 1.0f, 100, 100);
    EXPECT_EQ(flushedStdout(), "Need to reload gfx\nNot loaded!\n");
    // Checks the whole list of calls, so no frame or square is drawn either.
    EXPECT_TRUE(engine->calls.empty());
}

}  // namespace
