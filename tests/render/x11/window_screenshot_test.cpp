// The real binary on the sample data under an X server: its window opens at the top-left corner
// with the clamped size, shows text from the sample glyph sheets and closes in order. In-process,
// under SDL's dummy driver: what the main menu paints on the SDL engine, and when.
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
#include "modes/gm_main_menu.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_font_registry.h"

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
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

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
        std::istringstream fields(line);
        fields >> w.id;
        size_t geometry = line.find(")  ");
        if (geometry == std::string::npos ||
            sscanf(line.c_str() + geometry + 3, "%dx%d+%d+%d", &w.width, &w.height, &w.x, &w.y) != 4)
            return false;
        return w.id.rfind("0x", 0) == 0 && w.id.find_first_not_of("0123456789abcdefx") == std::string::npos;
    }
    return false;
}

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    int luminance(int x, int y) const
    {
        const uint8_t* p = &rgb[static_cast<size_t>((y * width + x) * 3)];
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
        if (start == pos)
            return false;
        fields.push_back(std::stol(data.substr(start, pos - start)));
    }
    ++pos;  // the single blank before the pixels
    image.width = static_cast<int>(fields[0]);
    image.height = static_cast<int>(fields[1]);
    size_t size = static_cast<size_t>(image.width) * image.height * 3;
    if (fields[2] != 255 || data.size() < pos + size)
        return false;
    image.rgb.assign(data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + size));
    return true;
}

// A word as the font would draw it with its pen at (0, 0): the bright ink, and the paper (every
// other pixel of the glyph rectangles, which shows what lies under the text or dark ink).
struct Word {
    std::vector<std::pair<int, int>> ink, paper;
};

Word wordOf(const std::string& text, ZUNTFont& font)
{
    enum { UNTOUCHED, BRIGHT, DARK };
    int width = 0, height = 0, px = 0;
    for (unsigned char c : text) {
        width = std::max(width, px + font.m_glyphWidth[c]);
        height = std::max(height, font.m_glyphHeight[c]);
        px += font.m_glyphWidth[c] + font.getSpacing();
    }
    // Glyphs are drawn in order; a later glyph's opaque pixel covers an earlier one's.
    std::vector<int> drawn(static_cast<size_t>(width * height), UNTOUCHED);
    SDL_Surface* sheet = font.m_plainSprite->getSurface();
    px = 0;
    for (unsigned char c : text) {
        for (int y = 0; y < font.m_glyphHeight[c]; ++y)
            for (int x = 0; x < font.m_glyphWidth[c]; ++x) {
                Rgba p = pixelAt(sheet, font.m_glyphX[c] + x, font.m_glyphY[c] + y);
                if (p.a && px + x >= 0)
                    drawn[static_cast<size_t>(y * width + px + x)] =
                        (p.r * 3 + p.g * 6 + p.b) / 10 > 128 ? BRIGHT : DARK;
            }
        px += font.m_glyphWidth[c] + font.getSpacing();
    }
    Word word;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            (drawn[static_cast<size_t>(y * width + x)] == BRIGHT ? word.ink : word.paper).emplace_back(x, y);
    return word;
}

// Legible at (ox, oy): every ink pixel brighter than the threshold and clearly brighter than every
// paper pixel, so a flat bright area does not pass for text.
bool wordAt(const Image& shot, const Word& word, int ox, int oy, int threshold)
{
    const int CONTRAST = 32;
    auto inside = [&](const std::pair<int, int>& p) {
        return ox + p.first < shot.width && oy + p.second < shot.height;
    };
    if (word.ink.empty() || ox < 0 || oy < 0)
        return false;
    // One ink and one paper pixel first: most places fail here.
    if (!inside(word.ink[0]) || shot.luminance(ox + word.ink[0].first, oy + word.ink[0].second) <= threshold)
        return false;
    if (!word.paper.empty() && inside(word.paper[0]) &&
        shot.luminance(ox + word.paper[0].first, oy + word.paper[0].second) >
            shot.luminance(ox + word.ink[0].first, oy + word.ink[0].second) - CONTRAST)
        return false;
    int darkestInk = 255;
    for (auto& p : word.ink) {
        int x = ox + p.first, y = oy + p.second;
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height)
            return false;
        darkestInk = std::min(darkestInk, shot.luminance(x, y));
        if (darkestInk <= threshold)
            return false;
    }
    for (auto& p : word.paper) {
        int x = ox + p.first, y = oy + p.second;
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height ||
            shot.luminance(x, y) > darkestInk - CONTRAST)
            return false;
    }
    return true;
}

bool wordOnScreen(const Image& shot, const Word& word, int threshold)
{
    for (int oy = 0; oy < shot.height; ++oy)
        for (int ox = 0; ox < shot.width; ++ox)
            if (wordAt(shot, word, ox, oy, threshold))
                return true;
    return false;
}

