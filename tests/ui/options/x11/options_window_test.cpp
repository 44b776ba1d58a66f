// The options dialogs of the real binary on the sample data, driven with xdotool from the main
// menu, and the configuration file the binary writes, parsed while it still runs. Where each widget
// sits is taken from the same window set built in-process at the same screen size. The graphics
// cases run on a private X server whose one screen offers the display mode they need.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/config_file.h"
#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "render/engine_sdl.h"
#include "tests/render/window_capture.h"
#include "tests/support/private_session.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin.h"

using namespace render_test;

namespace {

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool xdotool(ClientRun& run, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    const bool done = runTo(argv, run.dir.file("xdotool.txt"));
    waitInputTaken(run);
    return done;
}

struct Spot {
    int x = 0, y = 0;
};

// The pointer goes there first: the window under the pointer takes the keys of a bare X server.
void click(ClientRun& run, Spot at)
{
    xdotool(run, {"mousemove", std::to_string(at.x), std::to_string(at.y)});
    pause(200);
    xdotool(run, {"mousedown", "1"});
    pause(100);
    xdotool(run, {"mouseup", "1"});
    pause(700);
}

void keys(ClientRun& run, const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        xdotool(run, {"key", name});
        pause(250);
    }
    pause(400);
}

// ZUNT_SHOT_DIR, when set, keeps a PNG of every frame taken.
Image capture(ClientRun& run, const std::string& name)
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

bool sameImage(const Image& a, const Image& b)
{
    return a.width == b.width && a.height == b.height && a.rgb == b.rgb;
}

bool waitForLog(ClientRun& run, const std::string& line, int ms = 10000)
{
    for (int waited = 0; waited < ms; waited += 100) {
        if (readFile(run.dir.file("run.log")).find(line) != std::string::npos)
            return true;
        pause(100);
    }
    return false;
}

// The focus following the pointer and the keys the tests use released, before and after each test:
// a box may have left the focus on the root window, an interrupted press a key held down.
void releaseKeyboard()
{
    if (Display* display = XOpenDisplay(nullptr)) {
        XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
        XSync(display, False);
        XCloseDisplay(display);
    }
    runTo({"xdotool", "keyup", "Return", "space", "BackSpace", "Tab", "a", "b", "h", "i", "0", "7"},
          "/dev/null");
}

// Where the widgets the tests press sit on a screen of that size: the window set built in-process
// with the skin, on SDL's dummy driver, the way the binary builds it.
struct Layout {
    Spot options, networkOptions;
    Spot general, graphics, console, hotkeys, network, motd, chooserOk;
    Spot autoChase, names, generalOk, generalCancel;
    Spot timestamps, consoleOk, consoleCancel;
    Spot fullscreen, firstRow, graphicsOk, graphicsCancel, advanced;
    Spot openGL, betterLight, advancedOk, advancedCancel;
    int barLeft = 0, barY = 0;
    Spot server, port, qxKey, protocol854, networkOk, networkCancel;
    Spot f1, f2, hotkeyText, hotkeyOk, hotkeyCancel;
    int chooserLeft = 0, chooserTop = 0, chooserRight = 0, chooserBottom = 0;
};

Spot centre(tovelContainer& w)
{
    return {static_cast<int>((w.m_clipRect.left + w.m_clipRect.right) / 2),
            static_cast<int>((w.m_clipRect.top + w.m_clipRect.bottom) / 2)};
}

