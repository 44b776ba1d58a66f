// The hotkey dialog inside a main menu on the SDL engine (dummy driver): the list of the 36 records,
// the editor of the selected one, the object buttons, Ok and Cancel, and the object pick they end.
#include <gtest/gtest.h>

#include <string>

#include "tests/ui/options/options_fixture.h"
#include "world/item.h"
#include "world/types/object_type_registry.h"

using namespace modes_test;

namespace {

// A main menu that counts the object picks the dialog starts and ends.
class PickingMenu : public GM_MainMenu {
public:
    void beginSelectObject() override { ++begun; }
    void endSelectObject() override { ++ended; }
    int begun = 0;
    int ended = 0;
};

class HotkeyDialogTest : public OptionsTest {
public:
    void SetUp() override
    {
        OptionsTest::SetUp();
        for (HotkeyEntry& record : options.hotkeys)
            record = HotkeyEntry();
    }
    void TearDown() override
    {
        OptionsTest::TearDown();
        for (HotkeyEntry& record : options.hotkeys)
            record = HotkeyEntry();
    }
    static winHotkeyOptions_t& dialog() { return windows().winHotkeys; }
    static void open()
    {
        GM_MainMenu::onOptionsClick(nullptr, nullptr);
        click(windows().btnHotkeys);
    }
    // Selecting entry i, as a click on it does (the list scrolls, so the entry may be out of view).
    static void select(int i) { winHotkeyOptions_t::onEntryClick(nullptr, &dialog().m_entries[i]); }
    static void retype(const std::string& text)
    {
        dialog().txtHotkey.TakeFocus(nullptr);
        while (!dialog().txtHotkey.GetCaption().empty())
            currentGameMode->keyPress(8);
        type(text);
    }
    static std::string caption(int i) { return dialog().m_entries[i].GetCaption(); }
    static tovelColor colour(int i) { return dialog().m_entries[i].m_textColor; }
    static bool sendUsable() { return dialog().chkSendAutomatically.m_box.m_onClick == &CheckBox::onClick; }
    static bool sendTicked() { return dialog().chkSendAutomatically.m_box.GetUserData() != nullptr; }
    static int heldButtons()
    {
        winHotkeyOptions_t& d = dialog();
        return d.btnUseOnYourself.m_held * 1 + d.btnUseOnTarget.m_held * 2 + d.btnUseOnCrosshair.m_held * 4;
    }
    static HotkeyEntry objectRecord(uint16_t id, bool self, bool target, bool crosshair)
    {
        HotkeyEntry r;
        r.is_text = false;
        r.item_id = id;
        r.use_on_self = self;
        r.use_on_target = target;
        r.use_with_crosshair = crosshair;
        return r;
    }
};

bool sameRecord(const HotkeyEntry& a, const HotkeyEntry& b)
{
    return a.is_text == b.is_text && a.send_automatically == b.send_automatically && a.text == b.text &&
           a.item_id == b.item_id && a.item_subtype == b.item_subtype && a.use_on_self == b.use_on_self &&
           a.use_on_target == b.use_on_target && a.use_with_crosshair == b.use_with_crosshair;
}

}  // namespace

// An opening lists every record by its key name, in the colour of its kind; the first usage flag
// that is set names an object record. Nothing is selected, the editor is empty.
TEST_F(HotkeyDialogTest, OpeningListsTheRecords)
{
    start();
    HotkeyEntry hello;
    hello.text = "hello";
    options.hotkeys[13] = hello;
    options.hotkeys[1] = objectRecord(150, true, true, false);
    options.hotkeys[2] = objectRecord(150, false, true, true);
    options.hotkeys[3] = objectRecord(150, false, false, true);
    options.hotkeys[4] = objectRecord(150, false, false, false);
    open();

    struct Row {
        int index;
        const char* caption;
        tovelColor colour;
    } rows[] = {
        {0, "F1: ", {1, 1, 1, 1}},
        {1, "F2: (use object on yourself)", {0, 0.95f, 0.4f, 1}},
        {2, "F3: (use object on target)", {0.1f, 0.2f, 0.9f, 1}},
        {3, "F4: (use object with crosshairs)", {0.2f, 0.2f, 0.7f, 1}},
        {4, "F5: ", {1, 1, 1, 1}},
        {11, "F12: ", {1, 1, 1, 1}},
        {13, "Shift+F2: hello", {1, 1, 1, 1}},
        {24, "Control+F1: ", {1, 1, 1, 1}},
        {35, "Control+F12: ", {1, 1, 1, 1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caption);
        EXPECT_EQ(caption(r.index), r.caption);
        EXPECT_FLOAT_EQ(colour(r.index).r, r.colour.r);
        EXPECT_FLOAT_EQ(colour(r.index).g, r.colour.g);
        EXPECT_FLOAT_EQ(colour(r.index).b, r.colour.b);
        EXPECT_FALSE(dialog().m_entries[r.index].m_backgroundEnabled);
    }
    EXPECT_EQ(dialog().lstHotkeys.m_items.size(), 36u);
    EXPECT_TRUE(dialog().lstHotkeys.NeedsScrollbar());
    EXPECT_EQ(dialog().m_selected, -1);
    EXPECT_EQ(dialog().m_previewItem, nullptr);
    EXPECT_EQ(dialog().txtHotkey.GetCaption(), "");
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &dialog().txtHotkey);
}

