// The player, container, inventory, trade and shop messages on all seventeen versions: bytes in,
// the player's stats and skills, the containers, equipment and offers, and the game mode's
// events out.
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
using testsupport::WireStats;

// Wraps a fixed list as a function of the version, because a table row takes its expected events
// per version. The argument is ignored, so the same events are expected on each one. The lambda
// keeps its own copy of the list, since the temporary passed in is gone by the time the table
// runs.
std::function<Events(int)> events(const Events& e)
{
    return [e](int) { return e; };
}

// Does the same for the expected looks. Rows whose text changes with the version pass their own
// lambda instead.
std::function<Looks(int)> looks(const Looks& l)
{
    return [l](int) { return l; };
}

// Each call starts a fresh writer for version v, so the rows can chain one message without sharing
// any bytes.
GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

// The world, then more set-up messages.
std::function<std::vector<Bytes>(int)> worldThen(std::function<Bytes(int)> more)
{
    // The two stay separate messages, with the world first. The function passed in is captured by
    // value, so it outlives the call that built the row.
    return [more](int v) { return std::vector<Bytes>{worldMessage(v), more(v)}; };
}

// A charged item's count is sent (and kept) from 7.80 only.
std::string charged(int v, int charges)
{
    // With 2 charges, version 850 gives "109:2" and version 760 gives "109".
    return v >= 780 ? "109:" + std::to_string(charges) : "109";
}

// Container 0: a bag of eight holding a stack of five, a plain item and a charged one.
Bytes openBag(int v)
{
    // The last argument, 3, is the number of items announced, so it has to match the three item
    // calls that follow. Change one and the other must change too, and bagText() with them.
    return m(v)
        .containerOpen(0, fx::PLAIN, "Bag", 8, 0, 3)
        .countedItem(fx::STACKABLE, 5)
        .item(fx::PLAIN_2)
        .chargedItem(fx::CHARGES, 2)
        .bytes();
}

// The look of the bag that openBag() sends: name, item id, capacity, parent flag, then the items
// in slot order, with a count after a colon. For 850 it reads "Bag i105 cap8 p0: 106:5 111 109:2".
// Rows that must leave the bag untouched compare against this text.
std::string bagText(int v)
{
    return "Bag i105 cap8 p0: 106:5 111 " + charged(v, 2);
}

class ProtocolGamePlayerTable : public GameWireTest {};

