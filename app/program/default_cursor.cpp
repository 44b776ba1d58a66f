/*
 * Keeps one SDL cursor for the whole process, so the first call must come before any cursor
 * change.
 */
#include "app/program/default_cursor.h"

#include <SDL/SDL.h>

namespace {
// Set even when SDL returned null; later calls then change nothing.
bool remembered = false;
SDL_Cursor* defaultCursor = nullptr;
}

void restoreDefaultCursor()
{
    if (!remembered) {
        defaultCursor = SDL_GetCursor();
        remembered = true;
        return;
    }
    if (defaultCursor)
        SDL_SetCursor(defaultCursor);
}
