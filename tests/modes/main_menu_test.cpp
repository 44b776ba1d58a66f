// The main menu mode on the real toolkit and the SDL engine (SDL's dummy driver): construction
// and teardown, layout, mouse, keys, server messages and the message of the day.
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <libintl.h>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/render/window_capture.h"
#include "tests/support/recording_game_mode.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"

using namespace modes_test;

namespace {

// These tests build a main menu mode with start(), feed it input through calls such as mouseEvent,
// keyPress, onSpecialKey, showMessage and showMotd, and then read widget fields, the focused
// object and screen pixels. They share globals with the code they exercise: options,
// currentGameMode, programRunning and the toolkit's focus. A test that depends on an option
// therefore sets it before the call that reads it. To prove a repaint, a test floods the screen
// with MARKER, acts, and checks that a sampled pixel has changed.
int clicks = 0;
// The handler has no state of its own, so the count lives outside it. A test that installs it sets
// clicks to 0 first.
void countClick(tovelPoint*, tovelContainer*)
{
    ++clicks;
}

// Value-initialising the struct leaves the scan code and character at 0, so a handler sees only
// the symbol and the modifiers. The cast is needed because C++ does not convert an int to the
// SDLMod enum by itself.
SDL_keysym keysym(SDLKey sym, int mod = KMOD_NONE)
{
    SDL_keysym k{};
    k.sym = sym;
    k.mod = static_cast<SDLMod>(mod);
    return k;
}

// The order matters: rows 0, 1 and 2 are Anna, Bert and Cleo, and the arrow-key test checks names
// against those indices.
CharacterList threeCharacters()
{
    return {{"Anna", "Alpha", 1, 7171}, {"Bert", "Beta", 2, 7172}, {"Cleo", "Gamma", 3, 7173}};
}

// Centre of a widget on the screen.
tovelPoint centreOf(tovelContainer& w)
{
    // The result serves both as a pointer position for SDL_WarpMouse and as a pixel to sample. It
    // is the middle of the clip rectangle, so left 10 and right 50 give x = 30. The widget must
    // already have been laid out.
    return tovelPoint((w.m_clipRect.left + w.m_clipRect.right) / 2,
                      (w.m_clipRect.top + w.m_clipRect.bottom) / 2);
}

// getline drops the line breaks, so an empty line becomes an empty string, while a final break
// adds no entry: "a\n\nb\n" gives "a", "" and "b". The about box test indexes the result by line.
std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

}  // namespace

TEST_F(MainMenuTest, ConstructionPutsItsWidgetsOnTheDesktop)
{
    // The marker goes down before the mode exists, so the pixel check after start() proves that
    // construction itself draws, without a separate redraw call.
    fillScreen(MARKER);
    testing::internal::CaptureStdout();
    start();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Starting main menu...\n"), std::string::npos) << out;
    EXPECT_NE(pixel(600, 20), MARKER) << "drawn at once";

    GM_MainMenu* m = menu();
    winOptionsMenu_t& o = m->m_optionsWindows;
    // The desktop keeps its children in this order, and a raised window moves to the back of the
    // vector. The first seven entries are the options windows, which the loop below picks out by
    // index, so an added window must keep them in front or change the bound.
    const std::vector<tovelContainer*> order = {
        &o.window,
        &o.winGeneral.window,
        &o.winConsole.window,
        &o.winGraphics.window,
        &o.winAdvancedGraphics.window,
        &o.winHotkeys.window,
        &o.winNetwork.window,
        &m->pnlMainMenu,
        &m->winEnterGame,
        &m->winCharlist,
    };
    EXPECT_EQ(m->m_desktop.m_children, order);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        tovelContainer* w = order[i];
        EXPECT_FALSE(w->IsVisible());
        // The desktop is 656 by 520, so its centre is (328, 260), and half of the window's own
        // size is taken off.
        EXPECT_EQ(w->GetX(), 328 - w->GetWidth() / 2);
        EXPECT_EQ(w->GetY(), 260 - w->GetHeight() / 2);
    }
    EXPECT_EQ(m->msgBox.GetParent(), nullptr) << "the box is added by the login road";
    EXPECT_FALSE(m->winEnterGame.IsVisible());
    EXPECT_FALSE(m->winCharlist.IsVisible());
    // Positions are floats and are not rounded: 328 - 227 / 2 is 214.5 for a window 227 wide. The
    // character list gets its half pixel vertically instead.
    EXPECT_EQ(m->winEnterGame.GetX(), 214.5f);
    EXPECT_EQ(m->winEnterGame.GetY(), 183);
    EXPECT_EQ(m->winCharlist.GetX(), 214);
    EXPECT_EQ(m->winCharlist.GetY(), 123.5f);
    EXPECT_EQ(m->pnlMainMenu.GetX(), 60);
    // The panel's top sits 240 above the bottom edge: 520 - 240 = 280. The resize test finds the
    // same distance with 600 - 240 = 360.
    EXPECT_EQ(m->pnlMainMenu.GetY(), 280);
    EXPECT_EQ(m->m_desktop.GetWidth(), 656);
    EXPECT_EQ(m->m_desktop.GetHeight(), 520);
    EXPECT_FALSE(m->m_motdShown);
    EXPECT_NE(m->m_background, nullptr);
    // The initial focus lets a bare Enter key open the login window, which the keyboard tests
    // below depend on.
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->pnlMainMenu.btnEnterGame);

    const MainMenuPanel& p = m->pnlMainMenu;
    EXPECT_EQ(p.btnEnterGame.m_onClick, &GM_MainMenu::onEnterGameClick);
    EXPECT_EQ(p.btnNetworkOptions.m_onClick, &GameModeOptions::onNetworkOptionsClick);
    EXPECT_EQ(p.btnOptions.m_onClick, &GM_MainMenu::onOptionsClick);
    EXPECT_EQ(p.btnInfo.m_onClick, &GM_MainMenu::onAboutClick);
    EXPECT_EQ(p.btnExitGame.m_onClick, &GM_MainMenu::onExitClick);
    EXPECT_EQ(m->winEnterGame.btnCancel.m_onClick, &GM_MainMenu::onLoginCancel);
}

