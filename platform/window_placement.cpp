#include "platform/window_placement.h"

#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>

#ifdef SDL_VIDEO_DRIVER_X11
#include <X11/Xlib.h>
#endif

void place_window_top_left(int width, int height)
{
#ifdef SDL_VIDEO_DRIVER_X11
    if (width <= 0 || height <= 0)
        return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11)
        return;
    info.info.x11.lock_func();
    Display* display = info.info.x11.display;
    ::Window window = info.info.x11.wmwindow;
    XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // Done by the server when this returns, so whatever the program does next sees the window there.
    XSync(display, False);
    info.info.x11.unlock_func();
#else
    (void)width;
    (void)height;
#endif
}
