/*
 * Checks that loading a library by name answers true for a present one and false for an absent
 * one, with nothing printed on either stream for the absent one.
 */
#include "platform/library.h"

#include <gtest/gtest.h>

namespace {

TEST(Library, LoadsByNameAndReportsAMissingOneQuietly)
{
    EXPECT_TRUE(platform::loadOptionalLibrary("libm.so.6"));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const bool loaded = platform::loadOptionalLibrary("exchndl.dll");
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(loaded);
    EXPECT_EQ(out, "");
    EXPECT_EQ(err, "");
}

}  // namespace