TEST_F(MainMenuTest, FocusFrameFollowsTheCompatibilityOption)
{
    // The option is set before start() because the mode takes it over while it is being built.
    // Testing true first means the second pass proves that the frame flag is cleared, not merely
    // left at its earlier value.
    for (bool compat : {true, false}) {
        options.ui_compat = compat;
        start();
        EXPECT_EQ(tovelGlobalState::m_focusFrame, compat);
    }
}

TEST_F(MainMenuTest, TeardownEmptiesTheCharacterList)
{
    struct Case {
        const char* name;
        CharacterList characters;
        const char* out;
    } cases[] = {
        {"empty", {}, "Destroyed winCharlist\n"},
        {"three rows", threeCharacters(), "Destroying character list...\n...Done!\nDestroyed winCharlist\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start()->winCharlist.fill(c.characters, 0);
        // Capturing starts after the fill and covers only the deletion. The comparison is exact,
        // so any further output during teardown fails the test. An empty list skips the two lines
        // about destroying the list.
        testing::internal::CaptureStdout();
        deleteCurrentGameMode();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.out);
    }
}

// A mode being deleted is no longer the current mode, so nothing its teardown reaches can use it.
TEST_F(MainMenuTest, NotCurrentWhileItIsDeleted)
{
    // A member function of a local class cannot use the enclosing function's automatic variables,
    // so both results are static. They are reset below because statics keep their values if the
    // test runs again in the same process.
    static GameMode* seen;
    static bool destroyed;
    class Watched : public GM_MainMenu {
    public:
        // A derived destructor body runs before the base class destructor, so this reads
        // currentGameMode at the very start of the teardown. It sees null only if the global was
        // cleared before the delete.
        ~Watched() override
        {
            seen = currentGameMode;
            destroyed = true;
        }
    };
    seen = nullptr;
    destroyed = false;
    currentGameMode = new Watched();
    deleteCurrentGameMode();
    // seen starts out null, so the null check below would also pass if the destructor had never
    // run. This flag rules that out.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(seen, nullptr);
    EXPECT_EQ(currentGameMode, nullptr);
}

TEST_F(MainMenuTest, ResizeKeepsThePanelAboveTheBottomAndCentresTheWindows)
{
    start();
    GM_MainMenu* m = menu();
    int width = 800, height = 600;
    engine->resize(width, height);
    fillScreen(MARKER);
    m->onResize(1, 1);  // the layout reads the toolkit's size, not the arguments
    EXPECT_EQ(m->pnlMainMenu.GetX(), 60);
    EXPECT_EQ(m->pnlMainMenu.GetY(), 360);
    EXPECT_EQ(m->m_desktop.GetWidth(), 800);
    EXPECT_EQ(m->m_desktop.GetHeight(), 600);
    // The message box is in this list although it has no parent yet. The layout positions it as a
    // member of the mode, not as a child of the desktop, so it is already centred when it is added
    // later.
    for (tovelContainer* w : std::initializer_list<tovelContainer*>{
             &m->winEnterGame, &m->winCharlist, &m->msgBox, &m->m_optionsWindows.window,
             &m->m_optionsWindows.winGeneral.window, &m->m_optionsWindows.winNetwork.window}) {
        EXPECT_EQ(w->GetX(), 400 - w->GetWidth() / 2);
        EXPECT_EQ(w->GetY(), 300 - w->GetHeight() / 2);
    }
    // This point lies outside the old 656 by 520 area, so it also shows that the newly gained part
    // of the screen is painted.
    EXPECT_NE(pixel(790, 590), MARKER) << "redrawn";
}

