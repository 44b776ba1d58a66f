// The real binary on the sample data in a window of the test display, at the edges of its
// settings: the exit warning and the death window over a tall console, the outfit dialog and the
// console's input line in the smallest window, and hostile numbers in "zunt.cfg", each held to
// its range with a warning, the start reaching "Running" and the next save writing the held value.
// An 8.54 character logs in through the scripted server; the user's clicks come from xdotool.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/x11/client_driver.h"
#include "tests/net/test_protocol.h"
#include "tests/support/private_session.h"
#include "tests/support/scripted_server.h"

using namespace modes_x11;
using namespace testsupport;

namespace {

const char* const ACCOUNT = "hero7";
const char* const PASSWORD = "secret";
// The sample data's figure.
const unsigned FIGURE = 58;

std::string u16(unsigned v)
{
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}

std::string recvSlowly(double seconds)
{
    return "{\"op\":\"recv\",\"timeout\":" + std::to_string(seconds) + "}";
}

// The login server's list of one character, then the game server up to the game world's fight
// modes.
void scriptLoginAndGame(ServerScript& script)
{
    script.connection(true).recv(17, "key2", true);
    script
        .send("64"
              "01" +
              str("Cleo") + str("Gamma") +
              "7f000001"
              "PORT" +
              u16(30))
        .waitClose(60);
    script.connection(true)
        .send("1f"
              "11223344"
              "55")
        .recv(5, "key2", true);
    script.sleep(1).send("0a"
                         "10000010"
                         "3200"
                         "00");
    script.step(recvSlowly(30));
}

std::string networkSection(uint16_t port)
{
    return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) +
           "\"\r\nprotocol=\"0\"\r\nqxkey=\"1\"\r\n";
}

int widthOf(const std::string& text, ZUNTFont& font)
{
    return static_cast<int>(zuntfont_size(text.c_str(), &font, 10));
}

bool endsByItself(ClientRun& run, int ms = 15000)
{
    for (int waited = 0; waited < ms; waited += 100) {
        if (waitpid(run.pid, &run.status, WNOHANG) == run.pid) {
            run.pid = -1;
            return true;
        }
        pause(100);
    }
    return false;
}

std::string savedValue(ClientRun& run, const std::string& key)
{
    const std::string saved = readFile(run.dir.file("zunt.cfg"));
    const size_t at = saved.find("\n" + key + "=\"");
    if (at == std::string::npos)
        return "(missing)";
    const size_t start = at + key.size() + 3;
    return saved.substr(start, saved.find('"', start) - start);
}

class WindowLimitsRoad : public ClientRoad {
protected:
    static bool waitToFind(ClientRun& run, const std::string& name, const std::string& text, ZUNTFont& font,
                           int& x, int& y, Box region = Box{0, 0, 1 << 20, 1 << 20})
    {
        const Word word = wordOf(text, font);
        Image shot = settle(run, name, [&](const Image& now) { return shows(now, word, region); });
        return findWord(shot, word, x, y, region);
    }
    static bool waitToSee(ClientRun& run, const std::string& name, const std::string& text, ZUNTFont& font)
    {
        int x = 0, y = 0;
        return waitToFind(run, name, text, font, x, y);
    }
    static bool gone(ClientRun& run, const std::string& name, const std::string& text, ZUNTFont& font)
    {
        const Word word = wordOf(text, font);
        Image shot = settle(run, name, [&](const Image& now) { return !shows(now, word); });
        return !shows(shot, word);
    }
    // A click in the middle of the word where the screen shows it.
    static bool clickWord(ClientRun& run, const std::string& text, ZUNTFont& font,
                          Box region = Box{0, 0, 1 << 20, 1 << 20})
    {
        int x = 0, y = 0;
        if (!waitToFind(run, "before_" + text, text, font, x, y, region))
            return false;
        click(run, x + widthOf(text, font) / 2, y + 5);
        return true;
    }
    static bool enterGame(ClientRun& run)
    {
        xdotool(run, {"mousemove", "600", "20"});
        pause(300);
        key(run, "Return");
        if (!waitToSee(run, "login", "Account name:", fonts(run).aa))
            return false;
        typeText(run, ACCOUNT);
        key(run, "Tab");
        typeText(run, PASSWORD);
        key(run, "Return");
        if (!waitToSee(run, "list", "Cleo (Gamma)", fonts(run).aa))
            return false;
        key(run, "Return");
        if (!waitForLog(run, "Entered game", 20000))
            return false;
        pause(1500);
        return true;
    }
};

}  // namespace

