// The main menu's panel, login window and character list, built on their own (no engine is
// needed to build them) and, for the about box, inside a main menu.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "modes/main_menu_panel.h"
#include "modes/win_charlist.h"
#include "modes/win_enter_game.h"
#include "tests/modes/main_menu_fixture.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin.h"

using namespace modes_test;

namespace {

// The expected state of m_backgroundEnabled; it is compared for panels alone, so on a button or a
// label NONE checks nothing.
enum Background { NONE, FLAT };

// One expected widget, compared field by field in expectLooks. A row that leaves out the skin
// expects a panel's skin pointer to be null, not just unchecked.
struct Look {
    const char* name;
    tovelContainer* widget;
    float x, y, width, height;
    const char* caption;
    const char* font;
    int fontSize;
    Background background;
    tovelColor colour;
    tovelSkinRect* skin = nullptr;
};

// The colour member is not reached through the common base, so the real type is found by cast.
// Anything that is neither a button nor a panel gives -1 in each channel, so a row that asks a
// real colour of such a widget fails.
tovelColor backgroundOf(tovelContainer* w)
{
    if (auto* b = dynamic_cast<tovelButton*>(w))
        return b->m_backgroundColor;
    if (auto* p = dynamic_cast<tovelPanel*>(w))
        return p->m_backgroundColor;
    return tovelColor(-1, -1, -1, -1);
}

// Checks each widget against its row, then the order of the children. The parent must have at
// least as many children as there are rows, because the tail of its child list is cut off by
// counting back from the end.
void expectLooks(tovelContainer& parent, const std::vector<Look>& looks)
{
    std::vector<tovelContainer*> order;
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        tovelContainer* w = look.widget;
        EXPECT_EQ(w->GetParent(), &parent);
        EXPECT_EQ(w->GetX(), look.x);
        EXPECT_EQ(w->GetY(), look.y);
        EXPECT_EQ(w->GetWidth(), look.width);
        EXPECT_EQ(w->GetHeight(), look.height);
        EXPECT_EQ(w->GetCaption(), look.caption);
        EXPECT_EQ(w->m_fontName, look.font);
        EXPECT_EQ(w->m_fontSize, look.fontSize);
        const tovelColor c = backgroundOf(w);
        // An alpha of zero or less means the colour is not compared. NO_COLOUR relies on this with
        // its alpha of -1.
        if (look.colour.a > 0) {
            EXPECT_EQ(c.r, look.colour.r);
            EXPECT_EQ(c.g, look.colour.g);
            EXPECT_EQ(c.b, look.colour.b);
            EXPECT_EQ(c.a, look.colour.a);
        }
        if (auto* panel = dynamic_cast<tovelPanel*>(w)) {
            EXPECT_EQ(panel->m_backgroundEnabled, look.background == FLAT);
            EXPECT_EQ(panel->m_skin, look.skin);
        }
        order.push_back(w);
    }
    // In the order they were added, after what the base class adds first.
    std::vector<tovelContainer*> children(parent.m_children.end() - static_cast<long>(order.size()),
                                          parent.m_children.end());
    // With five rows the last five children are compared. A widget added after them, or two added
    // in swapped order, breaks the match, while children placed in front by the base class have no
    // effect.
    EXPECT_EQ(children, order);
}

const tovelColor NO_COLOUR(-1, -1, -1, -1);
const tovelColor LIGHT(0.8f, 0.8f, 0.8f, 1);
const tovelColor DARK(0.1f, 0.1f, 0.1f, 1);

// Takes a plain function pointer, so only a lambda without captures can be passed; whatever it
// works on must have static storage. The function must not capture stdout itself, as GoogleTest
// allows one stdout capture at a time.
std::string captured(void (*run)())
{
    testing::internal::CaptureStdout();
    run();
    return testing::internal::GetCapturedStdout();
}

// The order matters: the list test expects Anna to be selected after a fill and Cleo after a click
// on row 2. Cleo's address has all 32 bits set, which shows that it is kept unsigned and whole.
CharacterList threeCharacters()
{
    return {{"Anna", "Alpha", 0x0100007F, 7172},
            {"Bert", "Beta", 0x04030201, 7173},
            {"Cleo", "Gamma", 0xFFFFFFFF, 1}};
}

}  // namespace

