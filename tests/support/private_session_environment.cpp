// Linked into a test binary, this gives each of its processes an X server and a session bus of its
// own before the first test runs (tests/support/private_session.h), so CTest runs the binary's tests
// side by side with each other and with the rest of the suite.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <unistd.h>

#include "tests/support/private_session.h"

namespace {

class PrivateSessionEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        m_display = std::make_unique<test_support::PrivateDisplay>();
        if (!m_display->ready())
            quit(m_display->error());
        m_bus = std::make_unique<test_support::PrivateSessionBus>();
        if (!m_bus->ready())
            quit(m_bus->error());
    }
    void TearDown() override
    {
        m_bus.reset();
        m_display.reset();
    }

private:
    // A failure here would only skip the tests, which CTest counts as no failure.
    [[noreturn]] void quit(const std::string& why)
    {
        fprintf(stderr, "No private session for the tests: %s\n", why.c_str());
        fflush(stderr);
        m_bus.reset();
        m_display.reset();
        _exit(1);
    }

    std::unique_ptr<test_support::PrivateDisplay> m_display;
    std::unique_ptr<test_support::PrivateSessionBus> m_bus;
};

::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateSessionEnvironment);

}  // namespace
