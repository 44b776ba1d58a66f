// The game world's input in-process: the motion that starts an armed drag, which hotkey each
// function key with its modifiers fires, the keys it leaves to the character path, the history's
// browsing, and Tab through the tabs. The bytes the mouse and the keys send are the end-to-end
// tests' (tests/modes/x11/game_input_window_test.cpp).
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <string>
#include <vector>

#include "app/hotkey_entry.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "tests/ui/game/slot_fixture.h"
#include "ui/game/console.h"

using namespace slot_test;

namespace {

SDL_keysym keyOf(SDLKey sym, SDLMod mod = KMOD_NONE)
{
    SDL_keysym k{};
    k.sym = sym;
    k.mod = mod;
    return k;
}

class GameWorldInputTest : public SlotWorldTest {
protected:
    void SetUp() override
    {
        SlotWorldTest::SetUp();
        saved.assign(options.hotkeys, options.hotkeys + HotkeyEntry::COUNT);
        // Every hotkey a text of its own index, typed but not sent.
        for (int i = 0; i < HotkeyEntry::COUNT; ++i) {
            options.hotkeys[i] = HotkeyEntry();
            options.hotkeys[i].text = "hotkey " + std::to_string(i);
        }
    }
    void TearDown() override
    {
        for (int i = 0; i < HotkeyEntry::COUNT; ++i)
            options.hotkeys[i] = saved[static_cast<size_t>(i)];
        SlotWorldTest::TearDown();
    }
    std::string input() { return world->m_consolePanel.m_input.GetCaption(); }
    void setInput(const std::string& text) { world->m_consolePanel.m_input.SetCaption(text); }
    void enter(const std::string& line)
    {
        setInput(line);
        world->keyPress(13);
    }

    std::vector<HotkeyEntry> saved;
};

}  // namespace

// Shift adds 12 and Ctrl 24, Shift winning; Alt changes nothing but F4, which asks to quit.
// Keypad keys with Num Lock, keypad 5 and the keys of no rule go on as characters.
TEST_F(GameWorldInputTest, FunctionKeysAndTheKeysLeftToTheCharacters)
{
    struct Case {
        const char* name;
        SDL_keysym key;
        bool used;
        int hotkey;  // -1: none fired
        bool warning;
    };
    const Case cases[] = {
        {"F1", keyOf(SDLK_F1), true, 0, false},
        {"F12", keyOf(SDLK_F12), true, 11, false},
        {"Shift+F1", keyOf(SDLK_F1, KMOD_LSHIFT), true, 12, false},
        {"Ctrl+F1", keyOf(SDLK_F1, KMOD_RCTRL), true, 24, false},
        {"Ctrl+F12", keyOf(SDLK_F12, KMOD_LCTRL), true, 35, false},
        {"Shift+Ctrl+F1", keyOf(SDLK_F1, SDLMod(KMOD_RSHIFT | KMOD_LCTRL)), true, 12, false},
        {"Alt+F1", keyOf(SDLK_F1, KMOD_LALT), true, 0, false},
        {"Alt+F4", keyOf(SDLK_F4, KMOD_RALT), true, -1, true},
        {"keypad 8 with Num Lock", keyOf(SDLK_KP8, KMOD_NUM), false, -1, false},
        {"keypad 3 with Num Lock", keyOf(SDLK_KP3, KMOD_NUM), false, -1, false},
        {"keypad 5", keyOf(SDLK_KP5), false, -1, false},
        {"Home", keyOf(SDLK_HOME), false, -1, false},
        {"Page Down", keyOf(SDLK_PAGEDOWN), false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setInput("");
        world->m_exitWarningWindow.m_window.SetVisible(false);
        EXPECT_EQ(world->onSpecialKey(c.key), c.used);
        EXPECT_EQ(input(), c.hotkey < 0 ? "" : "hotkey " + std::to_string(c.hotkey));
        EXPECT_EQ(world->m_exitWarningWindow.m_window.IsVisible(), c.warning);
    }
    // An empty text hotkey empties the line; an object hotkey of id 99 or less leaves it.
    options.hotkeys[1].text.clear();
    setInput("typed");
    EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_F2)));
    EXPECT_EQ(input(), "");
    options.hotkeys[2].is_text = false;
    options.hotkeys[2].item_id = 99;
    setInput("typed");
    Item* before = hotkeyItem;
    EXPECT_TRUE(world->onSpecialKey(keyOf(SDLK_F3)));
    EXPECT_EQ(input(), "typed");
    EXPECT_EQ(hotkeyItem, before) << "no item made";
}

