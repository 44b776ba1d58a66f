#ifndef ZUNT_TESTS_PLATFORM_X_DISPLAY_H
#define ZUNT_TESTS_PLATFORM_X_DISPLAY_H

#include <X11/Xlib.h>

// Opens the test display: the X server of the test's own process (tests/support/private_session.h),
// so its clipboard and windows are this test's alone. It serves clients from its start on.
inline Display* openTestDisplay()
{
    return XOpenDisplay(nullptr);
}

#endif
