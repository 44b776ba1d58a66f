#include "app/logger.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <stdio_ext.h>
#include <unistd.h>

#include "platform/console_colour.h"

signed char logVerbosity = 0;

namespace {

// Room for a busy frame's lines; when full it is written out at once, so the order holds.
char outputBuffer[1 << 16];
volatile std::sig_atomic_t outputBufferOwned = 0;

}  // namespace

void logPrintf(signed char level, signed char type, const char* format, ...)
{
    if (level > logVerbosity)
        return;
    char buffer[6000];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    logText(level, type, buffer);
}

void logText(signed char level, signed char type, const char* buffer)
{
    if (level > logVerbosity)
        return;
    logText(level, type, buffer, strlen(buffer));
}

void logText(signed char level, signed char type, const char* text, size_t length)
{
    if (level > logVerbosity)
        return;
    // The program prints from one thread: the stream's lock is left out of its busiest lines.
    if (level < 0)
        fputs_unlocked("<*!*> ", stdout);
    const int shown = length < size_t(INT_MAX) ? static_cast<int>(length) : INT_MAX;
    switch (type) {
    case LOG_WARNING:
        platform::setConsoleColour(platform::ConsoleColour::Yellow);
        printf("[W] %.*s", shown, text);
        platform::setConsoleColour(platform::ConsoleColour::Grey);
        break;
    case LOG_ERROR:
        platform::setConsoleColour(platform::ConsoleColour::BrightRed);
        printf("[E] %.*s", shown, text);
        platform::setConsoleColour(platform::ConsoleColour::Grey);
        break;
    default: writeToStream(stdout, text, length); break;
    }
}

void setUpLogOutput()
{
    if (setvbuf(stdout, outputBuffer, _IOFBF, sizeof outputBuffer) == 0)
        outputBufferOwned = 1;
}

void flushLog()
{
    fflush(stdout);
}

void writeLogAfterCrash()
{
    if (!outputBufferOwned)
        return;
    // The stream's pending bytes start at its buffer's start: every write-out empties it whole.
    size_t left = __fpending(stdout);
    if (left > sizeof outputBuffer)
        return;
    const int savedErrno = errno;
    const char* at = outputBuffer;
    while (left > 0) {
        const ssize_t n = write(STDOUT_FILENO, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
        left -= static_cast<size_t>(n);
    }
    errno = savedErrno;
}
