#ifndef ZUNT_TESTS_RENDER_WINDOW_CAPTURE_H
#define ZUNT_TESTS_RENDER_WINDOW_CAPTURE_H

// The real binary in a window of the X server: finding its window, a screenshot of it, and the
// search for the main menu's captions, drawn in a font of the sample glyph sheets, in a picture.

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/render_env.h"

namespace render_test {

// Runs a program (no shell) with its standard output into a file; true when it exits with 0.
inline bool runTo(const std::vector<std::string>& argv, const std::string& outPath)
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

inline std::string readFile(const std::string& path)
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
inline bool findWindow(const std::string& tmp, Window& w)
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

inline bool readPpm(const std::string& path, Image& image)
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

inline Word wordOf(const std::string& text, ZUNTFont& font)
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
inline bool wordAt(const Image& shot, const Word& word, int ox, int oy, int threshold)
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

inline bool wordOnScreen(const Image& shot, const Word& word, int threshold)
{
    for (int oy = 0; oy < shot.height; ++oy)
        for (int ox = 0; ox < shot.width; ++ox)
            if (wordAt(shot, word, ox, oy, threshold))
                return true;
    return false;
}

// A frame of a 32-bit surface as RGB bytes.
inline Image imageOf(SDL_Surface* screen)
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

// One run of the real binary on fresh sample data: its window, a screenshot and its log.
struct ClientRun {
    // The run's "zunt.cfg"; none when empty.
    std::string config;
    // Extra "NAME=value" settings for the client's environment.
    std::vector<std::string> env;
    // Called after the screenshot, while the client still runs.
    std::function<void(ClientRun&)> whileRunning;
    // Called once the sample data is in the run's folder, before the client starts.
    std::function<void(ClientRun&)> prepare;
    // The window counts as found once it is this wide: SDL makes it 32 x 32 when it starts and
    // gives it its size with the first video mode.
    int minWidth = 0;
    // Standard error into "run.err" and errors instead of the log.
    bool errorsApart = false;

