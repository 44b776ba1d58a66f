#ifndef ZUNT_TESTS_PLATFORM_X_DISPLAY_H
#define ZUNT_TESTS_PLATFORM_X_DISPLAY_H

#include <X11/Xlib.h>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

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

// Test processes run side by side but the display has one clipboard: a test that uses it
// holds this lock for its whole run. Programs the test starts do not inherit it.
class ClipboardTestLock {
public:
    ClipboardTestLock()
    {
        std::string name = "/tmp/zunt-clipboard-test";
        const char* display = getenv("DISPLAY");
        for (const char* c = display ? display : ""; *c; ++c)
            name += (*c >= '0' && *c <= '9') ? *c : '_';
        m_fd = open((name + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd >= 0)
            flock(m_fd, LOCK_EX);
    }
    ~ClipboardTestLock()
    {
        if (m_fd >= 0)
            close(m_fd);
    }
    ClipboardTestLock(const ClipboardTestLock&) = delete;
    ClipboardTestLock& operator=(const ClipboardTestLock&) = delete;

private:
    int m_fd = -1;
};

#endif
