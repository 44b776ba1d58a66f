/*
 * Pins down how item containers, the inventory and the container registry behave at the edges of
 * their ranges, who owns an item after an add, and when closing events are raised. The tests tell
 * items apart by their count. An accepted item passes to its holder, while a refused one stays
 * with the test, which deletes it. The registry and the inventory are singletons, so tests clear
 * them where older contents would disturb a later step. Events are read from a recorder whose
 * callbacks the registry triggers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/support/recording_world_notifications.h"
#include "tests/world/world_test_types.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/inventory.h"
#include "world/item.h"

using namespace worldtest;

namespace {

class ContainersTest : public WorldTest {
protected:
    void SetUp() override { WorldTest::SetUp(); }
    // The caller owns the new item until an add or update returns true.
    static Item* item(uint8_t count) { return Item::createItem(PLAIN, count); }
    // The counts of the items, which the tests use as names.
    static std::vector<int> counts(Container& c)
    {
        std::vector<int> out;
        // A null inside the reported item count becomes -1, so a hole shows up as a mismatch in
        // the compared list instead of a crash.
        for (int i = 0; i < c.getItemCount(); ++i)
            out.push_back(c.getItem(i) ? c.getItem(i)->getCount() : -1);
        return out;
    }
    testsupport::RecordingWorldNotifications mode;
};

TEST_F(ContainersTest, NewContainerDefaults)
{
    Container a(4);
    EXPECT_EQ(a.index, 4);
    EXPECT_EQ(a.capacity, 20);
    EXPECT_EQ(a.itemId, 0);
    EXPECT_EQ(a.name, "");
    EXPECT_FALSE(a.hasParent);
    EXPECT_EQ(a.getItemCount(), 0);
    Container b;
    EXPECT_EQ(b.index, 0);
    // Asking an empty container for its first position gives null, so callers need not check the
    // count first.
    EXPECT_EQ(b.getItem(0), nullptr);
}

TEST_F(ContainersTest, ContainerOperationsTable)
{
    enum Op { ADD, ADD_FRONT, UPDATE, REMOVE };
    // The steps run in order on one container, so each row starts from the `after` list of the row
    // above. ADD and ADD_FRONT ignore `index`, and REMOVE ignores `count`.
    struct Step {
        Op op;
        int index;
        uint8_t count;  // the new item's name
        bool result;
        std::vector<int> after;
    };
    // Removing index 1 from {1, 2, 3} closes the gap and leaves {1, 3}. Adding 7 at the front
    // later shifts the rest back: {5, 3} becomes {7, 5, 3}.
    const Step steps[] = {
        {ADD, 0, 1, true, {1}},
        {ADD, 0, 2, true, {1, 2}},
        {ADD, 0, 3, true, {1, 2, 3}},
        {ADD, 0, 4, false, {1, 2, 3}},  // full at capacity 3
        {ADD_FRONT, 0, 4, false, {1, 2, 3}},  // full
        {REMOVE, 1, 0, true, {1, 3}},
        {UPDATE, 0, 5, true, {5, 3}},
        {UPDATE, 2, 6, false, {5, 3}},  // beyond the last item
        {UPDATE, -1, 6, false, {5, 3}},
        {REMOVE, 2, 0, false, {5, 3}},
        {REMOVE, -1, 0, false, {5, 3}},
        {ADD_FRONT, 0, 7, true, {7, 5, 3}},
        {REMOVE, 0, 0, true, {5, 3}},
        {REMOVE, 1, 0, true, {5}},
        {REMOVE, 0, 0, true, {}},
        {REMOVE, 0, 0, false, {}},
    };
    Container c(2);
    // Lowered from the default of 20 so that the fourth add already meets the limit.
    c.capacity = 3;
    for (size_t i = 0; i < sizeof(steps) / sizeof(steps[0]); ++i) {
        const Step& s = steps[i];
        SCOPED_TRACE(i);
        // REMOVE creates no item, so `fresh` stays null and the delete after a refused removal
        // does nothing.
        Item* fresh = (s.op == ADD || s.op == ADD_FRONT || s.op == UPDATE) ? item(s.count) : nullptr;
        bool ok = false;
        switch (s.op) {
        case ADD: ok = c.addItem(fresh); break;
        case ADD_FRONT: ok = c.addItemAtFront(fresh); break;
        case UPDATE: ok = c.updateItem(s.index, fresh); break;
        case REMOVE: ok = c.removeItem(s.index); break;
        }
        EXPECT_EQ(ok, s.result);
        if (!ok)
            delete fresh;  // a refused item is not taken
        EXPECT_EQ(counts(c), s.after);
    }
}

TEST_F(ContainersTest, GetItemStopsAtTheCapacity)
{
    Container c;
    c.capacity = 2;
    ASSERT_TRUE(c.addItem(item(1)));
    ASSERT_TRUE(c.addItem(item(2)));
    // One item can be offered twice because a refusal leaves it with the test. It is deleted once,
    // after both attempts.
    Item* extra = item(3);
    EXPECT_FALSE(c.addItem(extra));
    EXPECT_FALSE(c.addItemAtFront(extra));
    delete extra;
    EXPECT_EQ(c.getItem(1)->getCount(), 2);
    EXPECT_EQ(c.getItem(2), nullptr);
    // A capacity lowered by the server hides the items beyond it.
    c.capacity = 1;
    // Two items are still held, but index 1 is no longer below the capacity of 1. Removal obeys
    // the same limit as reading.
    EXPECT_EQ(c.getItem(1), nullptr);
    EXPECT_FALSE(c.removeItem(1));
}

TEST_F(ContainersTest, InventorySlotsTable)
{
    Inventory* inv = Inventory::getInstance();
    // Slots 1 to 10 are valid. The rows take both ends, their outer neighbours 0 and 11, a
    // negative number and 255.
    struct Case {
        int slot;
        bool valid;
    };
    const Case cases[] = {{-1, false}, {0, false},  {1, true},   {5, true},
                          {10, true},  {11, false}, {255, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.slot);
        // Slot -1 turns into count 255 here, which is harmless because this test compares pointers
        // and not counts.
        Item* it = item(static_cast<uint8_t>(k.slot));
        EXPECT_EQ(inv->addItem(k.slot, it), k.valid);
        if (!k.valid) {
            delete it;
            EXPECT_EQ(inv->getItem(k.slot), nullptr);
            EXPECT_FALSE(inv->removeItem(k.slot));
            continue;
        }
        EXPECT_EQ(inv->getItem(k.slot), it);
        // A new item replaces (and deletes) the old one.
        Item* second = item(99);
        // From here on `it` points to a deleted item and must not be used, so the checks below
        // compare against `second`.
        EXPECT_TRUE(inv->addItem(k.slot, second));
        EXPECT_EQ(inv->getItem(k.slot), second);
        EXPECT_TRUE(inv->removeItem(k.slot));
        EXPECT_EQ(inv->getItem(k.slot), nullptr);
        // The result tells whether the slot number is valid, not whether something was removed.
        EXPECT_TRUE(inv->removeItem(k.slot));  // an empty slot stays empty
    }
    for (int slot = 1; slot <= 10; ++slot)
        ASSERT_TRUE(inv->addItem(slot, item(static_cast<uint8_t>(slot))));
    inv->clear();
    for (int slot = 1; slot <= 10; ++slot)
        EXPECT_EQ(inv->getItem(slot), nullptr) << slot;
}

TEST_F(ContainersTest, FreeIndexTable)
{
    ContainerRegistry* reg = ContainerRegistry::getInstance();
    // `open` lists the indexes opened before the question. The expected answer is the lowest
    // closed index, or 14 when all fifteen are open, so an answer of 14 alone does not prove that
    // this index is free.
    struct Case {
        std::vector<int> open;
        int freeIndex;
    };
    std::vector<int> all;
    for (int i = 0; i < 15; ++i)
        all.push_back(i);
    std::vector<int> allBut9 = all;
    // Values equal their positions in this list, so erasing position 9 drops index 9.
    allBut9.erase(allBut9.begin() + 9);
    const Case cases[] = {
        {{}, 0}, {{0, 1, 3}, 2}, {{1}, 0}, {allBut9, 9}, {all, 14},
    };
    for (const Case& k : cases) {
        // Containers of the previous row would otherwise still be open and shift the answer.
        reg->clear();
        for (int i : k.open)
            ASSERT_NE(reg->newContainer(i), nullptr);
        EXPECT_EQ(reg->getFreeIndex(), k.freeIndex);
    }
}

TEST_F(ContainersTest, RegistryIndexesOutsideTheRange)
{
    ContainerRegistry* reg = ContainerRegistry::getInstance();
    // Valid indexes run from 0 to 14, so 15 is the first one past the end.
    for (int index : {-1, 15, 255}) {
        EXPECT_EQ(reg->newContainer(index), nullptr) << index;
        EXPECT_EQ(reg->getContainer(index), nullptr) << index;
        EXPECT_FALSE(reg->closeContainer(index)) << index;
    }
    EXPECT_TRUE(reg->closeContainer(3));  // nothing open there is still a success
    // Neither the refused calls nor closing an index with nothing open raises an event.
    EXPECT_TRUE(mode.events.empty());
}

// Records what the registry held when the closing event arrived.
class ProbingNotifications : public testsupport::RecordingWorldNotifications {
public:
    void closeContainer(int index) override
    {
        // The base call keeps the event in the recorded list, so a test can check both the event
        // and the registry's state at that moment.
        RecordingWorldNotifications::closeContainer(index);
        seenWhileClosing = ContainerRegistry::getInstance()->getContainer(index);
    }
    void closeTrade() override
    {
        RecordingWorldNotifications::closeTrade();
        ownWhileClosing = ContainerRegistry::getInstance()->getOwnOffer();
        counterWhileClosing = ContainerRegistry::getInstance()->getCounterOffer();
    }
    // The pointers start at a non-null marker that is compared but not dereferenced. A null found
    // later therefore proves that the callback ran and saw an empty place.
    Container* seenWhileClosing = reinterpret_cast<Container*>(1);
    Container* ownWhileClosing = reinterpret_cast<Container*>(1);
    Container* counterWhileClosing = reinterpret_cast<Container*>(1);
};

TEST_F(ContainersTest, ReopeningAnIndexClosesTheOldContainerFirst)
{
    ProbingNotifications probe;
    ContainerRegistry* reg = ContainerRegistry::getInstance();
    Container* first = reg->newContainer(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->index, 3);
    // With an item in the first container, the count of 0 below shows that the second one starts
    // fresh.
    first->addItem(item(1));
    EXPECT_TRUE(probe.events.empty());

    Container* second = reg->newContainer(3);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(probe.events, std::vector<std::string>{"closeContainer|3"});
    // The order on reopening is: empty the index, raise the event, then store the new container. A
    // listener that queries the index during the event gets null, not the container being closed.
    EXPECT_EQ(probe.seenWhileClosing, nullptr);
    EXPECT_EQ(reg->getContainer(3), second);
    EXPECT_EQ(second->getItemCount(), 0);

    EXPECT_TRUE(reg->closeContainer(3));
    EXPECT_EQ(reg->getContainer(3), nullptr);
    EXPECT_EQ(probe.events.size(), 1u);  // closing by request raises nothing
}

TEST_F(ContainersTest, TradeOffersAreReplacedAfterTheTradeCloses)
{
    ProbingNotifications probe;
    ContainerRegistry* reg = ContainerRegistry::getInstance();
    Container* own = reg->newOwnTradeContainer();
    Container* counter = reg->newCounterTradeContainer();
    ASSERT_NE(own, nullptr);
    ASSERT_NE(counter, nullptr);
    EXPECT_NE(own, counter);
    EXPECT_EQ(own->index, 0);
    // The first offer on either side replaces nothing, so no trade is reported as closed.
    EXPECT_TRUE(probe.events.empty());

    own->addItem(item(1));
    Container* own2 = reg->newOwnTradeContainer();
    EXPECT_EQ(probe.events, std::vector<std::string>{"closeTrade"});
    // Replacing one side empties that side before the event and leaves the other in place, so a
    // listener still sees the old counter offer here.
    EXPECT_EQ(probe.ownWhileClosing, nullptr);
    EXPECT_EQ(probe.counterWhileClosing, counter);
    EXPECT_EQ(reg->getOwnOffer(), own2);

    reg->newCounterTradeContainer();
    EXPECT_EQ(probe.events.size(), 2u);
    // The same order holds for the counter side, which is null by the time the second event
    // arrives.
    EXPECT_EQ(probe.counterWhileClosing, nullptr);

    // Closing by request drops both offers silently, so the event count stays at 2.
    reg->closeTrade();
    EXPECT_EQ(reg->getOwnOffer(), nullptr);
    EXPECT_EQ(reg->getCounterOffer(), nullptr);
    EXPECT_EQ(probe.events.size(), 2u);
}

TEST_F(ContainersTest, ClearEmptiesEveryContainerAndBothOffers)
{
    ContainerRegistry* reg = ContainerRegistry::getInstance();
    for (int i = 0; i < 15; ++i)
        reg->newContainer(i)->addItem(item(static_cast<uint8_t>(i)));
    reg->newOwnTradeContainer()->addItem(item(1));
    reg->newCounterTradeContainer()->addItem(item(2));
    reg->clear();
    for (int i = 0; i < 15; ++i)
        EXPECT_EQ(reg->getContainer(i), nullptr) << i;
    EXPECT_EQ(reg->getOwnOffer(), nullptr);
    EXPECT_EQ(reg->getCounterOffer(), nullptr);
    EXPECT_EQ(reg->getFreeIndex(), 0);
    // Clearing fifteen containers and two offers raises no closing event, unlike replacing one.
    EXPECT_TRUE(mode.events.empty());
}

// Items held in an open container, in both trade offers and in the inventory outlive the types
// they were made with: across unloadDataFile and a new load they answer as items without a type
// (order 5, colour 0, nothing drawn) and touch neither the freed types nor the new ones.
TEST_F(ContainersTest, HeldItemsOutliveAReloadOfTheTypes)
{
    ContainerRegistry* reg = ContainerRegistry::getInstance();
    Container* open = reg->newContainer(0);
    open->addItem(Item::createItem(TOP, 1));
    open->addItem(Item::createItem(PLAIN, 1));
    reg->newOwnTradeContainer()->addItem(Item::createItem(PLAIN, 2));
    reg->newCounterTradeContainer()->addItem(Item::createItem(TOP, 3));
    Inventory::getInstance()->addItem(1, Item::createItem(PLAIN, 4));
    // These are borrowed pointers. The containers and the inventory keep ownership, so the list is
    // valid until both are cleared at the end.
    const std::vector<Item*> held = {open->getItem(0), open->getItem(1), reg->getOwnOffer()->getItem(0),
                                     reg->getCounterOffer()->getItem(0),
                                     Inventory::getInstance()->getItem(1)};
    // The values with types loaded, 3 and 20, differ from the 5 and 0 expected later, so the loss
    // of the type is visible.
    EXPECT_EQ(held[0]->getOrder(), 3u);
    EXPECT_EQ(held[1]->getMinimapColor(), 20);

    testing::internal::CaptureStdout();
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    testing::internal::GetCapturedStdout();
    // The first pass checks the items with no types loaded and then loads them again. The second
    // pass checks that the items did not attach to the new types.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "unloaded" : "loaded again");
        for (Item* item : held) {
            EXPECT_EQ(item->getType(), nullptr);
            EXPECT_EQ(item->getOrder(), 5u);
            EXPECT_EQ(item->getMinimapColor(), 0);
            // Earlier calls are dropped so that the two blits of this item are judged alone.
            engine.clearCalls();
            item->blit(0, 0, 1.0f, 0, 0);
            item->blit(32, 32, 1.0f, 100, 100);
            EXPECT_TRUE(engine.calls.empty());
        }
        if (load == 0) {
            ASSERT_TRUE(loadTestTypes());
        }
    }
    reg->clear();
    Inventory::getInstance()->clear();
    // Deleting the old items must not change the counts of the new types, which those items did
    // not hold.
    EXPECT_EQ(ObjectTypeRegistry::getInstance()->getItemType(PLAIN)->refCount, 0u);
    EXPECT_EQ(ObjectTypeRegistry::getInstance()->getItemType(TOP)->refCount, 0u);
}

}  // namespace
