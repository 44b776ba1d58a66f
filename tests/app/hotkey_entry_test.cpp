/*
 * Checks how a HotkeyEntry is loaded from and saved to the "hotkeys" section, where an index
 * selects a key name and a companion key ending in _istext tells text from object form. A
 * parameterised test parses short config texts into entries with known starting contents, so
 * fields that load leaves alone can be seen. The other tests pin the key names for indexes 0 to
 * 35, the exact keys and values save produces, and the trip from save back through load.
 */
#include "app/hotkey_entry.h"

#include "app/config_file.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Member order matters, because the rows below fill this struct by position in braces.
// item_subtype is absent, as the test compares it with a fixed value instead.
struct Expected {
    bool is_text;
    bool send_automatically;
    std::string text;
    uint16_t item_id;
    bool use_on_self;
    bool use_on_target;
    bool use_with_crosshair;
};

// start is what the entry holds before load. A row with a missing or unreadable value uses it to
// show which older contents survive.
struct ReadCase {
    // Also the suffix of the generated test's name, so it must be unique among the rows and made
    // of letters, digits or underscores.
    const char* name;
    int index;
    std::string lines;  // inside the "hotkeys" section
    HotkeyEntry start;
    Expected expected;
};

// text and send_automatically keep their defaults, which the object rows expect to be empty and
// false.
HotkeyEntry objectEntry(uint16_t id, bool self, bool target, bool crosshair)
{
    HotkeyEntry e;
    e.is_text = false;
    e.item_id = id;
    e.use_on_self = self;
    e.use_on_target = target;
    e.use_with_crosshair = crosshair;
    return e;
}

// is_text is left alone because a default entry is already of the text kind, as the
// OtherIndexIgnored row shows.
HotkeyEntry textEntry(bool send, const std::string& text)
{
    HotkeyEntry e;
    e.send_automatically = send;
    e.text = text;
    return e;
}

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// place of the struct's raw bytes.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class HotkeyReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(HotkeyReadTest, ReadsTheEntry)
{
    const ReadCase& c = GetParam();
    ConfigFile cfg;
    // Rows hold just the lines below the header, so an empty string stands for a section with no
    // entries.
    cfg.parse("[hotkeys]\n" + c.lines);
    HotkeyEntry e = c.start;
    e.item_subtype = 7;
    e.load(cfg, c.index);
    EXPECT_EQ(e.is_text, c.expected.is_text);
    EXPECT_EQ(e.send_automatically, c.expected.send_automatically);
    EXPECT_EQ(e.text, c.expected.text);
    EXPECT_EQ(e.item_id, c.expected.item_id);
    EXPECT_EQ(e.use_on_self, c.expected.use_on_self);
    EXPECT_EQ(e.use_on_target, c.expected.use_on_target);
    EXPECT_EQ(e.use_with_crosshair, c.expected.use_with_crosshair);
    EXPECT_EQ(e.item_subtype, 7);  // never read
}

