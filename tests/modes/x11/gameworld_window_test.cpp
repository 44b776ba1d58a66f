// The game world in the real binary on the sample data, in a window of the test display: the login
// road to a game server that sends a small map with a creature, what the screen then shows, a
// right click on the creature and its "Attack", and the two ways out of the exit warning ("Logout"
// logs in again by itself, "Exit" ends the program), with what reaches the scripted server.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "render/sprite_sdl.h"
#include "render/surface.h"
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
std::string gameStart(int version = 854)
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
    m.mapDescription(100, 100, 7, tiles);
    return toHex(m.bytes());
}

// The side windows' frame: the skin's window parts on the UI sheet (picture 3), a top-left corner
// of 4 x 17 and a bottom edge 4 high (a corner of 4, then the edge under the body, 160 wide,
// tiled from the left).
const int FRAME_TOP = 17, FRAME_BOTTOM = 4, FRAME_SIDE = 4, BODY_WIDTH = 160;
const int CORNER_SHEET_X = 106, CORNER_SHEET_Y = 183;
const int EDGE_SHEET_Y = 193, EDGE_LEFT_X = 98, EDGE_X = 2, EDGE_W = 96;

bool sameRgb(const Image& shot, int x, int y, SDL_Surface* sheet, int sx, int sy)
{
    Uint8 r, g, b;
    SDL_GetRGB(readSurfacePixel(sheet, sx, sy), sheet->format, &r, &g, &b);
    const uint8_t* p = &shot.rgb[static_cast<size_t>((y * shot.width + x) * 3)];
    return p[0] == r && p[1] == g && p[2] == b;
}

// Where a side window's frame starts in the lower part of the column (its top-left corner), top
// to bottom.
std::vector<std::pair<int, int>> frameCorners(const Image& shot, SDL_Surface* sheet, int columnX)
{
    SurfaceLock lock(sheet);
    std::vector<std::pair<int, int>> corners;
    for (int y = 300; y + FRAME_TOP <= shot.height; ++y)
        for (int x = columnX; x < columnX + 8; ++x) {
            bool match = true;
            for (int dy = 0; dy < FRAME_TOP && match; ++dy)
                for (int dx = 0; dx < FRAME_SIDE && match; ++dx)
                    match = sameRgb(shot, x + dx, y + dy, sheet, CORNER_SHEET_X + dx, CORNER_SHEET_Y + dy);
            if (match)
                corners.push_back({x, y});
        }
    return corners;
}

// The frame corner of the window whose caption's top is at captionTop.
std::pair<int, int> cornerOf(const std::vector<std::pair<int, int>>& corners, int captionTop)
{
    std::pair<int, int> found{-1, -1};
    for (const auto& c : corners)
        if (c.second <= captionTop && captionTop < c.second + FRAME_TOP)
            found = c;
    return found;
}

// The pixels of the 4 rows from (x, y), from the left corner to the end of the body, that are not
// the frame's bottom edge.
int notTheBottomEdge(const Image& shot, SDL_Surface* sheet, int x, int y)
{
    SurfaceLock lock(sheet);
    int wrong = 0;
    for (int dy = 0; dy < FRAME_BOTTOM; ++dy)
        for (int dx = 0; dx < FRAME_SIDE + BODY_WIDTH; ++dx) {
            const int sx = dx < FRAME_SIDE ? EDGE_LEFT_X + dx : EDGE_X + (dx - FRAME_SIDE) % EDGE_W;
            wrong += !sameRgb(shot, x + dx, y + dy, sheet, sx, EDGE_SHEET_Y + dy);
        }
    return wrong;
}

// The login and the game server's side up to the enter-game message, on one port: 8.54 with its
// checksums, key and challenge, or 7.60 in the clear.
void scriptToTheGame(ServerScript& script, int version = 854)
{
    const bool modern = version > 760;
    script.connection(modern);
    if (modern)
        script.recv(17, "key2", true);
    else
        script.recv();
    script.send(charlistMessage()).waitClose(60);
    script.connection(modern);
    if (modern)
        script
            .send("1f"
                  "11223344"
                  "55")
            .recv(5, "key2", true);
    else
        script.recv();
    script.send(gameStart(version));
}

