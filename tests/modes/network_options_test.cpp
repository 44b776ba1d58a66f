// The main menu's "Network Options" button: the network dialog filled from the options record.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "modes/game_mode_options.h"
#include "tests/modes/main_menu_fixture.h"
#include "toolkit/widgets/skin.h"

using namespace modes_test;

namespace {

class NetworkOptionsTest : public MainMenuTest {
protected:
    // Looked up from the current menu at every call, so no reference is carried over from one
    // start() to the next.
    winNetworkOptions_t& dialog() { return menu()->getOptionsWindows()->winNetwork; }
    // Calls the click handler directly, with the button as its widget, so no mouse event or layout
    // is involved.
    void open() { GameModeOptions::onNetworkOptionsClick(nullptr, &menu()->pnlMainMenu.btnNetworkOptions); }
    // The value of the held grid item, or -1 when none is held.
    int held()
    {
        // Nothing held has to be -1, since 0 is the value of a real item, "Autodetect".
        ChoiceGridItem* item = dialog().grdProtocol.m_selected;
        if (!item)
            return -1;
        EXPECT_TRUE(item->m_button.m_held);
        return item->m_data;
    }
    // Counts over all items, because m_selected names just one and would not show a second button
    // left held.
    int heldButtons()
    {
        int count = 0;
        for (ChoiceGridItem* item : dialog().m_protocolItems)
            count += item->m_button.m_held;
        return count;
    }
};

}  // namespace

TEST_F(NetworkOptionsTest, FillsTheDialogFromTheOptions)
{
    struct Case {
        const char* name;
        // A protocol with an item selects it, and 0 counts as one. Without an item, the selection
        // stays as it was: 760 holds nothing on a fresh set, but keeps 854 if that was held
        // before.
        int protocol;
        bool qxkey;
        int heldBefore;  // the item held by an earlier opening, -1 for a fresh set
        int heldAfter;
        const char* caption;
    } cases[] = {
        {"8.10", 810, true, -1, 810, "Protocol 8.1"},
        {"recognised from the data files", 0, false, 854, 0, "Autodetect"},
        {"7.60 on a fresh set holds nothing", 760, true, -1, -1, nullptr},
        {"7.60 keeps the item held before", 760, false, 854, 854, "Protocol 8.54"},
        {"7.40", 740, true, 810, 810, "Protocol 8.1"},
        {"7.80", 780, true, 0, 0, "Autodetect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        if (c.heldBefore >= 0) {
            // The earlier selection is made by a real opening of the dialog, the same way a user
            // would leave it behind.
            options.protocol = c.heldBefore;
            open();
            ASSERT_EQ(held(), c.heldBefore);
        }
        options.server = "login.example.org";
        options.port = 7172;
        options.qxkey = c.qxkey;
        options.protocol = c.protocol;
        // Moved away from the centre: the button does not centre the dialog.
        dialog().window.SetPosition(5, 6);
        open();

        EXPECT_EQ(dialog().txtServer.GetCaption(), "login.example.org");
        EXPECT_EQ(dialog().txtPort.GetCaption(), "7172");
        // The tick is stored as an integer in the box's user data pointer, 1 or 0, and the skin
        // has to agree with it.
        tovelPanel& key = dialog().chkQxKey.m_box;
        EXPECT_EQ(reinterpret_cast<intptr_t>(key.GetUserData()), c.qxkey ? 1 : 0);
        EXPECT_EQ(key.m_skin, c.qxkey ? &skin.m_checkedBox : &skin.m_textbox);
        // The dialog keeps the option's number even if no item has it, so this can be 760 while
        // the held item says 854.
        EXPECT_EQ(dialog().m_protocol, c.protocol);
        EXPECT_EQ(held(), c.heldAfter);
        EXPECT_EQ(heldButtons(), c.heldAfter >= 0 ? 1 : 0);
        // The caption is null exactly in the case where nothing is held, which keeps the null
        // m_selected from being dereferenced.
        if (c.caption) {
            EXPECT_EQ(dialog().grdProtocol.m_selected->m_text, c.caption);
        }
        EXPECT_TRUE(dialog().window.IsVisible());
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &dialog().txtServer);
        EXPECT_EQ(menu()->m_desktop.m_children.back(), &dialog().window) << "focusing raised it";
        EXPECT_EQ(dialog().window.GetX(), 5);
        EXPECT_EQ(dialog().window.GetY(), 6);
    }
}

// What was typed and not confirmed is dropped at the next opening; nothing is repainted.
TEST_F(NetworkOptionsTest, ReopeningShowsTheOptionsNotTheTypedText)
{
    start();
    options.server = "first.example.org";
    options.port = 7171;
    open();
    type("x");
    EXPECT_EQ(dialog().txtServer.GetCaption(), "first.example.orgx");
    // The tab moves the focus from the server to the port box, so the 9 lands behind 7171.
    type("\t9");
    EXPECT_EQ(dialog().txtPort.GetCaption(), "71719");
    // Clears the tick without touching options.qxkey, so the 1 expected after reopening can only
    // come from the option.
    dialog().chkQxKey.m_box.SetUserData(nullptr);

    fillScreen(MARKER);
    open();
    EXPECT_EQ(dialog().txtServer.GetCaption(), "first.example.org");
    EXPECT_EQ(dialog().txtPort.GetCaption(), "7171");
    EXPECT_EQ(reinterpret_cast<intptr_t>(dialog().chkQxKey.m_box.GetUserData()), 1);
    // The marker colour is still on the screen, so opening the dialog did not draw over it.
    EXPECT_EQ(pixel(600, 20), MARKER);
}

// The fifteen protocol items in their order, two to a row.
TEST_F(NetworkOptionsTest, ProtocolItems)
{
    start();
    const int values[] = {800, 810, 811, 820, 821, 822, 830, 831, 840, 841, 842, 850, 853, 854, 0};
    ASSERT_EQ(dialog().m_protocolItems.size(), 15u);
    for (size_t i = 0; i < 15; ++i) {
        ChoiceGridItem* item = dialog().m_protocolItems[i];
        EXPECT_EQ(item->m_data, values[i]);
        // Column is i % 2 and row is i / 2, divided as integers before the cast. Item 3 is at 108,
        // 28, and the last, item 14, stands alone in its row at 4, 172.
        EXPECT_EQ(item->m_button.GetX(), 4 + static_cast<float>(i % 2) * 104);
        EXPECT_EQ(item->m_button.GetY(), 4 + static_cast<float>(i / 2) * 24);
    }
    EXPECT_EQ(dialog().window.GetHeight(), 325);
}