// A frame of a 32-bit surface as RGB bytes.
Image imageOf(SDL_Surface* screen)
{
    Image frame;
    frame.width = screen->w;
    frame.height = screen->h;
    for (int y = 0; y < screen->h; ++y)
        for (int x = 0; x < screen->w; ++x) {
            Rgba p = pixelAt(screen, x, y);
            frame.rgb.insert(frame.rgb.end(), {uint8_t(p.r), uint8_t(p.g), uint8_t(p.b)});
        }
    return frame;
}

// One run of the real binary on fresh sample data: its window once the start-up has ended and
// again after the screenshot, the screenshot and its log.
struct ClientRun {
    Window window;
    Window windowLater;
    bool found = false;
    bool started = false;
    bool captured = false;
    Image shot;
    int status = 0;
    std::string log;
    std::string sheets;  // the run's Lumeth.pic, kept until the run is destroyed
    TempDir dir;
};

void runClient(ClientRun& run)
{
    TempDir& dir = run.dir;
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    run.sheets = dir.file("Lumeth.pic");

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0)
            _exit(126);
        int fd = open("run.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        unsetenv("SDL_VIDEODRIVER");
        // SDL would centre the window; the engine moves it to the top-left corner.
        setenv("SDL_VIDEO_CENTERED", "1", 1);
        // X11's own allocations are not the client's to free.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        execl(ZUNT_BINARY_PATH, ZUNT_BINARY_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }

    // The window is looked at once the start-up has logged "Running": every video-mode set of the
    // start-up, and the placement after it, is done by then.
    for (int i = 0; i < 200 && !run.started; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.started = readFile(dir.file("run.log")).find("Running\n") != std::string::npos;
    }
    run.found = run.started && findWindow(dir.path(), run.window);
    if (run.found) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        run.captured = runTo({"xwd", "-silent", "-id", run.window.id}, dir.file("shot.xwd")) &&
                       runTo({"convert", "xwd:" + dir.file("shot.xwd"), "ppm:-"}, dir.file("shot.ppm")) &&
                       readPpm(dir.file("shot.ppm"), run.shot);
        findWindow(dir.path(), run.windowLater);
    }

    // SDL turns SIGTERM into a quit request; the main menu then ends the loop.
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, &run.status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &run.status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    run.log = readFile(dir.file("run.log"));
}

const char* const CAPTIONS[] = {"Enter Game", "Network Options", "Options", "Info", "Exit Game"};

bool anyCaptionOnScreen(const Image& shot, const std::string& sheets)
{
    for (int picture : {2, 4, 5, 7}) {
        ZUNTFont font(sheets, picture, new SpriteSDL(sheets, picture));
        for (const char* word : CAPTIONS)
            if (wordOnScreen(shot, wordOf(word, font), 140))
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
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_TRUE(run.found) << run.log;
    for (const Window& w : {run.window, run.windowLater}) {
        EXPECT_EQ(w.width, 656);
        EXPECT_EQ(w.height, 520);
        EXPECT_EQ(w.x, 0);
        EXPECT_EQ(w.y, 0);
    }
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.log;
    EXPECT_NE(run.log.find("Setting icon"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Thanks for playing!"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[E]"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("readSprData"), std::string::npos) << run.log;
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
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    SDL_Surface* screen = engine->m_screen;
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 60, 50, 40));
    engine->drawText("Exit Game", "system", 123, 77, 215);
    Image frame = imageOf(screen);
    EXPECT_TRUE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    std::fill(frame.rgb.begin(), frame.rgb.end(), 40);
    EXPECT_FALSE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    // A flat bright area is as bright as any ink but holds no text.
    std::fill(frame.rgb.begin(), frame.rgb.end(), 230);
    EXPECT_FALSE(anyCaptionOnScreen(frame, dir.file("Lumeth.pic")));
    currentEngine = nullptr;
    delete engine;
}

// The main menu on the SDL engine over the sample data, in a 656 x 520 window. The engine is
// deleted before the mode, as at shut-down.
class MainMenuScreen : public ::testing::Test {
protected:
    static constexpr Rgba MARKER{255, 0, 255, 255};
    static constexpr Rgba PANEL{102, 102, 102, 255};
    static constexpr Rgba BUTTON{204, 204, 204, 255};

    void SetUp() override
    {
        startVideo();
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
        ASSERT_EQ(system(tool.c_str()), 0);
        options.width = 656;
        options.height = 520;
        options.bpp = 32;
        engine = new EngineSDL();
        currentEngine = engine;
        fillScreen(MARKER);
    }
    void TearDown() override
    {
        currentEngine = nullptr;
        delete engine;
        currentGameMode = nullptr;
        delete menu;
    }
    void start()
    {
        menu = new GM_MainMenu();
        currentGameMode = menu;
    }
    SDL_Surface* screen() const { return engine->m_screen; }
    // Screen pixels are probed away from (0, 0), where SDL draws the pointer of the dummy driver.
    // The whole screen, whatever clip the menu left.
    void fillScreen(const Rgba& c)
    {
        SDL_SetClipRect(screen(), nullptr);
        SDL_FillRect(screen(), nullptr,
                     SDL_MapRGB(screen()->format, uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)));
    }
    int markerPixels()
    {
        Image frame = imageOf(screen());
        int count = 0;
        for (size_t i = 0; i + 2 < frame.rgb.size(); i += 3)
            count += frame.rgb[i] == MARKER.r && frame.rgb[i + 1] == MARKER.g && frame.rgb[i + 2] == MARKER.b;
        return count;
    }

    TempDir dir{true};
    EngineSDL* engine = nullptr;
    GM_MainMenu* menu = nullptr;
};

