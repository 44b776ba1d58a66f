/*
 * Drives the side panel's buttons and its skills, battle and VIP windows through real desktop
 * clicks and direct handler calls. A click toggles a window, which changes the button's held
 * state, the window's option and the saved file; the tests compare these with each other. The
 * fixture stacks the windows in a column of its own, while the last but one test swaps the game
 * world for a recorder to count the re-stacking calls. The option values used throughout are -1
 * for closed, 0 for minimised and a positive number for an open height.
 */
#include "ui/game/side_buttons_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/recording_game_world_actions.h"
#include "tests/ui/game/side_column_fixture.h"
#include "toolkit/widgets/zunt_stack_panel.h"

using namespace side_test;

namespace {

// The panel at (2, 400) of the desktop and its three windows in a column below it, as the game
// world stacks them.
class SideButtonsPanelTest : public SideColumnTest {
protected:
    void TearDown() override
    {
        // The panel and column hang on the desktop of the game world, which the base TearDown
        // destroys, so they must be detached first.
        drop();
        SideColumnTest::TearDown();
    }
    // Builds a fresh panel and column, dropping any earlier pair, so a test can call it once per
    // case. References from an earlier call are dead afterwards.
    SideButtonsPanel& make()
    {
        drop();
        panel.reset(new SideButtonsPanel(world.get()));
        column.reset(new zuntStackPanel());
        world->m_desktop.AddChild(panel.get());
        panel->SetPosition(2, 400);
        world->m_desktop.AddChild(column.get());
        column->SetPosition(0, 440);
        column->SetWidth(176);
        column->SetHeight(600);
        for (zuntStackPanelWindow* w : windows())
            column->AddChild(&w->m_window);
        return *panel;
    }
    void drop()
    {
        // Nothing to detach on the first make(), or in a test that builds its own panel.
        if (!panel)
            return;
        for (zuntStackPanelWindow* w : windows())
            column->RemoveChildLater(&w->m_window);
        // RemoveChildLater just queues the removal. The windows are members of the panel, so the
        // queue must be applied before panel.reset(), or the column would keep pointers to
        // destroyed windows.
        column->ApplyPendingRemovals();
        world->m_desktop.RemoveChildLater(column.get());
        world->m_desktop.RemoveChildLater(panel.get());
        world->m_desktop.ApplyPendingRemovals();
        panel.reset();
        column.reset();
    }
    // The order skills, battle, VIP matters: the restore test uses the same index for its arrays
    // of options and buttons. The pointers last as long as the current panel.
    std::vector<zuntStackPanelWindow*> windows()
    {
        return {&panel->m_skillsWindow, &panel->m_battleWindow, &panel->m_vipWindow};
    }
    // Painting lays the widgets out, so a click finds them.
    void clickAfterPaint(tovelContainer& widget)
    {
        paint();
        click(widget);
    }
    std::unique_ptr<SideButtonsPanel> panel;
    std::unique_ptr<zuntStackPanel> column;
};

TEST_F(SideButtonsPanelTest, FourButtonsAndThreeHiddenWindows)
{
    SideButtonsPanel& p = make();
    EXPECT_EQ(p.GetWidth(), 172);
    EXPECT_EQ(p.GetHeight(), 30);
    EXPECT_TRUE(p.m_draggable);
    struct Want {
        tovelButton* button;
        const char* caption;
        // The first three buttons stand 2 pixels apart: 8 + 35 = 43, and the next starts at 45.
        // Logout ends at 124 + 45 = 169, inside the panel's width of 172.
        float x, w;
    } const want[] = {{&p.m_skillsButton, "Skills", 8, 35},
                      {&p.m_battleButton, "Battle", 45, 35},
                      {&p.m_vipButton, "VIP", 82, 35},
                      {&p.m_logoutButton, "Logout", 124, 45}};
    for (const Want& b : want) {
        SCOPED_TRACE(b.caption);
        EXPECT_EQ(b.button->GetCaption(), b.caption);
        EXPECT_EQ(b.button->GetX(), b.x);
        EXPECT_EQ(b.button->GetY(), 6);
        EXPECT_EQ(b.button->GetWidth(), b.w);
        EXPECT_EQ(b.button->GetHeight(), 20);
        // The click handlers are static and are passed the button, not the panel, so the button
        // has to carry its panel as user data.
        EXPECT_EQ(b.button->GetUserData(), &p);
        EXPECT_FALSE(b.button->m_held);
    }
    EXPECT_EQ(p.m_skillsWindow.m_owner, &p);
    EXPECT_EQ(p.m_battleWindow.m_owner, &p);
    EXPECT_EQ(p.m_vipWindow.m_owner, &p);
    for (zuntStackPanelWindow* w : windows())
        EXPECT_FALSE(w->m_window.IsVisible());
}

// The entering game world's restore from each option's value: closed, minimised, at a height, and
// a value below -1, which only an edited file holds, closed too. Nothing is saved.
TEST_F(SideButtonsPanelTest, RestoreFromTheOptions)
{
    struct Case {
        int32_t value;
        bool shown;
        float height;
        int32_t after;
    } const cases[] = {{-1, false, 0, -1}, {0, true, 0, 0}, {150, true, 150, 150}, {-5, false, 0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The options are set before restoreWindows() reads them, and all three get the same value
        // so one row checks the three windows alike.
        options.skillsh = options.battleh = options.viph = c.value;
        SideButtonsPanel& p = make();
        p.restoreWindows();
        int32_t* opts[] = {&options.skillsh, &options.battleh, &options.viph};
        tovelButton* buttons[] = {&p.m_skillsButton, &p.m_battleButton, &p.m_vipButton};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            zuntStackPanelWindow& w = *windows()[i];
            EXPECT_EQ(w.m_window.IsVisible(), c.shown);
            EXPECT_EQ(buttons[i]->m_held, c.shown);
            // A closed window's height is not checked. A minimised one counts as shown, with
            // height 0.
            if (c.shown) {
                EXPECT_EQ(w.m_window.GetHeight(), c.height);
            }
            // Restoring -5 also rewrites the option in memory to -1; the values -1, 0 and 150 stay
            // as they were.
            EXPECT_EQ(*opts[i], c.after);
        }
        // savedLine gives an empty string when the file or the key is missing, so this holds as
        // long as no case has written the option.
        EXPECT_EQ(savedLine("skillsh"), "") << "the restore saves nothing";
    }
}

// Every show and hide stores the window's state and writes the file; minimising with the window's
// own button (its callback) changes no option; a window hidden while minimised opens minimised.
TEST_F(SideButtonsPanelTest, ShowHideMinimiseAndCloseWriteTheFile)
{
    SideButtonsPanel& p = make();
    paint();
    // This local Step hides the fixture's type of the same name. A null line stands for the VIP
    // window's default height, which is worked out in the loop.
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* key;
        const char* line;
        bool shown;
    } const steps[] = {
        {"Skills opens", [&] { clickAfterPaint(p.m_skillsButton); }, "skillsh", "skillsh=\"270\"", true},
        {"Skills closes", [&] { clickAfterPaint(p.m_skillsButton); }, "skillsh", "skillsh=\"-1\"", false},
        {"Battle opens", [&] { clickAfterPaint(p.m_battleButton); }, "battleh", "battleh=\"160\"", true},
        {"its own minimise keeps the option",
         [&] { zuntStackPanelWindow::onMinimizeClick(nullptr, &p.m_battleWindow.m_minimizeButton); },
         "battleh", "battleh=\"160\"", true},
        {"Battle closes the minimised window", [&] { clickAfterPaint(p.m_battleButton); }, "battleh",
         "battleh=\"-1\"", false},
        {"Battle opens it minimised", [&] { clickAfterPaint(p.m_battleButton); }, "battleh", "battleh=\"0\"",
         true},
        {"its own restore keeps the option",
         [&] { zuntStackPanelWindow::onRestoreClick(nullptr, &p.m_battleWindow.m_minimizeButton); },
         "battleh", "battleh=\"0\"", true},
        {"its close button closes",
         [&] { zuntStackPanelWindow::onCloseClick(nullptr, &p.m_battleWindow.m_closeButton); }, "battleh",
         "battleh=\"-1\"", false},
        {"VIP opens", [&] { clickAfterPaint(p.m_vipButton); }, "viph", nullptr, true},
        {"VIP closes", [&] { clickAfterPaint(p.m_vipButton); }, "viph", "viph=\"-1\"", false},
        {"showSkills", [&] { p.showSkills(); }, "skillsh", "skillsh=\"270\"", true},
        {"hideSkills", [&] { p.hideSkills(); }, "skillsh", "skillsh=\"-1\"", false},
    };
    // The steps build on each other and cannot be reordered. The battle option goes 160, stays 160
    // when minimised, becomes -1 on closing, 0 on reopening, stays 0 when restored and ends at -1.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        const std::string key = s.key;
        // The three windows have different types, so the casts to their shared base give the
        // conditional one type to bind the reference to.
        zuntStackPanelWindow& window = key == "skillsh" ? static_cast<zuntStackPanelWindow&>(p.m_skillsWindow)
                                       : key == "battleh"
                                           ? static_cast<zuntStackPanelWindow&>(p.m_battleWindow)
                                           : static_cast<zuntStackPanelWindow&>(p.m_vipWindow);
        // Minimising leaves the window visible, so shown stays true for those steps and the next
        // click on its button closes it.
        EXPECT_EQ(window.m_window.IsVisible(), s.shown);
        // The VIP window opens at its own height.
        const std::string vipLine =
            "viph=\"" + std::to_string(static_cast<int>(p.m_vipWindow.getDefaultHeight())) + "\"";
        EXPECT_EQ(savedLine(s.key), s.line ? std::string(s.line) : vipLine);
    }
    EXPECT_FALSE(p.m_skillsWindow.m_window.IsVisible());
    // The last closing of each window came by a different way: hideSkills(), the battle window's
    // own close button and a click on the VIP button. All of them must release the held button.
    EXPECT_FALSE(p.m_skillsButton.m_held);
    EXPECT_FALSE(p.m_battleButton.m_held);
    EXPECT_FALSE(p.m_vipButton.m_held);
}