// Every mouse button clicks; the position is SDL's pointer, not the event's.
TEST_F(MainMenuTest, MouseButtonsClickWhereThePointerIs)
{
    for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
        SCOPED_TRACE(int(button));
        start();
        GM_MainMenu* m = menu();
        const tovelPoint at = centreOf(m->pnlMainMenu.btnInfo);
        // The event's own coordinates stay 0 from its initialisation, so the button can only be
        // hit if the mode asks SDL for the pointer. The warp must therefore come before the
        // events.
        SDL_WarpMouse(static_cast<Uint16>(at.x), static_cast<Uint16>(at.y));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.button = button;
        e.button.state = SDL_PRESSED;
        m->mouseEvent(e);
        // The focus is checked between the two events, because the press alone already moves it.
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->pnlMainMenu.btnInfo);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        m->mouseEvent(e);
        // A new box is added as the desktop's last child. The cast yields null if something else
        // is there, and the ASSERT then stops the test before the pointer is used.
        tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(m->m_desktop.m_children.back());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->GetCaption(), "Info");
    }
}

// After a mouse event only a main menu that is current repaints; the one that handled the event
// may be gone.
TEST_F(MainMenuTest, MouseRepaintOnlyByACurrentMainMenu)
{
    // The callbacks are lambdas without captures, as a plain function pointer requires, so they
    // reach the fixture through this static.
    static MainMenuTest* test;
    test = this;
    struct Case {
        const char* name;
        tovelMouseCallback replace;
        bool repainted;
    } cases[] = {
        {"replaced by another mode",
         [](tovelPoint*, tovelContainer*) {
             // The callback deletes the mode whose mouseEvent is still on the call stack. After
             // the click returns, mouseEvent may not touch its own members and has to go by
             // currentGameMode.
             deleteCurrentGameMode();
             currentGameMode = new testsupport::RecordingGameMode();
             test->fillScreen(MARKER);
         },
         false},
        {"replaced by a new main menu",
         [](tovelPoint*, tovelContainer*) {
             deleteCurrentGameMode();
             // Building a main menu draws it, so the marker is laid down after the construction. A
             // changed pixel at the end then comes from the repaint that follows the click, not
             // from the new menu's first drawing.
             currentGameMode = new GM_MainMenu();
             test->fillScreen(MARKER);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start();
        GM_MainMenu* m = menu();
        m->pnlMainMenu.btnInfo.SetOnClick(c.replace);
        const tovelPoint at = centreOf(m->pnlMainMenu.btnInfo);
        SDL_WarpMouse(static_cast<Uint16>(at.x), static_cast<Uint16>(at.y));
        SDL_Event e{};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.state = SDL_PRESSED;
        m->mouseEvent(e);
        e.type = SDL_MOUSEBUTTONUP;
        e.button.state = SDL_RELEASED;
        // From here on m may point to a deleted mode, so the check that follows reads only the
        // screen.
        m->mouseEvent(e);
        EXPECT_EQ(pixel(600, 20) != MARKER, c.repainted);
    }
}

// Enter in the login window and the character list moves the focus on before the key is
// delivered, so the focused Ok runs.
TEST_F(MainMenuTest, EnterRouting)
{
    // With the compatibility option, Enter in the account box only moves to the password box: no
    // button runs and the focus ends at index 1. Without it the focus moves to Ok first and the
    // same key then presses it, giving one click and index 3.
    struct Case {
        const char* name;
        bool compat;
        int focus;  // 0 account, 1 password, 2 list
        int loginOk, listOk;
        int focusAfter;  // 0 account, 1 password, 3 login Ok, 4 list Ok
    } cases[] = {
        {"account, compat: to the password", true, 0, 0, 0, 1},
        {"account: Ok", false, 0, 1, 0, 3},
        {"password, compat: Ok", true, 1, 1, 0, 3},
        {"password: Ok", false, 1, 1, 0, 3},
        {"list: Ok", false, 2, 0, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.ui_compat = c.compat;
        start();
        GM_MainMenu* m = menu();
        // Static locals can be used in a lambda without being captured, which keeps the lambdas
        // convertible to function pointers. They are zeroed for each case because they outlive the
        // loop pass.
        static int loginOk, listOk;
        loginOk = listOk = 0;
        m->winEnterGame.btnOk.SetOnClick([](tovelPoint*, tovelContainer*) { ++loginOk; });
        m->winCharlist.btnOk.SetOnClick([](tovelPoint*, tovelContainer*) { ++listOk; });
        tovelContainer* focus[] = {&m->winEnterGame.txtAccount, &m->winEnterGame.txtPassword,
                                   &m->winCharlist.lstCharacters};
        // Index 2 is null because no case ends with the focus on the list itself. The positions
        // must match the focusAfter numbers in the table.
        tovelContainer* after[] = {&m->winEnterGame.txtAccount, &m->winEnterGame.txtPassword, nullptr,
                                   &m->winEnterGame.btnOk, &m->winCharlist.btnOk};
        // Only the window that holds the focused widget is shown, since a widget in a hidden
        // window takes no keys.
        m->winEnterGame.SetVisible(c.focus < 2);
        m->winCharlist.SetVisible(c.focus == 2);
        m->winCharlist.fill(threeCharacters(), 0);
        focus[c.focus]->TakeFocus(nullptr);
        m->keyPress(13);
        EXPECT_EQ(loginOk, c.loginOk);
        EXPECT_EQ(listOk, c.listOk);
        EXPECT_EQ(tovelGlobalState::m_focusedObject, after[c.focusAfter]);
        EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "") << "Enter is not text";
    }
}

// A widget that keeps the focus after its window was hidden takes no keys: Enter routes nowhere
// and runs no button.
TEST_F(MainMenuTest, KeysSkipAFocusedWidgetInAHiddenWindow)
{
    start();
    GM_MainMenu* m = menu();
    clicks = 0;
    m->winEnterGame.btnOk.SetOnClick(countClick);
    m->winCharlist.btnOk.SetOnClick(countClick);
    m->winCharlist.fill(threeCharacters(), 0);

    tovelContainer* focused[] = {&m->winEnterGame.btnOk, &m->winEnterGame.txtAccount,
                                 &m->winEnterGame.txtPassword, &m->winCharlist.lstCharacters,
                                 &m->winCharlist.btnOk};
    for (tovelContainer* w : focused) {
        // TakeFocus works even though both windows are still hidden, which creates the state under
        // test. Enter and space would press a button and '7' would be text for a box, so the three
        // keys cover both kinds of widget.
        w->TakeFocus(nullptr);
        m->keyPress(13);
        m->keyPress(' ');
        m->keyPress('7');
        EXPECT_EQ(tovelGlobalState::m_focusedObject, w);
    }
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "");
    EXPECT_EQ(m->winEnterGame.txtPassword.GetCaption(), "");

    // Shown again, the same keys work.
    m->winEnterGame.SetVisible(true);
    // This repeats the Enter key on the same button and expects exactly one click, which shows
    // that the earlier silence came from the hidden window and not from the handler.
    m->winEnterGame.btnOk.TakeFocus(nullptr);
    m->keyPress(13);
    EXPECT_EQ(clicks, 1);
}

// "Enter Game" with the keyboard alone: the login window opens with the saved account and
// password, the account box focused and filtered by the version.
TEST_F(MainMenuTest, EnterOnEnterGameOpensTheLoginWindow)
{
    // Protocol 0 means that the option is not set and the version comes from the data files. Of
    // the typed "ab1@", protocol 854 accepts letters and digits and leaves "ab1", while 810 takes
    // an account number and leaves only "1".
    struct Case {
        int protocol;
        const char* label;
        const char* accepted;
    } cases[] = {{0, "Account name:", "ab1"}, {854, "Account name:", "ab1"}, {810, "Account number:", "1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        options.protocol = c.protocol;
        options.account = "acc";
        options.password = "secret";
        start();
        GM_MainMenu* m = menu();
        m->keyPress(13);
        EXPECT_TRUE(m->winEnterGame.IsVisible());
        EXPECT_EQ(m->winEnterGame.lblAccount.GetCaption(), c.label);
        EXPECT_EQ(m->winEnterGame.txtPassword.GetCaption(), "secret");
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->winEnterGame.txtAccount);
        // The box opens with the saved account in it. Clearing it leaves only what the filter lets
        // through from the typed characters.
        m->winEnterGame.txtAccount.SetCaption("");
        type("ab1@");
        EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), c.accepted);
    }
}