// The skills look joins two messages: its first two pairs, the level and the magic level, come
// from the stats message, and the other seven from the skills message. This is why the seven stay
// at 0/0 until playerSkills() is delivered.
TEST_F(ProtocolGamePlayerTable, StatsSkillsAndIcons)
{
    // 45678 fits the two-byte capacity; from 8.30 the U32 is in hundredths.
    WireStats stats;
    stats.capacity = 45678;
    WireStats low;
    // 99 hundredths come to less than one whole unit, so the expected capacity is 0 from 8.30 and
    // 99 before it.
    low.capacity = 99;
    // The edges that pass: health at its maximum, percents of 100.
    WireStats full;
    full.health = full.maxHealth = 321;
    full.levelPercent = full.magicPercent = 100;
    // The seven levels differ from one another, so a skill stored in the wrong place would show in
    // the look.
    const std::vector<uint8_t> levels = {10, 11, 12, 13, 14, 15, 16};
    const std::vector<uint8_t> percents = {1, 2, 3, 4, 5, 6, 100};
    std::vector<MessageCase> rows = {
        {"stats", world, [=](int v) { return m(v).playerStats(stats).bytes(); }, events({"onStatsChange"}),
         [](int v) {
             // Before 7.60 the level percents read 0, and so do the last two numbers of the stats.
             if (v < 760)
                 return Looks{{"stats", "150 200 45678 4200 30 35 0 0"},
                              {"skills", "8/0 2/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}};
             // The capacity is divided by 100 from 8.30 and the remainder dropped: 45678 becomes
             // 456, not 457.
             return Looks{
                 {"stats", std::string("150 200 ") + (v >= 830 ? "456" : "45678") + " 4200 30 35 100 2520"},
                 {"skills", "8/40 2/60 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}};
         }},
        {"stats with a capacity below 100", world, [=](int v) { return m(v).playerStats(low).bytes(); },
         events({"onStatsChange"}),
         [](int v) {
             return Looks{{"stats", std::string("150 200 ") + (v >= 830 ? "0" : "99") + " 4200 30 35 " +
                                        (v >= 760 ? "100 2520" : "0 0")}};
         }},
        {"stats at their limits", world, [=](int v) { return m(v).playerStats(full).bytes(); },
         events({"onStatsChange"}),
         [](int v) {
             // Percents of exactly 100 must be kept as they are, and the event must still fire.
             // Before 7.60 they read 0, whatever the test sets.
             return Looks{{"skills", v >= 760 ? "8/100 2/100 0/0 0/0 0/0 0/0 0/0 0/0 0/0"
                                              : "8/0 2/0 0/0 0/0 0/0 0/0 0/0 0/0 0/0"}};
         }},
        // The stats leave the skills they do not carry alone, and the skills the stats' ones.
        {"skills", worldThen([=](int v) { return m(v).playerStats(stats).bytes(); }),
         [=](int v) { return m(v).playerSkills(levels, percents).bytes(); }, events({"onSkillsChange"}),
         [](int v) {
             // The levels arrive on these versions too; only the percents stay 0.
             if (v < 760)
                 return Looks{{"skills", "8/0 2/0 10/0 11/0 12/0 13/0 14/0 15/0 16/0"}};
             return Looks{{"skills", "8/40 2/60 10/1 11/2 12/3 13/4 14/5 15/6 16/100"}};
         }},
        {"icons", world, [](int v) { return m(v).u8(0xA2).u16(0x8421).bytes(); }, events({}),
         looks({{"icons", "33825"}})},
    };
    runTable(rows);
}

TEST_F(ProtocolGamePlayerTable, ContainersAndEquipment)
{
    std::vector<MessageCase> rows = {
        {"open", world, openBag, events({"openContainer|0"}),
         [](int v) {
             // A dash stands for a container that is not open. Looking at container 1 as well
             // shows that the message opened index 0 alone.
             return Looks{{"container 0", bagText(v)}, {"container 1", "-"}};
         }},
        // Only 1 means the container lies in another.
        {"open inside another", world,
         [](int v) { return m(v).containerOpen(14, fx::PLAIN_2, "Pouch", 2, 1, 0).bytes(); },
         events({"openContainer|14"}), looks({{"container 14", "Pouch i111 cap2 p1:"}})},
        {"open with a parent flag of 2", world,
         [](int v) { return m(v).containerOpen(3, fx::PLAIN_2, "Pouch", 2, 2, 1).item(fx::PLAIN).bytes(); },
         events({"openContainer|3"}), looks({{"container 3", "Pouch i111 cap2 p0: 105"}})},
        // The old window is closed before the new one opens.
        {"open where one is open", worldThen(openBag),
         [](int v) {
             // The box reuses index 0, so nothing of the bag may remain: the look holds only the
             // one fluid item and the new capacity of 4.
             return m(v).containerOpen(0, fx::PLAIN_2, "Box", 4, 0, 1).countedItem(fx::FLUID, 3).bytes();
         },
         events({"closeContainer|0", "openContainer|0"}),
         looks({{"container 0", "Box i111 cap4 p0: 107:3"}})},
        {"close", worldThen(openBag), [](int v) { return m(v).u8(0x6F).u8(0).bytes(); },
         events({"closeContainer|0"}), looks({{"container 0", "-"}})},
        // The registry refuses the index; the event carries it as received.
        {"close past 14", worldThen(openBag), [](int v) { return m(v).u8(0x6F).u8(200).bytes(); },
         events({"closeContainer|200"}),
         [](int v) {
             // The bag at index 0 must survive, which shows that 200 was not brought into range
             // and applied to an open container.
             return Looks{{"container 0", bagText(v)}};
         }},
        {"add goes first", worldThen(openBag),
         [](int v) { return m(v).u8(0x70).u8(0).countedItem(fx::SPLASH, 4).bytes(); }, events({}),
         [](int v) {
             // The new item takes slot 0 and the three older ones each move up by one, keeping
             // their order.
             return Looks{{"container 0", "Bag i105 cap8 p0: 108:4 106:5 111 " + charged(v, 2)}};
         }},
        // The item is read and dropped.
        {"add to a container not open", worldThen(openBag),
         [](int v) { return m(v).u8(0x70).u8(1).countedItem(fx::STACKABLE, 9).bytes(); }, events({}),
         [](int v) {
             return Looks{{"container 0", bagText(v)}, {"container 1", "-"}};
         }},
        {"update", worldThen(openBag),
         [](int v) { return m(v).u8(0x71).u8(0).u8(2).countedItem(fx::STACKABLE, 77).bytes(); }, events({}),
         looks({{"container 0", "Bag i105 cap8 p0: 106:5 111 106:77"}})},
        {"update of a container not open", worldThen(openBag),
         [](int v) { return m(v).u8(0x71).u8(7).u8(0).chargedItem(fx::CHARGES, 1).bytes(); }, events({}),
         [](int v) {
             return Looks{{"container 0", bagText(v)}};
         }},
        {"remove closes the gap", worldThen(openBag), [](int v) { return m(v).u8(0x72).u8(0).u8(1).bytes(); },
         events({}),
         [](int v) {
             // Slots count from 0, so slot 1 is the plain item 111. The charged item moves down
             // from slot 2 to slot 1.
             return Looks{{"container 0", "Bag i105 cap8 p0: 106:5 " + charged(v, 2)}};
         }},
        {"remove from a container not open", worldThen(openBag),
         [](int v) { return m(v).u8(0x72).u8(9).u8(0).bytes(); }, events({}),
         [](int v) {
             return Looks{{"container 0", bagText(v)}};
         }},
        // Slots 1 and 10 are the first and the last.
        {"equip", world,
         [](int v) {
             // Two equip messages share one buffer. The second is read correctly only if the first
             // consumed exactly its own item bytes.
             return m(v).u8(0x78).u8(1).item(fx::PLAIN).u8(0x78).u8(10).countedItem(fx::STACKABLE, 7).bytes();
         },
         events({}), looks({{"inventory", "1=105 10=106:7"}})},
        {"equip over an item", worldThen([](int v) { return m(v).u8(0x78).u8(5).item(fx::PLAIN).bytes(); }),
         [](int v) { return m(v).u8(0x78).u8(5).chargedItem(fx::CHARGES, 3).bytes(); }, events({}),
         [](int v) {
             // The old item is replaced without an unequip message in between. The text is
             // "5=109:3" from 7.80 and "5=109" before.
             return Looks{{"inventory", "5=" + charged(v, 3)}};
         }},
        {"unequip", worldThen([](int v) {
             // Slots 2 and 3 are filled, then 2 and 4 are cleared. Clearing the empty slot 4 must
             // do no harm, and slot 3 must keep its item.
             return m(v).u8(0x78).u8(2).item(fx::PLAIN).u8(0x78).u8(3).item(fx::PLAIN_2).bytes();
         }),
         [](int v) { return m(v).u8(0x79).u8(2).u8(0x79).u8(4).bytes(); }, events({}),
         looks({{"inventory", "3=111"}})},
    };
    runTable(rows);
}

TEST_F(ProtocolGamePlayerTable, TradeAndShop)
{
    // The flag true marks the player's own side and comes back as openTrade|1. The 2 has to match
    // the two items written after it. An offer's look is in the container format, with item id 0
    // and the number of items as its capacity.
    auto ownOffer = [](int v) {
        return m(v).tradeOffer(true, "Knight", 2).item(fx::PLAIN).countedItem(fx::STACKABLE, 3).bytes();
    };
    auto counterOffer = [](int v) {
        return m(v).tradeOffer(false, "Rat", 1).countedItem(fx::FLUID, 2).bytes();
    };
    std::vector<MessageCase> rows = {
        {"own offer", world, ownOffer, events({"openTrade|1"}),
         looks({{"own offer", "Knight i0 cap2 p0: 105 106:3"}, {"counter offer", "-"}})},
        {"counter offer after the own one", worldThen(ownOffer), counterOffer, events({"openTrade|0"}),
         looks({{"own offer", "Knight i0 cap2 p0: 105 106:3"}, {"counter offer", "Rat i0 cap1 p0: 107:2"}})},
        // A new offer of one side announces the trade's closing first; the other side stays.
        {"a second own offer",
         [=](int v) {
             // Both sides are filled beforehand, so the row can tell replacing one offer from
             // clearing both.
             return std::vector<Bytes>{worldMessage(v), ownOffer(v), counterOffer(v)};
         },
         [](int v) { return m(v).tradeOffer(true, "Knight", 1).item(fx::PLAIN_2).bytes(); },
         events({"closeTrade", "openTrade|1"}),
         looks({{"own offer", "Knight i0 cap1 p0: 111"}, {"counter offer", "Rat i0 cap1 p0: 107:2"}})},
        {"an empty offer", world, [](int v) { return m(v).tradeOffer(false, "Rat", 0).bytes(); },
         events({"openTrade|0"}), looks({{"counter offer", "Rat i0 cap0 p0:"}})},
        {"trade closed",
         [=](int v) {
             // With both offers open, a single closing message must empty both sides and raise
             // closeTrade once.
             return std::vector<Bytes>{worldMessage(v), ownOffer(v), counterOffer(v)};
         },
         [](int v) { return m(v).u8(0x7F).bytes(); }, events({"closeTrade"}),
         looks({{"own offer", "-"}, {"counter offer", "-"}})},
        // From 8.30 a U32 before the prices is skipped: the next two are buy and sell.
        {"shop", world,
         [](int v) {
             // The count of 2 must match the offers that follow. The event puts the name first,
             // then the item id, the count or fluid value, and the buy and sell prices: the fluid
             // sent with 7, 55 and 0 reads "mana fluid,107,7,55,0".
             return m(v)
                 .u8(0x7A)
                 .u8(2)
                 .shopOffer(fx::PLAIN, 0, "sword", 150, 40)
                 .shopOffer(fx::FLUID, 7, "mana fluid", 55, 0)
                 .bytes();
         },
         events({"openShop|2|sword,105,0,150,40,0|mana fluid,107,7,55,0,0"})},
        {"shop without offers", world, [](int v) { return m(v).u8(0x7A).u8(0).bytes(); },
         events({"openShop|0"})},
        {"money and goods", world,
         [](int v) {
             // Two goods travel with the money, but the row checks only the money, in the event
             // and in the look.
             return m(v).playerGoods(123456, {{fx::PLAIN, 1}, {fx::STACKABLE, 20}}).bytes();
         },
         events({"onPlayerMoney|123456"}), looks({{"money", "123456"}})},
        // From 8.30 five bytes: the money and a goods count of 0.
        {"money without goods", world, [](int v) { return m(v).playerGoods(7).bytes(); },
         events({"onPlayerMoney|7"}), looks({{"money", "7"}})},
        {"shop closed", world, [](int v) { return m(v).u8(0x7C).bytes(); }, events({"closeShop"})},
    };
    runTable(rows);
}

}  // namespace