TEST(MainMenuWindows, PanelButtons)
{
    // The option is global and another test changes it, so it is set here, before the panel is
    // built.
    options.ui_compat = false;
    MainMenuPanel panel;
    EXPECT_EQ(panel.GetWidth(), 118);
    EXPECT_EQ(panel.GetHeight(), 170);
    // The literal needs its f: the member is a float, and 0.4f is not equal to the double 0.4.
    EXPECT_EQ(panel.m_backgroundColor.r, 0.4f);
    EXPECT_EQ(panel.m_skin, &skin.m_mainMenuPanel);
    const char* const mini = "minifont";
    // The buttons are 20 high and 30 apart, which leaves gaps of 10. The last one ends at 136 + 20
    // = 156 in a panel 170 high.
    expectLooks(panel,
                {
                    {"Enter Game", &panel.btnEnterGame, 16, 16, 84, 20, "Enter Game", mini, 8, NONE, LIGHT},
                    {"Network Options", &panel.btnNetworkOptions, 16, 46, 84, 20, "Network Options", mini, 8,
                     NONE, LIGHT},
                    {"Options", &panel.btnOptions, 16, 76, 84, 20, "Options", mini, 8, NONE, LIGHT},
                    {"Info", &panel.btnInfo, 16, 106, 84, 20, "Info", mini, 8, NONE, LIGHT},
                    {"Exit Game", &panel.btnExitGame, 16, 136, 84, 20, "Exit Game", mini, 8, NONE, LIGHT},
                });
}

TEST(MainMenuWindows, LoginWindow)
{
    options.ui_compat = false;
    winEnterGame_t w;
    EXPECT_EQ(w.GetWidth(), 227);
    EXPECT_EQ(w.GetHeight(), 154);
    EXPECT_EQ(w.GetCaption(), "Enter Game");
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.m_backgroundColor.r, 0.4f);
    const char* const aa = "aafont";
    const char* const mini = "minifont";
    // The separator keeps the same margin on both sides: it starts at 9 and ends at 9 + 209 = 218,
    // which is 9 short of the width of 227. A change to the window's width has to move these
    // numbers too.
    expectLooks(
        w,
        {
            {"account label", &w.lblAccount, 13, 17, 114, 12, "Account number:", aa, 10, NONE, NO_COLOUR},
            {"account", &w.txtAccount, 128, 14, 82, 15, "", "system", 10, NONE, NO_COLOUR},
            {"password label", &w.lblPassword, 13, 47, 114, 12, "Password:", aa, 10, NONE, NO_COLOUR},
            {"password", &w.txtPassword, 128, 44, 82, 15, "", "system", 10, NONE, NO_COLOUR},
            {"no account", &w.lblNoAccount, 13, 73, 114, 24, "If you don't have\nan account yet:", aa, 10,
             NONE, NO_COLOUR},
            {"create account", &w.btnCreateAccount, 128, 82, 83, 17, "Create Account", mini, 8, NONE, LIGHT},
            {"separator", &w.pnlSeparator, 9, 121, 209, 2, "", "system", 10, FLAT, DARK, &skin.m_checkedBox},
            {"Ok", &w.btnOk, 123, 131, 40, 17, "Ok", mini, 8, NONE, LIGHT},
            {"Cancel", &w.btnCancel, 176, 131, 40, 17, "Cancel", mini, 8, NONE, LIGHT},
        });
    // The account number is masked like the password. Masking does not alter the caption, which
    // the filter test below reads back as plain text.
    EXPECT_EQ(w.txtAccount.m_passwordChar, '*');
    EXPECT_EQ(w.txtPassword.m_passwordChar, '*');
    EXPECT_EQ(w.btnCreateAccount.m_onClick, nullptr);
}

