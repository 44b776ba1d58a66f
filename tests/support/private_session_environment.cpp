// Linked into a test binary, this hides the X server and the session bus the binary was started
// with, and gives each of its processes an X server and a session bus of its own when a test asks
// for them (tests/support/private_session.h): only the tests that use them pay for their start, and
// CTest runs the binary's tests side by side with each other and with the rest of the suite.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "tests/support/private_session.h"

namespace {

struct Services {
    // What the process was started with, out of reach while the tests run.
    std::vector<test_support::ScopedEnv> hidden;
    // An empty runtime folder: no bus socket a client could find there.
    std::string runtime;
    std::unique_ptr<test_support::PrivateDisplay> display;
    std::unique_ptr<test_support::PrivateSessionBus> bus;
};

Services& services()
{
    static Services s;
    return s;
}

class PrivateSessionEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        Services& s = services();
        for (const char* name : {"DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "DBUS_SESSION_BUS_PID",
                                 "GNOME_KEYRING_CONTROL", "GNOME_KEYRING_PID"})
            s.hidden.emplace_back(name, nullptr);
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/zunt-runtime-XXXXXX";
        if (mkdtemp(&pattern[0]))
            s.runtime = pattern;
        s.hidden.emplace_back("XDG_RUNTIME_DIR", s.runtime.empty() ? nullptr : s.runtime.c_str());
    }
    void TearDown() override
    {
        Services& s = services();
        s.bus.reset();
        s.display.reset();
        while (!s.hidden.empty())
            s.hidden.pop_back();
        if (!s.runtime.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(s.runtime, ignored);
        }
    }
};

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateSessionEnvironment);

}  // namespace

namespace test_support {

::testing::AssertionResult useOwnDisplay()
{
    Services& s = services();
    if (!s.display)
        s.display = std::make_unique<PrivateDisplay>();
    if (s.display->ready())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no X server of the test's own: " << s.display->error();
}

::testing::AssertionResult useOwnSessionBus()
{
    Services& s = services();
    if (!s.bus)
        s.bus = std::make_unique<PrivateSessionBus>();
    if (s.bus->ready())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no session bus of the test's own: " << s.bus->error();
}

}  // namespace test_support