// A 400-px console at 1024 x 768 covers the middle of the screen: the exit warning and the death
// window are drawn whole in front of it, their texts and buttons legible, and Logout and Ok,
// clicked where they are seen, send their logouts.
TEST_F(WindowLimitsRoad, ExitWarningAndDeathWindowInFrontOfATallConsole)
{
    ServerScript script;
    scriptLoginAndGame(script);
    script.step(recvSlowly(90)).send("28").step(recvSlowly(60)).close();
    script.connection(true).recv(17, "key2", true).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 1024;
    run.config = "[graphics]\r\nwidth=\"1024\"\r\nheight=\"768\"\r\n[gui]\r\nconsoleh=\"400\"\r\n" +
                 networkSection(server.port());
    run.whileRunning = [&](ClientRun& r) {
        ASSERT_TRUE(enterGame(r));
        ASSERT_EQ(r.window.height, 768);
        // The console panel's top lies at 768 - 400: both windows reach below it.
        requestClose(r);
        pause(700);
        int x = 0, y = 0;
        ASSERT_TRUE(waitToFind(r, "tall_console_warning",
                               "If you shut down the program, your character might stay in the game.",
                               fonts(r).aa, x, y));
        EXPECT_TRUE(waitToSee(r, "tall_console_warning_exit", "Exit", fonts(r).mini));
        EXPECT_TRUE(waitToSee(r, "tall_console_warning_cancel", "Cancel", fonts(r).mini));
        // Left of the side column, whose own "Logout" button stands at its top.
        const Box left{0, 0, 1024 - 176, 768};
        int lx = 0, ly = 0;
        ASSERT_TRUE(waitToFind(r, "tall_console_warning_logout", "Logout", fonts(r).mini, lx, ly, left));
        EXPECT_GT(ly, 768 - 400) << "the button lies over the console panel";
        ASSERT_TRUE(clickWord(r, "Logout", fonts(r).mini, left));
        EXPECT_TRUE(gone(r, "tall_console_logged_out",
                         "If you shut down the program, your character might stay in the game.",
                         fonts(r).aa));
        EXPECT_TRUE(waitToSee(r, "tall_console_logging_out", "ZUNT: Logging out...", fonts(r).aa));

        // The server's death message after the logout request.
        ASSERT_TRUE(waitToFind(r, "tall_console_death", "OMG! Some creep just killed ya, you noob.",
                               fonts(r).aa, x, y));
        int ox = 0, oy = 0;
        ASSERT_TRUE(waitToFind(r, "tall_console_death_ok", "Ok", fonts(r).mini, ox, oy));
        EXPECT_GT(oy, 768 - 400) << "the button lies over the console panel";
        EXPECT_TRUE(waitToSee(r, "tall_console_death_cancel", "Cancel", fonts(r).mini));
        ASSERT_TRUE(clickWord(r, "Ok", fonts(r).mini));
        EXPECT_TRUE(
            gone(r, "tall_console_death_gone", "OMG! Some creep just killed ya, you noob.", fonts(r).aa));
        for (int waited = 0; waited < 15000 && server.connections().size() < 3; waited += 500)
            pause(500);
        pause(1500);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 3u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 4u) << game.error;
    EXPECT_EQ(toHex(game.frames[2].plain), "14") << "Logout";
    EXPECT_EQ(toHex(game.frames[3].plain), "14") << "Ok";
}

