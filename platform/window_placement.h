#ifndef ZUNT_PLATFORM_WINDOW_PLACEMENT_H
#define ZUNT_PLATFORM_WINDOW_PLACEMENT_H

// Moves the SDL window to the top-left corner of the desktop at the given size and waits until
// the X server has done it. Does nothing when the window is not an X11 window (for example under
// SDL's dummy video driver).
void place_window_top_left(int width, int height);

#endif
