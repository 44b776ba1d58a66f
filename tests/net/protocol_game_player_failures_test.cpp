// Every failure of the player, container, inventory, trade, shop, speech, channel, text, VIP and
// outfit-window messages: the report lines in order (the parser's own, then the receive loop's
// "Unknown opcode."), the lines printed, code 18, nothing after the failing opcode parsed, and
// what stays as it was.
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

// The reader's report when a single byte is missing. The rows compare the full text, so the width
// named here also tells which field the parser had reached when the message ran out.
const char* const ERR_U8 = "Error reading U8: name.";
// Reported even when one of the two bytes is there: the icons row sends 0xA2 and a single byte,
// and gets this line rather than the one for U8.
const char* const ERR_U16 = "Error reading U16: name.";
// A partial value counts as missing here too. The row for money cut short leaves two bytes where
// four are needed.
const char* const ERR_U32 = "Error reading U32: name.";
// One text covers both ways a string can fail. The container name announces 5 characters and sends
// none, while text class 17 ends before the length itself; neither case reports a U16 error.
const char* const ERR_STRING = "Error reading String: name.";

// Starts a message that knows its version, so that fields whose width or presence differs between
// versions can follow v. Raw u8, u16 and u32 calls do not adapt, which is why some rows below
// branch on v themselves.
GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

// Turns one fixed list of expectations into the per-version function a row takes. Use it only when
// the expected text is the same on every version the row runs on; otherwise write a lambda that
// looks at v, as unchangedPlayer does.
std::function<Looks(int)> looks(const Looks& l)
{
    // The list is captured by copy because callers pass temporaries, which are gone by the time
    // the table is run.
    return [l](int) { return l; };
}

// Builds the starting state for rows that need more than the world, such as an open bag or an
// equipped item. The extra message is made for the same version as the world message.
std::function<std::vector<Bytes>(int)> worldThen(std::function<Bytes(int)> more)
{
    // The order matters: the world message comes first, so the second one acts on a player and map
    // that already exist.
    return [more](int v) { return std::vector<Bytes>{worldMessage(v), more(v)}; };
}

// Limits a row to version first and later, for fields that older layouts do not carry. from(760)
// keeps the percent rows off the versions where percents are stored as 0 and a 101 could not be
// refused.
std::function<bool(int)> from(int first)
{
    return [first](int v) { return v >= first; };
}

// Limits a row to a span of versions, for wire numbers whose meaning changes again later.
std::function<bool(int)> between(int first, int last)
{
    // Both ends are included: between(820, 831) still accepts 831 and refuses 840, where the next
    // speech numbering takes over.
    return [first, last](int v) { return v >= first && v <= last; };
}

// The default stats as stored, and the skills they set.
std::string storedStats(int v)
{
    // The third figure is stored as 4 from 8.30 and as 400 before, a hundredth of the older
    // figure. The last two figures exist only from 7.60 and stay 0 on older versions.
    return std::string("150 200 ") + (v >= 830 ? "4" : "400") + " 4200 30 35 " +
           (v >= 760 ? "100 2520" : "0 0");
}

// Each pair is a value and its percent. The first two pairs, 8 and 2, come from the stats message;
// the other seven are what statsAndSkills sends in its skills message.
std::string storedSkills(int v)
{
    // Before 7.60 each percent reads 0, although statsAndSkills passes 1 to 7 on every version.
    return v >= 760 ? "8/40 2/60 10/1 11/2 12/3 13/4 14/5 15/6 16/7"
                    : "8/0 2/0 10/0 11/0 12/0 13/0 14/0 15/0 16/0";
}

// The state the player rows start from. It has to agree with storedStats and storedSkills: a value
// changed here must be changed there as well.
std::vector<Bytes> statsAndSkills(int v)
{
    // Stats and skills travel in one message after the world. The skill values 10 to 16 and
    // percents 1 to 7 all differ, so a skill stored in the wrong place would show in the text.
    return {worldMessage(v), m(v).playerStats(WireStats())
                                 .playerSkills({10, 11, 12, 13, 14, 15, 16}, {1, 2, 3, 4, 5, 6, 7})
                                 .bytes()};
}

// Expects the values of statsAndSkills to have survived the failing message, so it belongs only in
// rows that start from that state.
std::function<Looks(int)> unchangedPlayer()
{
    // Stats and skills are both looked at, whichever of the two messages failed, since the stats
    // message also sets the first two pairs of the skills text.
    return [](int v) { return Looks{{"stats", storedStats(v)}, {"skills", storedSkills(v)}}; };
}

