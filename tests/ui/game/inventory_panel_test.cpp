/*
 * Checks the inventory panel's layout in its two forms, the pictures and texts it paints, and what
 * its buttons store, save and send. The fixture builds a panel on the game world's desktop at a
 * fixed place, and tests compare widget rectangles relative to the panel or recorded draw calls in
 * desktop coordinates. The panel takes its form and its held buttons from the global options when
 * it is built, so tests set those before calling make. Status icons, soul and capacity come from
 * the player's global state at paint time, so one panel serves a whole table of cases.
 */
#include "ui/game/inventory_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/recording_game_world_actions.h"
#include "tests/ui/game/side_column_fixture.h"
#include "toolkit/widgets/choice_grid_item.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/item_panel.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/inventory.h"

using namespace side_test;
using namespace map_test;

namespace {

// The panel at (2, 157) of the desktop, below the minimap and the health and mana panels.
class InventoryPanelTest : public SideColumnTest {
protected:
    // Dropping the panel uses the world's desktop, so it comes before the base class's tear-down.
    void TearDown() override
    {
        drop();
        SideColumnTest::TearDown();
    }
    // Replaces any earlier panel, so a reference returned by a previous call is dead afterwards.
    // Options that shape the panel must be set before this call.
    InventoryPanel& make()
    {
        drop();
        panel.reset(new InventoryPanel(world.get(), GM_Gameworld::onOptionsClick));
        world->m_desktop.AddChild(&panel->m_panel);
        panel->m_panel.SetPosition(2, 157);
        return *panel;
    }
    // The removal is only queued by the first call, and applying it takes the widget off the
    // desktop before the panel that owns it is destroyed. Without that the desktop would keep a
    // pointer to a dead widget. With no panel it does nothing, so make and TearDown can both call
    // it freely.
    void drop()
    {
        if (!panel)
            return;
        world->m_desktop.RemoveChildLater(&panel->m_panel);
        world->m_desktop.ApplyPendingRemovals();
        panel.reset();
    }
    std::unique_ptr<InventoryPanel> panel;
};

struct Place {
    float x, y, w, h;
};

// The handler is a plain function with no object to count in, so the count is kept here and a test
// sets it to zero before use.
int optionsClicks = 0;
void countOptionsClick(tovelPoint*, tovelContainer*)
{
    ++optionsClicks;
}

// Compares a widget's place relative to the panel, so the tables hold wherever the panel sits.
// With the panel at (2, 157), a toggle at (10, 160) on the desktop is at (8, 3).
void expectPlace(InventoryPanel& p, tovelContainer& widget, const Place& want, const char* what)
{
    tovelPoint at(widget.m_rect.left - p.m_panel.m_rect.left, widget.m_rect.top - p.m_panel.m_rect.top);
    EXPECT_EQ(at.x, want.x) << what;
    EXPECT_EQ(at.y, want.y) << what;
    EXPECT_EQ(widget.GetWidth(), want.w) << what;
    EXPECT_EQ(widget.GetHeight(), want.h) << what;
}

// Both forms, built from the option and reached through the toggle, back and forth.
TEST_F(InventoryPanelTest, ExpandedAndCollapsedForms)
{
    // One row holds all that differs between the forms. Places are relative to the panel, and the
    // icon numbers index the skin's icon buttons.
    struct Form {
        const char* name;
        bool collapsed;
        float height;
        Place options, help, stop, fight[3], chase[2], statusBar, safe;
        const char* optionsCaption;
        const char* helpCaption;
        int optionsIcon, helpIcon, toggleIcon;  // -1: the toolkit's own button skins
    };
    const Form expanded = {"expanded",
                           false,
                           170,
                           {120, 126, 50, 20},
                           {120, 148, 50, 20},
                           {120, 82, 50, 20},
                           {{124, 17, 20, 20}, {124, 37, 20, 20}, {124, 57, 20, 20}},
                           {{147, 17, 20, 20}, {147, 37, 20, 20}},
                           {8, 152, 108, 13},
                           {147, 57, 20, 20},
                           "Options",
                           "Help",
                           -1,
                           -1,
                           24};
    // Collapsed, Options and Help shrink to 20 px squares with an icon in place of the caption,
    // and the panel is 64 px high instead of 170.
    const Form collapsed = {"collapsed",
                            true,
                            64,
                            {125, 27, 20, 20},
                            {147, 27, 20, 20},
                            {125, 3, 42, 20},
                            {{57, 3, 20, 20}, {77, 3, 20, 20}, {97, 3, 20, 20}},
                            {{57, 25, 20, 20}, {77, 25, 20, 20}},
                            {8, 48, 108, 13},
                            {97, 27, 20, 20},
                            "",
                            "",
                            11,
                            10,
                            26};
    // Used for panels built in a form and for panels toggled into it, so a toggle that leaves one
    // widget behind fails just like a wrong build.
    auto check = [&](InventoryPanel& p, const Form& f) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(p.m_panel.GetWidth(), 170);
        EXPECT_EQ(p.m_panel.GetHeight(), f.height);
        expectPlace(p, p.m_optionsButton, f.options, "Options");
        expectPlace(p, p.m_helpButton, f.help, "Help");
        expectPlace(p, p.m_stopButton, f.stop, "Stop");
        for (int i = 0; i < 3; ++i)
            expectPlace(p, p.m_fightModeItems[i]->m_button, f.fight[i], "fight mode");
        for (int i = 0; i < 2; ++i)
            expectPlace(p, p.m_chaseModeItems[i]->m_button, f.chase[i], "chase mode");
        expectPlace(p, p.m_statusBar, f.statusBar, "status bar");
        expectPlace(p, p.m_safeModeButton, f.safe, "safe mode");
        EXPECT_EQ(p.m_optionsButton.GetCaption(), f.optionsCaption);
        EXPECT_EQ(p.m_helpButton.GetCaption(), f.helpCaption);
        EXPECT_EQ(p.m_helpButton.m_fontName, "minifont");
        EXPECT_EQ(p.m_optionsButton.m_skin, f.optionsIcon < 0 ? nullptr : &skin.m_iconButtons[f.optionsIcon]);
        EXPECT_EQ(p.m_optionsButton.m_highlightSkin,
                  f.optionsIcon < 0 ? nullptr : &skin.m_iconButtonsPressed[f.optionsIcon]);
        EXPECT_EQ(p.m_helpButton.m_skin, f.helpIcon < 0 ? nullptr : &skin.m_iconButtons[f.helpIcon]);
        EXPECT_EQ(p.m_toggleButton.m_skin, &skin.m_iconButtons[f.toggleIcon]);
        // The toggle carries the handler for the opposite change: a collapsed panel expands on a
        // click, an expanded one collapses.
        EXPECT_EQ(p.m_toggleButton.m_onClick,
                  f.collapsed ? &InventoryPanel::onExpandClick : &InventoryPanel::onCollapseClick);
        expectPlace(p, p.m_toggleButton, {8, 3, 12, 12}, "toggle");
        // The quests button, the two value boxes and the slots show only when expanded; the
        // collapsed frame takes their place otherwise.
        EXPECT_EQ(p.m_questsButton.IsVisible(), !f.collapsed);
        EXPECT_EQ(p.m_soulBox.IsVisible(), !f.collapsed);
        EXPECT_EQ(p.m_capacityBox.IsVisible(), !f.collapsed);
        EXPECT_EQ(p.m_collapsedFrame.IsVisible(), f.collapsed);
        for (int slot = 0; slot < InventoryPanel::SLOTS; ++slot) {
            ASSERT_NE(p.m_slots[slot], nullptr);
            EXPECT_EQ(p.m_slots[slot]->IsVisible(), !f.collapsed) << "slot " << slot + 1;
        }
    };