// Unrecognised data files and no protocol option: a box says so and the login window stays shut.
TEST_F(MainMenuTest, EnterGameWithoutAProtocol)
{
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file, so the damaged data is on disk before start() runs.
    std::ofstream("Lumeth.dat", std::ios::binary | std::ios::trunc) << std::string(16, 'x');
    start();
    GM_MainMenu* m = menu();
    m->keyPress(13);
    EXPECT_FALSE(m->winEnterGame.IsVisible());
    tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(m->m_desktop.m_children.back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCaption(), "Protocol detection failed");
    // Byte 0x95 is the bullet character in windows-1252, the character set the interface texts
    // use. The next check makes sure that no asterisk is left in the text.
    EXPECT_NE(box->m_text.find("\n\x95 do not belong"), std::string::npos);
    EXPECT_EQ(box->m_text.find('*'), std::string::npos);
    // The about box stores the widget to focus after its Ok in the user data. This box names none.
    EXPECT_EQ(box->GetUserData(), nullptr);
}

// While a Windows key is held each character is first shown in a native box (its text also goes
// to standard error), except a character typed into a masked box; the character is handled as usual.
TEST_F(MainMenuTest, WindowsKeyBoxLeavesMaskedBoxesAlone)
{
    start();
    GM_MainMenu* m = menu();
    m->winEnterGame.SetVisible(true);
    GameModeOptions::onNetworkOptionsClick(nullptr, nullptr);
    winNetworkOptions_t& network = m->m_optionsWindows.winNetwork;
    network.txtServer.SetCaption("");
    struct Case {
        const char* name;
        tovelTextbox* box;
        // The expected text holds the decimal character code, 97 for 'a' and 98 for 'b'. An empty
        // string means that no native box was shown, so a typed password does not reach standard
        // error.
        const char* err;
        const char* caption;
    } cases[] = {
        {"server box", &network.txtServer, "!: 97\n", "a"},
        {"password box", &m->winEnterGame.txtPassword, "", "*"},
        {"account box", &m->winEnterGame.txtAccount, "", ""},
    };
    // The login window is shown directly here and not through "Enter Game", so the test itself
    // sets a filter that accepts 'a'.
    m->winEnterGame.txtAccount.SetCharFilter(winEnterGame_t::PASSWORD_CHARACTERS);
    windowsKeyHeld = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.box->TakeFocus(nullptr);
        testing::internal::CaptureStderr();
        m->keyPress('a');
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err);
        EXPECT_EQ(c.box->GetCaption(), "a");
    }
    // A button has no mask.
    m->pnlMainMenu.btnEnterGame.SetOnClick(nullptr);
    m->pnlMainMenu.btnEnterGame.TakeFocus(nullptr);
    testing::internal::CaptureStderr();
    m->keyPress('b');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "!: 98\n");
    // This global outlives the menu, and while it is set each unmasked character would bring up a
    // native box.
    windowsKeyHeld = false;
}

