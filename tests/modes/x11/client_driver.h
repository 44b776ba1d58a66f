#ifndef ZUNT_TESTS_MODES_X11_CLIENT_DRIVER_H
#define ZUNT_TESTS_MODES_X11_CLIENT_DRIVER_H

// Driving the real binary in a window of the test display: xdotool keys and clicks, screenshots,
// waiting for a frame or a log line, and what changed between two frames.

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/window_capture.h"
#include "tests/support/private_session.h"

namespace modes_x11 {

using namespace render_test;

inline void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Input through xdotool; returns once the client has read it.
inline bool xdotool(ClientRun& run, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const bool done = runTo(argv, run.dir.file("xdotool.txt"));
    waitInputTaken(run);
    return done;
}

// The pointer goes there first: the window under the pointer takes the keys of a bare X server.
inline void click(ClientRun& run, int x, int y)
{
    xdotool(run, {"mousemove", std::to_string(x), std::to_string(y)});
    pause(200);
    xdotool(run, {"mousedown", "1"});
    pause(100);
    xdotool(run, {"mouseup", "1"});
    pause(700);
}

inline void key(ClientRun& run, const std::string& name)
{
    xdotool(run, {"key", name});
    pause(700);
}

// ZUNT_SHOT_DIR, when set, keeps a PNG of every frame taken.
// The window's close box as a window manager reports it: the client's quit request, which the
// game world answers with its exit warning (a quit signal would end the program).
inline void requestClose(ClientRun& run)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = static_cast<::Window>(std::stoul(run.window.id, nullptr, 16));
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
    XFlush(display);
    XCloseDisplay(display);
}

inline Image capture(ClientRun& run, const std::string& name)
{
    Image image;
    EXPECT_TRUE(
        runTo({"xwd", "-silent", "-id", run.window.id}, run.dir.file(name + ".xwd")) &&
        runTo({"convert", "xwd:" + run.dir.file(name + ".xwd"), "ppm:-"}, run.dir.file(name + ".ppm")) &&
        readPpm(run.dir.file(name + ".ppm"), image))
        << name;
    if (const char* keep = getenv("ZUNT_SHOT_DIR"))
        runTo({"convert", "xwd:" + run.dir.file(name + ".xwd"), std::string(keep) + "/" + name + ".png"},
              run.dir.file("convert.txt"));
    return image;
}

// How long a wait for the client gives up after. The sanitizers slow the client down and the suite
// runs its display tests side by side on a machine that may be building too; every wait ends as soon
// as what it waits for is there, so only a failing test waits this long.
const int PATIENCE_MS = 30000;

inline bool before(std::chrono::steady_clock::time_point deadline)
{
    return std::chrono::steady_clock::now() < deadline;
}

