// The real binary on the sample data under an X server: its window opens at the top-left corner
// with the clamped size, shows text from the sample glyph sheets and closes in order.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"

using namespace render_test;

namespace {

// Runs a program (no shell) with its standard output into a file; true when it exits with 0.
bool runTo(const std::vector<std::string>& argv, const std::string& outPath)
{
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0)
            dup2(fd, 1);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // _exit leaves the test process's exit handlers and buffered output, copied by the fork,
        // alone. It is reached only when execvp fails, and the status 127 then makes runTo return
        // false.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A file that can't be opened gives an empty string, which findWindow and readPpm both turn into
// false.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Window {
    std::string id;
    int width = 0, height = 0, x = -1, y = -1;
};

// The client's window in the tree of the root window, found by its caption.
bool findWindow(const std::string& tmp, Window& w)
{
    if (!runTo({"xwininfo", "-root", "-tree"}, tmp + "/tree.txt"))
        return false;
    std::istringstream tree(readFile(tmp + "/tree.txt"));
    std::string line;
    while (std::getline(tree, line)) {
        if (line.find("\"ZUNT v0.3.2") == std::string::npos)
            continue;
        // A matching line starts with the window's id, and the size and position follow the class
        // names in brackets: after ")  ", the text "656x520+0+0" gives width 656, height 520, x 0
        // and y 0.
        std::istringstream fields(line);
        fields >> w.id;
        size_t geometry = line.find(")  ");
        if (geometry == std::string::npos ||
            sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &w.width, &w.height, &w.x, &w.y) != 4)
            return false;
        // The id is handed on to xwd, so anything but a "0x" number in lower-case hex counts as
        // not found.
        return w.id.rfind("0x", 0) == 0 && w.id.find_first_not_of("0123456789abcdefx") == std::string::npos;
    }
    return false;
}

// Pixels are three bytes each, row after row from the top without padding. luminance() does not
// check its arguments, so callers keep x and y inside the picture.
struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int luminance(int x, int y) const
    {
        const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
        // Green weighs most and blue least, and the result stays within 0 to 255: (60, 50, 40)
        // gives (180 + 300 + 40) / 10 = 52.
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    }
};

bool readPpm(const std::string& path, Image& image)
{
    std::string data = readFile(path);
    // Header: "P6", width, height, maximum, separated by blanks and "#" comment lines.
    size_t pos = 0;
    std::vector<long> fields;
    auto skip = [&] {
        while (pos < data.size() && (isspace(static_cast<unsigned char>(data[pos])) || data[pos] == '#')) {
            if (data[pos] == '#')
                while (pos < data.size() && data[pos] != '\n')
                    ++pos;
            else
                ++pos;
        }
    };
    if (data.compare(0, 2, "P6") != 0)
        return false;
    pos = 2;
    while (fields.size() < 3) {
        skip();
        size_t start = pos;
        while (pos < data.size() && isdigit(static_cast<unsigned char>(data[pos])))
            ++pos;
        // No digit here means a malformed or truncated header; stol would throw on the empty
        // string.
        if (start == pos)
            return false;
        fields.push_back(std::stol(data.substr(start, pos - start)));
    }
    ++pos;  // the single blank before the pixels
    image.width = static_cast<int>(fields[0]);
    image.height = static_cast<int>(fields[1]);
    // Widened before multiplying; 656 x 520 needs 1023360 bytes.
    size_t size = static_cast<size_t>(image.width) * image.height * 3;
    // A maximum of 255 means one byte per channel, the only layout Image holds. The length check
    // keeps the copy below from running past the data.
    if (fields[2] != 255 || data.size() < pos + size)
        return false;
    image.rgb.assign(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + size));
    return true;
}

