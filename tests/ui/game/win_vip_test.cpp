#include "ui/game/win_vip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/clipboard.h"
#include "app/options.h"
#include "tests/support/private_session.h"
#include "tests/ui/game/game_window_fixture.h"
#include "toolkit/tovel_message_box.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "ui/game/side_buttons_panel.h"
#include "world/vip_list.h"

using uitest::GameWindowTest;

namespace {

const uint32_t ALICE = 0x10000001;
const uint32_t BOB = 0x10000005;
const uint32_t CAROL = 0x10000003;
const uint32_t DAVE = 0x10000009;

const tovelColor ONLINE(0.3725f, 0.9686f, 0.3725f, 1.0f);
const tovelColor OFFLINE(0.9686f, 0.3725f, 0.3725f, 1.0f);

class VipWindowTest : public GameWindowTest {
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        VipList* vips = VipList::getInstance();
        vips->clear();
        vips->setEntry(BOB, "Bob", false);
        vips->setEntry(CAROL, "Carol", true);
        vips->setEntry(ALICE, "Alice", true);
    }
    void TearDown() override
    {
        window.reset();
        VipList::getInstance()->clear();
        GameWindowTest::TearDown();
    }

    // The window on the game world's desktop at (400, 100), as the side column would hold it.
    void open()
    {
        window.reset(new winVIP_t(world.get()));
        window->m_window.SetPosition(400, 100);
        world->m_desktop.AddChild(&window->m_window);
        world->m_desktop.AddChild(&window->m_addDialog.m_window);
        world->m_desktop.AddChild(&window->m_editDialog.m_window);
        paint();
    }

    // A VIP event as the game world passes it on: the store changed first, then the window.
    void event(uint32_t id, const std::string& name, bool online)
    {
        VipList::getInstance()->setEntry(id, name, online);
        window->refresh(id);
    }

    tovelPanel& row(uint32_t id) { return *window->m_rows.at(id); }

    // A click on the row with the button, as the game world hands it to the widgets.
    void clickRow(uint32_t id, int button)
    {
        paint();
        const tovelRect r = row(id).m_rect;
        lastMouseButton = button;
        uitest::clickAt(world->m_desktop, r.left + 5, r.top + 5);
    }

    // The entry of the open popup with that text, chosen as a left release on it does; what it
    // printed. The next frame removes the popup.
    std::string choose(const std::string& text)
    {
        std::string out;
        EXPECT_NE(world->m_popup, nullptr);
        if (!world->m_popup)
            return out;
        Popup& popup = *world->m_popup;
        size_t i = 0;
        while (i < popup.m_items.size() && popup.m_items[i]->m_text != text)
            ++i;
        EXPECT_LT(i, popup.m_items.size()) << "no entry " << text;
        out = quietly([&] {
            popup.click(static_cast<int>(popup.m_panel.GetX() + popup.m_list.GetX()) + 5,
                        static_cast<int>(popup.m_panel.GetY() + popup.m_list.GetY()) + 14 * int(i) + 7);
        });
        quietly([&] { world->renderScene(); });
        EXPECT_EQ(world->m_popup, nullptr);
        return out;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        if (world->m_popup)
            for (const auto& item : world->m_popup->m_items)
                out.push_back(item->m_text);
        return out;
    }
    // The message boxes on the desktop, as "title|text".
    std::vector<std::string> boxes() const
    {
        std::vector<std::string> out;
        for (tovelContainer* child : world->m_desktop.m_children)
            if (tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(child))
                out.push_back(box->GetCaption() + "|" + box->m_text);
        return out;
    }

    std::unique_ptr<winVIP_t> window;
};

struct Shown {
    uint32_t id;
    float y;  // -1: hidden
    bool online;
};