// A text is written into the selected record when another entry is selected: typed text makes a
// text hotkey (an object's fields stay until its editor is loaded again), an emptied box empties a
// text hotkey's text and leaves an object hotkey alone. Only a record with a text can be sent at once.
TEST_F(HotkeyDialogTest, TextsAreCommittedWhenAnotherEntryIsSelected)
{
    start();
    open();
    select(0);
    EXPECT_TRUE(dialog().m_entries[0].m_backgroundEnabled);
    EXPECT_FALSE(sendUsable()) << "an empty text cannot be sent";
    EXPECT_FLOAT_EQ(dialog().chkSendAutomatically.m_label.m_textColor.r, 0.5f);
    retype("hi");
    select(1);
    EXPECT_TRUE(options.hotkeys[0].is_text);
    EXPECT_EQ(options.hotkeys[0].text, "hi");
    EXPECT_FALSE(options.hotkeys[0].send_automatically);
    EXPECT_EQ(caption(0), "F1: hi");
    EXPECT_FALSE(dialog().m_entries[0].m_backgroundEnabled);
    EXPECT_TRUE(dialog().m_entries[1].m_backgroundEnabled);

    select(0);
    EXPECT_EQ(dialog().txtHotkey.GetCaption(), "hi");
    EXPECT_TRUE(sendUsable());
    EXPECT_FLOAT_EQ(dialog().chkSendAutomatically.m_label.m_textColor.r, 1.0f);
    click(dialog().chkSendAutomatically.m_box);
    select(1);
    EXPECT_TRUE(options.hotkeys[0].send_automatically);

    select(0);
    EXPECT_TRUE(sendTicked());
    retype("");
    select(1);
    EXPECT_TRUE(options.hotkeys[0].is_text);
    EXPECT_EQ(options.hotkeys[0].text, "");
    EXPECT_EQ(caption(0), "F1: ");

    options.hotkeys[5] = objectRecord(150, false, true, false);
    select(5);
    retype("");
    select(1);
    EXPECT_TRUE(sameRecord(options.hotkeys[5], objectRecord(150, false, true, false)))
        << "an emptied box changes no object hotkey";
    select(5);
    retype("say");
    select(1);
    EXPECT_TRUE(options.hotkeys[5].is_text);
    EXPECT_EQ(options.hotkeys[5].text, "say");
    EXPECT_EQ(options.hotkeys[5].item_id, 150) << "until the editor is loaded again";
    select(5);
    EXPECT_EQ(options.hotkeys[5].item_id, 0);
}

// An object record's editor: its preview, its usage held, the send box unusable. The usage buttons
// set one flag each at once; Clear Object leaves an empty text hotkey that uses the target.
TEST_F(HotkeyDialogTest, ObjectButtons)
{
    start();
    HotkeyEntry record = objectRecord(3031, false, false, true);
    record.item_subtype = 7;
    options.hotkeys[2] = record;
    open();
    select(2);
    ASSERT_NE(dialog().m_previewItem, nullptr);
    EXPECT_EQ(dialog().m_previewItem->getItemId(), 3031);
    EXPECT_EQ(dialog().m_previewItem->getCount(), 7);
    EXPECT_EQ(heldButtons(), 4);
    EXPECT_FALSE(sendUsable());
    EXPECT_EQ(dialog().txtHotkey.GetCaption(), "");

    struct Step {
        tovelButton& (*button)();
        bool self, target, crosshair;
        int held;
        const char* caption;
        float blue;
    } steps[] = {
        {[]() -> tovelButton& { return dialog().btnUseOnTarget; }, false, true, false, 2,
         "F3: (use object on target)", 0.9f},
        {[]() -> tovelButton& { return dialog().btnUseOnYourself; }, true, false, false, 1,
         "F3: (use object on yourself)", 0.4f},
        {[]() -> tovelButton& { return dialog().btnUseOnCrosshair; }, false, false, true, 4,
         "F3: (use object with crosshairs)", 0.7f},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.caption);
        click(s.button());
        const HotkeyEntry& r = options.hotkeys[2];
        EXPECT_EQ(r.use_on_self, s.self);
        EXPECT_EQ(r.use_on_target, s.target);
        EXPECT_EQ(r.use_with_crosshair, s.crosshair);
        EXPECT_EQ(heldButtons(), s.held);
        EXPECT_EQ(caption(2), s.caption);
        EXPECT_FLOAT_EQ(colour(2).b, s.blue);
        ASSERT_NE(dialog().m_previewItem, nullptr);
    }

    click(dialog().btnClearObject);
    const HotkeyEntry& r = options.hotkeys[2];
    EXPECT_TRUE(r.is_text);
    EXPECT_EQ(r.text, "");
    EXPECT_EQ(r.item_id, 0);
    EXPECT_FALSE(r.use_on_self);
    EXPECT_TRUE(r.use_on_target);
    EXPECT_FALSE(r.use_with_crosshair);
    EXPECT_EQ(r.item_subtype, 7);
    EXPECT_EQ(dialog().m_previewItem, nullptr);
    EXPECT_EQ(heldButtons(), 0);
    EXPECT_EQ(caption(2), "F3: ");
    EXPECT_FLOAT_EQ(colour(2).b, 1.0f);
}