TEST(MainMenuWindows, CharacterListWindow)
{
    options.ui_compat = false;
    winCharlist_t w;
    EXPECT_EQ(w.GetWidth(), 228);
    EXPECT_EQ(w.GetHeight(), 273);
    EXPECT_EQ(w.GetCaption(), "Select Character");
    EXPECT_FALSE(w.IsVisible());
    EXPECT_EQ(w.m_backgroundColor.r, 0.4f);
    EXPECT_TRUE(w.m_rows.empty());
    // The index is 0 even with no rows, so it does not tell whether a row exists; m_rows has to be
    // asked for that.
    EXPECT_EQ(w.m_selectedIndex, 0);
    const char* const aa = "aafont";
    const char* const mini = "minifont";
    expectLooks(
        w,
        {
            {"select", &w.lblSelect, 14, 17, 200, 12, "Select character:", aa, 10, NONE, NO_COLOUR},
            {"list", &w.lstCharacters, 14, 30, 200, 146, "", "system", 10, FLAT,
             tovelColor(0.25f, 0.25f, 0.25f, 1), &skin.m_textbox},
            {"status label", &w.lblAccountStatus, 14, 191, 200, 12, "Account Status:", aa, 10, NONE,
             NO_COLOUR},
            {"status", &w.lblStatus, 14, 205, 200, 12, "Unknown", aa, 10, NONE, NO_COLOUR},
            {"separator", &w.pnlSeparator, 9, 237, 210, 2, "", "system", 10, FLAT, DARK, &skin.m_checkedBox},
            {"Ok", &w.btnOk, 123, 247, 43, 20, "Ok", mini, 8, NONE, DARK},
            {"Cancel", &w.btnCancel, 176, 247, 43, 20, "Cancel", mini, 8, NONE, DARK},
        });
    // The list takes the keyboard focus itself, while the rows that fill() puts in it are not
    // focusable.
    EXPECT_TRUE(w.lstCharacters.m_focusable);
}

TEST(MainMenuWindows, TabLinksFollowTheCompatibilityOption)
{
    // The windows are built anew in each round, after the option is set, so that their links are
    // made under the setting being tested.
    for (bool compat : {false, true}) {
        SCOPED_TRACE(compat ? "ui_compat on" : "ui_compat off");
        options.ui_compat = compat;
        MainMenuPanel p;
        winEnterGame_t e;
        winCharlist_t c;
        // The expected next widget for links that exist only with the option on. The account box
        // always leads to the password box, and with the option off the password box leads back,
        // so those two rows are spelled out.
        auto ifCompat = [compat](tovelContainer* w) { return compat ? w : nullptr; };
        struct Link {
            const char* name;
            tovelContainer* widget;
            tovelContainer* next;
        } links[] = {
            {"Enter Game", &p.btnEnterGame, ifCompat(&p.btnNetworkOptions)},
            {"Network Options", &p.btnNetworkOptions, ifCompat(&p.btnOptions)},
            {"Options", &p.btnOptions, ifCompat(&p.btnInfo)},
            {"Info", &p.btnInfo, ifCompat(&p.btnExitGame)},
            {"Exit Game", &p.btnExitGame, ifCompat(&p.btnEnterGame)},
            {"account", &e.txtAccount, &e.txtPassword},
            {"password", &e.txtPassword,
             compat ? static_cast<tovelContainer*>(&e.btnCreateAccount) : &e.txtAccount},
            {"create account", &e.btnCreateAccount, ifCompat(&e.btnOk)},
            {"login Ok", &e.btnOk, ifCompat(&e.btnCancel)},
            {"login Cancel", &e.btnCancel, ifCompat(&e.txtAccount)},
            {"list", &c.lstCharacters, ifCompat(&c.btnOk)},
            {"list Ok", &c.btnOk, ifCompat(&c.btnCancel)},
            {"list Cancel", &c.btnCancel, ifCompat(&c.lstCharacters)},
            {"windows", &e, nullptr},
            {"list window", &c, nullptr},
            {"panel", &p, nullptr},
        };
        for (const Link& link : links)
            EXPECT_EQ(link.widget->GetTabNext(), link.next) << link.name;

        // Tab walks the login window through the toolkit.
        tovelContainer desktop;
        desktop.AddChild(&e);
        e.SetVisible(true);
        char tab = 9;
        std::vector<tovelContainer*> walk;
        // The walk needs a known start. With the option on, five presses go once round the ring of
        // five and end on the account box; with it off, they alternate between the two text boxes
        // and end on the password box.
        e.txtAccount.TakeFocus(nullptr);
        for (int i = 0; i < 5; ++i) {
            desktop.SendEvent(TOVEL_KEYPRESS, &tab);
            walk.push_back(tovelGlobalState::m_focusedObject);
        }
        if (compat)
            EXPECT_EQ(walk, (std::vector<tovelContainer*>{&e.txtPassword, &e.btnCreateAccount, &e.btnOk,
                                                          &e.btnCancel, &e.txtAccount}));
        else
            EXPECT_EQ(walk, (std::vector<tovelContainer*>{&e.txtPassword, &e.txtAccount, &e.txtPassword,
                                                          &e.txtAccount, &e.txtPassword}));
        // Ok has no next widget when the option is off, and Tab must then leave the focus where it
        // is instead of clearing it.
        e.btnOk.TakeFocus(nullptr);
        desktop.SendEvent(TOVEL_KEYPRESS, &tab);
        EXPECT_EQ(tovelGlobalState::m_focusedObject, compat ? &e.btnCancel : &e.btnOk);
        // The window is a local declared before the desktop, so it outlives it. It is taken out
        // here, and since the removal is only queued, the pending removals are applied before
        // either one is destroyed.
        desktop.RemoveChildLater(&e);
        desktop.ApplyPendingRemovals();
    }
    // The option outlives the test, so later ones get it back switched off.
    options.ui_compat = false;
}

