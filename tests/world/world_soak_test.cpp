/*
 * Fills the process-wide world singletons (map, creatures, containers, inventory, player state,
 * friend list), ends them in different ways and checks what is gone and what survives. Four tests
 * use the small fixed world of fillWorld; the last runs random churn for 24 rounds and clears
 * after each. The singletons outlive a test, so the base fixture empties the world before and
 * after it. Objects in the world count as references to their types, which is why the world is
 * cleared before types are unloaded. An item belongs to the test until a tile, container or
 * inventory accepts it.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/support/recording_world_notifications.h"
#include "tests/world/world_test_types.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/inventory.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/object_type.h"
#include "world/vip_list.h"
#include "world/world_model.h"

using namespace worldtest;

namespace {

// Adds to the base fixture the means to fill the world, count what is alive and check that nothing
// is left. The base SetUp loads the types and empties the world first, so the counts here start
// from zero.
class WorldClearTest : public WorldTest {
protected:
    void SetUp() override { WorldTest::SetUp(); }

    // Every item, effect and missile of the old world is gone when no type is referenced.
    static uint32_t typeReferences()
    {
        // Sums refCount over the item, effect and missile tables and skips ids without a type.
        // Outfits are not in the sum, so creatures have to be checked through creaturesInUse.
        ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
        uint32_t refs = 0;
        for (size_t id = 0; id < types->getItemTableSize(); ++id)
            if (ObjectType* t = types->getItemType(static_cast<uint16_t>(id)))
                refs += t->refCount;
        for (size_t id = 0; id < types->getEffectTableSize(); ++id)
            if (ObjectType* t = types->getEffectType(static_cast<uint16_t>(id)))
                refs += t->refCount;
        for (size_t id = 0; id < types->getDistanceTableSize(); ++id)
            if (ObjectType* t = types->getDistanceType(static_cast<uint16_t>(id)))
                refs += t->refCount;
        return refs;
    }

    static int creaturesInUse()
    {
        // A slot with id 0 is free. Walking the slots does not depend on the creature index, so a
        // creature dropped from the index but left in its slot still shows here.
        int n = 0;
        for (int i = 0; i < Creatures::SLOT_COUNT; ++i)
            if (Creatures::getSlot(i)->id != 0)
                ++n;
        return n;
    }

    // A world with something in every part the clear empties.
    void fillWorld()
    {
        // clearWorldModel resets playerId, position, the stat and the light level, but keeps the
        // targets and the money. All get non-zero values here, or a field that was reset would
        // look the same as one that was kept.
        PlayerGlobals* pg = PlayerGlobals::getInstance();
        pg->playerId = 0x10000001;
        pg->position = Position(100, 100, 7);
        pg->attackTargetId = 0x40000001;
        pg->followTargetId = 0x40000002;
        pg->money = 5000;
        pg->setStat(0, 150);
        pg->worldLightLevel = 200;

        // Each holder gets an item, so that ending it has to release a type reference and not just
        // the holder itself.
        ContainerRegistry::getInstance()->newContainer(0)->addItem(Item::createItem(PLAIN, 1));
        ContainerRegistry::getInstance()->newOwnTradeContainer()->addItem(Item::createItem(PLAIN, 2));
        ContainerRegistry::getInstance()->newCounterTradeContainer()->addItem(Item::createItem(PLAIN, 3));
        Inventory::getInstance()->addItem(1, Item::createItem(PLAIN, 4));

        Map* map = Map::getInstance();
        Tile* t = map->setTile(100, 100, 7);
        t->addThing(Item::createItem(GROUND, 0));
        t->addThing(Item::createItem(PLAIN, 0));
        t->addEffect(kEffect);
        // This creature has the id set as playerId above and stands at 100,100,7; the teardown
        // test expects exactly its move and no other.
        Creature* me = Creatures::getInstance()->addCreature(0x10000001);
        t->addThing(me);
        map->addDistanceEffect(Position(100, 100, 7), Position(104, 102, 7), kMissile);
        map->addAnimatedText(Position(100, 100, 7), 180, "-20");
        map->addSpeechText(Position(100, 100, 7), 210, "hello", "Me", true);
        VipList::getInstance()->setEntry(7, "Friend", true);
    }

    // Targets, money and the friend list are not checked here because they can survive a clear;
    // the tests look at those themselves.
    void expectEmptyWorld()
    {
        for (int i = 0; i < ContainerRegistry::CONTAINER_COUNT; ++i)
            EXPECT_EQ(ContainerRegistry::getInstance()->getContainer(i), nullptr) << i;
        EXPECT_EQ(ContainerRegistry::getInstance()->getOwnOffer(), nullptr);
        EXPECT_EQ(ContainerRegistry::getInstance()->getCounterOffer(), nullptr);
        EXPECT_EQ(creaturesInUse(), 0);
        EXPECT_EQ(Creatures::getInstance()->getIndexSize(), 0u);
        for (int slot = Inventory::FIRST_SLOT; slot <= Inventory::LAST_SLOT; ++slot)
            EXPECT_EQ(Inventory::getInstance()->getItem(slot), nullptr) << slot;
        Map* map = Map::getInstance();
        // Both counts matter: a tile taken out of use but never returned to the pool would pass
        // the first check and fail the second.
        EXPECT_EQ(map->getTilesInUse(), 0u);
        EXPECT_EQ(map->getFreeTileCount(), static_cast<size_t>(Map::TILE_COUNT));
        for (uint32_t z = 0; z < Map::FLOOR_COUNT; ++z) {
            EXPECT_TRUE(map->getDistanceEffects(z)->empty()) << z;
            EXPECT_TRUE(map->getAnimatedTexts(z)->empty()) << z;
            EXPECT_TRUE(map->getSpeechTexts(z)->empty()) << z;
        }
        PlayerGlobals* pg = PlayerGlobals::getInstance();
        EXPECT_EQ(pg->playerId, 0u);
        EXPECT_EQ(pg->position, Position());
        EXPECT_EQ(pg->getStat(0), 0u);
        EXPECT_EQ(pg->worldLightLevel, 0u);
        // Catches an object that was unlinked from its holder but not deleted, which the lookups
        // above cannot see.
        EXPECT_EQ(typeReferences(), 0u);
    }

    // Records notifications as text lines, which matching() selects by name. Tests empty it after
    // fillWorld, so that only what the ending itself reports is compared.
    testsupport::RecordingWorldNotifications mode;
};

TEST_F(WorldClearTest, ConnectionCloseClearKeepsTargetsMoneyAndFriends)
{
    // Without this baseline, references left from earlier work could satisfy the check after the
    // fill.
    ASSERT_EQ(typeReferences(), 0u);
    fillWorld();
    EXPECT_GT(typeReferences(), 0u);
    mode.clear();
    clearWorldModel();
    expectEmptyWorld();
    PlayerGlobals* pg = PlayerGlobals::getInstance();
    EXPECT_EQ(pg->attackTargetId, 0x40000001u);
    EXPECT_EQ(pg->followTargetId, 0x40000002u);
    EXPECT_EQ(pg->money, 5000u);
    EXPECT_EQ(VipList::getInstance()->size(), 1u);
    // The creatures leave the registry before the map is cleared: no move names them (nor id 0,
    // which is also the player's id after the reset).
    EXPECT_TRUE(mode.matching("onCreatureMove").empty());
}

TEST_F(WorldClearTest, NewGameClearAlsoForgetsTheFriendsOfTheLastLogin)
{
    fillWorld();
    clearWorldModelForNewGame();
    expectEmptyWorld();
    // This is the difference from clearWorldModel, after which the list still holds its one entry.
    EXPECT_EQ(VipList::getInstance()->size(), 0u);
    EXPECT_EQ(PlayerGlobals::getInstance()->attackTargetId, 0x40000001u);
    // The clear does not reset these fields, and neither does the fixture's TearDown, which calls
    // the same clear. They are zeroed by hand so that later tests in the process do not inherit
    // them.
    PlayerGlobals::getInstance()->attackTargetId = 0;
    PlayerGlobals::getInstance()->followTargetId = 0;
    PlayerGlobals::getInstance()->money = 0;
}

TEST_F(WorldClearTest, TypesCanBeReloadedAfterTheClear)
{
    fillWorld();
    clearWorldModel();
    // The order matters: items and effects refer to the types, so they go before the registry is
    // unloaded and its instance destroyed.
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    ObjectTypeRegistry::destroyInstance();
    // loadTestTypes returns at once if the registry is already loaded. After the unload it has to
    // build and load the data again, and the second fill then takes its references from the new
    // types.
    ASSERT_TRUE(loadTestTypes());
    fillWorld();
    clearWorldModelForNewGame();
    expectEmptyWorld();
}

// The game world's end and the program's shut-down take their parts in the one order, each
// announced before it runs: the map before the creatures, so the creature on a tile is reported
// as moved away; the player's state stays for the next login. Leaving by Escape stops after the
// inventory.
TEST_F(WorldClearTest, TeardownEndsItsPartsInOrder)
{
    // Static, so that the callback below can reach it without a capture; it is therefore emptied
    // before each case.
    static std::vector<WorldPart> announced;
    const struct {
        unsigned parts;
        std::vector<WorldPart> order;
        bool containersAndTypesEnd;
    } cases[] = {
        {WORLD_TEARDOWN,
         {WORLD_MAP, WORLD_CREATURES, WORLD_INVENTORY, WORLD_CONTAINERS, WORLD_OBJECT_TYPES},
         true},
        {WORLD_LEAVE, {WORLD_MAP, WORLD_CREATURES, WORLD_INVENTORY}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order.size());
        // The first case ends the types, so the second has to load them again before it can create
        // items.
        ASSERT_TRUE(loadTestTypes());
        fillWorld();
        announced.clear();
        mode.clear();
        endWorldModel(c.parts, [](WorldPart part) { announced.push_back(part); });
        EXPECT_EQ(announced, c.order);
        // 268435457 is 0x10000001, the creature from fillWorld, leaving its tile for 0,0,0.
        // Comparing the whole list also proves that it is reported once only.
        EXPECT_EQ(mode.matching("onCreatureMove"),
                  std::vector<std::string>{"onCreatureMove|268435457|100,100,7|0,0,0"});
        EXPECT_EQ(creaturesInUse(), 0);
        EXPECT_EQ(Creatures::getInstance()->getIndexSize(), 0u);
        EXPECT_EQ(Map::getInstance()->getTilesInUse(), 0u);
        EXPECT_EQ(Inventory::getInstance()->getItem(1), nullptr);
        // The flag is compared with the outcome, so WORLD_TEARDOWN must end these parts and
        // WORLD_LEAVE must keep them. What the second case keeps is emptied by the fixture's
        // TearDown.
        EXPECT_EQ(ContainerRegistry::getInstance()->getContainer(0) == nullptr, c.containersAndTypesEnd);
        EXPECT_EQ(ContainerRegistry::getInstance()->getOwnOffer() == nullptr, c.containersAndTypesEnd);
        EXPECT_EQ(ObjectTypeRegistry::getInstance()->isLoaded, !c.containersAndTypesEnd);
        // Unlike the clears, which set playerId to 0, this ending leaves it as it was.
        EXPECT_EQ(PlayerGlobals::getInstance()->playerId, 0x10000001u);
    }
}

// Fill, clear and refill the world many times: creatures walking between tiles (some removed
// while a tile still points to them, some evicted from full tiles), the pool running dry and
// taking tiles back, missiles and texts in flight, containers, trade offers and equipment.
// The sanitizers watch for leaks and reads after free.
TEST_F(WorldClearTest, SoakFillClearRefill)
{
    // The fixed seed gives the same number sequence on every run, so a failing round can be
    // repeated.
    std::mt19937 rng(20261221);
    // Gives 0 to n - 1. n must be above zero, since it is the divisor.
    auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
    const uint16_t itemIds[] = {BORDER, BOTTOM, TOP, PLAIN, PLAIN2, USE_FIRST, WALL, PATH_BLOCK};
    Map* map = Map::getInstance();
    Creatures* reg = Creatures::getInstance();
    PlayerGlobals* pg = PlayerGlobals::getInstance();

    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        // The start column cycles through 1000, 1040, 1080, 1120 and 1160, so rounds reuse
        // coordinates that an earlier round has cleared.
        uint32_t px = 1000 + 40 * static_cast<uint32_t>(round % 5);
        uint32_t py = 1000;
        // Lives for the whole round, so creatures from earlier stretches keep walking. It can hold
        // an id twice, and ids whose creature or tile has gone since.
        std::vector<uint32_t> ids;
        int poolRanDry = 0;
        pg->playerId = 0x10000000 + static_cast<uint32_t>(round);

        for (int stretch = 0; stretch < 22; ++stretch) {
            pg->position = Position(px, py, 7);
            // Describe the 18 x 14 area around the player.
            for (uint32_t dx = 0; dx < 18; ++dx) {
                for (uint32_t dy = 0; dy < 14; ++dy) {
                    // Counts the requests made with no tile free. setTile must still return a tile
                    // then, which the assertion below demands.
                    if (map->getFreeTileCount() == 0)
                        ++poolRanDry;
                    Tile* t = map->setTile(px - 8 + dx, py - 6 + dy, 7);
                    ASSERT_NE(t, nullptr);
                    t->clear();
                    t->addThing(Item::createItem(GROUND, 0));
                    int extra = pick(12);
                    for (int i = 0; i < extra; ++i) {
                        Item* it = Item::createItem(itemIds[pick(8)], static_cast<uint8_t>(pick(100)));
                        // One item in four goes to an explicit stack position, 0 to 11 or
                        // STACKPOS_ADD, which may lie beyond the current stack. When the tile
                        // refuses the item, it still belongs to the test and is deleted.
                        if (pick(4) == 0) {
                            if (!t->insertThing(it, pick(12) == 0 ? Tile::STACKPOS_ADD : pick(12)))
                                delete it;
                        } else if (!t->addThing(it, pick(2) == 0)) {
                            delete it;
                        }
                    }
                    if (pick(6) == 0)
                        t->addEffect(kEffect);
                }
            }
            // Creatures appear on random tiles of the area.
            for (int i = 0; i < 12; ++i) {
                // With 400 possible ids and up to 264 draws a round, repeats are likely, so an id
                // may be drawn while its creature already stands on a tile.
                uint32_t id = 0x40000000 + static_cast<uint32_t>(pick(400));
                Creature* c = reg->addCreature(id);
                if (!c)
                    break;
                c->outfit.lookType = pick(3) == 0 ? 0 : kOutfit;
                c->loadOutfit();
                Tile* t = map->getTile(px - 8 + pick(18), py - 6 + pick(14), 7);
                // Only creatures that a tile accepted are listed for walking. The others stay in
                // the registry alone, and the clear has to find them there.
                if (t && t->addThing(c))
                    ids.push_back(id);
            }
            // They walk a few steps; the player's own step is pending at times.
            for (int step = 0; step < 3; ++step) {
                for (uint32_t id : ids) {
                    Creature* c = reg->getCreature(id);
                    // The creature may have left the registry, or may stand on no tile, which the
                    // default position marks. The tile lookup below can fail too, once the pool
                    // has taken the tile back.
                    if (!c || c->position == Position())
                        continue;
                    Tile* from = map->getTile(c->position.x, c->position.y, c->position.z);
                    if (!from || !from->removeThing(c))
                        continue;
                    Position to(c->position.x + pick(3) - 1, c->position.y + pick(3) - 1, 7);
                    // Copied before addThing can change the position, because setMoving needs the
                    // square the creature came from.
                    Position old = c->position;
                    Tile* dest = map->getTile(to.x, to.y, to.z);
                    // With no tile at the target the creature goes back to where it stood, and to
                    // equals old. Otherwise it would stay off the map after the removal above.
                    if (!dest)
                        dest = from, to = old;
                    dest->addThing(c);
                    c->setMoving(old, to);
                    c->walkDirection = c->lookDirection = static_cast<uint32_t>(pick(4));
                    c->m_walkProgress = 0.0f;
                    c->m_stepPending = id == pg->playerId;
                    c->m_walkProgress += 0.3f;
                }
                map->addDistanceEffect(Position(px, py, 7), Position(px + pick(7) - 3, py + pick(5) - 2, 7),
                                       kMissile);
                map->addAnimatedText(Position(px, py, 7), pick(216), "-" + std::to_string(pick(100)));
            }
            // Some creatures leave the registry while a tile still points to them.
            for (int i = 0; i < 3 && !ids.empty(); ++i) {
                size_t victim = static_cast<size_t>(pick(static_cast<int>(ids.size())));
                // An id listed twice may have lost its creature already. One entry is erased per
                // turn, and a leftover one is skipped by the walk while its creature is missing.
                if (reg->getCreature(ids[victim]))
                    reg->removeCreature(ids[victim]);
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(victim));
            }
            map->addSpeechText(Position(px, py, 7), 210, std::string(static_cast<size_t>(pick(120)), 'x'),
                               "Rat", pick(2) == 0);
            // Containers, trade offers and equipment change hands.
            ContainerRegistry* cr = ContainerRegistry::getInstance();
            Container* ct = cr->newContainer(cr->getFreeIndex());
            // Ten items are offered to a capacity of 0 to 7, so some offers go beyond it at either
            // end. A refused item is deleted here.
            ct->capacity = pick(8);
            for (int i = 0; i < 10; ++i) {
                Item* it = Item::createItem(PLAIN, static_cast<uint8_t>(i));
                if (!(pick(2) ? ct->addItem(it) : ct->addItemAtFront(it)))
                    delete it;
            }
            Item* upd = Item::createItem(PLAIN2, 1);
            // Positions 0 to 7 may hold nothing; a failed update leaves the new item with the
            // test.
            if (!ct->updateItem(pick(8), upd))
                delete upd;
            ct->removeItem(pick(8));
            if (pick(3) == 0)
                cr->closeContainer(pick(15));
            (pick(2) ? cr->newOwnTradeContainer() : cr->newCounterTradeContainer())
                ->addItem(Item::createItem(PLAIN, 1));
            if (pick(5) == 0)
                cr->closeTrade();
            Item* eq = Item::createItem(PLAIN, 1);
            if (!Inventory::getInstance()->addItem(pick(12), eq))
                delete eq;
            Inventory::getInstance()->removeItem(pick(12));
            // The player walks on: the pool runs dry and tiles left behind are taken back.
            px += 18;
            // A pick of 0 becomes the largest uint32_t, and adding it wraps round to a step of -1:
            // 1000 turns into 999.
            py += static_cast<uint32_t>(pick(3)) - 1;
        }
        // If the pool never ran dry, the round would not have tested taking tiles back.
        EXPECT_GT(poolRanDry, 0);

        // Over 24 rounds each of the three endings runs eight times, each followed by a fresh fill
        // or the end of the test.
        switch (round % 3) {
        case 0: clearWorldModel(); break;
        case 1: clearWorldModelForNewGame(); break;
        case 2:
            // The game world's end: the world goes, the creature index is deleted and the
            // types are read anew.
            clearWorldModel();
            Creatures::destroyInstance();
            // The old pointer is dead once the instance is destroyed, so it is fetched again for
            // the next round. map and pg stay usable, as their singletons are not destroyed here.
            reg = Creatures::getInstance();
            ObjectTypeRegistry::getInstance()->unloadDataFile();
            ObjectTypeRegistry::destroyInstance();
            ASSERT_TRUE(loadTestTypes());
            break;
        }
        expectEmptyWorld();
    }
    pg->attackTargetId = pg->followTargetId = pg->money = 0;
}

}  // namespace
