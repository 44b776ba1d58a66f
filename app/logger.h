#ifndef ZUNT_APP_LOGGER_H
#define ZUNT_APP_LOGGER_H

#include <cstddef>
#include <cstdio>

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
// logText of the first length bytes of text.
void logText(signed char level, signed char type, const char* text, size_t length);

// Appends length bytes to the stream, as fwrite_unlocked does (the program prints from one
// thread): the same bytes in the same order, written out at the same points. While a fully
// buffered stream's buffer has room for them they are copied straight into it, as glibc's
// putc_unlocked does. Inline: the busiest lines of standard output are written this way.
inline void writeToStream(FILE* stream, const char* data, size_t length)
{
#ifdef __GLIBC__
    // The room putc_unlocked finds; a line-buffered or unbuffered stream, or one not yet written
    // to, shows none (its end may lie before its write position).
    const std::ptrdiff_t room = stream->_IO_write_end - stream->_IO_write_ptr;
    if (room > 0 && static_cast<size_t>(room) >= length) {
        __builtin_memcpy(stream->_IO_write_ptr, data, length);
        stream->_IO_write_ptr += length;
        return;
    }
#endif
    fwrite_unlocked(data, 1, length, stream);
}

// Standard output (the logger's lines and everything printed directly: one stream, one order)
// fully buffered in a buffer of the logger's own, since a busy frame prints thousands of lines
// and a write each costs more than parsing them. What is buffered goes out at flushLog (at the
// end of every frame, before the first one, before a box, at the end of a playback), at exit,
// and on a crash through writeLogAfterCrash. Called once, before anything is written to
// standard output.
void setUpLogOutput();
// Writes out what standard output holds.
void flushLog();
// Writes what standard output holds with write(2) alone, for a crash handler, where stdio may
// not be called; the stream is left as it stands. Writes nothing when setUpLogOutput did not
// take the buffer.
void writeLogAfterCrash();

#endif
