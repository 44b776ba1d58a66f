// The main menu in the real binary on the sample data, in a window of the test display, driven
// with xdotool and looked at through screenshots. Nothing here depends on the skin's pixels:
// captions are found by their glyphs, boxes by what changed on the screen.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/x11/client_driver.h"
#include "tests/render/window_capture.h"
#include "tests/support/private_session.h"

using namespace modes_x11;

namespace {

bool wordNear(const Image& shot, const Word& word, int x, int y)
{
    for (int dx : {0, -1, 1})
        if (wordAt(shot, word, x + dx, y, 140))
            return true;
    return false;
}

// The captions of the panel's buttons that fit them, centred in button i at (76, top + 16 + 30 i).
void expectPanelAt(const Image& shot, const std::string& sheets, int panelTop)
{
    ZUNTFont mini(sheets, 5, new SpriteSDL(sheets, 5));
    int found = 0;
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(CAPTIONS[i]);
        const float width = zuntfont_size(CAPTIONS[i], &mini, 8);
        if (width > 84)
            continue;
        const int x = static_cast<int>(60 + 16 + 42 - width / 2);
        const int y = panelTop + 16 + 30 * i + 10 - 4;
        EXPECT_TRUE(wordNear(shot, wordOf(CAPTIONS[i], mini), x, y));
        EXPECT_FALSE(wordNear(shot, wordOf(CAPTIONS[i], mini), x, y - 30 * (i + 1))) << "not elsewhere";
        ++found;
    }
    EXPECT_GE(found, 4);
}

// The shut-down's lines, in this order, after the main loop ended.
void expectShutDownInOrder(const std::string& log)
{
    const char* const order[] = {"Game over",
                                 "Terminating protocol connection from main...",
                                 "Destroying map...",
                                 "Unloading skin...",
                                 "Saving options...",
                                 "Finishing engine...",
                                 "Ending game...",
                                 "Destroyed winCharlist",
                                 "Shutting down SDL...",
                                 "Thanks for playing!"};
    const std::vector<std::string> lines = linesOf(log);
    auto at = lines.begin();
    for (const char* line : order) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << "missing or out of order: " << line << "\n" << log;
        if (at == lines.end())
            return;
    }
}

// A window named "!" (the Windows-key box) on the display, or an empty id.
std::string bangWindow(ClientRun& run)
{
    runTo({"xdotool", "search", "--name", "^!$"}, run.dir.file("search.txt"));
    std::string id = readFile(run.dir.file("search.txt"));
    return id.substr(0, id.find('\n'));
}

}  // namespace

using MainMenuWindow = ClientRoad;

