/*
 * Checks what logPrintf puts on standard output, both captured and on a terminal, and that
 * writeToStream behaves like fwrite_unlocked on streams with equal buffering. Captured output is
 * expected without colour codes; to see them, a helper class points descriptor 1 at a
 * pseudo-terminal and reads the other end. Both ways redirect the output of the whole process, so
 * they must not overlap.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "app/logger.h"
#include "tests/app/config_temp_dir.h"

namespace {

// The text goes in as an argument to "%s", so a percent sign in it would not be taken for a
// conversion.
std::string capture(signed char level, signed char type, const char* text)
{
    testing::internal::CaptureStdout();
    logPrintf(level, type, "%s", text);
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(Logger, LevelsAndTypes)
{
    struct Case {
        signed char level;
        signed char type;
        const char* in;
        const char* out;
    };
    // Level 1 is hidden and a negative level adds the <*!*> marker. Type -3 gives [W] and -2 gives
    // [E], while 0 and -1 add no prefix.
    const Case cases[] = {
        {1, -1, "hidden\n", ""},         {0, -1, "plain\n", "plain\n"}, {-2, 0, "flagged", "<*!*> flagged"},
        {0, -3, "warn\n", "[W] warn\n"}, {0, -2, "err\n", "[E] err\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(capture(c.level, c.type, c.in), c.out) << c.in;
}

TEST(Logger, CutsAt5999Characters)
{
    std::string big(7000, 'x');
    EXPECT_EQ(capture(0, -1, big.c_str()), std::string(5999, 'x'));
}

// The bytes a stream's file holds so far.
long long bytesOnDisk(FILE* stream)
{
    // fstat reports the size the kernel knows, without bytes still waiting in the stream's buffer,
    // so a change in size reveals when a flush happened.
    struct stat st;
    return fstat(fileno(stream), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// writeToStream and fwrite_unlocked, on two files buffered alike, with formatted writes
// between: after every step both files hold as many bytes (the same points of writing out), and
// at the end the same bytes.
TEST(Logger, StreamWritesGoOutAsFwriteDoes)
{
    ConfigTempDir dir;
    ASSERT_TRUE(dir.ok());
    struct Case {
        const char* name;
        int mode;
        size_t size;
    } cases[] = {
        {"full buffer", _IOFBF, 64},
        {"line buffer", _IOLBF, 64},
        {"unbuffered", _IONBF, 0},
    };
    // Pieces that fit the room left, fill it exactly, cross the buffer's end and exceed it.
    const std::string pieces[] = {"Received packet 0x1e\n", "abc", std::string(40, 'x'),  "",    "12\n",
                                  std::string(64 - 3, 'y'), "z",   std::string(150, 'w'), "tail"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FILE* mine = fopen("mine.txt", "wb");
        FILE* theirs = fopen("theirs.txt", "wb");
        ASSERT_TRUE(mine && theirs);
        // A stream uses its buffer until fclose, so both arrays must outlive the streams. setvbuf
        // has to come before the first write.
        char mineBuffer[64], theirsBuffer[64];
        setvbuf(mine, c.size ? mineBuffer : nullptr, c.mode, c.size);
        setvbuf(theirs, c.size ? theirsBuffer : nullptr, c.mode, c.size);
        int step = 0;
        for (const std::string& piece : pieces) {
            writeToStream(mine, piece.data(), piece.size());
            fwrite_unlocked(piece.data(), 1, piece.size(), theirs);
            EXPECT_EQ(bytesOnDisk(mine), bytesOnDisk(theirs)) << "after piece " << step;
            // Continues from the buffer position the previous write left, so a wrong position
            // would show in the sizes or the final contents.
            fprintf(mine, "<%d>", step);
            fprintf(theirs, "<%d>", step);
            EXPECT_EQ(bytesOnDisk(mine), bytesOnDisk(theirs)) << "after line " << step;
            ++step;
        }
        fclose(mine);
        fclose(theirs);
        EXPECT_EQ(ConfigTempDir::read("mine.txt"), ConfigTempDir::read("theirs.txt"));
        // Two empty files would also be equal, so known content is required too: the first piece,
        // its step mark, then the second.
        EXPECT_NE(ConfigTempDir::read("mine.txt").find("Received packet 0x1e\n<0>abc<1>"), std::string::npos);
    }
}

// Standard output on a raw pseudo-terminal for the life of the object.
class StdoutOnTerminal {
public:
    // Any early return leaves m_saved at -1, so ok() is false and standard output has not been
    // touched.
    StdoutOnTerminal()
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0)
            return;
        const int slave = open(ptsname(m_master), O_RDWR | O_NOCTTY);
        if (slave < 0)
            return;
        termios raw;
        tcgetattr(slave, &raw);
        // Without raw mode the terminal would turn each \n into \r\n, and the text read back would
        // not match.
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
        // Sends pending text to the old destination before descriptor 1 changes.
        fflush(stdout);
        m_saved = dup(1);
        dup2(slave, 1);
        close(slave);
    }
    ~StdoutOnTerminal()
    {
        // Does nothing if the test has already called restore, because m_saved is then -1.
        restore();
        if (m_master >= 0)
            close(m_master);
    }
    bool ok() const { return m_saved >= 0; }

    // Puts standard output back and returns what reached the terminal.
    std::string restore()
    {
        if (m_saved < 0)
            return std::string();
        // Must run while descriptor 1 is still the terminal; later the buffered text would go to
        // the original output.
        fflush(stdout);
        dup2(m_saved, 1);
        close(m_saved);
        m_saved = -1;
        std::string text;
        char buffer[256];
        pollfd fd = {m_master, POLLIN, 0};
        // Stops after 200 milliseconds without an event, or when read reports the end or an error,
        // as Linux does once the terminal side is closed.
        while (poll(&fd, 1, 200) > 0) {
            const ssize_t n = read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
        }
        return text;
    }

private:
    int m_master = -1;
    int m_saved = -1;
};

TEST(Logger, ColoursWarningsAndErrorsOnlyOnATerminal)
{
    struct Case {
        signed char level;
        signed char type;
        const char* in;
        const char* terminal;
    };
    // The colour starts after the marker but before the prefix, and the reset follows the text,
    // even past its line break.
    const Case cases[] = {
        {0, -3, "warn\n", "\033[33m[W] warn\n\033[0m"},
        {0, -2, "err\n", "\033[1;31m[E] err\n\033[0m"},
        {-1, -3, "w", "<*!*> \033[33m[W] w\033[0m"},
        {0, -1, "plain\n", "plain\n"},
        {0, 5, "other\n", "other\n"},
    };
    for (const Case& c : cases) {
        StdoutOnTerminal terminal;
        ASSERT_TRUE(terminal.ok());
        logPrintf(c.level, c.type, "%s", c.in);
        // restore finishes before the comparison, so a failure message goes to the real standard
        // output.
        EXPECT_EQ(terminal.restore(), c.terminal) << c.in;
    }
}

}  // namespace