    check(make(), expanded);
    options.inventory_collapsed = true;
    check(make(), collapsed);

    // The toggle changes the form and stores it; the form reached equals the built one.
    options.inventory_collapsed = false;
    // A fresh panel in the expanded form, so the two clicks below cover both directions on the
    // same widgets.
    InventoryPanel& p = make();
    click(p.m_toggleButton);
    EXPECT_TRUE(options.inventory_collapsed);
    EXPECT_EQ(savedLine("inventory_collapsed"), "inventory_collapsed=\"1\"");
    check(p, collapsed);
    click(p.m_toggleButton);
    EXPECT_FALSE(options.inventory_collapsed);
    EXPECT_EQ(savedLine("inventory_collapsed"), "inventory_collapsed=\"0\"");
    check(p, expanded);
}

TEST_F(InventoryPanelTest, StatusBarShowsTheBitsInColumnOrderThenSkullAndEmblem)
{
    struct Icon {
        float dx, sx, sy;  // destination offset from the bar's left, source picture
    };
    struct Case {
        const char* name;
        uint32_t icons;
        bool player;
        uint32_t skull, emblem;
        std::vector<Icon> pictures;
    };
    // The pictures for bits 0 to 14, 10 px apart. The last starts 142 px from the bar's left
    // although the bar is 108 px wide, so the row is not cut at the bar's end.
    const std::vector<Icon> all = {{2, 279, 32},    {12, 288, 32},   {22, 297, 32},  {32, 306, 32},
                                   {42, 279, 41},   {52, 288, 41},   {62, 297, 41},  {72, 306, 41},
                                   {82, 279, 59},   {92, 279, 68},   {102, 279, 77}, {112, 279, 86},
                                   {122, 307, 148}, {132, 310, 191}, {142, 310, 182}};
    // Set bits are packed without gaps: 0x4002 puts its second picture at 12, not at the place it
    // has in the full row. The order is not that of the bit values, as 0x0080 comes before 0x0008.
    // Skull and emblem take the next free places, so a skull value without a picture leaves its
    // place to the emblem, and emblems 1 and 3 share one picture.
    const Case cases[] = {
        {"nothing set", 0, true, 0, 0, {}},
        {"0x0002 and 0x4000", 0x4002, true, 0, 0, {{2, 288, 32}, {12, 310, 182}}},
        {"0x0080 before 0x0008", 0x0088, true, 0, 0, {{2, 306, 32}, {12, 279, 41}}},
        {"every bit, bit 15 untested", 0xFFFF, true, 0, 0, all},
        {"skull 1", 0, true, 1, 0, {{2, 288, 50}}},
        {"skull 2 after an icon", 0x0001, true, 2, 0, {{2, 279, 32}, {12, 279, 50}}},
        {"skull 5", 0, true, 5, 0, {{2, 342, 200}}},
        {"skull 6 takes no room", 0, true, 6, 3, {{2, 251, 218}}},
        {"skull 3 and the emblem", 0, true, 3, 1, {{2, 297, 50}, {12, 251, 218}}},
        {"skull 4", 0, true, 4, 0, {{2, 306, 50}}},
        {"no player creature: icons only", 0x0004, false, 1, 1, {{2, 297, 32}}},
    };
    make();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the creature of the case before, so that the last case really runs without a
        // player creature and its skull and emblem of 1 must not show.
        Creatures::getInstance()->clear();
        if (c.player) {
            Creature* me = addCreature(PLAYER_ID, "me", nullptr);
            me->skull = c.skull;
            me->emblem = c.emblem;
        }
        PlayerGlobals::getInstance()->icons = c.icons;
        paint();
        // The bar at (10, 309) of the desktop.
        std::vector<RecordedCall> blits;
        // The sheet also supplies the rest of the panel, so only blits within the bar's 13 px of
        // height are kept.
        for (const RecordedCall& b : sheetBlits())
            if (b.y >= 309 && b.y < 322)
                blits.push_back(b);
        // One more than the icons, for the bar's own background, which is drawn first so that the
        // icons lie on top of it.
        ASSERT_EQ(blits.size(), c.pictures.size() + 1);
        EXPECT_EQ(blits[0].x, 10);
        EXPECT_EQ(blits[0].y, 309);
        EXPECT_EQ(blits[0].sx, 98);
        EXPECT_EQ(blits[0].sy, 240);
        EXPECT_EQ(blits[0].w, 108);
        EXPECT_EQ(blits[0].h, 13);
        for (size_t i = 0; i < c.pictures.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(blits[i + 1].x, 10 + c.pictures[i].dx);
            // Icons sit 2 px below the top of the bar: 309 + 2.
            EXPECT_EQ(blits[i + 1].y, 311);
            EXPECT_EQ(blits[i + 1].sx, c.pictures[i].sx);
            EXPECT_EQ(blits[i + 1].sy, c.pictures[i].sy);
            EXPECT_EQ(blits[i + 1].w, 9);
            EXPECT_EQ(blits[i + 1].h, 9);
        }
    }
}

