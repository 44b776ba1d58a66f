// The right-hand column in the real binary on the sample data, in a window of the test display:
// the login road to a game server that sends the map round (300, 200, 7), the player's stats, a
// creature and an item in slot 3; then "Skills" twice, a fight mode, the safe mode twice, a
// Ctrl+click on slot 3, the collapse toggle, a click on the battle window's entry, "Logout" and
// Escape, with the requests the scripted server received and the configuration file after each
// step; at the end the minimap's cache file, which the next run draws.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/x11/client_driver.h"
#include "tests/net/test_protocol.h"
#include "tests/support/game_messages.h"
#include "tests/support/private_session.h"
#include "tests/support/scripted_server.h"

using namespace modes_x11;
using namespace testsupport;

namespace {

const uint32_t PLAYER = 0x10000010;
const uint32_t RAT = 0x40000001;
// The sample data: item 100 is grass (minimap colour 24, speed 150), outfit 58 the figure.
const uint16_t GRASS = 100;
const uint16_t FIGURE = 58;
const int WIDTH = 656;
const int HEIGHT = 520;
// The right-hand column on the 656-px screen: its upper stack at (2, 2) of the column.
const int COLUMN_X = WIDTH - 176 + 2;
const int COLUMN_Y = 2;
// The stack's panels from its top: the minimap 115, the health and mana panel 34, the inventory
// panel, the side buttons.
const int INVENTORY_Y = COLUMN_Y + 115 + 34;

std::string u16(unsigned v)
{
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}

std::string charlistMessage()
{
    return std::string("6401") + str("Cleo") + str("Gamma") + "7f000001" + "PORT" + u16(30);
}

// Enter game, daylight, the map round (x, 200, 7) with grass everywhere, the player in the middle
// and a rat one cell east; then the stats and the grass in slot 3.
std::string gameStart(int version, uint32_t x)
{
    GameMessageWriter m(version);
    m.hex("0a"
          "10000010"
          "3200"
          "00");
    m.u8(0x82).u8(250).u8(215);
    std::map<int, Bytes> tiles;
    for (int column = 0; column < 18; ++column)
        for (int row = 0; row < 14; ++row) {
            GameMessageWriter t(version);
            t.item(GRASS);
            WireCreature c;
            c.outfit.lookType = FIGURE;
            if (column == 8 && row == 6)
                t.newCreature(0, PLAYER, "Cleo", c);
            if (column == 9 && row == 6)
                t.newCreature(0, RAT, "Rat", c);
            tiles[GameMessageWriter::areaIndex(0, column, row, 18, 14)] = t.bytes();
        }
    m.mapDescription(x, 200, 7, tiles);
    m.playerStats(WireStats());
    m.u8(0x78).u8(3).item(GRASS);
    return toHex(m.bytes());
}

// The login and the game server's side up to the game's start, on one port.
void scriptToTheGame(ServerScript& script, int version, uint32_t x)
{
    const bool checksum = version >= 830;
    if (version > 760)
        script.connection(checksum).recv(17, "key2", true);
    else
        script.connection(checksum).recv();
    script.send(charlistMessage()).waitClose(60);
    script.connection(checksum);
    if (version >= 841)
        script.send("1f"
                    "11223344"
                    "55");
    if (version > 760)
        script.recv(5, "key2", true);
    else
        script.recv();
    script.send(gameStart(version, x));
}

// One request awaited while the test clicks.
void awaitRequest(ServerScript& script)
{
    script.step("{\"op\":\"recv\",\"timeout\":60}");
}

class SideColumnWindow : public ClientRoad {
public:
    static std::string config(uint16_t port, int protocol)
    {
        return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) + "\"\r\nprotocol=\"" +
               std::to_string(protocol) + "\"\r\nqxkey=\"1\"\r\n[graphics]\r\nwidth=\"" +
               std::to_string(WIDTH) + "\"\r\nheight=\"" + std::to_string(HEIGHT) + "\"\r\n";
    }
    // Return on "Enter Game", account and password, Return on the list's only character.
    static void enterTheGame(ClientRun& run, Fonts& fonts, bool warnings)
    {
        xdotool(run, {"mousemove", "600", "20"});
        pause(300);
        key(run, "Return");
        Image shot = settle(run, "login", [&](const Image& now) {
            return shows(now, wordOf("Account name:", fonts.aa)) ||
                   shows(now, wordOf("Account number:", fonts.aa));
        });
        typeText(run, "123456");
        key(run, "Tab");
        typeText(run, "secret");
        key(run, "Return");
        if (warnings) {
            EXPECT_TRUE(closeNativeBox(run, "Warning")) << "at the login";
        }
        shot = settle(run, "list",
                      [&](const Image& now) { return shows(now, wordOf("Cleo (Gamma)", fonts.aa)); });
        ASSERT_TRUE(shows(shot, wordOf("Cleo (Gamma)", fonts.aa)));
        key(run, "Return");
        if (warnings) {
            EXPECT_TRUE(closeNativeBox(run, "Warning")) << "at the game server";
        }
        ASSERT_TRUE(waitForLog(run, "Starting gameworld...\n", 20000)) << readFile(run.dir.file("run.log"));
        pause(1500);
        focusFollowsPointer();
    }
    // A click on a word of the minifont inside the column; false when it does not show there.
    static bool clickCaption(ClientRun& run, const std::string& text, Fonts& fonts)
    {
        const Word word = wordOf(text, fonts.mini);
        const Box column{COLUMN_X, 0, WIDTH, HEIGHT};
        const Image shot =
            settle(run, "before_" + text, [&](const Image& now) { return shows(now, word, column); });
        int x = 0, y = 0;
        if (!findWord(shot, word, x, y, column))
            return false;
        click(run, x + 3, y + 3);
        return true;
    }
    // The line of a key in the run's configuration file, "" when it has none.
    static std::string savedLine(ClientRun& run, const std::string& key)
    {
        std::ifstream in(run.dir.file("zunt.cfg"));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.compare(0, key.size() + 1, key + "=") == 0)
                return line;
        }
        return "";
    }
    // Escape back to the main menu, which saves the minimap's areas with the game world, then the
    // window's close, which ends the program from the main menu.
    static void exitTheGame(ClientRun& run)
    {
        key(run, "Escape");
        ASSERT_TRUE(waitForLog(run, "Switch to main menu\n")) << readFile(run.dir.file("run.log"));
        pause(1000);
        requestClose(run);
        for (int i = 0; i < 100 && waitpid(run.pid, &run.status, WNOHANG) == 0; ++i)
            pause(100);
    }
    // The first pixel of a full health bar's colour, (0, 188, 0), in the column below its upper
    // stack.
    static bool findHealthBar(const Image& shot, int& x, int& y)
    {
        for (y = 250; y < shot.height; ++y)
            for (x = COLUMN_X; x < shot.width; ++x)
                if (pixelIs(shot, x, y, 0, 188, 0))
                    return true;
        return false;
    }
    static bool pixelIs(const Image& shot, int x, int y, int r, int g, int b)
    {
        const size_t i = static_cast<size_t>((y * shot.width + x) * 3);
        return shot.rgb[i] == r && shot.rgb[i + 1] == g && shot.rgb[i + 2] == b;
    }
};

