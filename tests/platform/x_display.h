#ifndef ZUNT_TESTS_PLATFORM_X_DISPLAY_H
#define ZUNT_TESTS_PLATFORM_X_DISPLAY_H

#include <X11/Xlib.h>
#include <chrono>
#include <thread>

// Opens the test display: the X server of the test's own process (tests/support/private_session.h),
// so its clipboard and windows are this test's alone. The server accepts clients before the first
// test starts; a few more tries cover a server slowed down by a loaded machine.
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