// Visible rows stacked from 0 in the order they were added, with no gaps; hidden rows take none.
void expectRows(winVIP_t& window, const std::vector<Shown>& shown)
{
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.id);
        tovelPanel& row = *window.m_rows.at(s.id);
        EXPECT_EQ(row.IsVisible(), s.y >= 0);
        if (s.y >= 0) {
            EXPECT_EQ(row.GetY(), s.y);
            EXPECT_EQ(row.GetHeight(), 14);
        }
        const tovelColor expected = s.online ? ONLINE : OFFLINE;
        EXPECT_FLOAT_EQ(row.m_textColor.r, expected.r);
        EXPECT_FLOAT_EQ(row.m_textColor.g, expected.g);
        EXPECT_FLOAT_EQ(row.m_textColor.b, expected.b);
        EXPECT_FLOAT_EQ(row.m_textColor.a, 1.0f);
    }
    float visible = 0;
    for (const Shown& s : shown)
        visible += s.y >= 0 ? 14 : 0;
    EXPECT_EQ(window.m_list.m_totalHeight, visible);
    EXPECT_EQ(window.m_rows.size(), shown.size());
}

TEST_F(VipWindowTest, RowsFollowTheEventsAndTheOfflineFilter)
{
    startWorld();
    open();
    EXPECT_EQ(window->m_window.GetHeight(), 40);
    EXPECT_EQ(window->m_window.GetCaption(), "VIP");
    // The VIPs at construction by ascending id, each row a white-less caption without background.
    EXPECT_EQ(window->m_list.m_items, (std::vector<tovelContainer*>{&row(ALICE), &row(CAROL), &row(BOB)}));
    EXPECT_EQ(row(BOB).GetCaption(), "Bob");
    EXPECT_FALSE(row(BOB).m_backgroundEnabled);
    EXPECT_EQ(row(BOB).GetWidth(), 160 - window->m_list.GetScrollbarSpace());

    struct Step {
        const char* name;
        std::function<void()> act;
        std::vector<Shown> rows;
    };
    const std::vector<Step> steps = {
        {"at construction", [] {}, {{ALICE, 0, true}, {CAROL, 14, true}, {BOB, 28, false}}},
        {"filter on from the popup, whose entry read Hide",
         [&] {
             clickRow(CAROL, 3);
             EXPECT_EQ(entries().at(8), "Hide offline VIPs");
             choose("Hide offline VIPs");
             EXPECT_TRUE(options.hideofflinevips);
         },
         {{ALICE, 0, true}, {CAROL, 14, true}, {BOB, -1, false}}},
        {"Bob logs in",
         [&] { event(BOB, "Bob", true); },
         {{ALICE, 0, true}, {CAROL, 14, true}, {BOB, 28, true}}},
        {"Carol logs out",
         [&] { event(CAROL, "Carol", false); },
         {{ALICE, 0, true}, {CAROL, -1, false}, {BOB, 14, true}}},
        {"a new VIP offline: a hidden row at the end",
         [&] { event(DAVE, "Dave", false); },
         {{ALICE, 0, true}, {CAROL, -1, false}, {BOB, 14, true}, {DAVE, -1, false}}},
        {"filter off, the entry read Show",
         [&] {
             clickRow(ALICE, 3);
             EXPECT_EQ(entries().at(8), "Show offline VIPs");
             choose("Show offline VIPs");
             EXPECT_FALSE(options.hideofflinevips);
         },
         {{ALICE, 0, true}, {CAROL, 14, false}, {BOB, 28, true}, {DAVE, 42, false}}},
        {"a renamed VIP keeps its place",
         [&] {
             event(CAROL, "Caroline", false);
             EXPECT_EQ(row(CAROL).GetCaption(), "Caroline");
         },
         {{ALICE, 0, true}, {CAROL, 14, false}, {BOB, 28, true}, {DAVE, 42, false}}},
        {"an event for an id the store lacks changes nothing",
         [&] {
             window->refresh(0x10000077);
             EXPECT_EQ(window->m_rows.count(0x10000077), 0u);
         },
         {{ALICE, 0, true}, {CAROL, 14, false}, {BOB, 28, true}, {DAVE, 42, false}}},
        {"filter on again, Dave logs in",
         [&] {
             clickRow(ALICE, 3);
             choose("Hide offline VIPs");
             event(DAVE, "Dave", true);
         },
         {{ALICE, 0, true}, {CAROL, -1, false}, {BOB, 14, true}, {DAVE, 28, true}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        expectRows(*window, s.rows);
    }
    // More rows than 40 px: the list scrolls.
    EXPECT_TRUE(window->m_list.NeedsScrollbar());
}

// The selection mark follows every click on a row; only a right click opens the popup, and an
// event of the marked VIP takes the mark away.
TEST_F(VipWindowTest, ClicksMarkARowAndARefreshClearsTheMark)
{
    startWorld();
    open();
    auto marked = [&] {
        std::vector<uint32_t> out;
        for (auto& r : window->m_rows)
            if (r.second->m_backgroundEnabled)
                out.push_back(r.first);
        return out;
    };
    clickRow(BOB, 1);
    EXPECT_EQ(marked(), std::vector<uint32_t>{BOB});
    EXPECT_EQ(world->m_popup, nullptr);
    const tovelColor mark = row(BOB).m_backgroundColor;
    EXPECT_FLOAT_EQ(mark.r, 0.4f);
    EXPECT_FLOAT_EQ(mark.a, 1.0f);

    clickRow(ALICE, 3);
    EXPECT_EQ(marked(), std::vector<uint32_t>{ALICE});
    ASSERT_NE(world->m_popup, nullptr);
    EXPECT_EQ(world->m_popup->m_subject, window.get());
    EXPECT_EQ(window->m_selectedId, ALICE);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Edit Alice", "Remove Alice", "Message to Alice", "-",
                                                   "Add new VIP", "Sort by name", "Sort by type",
                                                   "Sort by status", "Hide offline VIPs", "-", "Copy name"}));
    // A second right click closes the popup.
    clickRow(CAROL, 3);
    ASSERT_NE(world->m_popup, nullptr);
    EXPECT_TRUE(world->m_popup->m_done);
    quietly([&] { world->renderScene(); });

    event(CAROL, "Carol", true);
    EXPECT_EQ(marked(), std::vector<uint32_t>{});
}