// Shift+Up goes back and, from the first line, to the empty slot after the last; Shift+Down goes
// forward and, from that slot, to the first line. A line entered twice in a row is kept once, an
// empty line after another is kept.
TEST_F(GameWorldInputTest, HistoryCyclesThroughTheLinesAndOneEmptySlot)
{
    const SDL_keysym up = keyOf(SDLK_UP, KMOD_LSHIFT), down = keyOf(SDLK_DOWN, KMOD_RSHIFT);
    setInput("typed");
    EXPECT_TRUE(world->onSpecialKey(up));
    EXPECT_EQ(input(), "") << "an empty history";
    setInput("typed");
    EXPECT_TRUE(world->onSpecialKey(down));
    EXPECT_EQ(input(), "");

    enter("A");
    enter("B");
    enter("B");
    EXPECT_EQ(world->m_history, (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(input(), "") << "Enter empties the line";
    const std::vector<std::string> backwards = {"B", "A", "", "B", "A"};
    for (const std::string& shown : backwards) {
        world->onSpecialKey(up);
        EXPECT_EQ(input(), shown);
    }
    world->m_historyPos = world->m_history.size();
    const std::vector<std::string> forwards = {"A", "B", "", "A"};
    for (const std::string& shown : forwards) {
        world->onSpecialKey(down);
        EXPECT_EQ(input(), shown);
    }
    enter("");
    EXPECT_EQ(world->m_history, (std::vector<std::string>{"A", "B", ""}));
    enter("");
    EXPECT_EQ(world->m_history.size(), 3u);
}

// Tab goes to the next tab, from the last back to the first; Shift+Tab to the previous one, from
// the first to the last. With one tab Tab keeps it.
TEST_F(GameWorldInputTest, TabGoesRoundTheTabsShiftTabBack)
{
    Console* first = world->m_consoles.front();
    world->keyPress(9);
    EXPECT_EQ(world->m_activeConsole, first);
    Console* npcs = world->findConsole("NPCs", true);
    Console* bob = world->findConsole("Bob", true);
    const std::vector<Console*> forwards = {npcs, bob, first, npcs};
    for (Console* next : forwards) {
        world->keyPress(9);
        EXPECT_EQ(world->m_activeConsole, next);
    }
    hold(KMOD_LSHIFT);
    const std::vector<Console*> backwards = {first, bob, npcs};
    for (Console* previous : backwards) {
        world->keyPress(9);
        EXPECT_EQ(world->m_activeConsole, previous);
    }
    hold(KMOD_NONE);
}

// The pointer stands at (0, 0) under the dummy driver; a drag armed at d px from it starts (with
// the crosshair) only when d is above 2 on an axis, and a motion with no drag armed changes
// nothing.
TEST_F(GameWorldInputTest, AnArmedDragStartsBeyondTwoPixels)
{
    struct Case {
        const char* name;
        bool armed;
        float x, y;
        bool moves;
    };
    const Case cases[] = {
        {"2 px right", true, -2, 0, false},
        {"2 px down", true, 0, -2.9f, false},
        {"3 px right", true, -3, 0, true},
        {"3 px up", true, 0, 3, true},
        {"3 px left, not armed", false, 3, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_SetCursor(engine->m_arrowCursor);
        world->m_dragArmed = c.armed;
        world->m_dragMoved = false;
        world->m_dragStart = tovelPoint(c.x, c.y);
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        world->mouseEvent(motion);
        EXPECT_EQ(world->m_dragMoved, c.moves);
        EXPECT_EQ(crosshairShown(), c.moves);
    }
    world->m_dragArmed = world->m_dragMoved = false;
}
