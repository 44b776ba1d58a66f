// The game world's mouse and keyboard in the real binary, in a window of the test display: a 7.60
// game on the scripted server (login, character list, game server on one port), a data file with
// a stack, a container and a use-with item written into the run's folder, xdotool moving the
// pointer before every click. What goes over the wire is read from the server's record, frame by
// frame in the order the steps made them; what the user sees, from screenshots.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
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
#include "tools/data_writers/dat_writer.h"

using namespace modes_x11;
using namespace testsupport;

namespace {

// Item ids of the run's data file; every id from 100 to COINS exists.
enum : uint16_t {
    GROUND = 100,
    PLAIN = 101,
    BAG = 102,  // a container
    RUNE = 103,  // used with a target
    WALL = 104,  // blocks walking
    COINS = 0x123,  // stackable
};
const uint32_t PLAYER = 0x10000001;
const uint32_t BOB = 0x10000002;
const uint32_t RAT = 0x40000001;

DatFile inputDat()
{
    DatFile dat(DatLayout::V755, datSignatureOfRow(1));
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    dat.addItem();
    dat.addItem().container = true;
    dat.addItem().multiUse = true;
    dat.addItem().blocksWalk = true;
    while (dat.items.size() < size_t(COINS - 100))
        dat.addItem();
    dat.addItem().stackable = true;
    dat.addOutfit().setSize(1, 1, 1, 4, 1, 1, 1);
    dat.addEffect();
    dat.addMissile();
    return dat;
}

std::string hex16(unsigned v)
{
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}
std::string hex32(uint32_t v)
{
    return hex16(v & 0xFFFF) + hex16(v >> 16);
}
std::string hexPos(uint32_t x, uint32_t y, uint32_t z)
{
    char hex[3];
    snprintf(hex, sizeof hex, "%02x", z);
    return hex16(x) + hex16(y) + hex;
}
std::string hexStr(const std::string& s)
{
    return hex16(unsigned(s.size())) + toHex(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}

// Index of (x, y) on floor 7 in the area around the player at (100, 100, 7).
int areaAt(uint32_t x, uint32_t y)
{
    return GameMessageWriter::areaIndex(0, int(x) - 92, int(y) - 94, 18, 14);
}

WireCreature creatureLook(uint8_t health = 100)
{
    WireCreature c;
    c.health = health;
    c.outfit.lookType = 1;
    return c;
}

// Enter game, the map around the player, full daylight. Every square of floor 7 has ground but
// (99, 99); the player stands on (100, 100), an item east of him, a stack of 5 south, a rat
// west, a rune north-east, a wall south-east, Bob at (102, 102).
std::string worldMessage()
{
    const int V = 760;
    std::map<int, Bytes> tiles;
    for (uint32_t x = 92; x < 110; ++x)
        for (uint32_t y = 94; y < 108; ++y)
            if (!(x == 99 && y == 99))
                tiles[areaAt(x, y)] = GameMessageWriter(V).item(GROUND).bytes();
    tiles[areaAt(100, 100)] =
        GameMessageWriter(V).item(GROUND).newCreature(0, PLAYER, "Knight", creatureLook()).bytes();
    tiles[areaAt(101, 100)] = GameMessageWriter(V).item(GROUND).item(PLAIN).bytes();
    tiles[areaAt(100, 101)] = GameMessageWriter(V).item(GROUND).countedItem(COINS, 5).bytes();
    tiles[areaAt(99, 100)] =
        GameMessageWriter(V).item(GROUND).newCreature(0, RAT, "Rat", creatureLook()).bytes();
    tiles[areaAt(101, 99)] = GameMessageWriter(V).item(GROUND).item(RUNE).bytes();
    tiles[areaAt(101, 101)] = GameMessageWriter(V).item(GROUND).item(WALL).bytes();
    tiles[areaAt(102, 102)] =
        GameMessageWriter(V).item(GROUND).newCreature(0, BOB, "Bob", creatureLook()).bytes();
    GameMessageWriter w(V);
    w.enterGame(PLAYER).mapDescription(100, 100, 7, tiles).u8(0x82).u8(0xFF).u8(0xD7);
    return toHex(w.bytes().data(), w.size());
}

// The "Move Objects" dialog, centred on the 656 x 520 screen: its Ok button and the left arrow
// of its count bar.
const int OK_X = 362, OK_Y = 318;
const int LESS_X = 282, LESS_Y = 273;

// The centre of square (x, y) of floor 7 on the screen.
int screenX(uint32_t x)
{
    return 240 + (int(x) - 100) * 32;
}
int screenY(uint32_t y)
{
    return 176 + (int(y) - 100) * 32;
}

// Where the map view shows anything: its ground is drawn black, so only the things on it show.
Box mapInk(const Image& shot)
{
    Box box;
    for (int y = 0; y < 352 && y < shot.height; ++y)
        for (int x = 0; x < 480 && x < shot.width; ++x) {
            if (shot.luminance(x, y) == 0)
                continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
}

std::string charlist(const std::string& port)
{
    return "6401" + hexStr("Cleo") + hexStr("Gamma") + "7f000001" + port + hex16(30);
}

std::string config(uint16_t port, const std::string& more)
{
    return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) +
           "\"\r\nprotocol=\"760\"\r\n" + more;
}

// One step of a run: what the test does, the frames it makes the client send (hex, in order)
// and what the server sends once it has read them.
struct Step {
    std::string name;
    std::function<void(ClientRun&)> act;
    std::vector<std::string> frames;
    std::string answer;
};

// xdotool with modifier keys held round a click, a press or a release.
void withKeys(ClientRun& run, const std::vector<std::string>& keys, const std::function<void()>& act)
{
    for (const std::string& k : keys)
        xdotool(run, {"keydown", k});
    pause(150);
    act();
    for (const std::string& k : keys)
        xdotool(run, {"keyup", k});
    pause(300);
}

void moveTo(ClientRun& run, int x, int y)
{
    xdotool(run, {"mousemove", std::to_string(x), std::to_string(y)});
    pause(250);
}

void clickAt(ClientRun& run, int x, int y, int button = 1, const std::vector<std::string>& keys = {})
{
    moveTo(run, x, y);
    withKeys(run, keys, [&] {
        xdotool(run, {"mousedown", std::to_string(button)});
        pause(120);
        xdotool(run, {"mouseup", std::to_string(button)});
    });
    pause(500);
}

// A left-button drag: pressed at (x0, y0), moved by (dx, dy) first, released at (x1, y1).
void dragFrom(ClientRun& run, int x0, int y0, int dx, int dy, int x1, int y1,
              const std::vector<std::string>& keys = {})
{
    moveTo(run, x0, y0);
    xdotool(run, {"mousedown", "1"});
    pause(200);
    moveTo(run, x0 + dx, y0 + dy);
    moveTo(run, x1, y1);
    withKeys(run, keys, [&] { xdotool(run, {"mouseup", "1"}); });
    pause(500);
}

// A game of one run: the login and game connections, the client logged in as Cleo and in the
// game, the steps done in order, then Escape.
class GameInput : public ClientRoad {
protected:
    // Logs in with Return, the account, Tab, the password and Return, closes the two notices
    // of the experimental version and takes the only character; true once in the game.
    static bool enterGame(ClientRun& r)
    {
        moveTo(r, 600, 20);
        key(r, "Return");
        pause(1000);
        typeText(r, "123456");
        key(r, "Tab");
        typeText(r, "secret");
        key(r, "Return");
        if (!closeNativeBox(r, "Warning"))
            return false;
        pause(1500);
        key(r, "Return");
        if (!closeNativeBox(r, "Warning"))
            return false;
        if (!waitForLog(r, "Entered game\n"))
            return false;
        pause(1500);
        return true;
    }

    // Waits, for a while, until the game server has read that many frames on its connection.
    static void waitForFrames(const ScriptedServer& server, size_t count)
    {
        const auto deadline = deadlineIn(15000);
        for (;;) {
            const std::string record = server.progress();
            const size_t game = record.find("conn 1\n");
            size_t read = 0;
            for (size_t at = record.find("\nframe ", game);
                 game != std::string::npos && at != std::string::npos; at = record.find("\nframe ", at + 1))
                ++read;
            if (read >= count || !before(deadline))
                return;
            pause(20);
        }
    }

    // Runs the steps against a fresh client; the game server reads each step's frames, then
    // sends its answer. Returns the frames read after the login, as hex, with the run.
    static void play(ClientRun& run, const std::string& more, std::vector<Step>& steps,
                     const std::string& extraWorld, Image* afterEscape = nullptr)
    {
        ScriptedServer server;
        ServerScript script;
        script.connection(false).recv().send(charlist("PORT")).waitClose(60);
        script.connection(false).recv().send(worldMessage() + extraWorld);
        // The fight modes of the game world's start.
        script.step("{\"op\":\"recv\",\"timeout\":120}");
        for (const Step& s : steps) {
            for (size_t i = 0; i < s.frames.size(); ++i)
                script.step("{\"op\":\"recv\",\"timeout\":120}");
            if (!s.answer.empty())
                script.send(s.answer);
        }
        script.waitClose(120);
        ASSERT_TRUE(server.start(script));

        run.minWidth = 656;
        run.errorsApart = true;
        run.config = config(server.port(), more);
        run.prepare = [](ClientRun& r) { ASSERT_TRUE(writeDatFile(r.dir.file("Lumeth.dat"), inputDat())); };
        run.whileRunning = [&](ClientRun& r) {
            ASSERT_TRUE(enterGame(r)) << readFile(r.dir.file("run.log"));
            capture(r, "game");
            // The game connection's login and the fight modes, then each step's frames.
            size_t sent = 2;
            for (Step& s : steps) {
                SCOPED_TRACE(s.name);
                s.act(r);
                // The next step starts once the server has read this one's frames (and so sends
                // its answer); what is checked is read from the record afterwards.
                sent += s.frames.size();
                waitForFrames(server, sent);
            }
            moveTo(r, 240, 100);
            key(r, "Escape");
            pause(1500);
            if (afterEscape)
                *afterEscape = settle(r, "after_escape", [&](const Image& now) {
                    return shows(now, wordOf("Enter Game", fonts(r).system)) ||
                           shows(now, wordOf("Enter Game", fonts(r).mini)) ||
                           shows(now, wordOf("Enter Game", fonts(r).aa));
                });
        };
        runClient(run);
        if (const char* keep = getenv("ZUNT_SHOT_DIR"))
            std::ofstream(std::string(keep) + "/" +
                          ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".log")
                << run.log;
        ASSERT_TRUE(run.found) << run.log;
        ASSERT_TRUE(server.finish()) << server.resultText();
        ASSERT_EQ(server.connections().size(), 2u) << server.resultText();
        const ServerConnection& game = server.connections()[1];
        ASSERT_GE(game.frames.size(), 2u) << game.error;
        EXPECT_EQ(toHex(game.frames[1].plain).substr(0, 2), "a0") << "the fight modes first";
        size_t at = 2;
        for (const Step& s : steps) {
            for (const std::string& expected : s.frames) {
                const std::string got = at < game.frames.size() ? toHex(game.frames[at].plain) : "(none)";
                EXPECT_EQ(got, expected) << s.name;
                ++at;
            }
        }
        EXPECT_EQ(at, game.frames.size()) << game.error;
        // Escape closes the socket and sends nothing, not even a logout.
        EXPECT_TRUE(game.trailing.empty()) << toHex(game.trailing);
        EXPECT_TRUE(game.clientClosed);
    }
};

std::string lookAt(uint32_t x, uint32_t y, uint16_t id, uint8_t stackPos)
{
    char sp[3];
    snprintf(sp, sizeof sp, "%02x", stackPos);
    return "8c" + hexPos(x, y, 7) + hex16(id) + sp;
}

std::string useAt(uint32_t x, uint32_t y, uint16_t id, uint8_t stackPos)
{
    char sp[3];
    snprintf(sp, sizeof sp, "%02x", stackPos);
    return "82" + hexPos(x, y, 7) + hex16(id) + sp + "00";
}

std::string moveFrom(uint32_t x, uint32_t y, uint16_t id, uint32_t tx, uint32_t ty, uint8_t count)
{
    char c[3];
    snprintf(c, sizeof c, "%02x", count);
    return "78" + hexPos(x, y, 7) + hex16(id) + "01" + hexPos(tx, ty, 7) + c;
}

int countText(const std::string& log, const std::string& part)
{
    int n = 0;
    for (size_t at = log.find(part); at != std::string::npos; at = log.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// The mouse on the map, one table for both control schemes: what each click sends.
TEST_F(GameInput, MouseOnTheMapInBothSchemes)
{
    const int PX = screenX(100), PY = screenY(100);
    const int EX = screenX(101), EY = screenY(100);
    const int SX = screenX(100), SY = screenY(101);
    const int RX = screenX(99), RY = screenY(100);
    for (bool classic : {false, true}) {
        SCOPED_TRACE(classic ? "classic control" : "default control");
        Image menuBefore, dialog, down, popup, closed;
        const std::string attack = "a1" + hex32(RAT);
        const std::string stop = "a1" + hex32(0);
        std::vector<Step> steps = {
            {"Shift+left looks",
             [&](ClientRun& r) { clickAt(r, EX, EY, 1, {"shift"}); },
             {lookAt(101, 100, PLAIN, 1)},
             ""},
            {"a plain left click sends nothing", [&](ClientRun& r) { clickAt(r, EX, EY); }, {}, ""},
            {"Alt+left on the player sends nothing",
             [&](ClientRun& r) { clickAt(r, PX, PY, 1, {"alt"}); },
             {},
             ""},
            {"a 2 px move is a click", [&](ClientRun& r) { dragFrom(r, EX, EY, 2, 0, EX + 2, EY); }, {}, ""},
            {"a 3 px move drags the item to the player",
             [&](ClientRun& r) { dragFrom(r, EX, EY, 3, 0, PX, PY); },
             {moveFrom(101, 100, PLAIN, 100, 100, 0)},
             ""},
            {"the stack of 5 with Ctrl moves whole at once",
             [&](ClientRun& r) { dragFrom(r, SX, SY, 0, 5, PX, PY, {"ctrl"}); },
             {moveFrom(100, 101, COINS, 100, 100, 5)},
             ""},
        };
        if (!classic) {
            steps.push_back({"Ctrl+left uses",
                             [&](ClientRun& r) { clickAt(r, EX, EY, 1, {"ctrl"}); },
                             {useAt(101, 100, PLAIN, 1)},
                             ""});
            steps.push_back({"Alt+left attacks the rat",
                             [&](ClientRun& r) { clickAt(r, RX, RY, 1, {"alt"}); },
                             {attack},
                             ""});
            steps.push_back({"Alt+left on the target stops",
                             [&](ClientRun& r) { clickAt(r, RX, RY, 1, {"alt"}); },
                             {stop},
                             ""});
            steps.push_back({"Alt+right attacks as Alt+left",
                             [&](ClientRun& r) { clickAt(r, RX, RY, 3, {"alt"}); },
                             {attack},
                             ""});
            steps.push_back({"Ctrl+left on the rune waits for a target, the rat takes it",
                             [&](ClientRun& r) {
                                 clickAt(r, screenX(101), screenY(99), 1, {"ctrl"});
                                 clickAt(r, RX, RY);
                             },
                             {"83" + hexPos(101, 99, 7) + hex16(RUNE) + "01" + hexPos(99, 100, 7) +
                              hex16(RAT & 0xFFFF) + "01"},
                             ""});
        } else {
            // The right press that closes the menu is a classic press on the item: it uses it.
            steps.push_back({"Ctrl+left opens the menu, a second right click closes it",
                             [&](ClientRun& r) {
                                 menuBefore = capture(r, "classic_before_menu");
                                 clickAt(r, EX, EY, 1, {"ctrl"});
                                 popup = settle(r, "classic_menu", [&](const Image& now) {
                                     return !changed(menuBefore, now).empty();
                                 });
                                 clickAt(r, EX, EY, 3);
                                 closed = settle(r, "classic_menu_closed", [&](const Image& now) {
                                     return changed(menuBefore, now).empty();
                                 });
                             },
                             {useAt(101, 100, PLAIN, 1)},
                             ""});
            steps.push_back({"Alt+left walks like a plain click",
                             [&](ClientRun& r) { clickAt(r, RX, RY, 1, {"alt"}); },
                             {},
                             ""});
            steps.push_back({"a plain right press attacks the rat, its release opens no menu",
                             [&](ClientRun& r) { clickAt(r, RX, RY, 3); },
                             {attack},
                             ""});
            steps.push_back({"a plain right press on the item uses it",
                             [&](ClientRun& r) { clickAt(r, EX, EY, 3); },
                             {useAt(101, 100, PLAIN, 1)},
                             ""});
            steps.push_back({"Shift+right looks",
                             [&](ClientRun& r) { clickAt(r, EX, EY, 3, {"shift"}); },
                             {lookAt(101, 100, PLAIN, 1)},
                             ""});
        }
        // The stack without Ctrl: the count dialog at the whole stack; Ok; then two clicks on the
        // bar's left arrow and Ok.
        steps.push_back({"the stack of 5 without Ctrl asks, Ok moves 5",
                         [&](ClientRun& r) {
                             dragFrom(r, SX, SY, 0, 5, PX, PY);
                             dialog = settle(r, "move_objects", [&](const Image& now) {
                                 return shows(now, wordOf("Move Objects", fonts(r).system));
                             });
                             EXPECT_TRUE(shows(dialog, wordOf("Move Objects", fonts(r).system)));
                             EXPECT_TRUE(shows(dialog, wordOf("Ok", fonts(r).mini)));
                             clickAt(r, OK_X, OK_Y);
                         },
                         {moveFrom(100, 101, COINS, 100, 100, 5)},
                         ""});
        steps.push_back({"two clicks down the bar move 3",
                         [&](ClientRun& r) {
                             dragFrom(r, SX, SY, 0, 5, PX, PY);
                             capture(r, "move_objects_again");
                             clickAt(r, LESS_X, LESS_Y);
                             clickAt(r, LESS_X, LESS_Y);
                             down = capture(r, "move_objects_3");
                             clickAt(r, OK_X, OK_Y);
                         },
                         {moveFrom(100, 101, COINS, 100, 100, 3)},
                         ""});
        if (!classic) {
            steps.push_back({"a right click opens the menu at the pointer, a second closes it",
                             [&](ClientRun& r) {
                                 menuBefore = capture(r, "before_menu");
                                 clickAt(r, PX, PY, 3);
                                 popup = settle(r, "menu", [&](const Image& now) {
                                     return !changed(menuBefore, now).empty();
                                 });
                                 clickAt(r, PX, PY, 3);
                                 closed = settle(r, "menu_closed", [&](const Image& now) {
                                     return changed(menuBefore, now).empty();
                                 });
                             },
                             {},
                             ""});
        }
        ClientRun run;
        play(run, classic ? "[general]\r\nclassiccontrol=\"1\"\r\n" : "", steps, "");
        EXPECT_EQ(countText(run.log, "It's a look\n"), classic ? 2 : 1) << run.log;
        // The menu opens at the pointer, right of and below it; the next right click closes it.
        const Box menu = changed(menuBefore, popup);
        EXPECT_FALSE(menu.empty());
        EXPECT_LE(std::abs(menu.left - (classic ? EX : PX)), 2) << menu.left;
        EXPECT_LE(std::abs(menu.top - (classic ? EY : PY)), 2) << menu.top;
        EXPECT_TRUE(changed(menuBefore, closed).empty()) << "the second right click closed it";
        // Two clicks on the bar's left arrow: 3 in the dialog.
        EXPECT_TRUE(shows(down, wordOf("Move Objects", fonts(run).system)));
    }
}

namespace {

// A container opened with 6E: index, item id, name, capacity and its items (id, count; count 0 for
// an item without a count byte).
std::string openContainer(uint8_t index, uint16_t itemId, const std::string& name, uint8_t capacity,
                          const std::vector<std::pair<uint16_t, uint8_t>>& items)
{
    GameMessageWriter w(760);
    w.containerOpen(index, itemId, name, capacity, 0, uint8_t(items.size()));
    for (const auto& item : items) {
        if (item.first == COINS)
            w.countedItem(item.first, item.second);
        else
            w.item(item.first);
    }
    return toHex(w.bytes().data(), w.size());
}

std::string containers()
{
    return openContainer(0, BAG, "Backpack", 20, {{COINS, 37}, {PLAIN, 0}, {RUNE, 0}, {COINS, 4}}) +
           openContainer(1, BAG, "Bag", 4, {{PLAIN, 0}, {PLAIN, 0}, {COINS, 2}}) +
           openContainer(2, BAG, "Box", 5, {{PLAIN, 0}}) + openContainer(3, BAG, "Empty", 0, {}) +
           openContainer(4, 0x200, "Odd", 1, {{PLAIN, 0}});
}

}  // namespace

// Where a container window's title is on the screen; y -1 when it is not shown.
int titleY(const Image& shot, ZUNTFont& font, const std::string& name)
{
    int x = 0, y = 0;
    return findWord(shot, wordOf(name, font), x, y, Box{480, 340, 656, 760}) ? y : -1;
}

// The slots of five open containers in the side column of a 656 x 760 screen: clicks with the
// modifiers, a drag with Ctrl, the menu, the close button and the server's close, a close while a
// slot's menu is up, a second enter-game with windows open; the window heights by capacity.
TEST_F(GameInput, ContainerSlots)
{
    // Slot centres from the title of their window: place 0 is 31 px below the title's text, the
    // column's windows start at x 482.
    std::map<std::string, int> titles, firstTitles;
    auto slot = [&](const std::string& name, int place) {
        return std::make_pair(503 + place % 4 * 36, titles[name] + 31 + place / 4 * 36);
    };
    auto clickSlot = [&](ClientRun& r, const std::string& name, int place, int button,
                         const std::vector<std::string>& keys) {
        const auto at = slot(name, place);
        clickAt(r, at.first, at.second, button, keys);
    };
    const std::string c0 = "ffff4000", c1 = "ffff4100";
    Image traded, opened, beforeEdge, afterEdge, rows, rowsBefore, closing, closed, popupUp, popupGone, again;
    std::vector<Step> steps = {
        {"the windows",
         [&](ClientRun& r) {
             opened = settle(r, "containers", [&](const Image& now) {
                 for (const char* name : {"Backpack", "Bag", "Box", "Empty", "Odd"})
                     if (titleY(now, fonts(r).system, name) == -1)
                         return false;
                 return true;
             });
             for (const char* name : {"Backpack", "Bag", "Box", "Empty", "Odd"})
                 titles[name] = titleY(opened, fonts(r).system, name);
             firstTitles = titles;
         },
         {},
         ""},
        {"Shift+click on container 1 place 2 looks",
         [&](ClientRun& r) { clickSlot(r, "Bag", 2, 1, {"shift"}); },
         {"8c" + c1 + "02" + hex16(COINS) + "00"},
         ""},
        {"Ctrl+click on container 0 place 3 uses, with the first free index",
         [&](ClientRun& r) { clickSlot(r, "Backpack", 3, 1, {"ctrl"}); },
         {"82" + c0 + "03" + hex16(COINS) + "00" + "05"},
         ""},
        {"a Ctrl-drag of 37 from place 0 to 5 moves all",
         [&](ClientRun& r) {
             const auto from = slot("Backpack", 0), to = slot("Backpack", 5);
             dragFrom(r, from.first, from.second, 4, 4, to.first, to.second, {"ctrl"});
         },
         {"78" + c0 + "00" + hex16(COINS) + "00" + c0 + "05" + "25"},
         ""},
        {"a right press on the console's top edge and motion leave its height",
         [&](ClientRun& r) {
             beforeEdge = capture(r, "before_edge");
             moveTo(r, 240, 562);
             xdotool(r, {"mousedown", "3"});
             pause(200);
             moveTo(r, 240, 530);
             moveTo(r, 240, 480);
             afterEdge = capture(r, "edge_moved");
             xdotool(r, {"mouseup", "3"});
             pause(500);
         },
         {},
         ""},
        {"a right click on a slot near the right edge opens its menu left of the pointer",
         [&](ClientRun& r) {
             rowsBefore = capture(r, "before_slot_menu");
             clickSlot(r, "Backpack", 2, 3, {});
             rows =
                 settle(r, "slot_menu", [&](const Image& now) { return !changed(rowsBefore, now).empty(); });
             clickSlot(r, "Backpack", 2, 3, {});
         },
         {},
         ""},
        {"the close button asks, the window stays",
         [&](ClientRun& r) {
             clickAt(r, 636, titles["Box"] + 4);
             closing = capture(r, "close_asked");
         },
         {"8702"},
         ""},
        {"the server's close takes the window",
         [&](ClientRun& r) { clickSlot(r, "Backpack", 1, 1, {"shift"}); },
         {"8c" + c0 + "01" + hex16(PLAIN) + "00"},
         "6f02"},
        {"the server closes a container while a slot's menu is up",
         [&](ClientRun& r) {
             closed = settle(r, "server_closed",
                             [&](const Image& now) { return titleY(now, fonts(r).system, "Box") == -1; });
             clickSlot(r, "Bag", 0, 3, {});
             popupUp = capture(r, "bag_menu");
             key(r, "Up");
             // The server closes the bag once it has read the step.
             popupGone = settle(r, "bag_closed",
                                [&](const Image& now) { return titleY(now, fonts(r).system, "Bag") == -1; });
             // Where the menu's first row was: nothing happens.
             const auto at = slot("Bag", 0);
             clickAt(r, at.first - 40, at.second + 6);
         },
         {"65"},
         "6f01"},
        {"Trade with from a slot's menu, then a click on Bob",
         [&](ClientRun& r) {
             const auto at = slot("Backpack", 1);
             clickAt(r, at.first, at.second, 3);
             // "Trade with ...": the fourth row, after a separator, 53 px below the pointer; the
             // menu lies left of the pointer.
             clickAt(r, at.first - 40, at.second + 53);
             clickAt(r, screenX(102), screenY(102));
             // The trade window now stands above the containers.
             traded = capture(r, "trade_asked");
             titles["Backpack"] = titleY(traded, fonts(r).system, "Backpack");
         },
         {"7d" + c0 + "01" + hex16(PLAIN) + "00" + hex32(BOB)},
         ""},
        {"a second enter-game with windows open",
         [&](ClientRun& r) { clickSlot(r, "Backpack", 0, 1, {"shift"}); },
         {"8c" + c0 + "00" + hex16(COINS) + "00"},
         worldMessage()},
        {"the game goes on",
         [&](ClientRun& r) {
             again = settle(r, "entered_again", [&](const Image& now) {
                 for (const char* name : {"Backpack", "Empty", "Odd"})
                     if (titleY(now, fonts(r).system, name) != -1)
                         return false;
                 return true;
             });
             clickAt(r, screenX(101), screenY(100), 1, {"shift"});
         },
         {lookAt(101, 100, PLAIN, 1)},
         ""},
    };
    ClientRun run;
    play(run, "[graphics]\r\nwidth=\"656\"\r\nheight=\"760\"\r\n", steps, containers());

    Fonts& f = fonts(run);
    // Each window is its grid's height (at most 112) below the previous one, and 21 px of title.
    EXPECT_EQ(firstTitles["Bag"] - firstTitles["Backpack"], 112 + 21) << "capacity 20";
    EXPECT_EQ(firstTitles["Box"] - firstTitles["Bag"], 40 + 21) << "capacity 4";
    EXPECT_EQ(firstTitles["Empty"] - firstTitles["Box"], 76 + 21) << "capacity 5";
    EXPECT_EQ(firstTitles["Odd"] - firstTitles["Empty"], 4 + 21) << "capacity 0";
    // The right press drew no drag of the console's edge. It takes the focus from the input line
    // (12 px high, its top 17 px above the screen's foot), so that line's caret may go.
    const Box edge = changed(beforeEdge, afterEdge, 20, 760 - 17, 20 + 656 - 176 - 27, 760 - 5);
    EXPECT_TRUE(edge.empty()) << edge.left << ", " << edge.top << " to " << edge.right << ", " << edge.bottom;
    EXPECT_NE(readFile(run.dir.file("zunt.cfg")).find("consoleh=\"200\""), std::string::npos)
        << readFile(run.dir.file("zunt.cfg"));
    // The slot's menu, flipped left of the pointer at the screen's right edge.
    for (const char* row : {"Look (Shift)", "Use with... (Ctrl)", "Trade with ..."})
        EXPECT_TRUE(shows(rows, wordOf(row, f.game))) << row;
    const Box menu = changed(rowsBefore, rows);
    EXPECT_FALSE(menu.empty());
    EXPECT_LE(std::abs(menu.right - slot("Backpack", 2).first), 2) << menu.right;
    EXPECT_LT(menu.left, slot("Backpack", 2).first - 40);
    // Closing: the window stays until the server's close.
    EXPECT_NE(titleY(closing, f.system, "Box"), -1);
    EXPECT_EQ(titleY(closed, f.system, "Box"), -1);
    EXPECT_NE(titleY(popupUp, f.system, "Bag"), -1);
    EXPECT_EQ(titleY(popupGone, f.system, "Bag"), -1);
    EXPECT_FALSE(shows(popupGone, wordOf("Look (Shift)", f.game))) << "the slot's menu went with it";
    EXPECT_NE(titleY(traded, f.system, "Backpack"), -1);
    // The new game: no container windows.
    for (const char* name : {"Backpack", "Empty", "Odd"})
        EXPECT_EQ(titleY(again, f.system, name), -1) << name;
}

namespace {

std::string say(int cls, const std::string& text)
{
    char c[3];
    snprintf(c, sizeof c, "%02x", cls);
    return std::string("96") + c + hexStr(text);
}

std::string sayTo(const std::string& receiver, const std::string& text)
{
    return "9604" + hexStr(receiver) + hexStr(text);
}

void typeLine(ClientRun& r, const std::string& text)
{
    typeText(r, text);
    key(r, "Return");
}

const char* const HOTKEYS = "[hotkeys]\r\n"
                            "f1=\"1 hello F1\"\r\nf1_istext=\"1\"\r\n"
                            "f1_shift=\"101 0 0 0\"\r\nf1_shift_istext=\"0\"\r\n"
                            "f1_ctrl=\"103 0 0 1\"\r\nf1_ctrl_istext=\"0\"\r\n"
                            "f2=\"103 1 0 0\"\r\nf2_istext=\"0\"\r\n"
                            "f3=\"103 0 1 0\"\r\nf3_istext=\"0\"\r\n"
                            "f4=\"1 F4 fired\"\r\nf4_istext=\"1\"\r\n"
                            "f5=\"103 0 0 0\"\r\nf5_istext=\"0\"\r\n"
                            "f6=\"50 0 0 0\"\r\nf6_istext=\"0\"\r\n";

}  // namespace

// The keyboard, one table: steps and turns, typed lines by their form and the active tab, the
// local commands, the history, the logout key, the function-key hotkeys, and Escape.
TEST_F(GameInput, Keys)
{
    const std::string nowhere = "ffff000000";
    const std::string npcSpeech = [] {
        GameMessageWriter w(760);
        w.creatureSpeak(0, "Guide", 0, 0x12).pos(100, 100, 7).str("Welcome");
        return toHex(w.bytes().data(), w.size());
    }();
    Image standing, stepping, beforeSorry, sorry, help, unknown, warning, afterEscape;
    std::vector<Step> steps = {
        {"Up steps north",
         [&](ClientRun& r) {
             standing = capture(r, "standing");
             key(r, "Up");
         },
         {"65"},
         ""},
        {"a second Up while the step is on its way sends nothing",
         [&](ClientRun& r) {
             key(r, "Up");
             // The server does not answer: the step is drawn to its end and waits there.
             stepping = settle(r, "stepping", [&](const Image& now) {
                 return mapInk(now).top == mapInk(standing).top + 32;
             });
         },
         {},
         ""},
        {"a line in the default tab is said",
         [](ClientRun& r) { typeLine(r, "hello"); },
         {say(1, "hello")},
         "b500"},
        {"Ctrl+Up turns north", [](ClientRun& r) { key(r, "ctrl+Up"); }, {"6f"}, ""},
        {"Ctrl+keypad 7 turns on the screen only", [](ClientRun& r) { key(r, "ctrl+KP_Home"); }, {}, ""},
        {"toward the missing square and the wall: Sorry, not possible",
         [&](ClientRun& r) {
             beforeSorry = capture(r, "before_sorry");
             key(r, "KP_Home");
             sorry = settle(r, "sorry", [&](const Image& now) {
                 return !changed(beforeSorry, now, 0, 0, 656, 300).empty();
             });
             key(r, "KP_Next");
         },
         {},
         ""},
        {"#y and a blank yells", [](ClientRun& r) { typeLine(r, "#y hi"); }, {say(3, "hi")}, ""},
        {"#y without the blank is said whole",
         [](ClientRun& r) { typeLine(r, "#yhi"); },
         {say(1, "#yhi")},
         ""},
        {"#x is said whole", [](ClientRun& r) { typeLine(r, "#x hi"); }, {say(1, "#x hi")}, ""},
        {"*Bob*hi is private", [](ClientRun& r) { typeLine(r, "*Bob*hi"); }, {sayTo("Bob", "hi")}, ""},
        {"**x goes to no one", [](ClientRun& r) { typeLine(r, "**x"); }, {sayTo("", "x")}, npcSpeech},
        {"in Bob's tab a line is private to Bob",
         [&](ClientRun& r) {
             clickAt(r, screenX(102), screenY(102), 3);
             capture(r, "bob_menu");
             // "Message to Bob": the seventh row, after two separators, 96 px below the pointer.
             clickAt(r, screenX(102) + 30, screenY(102) + 96);
             typeLine(r, "hi Bob");
         },
         {sayTo("Bob", "hi Bob")},
         ""},
        {"Tab from the last tab to the first, again to NPCs: a line to the NPCs",
         [](ClientRun& r) {
             key(r, "Tab");
             key(r, "Tab");
             typeLine(r, "hi all");
         },
         {say(18, "hi all")},
         ""},
        {"Tab to Bob's tab, and round to the first",
         [](ClientRun& r) {
             key(r, "Tab");
             typeLine(r, "back to Bob");
             key(r, "Tab");
             typeLine(r, "back home");
         },
         {sayTo("Bob", "back to Bob"), say(1, "back home")},
         ""},
        {"@help, @mmzoom 2 and @reloadgfx stay here",
         [&](ClientRun& r) {
             typeLine(r, "@help");
             help = settle(r, "help", [&](const Image& now) {
                 return shows(now, wordOf("ZUNT: Supported commands:", fonts(r).game)) ||
                        shows(now, wordOf("ZUNT: Supported commands:", fonts(r).aa));
             });
             typeLine(r, "@mmzoom 2");
             unknown = settle(r, "unknown", [&](const Image& now) { return !changed(help, now).empty(); });
             typeLine(r, "@reloadgfx");
         },
         {},
         ""},
        {"A, B and B again",
         [](ClientRun& r) {
             typeLine(r, "A");
             typeLine(r, "B");
             typeLine(r, "B");
         },
         {say(1, "A"), say(1, "B"), say(1, "B")},
         ""},
        {"Shift+Up twice shows A",
         [](ClientRun& r) {
             key(r, "shift+Up");
             key(r, "shift+Up");
             key(r, "Return");
         },
         {say(1, "A")},
         ""},
        {"Shift+Down from the end shows the first line",
         [](ClientRun& r) {
             key(r, "shift+Down");
             key(r, "Return");
         },
         {say(1, "hello")},
         ""},
        {"Ctrl+L logs out", [](ClientRun& r) { key(r, "ctrl+l"); }, {"14"}, ""},
        {"F1 and Alt+F1 send the text hotkey",
         [](ClientRun& r) {
             key(r, "F1");
             key(r, "alt+F1");
         },
         {say(1, "hello F1"), say(1, "hello F1")},
         ""},
        {"Shift+F1 and Shift+Ctrl+F1 use the item hotkey",
         [](ClientRun& r) {
             key(r, "shift+F1");
             key(r, "shift+ctrl+F1");
         },
         {"82" + nowhere + hex16(PLAIN) + "0000", "82" + nowhere + hex16(PLAIN) + "0000"},
         ""},
        {"Ctrl+F1 waits for a target, the rat takes it",
         [](ClientRun& r) {
             key(r, "ctrl+F1");
             clickAt(r, screenX(99), screenY(100));
         },
         {"83" + nowhere + hex16(RUNE) + "00" + hexPos(99, 100, 7) + hex16(RAT & 0xFFFF) + "01"},
         ""},
        {"F2 uses the rune on the player, F3 on the target, which is none",
         [](ClientRun& r) {
             key(r, "F2");
             key(r, "F3");
         },
         {"84" + nowhere + hex16(RUNE) + "00" + hex32(PLAYER),
          "84" + nowhere + hex16(RUNE) + "00" + hex32(0)},
         ""},
        {"F5 without a use, F6 with an id of 50, Alt+F4 asks to quit and fires no hotkey",
         [&](ClientRun& r) {
             key(r, "F5");
             key(r, "F6");
             key(r, "alt+F4");
             warning = settle(r, "exit_warning", [&](const Image& now) {
                 return shows(now, wordOf("Warning", fonts(r).system));
             });
         },
         {},
         ""},
    };
    ClientRun run;
    play(run, HOTKEYS, steps, "", &afterEscape);

    Fonts& f = fonts(run);
    // The step waiting for the server is drawn north, the way the key said (the player's last
    // direction from the server was south): the things on the map moved a square down under the
    // player.
    const Box before = mapInk(standing), waiting = mapInk(stepping);
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(waiting.left, before.left);
    EXPECT_EQ(waiting.right, before.right);
    EXPECT_EQ(waiting.top, before.top + 32);
    EXPECT_EQ(waiting.bottom, before.bottom + 32);
    // Below the map's upper part (where the player turned) only the status line came: white, at
    // the bottom of the map view, above the console.
    const Box status = changed(beforeSorry, sorry, 0, 0, 656, 300);
    EXPECT_FALSE(status.empty());
    EXPECT_GE(status.top, 330);
    EXPECT_LE(status.bottom, 352);
    EXPECT_LE(status.right, 480);
    for (const char* line : {"ZUNT: Supported commands:", "ZUNT: @reloadgfx - reloads graphics"})
        EXPECT_TRUE(shows(help, wordOf(line, f.game)) || shows(help, wordOf(line, f.aa))) << line;
    // The red line below them.
    const Box red = changed(help, unknown);
    EXPECT_FALSE(red.empty());
    EXPECT_GT(red.top, 352);
    EXPECT_EQ(countText(run.log, "Added to history: B\n"), 1) << "B twice in a row is stored once";
    EXPECT_EQ(countText(run.log, "Added to history: A\n"), 2) << "A again after B";
    EXPECT_EQ(countText(run.log, "F4 fired"), 0);
    EXPECT_TRUE(shows(warning, wordOf("Warning", f.system)));
    EXPECT_EQ(countText(run.log, "Local client command\n"), 3);
    EXPECT_EQ(countText(run.log, "Unloading graphics\nUnloaded"), 1) << run.log;
    EXPECT_EQ(countText(run.log, "Reloading graphics\n"), 1);
    EXPECT_TRUE(shows(afterEscape, wordOf("Enter Game", f.system)) ||
                shows(afterEscape, wordOf("Enter Game", f.mini)) ||
                shows(afterEscape, wordOf("Enter Game", f.aa)))
        << "the main menu";
    const std::vector<std::string> lines = linesOf(run.log);
    auto at = lines.begin();
    for (const char* line :
         {"Terminating protocol connection from gameworld by esc...", "Destroying map...",
          "Destroying creature cache...", "Destroying inventory...", "Switch to main menu"}) {
        at = std::find(at, lines.end(), line);
        EXPECT_NE(at, lines.end()) << line;
    }
}
