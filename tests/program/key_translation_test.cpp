/*
 * Feeds made-up SDL key events to handleKeyDown and handleKeyUp and checks which calls reach the
 * current game mode. A special key goes to onSpecialKey first, and when that returns false its
 * character normally follows through keyPress; other keys go straight to keyPress or are
 * swallowed. Recording modes write their calls to a log, which the tests compare in order. The
 * current mode, the Windows key flag and the current connection are globals, so tests set them up
 * and reset them for the next one.
 */
#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <string>
#include <vector>

#include "app/globals.h"
#include "modes/interface/game_mode.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "program/key_translation.h"
#include "tests/support/scoped_game_mode.h"

namespace {

// Logs every key call it receives; answers onSpecialKey with `handles`.
class KeyRecordingMode : public GameMode {
public:
    // The log is borrowed and has to outlive the mode, which lets a test read it after the mode is
    // gone.
    explicit KeyRecordingMode(std::vector<std::string>* log, bool handles = false)
        : m_log(log), m_handles(handles)
    {
    }

    // The answer decides what follows: with Up, false lets keyPress come next, while true ends the
    // key's handling.
    bool onSpecialKey(const SDL_keysym& key) override
    {
        m_log->push_back("special " + std::to_string(key.sym));
        return m_handles;
    }
    void keyPress(int key) override { m_log->push_back("char " + std::to_string(key)); }

private:
    std::vector<std::string>* m_log;
    bool m_handles;
};

// SDL keeps the key (sym) apart from the character it types (unicode), so a case can set the two
// independently. SDL 1.2 fills in unicode for presses only, hence the 0 in the releases below.
SDL_Event keyEvent(Uint8 type, SDLKey sym, Uint16 unicode, SDLMod mod = KMOD_NONE)
{
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.sym = sym;
    event.key.keysym.mod = mod;
    event.key.keysym.unicode = unicode;
    return event;
}

class KeyTranslation : public testing::Test {
protected:
    void TearDown() override
    {
        currentGameMode = nullptr;
        windowsKeyHeld = false;
    }