TEST_F(MainMenuTest, UpAndDownWrapInTheCharacterList)
{
    start();
    GM_MainMenu* m = menu();
    m->winCharlist.SetVisible(true);
    // The first call has the focus on "Enter Game", the second on the list. Both return false,
    // which tells the caller that the key was not used, and neither may index into the empty rows.
    EXPECT_FALSE(m->onSpecialKey(keysym(SDLK_DOWN))) << "an empty list";
    m->winCharlist.lstCharacters.TakeFocus(nullptr);
    EXPECT_FALSE(m->onSpecialKey(keysym(SDLK_DOWN))) << "an empty list";
    // Filling the list selects row 0, so the first Up wraps to row 2 and the Down after it wraps
    // back to row 0.
    m->winCharlist.fill(threeCharacters(), 0);
    struct Step {
        SDLKey key;
        int index;
        const char* name;
    } steps[] = {{SDLK_UP, 2, "Cleo"},   {SDLK_DOWN, 0, "Anna"}, {SDLK_DOWN, 1, "Bert"},
                 {SDLK_DOWN, 2, "Cleo"}, {SDLK_DOWN, 0, "Anna"}, {SDLK_UP, 2, "Cleo"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // The marker is renewed for each step, so the pixel check proves that this very key press
        // repainted the window.
        fillScreen(MARKER);
        EXPECT_TRUE(m->onSpecialKey(keysym(s.key)));
        EXPECT_EQ(m->winCharlist.m_selectedIndex, s.index);
        EXPECT_EQ(m->winCharlist.m_selected.name, s.name);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m->winCharlist.m_rows[static_cast<size_t>(i)]->m_backgroundEnabled, i == s.index);
        EXPECT_NE(pixel(static_cast<int>(centreOf(m->winCharlist.btnOk).x),
                        static_cast<int>(centreOf(m->winCharlist.btnOk).y)),
                  MARKER)
            << "repainted at once";
    }
    // Elsewhere the arrows are not the list's.
    m->pnlMainMenu.btnEnterGame.TakeFocus(nullptr);
    EXPECT_FALSE(m->onSpecialKey(keysym(SDLK_DOWN)));
    EXPECT_EQ(m->winCharlist.m_selectedIndex, 2);
}