    Window window;
    // The window again after the screenshot.
    Window windowLater;
    // "Running" was logged: every video-mode set of the start-up, and the placement after it, is done.
    bool started = false;
    bool found = false;
    bool captured = false;
    Image shot;
    int status = 0;
    // The client's process while it runs.
    pid_t pid = -1;
    std::string log;
    std::string errors;
    std::string sheets;  // the run's Lumeth.pic, kept until the run is destroyed
    TempDir dir;
};

inline void runClient(ClientRun& run)
{
    TempDir& dir = run.dir;
    std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    ASSERT_EQ(system(tool.c_str()), 0);
    run.sheets = dir.file("Lumeth.pic");
    if (!run.config.empty()) {
        std::ofstream(dir.file("zunt.cfg"), std::ios::binary) << run.config;
    }
    if (run.prepare)
        run.prepare(run);

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    run.pid = pid;
    if (pid == 0) {
        if (chdir(dir.path().c_str()) != 0)
            _exit(126);
        int fd = open("run.log", O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(run.errorsApart ? open("run.err", O_WRONLY | O_CREAT | O_TRUNC, 0600) : fd, 2);
        unsetenv("SDL_VIDEODRIVER");
        // SDL would centre the window; the engine moves it to the top-left corner.
        setenv("SDL_VIDEO_CENTERED", "1", 1);
        // X11's own allocations are not the client's to free.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        for (const std::string& setting : run.env)
            putenv(strdup(setting.c_str()));
        execl(ZUNT_BINARY_PATH, ZUNT_BINARY_PATH, static_cast<char*>(nullptr));
        _exit(127);
    }

    // The window is looked at once the start-up has logged "Running". Both waits end when what they
    // wait for is there; the limits leave room for the sanitizers on a loaded machine.
    const auto startLimit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!run.started && std::chrono::steady_clock::now() < startLimit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        run.started = readFile(dir.file("run.log")).find("Running\n") != std::string::npos;
    }
    const auto windowLimit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (run.started && !run.found) {
        run.found = findWindow(dir.path(), run.window) && run.window.width >= run.minWidth;
        if (run.found || std::chrono::steady_clock::now() >= windowLimit)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (run.found) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // A window of one colour is not painted yet: a loaded machine may take longer than the pause.
        const auto paintLimit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            run.shot = Image();
            run.captured = runTo({"xwd", "-silent", "-id", run.window.id}, dir.file("shot.xwd")) &&
                           runTo({"convert", "xwd:" + dir.file("shot.xwd"), "ppm:-"}, dir.file("shot.ppm")) &&
                           readPpm(dir.file("shot.ppm"), run.shot);
            const std::vector<uint8_t>& p = run.shot.rgb;
            bool painted = false;
            for (size_t i = 3; i + 2 < p.size() && !painted; i += 3)
                painted = p[i] != p[0] || p[i + 1] != p[1] || p[i + 2] != p[2];
            if (!run.captured || painted || std::chrono::steady_clock::now() >= paintLimit)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        findWindow(dir.path(), run.windowLater);
        if (run.whileRunning)
            run.whileRunning(run);
    }

    // SDL turns SIGTERM into a quit request; the main menu then ends the loop.
    kill(pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, &run.status, WNOHANG) == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (waitpid(pid, &run.status, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &run.status, 0);
    }
    run.pid = -1;
    run.log = readFile(dir.file("run.log"));
    if (run.errorsApart)
        run.errors = readFile(dir.file("run.err"));
}

// Bytes the X server sent the process that it has not read yet, over all its connections to the
// test display (the SDL window's, and a native box's while one is up); -1 when they cannot be looked
// at (the process is gone, or the kernel refuses to lend its descriptors).
inline long unreadXBytes(pid_t pid)
{
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    if (process < 0)
        return -1;
    const std::string fds = "/proc/" + std::to_string(pid) + "/fd";
    long unread = -1;
    if (DIR* dir = opendir(fds.c_str())) {
        while (dirent* entry = readdir(dir)) {
            char target[64] = {};
            const std::string link = fds + "/" + entry->d_name;
            if (readlink(link.c_str(), target, sizeof target - 1) <= 0 || strncmp(target, "socket:", 7) != 0)
                continue;
            const int fd = static_cast<int>(syscall(SYS_pidfd_getfd, process, atoi(entry->d_name), 0));
            if (fd < 0)
                continue;
            sockaddr_un peer{};
            socklen_t size = sizeof peer;
            std::string name;
            if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
                peer.sun_family == AF_UNIX && size > sizeof peer.sun_family) {
                // Xlib reaches the server by its abstract name when it can, which starts with a NUL.
                const size_t length = size - sizeof peer.sun_family;
                name = peer.sun_path[0] ? std::string(peer.sun_path)
                                        : std::string(peer.sun_path + 1, length - 1);
            }
            int queued = 0;
            if (name.find("/tmp/.X11-unix/X") != std::string::npos && ioctl(fd, FIONREAD, &queued) == 0)
                unread = std::max(unread, 0L) + queued;
            close(fd);
        }
        closedir(dir);
    }
    close(process);
    return unread;
}

// The process sleeps (waits for something, as between two frames or in a native box's loop).
inline bool sleeping(pid_t pid)
{
    const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    const size_t name = stat.rfind(')');
    return name != std::string::npos && stat.compare(name, 3, ") S") == 0;
}

// Waits until the client has read the input the X server has for it, so that what comes next
// reaches it after that input (a modifier released only once the click is in). The client reads
// its window's events once a frame; one that sleeps on with events unread is held elsewhere (a
// native box reads only its own connection), and the wait ends then, as it does at once when the
// connections cannot be looked at.
inline void waitInputTaken(const ClientRun& run, int ms = 10000)
{
    if (run.pid <= 0)
        return;
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    auto awake = Clock::now();
    while (unreadXBytes(run.pid) > 0 && Clock::now() < deadline) {
        if (!sleeping(run.pid))
            awake = Clock::now();
        else if (Clock::now() - awake > std::chrono::milliseconds(400))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

const char* const CAPTIONS[] = {"Enter Game", "Network Options", "Options", "Info", "Exit Game"};

inline bool anyCaptionOnScreen(const Image& shot, const std::string& sheets)
{
    for (int picture : {2, 4, 5, 7}) {
        ZUNTFont font(sheets, picture, new SpriteSDL(sheets, picture));
        for (const char* word : CAPTIONS)
            if (wordOnScreen(shot, wordOf(word, font), 140))
                return true;
    }
    return false;
}
}  // namespace render_test

#endif