// The next run with the area's file, whose map lies 20 tiles further east, draws the cached tile
// (300, 200) 20 px left of the minimap's middle in colour 24, (0, 204, 0); tiles no run has seen
// stay black.
void expectTheNextRunDraws(const std::string& area)
{
    ServerScript script;
    scriptToTheGame(script, 854, 320);
    awaitRequest(script);
    script.waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = WIDTH;
    run.errorsApart = true;
    run.config = SideColumnWindow::config(server.port(), 854);
    std::ofstream(run.dir.file("00100007.map"), std::ios::binary) << area;
    Image shot;
    run.whileRunning = [&](ClientRun& r) {
        Fonts fonts(r.sheets);
        ASSERT_NO_FATAL_FAILURE(SideColumnWindow::enterTheGame(r, fonts, false));
        shot = capture(r, "next_run");
        ASSERT_NO_FATAL_FAILURE(SideColumnWindow::exitTheGame(r));
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_EQ(shot.width, WIDTH);
    // The minimap's 106 x 106 at (9, 5) + 1 of its panel; the player's tile at its middle.
    const int middleX = COLUMN_X + 10 + 53;
    const int middleY = COLUMN_Y + 6 + 53;
    EXPECT_TRUE(SideColumnWindow::pixelIs(shot, middleX - 20, middleY, 0, 204, 0)) << "the cached tile";
    EXPECT_TRUE(SideColumnWindow::pixelIs(shot, middleX - 20, middleY - 4, 0, 204, 0)) << "the cached column";
    EXPECT_TRUE(SideColumnWindow::pixelIs(shot, middleX - 30, middleY, 0, 0, 0)) << "a tile never seen";
    EXPECT_TRUE(SideColumnWindow::pixelIs(shot, middleX + 1, middleY + 1, 255, 255, 255)) << "the mark";
    ASSERT_TRUE(server.finish()) << server.resultText();
}

// 7.60 and 8.54: every control of the column sends and saves what it should, and what the
// minimap saw is in its cache file after the exit.
TEST_F(SideColumnWindow, ControlsSendAndSaveAndTheMinimapIsCached)
{
    for (int version : {854, 760}) {
        SCOPED_TRACE(version);
        const bool secure = version > 760;
        auto modes = [&](const std::string& bytes) { return "a0" + (secure ? bytes : bytes.substr(0, 4)); };
        // The start's fight modes, mode 2, safe mode on and off, the use of slot 3, the attack and
        // "Logout"; Escape closes the connection without a request. The sample data file is in the
        // 7.80 layout: read for 7.60 its grass is an item used with a target, so the Ctrl+click
        // waits for one and the click on the rat's entry uses the grass on the rat.
        std::vector<std::string> expected = {modes("010000"), modes("020000"), modes("020001"),
                                             modes("020000")};
        if (secure) {
            expected.push_back("82ffff030000" + u16(GRASS) + "0000");
            expected.push_back("a101000040");
        } else {
            expected.push_back("84ffff030000" + u16(GRASS) + "00" + "01000040");
        }
        expected.push_back("14");
        ServerScript script;
        scriptToTheGame(script, version, 300);
        for (size_t i = 0; i < expected.size(); ++i)
            awaitRequest(script);
        script.waitClose(30);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));

        ClientRun run;
        run.minWidth = WIDTH;
        run.errorsApart = true;
        run.config = config(server.port(), version);
        run.whileRunning = [&](ClientRun& r) {
            Fonts fonts(r.sheets);
            ASSERT_NO_FATAL_FAILURE(enterTheGame(r, fonts, version <= 780));
            capture(r, "column_" + std::to_string(version));

            ASSERT_TRUE(clickCaption(r, "Skills", fonts));
            EXPECT_EQ(savedLine(r, "skillsh"), "skillsh=\"270\"");
            capture(r, "skills_" + std::to_string(version));
            ASSERT_TRUE(clickCaption(r, "Skills", fonts));
            EXPECT_EQ(savedLine(r, "skillsh"), "skillsh=\"-1\"");

            // The fight-mode buttons one above the other at (124, 17), the safe mode at (147, 57).
            click(r, COLUMN_X + 124 + 10, INVENTORY_Y + 17 + 20 + 10);
            EXPECT_EQ(savedLine(r, "battlemode"), "battlemode=\"2\"");
            click(r, COLUMN_X + 147 + 10, INVENTORY_Y + 57 + 10);
            EXPECT_EQ(savedLine(r, "safemode"), "safemode=\"1\"");
            click(r, COLUMN_X + 147 + 10, INVENTORY_Y + 57 + 10);
            EXPECT_EQ(savedLine(r, "safemode"), "safemode=\"0\"");

            // Slot 3 at (83, 17), with Ctrl held: the use of its item.
            xdotool(r,
                    {"mousemove", std::to_string(COLUMN_X + 83 + 16), std::to_string(INVENTORY_Y + 17 + 16)});
            pause(200);
            xdotool(r, {"keydown", "ctrl"});
            pause(100);
            xdotool(r, {"click", "1"});
            pause(100);
            xdotool(r, {"keyup", "ctrl"});
            pause(700);

            // The toggle at (8, 3).
            click(r, COLUMN_X + 8 + 6, INVENTORY_Y + 3 + 6);
            EXPECT_EQ(savedLine(r, "inventory_collapsed"), "inventory_collapsed=\"1\"");
            capture(r, "collapsed_" + std::to_string(version));

            // The battle window under the upper stack, its first entry the rat's.
            ASSERT_TRUE(clickCaption(r, "Battle", fonts));
            EXPECT_EQ(savedLine(r, "battleh"), "battleh=\"160\"");
            const Image battle = settle(r, "battle_" + std::to_string(version), [&](const Image& now) {
                int bx = 0, by = 0;
                return findHealthBar(now, bx, by);
            });
            int x = 0, y = 0;
            ASSERT_TRUE(findHealthBar(battle, x, y)) << "the rat's entry";
            click(r, x + 20, y - 6);

            ASSERT_TRUE(clickCaption(r, "Logout", fonts));
            ASSERT_NO_FATAL_FAILURE(exitTheGame(r));
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_TRUE(exitedWithZero(run)) << run.log;
        ASSERT_TRUE(server.finish()) << server.resultText();
        ASSERT_EQ(server.connections().size(), 2u) << server.resultText();
        const ServerConnection& game = server.connections()[1];
        ASSERT_EQ(game.frames.size(), expected.size() + 1) << game.error << server.resultText();
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(toHex(game.frames[i + 1].plain), expected[i]) << i;

        // The area of (300, 200, 7): the grass's colour and speed at the tile's index.
        const std::string area = readFile(run.dir.file("00100007.map"));
        ASSERT_GE(area.size(), 131072u);
        const size_t index = (300 % 256) * 256 + 200 % 256;
        EXPECT_EQ(index, 11464u);
        EXPECT_EQ(static_cast<uint8_t>(area[65536 + index]), 150);
        // The sample data file is in the 7.80 layout: read for 7.60 its grass has no minimap colour.
        if (version == 854) {
            EXPECT_EQ(static_cast<uint8_t>(area[index]), 24);
            expectTheNextRunDraws(area);
        }
    }
}

}  // namespace
