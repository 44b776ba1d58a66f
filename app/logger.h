#ifndef ZUNT_APP_LOGGER_H
#define ZUNT_APP_LOGGER_H

// Levelled logger writing to standard output. A line prints when its level is at most
// logVerbosity (always 0). No line end is added.
extern signed char logVerbosity;

// The types of log line; any other type prints plain, as LOG_INFO does.
enum LogType : signed char {
    // Progress and information, plain.
    LOG_INFO = -1,
    // "[E] " in bright red.
    LOG_ERROR = -2,
    // "[W] " in yellow.
    LOG_WARNING = -3,
};

void logPrintf(signed char level, signed char type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
// logPrintf of a text as it stands, for lines written often enough that formatting shows.
void logText(signed char level, signed char type, const char* text);

#endif
