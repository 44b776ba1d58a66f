// The main menu's "Network Options" button: the network dialog filled from the options record.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

#include "modes/game_mode_options.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/ui/options/options_fixture.h"
#include "toolkit/widgets/skin.h"

using namespace modes_test;

namespace {

class NetworkOptionsTest : public MainMenuTest {
protected:
    winNetworkOptions_t& dialog() { return menu()->getOptionsWindows()->winNetwork; }
    void open() { GameModeOptions::onNetworkOptionsClick(nullptr, &menu()->pnlMainMenu.btnNetworkOptions); }
    // The value of the held grid item, or -1 when none is held.
    int held()
    {
        ChoiceGridItem* item = dialog().grdProtocol.m_selected;
        if (!item)
            return -1;
        EXPECT_TRUE(item->m_button.m_held);
        return item->m_data;
    }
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
        tovelPanel& key = dialog().chkQxKey.m_box;
        EXPECT_EQ(reinterpret_cast<intptr_t>(key.GetUserData()), c.qxkey ? 1 : 0);
        EXPECT_EQ(key.m_skin, c.qxkey ? &skin.m_checkedBox : &skin.m_textbox);
        EXPECT_EQ(dialog().m_protocol, c.protocol);
        EXPECT_EQ(held(), c.heldAfter);
        EXPECT_EQ(heldButtons(), c.heldAfter >= 0 ? 1 : 0);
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
    type("\t9");
    EXPECT_EQ(dialog().txtPort.GetCaption(), "71719");
    dialog().chkQxKey.m_box.SetUserData(nullptr);

    fillScreen(MARKER);
    open();
    EXPECT_EQ(dialog().txtServer.GetCaption(), "first.example.org");
    EXPECT_EQ(dialog().txtPort.GetCaption(), "7171");
    EXPECT_EQ(reinterpret_cast<intptr_t>(dialog().chkQxKey.m_box.GetUserData()), 1);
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
        EXPECT_EQ(item->m_button.GetX(), 4 + static_cast<float>(i % 2) * 104);
        EXPECT_EQ(item->m_button.GetY(), 4 + static_cast<float>(i / 2) * 24);
    }
    EXPECT_EQ(dialog().window.GetHeight(), 325);
}

namespace {

class NetworkDialogTest : public OptionsTest {
protected:
    winNetworkOptions_t& dialog() { return windows().winNetwork; }
    void openFromTheChooser()
    {
        GM_MainMenu::onOptionsClick(nullptr, nullptr);
        click(windows().btnNetwork);
    }
    static void erase(tovelTextbox& box)
    {
        box.TakeFocus(nullptr);
        while (!box.GetCaption().empty())
            currentGameMode->keyPress(8);
    }
};

}  // namespace

// Ok stores what the boxes hold as typed: the address untrimmed, the port's decimal value (0 when
// empty, no range check, held to 32 bits), the key box and the grid's choice; and saves.
TEST_F(NetworkDialogTest, OkStoresWhatWasTyped)
{
    struct Case {
        const char* name;
        const char* server;  // typed into the emptied box
        const char* port;
        bool untickKey;
        int protocolItem;  // clicked, -1 for none
        std::string wantServer;
        int32_t wantPort;
        int32_t wantProtocol;
    } cases[] = {
        {"an empty port", "host", "", false, -1, "host", 0, 0},
        {"above 65535, as typed", " spaced host ", "70000", true, 13, " spaced host ", 70000, 854},
        {"beyond 32 bits, held", "a.b", "99999999999", false, 0, "a.b", 2147483647, 800},
        {"letters and refused signs dropped", "a@b&c^d", "12ab3", false, 14, "abcd", 123, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        options.protocol = 841;
        options.qxkey = true;
        openFromTheChooser();
        erase(dialog().txtServer);
        type(c.server);
        erase(dialog().txtPort);
        type(c.port);
        if (c.untickKey)
            click(dialog().chkQxKey.m_box);
        if (c.protocolItem >= 0)
            click(dialog().m_protocolItems[static_cast<size_t>(c.protocolItem)]->m_button);
        writeSentinel();
        click(dialog().btnOk);

        EXPECT_EQ(options.server, c.wantServer);
        EXPECT_EQ(options.port, c.wantPort);
        EXPECT_EQ(options.qxkey, !c.untickKey);
        EXPECT_EQ(options.protocol, c.protocolItem >= 0 ? c.wantProtocol : 841);
        EXPECT_EQ(saved("network", "port"), std::to_string(c.wantPort));
        EXPECT_EQ(saved("network", "qxkey"), c.untickKey ? "0" : "1");
        EXPECT_EQ(saved("network", "server"), c.wantServer);
    }
}

// Cancel writes nothing; the next opening shows the stored values and holds the stored protocol's
// item again. A stored 7.60, which has no item, goes back unchanged through an Ok without a click.
TEST_F(NetworkDialogTest, CancelWritesNothingAndAnItemlessProtocolSurvivesOk)
{
    start();
    options.protocol = 810;
    openFromTheChooser();
    type("x");
    click(dialog().chkQxKey.m_box);
    // The grid's handler finds the dialog through the grid's user data.
    EXPECT_EQ(dialog().grdProtocol.m_userData, &dialog());
    click(dialog().m_protocolItems[13]->m_button);
    EXPECT_EQ(dialog().m_protocol, 854);
    writeSentinel();
    click(dialog().btnCancel);
    EXPECT_EQ(configBytes(), SENTINEL);
    EXPECT_EQ(options.server, "localhost");
    EXPECT_TRUE(options.qxkey);
    EXPECT_EQ(options.protocol, 810);
    openFromTheChooser();
    EXPECT_EQ(dialog().grdProtocol.m_selected->m_data, 810);
    EXPECT_EQ(dialog().txtServer.GetCaption(), "localhost");

    start();
    options.protocol = 760;
    openFromTheChooser();
    EXPECT_EQ(dialog().grdProtocol.m_selected, nullptr);
    click(dialog().btnOk);
    EXPECT_EQ(options.protocol, 760);
    EXPECT_EQ(saved("network", "protocol"), "760");
}

// Every one of the 256 codes typed into each box: only the allowed ones are added.
TEST_F(NetworkDialogTest, CharacterFiltersOverAllCodes)
{
    start();
    const std::string punctuation = " !#$%/()=?*+<>[]{}~\\|;:_,.-\"'`";
    struct Case {
        const char* name;
        tovelTextbox* box;
        bool (*allowed)(int c, const std::string& punctuation);
        int count;
    } cases[] = {
        {"address", &dialog().txtServer,
         [](int c, const std::string& p) {
             return isalnum(c) != 0 && c < 128 ? true
                                               : c != 0 && p.find(static_cast<char>(c)) != std::string::npos;
         },
         92},
        {"port: digits", &dialog().txtPort, [](int c, const std::string&) { return c >= '0' && c <= '9'; },
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int accepted = 0;
        for (int code = 0; code < 256; ++code) {
            if (code == 8)
                continue;  // Backspace deletes
            c.box->SetCaption("x");
            unsigned char ch = static_cast<unsigned char>(code);
            c.box->HandleEvent(TOVEL_KEYPRESS, &ch, nullptr, nullptr);
            const bool added = c.box->GetCaption() == std::string("x") + static_cast<char>(code);
            EXPECT_EQ(added, c.allowed(code, punctuation)) << code;
            accepted += added;
        }
        EXPECT_EQ(accepted, c.count);
    }
}
