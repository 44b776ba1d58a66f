// Every screen of the real binary on the sample data, as a new player sees it, at 656 x 520 and
// 1024 x 768: the main menu, the options chooser and each of its dialogs, the login window, the
// character list and the game world with names, speech, the status line, the skills and battle
// windows, the health and mana bars and an open container. The game at 656 x 520 runs at 8.54
// on the sample as written; the one at 1024 x 768 at 7.60, after the sample's data file has
// followed the protocol stored in zunt.cfg (as scripts/run.sh does). ZUNT_SHOT_DIR keeps the
// screenshots; the tests check what can be told from the pixels: each window's title legible, the
// bars filled in their colours as far as the stats say, the names' letters apart.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_main_menu.h"
#include "render/engine_sdl.h"
#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/modes/x11/client_driver.h"
#include "tests/net/test_protocol.h"
#include "tests/support/game_messages.h"
#include "tests/support/private_session.h"
#include "tests/support/scripted_server.h"
#include "toolkit/widgets/skin.h"
#include "ui/options/win_options_menu.h"

using namespace modes_x11;
using namespace testsupport;

namespace {

const uint32_t PLAYER = 0x10000010;
const uint32_t GYPSY = 0x10000011;
const uint32_t RAT = 0x40000001;
// The sample's object types.
enum : uint16_t { GRASS = 100, BAG = 101, COINS = 102, POTION = 103, FIGURE = 58 };
// Health percents, so that each name has a colour of its own: (0, 188, 0), (80, 161, 80),
// (161, 161, 0).
const uint8_t PLAYER_HEALTH = 100, GYPSY_HEALTH = 80, RAT_HEALTH = 50;
// Three of the player's status icons.
const uint16_t STATUS_ICONS = 0x0002 | 0x0010 | 0x4000;

std::string u16(unsigned v)
{
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}

// The game at the map round (100, 100, 7), grass everywhere: Cleo in the middle, the rat (with a
// skull) east of her, Gypsy (with a party shield) north-west; the stats, the skills, the bag in
// slot 3 and open as container 0.
std::string gameStart(int version)
{
    GameMessageWriter m(version);
    m.enterGame(PLAYER).u8(0x82).u8(250).u8(215);
    std::map<int, Bytes> tiles;
    for (int column = 0; column < 18; ++column)
        for (int row = 0; row < 14; ++row) {
            GameMessageWriter t(version);
            t.item(GRASS);
            WireCreature c;
            c.outfit.lookType = FIGURE;
            if (column == 8 && row == 6) {
                c.health = PLAYER_HEALTH;
                c.outfit.body = 94;
                t.newCreature(0, PLAYER, "Cleo", c);
            }
            if (column == 10 && row == 6) {
                c.health = RAT_HEALTH;
                c.outfit.body = 114;
                c.skull = 3;
                t.newCreature(0, RAT, "Rat", c);
            }
            if (column == 6 && row == 4) {
                c.health = GYPSY_HEALTH;
                c.outfit.body = 88;
                c.shield = 1;
                t.newCreature(0, GYPSY, "Gypsy", c);
            }
            tiles[GameMessageWriter::areaIndex(0, column, row, 18, 14)] = t.bytes();
        }
    m.mapDescription(100, 100, 7, tiles);
    WireStats stats;
    stats.health = 150;
    stats.maxHealth = 185;
    stats.mana = 40;
    stats.maxMana = 55;
    stats.experience = 1234567;
    m.playerStats(stats);
    m.playerSkills({10, 12, 15, 11, 20, 18, 30}, {50, 20, 70, 10, 90, 40, 5});
    m.u8(0x78).u8(3).item(BAG);
    m.u8(0xA2).u16(STATUS_ICONS);
    m.containerOpen(0, BAG, "Bag", 8, 0, 3).countedItem(COINS, 37).item(POTION).item(BAG);
    return toHex(m.bytes());
}

// Gypsy's speech and the server's status line, sent when the test asks for them.
std::string speechAndStatus(int version)
{
    GameMessageWriter m(version);
    m.creatureSpeak(7, "Gypsy", 20, 1).pos(98, 98, 7).str("hello, gypsy jumps quickly");
    // The status line: internal class 23 (wire 26 from 8.40).
    m.u8(0xB4).u8(version >= 840 ? 26 : 23).str("Using one of 5 health potions...");
    return toHex(m.bytes());
}

void scriptTheGame(ServerScript& script, int version)
{
    const bool secure = version > 760;
    const bool checksum = version >= 830;
    if (secure)
        script.connection(checksum).recv(17, "key2", true);
    else
        script.connection(checksum).recv();
    script.send("6401" + str("Cleo") + str("Gamma") + "7f000001" + "PORT" + u16(30)).waitClose(60);
    script.connection(checksum);
    if (version >= 841)
        script.send("1f"
                    "11223344"
                    "55");
    if (secure)
        script.recv(5, "key2", true);
    else
        script.recv();
    script.send(gameStart(version));
    // The game world's fight modes, then the one the test clicks: the speech follows it.
    script.step("{\"op\":\"recv\",\"timeout\":90}");
    script.step("{\"op\":\"recv\",\"timeout\":90}");
    script.send(speechAndStatus(version));
    script.waitClose(90);
}

std::string config(int width, int height, uint16_t port, int protocol, const std::string& more = "")
{
    return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) + "\"\r\nprotocol=\"" +
           std::to_string(protocol) + "\"\r\nqxkey=\"1\"\r\n[graphics]\r\nwidth=\"" + std::to_string(width) +
           "\"\r\nheight=\"" + std::to_string(height) +
           "\"\r\n[client]\r\nmotdtext=\"Welcome to the sample world.<br>Have "
           "fun!\"\r\n[general]\r\nshownames=\"1\"\r\n" +
           more;
}

