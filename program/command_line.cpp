/*
 * Reads the playback request by position; a second argument that does not begin with a number
 * leaves the speed at 1.
 */
#include "program/command_line.h"

#include <cstdio>

CommandLine parseCommandLine(int argc, char* argv[])
{
    CommandLine line;
    if (argc < 2 || !argv[1])
        return line;
    line.playback = true;
    line.recordPath = argv[1];
    if (argc == 3 && argv[2]) {
        float speed = 0.0f;
        if (sscanf(argv[2], "%f", &speed) == 1)
            line.playbackSpeed = speed;
    }
    return line;
}
