// Speech, channel, text, text-window, outfit-window, VIP, tutorial and dropped messages: bytes in,
// the game mode's events (with every argument) and the VIP list out. Speech and text classes by
// version family, each family in its own numbering.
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

// Wraps one fixed list for a table column that is asked per version; the version is ignored, so
// every version of the run must give the same events. The list is captured by value because the
// argument is usually a temporary that is gone once the row is built.
std::function<Events(int)> events(const Events& e)
{
    return [e](int) { return e; };
}

// Works as events() does, for the expected state afterwards: pairs of a name and its text, such as
// "vip" and the whole list in one string.
std::function<Looks(int)> looks(const Looks& l)
{
    return [l](int) { return l; };
}

// Starts a new message for one version. The version goes into the writer because a helper such as
// creatureSpeak() gets the same arguments from every row, though the fields sent differ between
// versions.
GameMessageWriter m(int v)
{
    return GameMessageWriter(v);
}

// The four numberings of speech and text classes, with the versions of each.
enum Numbering { PLAIN_OLD, PLAIN, TABLE_820, TABLE_840 };

// Groups the versions that can share one set of expectations. PLAIN_OLD and PLAIN number the
// classes alike and are split only by the statement id and level; the two tables differ in the
// numbers themselves. A version left out of this list is not run by the two tests that loop over
// it.
const struct Family {
    Numbering numbering;
    std::vector<int> versions;
} FAMILIES[] = {
    {PLAIN_OLD, {740, 760}},
    {PLAIN, {780, 800, 810, 811}},
    {TABLE_820, {820, 821, 822, 830, 831}},
    {TABLE_840, {840, 841, 842, 850, 853, 854}},
};

// Adds nothing to its base; it only gives these tests a suite name of their own.
class ProtocolGameTextTable : public GameWireTest {};

