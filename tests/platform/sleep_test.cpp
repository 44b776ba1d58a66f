/*
 * Measures each wait on the steady clock, which wall-clock changes cannot move; 1020 ms covers a
 * wait of 1 s plus 20 ms.
 */
#include "platform/sleep.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Sleep, WaitsAtLeastTheGivenTime)
{
    for (unsigned int ms : {0u, 5u, 1020u}) {
        const auto start = std::chrono::steady_clock::now();
        platform::sleepMilliseconds(ms);
        const auto slept = std::chrono::steady_clock::now() - start;
        EXPECT_GE(slept, std::chrono::milliseconds(ms)) << ms;
    }
}

}  // namespace