// The sample data file again in the 7.55 layout a 7.60 client reads (the version is set in the
// configuration; the signature stays the sample's), with the same sprites: 1 empty, 2 to 9 the
// figure (outfit 58), 10 the grass (item 100).
void writeOldDataFile(ClientRun& run)
{
    const std::string sample = readFile(run.dir.file("Lumeth.dat"));
    ASSERT_GE(sample.size(), 4u);
    uint32_t signature = 0;
    for (int i = 3; i >= 0; --i)
        signature = (signature << 8) | static_cast<uint8_t>(sample[static_cast<size_t>(i)]);
    DatFile dat(DatLayout::V755, signature);
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    ground.minimap = true;
    ground.minimapColor = 24;
    ground.spriteIds = {10};
    for (int i = 1; i < FIGURE; ++i)
        dat.addOutfit().spriteIds = {1};
    DatObject& figure = dat.addOutfit();
    figure.setSize(1, 1, 2, 4, 1, 1, 1);
    figure.spriteIds = {2, 3, 4, 5, 6, 7, 8, 9};
    dat.addEffect().spriteIds = {1};
    dat.addMissile().spriteIds = {1};
    ASSERT_TRUE(writeDatFile(run.dir.file("Lumeth.dat"), dat));
}

// Grass: green clearly over red and blue.
bool grassAt(const Image& shot, int x, int y)
{
    const size_t i = static_cast<size_t>((y * shot.width + x) * 3);
    return shot.rgb[i + 1] > shot.rgb[i] + 30 && shot.rgb[i + 1] > shot.rgb[i + 2] + 30;
}

// The map view of w x h at (0, 0): the scene's grass, at least the 480 x 352 of the smallest
// screen, stays inside it (and the minimap's); the console's tab stands at its top edge y.
void expectMapViewOf(const Image& shot, int w, int h, int consoleTab)
{
    int right = -1, bottom = -1, outside = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            if (!grassAt(shot, x, y))
                continue;
            // The column's minimap panel, 115 high at its top, shows the same grass.
            if (x >= w && y < 115)
                continue;
            outside += x >= w || y >= h;
            if (y == 100)
                right = std::max(right, x);
            if (x == 100)
                bottom = std::max(bottom, y);
        }
    EXPECT_EQ(outside, 0) << "grass outside the map view";
    EXPECT_GE(right, 479);
    EXPECT_GE(bottom, 351);
    EXPECT_GE(consoleTab, h) << "the console's tab";
    EXPECT_LT(consoleTab, h + 20) << "the console's tab";
}

class GameworldWindow : public ClientRoad {
protected:
    static std::string config(uint16_t port, int protocol = 0)
    {
        return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) + "\"\r\nprotocol=\"" +
               std::to_string(protocol) + "\"\r\nqxkey=\"1\"\r\n";
    }
    // Return on "Enter Game", account and password, Return on the list's only character; with
    // warnings, the "Warning" box of the version at the login and at the game server is closed.
    static void enterTheGame(ClientRun& run, Fonts& fonts, const std::string& account = "hero7",
                             bool warnings = false)
    {
        xdotool(run, {"mousemove", "600", "20"});
        pause(300);
        key(run, "Return");
        Image shot = settle(run, "login", [&](const Image& now) {
            return shows(now, wordOf("Account name:", fonts.aa)) ||
                   shows(now, wordOf("Account number:", fonts.aa));
        });
        typeText(run, account);
        key(run, "Tab");
        typeText(run, "secret");
        key(run, "Return");
        if (warnings) {
            ASSERT_TRUE(closeNativeBox(run, "Warning")) << "at the login";
        }
        shot = settle(run, "list",
                      [&](const Image& now) { return shows(now, wordOf("Cleo (Gamma)", fonts.aa)); });
        ASSERT_TRUE(shows(shot, wordOf("Cleo (Gamma)", fonts.aa)));
        key(run, "Return");
        if (warnings) {
            ASSERT_TRUE(closeNativeBox(run, "Warning")) << "at the game server";
        }
        ASSERT_TRUE(waitForLog(run, "Starting gameworld...\n", 20000)) << readFile(run.dir.file("run.log"));
        pause(1500);
    }
    // The exit warning's button row, centred on the 656 x 520 screen.
    static constexpr Box WARNING_BUTTONS{68, 290, 588, 320};
    // A click on a word of one of the fonts, once it shows; false when none shows it.
    static bool clickWord(ClientRun& run, const std::string& text, Fonts& fonts,
                          Box region = Box{0, 0, 1 << 20, 1 << 20})
    {
        const Image shot = settle(run, "before_" + text,
                                  [&](const Image& now) { return wordTop(now, text, fonts, region) >= 0; });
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
    // The top of the word in the region in any of the fonts, or -1.
    static int wordTop(const Image& shot, const std::string& text, Fonts& fonts, Box region)
    {
        for (ZUNTFont* font : {&fonts.system, &fonts.aa, &fonts.mini, &fonts.game}) {
            int x = 0, y = 0;
            if (findWord(shot, wordOf(text, *font), x, y, region))
                return y;
        }
        return -1;
    }
};

}  // namespace