// Every one of the 256 codes typed into each box: only the allowed ones are added.
TEST(MainMenuWindows, CharacterFiltersOverAllCodes)
{
    winEnterGame_t w;
    struct Case {
        const char* name;
        tovelTextbox* box;
        bool (*allowed)(int c);
        // A second check on the predicate: for the password, codes 32 to 126 are 95 characters,
        // less the three refused ones makes 92.
        int count;
    } cases[] = {
        {"account: digits", &w.txtAccount, [](int c) { return c >= '0' && c <= '9'; }, 10},
        {"password: printable but & @ ^", &w.txtPassword,
         [](int c) { return c >= 32 && c <= 126 && c != '&' && c != '@' && c != '^'; }, 92},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int accepted = 0;
        for (int code = 0; code < 256; ++code) {
            // Each code starts from the same one-character caption, so an accepted code can't
            // affect the next one or fill the box.
            c.box->SetCaption("x");
            unsigned char ch = static_cast<unsigned char>(code);
            c.box->HandleEvent(TOVEL_KEYPRESS, &ch, nullptr, nullptr);
            if (code == 8)
                continue;  // Backspace deletes
            // Code 0 is covered as well: adding it would make a string of length 2, which differs
            // from "x", so an ignored zero counts as not added.
            const bool added = c.box->GetCaption() == std::string("x") + static_cast<char>(code);
            EXPECT_EQ(added, c.allowed(code)) << code;
            // A refused code must leave the text alone; without this check, a box that cleared
            // itself or added some other character would pass as refusing.
            if (!added) {
                EXPECT_EQ(c.box->GetCaption(), "x") << code;
            }
            accepted += added;
        }
        EXPECT_EQ(accepted, c.count);
    }
}

TEST(MainMenuWindows, AccountStatusByPremiumDays)
{
    // The values sit on both sides of each limit: 0 is free, 1 to 32767 show the number of days,
    // and 32768 upwards show the gratis text without a number. The wording stays "days" for a
    // single day.
    struct Case {
        int days;
        const char* status;
    } cases[] = {
        {0, "Free Account"},
        {1, "Premium Account (1 days left)"},
        {30, "Premium Account (30 days left)"},
        {32767, "Premium Account (32767 days left)"},
        {32768, "Gratis Premium Account"},
        {65535, "Gratis Premium Account"},
    };
    for (const Case& c : cases) {
        winCharlist_t w;
        w.fill({}, c.days);
        EXPECT_EQ(w.lblStatus.GetCaption(), c.status) << c.days;
    }
}