// With no record selected, or a text record, the usage buttons and Clear Object change nothing.
TEST_F(HotkeyDialogTest, ObjectButtonsNeedASelectedObjectRecord)
{
    start();
    HotkeyEntry text;
    text.text = "hi";
    options.hotkeys[0] = text;
    options.hotkeys[1] = objectRecord(150, false, false, true);
    for (int selected : {-1, 0}) {
        SCOPED_TRACE(selected);
        open();
        if (selected >= 0)
            select(selected);
        EXPECT_EQ(dialog().m_selected, selected);
        for (tovelButton* b : {&dialog().btnUseOnYourself, &dialog().btnUseOnTarget,
                               &dialog().btnUseOnCrosshair, &dialog().btnClearObject})
            click(*b);
        EXPECT_TRUE(sameRecord(options.hotkeys[0], text));
        EXPECT_TRUE(sameRecord(options.hotkeys[1], objectRecord(150, false, false, true)));
        EXPECT_EQ(heldButtons(), 0);
        click(dialog().btnCancel);
    }
}

// Ok commits the editor, clears it and the selection, and saves; Cancel saves nothing and undoes
// nothing the object buttons did. Both end a pick in progress; Select Object starts one and leaves
// the dialog shown.
TEST_F(HotkeyDialogTest, OkAndCancelEndAPick)
{
    deleteCurrentGameMode();
    PickingMenu* picking = new PickingMenu();
    currentGameMode = picking;
    options.hotkeys[1] = objectRecord(150, false, false, true);
    open();
    select(1);
    click(dialog().btnSelectObject);
    EXPECT_EQ(picking->begun, 1);
    EXPECT_TRUE(dialog().window.IsVisible());
    click(dialog().btnUseOnTarget);
    writeSentinel();
    click(dialog().btnCancel);
    EXPECT_EQ(picking->ended, 1);
    EXPECT_EQ(configBytes(), SENTINEL);
    EXPECT_TRUE(options.hotkeys[1].use_on_target) << "Cancel undoes nothing";

    open();
    EXPECT_EQ(dialog().m_selected, -1);
    EXPECT_EQ(dialog().m_previewItem, nullptr);
    EXPECT_EQ(dialog().txtHotkey.GetCaption(), "");
    select(0);
    retype("hi");
    click(dialog().btnOk);
    EXPECT_EQ(picking->ended, 2);
    EXPECT_EQ(dialog().m_selected, -1);
    EXPECT_EQ(dialog().txtHotkey.GetCaption(), "");
    EXPECT_FALSE(sendTicked());
    EXPECT_FLOAT_EQ(dialog().chkSendAutomatically.m_label.m_textColor.a, 0.5f);
    EXPECT_FALSE(dialog().m_entries[0].m_backgroundEnabled);
    EXPECT_EQ(saved("hotkeys", "f1"), "0 hi");
    EXPECT_EQ(saved("hotkeys", "f1_istext"), "1");
    EXPECT_EQ(saved("hotkeys", "f2"), "150 0 1 0");
}

// The preview draws the record's object 6 pixels inside the preview panel, and nothing without one.
TEST_F(HotkeyDialogTest, PreviewDrawsTheObject)
{
    ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFile("Lumeth.dat", 854));
    start();
    options.hotkeys[0] = objectRecord(100, false, false, true);  // the sample data's grass
    open();
    winHotkeyOptions_t& d = dialog();
    fillScreen(MARKER);
    currentGameMode->redrawScene();
    const tovelRect r = d.pnlObject.m_rect;
    const Rgba empty = pixel(static_cast<int>(r.left) + 22, static_cast<int>(r.top) + 22);

    select(0);
    currentGameMode->redrawScene();
    const int left = static_cast<int>(r.left) + 6, top = static_cast<int>(r.top) + 6;
    const Rgba inside = pixel(left + 16, top + 16);
    EXPECT_NE(inside, empty);
    EXPECT_GT(inside.g, inside.r) << "grass";
    EXPECT_EQ(pixel(left - 2, top + 16), empty) << "from 6 pixels in";
    EXPECT_EQ(pixel(left + 16, top - 2), empty);

    deleteCurrentGameMode();
    ObjectTypeRegistry::getInstance()->unloadDataFile();
}