TEST_F(VipWindowTest, SortEntriesShowTheUnfinishedBoxAndChangeNothing)
{
    startWorld();
    open();
    for (const char* sort : {"Sort by name", "Sort by type", "Sort by status"}) {
        clickRow(BOB, 3);
        choose(sort);
    }
    const std::string box = "TODO|This functionality is not yet finished";
    EXPECT_EQ(boxes(), (std::vector<std::string>{box, box, box}));
    expectRows(*window, {{ALICE, 0, true}, {CAROL, 14, true}, {BOB, 28, false}});
}

// "Message to" makes the VIP's console active; for a VIP no longer in the store the name is
// empty, which names the default console.
TEST_F(VipWindowTest, MessageToOpensTheVipsConsole)
{
    startWorld();
    open();
    clickRow(CAROL, 3);
    EXPECT_EQ(choose("Message to Carol"), "Creating console for speaker\n");
    ASSERT_NE(world->m_activeConsole, nullptr);
    EXPECT_EQ(world->m_activeConsole->m_name, "Carol");
    EXPECT_EQ(world->m_consoles.size(), 2u);

    clickRow(BOB, 3);
    VipList::getInstance()->removeEntry(BOB);
    EXPECT_EQ(choose("Message to Bob"), "");
    EXPECT_EQ(world->m_activeConsole, world->m_consoles.front());
    EXPECT_EQ(world->m_consoles.size(), 2u);
}

