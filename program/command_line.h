#ifndef ZUNT_PROGRAM_COMMAND_LINE_H
#define ZUNT_PROGRAM_COMMAND_LINE_H

#include <string>

// What the command line asks for: no argument starts normally; the first argument is a
// session record to play back; a second one, only when exactly two are given, is the
// playback speed factor.
struct CommandLine {
    bool playback = false;
    std::string recordPath;
    float playbackSpeed = 1.0f;
};

CommandLine parseCommandLine(int argc, char* argv[]);

#endif