// "Soul:" and "Cap:" over the value, centred in the 32-px box, or from its left edge when wider.
TEST_F(InventoryPanelTest, SoulAndCapacityValuesCentredInTheirBoxes)
{
    // A value starts at half the room left over, rounded down: three digits are 21 px wide, so (32
    // - 21) / 2 = 5.5 gives 5, and one digit gives 12. Six digits need 42 px, more than the box
    // has, and start at its left edge. A capacity of 0xFFFFFFFF prints as -1, two characters,
    // hence 9.
    struct Case {
        const char* name;
        uint32_t soul, capacity;
        int soulX, capacityX;  // of the values, on the desktop (7 px a character)
        std::string soulText, capacityText;
    };
    // The soul box at (10, 285), the capacity box at (85, 285).
    const Case cases[] = {
        {"zeros", 0, 0, 10 + 12, 85 + 12, "0", "0"},
        {"three digits", 200, 400, 10 + 5, 85 + 5, "200", "400"},
        {"wider than the box", 123456, 1234567, 10, 85, "123456", "1234567"},
        {"capacity read as a signed value", 1, 0xFFFFFFFFu, 10 + 12, 85 + 9, "1", "-1"},
    };
    InventoryPanel& p = make();
    EXPECT_EQ(p.m_soulBox.GetHeight(), 19);
    EXPECT_EQ(p.m_capacityBox.GetHeight(), 20);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Stat 6 holds the soul and stat 2 the capacity.
        PlayerGlobals::getInstance()->setStat(6, c.soul);
        PlayerGlobals::getInstance()->setStat(2, c.capacity);
        paint();
        std::vector<RecordedCall> texts = engine->callsOf(RecordedCall::DRAW_TEXT);
        std::vector<RecordedCall> boxes;
        // Keeps the texts of the two boxes by their height on the desktop, as other parts of the
        // panel draw text as well.
        for (const RecordedCall& t : texts)
            if (t.y >= 285 && t.y < 305)
                boxes.push_back(t);
        ASSERT_EQ(boxes.size(), 4u);
        // The expected order is label, then value, for soul and then capacity. Labels start 6 px
        // right of and 1 px below the box's corner, values 9 px below its top.
        const struct {
            const char* text;
            const char* font;
            float x, y;
        } want[] = {{"Soul:", "minifont", 16, 286},
                    {c.soulText.c_str(), "aafont", float(c.soulX), 294},
                    {"Cap:", "minifont", 91, 286},
                    {c.capacityText.c_str(), "aafont", float(c.capacityX), 294}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(boxes[i].text, want[i].text);
            EXPECT_EQ(boxes[i].file, want[i].font);
            EXPECT_EQ(boxes[i].x, want[i].x) << want[i].text;
            EXPECT_EQ(boxes[i].y, want[i].y) << want[i].text;
            EXPECT_EQ(boxes[i].index, 215);
        }
    }
}