// The open container that the add, update, remove and replace rows work on. Any change to it must
// be repeated in bagUnchanged.
Bytes openBag(int v)
{
    // Container 0 has room for 8 and holds 3 items at positions 0 to 2. That makes position 3 the
    // first one that update and remove must refuse, while there is still room for an add.
    return m(v)
        .containerOpen(0, fx::PLAIN, "Bag", 8, 0, 3)
        .countedItem(fx::STACKABLE, 5)
        .item(fx::PLAIN_2)
        .item(fx::PLAIN)
        .bytes();
}

// Expects the bag exactly as openBag made it, with the order of the items and the count of 5 on
// the first.
std::function<Looks(int)> bagUnchanged()
{
    // The items read 106:5, 111 and 105, the ids of STACKABLE, PLAIN_2 and PLAIN in the order they
    // were sent.
    return looks({{"container 0", "Bag i105 cap8 p0: 106:5 111 105"}});
}

// A complete counter offer of one item, used as the state before a failing one. If the next offer
// breaks off before its count, this one stays; if it breaks off inside an item, this one has
// already been closed and replaced.
Bytes counterOffer(int v)
{
    // The argument false selects the counter offer; the row for the player's own offer passes
    // true. The 1 is the number of items that follow.
    return m(v).tradeOffer(false, "Rat", 1).item(fx::PLAIN).bytes();
}

// Adds nothing to the shared fixture; it gives the failure table a suite name of its own.
class ProtocolGamePlayerFailures : public GameWireTest {};

