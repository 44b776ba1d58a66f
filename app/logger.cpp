#include "app/logger.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console_colour.h"

signed char logVerbosity = 0;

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