// One speech per payload group the family's numbering reaches. Before 7.80 the statement id and
// the level are not sent and the events get 0 for both.
TEST_F(ProtocolGameTextTable, SpeechOfEachPayloadGroup)
{
    // The rows are built anew for each family, since the expected id, level, wire class and
    // printed line all depend on the numbering.
    for (const Family& family : FAMILIES) {
        const Numbering n = family.numbering;
        const bool old = n == PLAIN_OLD;
        const bool plain = n == PLAIN_OLD || n == PLAIN;
        const std::string id = old ? "0" : "77";
        const std::string level = old ? "0" : "45";
        // The wire class of an internal one in this numbering.
        auto wire = [n, plain](int internal) -> uint8_t {
            // Without a table the wire carries the internal number itself, so 18 goes out as 18.
            if (plain)
                return uint8_t(internal);
            // Covers just the classes used by the rows below: internal 11 is sent as 14 in 8.40
            // but as 13 in 8.20, and 18 as 4 in both. Class 1 takes the default, being 1
            // everywhere. A row with another class may need its own case here, because the default
            // would send the internal number unchanged.
            switch (internal) {
            case 4: return 6;
            case 5: return 7;
            case 11: return n == TABLE_840 ? 14 : 13;
            case 14: return n == TABLE_840 ? 17 : 16;
            case 18: return 4;
            default: return uint8_t(internal);
            }
        };
        // Two lowercase digits with a leading zero, as the printed line has them: 14 becomes "0e"
        // and 4 becomes "04".
        auto hex = [](int value) {
            char text[8];
            snprintf(text, sizeof text, "%02x", value);
            return std::string(text);
        };
        // Returns a function that writes the speech up to and including the class, leaving the
        // writer open. Each row then appends what its payload group needs: position and text for
        // public speech, the text alone for private speech, a channel number and text for a
        // channel.
        auto said = [wire](int internal) {
            return [wire, internal](int v) { return m(v).creatureSpeak(77, "Rat", 45, wire(internal)); };
        };
        // The line is expected for every speech, even where nothing changes. Internal 18 gives
        // "Translated incoming 04 into 12" with a table and "Translated incoming 12 into 12"
        // without one.
        auto translated = [wire, hex](int internal) {
            return std::vector<std::string>{"Translated incoming " + hex(wire(internal)) + " into " +
                                            hex(internal)};
        };
        // The columns used here are the name, the messages that come first, the message under
        // test, the expected events, the expected looks and, in last place, the printed lines.
        // Speech changes no look, hence the null there.
        std::vector<MessageCase> rows = {
            {"say", world, [=](int v) { return said(1)(v).pos(100, 101, 7).str("hello").bytes(); },
             events({"onPublicSpeak|1|" + id + "|Rat|" + level + "|100,101,7|hello"}), nullptr, nullptr,
             translated(1)},
            {"a shop keeper's words", world,
             [=](int v) { return said(18)(v).pos(100, 101, 7).str("wares").bytes(); },
             events({"onPublicSpeak|18|" + id + "|Rat|" + level + "|100,101,7|wares"}), nullptr, nullptr,
             translated(18)},
            {"private", world, [=](int v) { return said(4)(v).str("psst").bytes(); },
             events({"onPrivateSpeak|4|" + id + "|Rat|" + level + "|psst"}), nullptr, nullptr, translated(4)},
            {"private to a shop keeper", world, [=](int v) { return said(11)(v).str("trade").bytes(); },
             events({"onPrivateSpeak|11|" + id + "|Rat|" + level + "|trade"}), nullptr, nullptr,
             translated(11)},
            {"channel", world, [=](int v) { return said(5)(v).u16(4).str("all").bytes(); },
             events({"onChannelSpeak|5|" + id + "|Rat|" + level + "|4|all"}), nullptr, nullptr,
             translated(5)},
            {"channel of the highlighted kind", world,
             [=](int v) { return said(14)(v).u16(9).str("hi").bytes(); },
             events({"onChannelSpeak|14|" + id + "|Rat|" + level + "|9|hi"}), nullptr, nullptr,
             translated(14)},
        };
        // Internal 6 and 8 have no wire value in the tables, so these rows make sense only for the
        // plain numberings. With a table, a 6 on the wire would arrive as internal 4, private
        // speech. No event is expected, yet the translation line still is.
        if (plain) {
            // Read and dropped: a number and a text, or a text.
            rows.push_back({"number and text dropped", world,
                            [=](int v) { return said(6)(v).u32(12345).str("gone").bytes(); }, events({}),
                            nullptr, nullptr, translated(6)});
            rows.push_back({"text dropped", world, [=](int v) { return said(8)(v).str("gone").bytes(); },
                            events({}), nullptr, nullptr, translated(8)});
        } else {
            // A wire class the table does not know is public speech.
            const uint8_t unknown = n == TABLE_840 ? 16 : 15;
            // In 8.40 this text is printed without a newline, so the translation line follows on
            // the same line and the two are expected as one string. In 8.20 and 8.30 the newline
            // is there and two lines are expected.
            const std::string failed = "speakclass translatetointernal failed";
            const std::string line = "Translated incoming " + hex(unknown) + " into 01";
            rows.push_back(
                {"unknown class as public speech", world,
                 [=](int v) {
                     // The payload is a position and a text because the class has already become 1
                     // when the payload is read.
                     return m(v).creatureSpeak(5, "Rat", 6, unknown).pos(1, 2, 3).str("huh").bytes();
                 },
                 events({"onPublicSpeak|1|5|Rat|6|1,2,3|huh"}), nullptr, nullptr,
                 n == TABLE_840 ? std::vector<std::string>{failed + line}
                                : std::vector<std::string>{failed, line}});
        }
        // Wire 8 is internal 23 here, 17 in hexadecimal, while the 8.20 table gives 20 for the
        // same byte. The wire class is written directly because wire() has no case for 23.
        if (n == TABLE_840)
            rows.push_back({"channel class of 8.40",
                            world,
                            [](int v) { return m(v).creatureSpeak(1, "Rat", 2, 8).u16(3).str("x").bytes(); },
                            events({"onChannelSpeak|23|1|Rat|2|3|x"}),
                            nullptr,
                            nullptr,
                            {"Translated incoming 08 into 17"}});
        // Stays inside the loop, as these rows hold the numbers of this family and would fail for
        // the versions of another.
        runTable(rows, family.versions);
    }
}