struct Spot {
    int x = 0, y = 0;
};

Spot centre(tovelContainer& w)
{
    return {static_cast<int>((w.m_clipRect.left + w.m_clipRect.right) / 2),
            static_cast<int>((w.m_clipRect.top + w.m_clipRect.bottom) / 2)};
}

// Where the buttons the test presses sit on a screen of that size: the main menu's window set
// built in-process on SDL's dummy driver, each window painted alone.
struct OptionsLayout {
    Spot options, general, graphics, console, hotkeys, network, motd, chooserOk;
    Spot generalCancel, graphicsCancel, advanced, advancedCancel, consoleCancel, hotkeysCancel, networkCancel;
};

OptionsLayout optionsLayoutAt(int width, int height)
{
    OptionsLayout l;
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
    auto painted = [&](tovelWindow& window) {
        window.SetVisible(true);
        menu->redrawScene();
        window.SetVisible(false);
    };
    menu->redrawScene();
    l.options = centre(menu->pnlMainMenu.btnOptions);
    painted(w.window);
    l.general = centre(w.btnGeneral);
    l.graphics = centre(w.btnGraphics);
    l.console = centre(w.btnConsole);
    l.hotkeys = centre(w.btnHotkeys);
    l.network = centre(w.btnNetwork);
    l.motd = centre(w.btnMotd);
    l.chooserOk = centre(w.btnOk);
    painted(w.winGeneral.window);
    l.generalCancel = centre(w.winGeneral.btnCancel);
    painted(w.winGraphics.window);
    l.graphicsCancel = centre(w.winGraphics.btnCancel);
    l.advanced = centre(w.winGraphics.btnAdvanced);
    painted(w.winAdvancedGraphics.window);
    l.advancedCancel = centre(w.winAdvancedGraphics.btnCancel);
    painted(w.winConsole.window);
    l.consoleCancel = centre(w.winConsole.btnCancel);
    painted(w.winHotkeys.window);
    l.hotkeysCancel = centre(w.winHotkeys.btnCancel);
    painted(w.winNetwork.window);
    l.networkCancel = centre(w.winNetwork.btnCancel);
    currentEngine = nullptr;
    delete engine;
    deleteCurrentGameMode();
    skin.unload();
    return l;
}

void clickAt(ClientRun& run, Spot at)
{
    click(run, at.x, at.y);
}

std::string sizeName(int width, int height)
{
    return std::to_string(width) + "x" + std::to_string(height);
}

// A frame taken once the word shows, for at most a few seconds; checked to show it.
Image shot(ClientRun& run, const std::string& name, const Word& word)
{
    const Image image = settle(run, name, [&](const Image& now) { return shows(now, word); });
    EXPECT_TRUE(shows(image, word)) << name;
    return image;
}

Rgba pixel(const Image& image, int x, int y)
{
    const size_t i = static_cast<size_t>((y * image.width + x) * 3);
    return Rgba{image.rgb[i], image.rgb[i + 1], image.rgb[i + 2], 255};
}

