/*
 * Selects SDL's dummy video driver through the environment, then checks that show_error_box
 * returns and leaves "caption: text" and a newline on standard error.
 */
#include "app/error_box.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(ShowErrorBox, WritesCaptionAndTextToStandardErrorAndReturnsUnderTheDummyDriver)
{
    const char* saved = getenv("SDL_VIDEODRIVER");
    // Copied at once, since a later setenv may invalidate the pointer getenv returned.
    const std::string previous = saved ? saved : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    testing::internal::CaptureStderr();
    show_error_box("Lumeth.dat suddenly disappeared during client's runtime.", "What?!");
    const std::string err = testing::internal::GetCapturedStderr();
    if (saved)
        setenv("SDL_VIDEODRIVER", previous.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");
    EXPECT_EQ(err, "What?!: Lumeth.dat suddenly disappeared during client's runtime.\n");
}

}  // namespace