// 17 to 38 pass the range test; the versions with tables translate them, the others keep them.
TEST_F(ProtocolGameTextTable, TextMessagesByNumbering)
{
    // 17 and 38 are the two ends of the accepted range, and 27 separates the tables: 8.40 knows it
    // and gives 24, while 8.20 and 8.30 do not and fall back to 22. Class 38 is in neither table,
    // so both give 22.
    for (const Family& family : FAMILIES) {
        const Numbering n = family.numbering;
        const bool plain = n == PLAIN_OLD || n == PLAIN;
        // The class is captured by value, since the returned function runs long after this call
        // has ended.
        auto text = [](uint8_t cls) {
            return [cls](int v) { return m(v).u8(0xB4).u8(cls).str("note").bytes(); };
        };
        std::vector<MessageCase> rows = {
            {"class 17", world, text(17),
             events({std::string("onTextMessage|") + (plain ? "17" : "25") + "|note"})},
            {"class 27", world, text(27),
             events({std::string("onTextMessage|") +
                     (plain            ? "27"
                      : n == TABLE_840 ? "24"
                                       : "22") +
                     "|note"})},
            {"class 38", world, text(38),
             events({std::string("onTextMessage|") + (plain ? "38" : "22") + "|note"})},
        };
        runTable(rows, family.versions);
    }
}