Layout layoutAt(int width, int height)
{
    Layout l;
    TempDir dir(true);
    const std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
    EXPECT_EQ(system(tool.c_str()), 0);
    startVideo();
    options.width = width;
    options.height = height;
    options.bpp = 32;
    options.consoleh = 168;
    EngineSDL* engine = new EngineSDL();
    currentEngine = engine;
    skin.load();
    GM_MainMenu* menu = new GM_MainMenu();
    currentGameMode = menu;
    winOptionsMenu_t& w = *menu->getOptionsWindows();
    // Each window shown alone and painted, so that its widgets know their place on the screen.
    auto painted = [&](tovelWindow& window) {
        window.SetVisible(true);
        menu->redrawScene();
        window.SetVisible(false);
    };
    menu->redrawScene();
    l.options = centre(menu->pnlMainMenu.btnOptions);
    l.networkOptions = centre(menu->pnlMainMenu.btnNetworkOptions);
    painted(w.window);
    l.general = centre(w.btnGeneral);
    l.graphics = centre(w.btnGraphics);
    l.console = centre(w.btnConsole);
    l.hotkeys = centre(w.btnHotkeys);
    l.network = centre(w.btnNetwork);
    l.motd = centre(w.btnMotd);
    l.chooserOk = centre(w.btnOk);
    l.chooserLeft = static_cast<int>(w.window.m_clipRect.left);
    l.chooserTop = static_cast<int>(w.window.m_clipRect.top);
    l.chooserRight = static_cast<int>(w.window.m_clipRect.right);
    l.chooserBottom = static_cast<int>(w.window.m_clipRect.bottom);
    painted(w.winGeneral.window);
    l.autoChase = centre(w.winGeneral.m_boxes[1].m_box);
    l.names = centre(w.winGeneral.m_boxes[3].m_box);
    l.generalOk = centre(w.winGeneral.btnOk);
    l.generalCancel = centre(w.winGeneral.btnCancel);
    painted(w.winConsole.window);
    l.timestamps = centre(w.winConsole.m_boxes[3].m_box);
    l.consoleOk = centre(w.winConsole.btnOk);
    l.consoleCancel = centre(w.winConsole.btnCancel);
    painted(w.winGraphics.window);
    l.fullscreen = centre(w.winGraphics.chkFullscreen.m_box);
    l.firstRow = centre(*w.winGraphics.m_entries.front());
    l.graphicsOk = centre(w.winGraphics.btnOk);
    l.graphicsCancel = centre(w.winGraphics.btnCancel);
    l.advanced = centre(w.winGraphics.btnAdvanced);
    painted(w.winAdvancedGraphics.window);
    l.openGL = centre(w.winAdvancedGraphics.btnOpenGL);
    l.betterLight = centre(w.winAdvancedGraphics.m_lightItems[2]->m_button);
    l.advancedOk = centre(w.winAdvancedGraphics.btnOk);
    l.advancedCancel = centre(w.winAdvancedGraphics.btnCancel);
    l.barLeft = static_cast<int>(w.winAdvancedGraphics.sbFrameRate.m_clipRect.left);
    l.barY = centre(w.winAdvancedGraphics.sbFrameRate).y;
    painted(w.winNetwork.window);
    l.server = centre(w.winNetwork.txtServer);
    l.port = centre(w.winNetwork.txtPort);
    l.qxKey = centre(w.winNetwork.chkQxKey.m_box);
    l.protocol854 = centre(w.winNetwork.m_protocolItems[13]->m_button);
    l.networkOk = centre(w.winNetwork.btnOk);
    l.networkCancel = centre(w.winNetwork.btnCancel);
    painted(w.winHotkeys.window);
    l.f1 = centre(w.winHotkeys.m_entries[0]);
    l.f2 = centre(w.winHotkeys.m_entries[1]);
    l.hotkeyText = centre(w.winHotkeys.txtHotkey);
    l.hotkeyOk = centre(w.winHotkeys.btnOk);
    l.hotkeyCancel = centre(w.winHotkeys.btnCancel);

    currentEngine = nullptr;
    delete engine;
    deleteCurrentGameMode();
    skin.unload();
    return l;
}

// The file the binary itself writes from the defaults at its shut-down, made once.
const std::string& defaultConfig()
{
    static std::string bytes;
    if (bytes.empty()) {
        ClientRun run;
        run.minWidth = 656;
        runClient(run);
        bytes = readFile(run.dir.file(Options::FILE_NAME));
    }
    return bytes;
}

