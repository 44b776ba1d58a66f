// The game world in the real binary on the sample data, in a window of the test display: the login
// road to a game server that sends a small map with a creature, what the screen then shows, a
// right click on the creature and its "Attack", and the two ways out of the exit warning ("Logout"
// logs in again by itself, "Exit" ends the program), with what reaches the scripted server.
#include <gtest/gtest.h>

#include <signal.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/x11/client_driver.h"
#include "tests/net/test_protocol.h"
#include "tests/support/game_messages.h"
#include "tests/support/scripted_server.h"

using namespace modes_x11;
using namespace testsupport;

namespace {

const uint32_t PLAYER = 0x10000010;
const uint32_t RAT = 0x40000001;
// The sample data: item 100 is grass, outfit 58 the figure.
const uint16_t GRASS = 100;
const uint16_t FIGURE = 58;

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

// Enter game, full daylight, and the map around (100, 100, 7): grass under the player and a rat
// one cell east of him.
std::string gameStart()
{
    GameMessageWriter m(854);
    m.hex("0a"
          "10000010"
          "3200"
          "00");
    m.u8(0x82).u8(250).u8(215);
    std::map<int, Bytes> tiles;
    for (int column = 0; column < 18; ++column)
        for (int row = 0; row < 14; ++row) {
            GameMessageWriter t(854);
            t.item(GRASS);
            WireCreature c;
            c.outfit.lookType = FIGURE;
            if (column == 8 && row == 6)
                t.newCreature(0, PLAYER, "Cleo", c);
            if (column == 9 && row == 6)
                t.newCreature(0, RAT, "Rat", c);
            tiles[GameMessageWriter::areaIndex(0, column, row, 18, 14)] = t.bytes();
        }
    m.mapDescription(100, 100, 7, tiles);
    return toHex(m.bytes());
}

// The login and the game server's side up to the enter-game message, on one port.
void scriptToTheGame(ServerScript& script)
{
    script.connection(true).recv(17, "key2", true).send(charlistMessage()).waitClose(60);
    script.connection(true)
        .send("1f"
              "11223344"
              "55")
        .recv(5, "key2", true)
        .send(gameStart());
}

struct Fonts {
    explicit Fonts(const std::string& sheets)
        : system(sheets, 2, new SpriteSDL(sheets, 2)), game(sheets, 4, new SpriteSDL(sheets, 4)),
          mini(sheets, 5, new SpriteSDL(sheets, 5)), aa(sheets, 7, new SpriteSDL(sheets, 7))
    {
    }
    ZUNTFont system, game, mini, aa;
};

class GameworldWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!getenv("DISPLAY"))
            GTEST_SKIP() << "no X display";
        startVideo();
        resetKeyboard();
    }
    void TearDown() override
    {
        if (getenv("DISPLAY"))
            resetKeyboard();
    }

    static std::string config(uint16_t port)
    {
        return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) +
               "\"\r\nprotocol=\"0\"\r\nqxkey=\"1\"\r\n";
    }
    // Return on "Enter Game", account and password, Return on the list's only character.
    static void enterTheGame(ClientRun& run, Fonts& fonts)
    {
        xdotool(run, {"mousemove", "600", "20"});
        pause(300);
        key(run, "Return");
        Image shot = settle(run, "login", [&](const Image& now) {
            return shows(now, wordOf("Account name:", fonts.aa)) ||
                   shows(now, wordOf("Account number:", fonts.aa));
        });
        typeText(run, "hero7");
        key(run, "Tab");
        typeText(run, "secret");
        key(run, "Return");
        shot = settle(run, "list",
                      [&](const Image& now) { return shows(now, wordOf("Cleo (Gamma)", fonts.aa)); });
        ASSERT_TRUE(shows(shot, wordOf("Cleo (Gamma)", fonts.aa)));
        key(run, "Return");
        ASSERT_TRUE(waitForLog(run, "Starting gameworld...\n", 20000)) << readFile(run.dir.file("run.log"));
        pause(1500);
    }
    // The exit warning's button row, centred on the 656 x 520 screen.
    static constexpr Box WARNING_BUTTONS{68, 290, 588, 320};
    // A click on a word of one of the fonts; false when none shows it.
    static bool clickWord(ClientRun& run, const std::string& text, Fonts& fonts,
                          Box region = Box{0, 0, 1 << 20, 1 << 20})
    {
        const Image shot = capture(run, "before_" + text);
        for (ZUNTFont* font : {&fonts.system, &fonts.aa, &fonts.mini, &fonts.game}) {
            int x = 0, y = 0;
            if (findWord(shot, wordOf(text, *font), x, y, region)) {
                click(run, x + 3, y + 3);
                return true;
            }
        }
        return false;
    }
    static std::string frameHex(const ServerFrame& frame) { return toHex(frame.plain); }
};

}  // namespace