TEST_F(MainMenuWindow, PanelWithItsCaptionsAndTheFocusFrameOnlyWithCompatibility)
{
    ClientRun plain;
    plain.minWidth = 656;
    runClient(plain);
    ASSERT_TRUE(plain.captured) << plain.log;
    expectPanelAt(plain.shot, plain.sheets, 520 - 240);

    ClientRun compat;
    compat.minWidth = 656;
    compat.config = "[client]\r\nui_compat=\"1\"\r\n";
    runClient(compat);
    ASSERT_TRUE(compat.captured) << compat.log;
    expectPanelAt(compat.shot, compat.sheets, 520 - 240);

    // "Enter Game" has the focus: a frame 3 pixels inside its edge, with the option only.
    auto rgb = [](const Image& s, int x, int y) {
        const uint8_t* p = &s.rgb[static_cast<size_t>((y * s.width + x) * 3)];
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    const int top = 280 + 16;
    for (int x : {79, 100, 156})
        EXPECT_EQ(rgb(compat.shot, x, top + 3), rgb(compat.shot, 79, top + 3)) << x;
    EXPECT_NE(rgb(compat.shot, 100, top + 3), rgb(compat.shot, 100, top + 1));
    EXPECT_EQ(rgb(plain.shot, 100, top + 3), rgb(plain.shot, 100, top + 1));
    // The other buttons have none.
    EXPECT_EQ(rgb(compat.shot, 100, top + 30 + 3), rgb(compat.shot, 100, top + 30 + 1));
}

// "Info" opens the about box in the middle of the screen; Return on its Ok closes it and gives
// the focus back to "Info", where Return opens it again. Escape changes nothing.
TEST_F(MainMenuWindow, AboutBoxCentredAndOpenedAgainWithReturn)
{
    ClientRun run;
    run.minWidth = 656;
    run.whileRunning = [](ClientRun& r) {
        xdotool(r, {"mousemove", "600", "20"});
        pause(300);
        const Image menu = capture(r, "menu");
        key(r, "Escape");
        EXPECT_TRUE(changed(menu, capture(r, "escape")).empty()) << "Escape changes nothing";

        click(r, 118, 396);
        const Image about = settle(
            r, "about", [&](const Image& now) { return !changed(menu, now, 60, 280, 178, 450).empty(); });
        // The box, whatever its frame: centred on the 656 x 520 screen, give or take its title strip
        // and frame. The panel's own rectangle is left out.
        const Box box = changed(menu, about, 60, 280, 178, 450);
        ASSERT_FALSE(box.empty());
        EXPECT_NEAR((box.left + box.right) / 2.0, 328, 6) << box.left << ".." << box.right;
        EXPECT_NEAR((box.top + box.bottom) / 2.0, 266, 7) << box.top << ".." << box.bottom;
        EXPECT_GT(box.right - box.left, 200);
        // Its title, centred over the body near the top.
        ZUNTFont system(r.sheets, 2, new SpriteSDL(r.sheets, 2));
        const Word title = wordOf("Info", system);
        bool found = false;
        for (int y = box.top; y < box.top + 12 && !found; ++y)
            for (int x = 310; x < 346 && !found; ++x)
                found = wordAt(about, title, x, y, 140);
        EXPECT_TRUE(found) << "the title \"Info\"";

        key(r, "Escape");
        EXPECT_TRUE(changed(about, capture(r, "about_escape")).empty()) << "Escape changes nothing";

        key(r, "Return");
        const Image closed =
            settle(r, "closed", [&](const Image& now) { return changed(menu, now).empty(); });
        const Box left = changed(menu, closed);
        EXPECT_TRUE(left.empty()) << "Ok closed the box; still changed: " << left.left << "," << left.top
                                  << " to " << left.right << "," << left.bottom;
        key(r, "Return");
        const Image again = settle(r, "again", [&](const Image& now) { return changed(about, now).empty(); });
        EXPECT_TRUE(changed(about, again).empty()) << "Return on Info opened it again";
    };
    runClient(run);
    ASSERT_TRUE(run.captured) << run.log;
    EXPECT_TRUE(exitedWithZero(run)) << run.log;
}

TEST_F(MainMenuWindow, AfterAResizeThePanelIs240PixelsAboveTheBottom)
{
    ClientRun run;
    run.minWidth = 656;
    Image resized;
    run.whileRunning = [&resized](ClientRun& r) {
        ASSERT_TRUE(xdotool(r, {"windowsize", r.window.id, "800", "600"}));
        render_test::Window now;
        for (int i = 0; i < 50 && !(findWindow(r.dir.path(), now) && now.width == 800 && now.height == 600);
             ++i)
            pause(100);
        ASSERT_EQ(now.width, 800);
        ASSERT_EQ(now.height, 600);
        pause(1000);
        resized = capture(r, "resized");
    };
    runClient(run);
    ASSERT_EQ(resized.width, 800) << run.log;
    expectPanelAt(resized, run.sheets, 600 - 240);
}

// Alt+F4, the window's close and "Exit Game" each end the program normally.
TEST_F(MainMenuWindow, ExitsCleanly)
{
    struct Case {
        const char* name;
        void (*act)(ClientRun&);
    } cases[] = {
        {"Alt+F4",
         [](ClientRun& r) {
             xdotool(r, {"mousemove", "600", "20"});
             pause(200);
             key(r, "alt+F4");
         }},
        {"the window's close",
         [](ClientRun& r) {
             Display* display = XOpenDisplay(nullptr);
             ASSERT_NE(display, nullptr);
             XEvent e{};
             e.xclient.type = ClientMessage;
             e.xclient.window = static_cast<::Window>(std::stoul(r.window.id, nullptr, 16));
             e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
             e.xclient.format = 32;
             e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
             e.xclient.data.l[1] = CurrentTime;
             XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
             XFlush(display);
             XCloseDisplay(display);
         }},
        {"Exit Game", [](ClientRun& r) { click(r, 118, 426); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientRun run;
        run.minWidth = 656;
        bool ended = false;
        run.whileRunning = [&](ClientRun& r) {
            c.act(r);
            ended = waitForLog(r, "Thanks for playing!");
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_TRUE(ended) << "ended before the test's own SIGTERM\n" << run.log;
        EXPECT_TRUE(exitedWithZero(run)) << run.log;
        expectShutDownInOrder(run.log);
    }
}

// While a Windows key is held each typed character is first shown in a native box "!", but not a
// character typed into the password box.
TEST_F(MainMenuWindow, WindowsKeyRaisesNoBoxForThePasswordBox)
{
    ClientRun run;
    run.minWidth = 656;
    run.whileRunning = [](ClientRun& r) {
        click(r, 118, 306);  // "Enter Game": the login window, the account box focused
        key(r, "Tab");  // the password box
        xdotool(r, {"keydown", "Super_L"});
        pause(300);
        xdotool(r, {"key", "x", "y", "z"});
        pause(1500);
        EXPECT_EQ(bangWindow(r), "") << "a box for the password";
        xdotool(r, {"keyup", "Super_L"});
        pause(300);

        // The same key in the server box, which shows its text, raises the box.
        click(r, 118, 336);  // "Network Options": the server box focused
        xdotool(r, {"keydown", "Super_L"});
        pause(300);
        xdotool(r, {"key", "a"});
        std::string box;
        for (int i = 0; i < 50 && box.empty(); ++i) {
            pause(100);
            box = bangWindow(r);
        }
        EXPECT_NE(box, "") << "no box for the server box";
        xdotool(r, {"keyup", "Super_L"});
        // The box holds the input focus: a plain Return (pressed and released) closes it.
        if (!box.empty())
            xdotool(r, {"key", "Return"});
        EXPECT_TRUE(waitForLog(r, "!: 97\n", 5000));
        for (int i = 0; i < 50 && !bangWindow(r).empty(); ++i)
            pause(100);
        EXPECT_EQ(bangWindow(r), "") << "the box closed";
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exitedWithZero(run)) << run.log;
    // One box, the server box's: none for x, y or z (120 to 122), whenever the client read them.
    int boxes = 0;
    for (const std::string& line : linesOf(run.log))
        boxes += line.compare(0, 3, "!: ") == 0;
    EXPECT_EQ(boxes, 1) << run.log;
    EXPECT_EQ(run.log.find("!: 12"), std::string::npos) << run.log;
}