// The scene after the login: grass over the map view's cells, the figure of the rat east of the
// player's cell, the console below and the column on the right. The server's cyan square round
// the rat shows for a second and leaves nothing under it. A right click on the rat and "Attack"
// send the attack with its id; "Logout" on the exit warning sends one logout and the peer's close
// brings the same login packet again without any input.
TEST_F(GameworldWindow, SceneAttackAndLogoutLogsInAgain)
{
    ServerScript script;
    scriptToTheGame(script);
    // After the fight modes: the square, colour byte 35 (0, 255, 255), round the rat.
    script.recv().sleep(4.0).send("86"
                                  "01000040"
                                  "23");
    script.recv().recv().quiet(0.5).close();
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

        // The square for its second: drawn 34 px wide with the rat, its right and lower sides
        // under the next cells' ground, drawn after it. Inside it the same pixels as after it.
        const Box near{224, 128, 320, 224};
        auto cyanOf = [&](const Image& shot) {
            Box box;
            for (int y = near.top; y < near.bottom; ++y)
                for (int x = near.left; x < near.right; ++x) {
                    const uint8_t* p = &shot.rgb[static_cast<size_t>((y * shot.width + x) * 3)];
                    if (p[0] > 40 || p[1] < 215 || p[2] < 215)
                        continue;
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
            return box;
        };
        const Image squared = settle(r, "square", [&](const Image& now) { return !cyanOf(now).empty(); });
        const Box square = cyanOf(squared);
        ASSERT_FALSE(square.empty()) << "the square";
        EXPECT_EQ(square.left, 256) << "the rat's cell";
        EXPECT_EQ(square.top, 160);
        EXPECT_EQ(square.right - square.left, 32);
        EXPECT_EQ(square.bottom - square.top, 32);
        const Image after = settle(r, "square_gone", [&](const Image& now) { return cyanOf(now).empty(); });
        ASSERT_TRUE(cyanOf(after).empty()) << "the square's second is over";
        int differing = 0;
        for (int y = square.top + 2; y < square.bottom; ++y)
            for (int x = square.left + 2; x < square.right; ++x) {
                const size_t i = static_cast<size_t>((y * squared.width + x) * 3);
                differing += !std::equal(&squared.rgb[i], &squared.rgb[i] + 3, &after.rgb[i]);
            }
        EXPECT_EQ(differing, 0) << "under the square";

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

// The configuration's screen, console height, side windows and fight modes at 8.54: at 800 x 600
// the console stands at its limit, 200 high, under a map view of 624 x 400; at 656 x 700 the
// stored 100 is raised to 200 and the map view is 480 x 500. A side window of -1 stays hidden,
// one of 0 shows its title bar only, one of 150 is 150 high; the stored values are kept. At
// 800 x 600 a status line stands on the map view's last line, above the console.
TEST_F(GameworldWindow, LayoutSideWindowsAndFightModesFromTheConfiguration)
{
    struct Case {
        const char* name;
        int width, height, consoleh;
        int skills, battle, vip;
        const char* fight;  // [game] settings
        int mapW, mapH;
        const char* fightRequest;
        bool statusLine;  // the server sends "Sorry, not possible." as a status line
    } const cases[] = {
        {"800 x 600", 800, 600, 168, -1, 0, 150, "battlemode=\"2\"\r\nchasemode=\"1\"\r\nsafemode=\"1\"\r\n",
         624, 400, "a0020101", true},
        {"656 x 700", 656, 700, 100, 150, -1, 0, "", 480, 500, "a0010000", false},
    };
    // The title bar's height, from the minimised window of the first case.
    int titleBar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ServerScript script;
        scriptToTheGame(script);
        script.recv();
        if (c.statusLine)
            script.sleep(2.5).send("b41a" + str("Sorry, not possible."));
        script.waitClose(30);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));

        ClientRun run;
        run.minWidth = 656;
        run.errorsApart = true;
        run.config = config(server.port()) + "[graphics]\r\nwidth=\"" + std::to_string(c.width) +
                     "\"\r\nheight=\"" + std::to_string(c.height) + "\"\r\n[gui]\r\nconsoleh=\"" +
                     std::to_string(c.consoleh) + "\"\r\nskillsh=\"" + std::to_string(c.skills) +
                     "\"\r\nbattleh=\"" + std::to_string(c.battle) + "\"\r\nviph=\"" + std::to_string(c.vip) +
                     "\"\r\n[game]\r\n" + c.fight;
        Image scene;
        int windowW = 0, windowH = 0, statusTop = -1;
        run.whileRunning = [&](ClientRun& r) {
            Fonts fonts(r.sheets);
            ASSERT_NO_FATAL_FAILURE(enterTheGame(r, fonts));
            scene = capture(r, std::string("layout_") + c.name);
            if (c.statusLine) {
                const Box mapView{0, 0, c.width - 176, c.mapH};
                // The line box is 12 px high; the sample font's 16-px cells reach under the
                // console, so the line is looked for by its glyphs' upper 12 rows.
                Word line = wordOf("Sorry, not possible.", fonts.game);
                for (auto* part : {&line.ink, &line.paper})
                    part->erase(std::remove_if(part->begin(), part->end(),
                                               [](const std::pair<int, int>& p) { return p.second >= 12; }),
                                part->end());
                const Image shot = settle(r, "status_line", [&](const Image& now) {
                    int x = 0, y = 0;
                    return findWord(now, line, x, y, mapView);
                });
                int x = 0;
                if (!findWord(shot, line, x, statusTop, mapView))
                    statusTop = -1;
            }
            render_test::Window now;
            if (findWindow(r.dir.path(), now)) {
                windowW = now.width;
                windowH = now.height;
            }
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_EQ(windowW, c.width);
        EXPECT_EQ(windowH, c.height);
        ASSERT_EQ(scene.width, c.width);
        ASSERT_EQ(scene.height, c.height);
        Fonts fonts(run.sheets);
        if (c.statusLine) {
            // On the map view's last line, above the console.
            EXPECT_EQ(statusTop, c.mapH - 12) << "the status line";
        }
        expectMapViewOf(scene, c.mapW, c.mapH,
                        wordTop(scene, "Default", fonts, Box{0, 0, c.width - 176, c.height}));

        // The lower part of the column, under the side buttons: each shown window's caption, the
        // next one under a window of 150 or right under a title bar.
        const Box lower{c.width - 176, 350, c.width, c.height};
        const int skills = wordTop(scene, "Skills", fonts, lower);
        const int battle = wordTop(scene, "Battle", fonts, lower);
        const int vip = wordTop(scene, "VIP", fonts, lower);
        EXPECT_EQ(skills >= 0, c.skills != -1) << skills;
        EXPECT_EQ(battle >= 0, c.battle != -1) << battle;
        EXPECT_EQ(vip >= 0, c.vip != -1) << vip;
        if (c.battle == 0 && battle >= 0 && vip >= 0) {
            EXPECT_GT(vip, battle);
            EXPECT_LT(vip - battle, 30) << "a minimised battle window";
        }
        if (c.battle == 0 && battle >= 0 && vip >= 0)
            titleBar = vip - battle;
        if (c.skills == 150 && skills >= 0 && vip >= 0 && titleBar > 0) {
            EXPECT_EQ(vip - skills, 150 + titleBar) << "a skills window of 150 under its title bar";
        }
        // The minimised window is its title strip and, right under it, the frame's bottom edge:
        // nothing of its content shows.
        {
            SpriteSDL sheetSprite(run.sheets, 3);
            SDL_Surface* sheet = sheetSprite.getSurface();
            ASSERT_NE(sheet, nullptr);
            const std::vector<std::pair<int, int>> corners = frameCorners(scene, sheet, c.width - 176);
            const std::pair<int, int> small = cornerOf(corners, c.battle == 0 ? battle : vip);
            ASSERT_GE(small.second, 0) << "the minimised window's frame";
            EXPECT_EQ(notTheBottomEdge(scene, sheet, small.first, small.second + FRAME_TOP), 0);
        }

        ASSERT_TRUE(server.finish()) << server.resultText();
        const ServerConnection& game = server.connections()[1];
        ASSERT_EQ(game.frames.size(), 2u) << game.error;
        EXPECT_EQ(frameHex(game.frames[1]), c.fightRequest) << "one fight-modes request";
        const std::string saved = readFile(run.dir.file("zunt.cfg"));
        for (const std::string& setting :
             {std::string("consoleh=\"200\""), "skillsh=\"" + std::to_string(c.skills) + "\"",
              "battleh=\"" + std::to_string(c.battle) + "\"", "viph=\"" + std::to_string(c.vip) + "\""})
            EXPECT_NE(saved.find(setting), std::string::npos) << setting << "\n" << saved;
    }
}

