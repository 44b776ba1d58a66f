// The real binary with the OpenGL engine (option engine 1 in its configuration file) on the sample
// data, in a window of the test display.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "tests/render/window_capture.h"
#include "tests/support/private_session.h"

using namespace render_test;

namespace {

// The "." of each texture build, printed while the main loop ran.
int texturesBuilt(const std::string& log)
{
    size_t from = log.find("Running\n");
    size_t to = log.find("Game over");
    if (from == std::string::npos || to == std::string::npos || to < from)
        return -1;
    return static_cast<int>(
        std::count(log.begin() + static_cast<long>(from), log.begin() + static_cast<long>(to), '.'));
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

ClientRun openGLRun()
{
    ClientRun run;
    run.config = "[window]\r\nengine=\"1\"\r\n";
    run.env = {"LP_NUM_THREADS=2"};
    run.minWidth = 656;
    return run;
}

}  // namespace

TEST(OpenGLWindow, RealBinaryDrawsTheMainMenuAndRebuildsTexturesOnceAfterAResize)
{
    ASSERT_TRUE(test_support::useOwnDisplay());

    ClientRun still = openGLRun();
    runClient(still);
    ASSERT_TRUE(still.found) << still.log;
    EXPECT_EQ(still.window.width, 656);
    EXPECT_EQ(still.window.height, 520);
    EXPECT_TRUE(WIFEXITED(still.status) && WEXITSTATUS(still.status) == 0) << still.log;
    EXPECT_TRUE(contains(still.log, "Starting OpenGL engine\n")) << still.log;
    EXPECT_TRUE(contains(still.log, "Closing OpenGL engine\n")) << still.log;
    EXPECT_TRUE(contains(still.log, "Thanks for playing!")) << still.log;
    EXPECT_FALSE(contains(still.log, "Falling back")) << still.log;
    EXPECT_FALSE(contains(still.log, "SDL engine")) << still.log;
    EXPECT_FALSE(contains(still.log, "video mode")) << still.log;
    EXPECT_FALSE(contains(still.log, "[E]")) << still.log;
    const int built = texturesBuilt(still.log);
    EXPECT_GT(built, 0) << still.log;

    // The captions that fit their buttons, legible in the buttons' minifont.
    ASSERT_TRUE(still.captured) << still.log;
    startVideo();
    ZUNTFont mini(still.sheets, 5, new SpriteSDL(still.sheets, 5));
    for (const char* caption : CAPTIONS) {
        if (zuntfont_size(caption, &mini, 8) > 84)
            continue;
        EXPECT_TRUE(wordOnScreen(still.shot, wordOf(caption, mini), 140)) << caption;
    }

    // The window resized in a later second than the start-up's mode sets: every texture drawn is
    // built once more, and the new size is what the options save.
    ClientRun resized = openGLRun();
    resized.whileRunning = [](ClientRun& run) {
        ASSERT_TRUE(
            runTo({"xdotool", "windowsize", run.window.id, "720", "560"}, run.dir.file("xdotool.txt")));
        Window now;
        for (int i = 0; i < 50 && !(findWindow(run.dir.path(), now) && now.width == 720 && now.height == 560);
             ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(now.width, 720);
        EXPECT_EQ(now.height, 560);
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    };
    runClient(resized);
    ASSERT_TRUE(resized.found) << resized.log;
    EXPECT_EQ(texturesBuilt(resized.log), 2 * built) << resized.log;
    const std::string saved = readFile(resized.dir.file("zunt.cfg"));
    EXPECT_TRUE(contains(saved, "width=\"720\"")) << saved;
    EXPECT_TRUE(contains(saved, "height=\"560\"")) << saved;
    EXPECT_TRUE(contains(saved, "engine=\"1\"")) << saved;
}
