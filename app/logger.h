#ifndef ZUNT_APP_LOGGER_H
#define ZUNT_APP_LOGGER_H

// Levelled logger writing to standard output. A line prints when its level is at most
// logVerbosity (always 0). Type -3 is a warning ("[W] "), -2 an error ("[E] "), other types plain.
// No line end is added.
extern signed char logVerbosity;

void logPrintf(signed char level, signed char type, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

#endif