struct Setting {
    const char* section;
    const char* key;
    const char* value;
};

// The default file with some values changed and a section that no save writes, so any save shows.
const char* const SENTINEL = "[sentinel]\r\nkept=\"1\"\r\n";
std::string configWith(const std::vector<Setting>& changes)
{
    ConfigFile config;
    config.parse(defaultConfig());
    for (const Setting& s : changes)
        for (const auto& section : config.sections())
            if (section->name == s.section)
                for (ConfigEntry& e : section->entries)
                    if (e.key == s.key)
                        e.value = s.value;
    return config.serialise() + SENTINEL;
}

// What a case does once the main menu is up, given where the widgets are.
typedef std::function<void(ClientRun&, const Layout&)> Steps;

struct Case {
    const char* name;
    std::vector<Setting> config;
    Steps steps;
    std::vector<Setting> lines;  // in the file afterwards
    bool untouched;  // the file byte for byte as the client found it
    std::function<void(ClientRun&, const Layout&)> check;
};

// Runs each case in its own client and parses the file it left while it still runs.
void runCases(const std::vector<Case>& cases, int width = 656, int height = 520)
{
    const Layout layout = layoutAt(width, height);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClientRun run;
        run.minWidth = width;
        run.config = configWith(c.config);
        std::string after;
        run.whileRunning = [&](ClientRun& r) {
            xdotool(r, {"mousemove", std::to_string(width - 20), "20"});
            pause(300);
            c.steps(r, layout);
            pause(500);
            after = readFile(r.dir.file(Options::FILE_NAME));
            if (c.check)
                c.check(r, layout);
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        if (c.untouched) {
            EXPECT_EQ(after, run.config) << "no save";
            continue;
        }
        EXPECT_EQ(after.find("[sentinel]"), std::string::npos) << "saved";
        ConfigFile written;
        written.parse(after);
        for (const Setting& line : c.lines) {
            EXPECT_EQ(written.getValue(line.section, line.key), line.value) << line.key;
            EXPECT_TRUE(written.keyExists(line.section, line.key)) << line.key;
        }
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.log;
    }
}

void chooser(ClientRun& r, const Layout& l, Spot Layout::*button)
{
    click(r, l.options);
    click(r, l.*button);
}

// The frame-rate bar's track: the thumb starts under the pointer (12-pixel arrows, 194 pixels of
// travel for 0 to 80) and the value is cut to the step of 5, so the pointer aims 2 above the value
// (the bar's edge may lie on a half pixel).
Spot barAt(const Layout& l, int value)
{
    return {l.barLeft + 12 + (value + 2) * 194 / 80, l.barY};
}

class OptionsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_support::useOwnDisplay());
        startVideo();
        releaseKeyboard();
    }
    void TearDown() override
    {
        if (getenv("DISPLAY"))
            releaseKeyboard();
    }
};

}  // namespace

