/*
 * Sorts each key press by its key symbol into a route, which decides whether the game mode gets it
 * as a special key, as a character, or first as one and then as the other. Characters come from
 * SDL's unicode field, which is filled in only after SDL_EnableUNICODE(1), called in startUp.
 */
#include "program/key_translation.h"

#include "app/globals.h"
#include "modes/interface/game_mode.h"

namespace {

enum class KeyRoute { Nothing, WindowsKey, Escape, Special, Character };

KeyRoute routeOf(SDLKey sym)
{
    switch (sym) {
    case SDLK_UNKNOWN:
    case SDLK_RSHIFT:
    case SDLK_LSHIFT: return KeyRoute::Nothing;
    case SDLK_LSUPER:
    case SDLK_RSUPER: return KeyRoute::WindowsKey;
    case SDLK_ESCAPE: return KeyRoute::Escape;
    default: break;
    }
    // The ranges rely on the order of SDL's key constants. Insert, keypad 0 and keypad 5 fall
    // outside them and go the character route.
    if ((sym >= SDLK_UP && sym <= SDLK_LEFT) || (sym >= SDLK_HOME && sym <= SDLK_PAGEDOWN) ||
        (sym >= SDLK_F1 && sym <= SDLK_F12) || (sym >= SDLK_KP1 && sym <= SDLK_KP4) ||
        (sym >= SDLK_KP6 && sym <= SDLK_KP9))
        return KeyRoute::Special;
    return KeyRoute::Character;
}

// keyPress takes one byte.
const int LAST_CHARACTER = 255;

// The character a key press types, or -1 when it types nothing.
int characterOf(const SDL_keysym& key)
{
    const int sym = key.sym;
    if (sym < SDLK_SPACE && sym != SDLK_BACKSPACE && sym != SDLK_TAB && sym != SDLK_RETURN)
        return -1;
    // The table follows SDL's order from KP_PERIOD to KP_ENTER: SDLK_KP_MINUS is 3 past the period
    // and gives '-'.
    if ((key.mod & KMOD_NUM) && sym >= SDLK_KP_PERIOD && sym <= SDLK_KP_ENTER) {
        static const char keypad[] = {'.', '/', '*', '-', '+', '\r'};
        return keypad[sym - SDLK_KP_PERIOD];
    }
    // The euro sign arrives as 0x20AC, which is above 255, and is dropped.
    if (key.unicode > LAST_CHARACTER)
        return -1;
    return key.unicode;
}

void typeCharacter(const SDL_keysym& key)
{
    const int character = characterOf(key);
    // Read afresh: onSpecialKey may have switched the mode.
    if (character >= 0 && currentGameMode)
        currentGameMode->keyPress(character);
}

}  // namespace

void handleKeyDown(const SDL_Event& event)
{
    const SDL_keysym& key = event.key.keysym;
    switch (routeOf(key.sym)) {
    case KeyRoute::Nothing: return;
    case KeyRoute::WindowsKey: windowsKeyHeld = true; return;
    case KeyRoute::Escape:
        if (currentGameMode)
            currentGameMode->onSpecialKey(key);
        return;
    // A special key types its character only if the mode declines it, so one press is not handled
    // twice.
    case KeyRoute::Special:
        if (currentGameMode && currentGameMode->onSpecialKey(key))
            return;
        typeCharacter(key);
        return;
    case KeyRoute::Character: typeCharacter(key); return;
    }
}

void handleKeyUp(const SDL_Event& event)
{
    const SDLKey sym = event.key.keysym.sym;
    // One flag serves both keys, so releasing either clears it.
    if (sym == SDLK_LSUPER || sym == SDLK_RSUPER)
        windowsKeyHeld = false;
}