TEST_F(MainMenuTest, AltF4EndsTheLoopAndEscapeDoesNothing)
{
    start();
    GM_MainMenu* m = menu();
    m->winCharlist.SetVisible(true);
    m->winCharlist.fill(threeCharacters(), 0);
    tovelContainer* focused = tovelGlobalState::m_focusedObject;

    // F4 without Alt is in this list, so the modifier is what makes the difference. Neither the
    // focus, the window nor the selection may change.
    for (SDLKey k : {SDLK_ESCAPE, SDLK_F4, SDLK_HOME, SDLK_F1, SDLK_LEFT}) {
        EXPECT_FALSE(m->onSpecialKey(keysym(k))) << k;
        EXPECT_TRUE(programRunning) << k;
    }
    EXPECT_EQ(tovelGlobalState::m_focusedObject, focused);
    EXPECT_TRUE(m->winCharlist.IsVisible());
    EXPECT_EQ(m->winCharlist.m_selectedIndex, 0);

    // Either Alt key is enough. The flag is set again in each pass, otherwise the second pass
    // would find it already false. The return value stays false although the key ended the loop.
    for (int alt : {KMOD_LALT, KMOD_RALT}) {
        programRunning = true;
        EXPECT_FALSE(m->onSpecialKey(keysym(SDLK_F4, alt)));
        EXPECT_FALSE(programRunning);
    }
}

TEST_F(MainMenuTest, ServerMessages)
{
    // Kind 0 gives the error title. Kind 5 stands for an unlisted value and falls back to the same
    // title as kind 1.
    struct Case {
        int kind;
        const char* title;
    } cases[] = {{0, "Error"}, {1, "Information"}, {5, "Information"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        start();
        GM_MainMenu* m = menu();
        // The box the login put up for its wait, without Ok.
        m->msgBox.SetEnabled(false);
        // showMessage fills the box but does not add it to the desktop, so it must already be
        // there to be seen and to receive the Enter key.
        m->m_desktop.AddChild(&m->msgBox);
        const std::string text = "Line one\nline two";
        m->showMessage(c.kind, text);
        EXPECT_EQ(m->msgBox.GetCaption(), c.title);
        EXPECT_EQ(m->msgBox.m_text, text);
        EXPECT_TRUE(m->msgBox.IsEnabled());
        EXPECT_TRUE(m->msgBox.m_okButton.IsVisible());
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->msgBox.m_okButton);
        EXPECT_EQ(m->msgBox.GetWidth(), tovelFontSize(text, "system", 10) + 20);
        // Two lines of 12 pixels plus 50 make 74. Centred on a height of 520, the top is 260 - 74
        // / 2 = 223, the value checked below.
        EXPECT_EQ(m->msgBox.GetHeight(), 2 * 12 + 50);
        EXPECT_EQ(m->msgBox.GetX(), 328 - m->msgBox.GetWidth() / 2);
        EXPECT_EQ(m->msgBox.GetY(), 223);

        m->keyPress(13);
        // The box is a member of the mode, so Ok only detaches it from the desktop and it stays
        // usable for the next message.
        EXPECT_EQ(m->msgBox.GetParent(), nullptr) << "Ok took it off the desktop";
        EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->pnlMainMenu.btnEnterGame);
    }
}

// A message that arrives after its box was closed is set into the box but not seen.
TEST_F(MainMenuTest, AMessageAfterTheBoxClosedIsNotShown)
{
    start();
    GM_MainMenu* m = menu();
    // The box has had no parent since construction, which is the same state as after it was
    // closed. The child count would reveal a message that added any window of its own.
    const size_t before = m->m_desktop.m_children.size();
    m->showMessage(0, "late");
    EXPECT_EQ(m->msgBox.GetParent(), nullptr);
    EXPECT_EQ(m->m_desktop.m_children.size(), before);
}

