#include "app/logger.h"

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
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
    if (level < 0)
        fputs("<*!*> ", stdout);
    switch (type) {
    case LOG_WARNING:
        platform::setConsoleColour(platform::ConsoleColour::Yellow);
        printf("[W] %s", buffer);
        platform::setConsoleColour(platform::ConsoleColour::Grey);
        break;
    case LOG_ERROR:
        platform::setConsoleColour(platform::ConsoleColour::BrightRed);
        printf("[E] %s", buffer);
        platform::setConsoleColour(platform::ConsoleColour::Grey);
        break;
    default: fputs(buffer, stdout); break;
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
