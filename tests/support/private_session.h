#ifndef ZUNT_TESTS_SUPPORT_PRIVATE_SESSION_H
#define ZUNT_TESTS_SUPPORT_PRIVATE_SESSION_H

// Services a test process has to itself: an X server, and a session bus with an unlocked keyring.
// Test processes run side by side; with a server of its own each has its own screen, pointer, input
// focus and clipboard, and with a bus of its own its own secret store, so none waits for another.
// The servers are children of the test process and end with it, also when it is killed.

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace test_support {

// An environment variable set while this object lives, restored (or removed) when it goes.
class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const std::string& name, const char* value);
    ~ScopedEnv();
    ScopedEnv(ScopedEnv&& other) noexcept;
    ScopedEnv& operator=(ScopedEnv&& other) noexcept;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    void restore();
    std::string m_name;
    std::string m_previous;
    bool m_had = false;
};

// Xvfb with one 24-bit screen of the given size on a display number nobody else uses; while this
// object lives it is the DISPLAY of this process and of every program the process starts.
class PrivateDisplay {
public:
    explicit PrivateDisplay(int width = 1280, int height = 1024);
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // The server accepts clients.
    bool ready() const { return m_ready; }
    // Why it is not ready, with what the server said.
    const std::string& error() const { return m_error; }
    // ":N".
    const std::string& name() const { return m_name; }

private:
    std::string m_folder;
    pid_t m_pid = -1;
    bool m_ready = false;
    std::string m_error;
    std::string m_name;
    ScopedEnv m_display;
};

// A D-Bus session bus with a keyring daemon of its own, its login keyring unlocked and kept in a
// temporary folder; while this object lives it is the session bus of this process and of every
// program the process starts.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool ready() const { return m_ready; }
    const std::string& error() const { return m_error; }

private:
    std::string m_folder;
    pid_t m_busPid = -1;
    pid_t m_keyringPid = -1;
    bool m_ready = false;
    std::string m_error;
    std::vector<ScopedEnv> m_env;
};

// The process's own X server and session bus in the test binaries built with DISPLAY ON
// (tests/CMakeLists.txt). Those binaries hide the display and the bus they were started with, so a
// test reaches neither the user's nor another test's; a test that needs one asks for it, and the
// first to ask in a process starts it (it ends with the process):
//     ASSERT_TRUE(test_support::useOwnDisplay());
// A server that did not start is not tried again: every later ask fails with the same reason.
::testing::AssertionResult useOwnDisplay();
::testing::AssertionResult useOwnSessionBus();

}  // namespace test_support

#endif