TEST_F(MainMenuTest, MessageOfTheDayWithANewNumber)
{
    start();
    GM_MainMenu* m = menu();
    m->m_desktop.AddChild(&m->msgBox);
    // The stored number must differ from the 5 passed below, since equal numbers skip the display.
    options.motdnum = 4;
    const std::string text = "Welcome to Lumeth!\nNews.";
    m->showMotd(5, text);
    EXPECT_TRUE(m->m_motdShown);
    EXPECT_EQ(options.motdnum, 5);
    EXPECT_EQ(options.motdtext, text);
    std::ifstream saved("zunt.cfg", std::ios::binary);
    std::stringstream content;
    content << saved.rdbuf();
    EXPECT_NE(content.str().find("motdnum=\"5\""), std::string::npos) << content.str();
    // In the saved file the line break is written as <br>, while options.motdtext keeps the real
    // newline.
    EXPECT_NE(content.str().find("motdtext=\"Welcome to Lumeth!<br>News.\""), std::string::npos)
        << content.str();

    EXPECT_EQ(m->msgBox.GetCaption(), "Message of the Day");
    EXPECT_EQ(m->msgBox.m_text, text);
    EXPECT_EQ(m->msgBox.GetHeight(), 2 * 12 + 50);
    EXPECT_EQ(m->msgBox.GetWidth(), tovelFontSize(text, "system", 10) + 20);
    EXPECT_TRUE(m->msgBox.IsEnabled());
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->msgBox.m_okButton);
    EXPECT_FALSE(m->winCharlist.IsVisible());

    // Its Ok shows the character list.
    m->keyPress(13);
    EXPECT_TRUE(m->winCharlist.IsVisible());
    EXPECT_EQ(m->msgBox.GetParent(), nullptr);
}

TEST_F(MainMenuTest, MessageOfTheDayWithTheKnownNumber)
{
    start();
    GM_MainMenu* m = menu();
    m->m_desktop.AddChild(&m->msgBox);
    options.motdnum = 5;
    testing::internal::CaptureStdout();
    // With equal numbers the text is still stored in the options, but nothing is written to disk
    // and the character list opens without waiting for an Ok.
    m->showMotd(5, "Known text.");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Motd numbers matching, not displaying motd.\n"),
              std::string::npos);
    EXPECT_TRUE(m->m_motdShown);
    EXPECT_EQ(options.motdtext, "Known text.");
    EXPECT_FALSE(std::ifstream("zunt.cfg").good()) << "nothing saved";
    EXPECT_TRUE(m->winCharlist.IsVisible());
    EXPECT_EQ(m->msgBox.GetParent(), nullptr) << "the waiting box is gone";
}

// With a catalogue, each phrase is replaced in order: the whole sentences before the shorter
// phrases they begin with. The options keep the text as received.
TEST_F(MainMenuTest, MessageOfTheDayPhrasesAreTranslatedInOrder)
{
    // The entry with the empty msgid is the catalogue's header, from which gettext learns the
    // character set.
    const std::string po =
        "msgid \"\"\n"
        "msgstr \"Content-Type: text/plain; charset=windows-1252\\n\"\n\n"
        "msgid \"Welcome to Lumeth!\"\nmsgstr \"WL\"\n"
        "msgid \"Welcome to\"\nmsgstr \"W\"\n"
        "msgid \"Have fun in Lumeth!\"\nmsgstr \"HL\"\n"
        "msgid \"Have fun in\"\nmsgstr \"H\"\n"
        "msgid \"Due to a technical problem we had to reset\\nthe game world\"\nmsgstr \"D\"\n"
        "msgid \"to the state of\"\nmsgstr \"S\"\n"
        "msgid \"Important Reminder\"\nmsgstr \"IR\"\n";
    ASSERT_EQ(system("mkdir -p xx/LC_MESSAGES"), 0);
    std::ofstream("zunt.po") << po;
    ASSERT_EQ(system("msgfmt -o xx/LC_MESSAGES/zunt.mo zunt.po 2>/dev/null"), 0);
    setenv("LANGUAGE", "xx", 1);
    // gettext ignores LANGUAGE while the locale is plain "C", so another locale has to be active
    // before the catalogue can be found.
    ASSERT_NE(setlocale(LC_ALL, "C.UTF-8"), nullptr);
    bindtextdomain("zunt", dir.path().c_str());
    textdomain("zunt");
    bind_textdomain_codeset("zunt", "windows-1252");
    // gettext returns its argument when it finds no translation. Stopping here separates a broken
    // catalogue setup from a wrong replacement order.
    ASSERT_STREQ(gettext("Welcome to"), "W") << "the catalogue is in use";

    start();
    GM_MainMenu* m = menu();
    // The text holds each long phrase and also its shorter beginning. Replacing "Welcome to" first
    // would turn "Welcome to Lumeth!" into "W Lumeth!" and the whole sentence would no longer
    // match; in the right order it becomes "WL" and the second greeting "W".
    const std::string text = "Welcome to Lumeth! Welcome to the\nnews. Due to a technical problem we had to "
                             "reset\nthe game world to the state of May. Have fun in Lumeth! Have fun in it. "
                             "Important Reminder";
    m->showMotd(9, text);
    EXPECT_EQ(m->msgBox.m_text, "WL W the\nnews. D S May. HL H it. IR");
    EXPECT_EQ(options.motdtext, text);

    // The environment and the locale belong to the whole process, so they are put back for the
    // tests that run afterwards.
    unsetenv("LANGUAGE");
    setlocale(LC_ALL, "C");
}