TEST(MainMenuWindows, FillSelectAndEmptyTheCharacterList)
{
    tovelContainer desktop;
    // On the heap because the test deletes it itself at the end, to capture what its destructor
    // prints.
    auto* w = new winCharlist_t;
    desktop.AddChild(w);
    w->fill(threeCharacters(), 0);

    ASSERT_EQ(w->m_rows.size(), 3u);
    const char* const captions[] = {"Anna (Alpha)", "Bert (Beta)", "Cleo (Gamma)"};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(captions[i]);
        tovelPanel* row = w->m_rows[i];
        EXPECT_EQ(row->GetCaption(), captions[i]);
        EXPECT_EQ(row->GetParent(), &w->lstCharacters);
        // Rows are stacked 14 apart from the top of the list: 0, 14 and 28.
        EXPECT_EQ(row->GetY(), 14.0f * static_cast<float>(i));
        EXPECT_EQ(row->m_fontName, "aafont");
        EXPECT_FALSE(row->m_focusable);
        EXPECT_EQ(row->m_captionOffset.x, 4);
        EXPECT_EQ(row->m_captionOffset.y, 2);
        EXPECT_EQ(row->m_backgroundColor.r, 0.4f);
        EXPECT_EQ(row->m_backgroundEnabled, i == 0) << "the first row is selected";
        EXPECT_EQ(row->m_onClick, &winCharlist_t::onRowClick);
        // The user data leads from a row back to its window, so each row has to name the window
        // that was filled.
        auto* data = static_cast<CharlistRow*>(row->GetUserData());
        EXPECT_EQ(data->owner, w);
    }
    EXPECT_EQ(w->m_selectedIndex, 0);
    EXPECT_EQ(w->m_selected.name, "Anna");
    EXPECT_EQ(w->m_selected.world, "Alpha");
    EXPECT_EQ(w->m_selected.ip, 0x0100007Fu);
    EXPECT_EQ(w->m_selected.port, 7172);
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &w->lstCharacters);

    // A click on the third row, through the toolkit.
    w->SetVisible(true);
    desktop.SetWidth(656);
    desktop.SetHeight(520);
    tovelPanel* third = w->m_rows[2];
    // The middle of the clip rectangle is used because the event takes a point on the desktop,
    // while the row's own position is relative to the list.
    tovelPoint at((third->m_clipRect.left + third->m_clipRect.right) / 2,
                  (third->m_clipRect.top + third->m_clipRect.bottom) / 2);
    desktop.SendEvent(TOVEL_MOUSEDOWN, &at);
    desktop.SendEvent(TOVEL_MOUSEUP, &at);
    EXPECT_EQ(w->m_selectedIndex, 2);
    EXPECT_EQ(w->m_selected.name, "Cleo");
    EXPECT_EQ(w->m_selected.ip, 0xFFFFFFFFu);
    EXPECT_EQ(w->m_selected.port, 1);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(w->m_rows[i]->m_backgroundEnabled, i == 2);

    // Emptied with its lines; the selection keeps its values, also through an empty fill.
    static winCharlist_t* list;
    // A static variable can be used in a lambda without capturing it, which captured() requires.
    list = w;
    EXPECT_EQ(captured([] { list->emptyList(); }), "Destroying character list...\n...Done!\n");
    EXPECT_TRUE(w->m_rows.empty());
    EXPECT_EQ(w->lstCharacters.m_items.size(), 0u);
    // The empty fill updates the status but leaves index 2 with no row behind it, so the index
    // must not be used on m_rows without checking its size.
    w->fill({}, 5);
    EXPECT_EQ(w->m_selectedIndex, 2);
    EXPECT_EQ(w->m_selected.name, "Cleo");
    EXPECT_EQ(w->lblStatus.GetCaption(), "Premium Account (5 days left)");

    // The window's teardown empties what is left.
    w->fill(threeCharacters(), 0);
    // The destructor empties the list before printing its own line, and it also takes the window
    // off the desktop, which would otherwise keep a pointer to a deleted child.
    EXPECT_EQ(captured([] { delete list; }),
              "Destroying character list...\n...Done!\nDestroyed winCharlist\n");
    EXPECT_TRUE(desktop.m_children.empty());
}