bool near(const Rgba& p, int r, int g, int b, int by = 3)
{
    return std::abs(p.r - r) <= by && std::abs(p.g - g) <= by && std::abs(p.b - b) <= by;
}

// The health and mana bars of the panel below the minimap, 90 px from x 25 of the panel: the
// full strip's face as far as current / maximum of 90 px, the empty strip's after it.
void expectBars(const Image& image, int width)
{
    const int panelX = width - 176 + 2, panelY = 2 + 115;
    const struct {
        const char* what;
        int y;
        double filled;
        Rgba face;
    } bars[] = {{"health", 6, 90.0 * 150 / 185, {200, 36, 30, 255}},
                {"mana", 20, 90.0 * 40 / 55, {40, 76, 220, 255}}};
    for (const auto& bar : bars) {
        // The faces' middle row, clear of the light top and the shaded bottom.
        const int y = panelY + bar.y + 5;
        int full = 0, empty = 0, other = 0;
        for (int x = 1; x < 89; ++x) {
            const Rgba p = pixel(image, panelX + 25 + x, y);
            if (x < static_cast<int>(bar.filled))
                full += near(p, bar.face.r, bar.face.g, bar.face.b, 0);
            else if (x > static_cast<int>(bar.filled))
                empty += near(p, 50, 45, 40, 0);
            else
                ++other;
        }
        EXPECT_EQ(full, static_cast<int>(bar.filled) - 1) << bar.what;
        EXPECT_EQ(empty, 88 - static_cast<int>(bar.filled)) << bar.what;
    }
}

// The status bar at (8, 152) of the inventory panel (the third of the column, 115 + 34 px down):
// the player's three icons 10 px apart from x 2, each a framed square of its own colour (the
// sample sheet's faces of bits 0x0002, 0x0010 and 0x4000).
void expectStatusIcons(const Image& image, int width)
{
    const int barX = width - 176 + 2 + 8, barY = 2 + 115 + 34 + 152;
    const Rgba faces[] = {{220, 110, 20, 255}, {120, 120, 120, 255}, {150, 200, 40, 255}};
    for (int k = 0; k < 3; ++k) {
        const Rgba p = pixel(image, barX + 2 + 10 * k + 1, barY + 2 + 1);
        EXPECT_TRUE(near(p, faces[k].r, faces[k].g, faces[k].b, 0))
            << k << ": " << int(p.r) << ", " << int(p.g) << ", " << int(p.b);
    }
    // After them the bar's own ground.
    EXPECT_TRUE(near(pixel(image, barX + 2 + 30 + 4, barY + 6), 30, 27, 24, 0));
}