// Edit shows the dialog with the name; its Ok and Cancel only empty the description: the type
// and the notify box stay for the next opening, and nothing is sent.
TEST_F(VipWindowTest, EditDialogStoresAndSendsNothing)
{
    startGame(854, 0);
    open();
    clickRow(CAROL, 3);
    choose("Edit Carol");
    winEditVIP_t& edit = window->m_editDialog;
    EXPECT_TRUE(edit.m_window.IsVisible());
    EXPECT_FALSE(window->m_addDialog.m_window.IsVisible());
    EXPECT_EQ(edit.m_nameLabel.GetCaption(), "Carol");
    EXPECT_EQ(edit.m_window.GetX(), 328 - edit.m_window.GetWidth() / 2);
    EXPECT_EQ(edit.m_typeGrid.m_selected, edit.m_typeItems[0]);

    for (tovelButton* button : {&edit.m_okButton, &edit.m_cancelButton}) {
        SCOPED_TRACE(button->GetCaption());
        paint();
        uitest::clickAt(world->m_desktop, edit.m_typeItems[7]->m_button.m_rect.left + 4,
                        edit.m_typeItems[7]->m_button.m_rect.top + 4);
        uitest::clickAt(world->m_desktop, edit.m_notifyBox.m_box.m_rect.left + 4,
                        edit.m_notifyBox.m_box.m_rect.top + 4);
        edit.m_descriptionBox.SetCaption("old friend");
        uitest::clickAt(world->m_desktop, button->m_rect.left + 5, button->m_rect.top + 5);
        EXPECT_FALSE(edit.m_window.IsVisible());
        EXPECT_EQ(edit.m_descriptionBox.GetCaption(), "");
        EXPECT_EQ(edit.m_typeGrid.m_selected, edit.m_typeItems[7]);
        clickRow(ALICE, 3);
        choose("Edit Alice");
        EXPECT_EQ(edit.m_nameLabel.GetCaption(), "Alice");
        EXPECT_EQ(edit.m_typeGrid.m_selected, edit.m_typeItems[7]);
        // The notify box was ticked by the first round and unticked by the second.
        EXPECT_EQ(edit.m_notifyBox.m_box.GetUserData() != nullptr, button == &edit.m_okButton);
    }
    EXPECT_EQ(finishGame(), std::vector<std::string>{});
}

TEST_F(VipWindowTest, EditDialogPaintsTheTypeIconsFromTheSheet)
{
    engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
    winEditVIP_t edit;
    edit.m_window.SetPosition(50, 60);
    edit.m_window.SetVisible(true);
    engine->clearCalls();
    edit.m_window.Paint();
    std::vector<RecordedCall> blits;
    for (const RecordedCall& c : engine->callsOf(RecordedCall::BLIT))
        if (c.file == "Lumeth.pic" && c.index == 3 && c.w == 12 && c.h == 12)
            blits.push_back(c);
    ASSERT_EQ(blits.size(), 10u);
    const float sx[10] = {289, 301, 313, 325, 337, 289, 301, 313, 325, 337};
    for (int t = 1; t <= 10; ++t) {
        SCOPED_TRACE(t);
        const RecordedCall& b = blits[size_t(t - 1)];
        const tovelRect& button = edit.m_typeItems[size_t(t)]->m_button.m_rect;
        EXPECT_EQ(b.x, button.left + 2);
        EXPECT_EQ(b.y, button.top + 2);
        EXPECT_EQ(b.sx, sx[t - 1]);
        EXPECT_EQ(b.sy, t <= 5 ? 72 : 84);
    }
    EXPECT_EQ(edit.m_typeItems[1]->m_button.m_rect.left - edit.m_typeItems[0]->m_button.m_rect.left, 20);
}

