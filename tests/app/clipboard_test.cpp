/*
 * Tests copy and paste against a running X server, with xclip as the other program. Texts go out
 * through clipboard.copy and are read with xclip, or come in through xclipIn and are read with
 * clipboard.paste; the program side holds Windows-1252, the other side mostly UTF-8. The fixture's
 * own X connection watches and clears the selection's owner between these steps. The last test
 * runs without a display.
 */
#include "platform/clipboard.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "app/clipboard.h"
#include "tests/platform/x_display.h"
#include "tests/support/private_session.h"

namespace {

// Runs xclip on the clipboard selection (bounded by timeout(1)); feeds it the input, if
// any, and returns what it prints.
std::string xclip(const std::string& arguments, const std::string* input = nullptr)
{
    const std::string command = "timeout 10 xclip -selection clipboard " + arguments;
    std::string output;
    // A popen pipe goes one way, so a call with input returns an empty string.
    if (input) {
        FILE* pipe = popen(command.c_str(), "w");
        if (!pipe)
            return output;
        fwrite(input->data(), 1, input->size(), pipe);
        pclose(pipe);
        return output;
    }
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    pclose(pipe);
    return output;
}

// Covers the five bytes that Windows-1252 leaves undefined, such as 0x81. The counter is an int
// because a byte could not pass 0xFF to end the loop.
std::string highBytes()
{
    std::string text = "high:";
    for (int b = 0x80; b <= 0xFF; ++b)
        text += char(b);
    return text;
}

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_support::useOwnDisplay());
        m_display = openTestDisplay();
        ASSERT_NE(m_display, nullptr);
    }
    // Runs even when SetUp failed, so the connection may be null.
    void TearDown() override
    {
        if (m_display) {
            dropOwner();
            XCloseDisplay(m_display);
        }
    }

    Window owner() { return XGetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False)); }

    // Puts the bytes on the clipboard through xclip, as the given target. xclip takes the
    // selection from its background process after it returns, so wait for the new owner.
    void xclipIn(const std::string& target, const std::string& bytes)
    {
        // Noted first, since an earlier xclip may still own the selection; only a different window
        // shows that the new one has taken over.
        const Window before = owner();
        xclip("-i -t " + target, &bytes);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            const Window now = owner();
            if (now != None && now != before)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ADD_FAILURE() << "xclip did not take the clipboard";
    }

    // Leaves the clipboard without an owner; the former owner is told and leaves.
    void dropOwner()
    {
        XSetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False), None, CurrentTime);
        // Xlib buffers requests; the sync makes sure that the server has cleared the owner before
        // the test goes on.
        XSync(m_display, False);
    }

    Display* m_display = nullptr;
};

TEST_F(ClipboardTest, CopiedTextReachesOtherProgramsAsUtf8)
{
    struct Case {
        std::string cp1252;
        std::string utf8;
    };
    const Case cases[] = {
        {"plain text 123", "plain text 123"},
        {"caf\xE9 \x80 5, \x93quoted\x94 \x85",
         "caf\xC3\xA9 \xE2\x82\xAC 5, \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\xA6"},
        {"", ""},
    };
    for (const Case& c : cases) {
        clipboard.copy(c.cp1252);
        EXPECT_EQ(xclip("-o"), c.utf8) << c.cp1252;
    }
    // STRING is Latin-1: 0xE9 means the same there, but the euro sign at 0x80 has no Latin-1 code
    // and becomes a question mark.
    clipboard.copy("old-style reader \xE9\x80");
    EXPECT_EQ(xclip("-o -t STRING"), "old-style reader \xE9?");
    EXPECT_NE(xclip("-o -t TARGETS").find("UTF8_STRING"), std::string::npos);
}

