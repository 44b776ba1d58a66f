/*
 * Checks the death dialog and the exit warning, first as bare objects for layout, texts and
 * handlers, then on the desktop of a running game with real clicks. The handlers are passed to the
 * constructors and find the window to hide through the button's user data. The click tests observe
 * three effects: window visibility, console lines and the global programRunning, which the fixture
 * saves and restores because Exit clears it. The requests sent to the server are compared once, at
 * the end, from what finishGame returns.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/ui/game/game_window_fixture.h"
#include "tests/ui/game/test_catalogue.h"
#include "ui/game/console.h"
#include "ui/game/win_death.h"
#include "ui/game/win_exit_warning.h"

using uitest::GameWindowTest;

namespace {

// The finished caption, with the product name already in the place where the catalogue's msgid has
// its placeholder.
const char* const DEATH_TEXT =
    "OMG! Some creep just killed ya, you noob.\nBut don't be sad, you crying baby. You can just respawn if\n"
    "you give up some of your stuff. \n\nGo click that 'Ok' button if you dare and resume your journeys in "
    "ZUNT!";

// The expected caption and rectangle of one widget. The caption also labels a failure, so one at
// the separator shows an empty label.
struct Place {
    tovelContainer* widget;
    const char* caption;
    float x, y, w, h;
};

void expectPlaces(const std::vector<Place>& places)
{
    for (const Place& p : places) {
        SCOPED_TRACE(p.caption);
        EXPECT_EQ(p.widget->GetCaption(), p.caption);
        EXPECT_EQ(p.widget->GetX(), p.x);
        EXPECT_EQ(p.widget->GetY(), p.y);
        EXPECT_EQ(p.widget->GetWidth(), p.w);
        EXPECT_EQ(p.widget->GetHeight(), p.h);
    }
}

TEST(DeathAndExitWarningWindows, LayoutTextsAndUserData)
{
    winDeath_t death(GM_Gameworld::onDeathOk);
    EXPECT_FALSE(death.m_window.IsVisible());
    EXPECT_EQ(death.m_window.GetWidth(), 340);
    EXPECT_EQ(death.m_window.GetHeight(), 140);
    // Ok ends at 225 + 44 = 269 and Cancel starts at 280, a gap of 11 px. Cancel ends at 324, 16
    // px before the window's right edge. The buttons of the exit warning keep the same gap and
    // margin.
    expectPlaces({{&death.m_window, "You are dead", 0, 0, 340, 140},
                  {&death.m_text, DEATH_TEXT, 13, 10, 315, 70},
                  {&death.m_separator, "", 9, 100, 330, 2},
                  {&death.m_okButton, "Ok", 225, 110, 44, 20},
                  {&death.m_cancelButton, "Cancel", 280, 110, 44, 20}});
    // The handlers are plain functions without a dialog object, so the user data is how they reach
    // the window they hide.
    EXPECT_EQ(death.m_okButton.GetUserData(), &death.m_window);
    EXPECT_EQ(death.m_cancelButton.GetUserData(), &death.m_window);
    EXPECT_EQ(death.m_okButton.m_onClick, GM_Gameworld::onDeathOk);
    EXPECT_EQ(death.m_cancelButton.m_onClick, winDeath_t::onCancelClick);
    EXPECT_EQ(death.m_text.m_fontName, "aafont");
    EXPECT_EQ(death.m_okButton.m_fontName, "minifont");

    winExitWarning_t warning(GM_Gameworld::onExitWarningLogout, GM_Gameworld::onExitWarningExit);
    EXPECT_FALSE(warning.m_window.IsVisible());
    expectPlaces(
        {{&warning.m_window, "Warning", 0, 0, 520, 100},
         {&warning.m_text,
          "If you shut down the program, your character might stay in the game.\nClick on \"Logout\" to "
          "ensure that your character leaves the game properly.\nClick on \"Exit\" if you want to exit "
          "the program without logging out your character.",
          13, 10, 500, 44},
         {&warning.m_separator, "", 9, 55, 500, 2},
         {&warning.m_exitButton, "Exit", 350, 70, 44, 20},
         {&warning.m_logoutButton, "Logout", 405, 70, 44, 20},
         {&warning.m_cancelButton, "Cancel", 460, 70, 44, 20}});
    // Exit gets no window, which fits its handler: it leaves the warning on screen. Logout and
    // Cancel both hide it and therefore need the pointer.
    EXPECT_EQ(warning.m_exitButton.GetUserData(), nullptr);
    EXPECT_EQ(warning.m_logoutButton.GetUserData(), &warning.m_window);
    EXPECT_EQ(warning.m_cancelButton.GetUserData(), &warning.m_window);
    EXPECT_EQ(warning.m_logoutButton.m_onClick, GM_Gameworld::onExitWarningLogout);
    EXPECT_EQ(warning.m_exitButton.m_onClick, GM_Gameworld::onExitWarningExit);
    EXPECT_EQ(warning.m_cancelButton.m_onClick, winExitWarning_t::onCancelClick);
}

// A translation that keeps the placeholder still names the product.
TEST(DeathAndExitWarningWindows, TranslatedDeathTextNamesTheProduct)
{
    // A doubled backslash puts the two characters \n into the catalogue text, as its format wants
    // inside a string, while a single one ends a line there. The msgid has to match the source
    // text exactly, placeholder included, or the lookup finds nothing.
    const uitest::TestCatalogue catalogue(
        "msgid \"OMG! Some creep just killed ya, you noob.\\nBut don't be sad, you crying baby. You can just "
        "respawn if\\nyou give up some of your stuff. \\n\\nGo click that 'Ok' button if you dare and resume "
        "your journeys in $$PRODUCTSHORT$$!\"\n"
        "msgstr \"Tot. $$PRODUCTSHORT$$ wartet.\"\n\n"
        "msgid \"You are dead\"\nmsgstr \"Du bist tot\"\n");
    // The catalogue has to be active before the dialog is built, because the captions are read
    // right after construction.
    ASSERT_TRUE(catalogue.active());
    // No handler is needed, as Ok is not clicked here.
    winDeath_t death(nullptr);
    EXPECT_EQ(death.m_window.GetCaption(), "Du bist tot");
    // The placeholder is still present in the msgstr, so the name is filled in after the
    // translation has been looked up.
    EXPECT_EQ(death.m_text.GetCaption(), "Tot. ZUNT wartet.");
}

class DialogButtonsTest : public GameWindowTest {
protected:
    void SetUp() override
    {
        GameWindowTest::SetUp();
        // Exit sets this global to false, so the former value is kept for TearDown and the test
        // starts from true. Without the restore, later tests in the same process would see a
        // stopped program.
        wasRunning = programRunning;
        programRunning = true;
    }
    void TearDown() override
    {
        programRunning = wasRunning;
        GameWindowTest::TearDown();
    }
    // Both dialogs on the world's desktop, shown.
    void place()
    {
        world->m_desktop.AddChild(&death.m_window);
        world->m_desktop.AddChild(&warning.m_window);
        // The death window covers y 10 to 150 and the warning starts at 300, so a click meant for
        // one cannot land on the other.
        death.m_window.SetPosition(10, 10);
        warning.m_window.SetPosition(10, 300);
    }
    // Sends the click through the desktop rather than calling the handler. The paint comes first
    // so that m_rect is read after the button has been laid out and drawn; 5 px in from the corner
    // is inside its 44 by 20 px.
    void click(tovelButton& button)
    {
        paint();
        uitest::clickAt(world->m_desktop, button.m_rect.left + 5, button.m_rect.top + 5);
    }
    // Returns the texts of all entries so far and checks the other fields on the way. Nothing is
    // cleared between calls, so a later result contains the earlier lines too. The time may differ
    // by up to 5 seconds because the clock runs on after the entry is written.
    std::vector<std::string> consoleLines() const
    {
        std::vector<std::string> out;
        for (const ConsoleEntry& e : world->m_activeConsole->m_entries) {
            EXPECT_EQ(e.m_speaker, "");
            EXPECT_EQ(e.m_color, 215);
            EXPECT_EQ(e.m_level, -1);
            EXPECT_LE(std::abs(static_cast<double>(e.m_time - time(nullptr))), 5.0);
            out.push_back(e.m_text);
        }
        return out;
    }

    winDeath_t death{GM_Gameworld::onDeathOk};
    winExitWarning_t warning{GM_Gameworld::onExitWarningLogout, GM_Gameworld::onExitWarningExit};
    bool wasRunning = false;
};

// Cancel only hides; the death Ok hides and logs out; Logout says so, hides and logs out while
// the program runs on; Exit says so, logs out and ends the main loop, its warning still shown.
TEST_F(DialogButtonsTest, EachButtonDoesItsOneThing)
{
    startGame(854, 3);
    place();
    // consoleLines follows this pointer without a check of its own.
    ASSERT_NE(world->m_activeConsole, nullptr);
    death.m_window.SetVisible(true);
    click(death.m_cancelButton);
    EXPECT_FALSE(death.m_window.IsVisible());
    warning.m_window.SetVisible(true);
    click(warning.m_cancelButton);
    EXPECT_FALSE(warning.m_window.IsVisible());
    EXPECT_EQ(consoleLines(), std::vector<std::string>{});

    death.m_window.SetVisible(true);
    click(death.m_okButton);
    EXPECT_FALSE(death.m_window.IsVisible());
    // The death Ok logs out but does not stop the program. It also prints nothing: the next
    // console check finds just the line from Logout.
    EXPECT_TRUE(programRunning);

    warning.m_window.SetVisible(true);
    click(warning.m_logoutButton);
    EXPECT_FALSE(warning.m_window.IsVisible());
    EXPECT_TRUE(programRunning);
    EXPECT_EQ(consoleLines(), std::vector<std::string>{"ZUNT: Logging out..."});

    warning.m_window.SetVisible(true);
    click(warning.m_exitButton);
    EXPECT_TRUE(warning.m_window.IsVisible());
    EXPECT_FALSE(programRunning);
    // The first line is left over from the Logout click above; Exit added the second.
    EXPECT_EQ(consoleLines(), (std::vector<std::string>{"ZUNT: Logging out...", "ZUNT: Forcing quit..."}));
    // One logout request each for the death Ok, Logout and Exit. The two Cancel clicks left no
    // frame.
    EXPECT_EQ(finishGame(), (std::vector<std::string>{"14", "14", "14"}));
}

}  // namespace