inline std::chrono::steady_clock::time_point deadlineIn(int ms)
{
    return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

// Frames taken until one is what the test waits for, at most for the given time; the last one taken.
inline Image settle(ClientRun& run, const std::string& name, const std::function<bool(const Image&)>& done,
                    int ms = PATIENCE_MS)
{
    const auto deadline = deadlineIn(ms);
    Image image = capture(run, name);
    while (!done(image) && before(deadline)) {
        pause(200);
        image = capture(run, name);
    }
    return image;
}

inline bool waitForLog(ClientRun& run, const std::string& line, int ms = PATIENCE_MS)
{
    const auto deadline = deadlineIn(ms);
    for (;;) {
        if (readFile(run.dir.file("run.log")).find(line) != std::string::npos)
            return true;
        if (!before(deadline))
            return false;
        pause(100);
    }
}

struct Box {
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

// Where two frames differ, leaving out one rectangle (x0, y0)-(x1, y1).
inline Box changed(const Image& a, const Image& b, int x0 = 0, int y0 = 0, int x1 = 0, int y1 = 0)
{
    Box box;
    if (a.width != b.width || a.height != b.height)
        return Box{0, 0, a.width, a.height};
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            if (x >= x0 && x < x1 && y >= y0 && y < y1)
                continue;
            size_t i = static_cast<size_t>((y * a.width + x) * 3);
            if (a.rgb[i] == b.rgb[i] && a.rgb[i + 1] == b.rgb[i + 1] && a.rgb[i + 2] == b.rgb[i + 2])
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

inline std::vector<std::string> linesOf(const std::string& log)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos)
            end = log.size();
        lines.push_back(log.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool exitedWithZero(const ClientRun& run)
{
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

// Keys go to the window under the pointer. A native box leaves the input focus on the root
// window when it closes; this gives it back to the pointer.
inline void focusFollowsPointer()
{
    if (Display* display = XOpenDisplay(nullptr)) {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }
}

// A key the server still holds down from an interrupted press would turn the next press into a
// repeat that SDL drops: every test starts, and leaves, with the focus following the pointer and
// the keys it uses released.
inline void resetKeyboard()
{
    focusFollowsPointer();
    runTo({"xdotool", "keyup", "Super_L", "Return", "Escape", "Tab", "Down", "Up", "space", "alt+F4"},
          "/dev/null");
}

// Types the text into the window under the pointer, one key at a time.
inline void typeText(ClientRun& run, const std::string& text)
{
    xdotool(run, {"type", "--delay", "80", text});
    pause(500);
}

// As wordAt, but a few paper pixels may be bright: in a text of several lines the glyph cells of
// one line reach into the ink of the next.
inline bool wordAmongLines(const Image& shot, const Word& word, int ox, int oy)
{
    const int THRESHOLD = 140;
    const int CONTRAST = 32;
    if (word.ink.empty() || ox < 0 || oy < 0)
        return false;
    int darkestInk = 255;
    for (auto& p : word.ink) {
        const int x = ox + p.first, y = oy + p.second;
        if (x >= shot.width || y >= shot.height)
            return false;
        darkestInk = std::min(darkestInk, shot.luminance(x, y));
        if (darkestInk <= THRESHOLD)
            return false;
    }
    size_t bright = 0;
    for (auto& p : word.paper) {
        const int x = ox + p.first, y = oy + p.second;
        if (x >= shot.width || y >= shot.height || shot.luminance(x, y) > darkestInk - CONTRAST)
            ++bright;
    }
    return bright * 50 <= word.paper.size();
}

// Where the word is legible inside the region (the whole frame by default), searched row by row.
inline bool findWord(const Image& shot, const Word& word, int& x, int& y,
                     Box region = Box{0, 0, 1 << 20, 1 << 20})
{
    for (int oy = std::max(region.top, 0); oy < std::min(region.bottom, shot.height); ++oy)
        for (int ox = std::max(region.left, 0); ox < std::min(region.right, shot.width); ++ox)
            if (wordAmongLines(shot, word, ox, oy)) {
                x = ox;
                y = oy;
                return true;
            }
    return false;
}

inline bool shows(const Image& shot, const Word& word, Box region = Box{0, 0, 1 << 20, 1 << 20})
{
    int x = 0, y = 0;
    return findWord(shot, word, x, y, region);
}

// The id of a top-level window with exactly this name on the display, or an empty text.
inline std::string windowNamed(ClientRun& run, const std::string& name)
{
    runTo({"xdotool", "search", "--name", "^" + name + "$"}, run.dir.file("search.txt"));
    std::string id = readFile(run.dir.file("search.txt"));
    return id.substr(0, id.find('\n'));
}

// Waits for the client's native box of that title and closes it with a whole Return press (it
// holds the input focus); true when it came and went.
inline bool closeNativeBox(ClientRun& run, const std::string& title, int ms = 15000)
{
    bool up = false;
    for (int waited = 0; waited < ms && !up; waited += 100) {
        up = !windowNamed(run, title).empty();
        if (!up)
            pause(100);
    }
    if (!up)
        return false;
    pause(300);
    xdotool(run, {"key", "Return"});
    bool gone = false;
    for (int waited = 0; waited < 5000 && !gone; waited += 100) {
        gone = windowNamed(run, title).empty();
        if (!gone)
            pause(100);
    }
    focusFollowsPointer();
    pause(300);
    return gone;
}

// The client's fonts, read from the sheets the run's binary reads.
struct Fonts {
    explicit Fonts(const std::string& sheets)
        : system(sheets, 2, new SpriteSDL(sheets, 2)), game(sheets, 4, new SpriteSDL(sheets, 4)),
          mini(sheets, 5, new SpriteSDL(sheets, 5)), aa(sheets, 7, new SpriteSDL(sheets, 7))
    {
    }
    ZUNTFont system, game, mini, aa;
};

// A road through the real binary on this process's own X server, the keyboard let go of
// before and after each test.
class ClientRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_support::useOwnDisplay());
        startVideo();
        resetKeyboard();
    }
    void TearDown() override
    {
        if (getenv("DISPLAY"))
            resetKeyboard();
    }

    // The fonts of the run's sheets, read once while the sheets stay the same.
    static Fonts& fonts(ClientRun& run)
    {
        static std::unique_ptr<Fonts> made;
        static std::string sheets;
        if (!made || sheets != run.sheets) {
            made.reset(new Fonts(run.sheets));
            sheets = run.sheets;
        }
        return *made;
    }
};

}  // namespace modes_x11

#endif