// The ten slots of the inventory, where the table puts them, each showing its empty-slot picture
// until the slot holds an item.
TEST_F(InventoryPanelTest, TenSlotsOfTheInventoryWithTheirEmptyPictures)
{
    // Row i belongs to slot i + 1: its place in the panel, then where its empty picture lies on
    // the sheet.
    struct Slot {
        float x, y, pictureX, pictureY;
    } const table[InventoryPanel::SLOTS] = {
        {45, 3, 128, 0}, {8, 17, 96, 0},    {83, 17, 160, 0},   {45, 40, 96, 32}, {83, 54, 224, 0},
        {8, 54, 192, 0}, {45, 77, 128, 32}, {45, 115, 224, 32}, {8, 91, 160, 32}, {83, 91, 192, 32}};
    InventoryPanel& p = make();
    paint();
    const std::vector<RecordedCall> blits = sheetBlits();
    for (int i = 0; i < InventoryPanel::SLOTS; ++i) {
        SCOPED_TRACE(i + 1);
        ItemPanel& slot = *p.m_slots[i];
        expectPlace(p, slot, {table[i].x, table[i].y, 32, 32}, "slot");
        EXPECT_EQ(slot.m_container, Inventory::getInstance());
        EXPECT_EQ(slot.m_index, i + 1);
        // The slot number counts from 1 and goes into both the index and the second coordinate, so
        // the first slot is at (0xFFFF, 1, 0).
        EXPECT_EQ(slot.m_position, Position(0xFFFF, uint32_t(i + 1), 0));
        EXPECT_EQ(slot.m_stackPos, 0);
        EXPECT_TRUE(slot.m_showEmptyPicture);
        EXPECT_EQ(slot.m_emptyPictureX, table[i].pictureX);
        EXPECT_EQ(slot.m_emptyPictureY, table[i].pictureY);
        // Counts the blits that match in place, source and size. Exactly one is expected, so a
        // picture drawn twice fails as well as one left out.
        int drawn = 0;
        for (const RecordedCall& c : blits)
            drawn += c.x == slot.m_rect.left && c.y == slot.m_rect.top && c.sx == table[i].pictureX &&
                     c.sy == table[i].pictureY && c.w == 32 && c.h == 32;
        EXPECT_EQ(drawn, 1) << "the empty-slot picture";
    }
}

