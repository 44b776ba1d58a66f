// The options window set's transitions in each screen mode: every opening, Ok and Cancel, which of
// the seven windows is shown afterwards, what has the focus, and whether the configuration file was
// written; the modes' own ways in.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/ui/options/options_fixture.h"

using namespace modes_test;

namespace {

typedef tovelContainer* (*Pick)(winOptionsMenu_t&);
#define AT(member) [](winOptionsMenu_t& w) -> tovelContainer* { return &w.member; }

// A screen mode, its own way to the chooser and what that way focuses.
struct ScreenMode {
    const char* name;
    void (*start)(OptionsTest&);
    void (*openChooser)(OptionsTest&);
    Pick chooserFocus;
};

const ScreenMode MODES[] = {
    {"main menu", [](OptionsTest& t) { t.start(); },
     [](OptionsTest&) { OptionsTest::click(OptionsTest::menu()->pnlMainMenu.btnOptions); }, AT(btnOk)},
};

struct Transition {
    const char* name;
    std::vector<Pick> path;  // clicked from the shown chooser to reach the state
    Pick press;
    Pick shown;  // the one window of the set shown afterwards; null for none
    Pick focus;  // null: whatever had it before
    bool saves;
};

std::vector<tovelContainer*> theSeven(winOptionsMenu_t& w)
{
    return {&w.window,
            &w.winGeneral.window,
            &w.winConsole.window,
            &w.winGraphics.window,
            &w.winAdvancedGraphics.window,
            &w.winHotkeys.window,
            &w.winNetwork.window};
}

const Transition TRANSITIONS[] = {
    {"chooser General", {}, AT(btnGeneral), AT(winGeneral.window), AT(winGeneral.btnOk), false},
    {"chooser Console", {}, AT(btnConsole), AT(winConsole.window), AT(winConsole.btnOk), false},
    {"chooser Graphics", {}, AT(btnGraphics), AT(winGraphics.window), AT(winGraphics.btnOk), false},
    {"chooser Hotkeys", {}, AT(btnHotkeys), AT(winHotkeys.window), AT(winHotkeys.txtHotkey), false},
    {"chooser Network", {}, AT(btnNetwork), AT(winNetwork.window), AT(winNetwork.txtServer), false},
    {"chooser Motd",
     {},
     AT(btnMotd),
     nullptr,
     [](winOptionsMenu_t&) -> tovelContainer* { return &OptionsTest::topBox()->m_okButton; },
     false},
    {"chooser Ok", {}, AT(btnOk), nullptr, nullptr, false},
    {"general Ok", {AT(btnGeneral)}, AT(winGeneral.btnOk), AT(window), AT(window), true},
    {"general Cancel", {AT(btnGeneral)}, AT(winGeneral.btnCancel), AT(window), AT(window), false},
    {"console Ok", {AT(btnConsole)}, AT(winConsole.btnOk), AT(window), AT(btnOk), true},
    {"console Cancel", {AT(btnConsole)}, AT(winConsole.btnCancel), AT(window), AT(btnOk), false},
    {"hotkey Ok", {AT(btnHotkeys)}, AT(winHotkeys.btnOk), AT(window), AT(btnOk), true},
    {"hotkey Cancel", {AT(btnHotkeys)}, AT(winHotkeys.btnCancel), AT(window), AT(btnOk), false},
    {"network Ok", {AT(btnNetwork)}, AT(winNetwork.btnOk), AT(window), AT(btnOk), true},
    {"network Cancel", {AT(btnNetwork)}, AT(winNetwork.btnCancel), AT(window), AT(btnOk), false},
    {"graphics Ok", {AT(btnGraphics)}, AT(winGraphics.btnOk), AT(window), AT(btnOk), true},
    {"graphics Cancel", {AT(btnGraphics)}, AT(winGraphics.btnCancel), AT(window), AT(btnOk), false},
    {"graphics Advanced",
     {AT(btnGraphics)},
     AT(winGraphics.btnAdvanced),
     AT(winAdvancedGraphics.window),
     AT(winAdvancedGraphics.btnOk),
     false},
    {"advanced Ok",
     {AT(btnGraphics), AT(winGraphics.btnAdvanced)},
     AT(winAdvancedGraphics.btnOk),
     AT(winGraphics.window),
     AT(winGraphics.btnOk),
     true},
    {"advanced Cancel",
     {AT(btnGraphics), AT(winGraphics.btnAdvanced)},
     AT(winAdvancedGraphics.btnCancel),
     AT(winGraphics.window),
     AT(winGraphics.btnOk),
     true},
};

}  // namespace

