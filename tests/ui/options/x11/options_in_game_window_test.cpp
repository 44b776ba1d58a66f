// The options chooser and the hotkey dialog of the game world in the real binary on the sample
// data, in a window of the test display: an 8.54 game on the scripted server with grass in the
// inventory's slot 3, the inventory panel's "Options", the chooser's "Hotkeys", F1, "Select
// Object", a click on slot 3 and Ok, then the configuration file the binary wrote.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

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
// The sample data: item 100 is grass, outfit 58 the figure.
const uint16_t GRASS = 100;
const uint16_t FIGURE = 58;
const int WIDTH = 656;
const int HEIGHT = 520;
// The right-hand column; its inventory panel under the minimap (115) and the health panel (34).
const int COLUMN_X = WIDTH - 176 + 2;
const int INVENTORY_Y = 2 + 115 + 34;
// The chooser (278 x 271) and the hotkey dialog (286 x 389), centred on the screen.
const Box CHOOSER{(WIDTH - 278) / 2, (HEIGHT - 271) / 2, (WIDTH + 278) / 2, (HEIGHT + 271) / 2};
const Box HOTKEYS{(WIDTH - 286) / 2, (HEIGHT - 389) / 2, (WIDTH + 286) / 2, (HEIGHT + 389) / 2};

std::string u16(unsigned v)
{
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}

// Enter game, daylight, grass everywhere round (100, 100, 7) with the player in the middle, the
// stats and the grass in slot 3.
std::string gameStart()
{
    const int version = 854;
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
            tiles[GameMessageWriter::areaIndex(0, column, row, 18, 14)] = t.bytes();
        }
    m.mapDescription(100, 100, 7, tiles);
    m.playerStats(WireStats());
    m.u8(0x78).u8(3).item(GRASS);
    return toHex(m.bytes());
}

// The login server's list of one character, then the game server up to the game's start and its
// fight modes; Escape closes the connection without a request.
void scriptTheGame(ServerScript& script)
{
    script.connection(true).recv(17, "key2", true);
    script.send(std::string("6401") + str("Cleo") + str("Gamma") + "7f000001" + "PORT" + u16(30))
        .waitClose(60);
    script.connection(true)
        .send("1f"
              "11223344"
              "55")
        .recv(5, "key2", true);
    script.send(gameStart());
    script.step("{\"op\":\"recv\",\"timeout\":60}");
    script.waitClose(90);
}

int widthOf(const std::string& text, ZUNTFont& font)
{
    return static_cast<int>(zuntfont_size(text.c_str(), &font, 10));
}

class OptionsInGameWindow : public ClientRoad {
protected:
    // Where the word shows inside the region, waited for; false when it did not come.
    static bool waitToFind(ClientRun& run, const std::string& name, const Word& word, Box region, int& x,
                           int& y)
    {
        const Image shot = settle(run, name, [&](const Image& now) { return shows(now, word, region); });
        return findWord(shot, word, x, y, region);
    }
    // A click in the middle of the word where the region shows it.
    static bool clickWord(ClientRun& run, const std::string& text, ZUNTFont& font, Box region)
    {
        int x = 0, y = 0;
        if (!waitToFind(run, "before_" + text, wordOf(text, font), region, x, y))
            return false;
        click(run, x + widthOf(text, font) / 2, y + 4);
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
};

}  // namespace

// The inventory's "Options" shows the chooser on top of the game world; the hotkey dialog opened
// from it picks the grass of slot 3 for F1, and its Ok saves the item with the crosshair use.
TEST_F(OptionsInGameWindow, InventoryOptionsAndAnItemPickedForF1)
{
    ServerScript script;
    scriptTheGame(script);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = WIDTH;
    run.errorsApart = true;
    run.config = "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(server.port()) +
                 "\"\r\nprotocol=\"854\"\r\nqxkey=\"1\"\r\n[graphics]\r\nwidth=\"" + std::to_string(WIDTH) +
                 "\"\r\nheight=\"" + std::to_string(HEIGHT) + "\"\r\n";
    run.whileRunning = [&](ClientRun& r) {
        Fonts fonts(r.sheets);
        xdotool(r, {"mousemove", "600", "20"});
        pause(300);
        key(r, "Return");
        settle(r, "login", [&](const Image& now) { return shows(now, wordOf("Account name:", fonts.aa)); });
        typeText(r, "123456");
        key(r, "Tab");
        typeText(r, "secret");
        key(r, "Return");
        settle(r, "list", [&](const Image& now) { return shows(now, wordOf("Cleo (Gamma)", fonts.aa)); });
        key(r, "Return");
        ASSERT_TRUE(waitForLog(r, "Starting gameworld...\n", 20000)) << readFile(r.dir.file("run.log"));
        pause(1500);
        focusFollowsPointer();

        ASSERT_TRUE(
            clickWord(r, "Options", fonts.mini, Box{COLUMN_X, INVENTORY_Y, WIDTH, INVENTORY_Y + 170}));
        int x = 0, y = 0;
        ASSERT_TRUE(waitToFind(r, "chooser", wordOf("Hotkeys", fonts.mini), CHOOSER, x, y)) << "the chooser";
        EXPECT_TRUE(shows(capture(r, "chooser"), wordOf("Motd", fonts.mini), CHOOSER));

        ASSERT_TRUE(clickWord(r, "Hotkeys", fonts.mini, CHOOSER));
        ASSERT_TRUE(clickWord(r, "F1:", fonts.aa, HOTKEYS)) << "the F1 entry";
        ASSERT_TRUE(clickWord(r, "Select Object", fonts.mini, HOTKEYS));
        // Slot 3 at (83, 17) of the inventory panel, 32 px square.
        click(r, COLUMN_X + 83 + 16, INVENTORY_Y + 17 + 16);
        capture(r, "picked");
        EXPECT_EQ(savedLine(r, "f1"), "") << "saved before Ok";
        ASSERT_TRUE(clickWord(r, "Ok", fonts.mini,
                              Box{HOTKEYS.left + 150, HOTKEYS.top + 340, HOTKEYS.right, HOTKEYS.bottom}));
        pause(500);
        EXPECT_EQ(savedLine(r, "f1"), "f1=\"" + std::to_string(GRASS) + " 0 0 1\"");
        EXPECT_EQ(savedLine(r, "f1_istext"), "f1_istext=\"0\"");
        // Ok hides the dialog and shows the chooser again.
        const Image after = capture(r, "after_ok");
        EXPECT_FALSE(shows(after, wordOf("Select Object", fonts.mini), HOTKEYS));
        EXPECT_TRUE(shows(after, wordOf("Hotkeys", fonts.mini), CHOOSER));

        xdotool(r, {"mousemove", "240", "100"});
        pause(300);
        key(r, "Escape");
        ASSERT_TRUE(waitForLog(r, "Switch to main menu\n")) << readFile(r.dir.file("run.log"));
        pause(1000);
        requestClose(r);
        for (int i = 0; i < 100 && waitpid(r.pid, &r.status, WNOHANG) == 0; ++i)
            pause(100);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exitedWithZero(run)) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
}