// None of these events carries a class number, so one table of expectations serves all versions of
// the run.
TEST_F(ProtocolGameTextTable, WindowsVipListAndDroppedMessages)
{
    // Colours and addons of 255 go on as received: none of them is used as an index.
    auto outfitWindow = [](int v) {
        // The look type keeps its default, which comes back as 128 in the expected event.
        WireOutfit o;
        o.head = o.body = o.legs = o.feet = o.addons = 255;
        // After the current outfit comes a count, then for each outfit its look type, name and
        // addons. The second look type, 300, does not fit in one byte, so a reader that took only
        // eight bits would give 44.
        return m(v)
            .u8(0xC8)
            .outfit(o)
            .u8(2)
            .u16(fx::OUTFIT)
            .str("Citizen")
            .u8(3)
            .u16(fx::OUTFIT_U16)
            .str("Hunter")
            .u8(255)
            .bytes();
    };
    // A longer list, in which each entry differs from its neighbours in all three fields, so a
    // skipped or shifted entry shows. The addons run through 0 to 3.
    auto manyOutfits = [](int v) {
        GameMessageWriter w(v);
        WireOutfit o;
        o.lookType = fx::OUTFIT_2;
        o.head = 1;
        o.body = 2;
        o.legs = 3;
        o.feet = 4;
        w.u8(0xC8).outfit(o).u8(25);
        for (int i = 1; i <= 25; ++i)
            w.u16(uint16_t(i)).str("o" + std::to_string(i)).u8(uint8_t(i % 4));
        return w.bytes();
    };
    // The event gives the current outfit as look type, four colours, item and addons, then the
    // count. The loop adds the entries by the same rule as the message: "1,o1,1", "2,o2,2", and
    // "4,o4,0" for the fourth.
    std::string many = "openOutfitWindow|130,1,2,3,4,0,0|25";
    for (int i = 1; i <= 25; ++i)
        many += "|" + std::to_string(i) + ",o" + std::to_string(i) + "," + std::to_string(i % 4);
    // The ids arrive as 5, 3, 7 on purpose: the events keep that order while the list is expected
    // sorted by id. Two later rows send this message first to have a filled list.
    auto vipStates = [](int v) {
        return m(v)
            .u8(0xD2)
            .u32(5)
            .str("Alice")
            .u8(1)
            .u8(0xD2)
            .u32(3)
            .str("Bob")
            .u8(2)
            .u8(0xD2)
            .u32(7)
            .str("Carl")
            .u8(0)
            .bytes();
    };
    std::vector<MessageCase> rows = {
        {"text window", world,
         [](int v) {
             // The four bytes of the first number all differ, so a wrong byte order cannot go
             // unnoticed: 0x01020304 is 16909060, but 67305985 when reversed.
             return m(v)
                 .u8(0x96)
                 .u32(0x01020304)
                 .u16(fx::PLAIN)
                 .u16(500)
                 .str("Dear diary")
                 .str("Knight")
                 .str("today")
                 .bytes();
         },
         events({"openTextWindow|16909060|105|500|Dear diary|Knight|today"})},
        {"opcode 0x97", world, [](int v) { return m(v).u8(0x97).u8(1).u32(2).str("three").bytes(); },
         events({})},
        {"outfit window",
         world,
         outfitWindow,
         events({"openOutfitWindow|128,255,255,255,255,0,255|2|128,Citizen,3|300,Hunter,255"}),
         nullptr,
         nullptr,
         {"Current outfit: 128 - 255 255 255 255 - 0"}},
        {"outfit window of 25 outfits",
         world,
         manyOutfits,
         events({many}),
         nullptr,
         nullptr,
         {"Current outfit: 130 - 1 2 3 4 - 0"}},
        {"outfit window while shown as an item",
         world,
         [](int v) {
             // Look type 0 means the item is shown instead. The event then has 0 for the colours
             // and the item, 105, in its sixth place.
             WireOutfit o;
             o.lookType = 0;
             o.lookItem = fx::PLAIN;
             return m(v).u8(0xC8).outfit(o).u8(1).u16(fx::OUTFIT).str("Citizen").u8(0).bytes();
         },
         events({"openOutfitWindow|0,0,0,0,0,105,0|1|128,Citizen,0"}),
         nullptr,
         nullptr,
         {"Current outfit: 0 - 0 0 0 0 - 105"}},
        // Any online value but 0 is online.
        {"VIP states", world, vipStates,
         events({"onVipState|5|Alice|1", "onVipState|3|Bob|1", "onVipState|7|Carl|0"}),
         looks({{"vip", "3 Bob on; 5 Alice on; 7 Carl off"}})},
        {"VIP state of a listed friend",
         [=](int v) {
             // Id 5 must already be listed as Alice and online. The new state then replaces name
             // and flag in place, and the list still has three entries.
             return std::vector<Bytes>{worldMessage(v), vipStates(v)};
         },
         [](int v) { return m(v).u8(0xD2).u32(5).str("Alicia").u8(0).bytes(); },
         events({"onVipState|5|Alicia|0"}), looks({{"vip", "3 Bob on; 5 Alicia off; 7 Carl off"}})},
        // Announced also for an id without entry, which stays without one.
        {"VIP login and logout",
         [=](int v) {
             // The list starts with Alice on and Carl off, so the logout of 5 and the login of 7
             // each change an entry.
             return std::vector<Bytes>{worldMessage(v), vipStates(v)};
         },
         [](int v) { return m(v).u8(0xD3).u32(7).u8(0xD4).u32(5).u8(0xD3).u32(9).u8(0xD4).u32(10).bytes(); },
         events({"onVipLogin|7", "onVipLogout|5", "onVipLogin|9", "onVipLogout|10"}),
         looks({{"vip", "3 Bob on; 5 Alice off; 7 Carl on"}})},
        {"tutorial hint", world, [](int v) { return m(v).u8(0xDC).u8(12).bytes(); },
         events({"showTutorialHint|12"})},
        {"minimap mark", world,
         [](int v) { return m(v).u8(0xDD).pos(100, 101, 7).u8(3).str("cave").bytes(); }, events({})},
        {"channel messages", world,
         [](int v) {
             // All these opcodes share one message, so each must be read to its exact end even
             // though none raises an event. Were one field of 0xAB missed, the next opcode would
             // be taken from the middle of a channel's data.
             return m(v)
                 .u8(0xAB)
                 .u8(2)
                 .u16(1)
                 .str("Game")
                 .u16(7)
                 .str("Trade")
                 .u8(0xAC)
                 .u16(7)
                 .str("Trade")
                 .u8(0xAD)
                 .str("Bob")
                 .u8(0xAE)
                 .u16(1)
                 .u8(0xAF)
                 .u16(2)
                 .u8(0xB0)
                 .u16(3)
                 .u8(0xB1)
                 .u16(4)
                 .u8(0xB2)
                 .u16(5)
                 .str("Party")
                 .u8(0xB3)
                 .u16(6)
                 .bytes();
         },
         events({})},
        // One byte: the count.
        {"no channels", world, [](int v) { return m(v).u8(0xAB).u8(0).bytes(); }, events({})},
        {"opcodes 0xF0 and 0xF1", world,
         [](int v) {
             // 0xF0 carries a 16-bit count, 2 here, and that many groups of a number, a text and a
             // byte. 0xF1 follows with a number, a byte and four texts, and is recognised only if
             // 0xF0 was consumed whole.
             return m(v)
                 .u8(0xF0)
                 .u16(2)
                 .u16(1)
                 .str("a")
                 .u8(1)
                 .u16(2)
                 .str("b")
                 .u8(2)
                 .u8(0xF1)
                 .u16(9)
                 .u8(2)
                 .str("c")
                 .str("d")
                 .str("e")
                 .str("f")
                 .bytes();
         },
         events({})},
    };
    runTable(rows);
}

}  // namespace