// A stored console height of 100 and no window height: the window opens 656 x 520, as the game
// screen lays out, so the console's input line lies inside it and shows what is typed. Side
// windows stored 2147483647 high enter the game world held to the window's height, the outfit
// dialog opens whole inside the window with its Ok where it is seen, and Exit saves the held
// values.
TEST_F(WindowLimitsRoad, SmallestWindowHoldsTheInputLineTheOutfitDialogAndTheSideWindows)
{
    ServerScript script;
    scriptLoginAndGame(script);
    script.step(recvSlowly(60));
    script.send("c8" + u16(FIGURE) +
                "0a141e28"
                "00"
                "01" +
                u16(FIGURE) + str("Citizen") + "00");
    script.step(recvSlowly(60)).step(recvSlowly(60)).waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.config = "[gui]\r\nconsoleh=\"100\"\r\nskillsh=\"2147483647\"\r\nbattleh=\"2147483647\"\r\n"
                 "viph=\"2147483647\"\r\n" +
                 networkSection(server.port());
    bool exited = false;
    run.whileRunning = [&](ClientRun& r) {
        EXPECT_EQ(r.window.width, 656);
        EXPECT_EQ(r.window.height, 520);
        ASSERT_TRUE(enterGame(r));
        // Typed into the input line, then sent: what the typing changes lies on that line, inside
        // the window.
        const Image before = capture(r, "smallest_before_typing");
        typeText(r, "hello there");
        const Image typed =
            settle(r, "smallest_input", [&](const Image& now) { return !changed(before, now).empty(); });
        const Box line = changed(before, typed);
        ASSERT_FALSE(line.empty());
        // The text area starts 21 px below the console's top, the box 38 px above its bottom.
        EXPECT_GE(line.top, (520 - 168) + 21 + (168 - 38));
        EXPECT_LE(line.bottom, 520);
        EXPECT_GE(line.left, 20);
        key(r, "Return");

        // The outfit window message comes after the spoken line.
        int cx = 0, cy = 0;
        ASSERT_TRUE(waitToFind(r, "smallest_outfit", "Set Outfit", fonts(r).system, cx, cy));
        int okX = 0, okY = 0, cancelX = 0, cancelY = 0;
        ASSERT_TRUE(waitToFind(r, "smallest_outfit_ok", "Ok", fonts(r).mini, okX, okY));
        ASSERT_TRUE(waitToFind(r, "smallest_outfit_cancel", "Cancel", fonts(r).mini, cancelX, cancelY));
        EXPECT_LE(cancelX + widthOf("Cancel", fonts(r).mini), 656);
        EXPECT_LE(cancelY + 10, 520);
        ASSERT_TRUE(clickWord(r, "Ok", fonts(r).mini));
        EXPECT_TRUE(gone(r, "smallest_outfit_gone", "Set Outfit", fonts(r).system));

        requestClose(r);
        pause(700);
        ASSERT_TRUE(clickWord(r, "Exit", fonts(r).mini));
        exited = endsByItself(r);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exited);
    EXPECT_NE(run.log.find("[W] Option consoleh: 100 is out of range, 168 is used.\n"), std::string::npos)
        << run.log;
    for (const char* key : {"skillsh", "battleh", "viph"}) {
        EXPECT_NE(
            run.log.find(std::string("[W] Option ") + key + ": 2147483647 is out of range, 520 is used.\n"),
            std::string::npos)
            << key;
        EXPECT_EQ(savedValue(run, key), "520") << key;
    }
    EXPECT_EQ(savedValue(run, "consoleh"), "168");
    EXPECT_EQ(savedValue(run, "height"), "520");
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_GE(server.connections().size(), 2u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 5u) << game.error;
    EXPECT_EQ(toHex(game.frames[2].plain).substr(0, 2), "96") << "the spoken line";
    EXPECT_EQ(toHex(game.frames[3].plain).substr(0, 2), "d3") << "the outfit's Ok";
    EXPECT_EQ(toHex(game.frames[4].plain), "14") << "Exit's logout";
}