TEST_F(MainMenuTest, SmallButtonCallbacks)
{
    start();
    GM_MainMenu* m = menu();
    // The handlers are static and are called here with null arguments, so they must find the menu
    // without them.
    GM_MainMenu::onOptionsClick(nullptr, nullptr);
    EXPECT_TRUE(m->m_optionsWindows.window.IsVisible());
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->m_optionsWindows.btnOk);
    EXPECT_EQ(m->m_desktop.m_children.back(), &m->m_optionsWindows.window) << "raised";

    m->winEnterGame.SetVisible(true);
    m->winEnterGame.txtAccount.SetCaption("typed");
    GM_MainMenu::onLoginCancel(nullptr, &m->winEnterGame.btnCancel);
    EXPECT_FALSE(m->winEnterGame.IsVisible());
    EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "typed");

    GM_MainMenu::onExitClick(nullptr, nullptr);
    EXPECT_FALSE(programRunning);
    // The flag is raised again so that the quit request is shown to clear it by itself.
    programRunning = true;
    m->onQuitRequest();
    EXPECT_FALSE(programRunning);
}

// The about box: its lines, the engine and library versions, and "Info" focused after its Ok.
TEST_F(MainMenuTest, AboutBox)
{
    start();
    GM_MainMenu* m = menu();
    m->keyPress(9);  // no Tab links without the option: the focus stays
    m->pnlMainMenu.btnInfo.TakeFocus(nullptr);
    m->keyPress(' ');
    tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(m->m_desktop.m_children.back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetCaption(), "Info");
    const std::vector<std::string> l = lines(box->m_text);
    // The lines below are read by index, so a shorter text has to stop the test here.
    ASSERT_GE(l.size(), 14u);
    EXPECT_EQ(l[0], "ZUNT - Pellomir");
    EXPECT_EQ(l[1], "0.3.2");
    // The date is compared with this file's own, but the time is taken from the line itself: its
    // last 8 characters, the length of "hh:mm:ss". Two source files are rarely compiled in the
    // same second.
    EXPECT_EQ(l[2], std::string("Compiled on: ") + __DATE__ + " " + l[2].substr(l[2].size() - 8));
    EXPECT_EQ(l[3], "");
    EXPECT_EQ(l[4][0], '\xA9');
    EXPECT_EQ(l[5], "");
    EXPECT_EQ(l[6], "Current engine: SDL 1.2");
    // The linked version comes from the SDL library loaded at run time and the macros from the
    // headers used for the build. The two may differ, so the text shows both.
    const SDL_version* v = SDL_Linked_Version();
    char sdl[80];
    snprintf(sdl, sizeof sdl, "Uses SDL: %d.%d.%d (compiled with: %d.%d.%d)", v->major, v->minor, v->patch,
             SDL_MAJOR_VERSION, SDL_MINOR_VERSION, SDL_PATCHLEVEL);
    EXPECT_EQ(l[7], sdl);
    EXPECT_EQ(l[8], "Uses TOVEL API rev: 108");
    EXPECT_EQ(l[9], "Uses OpenGL: [for info run with GL engine]");
    EXPECT_EQ(l[10], "") << "the OpenGL line's own break";
    EXPECT_EQ(l[11], "");
    EXPECT_EQ(l.back().compare(0, 4, "ZUNT"), 0) << "the licence notice";
    EXPECT_EQ(l[l.size() - 2], "");
    // The height follows the text, 12 pixels per line plus 55, so 20 lines would give 295. The
    // server message box uses 50 instead.
    EXPECT_EQ(box->GetHeight(), static_cast<float>(tovelCountLines(box->m_text) * 12 + 55));
    EXPECT_EQ(box->GetUserData(), &m->pnlMainMenu.btnInfo);

    m->keyPress(13);
    // The focus returns to the widget kept in the user data, which is why a second Enter can open
    // the box again.
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->pnlMainMenu.btnInfo);
    m->keyPress(13);
    EXPECT_NE(dynamic_cast<tovelMessageBox*>(m->m_desktop.m_children.back()), nullptr) << "opens again";
}