// Text form loses exactly two leading characters: "1 hi" turns sending on and leaves "hi", while
// "0  x" leaves " x". Object form is an id and the self, target and crosshair flags, read in order
// until one fails. From "300 1 2 1", 300 and self are stored, the 2 is refused, and target and
// crosshair keep their starting values. 65536 exceeds 16 bits, so that row changes nothing. The
// companion 4294967297 is 2^32 + 1; cut to 32 bits it would read as 1 and wrongly select text.
INSTANTIATE_TEST_SUITE_P(
    Forms, HotkeyReadTest,
    ::testing::Values(
        ReadCase{"TextForm",
                 0,
                 "f1=\"1 hi\"\nf1_istext=\"1\"\n",
                 HotkeyEntry(),
                 {true, true, "hi", 0, false, false, false}},
        ReadCase{"ObjectForm",
                 13,
                 "f2_shift=\"150 0 1 0\"\nf2_shift_istext=\"0\"\n",
                 HotkeyEntry(),
                 {false, false, "", 150, false, true, false}},
        ReadCase{"ObjectFormAllFlags",
                 35,
                 "f12_ctrl=\"65535 1 1 1\"\nf12_ctrl_istext=\"0\"\n",
                 HotkeyEntry(),
                 {false, false, "", 65535, true, true, true}},
        ReadCase{"ObjectFormExtraBlanks",
                 24,
                 "f1_ctrl=\"  200   1\t0 1\"\nf1_ctrl_istext=\"0\"\n",
                 HotkeyEntry(),
                 {false, false, "", 200, true, false, true}},
        ReadCase{"OtherIndexIgnored",
                 1,
                 "f1=\"1 hi\"\nf1_istext=\"1\"\n",
                 HotkeyEntry(),
                 {true, false, "", 0, false, false, false}},
        ReadCase{
            "NothingStored", 5, "", textEntry(true, "keep"), {true, true, "keep", 0, false, false, false}},
        ReadCase{"MissingCompanionReadsTextForm",
                 2,
                 "f3=\"1 hello\"\n",
                 HotkeyEntry(),
                 {true, true, "hello", 0, false, false, false}},
        ReadCase{"CompanionAloneSetsKind",
                 2,
                 "f3_istext=\"0\"\n",
                 HotkeyEntry(),
                 {false, false, "", 0, false, false, false}},
        ReadCase{"CompanionNotOneIsObject",
                 2,
                 "f3=\"100 1 0 0\"\nf3_istext=\"2\"\n",
                 HotkeyEntry(),
                 {false, false, "", 100, true, false, false}},
        ReadCase{"CompanionHugeIsObject",
                 2,
                 "f3=\"100 1 0 0\"\nf3_istext=\"4294967297\"\n",
                 HotkeyEntry(),
                 {false, false, "", 100, true, false, false}},
        ReadCase{
            "OneCharacterText", 0, "f1=\"1\"\n", HotkeyEntry(), {true, true, "", 0, false, false, false}},
        ReadCase{"OnlyTwoCharactersRemoved",
                 0,
                 "f1=\"0  x\"\n",
                 textEntry(true, "old"),
                 {true, false, " x", 0, false, false, false}},
        ReadCase{"BadFlagKeepsSendButTakesText",
                 0,
                 "f1=\"5 abc\"\n",
                 textEntry(true, "old"),
                 {true, true, "abc", 0, false, false, false}},
        ReadCase{"EmptyTextValue",
                 0,
                 "f1=\"\"\n",
                 textEntry(true, "old"),
                 {true, true, "", 0, false, false, false}},
        ReadCase{"TextWithBrackets",
                 0,
                 "f1=\"1 sell [sword]\"\nf1_istext=\"1\"\n",
                 HotkeyEntry(),
                 {true, true, "sell [sword]", 0, false, false, false}},
        // Failed reads: the first field that cannot be read stops the rest.
        ReadCase{"IdTooLargeChangesNothing",
                 0,
                 "f1=\"65536 1 1 1\"\nf1_istext=\"0\"\n",
                 objectEntry(7, false, true, false),
                 {false, false, "", 7, false, true, false}},
        ReadCase{"IdHugeChangesNothing",
                 0,
                 "f1=\"99999999999999999999999 1 1 1\"\nf1_istext=\"0\"\n",
                 objectEntry(7, false, true, false),
                 {false, false, "", 7, false, true, false}},
        ReadCase{"NegativeIdChangesNothing",
                 0,
                 "f1=\"-5 1 1 1\"\nf1_istext=\"0\"\n",
                 objectEntry(7, false, true, false),
                 {false, false, "", 7, false, true, false}},
        ReadCase{"BadSecondFlagStopsThere",
                 0,
                 "f1=\"300 1 2 1\"\nf1_istext=\"0\"\n",
                 objectEntry(7, false, true, false),
                 {false, false, "", 300, true, true, false}},
        ReadCase{"TruncatedObjectForm",
                 0,
                 "f1=\"300 1\"\nf1_istext=\"0\"\n",
                 objectEntry(7, false, true, true),
                 {false, false, "", 300, true, true, true}},
        ReadCase{"WordInsteadOfId",
                 0,
                 "f1=\"sword 1 1 1\"\nf1_istext=\"0\"\n",
                 objectEntry(7, false, false, false),
                 {false, false, "", 7, false, false, false}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

// Indexes form three blocks of twelve: plain, shift and control. Index 13 is 12 + 1, hence
// f2_shift. Stored names put the modifier last, as in f1_shift, while display names put it first,
// as in Shift+F1.
TEST(HotkeyEntry, KeyAndDisplayNames)
{
    EXPECT_EQ(HotkeyEntry::keyName(0), "f1");
    EXPECT_EQ(HotkeyEntry::keyName(11), "f12");
    EXPECT_EQ(HotkeyEntry::keyName(12), "f1_shift");
    EXPECT_EQ(HotkeyEntry::keyName(13), "f2_shift");
    EXPECT_EQ(HotkeyEntry::keyName(24), "f1_ctrl");
    EXPECT_EQ(HotkeyEntry::keyName(35), "f12_ctrl");
    // These are C strings, for which EXPECT_EQ would compare addresses and not characters.
    EXPECT_STREQ(hotkeyKeyNames[0], "F1");
    EXPECT_STREQ(hotkeyKeyNames[11], "F12");
    EXPECT_STREQ(hotkeyKeyNames[12], "Shift+F1");
    EXPECT_STREQ(hotkeyKeyNames[23], "Shift+F12");
    EXPECT_STREQ(hotkeyKeyNames[24], "Control+F1");
    EXPECT_STREQ(hotkeyKeyNames[35], "Control+F12");
}

// Joins the entries in the order the section holds them, so a comparison also covers the order of
// value and companion. An entry that saves nothing gives an empty string.
std::string written(const HotkeyEntry& e, int index)
{
    ConfigSection s("hotkeys");
    e.save(s, index);
    std::string out;
    for (const ConfigEntry& entry : s.entries)
        out += entry.key + "=" + entry.value + ";";
    return out;
}

TEST(HotkeyEntry, WrittenForms)
{
    // The value precedes its companion, and send_automatically becomes the leading digit: true
    // with "hi" at index 0 gives "1 hi" under f1, then 1 under f1_istext.
    EXPECT_EQ(written(textEntry(true, "hi"), 0), "f1=1 hi;f1_istext=1;");
    EXPECT_EQ(written(textEntry(false, "sell [sword]"), 11), "f12=0 sell [sword];f12_istext=1;");
    EXPECT_EQ(written(objectEntry(150, false, true, false), 13), "f2_shift=150 0 1 0;f2_shift_istext=0;");
    EXPECT_EQ(written(objectEntry(3031, true, false, true), 35), "f12_ctrl=3031 1 0 1;f12_ctrl_istext=0;");
    // Nothing to keep: written as nothing, whatever the other members hold.
    HotkeyEntry emptyText = textEntry(true, "");
    // A usable item id does not rescue a text entry: with is_text set, the empty text alone
    // decides that nothing is written.
    emptyText.item_id = 150;
    EXPECT_EQ(written(emptyText, 0), "");
    // For the object kind an id of 0 means nothing to keep, even with all three flags set.
    EXPECT_EQ(written(objectEntry(0, true, true, true), 0), "");
    EXPECT_EQ(written(HotkeyEntry(), 0), "");
}

TEST(HotkeyEntry, WrittenEntriesReadBack)
{
    // The outer and doubled blanks must survive in the text, and 65535 is the largest id that 16
    // bits can hold.
    const HotkeyEntry entries[] = {textEntry(true, "hi"), textEntry(false, " two  blanks "),
                                   objectEntry(150, false, true, false),
                                   objectEntry(65535, true, true, true)};
    for (int i = 0; i < 4; ++i) {
        // A new config each round keeps earlier entries out. It passes from save to load in
        // memory, so the quoting used in the file's text plays no part here.
        ConfigFile cfg;
        // i * 11 gives 0, 11, 22 and 33, which are f1, f12, f11_shift and f10_ctrl, so all three
        // modifier blocks are used. save and load must get the same index.
        entries[i].save(*cfg.addSection("hotkeys"), i * 11);
        // Starts from defaults, so a field that differs from its default can only match if load
        // set it.
        HotkeyEntry back;
        back.load(cfg, i * 11);
        EXPECT_EQ(back.is_text, entries[i].is_text) << i;
        EXPECT_EQ(back.send_automatically, entries[i].send_automatically) << i;
        EXPECT_EQ(back.text, entries[i].text) << i;
        EXPECT_EQ(back.item_id, entries[i].item_id) << i;
        EXPECT_EQ(back.use_on_self, entries[i].use_on_self) << i;
        EXPECT_EQ(back.use_on_target, entries[i].use_on_target) << i;
        EXPECT_EQ(back.use_with_crosshair, entries[i].use_with_crosshair) << i;
    }
}

}  // namespace