// Remove takes the row away at once, says so and asks the server; Add sends the name as typed
// (also an empty one) and makes no row: only the server's VIP message does.
TEST_F(VipWindowTest, RemoveAndAddSendTheirRequests)
{
    startGame(854, 3);
    open();
    clickRow(BOB, 3);
    EXPECT_EQ(choose("Remove Bob"), "Removing 268435461\n");
    EXPECT_EQ(window->m_rows.count(BOB), 0u);
    EXPECT_EQ(VipList::getInstance()->getEntry(BOB), nullptr);
    expectRows(*window, {{ALICE, 0, true}, {CAROL, 14, true}});

    clickRow(ALICE, 3);
    choose("Add new VIP");
    winAddVIP_t& add = window->m_addDialog;
    EXPECT_TRUE(add.m_window.IsVisible());
    EXPECT_EQ(add.m_window.GetY(), 260 - add.m_window.GetHeight() / 2);
    add.m_nameBox.SetCaption("Bob");
    paint();
    uitest::clickAt(world->m_desktop, add.m_addButton.m_rect.left + 5, add.m_addButton.m_rect.top + 5);
    EXPECT_FALSE(add.m_window.IsVisible());
    EXPECT_EQ(add.m_nameBox.GetCaption(), "");
    EXPECT_EQ(window->m_rows.count(BOB), 0u);

    add.show();
    add.m_nameBox.SetCaption("Zed");
    paint();
    uitest::clickAt(world->m_desktop, add.m_cancelButton.m_rect.left + 5, add.m_cancelButton.m_rect.top + 5);
    EXPECT_EQ(add.m_nameBox.GetCaption(), "");
    add.show();
    paint();
    uitest::clickAt(world->m_desktop, add.m_addButton.m_rect.left + 5, add.m_addButton.m_rect.top + 5);

    EXPECT_EQ(finishGame(), (std::vector<std::string>{"dd05000010", "dc0300426f62", "dc0000"}));
}

// A row removed and a click where it stood, in the same frame: the click finds the row that
// moved up, nothing freed.
TEST_F(VipWindowTest, ClickInTheFrameOfARemovalReachesOnlyLiveRows)
{
    startWorld();
    open();
    const tovelRect where = row(CAROL).m_rect;
    clickRow(CAROL, 3);
    choose("Remove Carol");
    lastMouseButton = 1;
    uitest::clickAt(world->m_desktop, where.left + 5, where.top + 5);
    EXPECT_TRUE(row(BOB).m_backgroundEnabled);
    EXPECT_FALSE(row(ALICE).m_backgroundEnabled);
    paint();
    // And the last row removed under the pointer: the click lands on the empty list.
    const tovelRect last = row(BOB).m_rect;
    clickRow(BOB, 3);
    choose("Remove Bob");
    uitest::clickAt(world->m_desktop, last.left + 5, last.top + 5);
    EXPECT_FALSE(row(ALICE).m_backgroundEnabled);
    paint();
}

// "Copy name" puts the store's name on the clipboard, an empty text once the VIP is gone.
TEST_F(VipWindowTest, CopyNameUsesTheStoresName)
{
    // The clipboard is the X server's: one of the test's own.
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.ready()) << display.error();
    startWorld();
    open();
    auto xclip = [] {
        std::string out;
        FILE* pipe = popen("timeout 10 xclip -selection clipboard -o 2>/dev/null", "r");
        if (!pipe)
            return out;
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
        return out;
    };
    clickRow(CAROL, 3);
    choose("Copy name");
    EXPECT_EQ(xclip(), "Carol");
    clickRow(ALICE, 3);
    VipList::getInstance()->removeEntry(ALICE);
    choose("Copy name");
    EXPECT_EQ(xclip(), "");
}

}  // namespace

namespace {

// The game world's VIP window: its title strip's close hides it through the side buttons panel,
// which releases the "VIP" button and stores -1 in option viph.
TEST_F(VipWindowTest, CloseHidesThroughTheSideButtons)
{
    startWorld();
    SideButtonsPanel& buttons = world->m_sideButtons;
    winVIP_t& vip = buttons.m_vipWindow;
    EXPECT_EQ(vip.m_owner, &buttons);
    EXPECT_EQ(vip.m_rows.size(), 3u) << "rows for the VIPs already known";
    quietly([&] { buttons.showVIP(); });
    EXPECT_TRUE(vip.m_window.IsVisible());
    EXPECT_TRUE(buttons.m_vipButton.m_held);
    EXPECT_NE(options.viph, -1);
    quietly([&] { vip.close(); });
    EXPECT_FALSE(vip.m_window.IsVisible());
    EXPECT_FALSE(buttons.m_vipButton.m_held);
    EXPECT_EQ(options.viph, -1);
}

}  // namespace
