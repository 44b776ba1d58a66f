// The message boxes of a mode (GameMode::showMessageBox and its Ok) on the real toolkit and the
// SDL engine, inside a main menu.
#include <gtest/gtest.h>

#include <string>

#include "modes/game_mode_options.h"
#include "tests/modes/main_menu_fixture.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_message_box.h"

using namespace modes_test;

namespace {

class MessageBoxTest : public MainMenuTest {
protected:
    // The topmost widget of the desktop, as a message box.
    tovelMessageBox* topBox() { return dynamic_cast<tovelMessageBox*>(menu()->m_desktop.m_children.back()); }
    size_t desktopChildren() { return menu()->m_desktop.m_children.size(); }
};

}  // namespace

TEST_F(MessageBoxTest, SizedToItsTextAndCentred)
{
    start();
    const std::string wide = textOfWidth(180);
    ASSERT_EQ(tovelFontSize(wide, "system"), 180);
    const std::string longTitle = textOfWidth(150);
    struct Case {
        const char* name;
        std::string text, title;
        float width, height, x, y;
    } cases[] = {
        {"one line", wide, "Title", 200, 67, 228, 226.5f},
        // A line that ends in a line break counts the break's glyph: the widest line is the last.
        {"three lines", "b\nc\n" + wide, "Title", 200, 91, 228, 214.5f},
        {"title wider", "a", longTitle, 170, 67, 243, 226.5f},
        {"text wider", wide, "a", 200, 67, 228, 226.5f},
        {"empty", "", "", 20, 67, 318, 226.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = desktopChildren();
        menu()->showMessageBox(c.text, c.title, nullptr);
        ASSERT_EQ(desktopChildren(), before + 1);
        tovelMessageBox* box = topBox();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCaption(), c.title);
        EXPECT_EQ(box->m_text, c.text);
        EXPECT_EQ(box->GetWidth(), c.width);
        EXPECT_EQ(box->GetHeight(), c.height);
        EXPECT_EQ(box->GetX(), c.x);
        EXPECT_EQ(box->GetY(), c.y);
        EXPECT_EQ(box->m_textMargin.x, 10);
        EXPECT_EQ(box->m_textMargin.y, 10);
        EXPECT_EQ(box->m_textPanel.GetX(), 10);
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &box->m_okButton);
        EXPECT_EQ(box->m_onClosed, &GameModeOptions::onMessageBoxOk);
        EXPECT_EQ(box->GetUserData(), nullptr);
    }
}

// Boxes stack, the newest on top; nothing under them is hidden or disabled.
TEST_F(MessageBoxTest, TwoBoxesNewestOnTop)
{
    start();
    menu()->showMessageBox("first", "One", nullptr);
    tovelMessageBox* first = topBox();
    menu()->showMessageBox("second", "Two", nullptr);
    tovelMessageBox* second = topBox();
    ASSERT_NE(first, second);
    auto& children = menu()->m_desktop.m_children;
    ASSERT_GE(children.size(), 2u);
    EXPECT_EQ(children[children.size() - 2], first);
    EXPECT_EQ(second->m_text, "second");
    EXPECT_TRUE(menu()->pnlMainMenu.IsVisible());
    EXPECT_TRUE(menu()->pnlMainMenu.IsEnabled());

    // Ok on the newest leaves the other one up.
    menu()->keyPress(13);
    EXPECT_EQ(topBox(), first);
}

// Ok gives the refocus widget back the focus, shown even if it was hidden, and the mode repaints
// at once: the box has left the desktop by the time Ok returns.
TEST_F(MessageBoxTest, OkShowsAndFocusesTheRefocusWidget)
{
    struct Case {
        const char* name;
        bool hidden;
    } cases[] = {{"shown", false}, {"hidden", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        tovelButton& info = menu()->pnlMainMenu.btnInfo;
        info.SetVisible(!c.hidden);
        const size_t before = desktopChildren();
        menu()->showMessageBox("text", "Title", &info);
        EXPECT_EQ(topBox()->GetUserData(), &info);
        EXPECT_EQ(info.IsVisible(), !c.hidden) << "showing the box changes nothing under it";

        fillScreen(MARKER);
        menu()->keyPress(13);
        EXPECT_TRUE(info.IsVisible());
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &info);
        EXPECT_EQ(desktopChildren(), before);
        EXPECT_NE(pixel(600, 20), MARKER) << "the main menu repainted";
    }
}

TEST_F(MessageBoxTest, OkWithoutARefocusWidgetOnlyRepaints)
{
    start();
    tovelContainer* focused = tovelGlobalState::m_focusedObject;
    menu()->showMessageBox("text", "Title", nullptr);
    fillScreen(MARKER);
    menu()->keyPress(13);
    EXPECT_NE(pixel(600, 20), MARKER);
    EXPECT_NE(tovelGlobalState::m_focusedObject, focused);
}

// Run under LeakSanitizer: every box the mode made is freed, closed or not.
TEST_F(MessageBoxTest, AHundredBoxesOpenedAndClosedLeakNothing)
{
    start();
    const size_t before = desktopChildren();
    for (int i = 0; i < 100; ++i) {
        menu()->showMessageBox("box " + std::to_string(i), "Title", &menu()->pnlMainMenu.btnInfo);
        ASSERT_EQ(desktopChildren(), before + 1);
        menu()->keyPress(13);
        ASSERT_EQ(desktopChildren(), before);
    }
    // Two left open when the mode ends.
    menu()->showMessageBox("open", "Title", nullptr);
    menu()->showMessageBox("open", "Title", nullptr);
    deleteCurrentGameMode();
}
