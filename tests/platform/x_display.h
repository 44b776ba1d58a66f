#ifndef ZUNT_TESTS_PLATFORM_X_DISPLAY_H
#define ZUNT_TESTS_PLATFORM_X_DISPLAY_H

#include <X11/Xlib.h>
#include <chrono>
#include <thread>

// Opens the test display. A bare X server resets itself when its last client leaves (as
// happens between test processes) and refuses connections meanwhile, so this tries again
// for a few seconds. While the test holds the connection the server does not reset.
inline Display* openTestDisplay()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        if (Display* display = XOpenDisplay(nullptr))
            return display;
        if (std::chrono::steady_clock::now() > deadline)
            return nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

#endif