// The scene after the login: grass over the map view's cells, the figure of the rat east of the
// player's cell, the console below and the column on the right. A right click on the rat and
// "Attack" send the attack with its id; "Logout" on the exit warning sends one logout and the
// peer's close brings the same login packet again without any input.
TEST_F(GameworldWindow, SceneAttackAndLogoutLogsInAgain)
{
    ServerScript script;
    scriptToTheGame(script);
    script.recv().recv().recv().quiet(0.5).close();
    script.connection(true).recv(17, "key2", true).waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.errorsApart = true;
    run.config = config(server.port());
    run.whileRunning = [&](ClientRun& r) {
        Fonts fonts(r.sheets);
        ASSERT_NO_FATAL_FAILURE(enterTheGame(r, fonts));
        const Image scene = capture(r, "scene");
        ASSERT_EQ(scene.width, 656);
        ASSERT_EQ(scene.height, 520);
        // Grass (green over red and blue) in a cell away from the creatures; the rat's cell not.
        auto green = [&](int x, int y) {
            const size_t i = static_cast<size_t>((y * scene.width + x) * 3);
            return scene.rgb[i + 1] > scene.rgb[i] + 30 && scene.rgb[i + 1] > scene.rgb[i + 2] + 30;
        };
        int grassCells = 0;
        for (int c = 0; c < 15; ++c)
            for (int r2 = 0; r2 < 11; ++r2)
                grassCells += green(32 * c + 3, 32 * r2 + 3);
        EXPECT_GE(grassCells, 150) << "the map view's cells";
        int ratInk = 0;
        for (int y = 160; y < 192; ++y)
            for (int x = 256; x < 288; ++x)
                ratInk += !green(x, y);
        EXPECT_GT(ratInk, 40) << "the rat's figure";
        EXPECT_FALSE(green(100, 400)) << "the console panel";
        EXPECT_FALSE(green(600, 300)) << "the right column";

        // Right click on the rat, then "Attack".
        xdotool(r, {"mousemove", "272", "176"});
        pause(300);
        xdotool(r, {"click", "3"});
        pause(900);
        capture(r, "menu");
        EXPECT_TRUE(clickWord(r, "Attack", fonts)) << "the map view's menu";
        pause(500);

        // The window's close: the exit warning; its "Logout".
        requestClose(r);
        pause(1200);
        capture(r, "warning");
        EXPECT_TRUE(clickWord(r, "Logout", fonts, WARNING_BUTTONS)) << "the exit warning";
        EXPECT_TRUE(waitForLog(r, "Destroying inventory...\n", 15000));
        EXPECT_TRUE(waitForLog(r, "Starting gameworld...\n"));
        pause(2000);
        capture(r, "relogin");
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 3u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 4u) << game.error << server.resultText();
    EXPECT_EQ(frameHex(game.frames[1]), "a0010000") << "the fight modes";
    EXPECT_EQ(frameHex(game.frames[2]), "a101000040") << "the attack on the rat";
    EXPECT_EQ(frameHex(game.frames[3]), "14") << "the logout";
    const ServerConnection& first = server.connections()[0];
    const ServerConnection& again = server.connections()[2];
    ASSERT_EQ(again.frames.size(), 1u) << again.error;
    // After the zero byte and the new session key (16 bytes): the same account, password and
    // client block.
    ASSERT_GT(first.frames[0].rsaPlain.size(), 17u);
    EXPECT_EQ(toHex(again.frames[0].rsaPlain).substr(34), toHex(first.frames[0].rsaPlain).substr(34));

    const std::vector<std::string> order = {"Terminating protocol connection from gameworld...",
                                            "Destroying map...", "Destroying creature cache...",
                                            "Destroying inventory...", "Unloading data..."};
    size_t at = 0;
    for (const std::string& line : order) {
        const size_t next = run.log.find(line, at);
        ASSERT_NE(next, std::string::npos) << "missing or out of order: " << line << "\n" << run.log;
        at = next;
    }
}

// "Exit" on the exit warning sends one logout and ends the program with 0; the console height,
// stored as 100 and limited to 168 on the 520-px screen, is in the configuration file afterwards.
TEST_F(GameworldWindow, ExitEndsTheProgramAndSavesTheConsoleHeight)
{
    ServerScript script;
    scriptToTheGame(script);
    script.recv().recv().waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.errorsApart = true;
    run.config = config(server.port()) +
                 "[graphics]\r\nwidth=\"656\"\r\nheight=\"520\"\r\n[gui]\r\nconsoleh=\"100\"\r\n";
    run.whileRunning = [&](ClientRun& r) {
        Fonts fonts(r.sheets);
        ASSERT_NO_FATAL_FAILURE(enterTheGame(r, fonts));
        requestClose(r);
        pause(1200);
        capture(r, "warning");
        EXPECT_TRUE(clickWord(r, "Exit", fonts, WARNING_BUTTONS)) << "the exit warning";
        for (int i = 0; i < 100 && waitpid(r.pid, &r.status, WNOHANG) == 0; ++i)
            pause(100);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exitedWithZero(run)) << run.log;
    EXPECT_NE(run.log.find("Unloading data...\n"), std::string::npos);
    ASSERT_TRUE(server.finish()) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 3u) << game.error;
    EXPECT_EQ(frameHex(game.frames[2]), "14");
    const std::string saved = readFile(run.dir.file("zunt.cfg"));
    EXPECT_NE(saved.find("consoleh=\"168\""), std::string::npos) << saved;
}