// The panel acts on the game world it was made for: each toggle re-stacks that world's column, the
// slots are made for it, and "Options" runs the handler the panel was given. Made for none, the
// toggle only changes the form.
TEST_F(InventoryPanelTest, TheToggleRestacksTheGameWorldsColumn)
{
    // Declared before the panel, so that it outlives the panel and slots that point to it.
    testsupport::RecordingGameWorldActions recorder;
    InventoryPanel p(&recorder, countOptionsClick);
    for (ItemPanel* slot : p.m_slots)
        EXPECT_EQ(slot->m_gameWorld, &recorder);
    // The handler is called directly because this panel is on no desktop that could pass it a
    // click.
    p.m_toggleButton.m_onClick(nullptr, &p.m_toggleButton);
    EXPECT_EQ(p.m_panel.GetHeight(), 64);
    p.m_toggleButton.m_onClick(nullptr, &p.m_toggleButton);
    EXPECT_EQ(p.m_panel.GetHeight(), 170);
    // One call for each toggle and nothing else; this is checked before the options button is
    // used.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"relayoutSidebar", "relayoutSidebar"}));
    optionsClicks = 0;
    p.m_optionsButton.m_onClick(nullptr, &p.m_optionsButton);
    EXPECT_EQ(optionsClicks, 1);

    // The two toggles above left the option expanded again, so this panel starts at 170 px and one
    // click takes it to 64. The recorder's count staying at two shows that the click did not reach
    // the other panel's world.
    InventoryPanel alone(nullptr, nullptr);
    alone.m_toggleButton.m_onClick(nullptr, &alone.m_toggleButton);
    EXPECT_EQ(alone.m_panel.GetHeight(), 64);
    EXPECT_EQ(recorder.calls.size(), 2u);
}

// The buttons start from the options and every click stores, sends and saves the three modes.
TEST_F(InventoryPanelTest, FightChaseAndSafeModesAreSentAndSaved)
{
    // The request has three mode bytes above version 760 and two at 760, so both sides of that
    // limit are run.
    for (int version : {854, 760}) {
        SCOPED_TRACE(version);
        const bool secure = version > 760;
        // The fight mode option counts from 1 and its buttons from 0, so 3 holds the button at
        // index 2. The chase mode option counts from 0 like its buttons.
        options.battlemode = 3;
        options.chasemode = 1;
        options.safemode = true;
        InventoryPanel& p = make();
        EXPECT_TRUE(p.m_fightModeItems[2]->m_button.m_held);
        EXPECT_FALSE(p.m_fightModeItems[0]->m_button.m_held);
        EXPECT_TRUE(p.m_chaseModeItems[1]->m_button.m_held);
        EXPECT_TRUE(p.m_safeModeButton.m_held);
        // Builds the expected request as hex: a0, then fight, chase and safe mode. At 760 the
        // first four digits are kept, which drops the safe mode: "020101" becomes a00201.
        auto modes = [&](const char* bytes) {
            return std::string("a0") + (secure ? bytes : std::string(bytes, 4));
        };
        // The steps build on each other: each expected request holds all three modes as earlier
        // steps left them, so fight mode 2 stays in each request after the first click. Clicking
        // the held button sends the same request again, and at 760 a safe mode click still sends
        // one, with unchanged bytes. The lambdas refer to the panel, which must stay alive until
        // they have run.
        const std::vector<Step> steps = {
            {"fight mode 2",
             [&] {
                 click(p.m_fightModeItems[1]->m_button);
                 EXPECT_EQ(savedLine("battlemode"), "battlemode=\"2\"");
                 EXPECT_TRUE(p.m_fightModeItems[1]->m_button.m_held);
                 // Holding one fight mode releases the one held before.
                 EXPECT_FALSE(p.m_fightModeItems[2]->m_button.m_held);
             },
             modes("020101")},
            {"the held one again", [&] { click(p.m_fightModeItems[1]->m_button); }, modes("020101")},
            {"chase mode 0",
             [&] {
                 click(p.m_chaseModeItems[0]->m_button);
                 EXPECT_EQ(savedLine("chasemode"), "chasemode=\"0\"");
             },
             modes("020001")},
            {"safe mode off",
             [&] {
                 click(p.m_safeModeButton);
                 EXPECT_FALSE(options.safemode);
                 EXPECT_FALSE(p.m_safeModeButton.m_held);
                 EXPECT_EQ(savedLine("safemode"), "safemode=\"0\"");
             },
             modes("020000")},
            {"safe mode on again",
             [&] {
                 click(p.m_safeModeButton);
                 EXPECT_TRUE(options.safemode);
                 EXPECT_TRUE(p.m_safeModeButton.m_held);
                 EXPECT_EQ(savedLine("safemode"), "safemode=\"1\"");
             },
             modes("020001")},
            {"Stop, Quests and Help send nothing",
             [&] {
                 click(p.m_stopButton);
                 click(p.m_questsButton);
                 click(p.m_helpButton);
             },
             ""},
        };
        expectRequests(version, steps);
    }
}

}  // namespace
