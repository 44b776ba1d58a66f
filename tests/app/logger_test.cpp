#include <gtest/gtest.h>

#include <string>

#include "app/logger.h"

namespace {

std::string capture(signed char level, signed char type, const char* text)
{
    testing::internal::CaptureStdout();
    logPrintf(level, type, "%s", text);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Logger, LevelsAndTypes)
{
    struct Case { signed char level; signed char type; const char* in; const char* out; };
    const Case cases[] = {
        {1, -1, "hidden\n", ""},
        {0, -1, "plain\n", "plain\n"},
        {-2, 0, "flagged", "<*!*> flagged"},
        {0, -3, "warn\n", "[W] warn\n"},
        {0, -2, "err\n", "[E] err\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture(c.level, c.type, c.in), c.out) << c.in;
}

TEST(Logger, CutsAt5999Characters)
{
    std::string big(7000, 'x');
    EXPECT_EQ(capture(0, -1, big.c_str()), std::string(5999, 'x'));
}

}