// The server's death message shows the death window; its Ok hides it and sends one logout, and
// the server's close of the connection logs in again with the same account and password.
TEST_F(GameworldWindow, DeathOkLogsOutAndLogsInAgain)
{
    ServerScript script;
    scriptToTheGame(script);
    script.recv().sleep(2).send("28").recv().quiet(0.5).close();
    script.connection(true).recv(17, "key2", true).waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.errorsApart = true;
    run.config = config(server.port());
    bool dialogUp = false, dialogGone = false;
    run.whileRunning = [&](ClientRun& r) {
        Fonts fonts(r.sheets);
        ASSERT_NO_FATAL_FAILURE(enterTheGame(r, fonts));
        // The window, 340 x 140, centred on the 656 x 520 screen.
        const Box window{158, 170, 498, 350};
        Image shot = settle(
            r, "death", [&](const Image& now) { return wordTop(now, "You are dead", fonts, window) >= 0; });
        dialogUp = wordTop(shot, "You are dead", fonts, window) >= 0;
        // Its button row, under the text that names "Ok" too.
        EXPECT_TRUE(clickWord(r, "Ok", fonts, Box{158, 305, 498, 345})) << "the death window's Ok";
        EXPECT_TRUE(waitForLog(r, "Destroying inventory...\n", 15000));
        EXPECT_TRUE(waitForLog(r, "Unloading data...\n"));
        pause(1500);
        shot = capture(r, "after_death");
        dialogGone = wordTop(shot, "You are dead", fonts, window) < 0;
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(dialogUp);
    EXPECT_TRUE(dialogGone);
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 3u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 3u) << game.error;
    EXPECT_EQ(frameHex(game.frames[2]), "14") << "one logout";
    const ServerConnection& first = server.connections()[0];
    const ServerConnection& again = server.connections()[2];
    ASSERT_EQ(again.frames.size(), 1u) << again.error;
    ASSERT_GT(first.frames[0].rsaPlain.size(), 17u);
    EXPECT_EQ(toHex(again.frames[0].rsaPlain).substr(34), toHex(first.frames[0].rsaPlain).substr(34));
}