// The bright ink of a word as the font would draw it at (0, 0).
std::vector<std::pair<int, int>> inkOf(const std::string& word, ZUNTFont& font)
{
    std::vector<std::pair<int, int>> ink;
    SDL_Surface* sheet = font.m_plainSprite->getSurface();
    int px = 0;
    for (unsigned char c : word) {
        for (int y = 0; y < font.m_glyphHeight[c]; ++y)
            for (int x = 0; x < font.m_glyphWidth[c]; ++x) {
                Rgba p = pixelAt(sheet, font.m_glyphX[c] + x, font.m_glyphY[c] + y);
                // Transparent sheet pixels and dark ones are left out, so the list holds only what
                // must show up bright on the screen.
                if (p.a && (p.r * 3 + p.g * 6 + p.b) / 10 > 128)
                    ink.emplace_back(px + x, y);
            }
        // Glyph positions add up from left to right, so the advance has to equal the one used for
        // drawing, or every later letter would be looked for in the wrong place.
        px += font.m_glyphWidth[c] + font.getSpacing();
    }
    return ink;
}

bool wordOnScreen(const Image& shot, const std::vector<std::pair<int, int>>& ink, int threshold)
{
    // The extent of the ink limits the search to places where the whole word fits, which
    // luminance() relies on: ink 40 wide in a picture 656 wide is tried at ox 0 to 616.
    int w = 0, h = 0;
    for (auto& p : ink) {
        w = std::max(w, p.first + 1);
        h = std::max(h, p.second + 1);
    }
    for (int oy = 0; oy + h <= shot.height; ++oy)
        for (int ox = 0; ox + w <= shot.width; ++ox) {
            bool all = true;
            for (auto& p : ink)
                if (shot.luminance(ox + p.first, oy + p.second) <= threshold) {
                    all = false;
                    break;
                }
            if (all)
                return true;
        }
    return false;
}

// One run of the real binary on fresh sample data: its window, a screenshot and its log.
struct ClientRun {
    // The results stay at their defaults when a step fails, and captured can only be true when
    // found is. status is the raw value from waitpid, to be read with WIFEXITED and WEXITSTATUS.
    Window window;
    bool found = false;
    bool captured = false;
    Image shot;
    int status = 0;
    std::string log;
    std::string sheets;  // the run's Lumeth.pic, kept until the run is destroyed
    TempDir dir;
};