TEST_F(OptionsTest, TransitionTableInEachScreenMode)
{
    for (const ScreenMode& mode : MODES) {
        for (const Transition& t : TRANSITIONS) {
            SCOPED_TRACE(std::string(mode.name) + ": " + t.name);
            mode.start(*this);
            mode.openChooser(*this);
            winOptionsMenu_t& w = windows();
            for (Pick step : t.path)
                click(*static_cast<tovelButton*>(step(w)));
            writeSentinel();
            tovelContainer* focusedBefore = tovelGlobalState::m_focusedObject;

            click(*t.press(w));

            tovelContainer* shown = t.shown ? t.shown(w) : nullptr;
            for (tovelContainer* window : theSeven(w)) {
                EXPECT_EQ(window->IsVisible(), window == shown) << window->GetCaption();
            }
            EXPECT_EQ(tovelGlobalState::m_focusedObject, t.focus ? t.focus(w) : focusedBefore);
            if (shown) {
                EXPECT_EQ(currentGameMode->m_desktop.m_children.back(), shown) << "raised by the focus";
            }
            if (t.saves) {
                EXPECT_NE(configBytes(), SENTINEL);
                EXPECT_EQ(saved("network", "port"), "7171") << "the whole record written";
            } else {
                EXPECT_EQ(configBytes(), SENTINEL);
            }
        }
    }
}

// The mode's own "Options": the chooser, focused as the mode says; again while it is shown it is
// only raised; while a dialog is open both stay shown and usable, the dialog keeping its state.
TEST_F(OptionsTest, TheModesWayToTheChooser)
{
    for (const ScreenMode& mode : MODES) {
        SCOPED_TRACE(mode.name);
        mode.start(*this);
        winOptionsMenu_t& w = windows();
        mode.openChooser(*this);
        EXPECT_TRUE(w.window.IsVisible());
        EXPECT_EQ(tovelGlobalState::m_focusedObject, mode.chooserFocus(w));
        EXPECT_EQ(currentGameMode->m_desktop.m_children.back(), &w.window);

        currentGameMode->m_desktop.m_children.back()->TakeFocus(nullptr);
        w.winGeneral.window.SetVisible(true);
        w.winGeneral.window.TakeFocus(nullptr);
        mode.openChooser(*this);
        EXPECT_EQ(currentGameMode->m_desktop.m_children.back(), &w.window) << "raised again";
        w.winGeneral.window.SetVisible(false);

        click(w.btnGeneral);
        CheckBox& names = w.winGeneral.m_boxes[3];
        click(names.m_box);
        const void* toggled = names.m_box.GetUserData();
        mode.openChooser(*this);
        EXPECT_TRUE(w.window.IsVisible());
        EXPECT_TRUE(w.winGeneral.window.IsVisible()) << "the dialog stays open beside it";
        EXPECT_EQ(names.m_box.GetUserData(), toggled);
        // The chooser lies over the dialog's buttons until the dialog is raised.
        w.winGeneral.window.TakeFocus(nullptr);
        click(w.winGeneral.btnOk);
        EXPECT_EQ(options.shownames, toggled != nullptr);
    }
}

// The main menu's "Network Options" opens the dialog without the chooser; its Ok and Cancel still
// end at the chooser.
TEST_F(OptionsTest, NetworkOptionsButtonEndsAtTheChooser)
{
    for (Pick press : std::initializer_list<Pick>{AT(winNetwork.btnOk), AT(winNetwork.btnCancel)}) {
        start();
        winOptionsMenu_t& w = windows();
        click(menu()->pnlMainMenu.btnNetworkOptions);
        EXPECT_TRUE(w.winNetwork.window.IsVisible());
        EXPECT_FALSE(w.window.IsVisible());
        click(*press(w));
        EXPECT_FALSE(w.winNetwork.window.IsVisible());
        EXPECT_TRUE(w.window.IsVisible());
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &w.btnOk);
    }
}

// Each screen mode builds its own set: what one set's advanced dialog was left showing does not
// reach the next mode's, which starts from the options.
TEST_F(OptionsTest, ANewScreenModeBuildsAFreshSet)
{
    options.lighteffects = 1;
    options.maxfps = 0;
    start();
    winAdvancedGraphics_t& first = windows().winAdvancedGraphics;
    first.grdLight.setSelected(first.m_lightItems[3]);
    first.sbFrameRate.SetValue(40);
    first.chkStretch.m_box.SetUserData(reinterpret_cast<void*>(1));

    start();
    winAdvancedGraphics_t& second = windows().winAdvancedGraphics;
    EXPECT_EQ(second.grdLight.m_selected, second.m_lightItems[1]);
    EXPECT_EQ(second.sbFrameRate.GetValue(), 0);
    EXPECT_EQ(second.chkStretch.m_box.GetUserData(), nullptr);
}