TEST_F(ClipboardTest, TextFromOtherProgramsArrivesAsWindows1252)
{
    struct Case {
        std::string target;
        std::string given;
        std::string pasted;
    };
    // The three UTF-8 bytes of one character outside Windows-1252 become one question mark. The
    // length 8 keeps the bytes after the NUL, 3 + 1 + 4, in the string given.
    const Case cases[] = {
        {"UTF8_STRING", "caf\xC3\xA9 \xE2\x82\xAC \xE2\x80\x94 ok", "caf\xE9 \x80 \x97 ok"},
        {"UTF8_STRING", "\xE4\xB8\xAD x", "? x"},
        {"UTF8_STRING", std::string("cut\0here", 8), "cut"},
        {"STRING", "latin \xE9\xFF", "latin \xE9\xFF"},  // a program that offers only Latin-1
    };
    for (const Case& c : cases) {
        xclipIn(c.target, c.given);
        EXPECT_EQ(clipboard.paste(), c.pasted) << c.given;
    }
}

TEST_F(ClipboardTest, EveryHighByteSurvivesCopyAndPaste)
{
    const std::string text = highBytes();
    clipboard.copy(text);
    EXPECT_EQ(clipboard.paste(), text);
    // Through another program and back.
    const std::string utf8 = xclip("-o");
    // Makes sure that the program's own copy cannot answer the paste below.
    dropOwner();
    xclipIn("UTF8_STRING", utf8);
    EXPECT_EQ(clipboard.paste(), text);
}

TEST_F(ClipboardTest, LaterCopyReplacesEarlierAndTextStopsAtNul)
{
    clipboard.copy("first");
    clipboard.copy(std::string("second\0hidden", 13));
    EXPECT_EQ(clipboard.paste(), "second");
    EXPECT_EQ(xclip("-o"), "second");
}

TEST_F(ClipboardTest, LargeTextsTravelBothWays)
{
    std::string big;
    // Beyond what one request carries, so xclip hands it over in pieces.
    for (int i = 0; big.size() < 2500000; ++i)
        big += "line " + std::to_string(i) + " \xE9\n";
    clipboard.copy(big);
    const std::string utf8 = xclip("-o");
    // Each line holds one 0xE9, which takes two bytes in UTF-8; the rest is ASCII, so the text
    // grows by one byte a line.
    EXPECT_EQ(utf8.size(), big.size() + size_t(std::count(big.begin(), big.end(), '\xE9')));
    dropOwner();
    xclipIn("UTF8_STRING", utf8);
    EXPECT_EQ(clipboard.paste(), big);
}

TEST_F(ClipboardTest, PasteIsEmptyWithoutOwnerAndWhenTheOwnerNeverAnswers)
{
    dropOwner();
    EXPECT_EQ(clipboard.paste(), "");

    // An owner that holds the selection but never serves it.
    const Window silent = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(m_display, XInternAtom(m_display, "CLIPBOARD", False), silent, CurrentTime);
    XSync(m_display, False);
    // The window exists but its connection never answers requests, so paste has to give up by
    // itself.
    EXPECT_EQ(clipboard.paste(), "");
    XDestroyWindow(m_display, silent);
    XSync(m_display, False);
}

TEST_F(ClipboardTest, OwnerKeepsNoneOfTheCallersDescriptors)
{
    int fds[2];
    // Opened before the copy, so that a process started by it could inherit both ends.
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_TRUE(platform::copyToClipboard("holding"));
    close(fds[1]);
    // With the write end closed here, the read end sees its end unless the owner kept a copy.
    pollfd fd = {fds[0], POLLIN, 0};
    // A closed write end makes poll return 1 and read return 0; a kept one would let poll run out
    // after 10 seconds.
    ASSERT_EQ(poll(&fd, 1, 10000), 1);
    char byte;
    EXPECT_EQ(read(fds[0], &byte, 1), 0);
    close(fds[0]);
    EXPECT_EQ(clipboard.paste(), "holding");
}

TEST(ClipboardWithoutDisplay, CopyFailsAndPasteIsEmpty)
{
    const char* saved = getenv("DISPLAY");
    // Copied, because the pointer from getenv may not outlive unsetenv.
    const std::string display = saved ? saved : "";
    unsetenv("DISPLAY");
    EXPECT_FALSE(platform::copyToClipboard("nowhere"));
    EXPECT_EQ(platform::pasteFromClipboard(), "");
    if (saved)
        setenv("DISPLAY", display.c_str(), 1);
}

}  // namespace
