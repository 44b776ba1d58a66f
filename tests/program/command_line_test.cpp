/*
 * Runs the command line parser over word lists and checks playback flag, record path and speed. A
 * second word turns playback on; a third is the speed when it is a number and nothing follows it,
 * otherwise the speed stays 1.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program/command_line.h"

namespace {

CommandLine parse(std::vector<std::string> words)
{
    // The pointers lead into this function's own copy of the words, so the result has to hold the
    // record path itself; argc leaves out the closing null.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    return parseCommandLine(static_cast<int>(words.size()), argv.data());
}

TEST(CommandLine, PlaybackAndSpeed)
{
    struct Case {
        std::vector<std::string> words;
        bool playback;
        const char* record;
        float speed;
    };
    const Case cases[] = {
        {{"zunt"}, false, "", 1.0f},
        {{"zunt", "session.rec"}, true, "session.rec", 1.0f},
        {{"zunt", "session.rec", "2"}, true, "session.rec", 2.0f},
        {{"zunt", "session.rec", "0.25"}, true, "session.rec", 0.25f},
        {{"zunt", "session.rec", "fast"}, true, "session.rec", 1.0f},
        {{"zunt", "session.rec", ""}, true, "session.rec", 1.0f},
        {{"zunt", "session.rec", "2", "extra"}, true, "session.rec", 1.0f},
        {{"zunt", "dir with blanks/a b.rec", "3"}, true, "dir with blanks/a b.rec", 3.0f},
    };
    for (const Case& c : cases) {
        const CommandLine line = parse(c.words);
        EXPECT_EQ(line.playback, c.playback) << c.words.size();
        EXPECT_EQ(line.recordPath, c.record);
        EXPECT_FLOAT_EQ(line.playbackSpeed, c.speed) << c.words.back();
    }
}

TEST(CommandLine, NoWordsAtAll)
{
    char* argv[] = {nullptr};
    EXPECT_FALSE(parseCommandLine(0, argv).playback);
}

}  // namespace
