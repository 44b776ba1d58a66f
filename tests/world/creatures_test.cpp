/*
 * Checks the creature registry, a fixed set of slots with an index from id to slot, and the outfit
 * loading of the creatures in it. Slots are reused and stay readable after a removal, so the tests
 * keep pointers to removed creatures and look at what was reset. Counts are taken both from the
 * slots and from the index, since the two must agree after each change. The later tests follow a
 * creature's graphics from choosing a type, through making its own sprites, to unloading and
 * reloading.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/world/world_test_types.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/player_globals.h"
#include "world/types/object_type.h"

using worldtest::WorldTest;

namespace {

class CreaturesTest : public WorldTest {
protected:
    // Asks for the instance on each call, so it also works after a test has destroyed the old one.
    Creatures* reg() { return Creatures::getInstance(); }
    // Finds the slot by comparing addresses. Null or a pointer from elsewhere gives -1.
    int slotOf(const Creature* c)
    {
        for (int i = 0; i < Creatures::SLOT_COUNT; ++i)
            if (Creatures::getSlot(i) == c)
                return i;
        return -1;
    }
    // An id of 0 marks a free slot. Counting the slots directly gives a figure that does not
    // depend on the index.
    int slotsInUse()
    {
        int n = 0;
        for (int i = 0; i < Creatures::SLOT_COUNT; ++i)
            if (Creatures::getSlot(i)->id != 0)
                ++n;
        return n;
    }
};

TEST_F(CreaturesTest, NewSlotsStartEmptyAndStanding)
{
    Creature* c = reg()->addCreature(5);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getId(), 5u);
    EXPECT_EQ(c->getOrder(), 4u);
    EXPECT_EQ(c->getCreature(), c);
    EXPECT_EQ(c->getItem(), nullptr);
    EXPECT_EQ(c->getMinimapColor(), 0);
    EXPECT_TRUE(c->blocksWalk);
    EXPECT_EQ(c->health, 0u);
    EXPECT_EQ(c->position, Position());
    EXPECT_FALSE(c->m_stepPending);
    // Full progress means that no step is under way, so a new creature stands still.
    EXPECT_EQ(c->m_walkProgress, 1.0f);
    EXPECT_EQ(c->m_outfitType.get(), nullptr);
}

// One table of add / remove operations with the slot each one is expected to give.
TEST_F(CreaturesTest, AddRemoveAndReAddTable)
{
    // The rows share one registry and build on each other. For removals `expectedSlot` is not
    // looked at.
    struct Step {
        const char* what;
        bool add;
        uint32_t id;
        int expectedSlot;  // -1: null from add
        int inUseAfter;
    };
    // Ids 7 and 8 take slots 0 and 1. Removing 7 frees slot 0, which 9 then takes, so 7 comes back
    // in slot 2, the lowest one free by then.
    const Step steps[] = {
        {"first add", true, 7, 0, 1},
        {"second id", true, 8, 1, 2},
        {"re-add keeps the slot", true, 7, 0, 2},
        {"id 0 is refused", true, 0, -1, 2},
        {"remove frees slot 0", false, 7, -1, 1},
        {"next add takes the lowest free slot", true, 9, 0, 2},
        {"removed id comes back in a new slot", true, 7, 2, 3},
        {"remove unknown id changes nothing", false, 1234, -1, 3},
        {"remove id 0 changes nothing", false, 0, -1, 3},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.add) {
            Creature* c = reg()->addCreature(s.id);
            if (s.expectedSlot < 0) {
                EXPECT_EQ(c, nullptr);
            } else {
                ASSERT_NE(c, nullptr);
                EXPECT_EQ(slotOf(c), s.expectedSlot);
                EXPECT_EQ(c->id, s.id);
                EXPECT_EQ(reg()->getCreature(s.id), c);
            }
        } else {
            reg()->removeCreature(s.id);
            // Id 0 means no creature, so it is not looked up after its removal.
            if (s.id != 0) {
                EXPECT_EQ(reg()->getCreature(s.id), nullptr);
            }
        }
        EXPECT_EQ(slotsInUse(), s.inUseAfter);
        // A slot freed without its index entry, or the reverse, would make these two counts
        // differ.
        EXPECT_EQ(reg()->getIndexSize(), static_cast<size_t>(s.inUseAfter));
    }
}

TEST_F(CreaturesTest, RepeatedReAddsCannotFillTheRegistry)
{
    // Adding a present id must return its slot instead of using a new one. Otherwise this loop
    // would run out of slots long before 1000.
    for (int i = 0; i < 1000; ++i)
        ASSERT_NE(reg()->addCreature(42), nullptr);
    EXPECT_EQ(slotsInUse(), 1);
    // One slot is taken by id 42, so this adds SLOT_COUNT - 1 others and ends exactly full.
    for (uint32_t id = 1; id < Creatures::SLOT_COUNT; ++id)
        ASSERT_NE(reg()->addCreature(1000 + id), nullptr);
    EXPECT_EQ(slotsInUse(), Creatures::SLOT_COUNT);
}

TEST_F(CreaturesTest, FullRegistryRefusesAndFreedSlotIsReused)
{
    // Id n lands in slot n - 1, which is why 77 is expected in slot 76 and 150 in slot 149 below.
    for (uint32_t id = 1; id <= Creatures::SLOT_COUNT; ++id)
        ASSERT_NE(reg()->addCreature(id), nullptr) << id;
    EXPECT_EQ(reg()->addCreature(151), nullptr);
    EXPECT_EQ(reg()->findFreeSlot(151), -1);
    // A refused id must leave no entry in the index either.
    EXPECT_EQ(reg()->getCreature(151), nullptr);

    reg()->removeCreature(77);  // slot 76
    Creature* c = reg()->addCreature(151);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(slotOf(c), 76);
    // The one freed slot is used up again, so the registry is back at its limit.
    EXPECT_EQ(reg()->addCreature(152), nullptr);
    // Still present ids keep answering.
    EXPECT_EQ(slotOf(reg()->getCreature(150)), 149);
}

// Many adds and removes in mixed order, with ids that crowd the index (consecutive ids, ids that
// differ only in high bits, random ones): after every step each present id finds its own slot,
// each removed one finds nothing, and the index holds exactly the present ids.
TEST_F(CreaturesTest, IndexStaysExactThroughManyAddsAndRemoves)
{
    // The model to compare with: the ids that should be present and the slot each was given.
    std::map<uint32_t, Creature*> present;
    uint32_t seed = 12345;
    auto next = [&seed]() {
        // Unsigned overflow wraps by definition, so the sequence is the same on each platform. The
        // shift drops the lowest bits, which repeat quickly in this kind of generator and would
        // spoil the `% 2` choice below.
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    // Must return void, because the ASSERT macros leave the enclosing function with a plain
    // return.
    auto check = [&](const char* when, int step) {
        ASSERT_EQ(reg()->getIndexSize(), present.size()) << when << step;
        for (const auto& p : present)
            ASSERT_EQ(reg()->getCreature(p.first), p.second) << when << step << " id " << p.first;
    };
    std::vector<uint32_t> ids;
    for (uint32_t i = 1; i <= 60; ++i)
        ids.push_back(0x10000000u + i);
    // These ids differ only in bits 23 to 28, so an index that looked at the low bits alone would
    // put them all in one place.
    for (uint32_t i = 1; i <= 60; ++i)
        ids.push_back(i << 23);
    // Setting the lowest bit keeps 0 out of the list, since no creature can have that id.
    while (ids.size() < 400)
        ids.push_back(next() | 1u);
    for (int step = 0; step < 4000; ++step) {
        const uint32_t id = ids[next() % ids.size()];
        // A present id is removed about half the time and otherwise added again. With up to 400
        // ids for far fewer slots, the registry also fills up on the way.
        if (present.count(id) != 0 && next() % 2 == 0) {
            reg()->removeCreature(id);
            present.erase(id);
            ASSERT_EQ(reg()->getCreature(id), nullptr) << step;
        } else {
            Creature* c = reg()->addCreature(id);
            // Three outcomes are possible: a present id returns its old slot, a new one gets a
            // slot while there is room, and a full registry returns null.
            if (present.count(id) != 0)
                ASSERT_EQ(c, present[id]) << step;
            else if (present.size() < static_cast<size_t>(Creatures::SLOT_COUNT))
                ASSERT_NE(c, nullptr) << step;
            else
                ASSERT_EQ(c, nullptr) << step;
            if (c) {
                ASSERT_EQ(c->id, id);
                present[id] = c;
            }
        }
        check("after step ", step);
    }
    // Covers ids that were refused or removed at some point, looking for entries left behind in
    // the index.
    for (uint32_t id : ids) {
        if (present.count(id) == 0) {
            ASSERT_EQ(reg()->getCreature(id), nullptr) << id;
        }
    }
    reg()->clear();
    present.clear();
    check("after clear ", 0);
    for (uint32_t id : ids)
        ASSERT_EQ(reg()->getCreature(id), nullptr) << id;
}

TEST_F(CreaturesTest, RemoveMessages)
{
    // Removing id 0 is silent, while an unknown id prints one line, so the two cases are captured
    // apart.
    testing::internal::CaptureStdout();
    reg()->removeCreature(0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    testing::internal::CaptureStdout();
    reg()->removeCreature(99);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "!=!=! Creatures::removeCreature: error removing unknown creature\n");
}

TEST_F(CreaturesTest, NameLookupFindsOnlyPresentCreatures)
{
    Creature* a = reg()->addCreature(10);
    Creature* b = reg()->addCreature(11);
    a->name = "Rat";
    b->name = "Rat";
    Creature* c = reg()->addCreature(12);
    c->name = "Rats";

    // Two creatures share the name and the one in the lower slot is returned. The match is exact:
    // neither another case nor a shorter beginning counts.
    EXPECT_EQ(reg()->getCreatureByName("Rat"), a);
    EXPECT_EQ(reg()->getCreatureByName("Rats"), c);
    EXPECT_EQ(reg()->getCreatureByName("rat"), nullptr);
    EXPECT_EQ(reg()->getCreatureByName("Ra"), nullptr);

    // Slot 0 keeps its old name after this, so the second Rat is found only if the lookup passes
    // over free slots.
    reg()->removeCreature(10);
    EXPECT_EQ(reg()->getCreatureByName("Rat"), b);
    reg()->removeCreature(11);
    EXPECT_EQ(reg()->getCreatureByName("Rat"), nullptr);
    // A free slot's old name is not a creature, nor is the empty name of unused slots.
    EXPECT_EQ(reg()->getCreatureByName(""), nullptr);
}

TEST_F(CreaturesTest, PlayerIsFoundThroughPlayerId)
{
    Creature* me = reg()->addCreature(0x10000001);
    PlayerGlobals::getInstance()->playerId = 0x10000001;
    EXPECT_EQ(reg()->getPlayer(), me);
    // The player is looked up by the current id on each call, so a change takes effect at once,
    // and an id with no creature gives null.
    PlayerGlobals::getInstance()->playerId = 3;
    EXPECT_EQ(reg()->getPlayer(), nullptr);
}

TEST_F(CreaturesTest, PreviewCreatureOfTheOutfitDialog)
{
    Creature* preview = reg()->addCreature(0xFFFFFF00);
    ASSERT_NE(preview, nullptr);
    preview->outfit.lookType = worldtest::kOutfit;
    preview->walkDirection = preview->lookDirection = 2;
    preview->loadOutfit();
    EXPECT_NE(preview->m_outfitType.get(), nullptr);
    reg()->removeCreature(0xFFFFFF00);
    EXPECT_EQ(reg()->getCreature(0xFFFFFF00), nullptr);
    // Removal itself releases the type and the sprites. The pointer may still be read because the
    // slot remains.
    EXPECT_EQ(preview->m_outfitType.get(), nullptr);
    EXPECT_TRUE(preview->m_sprites.empty());
}

TEST_F(CreaturesTest, RemoveAndClearResetWalkStateAndGraphics)
{
    Creature* a = reg()->addCreature(1);
    Creature* b = reg()->addCreature(2);
    // Gives both creatures values unlike those of a free slot, so that the resets by
    // removeCreature and by clear can each be seen.
    for (Creature* c : {a, b}) {
        c->outfit.lookType = worldtest::kOutfit;
        c->loadOutfit();
        c->m_stepPending = true;
        c->m_walkProgress = 0.25f;
        c->name = "Walker";
    }
    // Without sprites loaded here, finding none after the removal would prove nothing.
    ASSERT_FALSE(a->m_sprites.empty());

    reg()->removeCreature(1);
    EXPECT_EQ(a->id, 0u);
    EXPECT_FALSE(a->m_stepPending);
    EXPECT_EQ(a->m_walkProgress, 1.0f);
    EXPECT_TRUE(a->m_sprites.empty());
    EXPECT_EQ(a->name, "Walker");  // kept until the slot is used again

    reg()->clear();
    EXPECT_EQ(reg()->getIndexSize(), 0u);
    EXPECT_EQ(b->id, 0u);
    EXPECT_FALSE(b->m_stepPending);
    EXPECT_EQ(b->m_walkProgress, 1.0f);
    EXPECT_EQ(b->m_outfitType.get(), nullptr);
    EXPECT_EQ(reg()->getCreature(2), nullptr);
}

TEST_F(CreaturesTest, DestroyedIndexComesBackEmpty)
{
    reg()->addCreature(3);
    reg()->clear();
    Creatures::destroyInstance();
    // The next call to getInstance makes a new registry, whose index must not know the old id.
    EXPECT_EQ(reg()->getIndexSize(), 0u);
    EXPECT_EQ(reg()->getCreature(3), nullptr);
    EXPECT_NE(reg()->addCreature(3), nullptr);
}

TEST_F(CreaturesTest, OutfitTypeChoice)
{
    ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
    // A look type other than 0 decides alone, then the look item, and with both 0 an effect type
    // is used. An id without an outfit gives null. 0x10001 would turn into 1 if it were cut to 16
    // bits, so it checks that the full value is used.
    struct Case {
        uint32_t lookType;
        uint32_t lookItem;
        ObjectType* expected;
    };
    const Case cases[] = {
        {worldtest::kOutfit, 0, types->getOutfitType(worldtest::kOutfit)},
        {0, worldtest::PLAIN, types->getItemType(worldtest::PLAIN)},
        {0, 0, types->getEffectType(worldtest::kEffect)},
        {77, 0, nullptr},
        {0x10001, 0, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.lookType);
        Creature* c = reg()->addCreature(20);
        // Each row gets the same creature back, so the type chosen by the row before is dropped
        // first.
        c->unloadGfx();
        c->outfit.lookType = k.lookType;
        c->outfit.lookItem = k.lookItem;
        frameTick = 1234;
        testing::internal::CaptureStdout();
        c->loadOutfitType();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(c->m_outfitType.get(), k.expected);
        // The animation start is taken from the frame clock even when no type was found.
        EXPECT_EQ(c->m_animationStart, 1234u);
        if (!k.expected) {
            EXPECT_EQ(out,
                      "Could not load outfit of type " + std::to_string(static_cast<int>(k.lookType)) + "\n");
        }
    }
    frameTick = 0;
}

TEST_F(CreaturesTest, OutfitSpritesAreTheCreaturesOwnAndColouredLayersSkipTemplates)
{
    Creature* c = reg()->addCreature(30);
    c->outfit.lookType = worldtest::kOutfit;  // 1x1, 2 layers
    c->loadOutfit();
    ObjectType* type = c->m_outfitType.get();
    ASSERT_NE(type, nullptr);
    // The creature's list has one place for each sprite id of the type, including those that stay
    // empty.
    ASSERT_EQ(c->m_sprites.size(), type->spriteIds.size());
    // With one cell and two layers, the layers alternate: places 0, 2, 4 hold sprites, while 1, 3,
    // 5 belong to the template layer and stay null.
    for (size_t i = 0; i < c->m_sprites.size(); ++i)
        EXPECT_EQ(c->m_sprites[i] == nullptr, i % 2 == 1) << i;
    // The empty template places do not count as missing graphics.
    EXPECT_TRUE(c->isLoaded());

    // The graphics reload of the game world: unload, then load again for creatures in use.
    reg()->unloadGfx();
    EXPECT_TRUE(c->m_sprites.empty());
    reg()->loadGfx();
    EXPECT_EQ(c->m_sprites.size(), type->spriteIds.size());
}

TEST_F(CreaturesTest, SquareAndMovingUseTheFrameClock)
{
    Creature* c = reg()->addCreature(40);
    frameTick = 5000;
    c->setSquare(180);
    EXPECT_EQ(c->squareColor, 180u);
    EXPECT_EQ(c->squareStart, 5000u);
    // The clock moves on between the two calls, so each start time must come from its own call.
    frameTick = 6000;
    c->setMoving(Position(1, 2, 7), Position(1, 3, 7));
    EXPECT_EQ(c->walkStart, 6000u);
    EXPECT_EQ(c->fromPosition, Position(1, 2, 7));
    EXPECT_EQ(c->position, Position(1, 3, 7));
    frameTick = 0;
}

}  // namespace

namespace {

TEST_F(CreaturesTest, IsLoadedTable)
{
    // Goes through the three stages in order: no type, a type without sprites, and both. The first
    // two print different messages.
    Creature* c = reg()->addCreature(50);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c->isLoaded());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No object, need to reload gfx\n");

    c->outfit.lookType = worldtest::kOutfit;
    c->loadOutfitType();  // type chosen, own sprites not made yet
    testing::internal::CaptureStdout();
    EXPECT_FALSE(c->isLoaded());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Need to reload gfx\n");

    c->loadOutfit();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(c->isLoaded());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(CreaturesTest, LoadGfxSkipsFreeSlots)
{
    Creature* kept = reg()->addCreature(60);
    Creature* freed = reg()->addCreature(61);
    // Both get a valid look, so the removal is what sets them apart when the graphics are loaded.
    kept->outfit.lookType = freed->outfit.lookType = worldtest::kOutfit;
    reg()->removeCreature(61);
    reg()->loadGfx();
    EXPECT_FALSE(kept->m_sprites.empty());
    EXPECT_TRUE(freed->m_sprites.empty());
    EXPECT_EQ(freed->m_outfitType.get(), nullptr);
}

}  // namespace