// The chooser, the general and the console dialog. A Space after the console's Ok presses the
// chooser's focused Ok and hides it; after the general Ok the chooser window has the focus and
// Space does nothing.
TEST_F(OptionsWindow, ChooserGeneralAndConsole)
{
    auto spaceHides = [](bool hides) {
        return [hides](ClientRun& r, const Layout& l) {
            const Image before = capture(r, "before_space");
            keys(r, {"space"});
            // The main menu paints only the desktop after a key; a motion repaints the whole screen.
            xdotool(r, {"mousemove_relative", "1", "0"});
            pause(500);
            const Image afterSpace = capture(r, "after_space");
            EXPECT_EQ(!sameImage(before, afterSpace), hides);
            (void)l;
        };
    };
    runCases({
        {"chooser Ok",
         {},
         [](ClientRun& r, const Layout& l) {
             click(r, l.options);
             capture(r, "chooser");
             click(r, l.chooserOk);
         },
         {},
         true,
         nullptr},
        {"names off",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::general);
             capture(r, "general");
             click(r, l.names);
             click(r, l.generalOk);
         },
         {{"general", "shownames", "0"}, {"general", "autochase", "1"}},
         false,
         spaceHides(false)},
        {"auto chase unticked",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::general);
             click(r, l.autoChase);
             click(r, l.generalOk);
         },
         {{"general", "autochase", "0"}, {"general", "shownames", "1"}},
         false,
         nullptr},
        {"auto chase ticked",
         {{"general", "autochase", "0"}},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::general);
             click(r, l.autoChase);
             click(r, l.generalOk);
         },
         {{"general", "autochase", "1"}},
         false,
         nullptr},
        {"general Cancel",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::general);
             click(r, l.names);
             click(r, l.generalCancel);
         },
         {},
         true,
         nullptr},
        {"timestamps off",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::console);
             capture(r, "console");
             click(r, l.timestamps);
             click(r, l.consoleOk);
         },
         {{"console", "timestamps", "0"}, {"console", "levels", "1"}},
         false,
         spaceHides(true)},
        {"console Cancel",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::console);
             click(r, l.timestamps);
             click(r, l.consoleCancel);
         },
         {},
         true,
         nullptr},
    });
}

// The graphics dialog on screens that offer 1024 x 768 and 640 x 480: the window takes the chosen
// size at once (a 640 row is raised to the client's least, 656 x 520).
TEST_F(OptionsWindow, GraphicsDisplayModes)
{
    auto windowIs = [](int width, int height) {
        return [width, height](ClientRun& r, const Layout&) {
            render_test::Window now;
            for (int i = 0; i < 150 && !(findWindow(r.dir.path(), now) && now.width == width); ++i)
                pause(100);
            EXPECT_EQ(now.width, width);
            EXPECT_EQ(now.height, height);
        };
    };
    {
        test_support::PrivateDisplay screen(1024, 768);
        ASSERT_TRUE(screen.ready()) << screen.error();
        runCases({
            {"1024*768, 32 bit",
             {},
             [](ClientRun& r, const Layout& l) {
                 chooser(r, l, &Layout::graphics);
                 capture(r, "graphics");
                 click(r, {l.firstRow.x, l.firstRow.y + 14});
                 click(r, l.graphicsOk);
                 pause(1000);
                 capture(r, "graphics_1024");
             },
             {{"graphics", "width", "1024"},
              {"graphics", "height", "768"},
              {"graphics", "bpp", "32"},
              {"graphics", "fullscreen", "0"}},
             false,
             windowIs(1024, 768)},
            {"graphics Cancel",
             {},
             [](ClientRun& r, const Layout& l) {
                 chooser(r, l, &Layout::graphics);
                 click(r, {l.firstRow.x, l.firstRow.y + 14});
                 click(r, l.graphicsCancel);
             },
             {},
             true,
             windowIs(656, 520)},
        });
    }
    {
        test_support::PrivateDisplay screen(640, 480);
        ASSERT_TRUE(screen.ready()) << screen.error();
        runCases(
            {
                {"a 640 row",
                 {{"graphics", "width", "800"}, {"graphics", "height", "600"}},
                 [](ClientRun& r, const Layout& l) {
                     chooser(r, l, &Layout::graphics);
                     click(r, {l.firstRow.x, l.firstRow.y + 14});
                     click(r, l.graphicsOk);
                 },
                 {{"graphics", "width", "656"}, {"graphics", "height", "520"}, {"graphics", "bpp", "32"}},
                 false,
                 windowIs(656, 520)},
            },
            800, 600);
    }
}

