/*
 * Keeps one cursor pointer for as long as SDL's video runs, and drops it when video is found
 * stopped.
 */
#include "render/default_cursor.h"

#include <SDL/SDL.h>

namespace {
// Separate from the pointer, because a null cursor also counts as remembered.
bool remembered = false;
SDL_Cursor* defaultCursor = nullptr;
}  // namespace

void restoreDefaultCursor()
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        forgetDefaultCursor();
        return;
    }
    if (!remembered) {
        defaultCursor = SDL_GetCursor();
        remembered = true;
        return;
    }
    if (defaultCursor)
        SDL_SetCursor(defaultCursor);
}

void forgetDefaultCursor()
{
    remembered = false;
    defaultCursor = nullptr;
}