constexpr Rgba MainMenuScreen::MARKER;
constexpr Rgba MainMenuScreen::PANEL;
constexpr Rgba MainMenuScreen::BUTTON;

TEST_F(MainMenuScreen, BackgroundPanelAndButtonsWithCentredCaptions)
{
    start();
    ASSERT_NE(menu->m_background, nullptr);
    EXPECT_EQ(markerPixels(), 0) << "the background covers the whole screen";

    // Panel 118 x 170 at (60, 520 - 240); the first button at (16, 16) inside it.
    EXPECT_EQ(pixelAt(screen(), 60, 280), PANEL);
    EXPECT_EQ(pixelAt(screen(), 177, 449), PANEL);
    EXPECT_FALSE(pixelAt(screen(), 59, 280) == PANEL);
    EXPECT_FALSE(pixelAt(screen(), 60, 279) == PANEL);
    EXPECT_FALSE(pixelAt(screen(), 178, 449) == PANEL);
    EXPECT_FALSE(pixelAt(screen(), 177, 450) == PANEL);

    ZUNTFont mini(dir.file("Lumeth.pic"), 5, new SpriteSDL(dir.file("Lumeth.pic"), 5));
    Image frame = imageOf(screen());
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(CAPTIONS[i]);
        int x = 76, y = 296 + 30 * i;
        EXPECT_EQ(pixelAt(screen(), x, y), BUTTON);
        EXPECT_EQ(pixelAt(screen(), x + 83, y + 19), BUTTON);
        EXPECT_EQ(pixelAt(screen(), x + 84, y + 20), PANEL);
        // Centred as a button caption: x + w/2 - width/2, y + h/2 - lines * size/2 at size 8.
        float width = tovelFontSize(CAPTIONS[i], "minifont", 8);
        int tx = static_cast<int>(x + 42 - width / 2);
        int ty = y + 10 - 4;
        if (width <= 84) {
            EXPECT_TRUE(wordAt(frame, wordOf(CAPTIONS[i], mini), tx, ty, 140));
            EXPECT_FALSE(wordAt(frame, wordOf(CAPTIONS[i], mini), tx + 1, ty, 140));
        }
        // A caption wider than its button ("Network Options") is cut at the button's edges.
        for (int row = y; row < y + 20; ++row)
            for (int column : {60, 75, 160, 177})
                EXPECT_EQ(pixelAt(screen(), column, row), PANEL) << column << ", " << row;
    }
    EXPECT_GT(tovelFontSize("Network Options", "minifont", 8), 84);
}

TEST_F(MainMenuScreen, SdlRepaintsOnEventsAndResizeNotEveryFrame)
{
    start();
    fillScreen(MARKER);
    menu->renderScene();
    EXPECT_EQ(pixelAt(screen(), 655, 0), MARKER);

    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    menu->mouseEvent(motion);
    EXPECT_EQ(markerPixels(), 0);

    fillScreen(MARKER);
    menu->keyPress('a');
    EXPECT_EQ(pixelAt(screen(), 655, 0), MARKER) << "a key paints the desktop only";
    EXPECT_EQ(pixelAt(screen(), 60, 280), PANEL);

    int width = 800, height = 600;
    engine->resize(width, height);
    fillScreen(MARKER);
    menu->onResize(static_cast<float>(width), static_cast<float>(height));
    EXPECT_EQ(markerPixels(), 0);
    EXPECT_EQ(pixelAt(screen(), 60, 360), PANEL);
    EXPECT_FALSE(pixelAt(screen(), 60, 280) == PANEL);
}

TEST_F(MainMenuScreen, WithoutTheBackgroundPictureThePanelIsDrawnOverTheScreen)
{
    ASSERT_EQ(rename("Lumeth.pic", "Other.pic"), 0);
    start();
    EXPECT_EQ(menu->m_background, nullptr);
    EXPECT_EQ(pixelAt(screen(), 655, 0), MARKER);
    EXPECT_EQ(pixelAt(screen(), 60, 280), PANEL);
    EXPECT_EQ(pixelAt(screen(), 76, 296), BUTTON);
}

TEST(MainMenuWithoutEngine, NoBackgroundAndNothingDrawn)
{
    ASSERT_EQ(currentEngine, nullptr);
    GM_MainMenu menu;
    EXPECT_EQ(menu.m_background, nullptr);
    menu.redrawScene();
    menu.renderScene();
}