    // Sends one key press to a fresh mode and returns the calls it received. The scope object is
    // declared after the mode, so it is destroyed first, while the mode still exists.
    std::vector<std::string> press(SDLKey sym, Uint16 unicode, SDLMod mod, bool modeHandles)
    {
        std::vector<std::string> log;
        KeyRecordingMode mode(&log, modeHandles);
        testsupport::ScopedGameMode current(&mode);
        handleKeyDown(keyEvent(SDL_KEYDOWN, sym, unicode, mod));
        return log;
    }
};

typedef std::vector<std::string> Calls;

TEST_F(KeyTranslation, Table)
{
    struct Case {
        const char* what;
        SDLKey sym;
        Uint16 unicode;
        SDLMod mod;
        bool modeHandles;
        Calls expected;
    };
    // Escape stops after onSpecialKey even when unhandled. Num lock gives some keypad keys a fixed
    // character: plus types 43 though the event carries 'x', and without num lock that 'x' comes
    // through as 120. Keypad 8 is special in either state, so with num lock it is offered as 264
    // and, unhandled, types '8', which is 56. Of the key codes below 32 tested here, backspace,
    // tab, return and escape have an effect. A translation above 255, such as 0x20AC, is dropped,
    // not cut down to its low byte, 0xAC.
    const Case cases[] = {
        {"escape goes only to onSpecialKey", SDLK_ESCAPE, 27, KMOD_NONE, false, {"special 27"}},
        {"escape handled", SDLK_ESCAPE, 27, KMOD_NONE, true, {"special 27"}},
        {"up unhandled types its translation", SDLK_UP, 0, KMOD_NONE, false, {"special 273", "char 0"}},
        {"up handled", SDLK_UP, 0, KMOD_NONE, true, {"special 273"}},
        {"down", SDLK_DOWN, 0, KMOD_NONE, true, {"special 274"}},
        {"right", SDLK_RIGHT, 0, KMOD_NONE, true, {"special 275"}},
        {"left", SDLK_LEFT, 0, KMOD_NONE, true, {"special 276"}},
        {"home", SDLK_HOME, 0, KMOD_NONE, true, {"special 278"}},
        {"page down", SDLK_PAGEDOWN, 0, KMOD_NONE, true, {"special 281"}},
        {"F1", SDLK_F1, 0, KMOD_NONE, true, {"special 282"}},
        {"F12", SDLK_F12, 0, KMOD_NONE, true, {"special 293"}},
        {"F13 is a character key", SDLK_F13, 0, KMOD_NONE, true, {"char 0"}},
        {"insert is a character key", SDLK_INSERT, 0, KMOD_NONE, true, {"char 0"}},
        {"keypad 8 handled", SDLK_KP8, '8', KMOD_NUM, true, {"special 264"}},
        {"keypad 8 unhandled types 8", SDLK_KP8, '8', KMOD_NUM, false, {"special 264", "char 56"}},
        {"keypad 8 without num lock", SDLK_KP8, 0, KMOD_NONE, false, {"special 264", "char 0"}},
        {"keypad 1", SDLK_KP1, '1', KMOD_NUM, true, {"special 257"}},
        {"keypad 4", SDLK_KP4, '4', KMOD_NUM, true, {"special 260"}},
        {"keypad 6", SDLK_KP6, '6', KMOD_NUM, true, {"special 262"}},
        {"keypad 9", SDLK_KP9, '9', KMOD_NUM, true, {"special 265"}},
        {"keypad 5 is a character key", SDLK_KP5, '5', KMOD_NUM, true, {"char 53"}},
        {"keypad 0 is a character key", SDLK_KP0, '0', KMOD_NUM, true, {"char 48"}},
        {"keypad period with num lock", SDLK_KP_PERIOD, 0, KMOD_NUM, true, {"char 46"}},
        {"keypad divide with num lock", SDLK_KP_DIVIDE, 0, KMOD_NUM, true, {"char 47"}},
        {"keypad multiply with num lock", SDLK_KP_MULTIPLY, 0, KMOD_NUM, true, {"char 42"}},
        {"keypad minus with num lock", SDLK_KP_MINUS, 0, KMOD_NUM, true, {"char 45"}},
        {"keypad plus ignores the translation", SDLK_KP_PLUS, 'x', KMOD_NUM, true, {"char 43"}},
        {"keypad enter with num lock", SDLK_KP_ENTER, 0, KMOD_NUM, true, {"char 13"}},
        {"keypad plus without num lock", SDLK_KP_PLUS, 'x', KMOD_NONE, true, {"char 120"}},
        {"keypad enter without num lock", SDLK_KP_ENTER, 0, KMOD_NONE, true, {"char 0"}},
        {"keypad equals is not mapped", SDLK_KP_EQUALS, 0, KMOD_NUM, true, {"char 0"}},
        {"backspace", SDLK_BACKSPACE, 8, KMOD_NONE, true, {"char 8"}},
        {"tab", SDLK_TAB, 9, KMOD_NONE, true, {"char 9"}},
        {"return", SDLK_RETURN, 13, KMOD_NONE, true, {"char 13"}},
        {"other keys below 32 type nothing", SDLK_CLEAR, 12, KMOD_NONE, true, {}},
        {"pause types nothing", SDLK_PAUSE, 0, KMOD_NONE, true, {}},
        {"lone ctrl types 0", SDLK_LCTRL, 0, KMOD_LCTRL, true, {"char 0"}},
        {"alt", SDLK_LALT, 0, KMOD_LALT, true, {"char 0"}},
        {"caps lock", SDLK_CAPSLOCK, 0, KMOD_NONE, true, {"char 0"}},
        {"letter", SDLK_a, 'a', KMOD_NONE, true, {"char 97"}},
        {"windows-1252 letter", SDLK_WORLD_68, 0xE4, KMOD_NONE, true, {"char 228"}},
        {"translation above 255 types nothing", SDLK_e, 0x20AC, KMOD_NONE, true, {}},
        {"left shift", SDLK_LSHIFT, 0, KMOD_LSHIFT, false, {}},
        {"right shift", SDLK_RSHIFT, 0, KMOD_RSHIFT, false, {}},
        {"unknown key", SDLK_UNKNOWN, 'q', KMOD_NONE, false, {}},
        {"left windows key", SDLK_LSUPER, 0, KMOD_NONE, false, {}},
        {"right windows key", SDLK_RSUPER, 0, KMOD_NONE, false, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(press(c.sym, c.unicode, c.mod, c.modeHandles), c.expected) << c.what;
}

TEST_F(KeyTranslation, WindowsKeyHeldUntilItsRelease)
{
    std::vector<std::string> log;
    KeyRecordingMode mode(&log);
    testsupport::ScopedGameMode current(&mode);

    for (SDLKey windowsKey : {SDLK_LSUPER, SDLK_RSUPER}) {
        // Cleared per round so the second key has to set the flag itself.
        windowsKeyHeld = false;
        handleKeyDown(keyEvent(SDL_KEYDOWN, windowsKey, 0));
        EXPECT_TRUE(windowsKeyHeld);
        // A letter typed while the key is held still reaches the mode; releases reach nobody, so
        // the two rounds log 97 twice and no more.
        handleKeyDown(keyEvent(SDL_KEYDOWN, SDLK_a, 'a'));
        handleKeyUp(keyEvent(SDL_KEYUP, SDLK_a, 0));
        handleKeyUp(keyEvent(SDL_KEYUP, SDLK_LCTRL, 0));
        EXPECT_TRUE(windowsKeyHeld) << "another key's release";
        handleKeyUp(keyEvent(SDL_KEYUP, windowsKey, 0));
        EXPECT_FALSE(windowsKeyHeld);
    }
    EXPECT_EQ(log, (Calls{"char 97", "char 97"}));
}

// A mode that replaces itself while handling a special key, as the game modes do.
class SwitchingMode : public GameMode {
public:
    SwitchingMode(std::vector<std::string>* log, GameMode* next) : m_log(log), m_next(next) {}

    bool onSpecialKey(const SDL_keysym& key) override
    {
        m_log->push_back("switching on " + std::to_string(key.sym));
        // The global is moved on before the object dies, and nothing after the delete touches a
        // member, so the return is a plain constant.
        currentGameMode = m_next;
        delete this;
        return false;
    }
    void keyPress(int key) override { m_log->push_back("old mode char " + std::to_string(key)); }

private:
    std::vector<std::string>* m_log;
    GameMode* m_next;
};

TEST_F(KeyTranslation, CharacterGoesToTheModeCurrentAfterTheSpecialKey)
{
    std::vector<std::string> log;
    KeyRecordingMode next(&log, false);
    // Allocated with new because the mode deletes itself. It returns false, so the '8' (56) is
    // still due, and the caller has to read currentGameMode again: a pointer kept from before the
    // call would lead to a deleted object.
    currentGameMode = new SwitchingMode(&log, &next);
    handleKeyDown(keyEvent(SDL_KEYDOWN, SDLK_KP8, '8', KMOD_NUM));
    EXPECT_EQ(currentGameMode, &next);
    EXPECT_EQ(log, (Calls{"switching on 264", "char 56"}));
}

// Between two modes (none current) a key reaches no mode, sends nothing over the current
// connection and changes no state but the Windows key's own flag.
TEST_F(KeyTranslation, NoModeIsHarmless)
{
    std::vector<std::string> log;
    // Never made current, so an entry in its log would mean a key had found a mode by some other
    // way.
    KeyRecordingMode bystander(&log, true);
    ProtocolGame* protocol = makeGameProtocol(854, "1", "pw", "Name", false);
    currentConnection = new Connection("127.0.0.1", 0, nullptr, protocol);
    const struct Case {
        const char* what;
        SDLKey sym;
        Uint16 unicode;
        SDLMod mod;
        // The flag's value after the press and after the release of an unrelated key.
        bool windowsKeyAfter;
    } cases[] = {
        {"escape", SDLK_ESCAPE, 27, KMOD_NONE, false},
        {"up, a special key that would type its translation", SDLK_UP, 0, KMOD_NONE, false},
        {"keypad 8 with num lock", SDLK_KP8, '8', KMOD_NUM, false},
        {"F1 with ctrl", SDLK_F1, 0, KMOD_LCTRL, false},
        {"a letter", SDLK_a, 'a', KMOD_NONE, false},
        {"return", SDLK_RETURN, 13, KMOD_NONE, false},
        {"keypad enter with num lock", SDLK_KP_ENTER, 0, KMOD_NUM, false},
        {"shift", SDLK_LSHIFT, 0, KMOD_LSHIFT, false},
        {"the windows key still holds its flag", SDLK_RSUPER, 0, KMOD_NONE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        windowsKeyHeld = false;
        programRunning = true;
        currentGameMode = nullptr;
        handleKeyDown(keyEvent(SDL_KEYDOWN, c.sym, c.unicode, c.mod));
        handleKeyUp(keyEvent(SDL_KEYUP, SDLK_a, 0));
        EXPECT_EQ(currentGameMode, nullptr);
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(windowsKeyHeld, c.windowsKeyAfter);
        EXPECT_TRUE(programRunning);
        // A new connection stands at STATE_INIT with both counters at 0, so a message sent or
        // merely queued would show.
        EXPECT_EQ(currentConnection->getState(), STATE_INIT);
        EXPECT_EQ(currentConnection->getUnsentSize(), 0u);
        EXPECT_EQ(currentConnection->getBytesSent(), 0u);
    }
    delete currentConnection;
    // The global must not keep pointing at the deleted connection, since later tests in the
    // process may read it.
    currentConnection = nullptr;
}

}  // namespace