// A 7.60 game on the same data written in the 7.55 layout: the version's "Warning" boxes closed,
// the start-up lines in order, one fight-modes request of two modes, the smallest layout (map
// view 480 x 352, the console under it), and "Exit" on the exit warning: one logout, the end with
// 0 and the limited console height saved.
TEST_F(GameworldWindow, OldVersionGameStartsLaysOutAndExits)
{
    ServerScript script;
    scriptToTheGame(script, 760);
    script.recv().recv().waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.errorsApart = true;
    run.config = config(server.port(), 760) +
                 "[graphics]\r\nwidth=\"656\"\r\nheight=\"520\"\r\n[gui]\r\nconsoleh=\"100\"\r\n";
    run.prepare = writeOldDataFile;
    Image scene;
    run.whileRunning = [&](ClientRun& r) {
        Fonts fonts(r.sheets);
        ASSERT_NO_FATAL_FAILURE(enterTheGame(r, fonts, "123456", true));
        scene = capture(r, "old_scene");
        requestClose(r);
        pause(1200);
        capture(r, "old_warning");
        EXPECT_TRUE(clickWord(r, "Exit", fonts, WARNING_BUTTONS)) << "the exit warning";
        for (int i = 0; i < 100 && waitpid(r.pid, &r.status, WNOHANG) == 0; ++i)
            pause(100);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exitedWithZero(run)) << run.log;
    ASSERT_EQ(scene.width, 656);
    ASSERT_EQ(scene.height, 520);
    Fonts fonts(run.sheets);
    expectMapViewOf(scene, 480, 352, wordTop(scene, "Default", fonts, Box{0, 0, 480, 520}));
    size_t at = 0;
    for (const char* line :
         {"Entering gameworld\n", "Starting gameworld...\n", "Updating scene\n", "Scene updated\n",
          "Entered\n", "Terminating protocol connection from gameworld...\n", "Unloading data...\n",
          "Thanks for playing!\n"}) {
        const size_t next = run.log.find(line, at);
        ASSERT_NE(next, std::string::npos) << "missing or out of order: " << line << "\n" << run.log;
        at = next;
    }
    ASSERT_TRUE(server.finish()) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 3u) << game.error;
    EXPECT_EQ(frameHex(game.frames[1]), "a00100") << "the fight modes";
    EXPECT_EQ(frameHex(game.frames[2]), "14") << "the logout";
    const std::string saved = readFile(run.dir.file("zunt.cfg"));
    EXPECT_NE(saved.find("consoleh=\"168\""), std::string::npos) << saved;
}
