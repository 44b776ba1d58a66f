/*
 * Checks that the fatal error box writes its line to standard error, blocks while it is on a
 * display and returns at once where it can't be shown. The box runs in a forked child, BoxProcess,
 * whose output comes back through two pipes. On a real display the test opens an X connection of
 * its own, finds the box by its title and dismisses it with synthetic events. finish() then
 * collects the error text and the exit status, both under one time limit.
 */
#include "platform/error_box.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "tests/platform/x_display.h"
#include "tests/support/private_session.h"

namespace {

// The text ends with a line end of its own and the box adds another, so the expected output closes
// with an empty line.
const char TEXT[] = "The data file is missing.\nPlease reinstall.\n";
// Byte 0x80 is the euro sign in Windows-1252, and E2 82 AC is the same sign in UTF-8. Standard
// error gets the raw byte, the UTF-8 title the three bytes, and the Latin-1 title a question mark,
// as Latin-1 has no euro sign.
const char CAPTION[] = "ZUNT Fatal Error \x80";
const char CAPTION_UTF8[] = "ZUNT Fatal Error \xE2\x82\xAC";
// Printed without a line end just before the box: it reaches standard output only when the box
// writes out the stream, since the child ends without flushing it.
const char PENDING[] = "log line before the box";

// A child process that shows the box with the given environment changes and reports its
// standard error and standard output. The parent never waits longer than the limit, so a box
// that fails to return shows up as a failure instead of a hung test.
class BoxProcess {
public:
    BoxProcess(const char* display, const char* videoDriver, const std::string& caption = CAPTION)
    {
        int fds[2];
        int out[2];
        // After a failure here m_pid stays -1, which started() reports as false.
        if (pipe(fds) != 0 || pipe(out) != 0)
            return;
        // Text still buffered at the fork would be copied into the child and come out with its
        // flush, so out() would hold more than PENDING.
        fflush(stdout);
        m_pid = fork();
        // The child puts the write ends of the pipes in place of its standard error and output
        // before it touches the environment, so whatever the box prints is caught.
        if (m_pid == 0) {
            close(fds[0]);
            dup2(fds[1], 2);
            close(fds[1]);
            close(out[0]);
            dup2(out[1], 1);
            close(out[1]);
            if (display)
                setenv("DISPLAY", display, 1);
            else
                unsetenv("DISPLAY");
            if (videoDriver)
                setenv("SDL_VIDEODRIVER", videoDriver, 1);
            else
                unsetenv("SDL_VIDEODRIVER");
            fputs(PENDING, stdout);
            platform::showErrorBox(TEXT, caption);
            // Leaves without the exit handlers inherited from the test program, and keeps the
            // child from running on into the tests.
            _exit(0);
        }
        // The parent has to give up its copies of the write ends. With them open, reading would
        // never meet the end of the stream and finish() would run into its limit.
        close(fds[1]);
        close(out[1]);
        m_stderr = fds[0];
        m_stdout = out[0];
        // out() is also called while the box is still up; a blocking read would then wait for a
        // child that waits for its user.
        fcntl(m_stdout, F_SETFL, O_NONBLOCK);
    }

    ~BoxProcess()
    {
        // A failed assertion can leave the test with the box still open, so the child is killed
        // and collected here. Once it has been reaped its number may belong to another process and
        // must not be signalled.
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_stderr >= 0)
            close(m_stderr);
        if (m_stdout >= 0)
            close(m_stdout);
    }

    // What the child has written to standard output so far.
    const std::string& out()
    {
        char buffer[512];
        ssize_t n = 0;
        // Stops at the end of the stream or when nothing is waiting. The text gathers in m_out, so
        // a later call still returns what an earlier one read.
        while (m_stdout >= 0 && (n = read(m_stdout, buffer, sizeof buffer)) > 0)
            m_out.append(buffer, size_t(n));
        return m_out;
    }

    bool started() const { return m_pid > 0; }
    bool running()
    {
        if (m_pid <= 0 || m_reaped)
            return false;
        // A result of 0 means the child is still alive. Otherwise this call has used up the exit
        // status, which can be fetched only once, so it is kept in m_status for finish().
        if (waitpid(m_pid, &m_status, WNOHANG) == 0)
            return true;
        m_reaped = true;
        return false;
    }