// The advanced dialog: the frame-rate bar, the engine and the light level.
TEST_F(OptionsWindow, AdvancedGraphics)
{
    auto toAdvanced = [](ClientRun& r, const Layout& l) {
        chooser(r, l, &Layout::graphics);
        click(r, l.advanced);
    };
    runCases({
        {"the bar at 30 and Ok",
         {},
         [toAdvanced](ClientRun& r, const Layout& l) {
             toAdvanced(r, l);
             capture(r, "advanced");
             click(r, barAt(l, 30));
             EXPECT_TRUE(waitForLog(r, "New FPS: 30\n", 5000));
             capture(r, "advanced_30");
             click(r, l.advancedOk);
         },
         {{"graphics", "maxfps", "30"}},
         false,
         nullptr},
        {"the bar at 30 and Cancel",
         {{"graphics", "maxfps", "10"}},
         [toAdvanced](ClientRun& r, const Layout& l) {
             toAdvanced(r, l);
             click(r, barAt(l, 30));
             EXPECT_TRUE(waitForLog(r, "New FPS: 30\n", 5000));
             click(r, l.advancedCancel);
         },
         {{"graphics", "maxfps", "10"}},
         false,
         nullptr},
        {"OpenGL",
         {},
         [toAdvanced](ClientRun& r, const Layout& l) {
             toAdvanced(r, l);
             click(r, l.openGL);
             click(r, l.advancedOk);
             capture(r, "engine_change");
         },
         {{"window", "engine", "1"}},
         false,
         nullptr},
        {"Better Light",
         {},
         [toAdvanced](ClientRun& r, const Layout& l) {
             toAdvanced(r, l);
             click(r, l.betterLight);
             click(r, l.advancedOk);
         },
         {{"graphics", "lighteffects", "2"}},
         false,
         nullptr},
    });
}

// The network dialog from the chooser and from the main menu's "Network Options".
TEST_F(OptionsWindow, Network)
{
    const std::vector<std::string> erase = {"BackSpace", "BackSpace", "BackSpace", "BackSpace"};
    runCases({
        {"letters refused, the port emptied",
         {},
         [erase](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::network);
             capture(r, "network");
             click(r, l.port);
             keys(r, erase);
             keys(r, {"a", "b"});
             capture(r, "network_port");
             click(r, l.networkOk);
         },
         {{"network", "port", "0"}, {"network", "server", "localhost"}},
         false,
         nullptr},
        {"port 70000, 8.54, no key",
         {},
         [erase](ClientRun& r, const Layout& l) {
             click(r, l.networkOptions);
             click(r, l.port);
             keys(r, erase);
             keys(r, {"7", "0", "0", "0", "0"});
             click(r, l.qxKey);
             click(r, l.protocol854);
             click(r, l.networkOk);
         },
         {{"network", "port", "70000"}, {"network", "protocol", "854"}, {"network", "qxkey", "0"}},
         false,
         nullptr},
        {"network Cancel",
         {},
         [erase](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::network);
             click(r, l.port);
             keys(r, erase);
             click(r, l.protocol854);
             click(r, l.networkCancel);
         },
         {},
         true,
         nullptr},
    });
}

// The hotkey dialog: a text for F1, committed by selecting F2 and saved by Ok.
TEST_F(OptionsWindow, Hotkeys)
{
    runCases({
        {"F1 hi",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::hotkeys);
             click(r, l.f1);
             click(r, l.hotkeyText);
             keys(r, {"h", "i"});
             click(r, l.f2);
             capture(r, "hotkeys");
             click(r, l.hotkeyOk);
         },
         {{"hotkeys", "f1", "0 hi"}, {"hotkeys", "f1_istext", "1"}},
         false,
         nullptr},
        {"hotkey Cancel",
         {},
         [](ClientRun& r, const Layout& l) {
             chooser(r, l, &Layout::hotkeys);
             click(r, l.f1);
             click(r, l.hotkeyText);
             keys(r, {"h", "i"});
             click(r, l.f2);
             click(r, l.hotkeyCancel);
         },
         {},
         true,
         nullptr},
    });
}
