#ifndef ZUNT_PROGRAM_KEY_TRANSLATION_H
#define ZUNT_PROGRAM_KEY_TRANSLATION_H

#include <SDL/SDL.h>

// Turns one SDL_KEYDOWN event into GameMode::onSpecialKey and/or GameMode::keyPress calls
// on currentGameMode, and tracks the Windows keys in windowsKeyHeld.
void handleKeyDown(const SDL_Event& event);

// SDL_KEYUP: releasing a Windows key clears windowsKeyHeld; other releases are ignored.
void handleKeyUp(const SDL_Event& event);

#endif