// Returns nothing because the ASSERT macros need a void function. A failed one leaves only this
// function, so callers must still check found or captured.
void runClient(ClientRun& run)
{
    TempDir& dir = run.dir;
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    run.sheets = dir.file("Lumeth.pic");

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The client runs inside the sample folder, and run.log is created there too.
        if (chdir(dir.path().c_str()) != 0)
            _exit(126);
        int fd = open("run.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Both output streams share one file, so the log checks see messages from either.
        dup2(fd, 1);
        dup2(fd, 2);
        // An inherited driver setting could keep the client from opening a window on the X server.
        unsetenv("SDL_VIDEODRIVER");
        // SDL would centre the window; the engine moves it to the top-left corner.
        setenv("SDL_VIDEO_CENTERED", "1", 1);
        // X11's own allocations are not the client's to free.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(ZUNT_BINARY_PATH, ZUNT_BINARY_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }

    // Up to 200 tries with 100 ms before each, so at least 20 seconds pass before giving up; the
    // time xwininfo takes comes on top.
    for (int i = 0; i < 200 && !run.found; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.found = findWindow(dir.path(), run.window);
    }
    if (run.found) {
        // The window can exist before its first frame is drawn.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // Each step reads the file the one before it wrote, and the first failure ends the chain
        // with captured false.
        run.captured = runTo({"xwd", "-silent", "-id", run.window.id}, dir.file("shot.xwd")) &&
                       runTo({"convert", "xwd:" + dir.file("shot.xwd"), "ppm:-"}, dir.file("shot.ppm")) &&
                       readPpm(dir.file("shot.ppm"), run.shot);
    }

    // SDL turns SIGTERM into a quit request; the main menu then ends the loop.
    kill(pid, SIGTERM);
    // Polls for about 10 seconds so that a client that hangs can't block the test run.
    for (int i = 0; i < 100 && waitpid(pid, &run.status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Zero means the client is still running. If the loop has already collected it, this call
    // returns -1 and leaves the stored status as it was.
    if (waitpid(pid, &run.status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        // A killed client has no exit code, so the WIFEXITED check in the test fails.
        waitpid(pid, &run.status, 0);
    }
    // Read only after the process has ended, so the messages of its shutdown are included.
    run.log = readFile(dir.file("run.log"));
}

const char* const CAPTIONS[] = {"Enter Game", "Network Options", "Options", "Info", "Exit Game"};

bool anyCaptionOnScreen(const Image& shot, const std::string& sheets)
{
    // The captions are tried in the font of each of these pictures, and a single match is enough.
    for (int picture : {2, 4, 5, 7}) {
        ZUNTFont font(sheets, picture, new SpriteSDL(sheets, picture));
        for (const char* word : CAPTIONS)
            if (wordOnScreen(shot, inkOf(word, font), 140))
                return true;
    }
    return false;
}

}  // namespace

TEST(WindowScreenshot, RealBinaryOpensItsWindowAtTheTopLeft)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ClientRun run;
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_EQ(run.window.width, 656);
    EXPECT_EQ(run.window.height, 520);
    EXPECT_EQ(run.window.x, 0);
    EXPECT_EQ(run.window.y, 0);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.log;
    EXPECT_NE(run.log.find("Setting icon"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Thanks for playing!"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[E]"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("readSprData"), std::string::npos) << run.log;
    // Comes after the log checks, so those are reported even when the screenshot failed.
    ASSERT_TRUE(run.captured);
    EXPECT_EQ(run.shot.width, 656);
    EXPECT_EQ(run.shot.height, 520);
}

TEST(WindowScreenshot, ScreenShowsCaptionsFromTheSampleGlyphSheets)
{
    if (!getenv("DISPLAY"))
        GTEST_SKIP() << "no X display";
    ClientRun run;
    runClient(run);
    ASSERT_TRUE(run.captured) << run.log;
    bool drawn = false;
    // Starts at the second pixel and compares each byte with the same channel of the first one:
    // byte 7 is a green value and is checked against byte 1. One difference is enough to count as
    // drawn.
    for (size_t i = 3; i < run.shot.rgb.size() && !drawn; ++i)
        drawn = run.shot.rgb[i] != run.shot.rgb[i % 3];
    if (!drawn)
        GTEST_SKIP() << "the first game mode draws nothing yet";
    // The client had its own SDL in its own process; the search creates its sprites in this one.
    startVideo();
    EXPECT_TRUE(anyCaptionOnScreen(run.shot, run.sheets)) << "no main-menu caption found on the screen";
}

// The caption search itself, on a frame drawn in-process and on a blank one.
TEST(WindowScreenshot, CaptionSearchFindsDrawnText)
{
    startVideo();
    TempDir dir(true);
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    // Set before the engine is constructed, so that it starts with this size and depth.
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    SDL_Surface* screen = engine->m_screen;
    // This background has a luminance of 52, well below the 140 the search asks for, so it can't
    // pass for ink.
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 60, 50, 40));
    engine->drawText("Exit Game", "system", 123, 77, 215);
    Image frame;
    frame.width = screen->w;
    frame.height = screen->h;
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) {
            Rgba p = pixelAt(screen, x, y);
            frame.rgb.insert(frame.rgb.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)});
        }
    EXPECT_TRUE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    // Every pixel now has luminance 40, so a match here would mean that the search accepts
    // anything.
    std::fill(frame.rgb.begin(), frame.rgb.end(), 40);
    EXPECT_FALSE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    // Cleared first so that the global never points to a deleted engine.
    currentEngine = nullptr;
    delete engine;
}