// All rows sit in one table. A row that needs earlier state must build it in its own second column
// and not lean on the row above it.
TEST_F(ProtocolGamePlayerFailures, EveryFailureText)
{
    // Health is one above its maximum, the smallest excess. Both numbers also differ from the
    // stored 150 and 200, so a partly stored message would show.
    WireStats overMaximum;
    overMaximum.health = 100;
    overMaximum.maxHealth = 99;
    // 101 is the first value beyond a full percent. Level and magic level each get their own stats
    // with the other left at its default, so each test is shown to refuse by itself.
    WireStats levelPercent;
    levelPercent.levelPercent = 101;
    WireStats magicPercent;
    magicPercent.magicPercent = 101;
    // Look type 0 makes an outfit show an item in place of a creature look, so the item id is then
    // what gets checked. An unknown id there must fail the whole outfit.
    WireOutfit asUnknownItem;
    asUnknownItem.lookType = 0;
    asUnknownItem.lookItem = fx::UNKNOWN_ITEM;

    // The columns are: name, messages before, failing message, report lines, printed lines, what
    // to look at afterwards, events, whether the message ends early, and the versions it applies
    // to. The flag is true exactly in the rows whose bytes run out, and not where a complete value
    // is refused. nullptr means there is no state to look at. The lambdas that use the stats or
    // the outfit above copy them.
    std::vector<FailureCase> rows = {
        // Player: nothing is stored when a value is refused or a field is missing.
        {"stats with health over its maximum",
         statsAndSkills,
         [=](int v) { return m(v).playerStats(overMaximum).bytes(); },
         {"Player stats - values."},
         {},
         unchangedPlayer()},
        {"stats with a level percent of 101",
         statsAndSkills,
         [=](int v) { return m(v).playerStats(levelPercent).bytes(); },
         {"Player stats - values."},
         {},
         unchangedPlayer(),
         {},
         false,
         from(760)},
        {"stats with a magic-level percent of 101",
         statsAndSkills,
         [=](int v) { return m(v).playerStats(magicPercent).bytes(); },
         {"Player stats - values."},
         {},
         unchangedPlayer(),
         {},
         false,
         from(760)},
        {"stats cut short before the level",
         statsAndSkills,
         [](int v) {
             // Written by hand because playerStats can only write a complete message. The values 1
             // and 2 differ from the stored ones, so storing fields as they are read would be
             // noticed.
             GameMessageWriter w(v);
             w.u8(0xA0).u16(1).u16(2);
             // The third value takes four bytes from 8.30 and two before. With the wrong width the
             // bytes would run out at another field and the report would name another type.
             if (v >= 830)
                 w.u32(300);
             else
                 w.u16(3);
             // The fourth value is the last one present. The level is read next as a U16 and finds
             // nothing, hence ERR_U16 on every version.
             return w.u32(4).bytes();
         },
         {ERR_U16},
         {},
         unchangedPlayer(),
         {},
         true},
        {"skills with the last percent 101",
         statsAndSkills,
         [](int v) {
             // The first six percents are valid and only the seventh is 101, so the refusal comes
             // at the very end. The unchanged skills show that none of the seven values of 1 was
             // stored on the way.
             return m(v).playerSkills({1, 1, 1, 1, 1, 1, 1}, {0, 0, 0, 0, 0, 0, 101}).bytes();
         },
         {"Player skills - values."},
         {},
         unchangedPlayer(),
         {},
         false,
         from(760)},
        {"skills cut short",
         statsAndSkills,
         [](int v) { return m(v).u8(0xA1).u8(1).u8(2).u8(3).bytes(); },
         {ERR_U8},
         {},
         unchangedPlayer(),
         {},
         true},
        {"icons cut short",
         world,
         [](int v) { return m(v).u8(0xA2).u8(1).bytes(); },
         {ERR_U16},
         {},
         looks({{"icons", "0"}}),
         {},
         true},

        // Containers: the count is tested before any container is made or replaced.
        {"open of 6 items into 5",
         worldThen(openBag),
         [](int v) { return m(v).containerOpen(0, fx::PLAIN, "Box", 5, 0, 6).bytes(); },
         {"Open container - size > cap."},
         {},
         bagUnchanged()},
        {"open at index 15",
         world,
         [](int v) { return m(v).containerOpen(15, fx::PLAIN, "Box", 5, 0, 0).bytes(); },
         {"Open container - !container."},
         {},
         looks({{"container 14", "-"}})},
        // What was read stays, without the open event.
        {"open with an unknown item",
         world,
         [](int v) {
             // Three items are announced but two are written, as reading stops at the second.
             // Count 3 fits the capacity of 4, so the size test passes and the container is made,
             // keeping the one good item.
             return m(v)
                 .containerOpen(1, fx::PLAIN, "Box", 4, 0, 3)
                 .item(fx::PLAIN)
                 .item(fx::UNKNOWN_ITEM)
                 .bytes();
         },
         {"Container Open - !item."},
         {},
         looks({{"container 1", "Box i105 cap4 p0: 105"}})},
        {"open over an open one with an item cut short",
         worldThen(openBag),
         [](int v) {
             // The second item is a stackable without its count byte. The only report is the
             // container's own line, with no ERR_U8 before it. The bag was replaced before its
             // items were read, which is why its close event is expected although the message
             // fails.
             return m(v)
                 .containerOpen(0, fx::PLAIN, "Box", 4, 0, 2)
                 .item(fx::PLAIN)
                 .u16(fx::STACKABLE)
                 .bytes();
         },
         {"Container Open - !item."},
         {},
         looks({{"container 0", "Box i105 cap4 p0: 105"}}),
         {"closeContainer|0"},
         true},
        {"open cut short in its name",
         world,
         [](int v) { return m(v).u8(0x6E).u8(0).u16(fx::PLAIN).u16(5).bytes(); },
         {ERR_STRING},
         {},
         looks({{"container 0", "-"}}),
         {},
         true},
        {"close cut short",
         world,
         [](int v) { return m(v).u8(0x6F).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"add of an unknown item",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x70).u8(0).item(fx::UNKNOWN_ITEM).bytes(); },
         {"Container add - !item."},
         {},
         bagUnchanged()},
        {"add to a full container",
         worldThen([](int v) {
             // Capacity 2 with two items leaves no room. The item added next is known and
             // complete, so the refusal can only come from the full container.
             return m(v)
                 .containerOpen(2, fx::PLAIN, "Box", 2, 0, 2)
                 .item(fx::PLAIN)
                 .item(fx::PLAIN_2)
                 .bytes();
         }),
         [](int v) { return m(v).u8(0x70).u8(2).countedItem(fx::STACKABLE, 1).bytes(); },
         {"Container add - addItem."},
         {},
         looks({{"container 2", "Box i105 cap2 p0: 105 111"}})},
        {"add cut short",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x70).bytes(); },
         {ERR_U8},
         {},
         bagUnchanged(),
         {},
         true},
        {"update of an unknown item",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x71).u8(0).u8(0).item(fx::UNKNOWN_ITEM).bytes(); },
         {"Container update - !item."},
         {},
         bagUnchanged()},
        {"update past the last item",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x71).u8(0).u8(3).item(fx::PLAIN).bytes(); },
         {"Container update - updateItem."},
         {},
         bagUnchanged()},
        {"update cut short",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x71).u8(0).bytes(); },
         {ERR_U8},
         {},
         bagUnchanged(),
         {},
         true},
        {"remove past the last item",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x72).u8(0).u8(3).bytes(); },
         {"Container remove - removeItem."},
         {},
         bagUnchanged()},
        {"remove cut short",
         worldThen(openBag),
         [](int v) { return m(v).u8(0x72).u8(0).bytes(); },
         {ERR_U8},
         {},
         bagUnchanged(),
         {},
         true},

        // Equipment slots are 1 to 10.
        {"equip slot 0",
         worldThen([](int v) { return m(v).u8(0x78).u8(1).item(fx::PLAIN_2).bytes(); }),
         [](int v) { return m(v).u8(0x78).u8(0).item(fx::PLAIN).bytes(); },
         {"Inventory set - addItem."},
         {},
         looks({{"inventory", "1=111"}})},
        {"equip slot 11",
         worldThen([](int v) { return m(v).u8(0x78).u8(1).item(fx::PLAIN_2).bytes(); }),
         [](int v) { return m(v).u8(0x78).u8(11).item(fx::PLAIN).bytes(); },
         {"Inventory set - addItem."},
         {},
         looks({{"inventory", "1=111"}})},
        {"equip an unknown item",
         world,
         [](int v) { return m(v).u8(0x78).u8(1).item(fx::UNKNOWN_ITEM).bytes(); },
         {"Inventory set - !item."},
         {},
         looks({{"inventory", "empty"}})},
        {"equip cut short",
         world,
         [](int v) { return m(v).u8(0x78).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"unequip slot 0",
         world,
         [](int v) { return m(v).u8(0x79).u8(0).bytes(); },
         {"Inventory reset - removeItem."}},
        {"unequip slot 11",
         world,
         [](int v) { return m(v).u8(0x79).u8(11).bytes(); },
         {"Inventory reset - removeItem."}},
        {"unequip cut short",
         world,
         [](int v) { return m(v).u8(0x79).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},

        // Trade: an offer that fails part-way stays, without its open event.
        {"own offer with an unknown item",
         world,
         [](int v) {
             // The offer's capacity is its announced count, 2. The first item is kept and the
             // second fails, which leaves an offer of capacity 2 holding only item 105.
             return m(v).tradeOffer(true, "Knight", 2).item(fx::PLAIN).item(fx::UNKNOWN_ITEM).bytes();
         },
         {"Trade open - !item."},
         {},
         looks({{"own offer", "Knight i0 cap2 p0: 105"}})},
        {"counter offer over an offer with an item cut short",
         worldThen(counterOffer),
         [](int v) { return m(v).tradeOffer(false, "Rat", 1).u16(fx::STACKABLE).bytes(); },
         {"Trade open - !item."},
         {},
         looks({{"counter offer", "Rat i0 cap1 p0:"}}),
         {"closeTrade"},
         true},
        {"offer cut short",
         worldThen(counterOffer),
         [](int v) { return m(v).u8(0x7E).str("Rat").bytes(); },
         {ERR_U8},
         {},
         looks({{"counter offer", "Rat i0 cap1 p0: 105"}}),
         {},
         true},

        // Shop: a list cut short is dropped; the money is stored after the goods.
        {"shop offer cut short",
         world,
         [](int v) {
             // Two offers are announced, the first complete and the second broken off, so the
             // failure comes when one good entry has already been read.
             GameMessageWriter w(v);
             w.u8(0x7A).u8(2).shopOffer(fx::PLAIN, 0, "sword", 1, 2).u16(fx::PLAIN).u8(0).str("axe");
             // From 8.30 an offer carries one more 32-bit field after the name, which has to be
             // filled for the cut to fall on a later one.
             if (v >= 830)
                 w.u32(9);
             // Two bytes stand where a 32-bit value is read, so every version ends in ERR_U32.
             return w.u16(3).bytes();
         },
         {ERR_U32},
         {},
         nullptr,
         {},
         true},
        {"money cut short",
         worldThen([](int v) { return m(v).playerGoods(55).bytes(); }),
         [](int v) { return m(v).u8(0x7B).u16(1).bytes(); },
         {ERR_U32},
         {},
         looks({{"money", "55"}}),
         {},
         true},
        {"goods cut short",
         worldThen([](int v) { return m(v).playerGoods(55).bytes(); }),
         [](int v) { return m(v).u8(0x7B).u32(99).u8(2).u16(fx::PLAIN).u8(1).bytes(); },
         {ERR_U16},
         {},
         looks({{"money", "55"}}),
         {},
         true,
         from(830)},

        // Speech: a class without a payload fails after the class byte.
        {"speech of wire class 8 in the 8.20 numbering",
         world,
         [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 8).pos(1, 2, 3).str("x").bytes(); },
         {"Creature speak - type."},
         {"Translated incoming 08 into 14"},
         nullptr,
         {},
         false,
         between(820, 831)},
        {"speech of wire class 9 in the 8.40 numbering",
         world,
         [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 9).pos(1, 2, 3).str("x").bytes(); },
         {"Creature speak - type."},
         {"Translated incoming 09 into 14"},
         nullptr,
         {},
         false,
         from(840)},
        {"speech of class 0",
         world,
         [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 0).str("x").bytes(); },
         {"Creature speak - type."},
         {"Translated incoming 00 into 00"},
         nullptr,
         {},
         false,
         between(740, 811)},
        {"speech of class 24",
         world,
         [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 24).str("x").bytes(); },
         {"Creature speak - type."},
         {"Translated incoming 18 into 18"},
         nullptr,
         {},
         false,
         between(740, 811)},
        {"speech cut short before its class",
         world,
         [](int v) {
             // The header is built by hand because creatureSpeak takes the class as an argument
             // and could not leave it out.
             GameMessageWriter w(v);
             w.u8(0xAA);
             // From 7.80 a 32-bit number comes before the name and a 16-bit one after it. Older
             // versions have the name alone.
             if (v >= 780)
                 w.u32(1);
             w.str("Rat");
             if (v >= 780)
                 w.u16(2);
             // The header is complete and the class byte is missing. The parser prints its
             // translation line only once it has a class, so no printed line is expected.
             return w.bytes();
         },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"speech cut short in its text",
         world,
         [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 1).pos(1, 2, 3).u16(9).u8('a').bytes(); },
         {ERR_STRING},
         {"Translated incoming 01 into 01"},
         nullptr,
         {},
         true},
        {"public speech cut short in its position",
         world,
         [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 1).bytes(); },
         {"Error reading Position: name."},
         {},
         nullptr,
         {},
         true},

        // Text messages: the class is tested on the wire value, after the text was read.
        {"text class 16",
         world,
         [](int v) { return m(v).u8(0xB4).u8(16).str("x").bytes(); },
         {"text message - type."},
         {"text msg type 0x10"}},
        {"text class 39",
         world,
         [](int v) { return m(v).u8(0xB4).u8(39).str("x").bytes(); },
         {"text message - type."},
         {"text msg type 0x27"}},
        {"text cut short",
         world,
         [](int v) { return m(v).u8(0xB4).u8(17).bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},

        // Outfit window: no event, the list dropped.
        {"outfit window of 0 outfits",
         world,
         [](int v) { return m(v).u8(0xC8).outfit(WireOutfit()).u8(0).bytes(); },
         {"Outfit window - n = 0 || n > 25."}},
        {"outfit window of 26 outfits",
         world,
         [](int v) { return m(v).u8(0xC8).outfit(WireOutfit()).u8(26).bytes(); },
         {"Outfit window - n = 0 || n > 25."}},
        {"outfit window listing an unknown look type",
         world,
         [](int v) {
             // The first entry is valid and the second names a look type one past the count of
             // known ones, so the error arises inside the list, after an entry was accepted.
             return m(v)
                 .u8(0xC8)
                 .outfit(WireOutfit())
                 .u8(2)
                 .u16(fx::OUTFIT)
                 .str("Citizen")
                 .u8(0)
                 .u16(fx::OUTFIT_COUNT + 1)
                 .str("None")
                 .u8(0)
                 .bytes();
         },
         {"Outfit window  - outfit list error."}},
        {"outfit window shown as an unknown item",
         world,
         [=](int v) {
             // The bytes are all there, so the outfit reader adds no line of its own and the
             // window's line stands alone. Compare the row cut short in its colours, which reports
             // two lines.
             return m(v).u8(0xC8).outfit(asUnknownItem).u8(1).u16(fx::OUTFIT).str("a").u8(0).bytes();
         },
         {"Outfit window - outfit error."}},
        // The outfit reader's text comes first.
        {"outfit window cut short in its colours",
         world,
         [](int v) {
             GameMessageWriter w(v);
             w.u8(0xC8);
             // The look type is two bytes wide from 7.80 and one byte before. It has to be a
             // valid, non-zero look for the reader to go on to the colours.
             if (v >= 780)
                 w.u16(fx::OUTFIT);
             else
                 w.u8(fx::OUTFIT);
             // Two colour bytes are present and the next is missing. The outfit reader reports the
             // missing U8 and fails, and the window then adds its own line, in that order.
             return w.u8(1).u8(2).bytes();
         },
         {ERR_U8, "Outfit window - outfit error."},
         {},
         nullptr,
         {},
         true},
        {"outfit window without its count",
         world,
         [](int v) { return m(v).u8(0xC8).outfit(WireOutfit()).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"outfit window cut short in its list",
         world,
         [](int v) { return m(v).u8(0xC8).outfit(WireOutfit()).u8(1).u16(fx::OUTFIT).bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},

        // The rest.
        {"VIP state cut short",
         world,
         [](int v) { return m(v).u8(0xD2).u32(5).str("Alice").bytes(); },
         {ERR_U8},
         {},
         looks({{"vip", "none"}}),
         {},
         true},
        {"VIP login cut short",
         world,
         [](int v) { return m(v).u8(0xD3).u16(5).bytes(); },
         {ERR_U32},
         {},
         nullptr,
         {},
         true},
        {"VIP logout cut short",
         world,
         [](int v) { return m(v).u8(0xD4).bytes(); },
         {ERR_U32},
         {},
         nullptr,
         {},
         true},
        {"tutorial hint cut short",
         world,
         [](int v) { return m(v).u8(0xDC).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"minimap mark cut short",
         world,
         [](int v) { return m(v).u8(0xDD).pos(1, 2, 3).bytes(); },
         {ERR_U8},
         {},
         nullptr,
         {},
         true},
        {"text window cut short",
         world,
         [](int v) { return m(v).u8(0x96).u32(1).u16(2).u16(3).str("a").str("b").bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},
        {"opcode 0x97 cut short",
         world,
         [](int v) { return m(v).u8(0x97).u8(1).u16(2).bytes(); },
         {ERR_U32},
         {},
         nullptr,
         {},
         true},
        {"channel list cut short",
         world,
         [](int v) { return m(v).u8(0xAB).u8(2).u16(1).str("Game").bytes(); },
         {ERR_U16},
         {},
         nullptr,
         {},
         true},
        {"open channel cut short",
         world,
         [](int v) { return m(v).u8(0xAC).u16(1).bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},
        {"opcode 0xAD cut short",
         world,
         [](int v) { return m(v).u8(0xAD).u8(1).bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},
        {"opcode 0xB2 cut short",
         world,
         [](int v) { return m(v).u8(0xB2).u16(1).bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},
        {"opcode 0xF0 cut short",
         world,
         [](int v) { return m(v).u8(0xF0).u16(3).u16(1).str("a").u8(1).bytes(); },
         {ERR_U16},
         {},
         nullptr,
         {},
         true},
        {"opcode 0xF1 cut short",
         world,
         [](int v) { return m(v).u8(0xF1).u16(1).u8(1).str("a").bytes(); },
         {ERR_STRING},
         {},
         nullptr,
         {},
         true},
    };
    // These five opcodes all fail on a 16-bit field, here given one byte. 0xB2 has its own row
    // above, since it is cut in the string after that field. The lambda must copy opcode, because
    // the loop variable is gone when the rows are run. The row's name shows the opcode in decimal,
    // 174 for 0xAE.
    for (uint8_t opcode : {0xAE, 0xAF, 0xB0, 0xB1, 0xB3})
        rows.push_back({"opcode " + std::to_string(opcode) + " cut short",
                        world,
                        [opcode](int v) { return m(v).u8(opcode).u8(1).bytes(); },
                        {ERR_U16},
                        {},
                        nullptr,
                        {},
                        true});
    // Must stay after the loop, or the five rows added there would not be run.
    runFailures(rows);
}

}  // namespace