TEST_F(SideButtonsPanelTest, StepsShowTheirWindowAndHoldTheirButton)
{
    SideButtonsPanel& p = make();
    paint();
    clickAfterPaint(p.m_skillsButton);
    EXPECT_TRUE(p.m_skillsWindow.m_window.IsVisible());
    EXPECT_TRUE(p.m_skillsButton.m_held);
    clickAfterPaint(p.m_battleButton);
    // The column stacks the visible windows from the top.
    EXPECT_EQ(p.m_skillsWindow.m_window.GetY(), 0);
    // 270 is the height at which the skills window opens, so the battle window starts right below
    // it.
    EXPECT_EQ(p.m_battleWindow.m_window.GetY(), 270);
    clickAfterPaint(p.m_skillsButton);
    // clickAfterPaint paints before the click, not after it, so the click itself must have moved
    // the battle window up.
    EXPECT_EQ(p.m_battleWindow.m_window.GetY(), 0);
    EXPECT_TRUE(p.m_battleButton.m_held);
    EXPECT_FALSE(p.m_skillsButton.m_held);
}

// The panel hands its game world to the windows it owns, and every show and hide re-stacks that
// world's column; the entering game world's restore leaves the column to the game world.
TEST_F(SideButtonsPanelTest, ShowAndHideRestackTheGameWorldsColumn)
{
    // Declared before the panel so that it is destroyed after it; the panel and its windows hold
    // pointers to it.
    testsupport::RecordingGameWorldActions recorder;
    SideButtonsPanel p(&recorder);
    EXPECT_EQ(p.m_battleWindow.m_gameWorld, &recorder);
    EXPECT_EQ(p.m_vipWindow.m_gameWorld, &recorder);
    EXPECT_EQ(p.m_vipWindow.m_addDialog.m_gameWorld, &recorder);
    options.skillsh = 150;
    p.restoreWindows();
    EXPECT_TRUE(p.m_skillsWindow.m_window.IsVisible());
    EXPECT_EQ(recorder.calls, std::vector<std::string>{});
    // The restore has already opened the skills window at 150, so this click closes it. The
    // handlers are called directly because this panel is on no desktop.
    SideButtonsPanel::onSkillsClick(nullptr, &p.m_skillsButton);
    SideButtonsPanel::onBattleClick(nullptr, &p.m_battleButton);
    SideButtonsPanel::onVIPClick(nullptr, &p.m_vipButton);
    p.hideBattle();
    SideButtonsPanel::onLogoutClick(nullptr, &p.m_logoutButton);
    EXPECT_FALSE(p.m_skillsWindow.m_window.IsVisible());
    EXPECT_TRUE(p.m_vipWindow.m_window.IsVisible());
    // The four calls are skills closing, battle opening, VIP opening and battle closing. The
    // logout click adds none, and neither did the restore.
    EXPECT_EQ(recorder.calls, std::vector<std::string>(4, "relayoutSidebar"));
}

// "Logout" sends one logout request per click and changes nothing on the screen.
TEST_F(SideButtonsPanelTest, LogoutSendsOneRequestPerClick)
{
    SideButtonsPanel& p = make();
    paint();
    // The helper accepts exactly one message per step after the login, so a click that sent
    // nothing or sent twice would fail. Each click must give the single byte 14 in hex.
    expectRequests(854, {{"first", [&] { clickAfterPaint(p.m_logoutButton); }, "14"},
                         {"second", [&] { clickAfterPaint(p.m_logoutButton); }, "14"}});
    for (zuntStackPanelWindow* w : windows())
        EXPECT_FALSE(w->m_window.IsVisible());
}

}  // namespace