namespace {

struct HostileStart {
    const char* name;
    std::string config;
    int width, height;
    // Warning lines the start logs, and the values the shut-down saves.
    std::vector<std::string> warnings;
    std::vector<std::pair<std::string, std::string>> saved;
};

std::string held(const char* key, const char* read, const char* used)
{
    return std::string("[W] Option ") + key + ": " + read + " is out of range, " + used + " is used.\n";
}

void PrintTo(const HostileStart& c, std::ostream* os)
{
    *os << c.name;
}

class HostileStartRoad : public WindowLimitsRoad, public ::testing::WithParamInterface<HostileStart> {};

}  // namespace

// Each start reaches "Running" with its window at the held size, logs one warning per held
// number, and the main menu's orderly end saves the held values.
TEST_P(HostileStartRoad, ReachesRunningAndSavesTheHeldValues)
{
    const HostileStart& c = GetParam();
    ClientRun run;
    run.minWidth = c.width;
    run.config = c.config;
    runClient(run);
    ASSERT_TRUE(run.started) << run.log;
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_EQ(run.window.width, c.width);
    EXPECT_EQ(run.window.height, c.height);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.status;
    for (const std::string& line : c.warnings)
        EXPECT_NE(run.log.find(line), std::string::npos) << line << run.log;
    for (const auto& kv : c.saved)
        EXPECT_EQ(savedValue(run, kv.first), kv.second) << kv.first;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileStartRoad,
    ::testing::Values(
        HostileStart{"WideWindowAndNumbers",
                     "[window]\r\nengine=\"3\"\r\n[graphics]\r\nwidth=\"2147483647\"\r\nbpp=\"33\"\r\n"
                     "maxfps=\"2147483647\"\r\nlighteffects=\"9\"\r\n[network]\r\nport=\"65536\"\r\n"
                     "overrideversion=\"-1\"\r\nprotocol=\"855\"\r\n[game]\r\nbattlemode=\"4\"\r\n"
                     "chasemode=\"2\"\r\n",
                     16383,
                     520,
                     {held("width", "2147483647", "16383"), held("bpp", "33", "32"),
                      held("maxfps", "2147483647", "200"), held("lighteffects", "9", "3"),
                      held("port", "65536", "65535"), held("overrideversion", "-1", "0"),
                      held("engine", "3", "0"), held("protocol", "855", "0"), held("battlemode", "4", "1"),
                      held("chasemode", "2", "0")},
                     {{"width", "16383"},
                      {"bpp", "32"},
                      {"maxfps", "200"},
                      {"lighteffects", "3"},
                      {"port", "65535"},
                      {"overrideversion", "0"},
                      {"engine", "0"},
                      {"protocol", "0"},
                      {"battlemode", "1"},
                      {"chasemode", "0"}}},
        HostileStart{
            "TallWindowAndConsole",
            "[graphics]\r\nheight=\"2147483647\"\r\nbpp=\"-1\"\r\n[gui]\r\nconsoleh=\"2147483647\"\r\n",
            656,
            16383,
            {held("height", "2147483647", "16383"), held("consoleh", "2147483647", "16031"),
             held("bpp", "-1", "0")},
            {{"height", "16383"}, {"consoleh", "16031"}, {"bpp", "0"}}},
        HostileStart{"ConsoleThatOverflowedTheClamp",
                     "[gui]\r\nconsoleh=\"2147483296\"\r\n",
                     656,
                     16383,
                     {held("consoleh", "2147483296", "16031")},
                     {{"height", "16383"}, {"consoleh", "16031"}}},
        // Full screen sets only the display's modes: the test display's largest is 1280 x 1024.
        HostileStart{"FullScreenHeldToTheLargestMode",
                     "[graphics]\r\nfullscreen=\"1\"\r\nwidth=\"2147483647\"\r\nheight=\"2147483647\"\r\n",
                     1280,
                     1024,
                     {held("width", "2147483647", "16383"), held("width", "16383", "1280"),
                      held("height", "16383", "1024")},
                     {{"width", "1280"}, {"height", "1024"}}}),
    [](const ::testing::TestParamInfo<HostileStart>& info) { return std::string(info.param.name); });