    // Reads standard error until the child closes it and collects its exit; false when that
    // takes longer than the limit.
    bool finish(std::chrono::seconds limit, std::string& err, int& status)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        char buffer[512];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd fd = {m_stderr, POLLIN, 0};
            // A timeout or an interrupted wait goes round again, where the time left is worked out
            // anew and ends the loop if it is used up.
            if (poll(&fd, 1, int(left.count())) <= 0)
                continue;
            const ssize_t n = read(m_stderr, buffer, sizeof buffer);
            // Zero bytes mean that the child's last write end is closed, normally because it has
            // ended.
            if (n <= 0)
                break;
            err.append(buffer, size_t(n));
        }
        // The stream can close a moment before the child can be collected, so the exit is polled
        // every 10 ms. A blocking waitpid() would ignore the limit.
        while (std::chrono::steady_clock::now() < deadline) {
            // running() may have collected the child already; waiting for it again would fail.
            if (m_reaped) {
                status = m_status;
                return true;
            }
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

private:
    pid_t m_pid = -1;
    int m_stderr = -1;
    int m_stdout = -1;
    std::string m_out;
    bool m_reaped = false;
    int m_status = -1;
};

TEST(ErrorBox, WritesTheLineAndReturnsAtOnceWithoutAUsableDisplay)
{
    // The dummy driver's case has a display it could use.
    ASSERT_TRUE(test_support::useOwnDisplay());
    const char* realDisplay = getenv("DISPLAY");
    // A null display or driver removes the variable from the child's environment, while an empty
    // string sets it to nothing. These are separate cases.
    struct Case {
        const char* what;
        const char* display;
        const char* driver;
    };
    const Case cases[] = {
        {"no display", nullptr, nullptr},
        {"empty display", "", nullptr},
        {"display that does not open", ":4711", nullptr},
        {"dummy video driver", realDisplay ? realDisplay : ":0", "dummy"},
    };
    for (const Case& c : cases) {
        BoxProcess box(c.display, c.driver);
        ASSERT_TRUE(box.started());
        std::string err;
        int status = -1;
        ASSERT_TRUE(box.finish(std::chrono::seconds(20), err, status)) << c.what << ": box did not return";
        // The comparison is exact, so any further message on standard error fails the case as
        // well.
        EXPECT_EQ(err, std::string(CAPTION) + ": " + TEXT + "\n") << c.what;
        EXPECT_EQ(box.out(), PENDING) << c.what;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    }
}

// ---- the box on a real display ------------------------------------------------------

class ErrorBoxOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Must come before the connection is opened, which is meant for the test's own display.
        ASSERT_TRUE(test_support::useOwnDisplay());
        m_display = openTestDisplay();
        ASSERT_NE(m_display, nullptr);
    }
    void TearDown() override
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    // The viewable top-level window with this UTF-8 title, waited for up to the limit.
    Window findBox(const std::string& title)
    {
        // The child needs time to start and map its window, so the search repeats every 20 ms.
        // After 20 seconds it gives up and returns 0.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            Window root, parent;
            Window* children = nullptr;
            unsigned int count = 0;
            Window found = 0;
            // Looks only at direct children of the root window. A window manager that put the box
            // inside a frame would hide it from this search.
            if (XQueryTree(m_display, DefaultRootWindow(m_display), &root, &parent, &children, &count)) {
                for (unsigned int i = 0; i < count && !found; ++i) {
                    XWindowAttributes attributes;
                    // The title can be there before the window is shown, so the map state is
                    // checked too; events should go only to a box that is up.
                    if (utf8Title(children[i]) == title &&
                        XGetWindowAttributes(m_display, children[i], &attributes) &&
                        attributes.map_state == IsViewable)
                        found = children[i];
                }
                if (children)
                    XFree(children);
            }
            if (found)
                return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    std::string utf8Title(Window window)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        std::string title;
        // Asks for at most 1024 units of 32 bits, that is 4096 bytes. A window without this
        // property, or with one of another type, gives an empty title and so matches no box.
        if (XGetWindowProperty(m_display, window, XInternAtom(m_display, "_NET_WM_NAME", False), 0, 1024,
                               False, XInternAtom(m_display, "UTF8_STRING", False), &type, &format, &count,
                               &after, &data) == Success &&
            data) {
            title.assign(reinterpret_cast<char*>(data), count);
            XFree(data);
        }
        return title;
    }

    std::string latin1Title(Window window)
    {
        char* name = nullptr;
        std::string title;
        // XFetchName() reads the older WM_NAME property, which is stored apart from the UTF-8
        // title and can differ from it.
        if (XFetchName(m_display, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }

    // The event goes straight to the window, so the box needs no keyboard focus. Events carry key
    // codes, not symbols, hence the lookup. The flush is needed because Xlib would otherwise hold
    // the request in its buffer.
    void sendKey(Window window, KeySym key)
    {
        XEvent event = {};
        event.xkey.type = KeyPress;
        event.xkey.display = m_display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(m_display);
        event.xkey.keycode = XKeysymToKeycode(m_display, key);
        event.xkey.same_screen = True;
        XSendEvent(m_display, window, False, KeyPressMask, &event);
        XFlush(m_display);
    }

    void sendClick(Window window, int x, int y)
    {
        // A click is a press followed by a release at the same place, each sent with its own mask
        // so that it reaches a client that selected that kind of event.
        for (int type : {ButtonPress, ButtonRelease}) {
            XEvent event = {};
            event.xbutton.type = type;
            event.xbutton.display = m_display;
            event.xbutton.window = window;
            event.xbutton.root = DefaultRootWindow(m_display);
            event.xbutton.button = Button1;
            event.xbutton.x = x;
            event.xbutton.y = y;
            event.xbutton.same_screen = True;
            XSendEvent(m_display, window, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask,
                       &event);
        }
        XFlush(m_display);
    }

    // The centre of the Ok button, which sits centred near the bottom edge.
    void okButtonCentre(Window window, int& x, int& y)
    {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, window, &attributes);
        // Worked out from the window size alone, so it has to follow the layout of the box: a
        // window of 400 by 200 gives the point (200, 171).
        x = attributes.width / 2;
        y = attributes.height - 16 - 13;
    }

    // Sends what a window manager sends when the user closes a window. With an empty event mask
    // the message goes to the client that created the window, whatever events it selected.
    void sendClose(Window window)
    {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    // The test's own connection, separate from the one the child opens for its box.
    Display* m_display = nullptr;
};

TEST_F(ErrorBoxOnDisplay, StaysUntilDismissed)
{
    enum How { KEY, CLOSE, CLICK };
    struct Case {
        const char* what;
        How how;
        // Used only with KEY; the other ways carry NoSymbol.
        KeySym key;
    };
    const Case cases[] = {
        {"Return", KEY, XK_Return},
        {"Escape", KEY, XK_Escape},
        {"window closed", CLOSE, NoSymbol},
        {"Ok clicked", CLICK, NoSymbol},
    };
    for (const Case& c : cases) {
        // Each box is told apart by its caption: the last one may not be gone yet.
        const std::string caption = std::string(CAPTION) + " " + c.what;
        // The null driver removes SDL_VIDEODRIVER from the child, as a dummy driver left in the
        // environment would keep the box off the display.
        BoxProcess box(getenv("DISPLAY"), nullptr, caption);
        ASSERT_TRUE(box.started());
        const Window window = findBox(std::string(CAPTION_UTF8) + " " + c.what);
        ASSERT_NE(window, Window(0)) << c.what << ": no box appeared";
        // The log's lines are out while the box blocks.
        EXPECT_EQ(box.out(), PENDING) << c.what;
        EXPECT_EQ(latin1Title(window), std::string("ZUNT Fatal Error ? ") + c.what);

        // A key the box does not take, or a click beside the button, leaves it up.
        sendKey(window, XK_a);
        // The point (2, 2) is in the top left corner, far from the Ok button.
        sendClick(window, 2, 2);
        // Waits until the server has handled both events, and the pause then gives the box time to
        // act on them. Without this, running() could be true just because the box had not seen
        // them yet.
        XSync(m_display, False);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_TRUE(box.running()) << c.what << ": returned before it was dismissed";

        if (c.how == KEY) {
            sendKey(window, c.key);
        } else if (c.how == CLOSE) {
            sendClose(window);
        } else {
            int x, y;
            okButtonCentre(window, x, y);
            sendClick(window, x, y);
        }
        std::string err;
        int status = -1;
        ASSERT_TRUE(box.finish(std::chrono::seconds(20), err, status)) << c.what << ": box did not close";
        // The line is written even when the box is shown, with the caption in its original bytes.
        EXPECT_EQ(err, caption + ": " + TEXT + "\n") << c.what;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.what;
    }
}

}  // namespace