// A name over the map in its health colour: the columns that hold its ink, split where a column
// holds none, give one run per letter. The name lies in the rows above its health bar, a strip
// two rows high and health / 100 of 26 px wide, in the same colour, 12 px below the name's top,
// in a black frame one pixel larger all round.
void expectNameLetters(const Image& image, const std::string& name, int health, int r, int g, int b,
                       int mapWidth)
{
    SCOPED_TRACE(name);
    const int bar = 26 * health / 100;
    int barX = -1, barY = -1;
    for (int y = 12; y + 3 < image.height && barY < 0; ++y)
        for (int x = 1; x + 27 <= mapWidth && barY < 0; ++x) {
            bool strip =
                near(pixel(image, x - 1, y - 1), 0, 0, 0, 0) && near(pixel(image, x + 26, y + 2), 0, 0, 0, 0);
            for (int k = 0; k < bar * 2 && strip; ++k)
                strip = near(pixel(image, x + k % bar, y + k / bar), r, g, b, 0);
            if (strip) {
                barX = x;
                barY = y;
            }
        }
    ASSERT_GE(barY, 0) << "no health bar";
    std::vector<bool> ink;
    int first = -1, last = -1;
    for (int x = std::max(0, barX - 40); x < std::min(mapWidth, barX + 66); ++x) {
        bool any = false;
        for (int y = barY - 12; y < barY - 1; ++y)
            any = any || near(pixel(image, x, y), r, g, b);
        ink.push_back(any);
        if (any) {
            first = first < 0 ? static_cast<int>(ink.size()) - 1 : first;
            last = static_cast<int>(ink.size()) - 1;
        }
    }
    ASSERT_GE(first, 0) << "no name above the bar";
    int runs = 0;
    for (int i = first; i <= last; ++i)
        runs += ink[static_cast<size_t>(i)] && (i == first || !ink[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(runs, static_cast<int>(name.size()));
    // Centred over the frame.
    EXPECT_NEAR((first + last) / 2.0 + std::max(0, barX - 40), barX + 13.5, 2.5);
}

class SampleScreens : public ClientRoad {
public:
    // The main menu, the options chooser and every dialog it opens, each closed again.
    static void menuAndOptions(int width, int height)
    {
        const OptionsLayout l = optionsLayoutAt(width, height);
        const std::string size = sizeName(width, height);
        ClientRun run;
        run.minWidth = width;
        run.config = config(width, height, 7171, 0);
        run.whileRunning = [&](ClientRun& r) {
            Fonts f(r.sheets);
            xdotool(r, {"mousemove", std::to_string(width - 10), "10"});
            const Image menu = shot(r, "menu_" + size, wordOf("Enter Game", f.mini));
            for (const char* caption : {"Network Options", "Options", "Info", "Exit Game"})
                EXPECT_TRUE(shows(menu, wordOf(caption, f.mini))) << caption;
            clickAt(r, l.options);
            shot(r, "options_" + size, wordOf("Options", f.system));
            const struct {
                const char* name;
                Spot open;
                const char* title;
                Spot cancel;
            } dialogs[] = {
                {"General", l.general, "General Options", l.generalCancel},
                {"Console", l.console, "Console Options", l.consoleCancel},
                {"Hotkeys", l.hotkeys, "Hotkey Options", l.hotkeysCancel},
                {"Network", l.network, "Network Options", l.networkCancel},
            };
            for (const auto& d : dialogs) {
                clickAt(r, d.open);
                shot(r, std::string("options_") + d.name + "_" + size, wordOf(d.title, f.system));
                clickAt(r, d.cancel);
            }
            clickAt(r, l.graphics);
            shot(r, "options_Graphics_" + size, wordOf("Graphics Options", f.system));
            clickAt(r, l.advanced);
            shot(r, "options_Advanced_" + size, wordOf("Advanced Graphics Options", f.system));
            clickAt(r, l.advancedCancel);
            clickAt(r, l.graphicsCancel);
            clickAt(r, l.motd);
            shot(r, "options_Motd_" + size, wordOf("Message of the Day", f.system));
            key(r, "Return");
            clickAt(r, l.chooserOk);
            const Image closed = capture(r, "options_closed_" + size);
            EXPECT_FALSE(shows(closed, wordOf("Options", f.system)));
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        EXPECT_TRUE(exitedWithZero(run)) << run.log;
    }

    // The login road to the game, the world, then Escape and the window's close.
    static void game(int width, int height, int protocol, const std::string& more, bool openSkills)
    {
        const std::string size = sizeName(width, height);
        ServerScript script;
        scriptTheGame(script, protocol == 0 ? 854 : protocol);
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        const bool warnings = protocol != 0 && protocol <= 780;

        ClientRun run;
        run.minWidth = width;
        run.errorsApart = true;
        run.config = config(width, height, server.port(), protocol, more);
        // As scripts/run.sh does: the sample's data file follows the stored protocol.
        run.prepare = [](ClientRun& r) {
            ASSERT_EQ(
                system((std::string(ZUNT_SAMPLE_TOOL_PATH) + " --follow " + r.dir.path() + " > /dev/null")
                           .c_str()),
                0);
        };
        Image world, skills, typed;
        run.whileRunning = [&](ClientRun& r) {
            Fonts f(r.sheets);
            xdotool(r, {"mousemove", std::to_string(width - 10), "10"});
            pause(300);
            key(r, "Return");
            shot(r, "login_" + size, wordOf("Password:", f.aa));
            typeText(r, "123456");
            key(r, "Tab");
            typeText(r, "secret");
            key(r, "Return");
            if (warnings) {
                EXPECT_TRUE(closeNativeBox(r, "Warning")) << "at the login";
            }
            shot(r, "charlist_" + size, wordOf("Cleo (Gamma)", f.aa));
            key(r, "Return");
            if (warnings) {
                EXPECT_TRUE(closeNativeBox(r, "Warning")) << "at the game server";
            }
            ASSERT_TRUE(waitForLog(r, "Starting gameworld...\n", 20000)) << readFile(r.dir.file("run.log"));
            pause(1500);
            focusFollowsPointer();
            // The second fight mode (the inventory panel's buttons one above the other at
            // (124, 17)); the server answers with the speech and the status line.
            const int column = width - 176 + 2, inventory = 2 + 115 + 34;
            click(r, column + 124 + 10, inventory + 17 + 20 + 10);
            world = shot(r, "world_" + size, wordOf("hello, gypsy jumps quickly", f.game));
            typeText(r, "hello, gypsy; jump");
            typed = shot(r, "typed_" + size, wordOf("hello, gypsy; jump_", f.system));
            if (openSkills) {
                ASSERT_TRUE(clickCaption(r, "Skills", f));
                skills = shot(r, "skills_" + size, wordOf("Magic Level", f.system));
            }
            exitGame(r);
        };
        runClient(run);
        ASSERT_TRUE(run.found) << run.log;
        ASSERT_TRUE(server.finish()) << server.resultText() << readFile(run.dir.file("zunt.cfg"));
        ASSERT_EQ(world.width, width);

        Fonts f(run.sheets);
        const int mapWidth = width - 176;
        EXPECT_TRUE(shows(world, wordOf("Using one of 5 health potions...", f.game))) << "the status line";
        EXPECT_TRUE(shows(world, wordOf("Bag", f.system))) << "the container's title";
        EXPECT_TRUE(shows(world, wordOf("37", f.game), Box{mapWidth, 0, width, height}))
            << "the coins' count";
        EXPECT_TRUE(shows(world, wordOf("Battle", f.system))) << "the battle window's title";
        EXPECT_TRUE(shows(world, wordOf("Default", f.game))) << "the console's tab";
        EXPECT_TRUE(shows(world, wordOf("Soul:", f.mini)));
        expectBars(world, width);
        expectStatusIcons(world, width);
        expectNameLetters(world, "Rat", RAT_HEALTH, 161, 161, 0, mapWidth);
        expectNameLetters(world, "Cleo", PLAYER_HEALTH, 0, 188, 0, mapWidth);
        // The input line, 12 px high with its top 17 px above the screen's foot, holds the typed
        // line and its caret from its frame's first row down to its last but one.
        int x = 0, y = 0;
        ASSERT_TRUE(findWord(typed, wordOf("hello, gypsy; jump_", f.system), x, y));
        EXPECT_EQ(x, 21);
        EXPECT_EQ(y, height - 17 + 1);
        EXPECT_LE(y + 10, height - 17 + 11);
        const Image& withSkills = openSkills ? skills : world;
        for (const char* row : {"Experience", "Level", "Hit Points", "Mana", "Soul Points", "Magic Level"})
            EXPECT_TRUE(shows(withSkills, wordOf(row, f.system))) << row;
        EXPECT_TRUE(shows(withSkills, wordOf("1,234,567", f.system)));
    }

    static bool clickCaption(ClientRun& run, const std::string& text, Fonts& fonts)
    {
        const Image now = capture(run, "before_" + text);
        int x = 0, y = 0;
        if (!findWord(now, wordOf(text, fonts.mini), x, y, Box{run.window.width - 176, 0, 1 << 20, 1 << 20}))
            return false;
        click(run, x + 3, y + 3);
        return true;
    }

    static void exitGame(ClientRun& run)
    {
        key(run, "Escape");
        EXPECT_TRUE(waitForLog(run, "Switch to main menu\n")) << readFile(run.dir.file("run.log"));
        pause(1000);
    }
};

TEST_F(SampleScreens, MainMenuAndOptionsAt656x520)
{
    menuAndOptions(656, 520);
}

TEST_F(SampleScreens, MainMenuAndOptionsAt1024x768)
{
    menuAndOptions(1024, 768);
}

// 8.54, the sample as written; the skills window opened from its side button.
TEST_F(SampleScreens, GameWorldAt656x520)
{
    game(656, 520, 0, "[gui]\r\nbattleh=\"60\"\r\n", true);
}

// 7.60: the data file written again in the 7.55 layout; the skills and battle windows open from
// the configuration, one under the other with the container.
TEST_F(SampleScreens, GameWorldAt1024x768)
{
    game(1024, 768, 760, "[gui]\r\nskillsh=\"200\"\r\nbattleh=\"60\"\r\n", false);
}

}  // namespace
