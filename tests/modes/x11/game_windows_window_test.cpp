// The game world's dialogs and trading windows in the real binary on the sample data, in a window
// of the test display: an 8.54 character logged in through the login and game servers of the
// scripted server, then the server's messages (death, shop, trade offers) and the user's clicks
// by xdotool. What the user sees is read from screenshots by the glyphs of the sample fonts; what
// the client sends, from the server's record of the frames.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
const char* const ENTER_GAME_MESSAGE = "0a"
                                       "10000010"
                                       "3200"
                                       "00";

std::string u16(unsigned v)
{
    char hex[5];
    snprintf(hex, sizeof hex, "%02x%02x", v & 0xFF, (v >> 8) & 0xFF);
    return hex;
}

std::string u32(unsigned v)
{
    return u16(v & 0xFFFF) + u16(v >> 16);
}

// A read that waits long enough for the user's clicks.
std::string recvSlowly(double seconds)
{
    return "{\"op\":\"recv\",\"timeout\":" + std::to_string(seconds) + "}";
}

// The login server's list of one character on this server, then the game server up to the game:
// its challenge, the game login, the enter-game message and the game world's fight modes.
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
    script.sleep(1).send(ENTER_GAME_MESSAGE);
    script.step(recvSlowly(30));
}

std::string config(uint16_t port)
{
    return "[network]\r\nserver=\"127.0.0.1\"\r\nport=\"" + std::to_string(port) +
           "\"\r\nprotocol=\"0\"\r\nqxkey=\"1\"\r\n";
}

int widthOf(const std::string& text, ZUNTFont& font)
{
    return static_cast<int>(zuntfont_size(text.c_str(), &font, 10));
}

// The window manager's close request, and time for the frame that answers it.
void askToClose(ClientRun& run)
{
    requestClose(run);
    pause(700);
}

bool stillRunning(ClientRun& run)
{
    int status = 0;
    return run.pid > 0 && waitpid(run.pid, &status, WNOHANG) == 0;
}

// Waits for the client to end by itself; its status is kept for the run.
bool endsByItself(ClientRun& run, int ms = 15000)
{
    for (int waited = 0; waited < ms; waited += 100) {
        const pid_t done = waitpid(run.pid, &run.status, WNOHANG);
        if (done == run.pid) {
            run.pid = -1;
            return true;
        }
        pause(100);
    }
    return false;
}

class GameWindowsRoad : public ClientRoad {
protected:
    // Where the text in that font shows, waited for; false when it did not come.
    static bool waitToFind(ClientRun& run, const std::string& name, const std::string& text, ZUNTFont& font,
                           int& x, int& y)
    {
        const Word word = wordOf(text, font);
        Image shot = settle(run, name, [&](const Image& now) { return shows(now, word); });
        return findWord(shot, word, x, y);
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
    static bool clickWord(ClientRun& run, const std::string& text, ZUNTFont& font)
    {
        int x = 0, y = 0;
        if (!waitToFind(run, "before_" + text, text, font, x, y))
            return false;
        click(run, x + widthOf(text, font) / 2, y + 5);
        return true;
    }
    // Return on "Enter Game", the account and password, Return on the one character; true once
    // the game world is entered.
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
    // The title's middle lies on the window's: a window is centred by its body's width and its
    // frame adds the skin's 4-px left edge, so 4 px right of the screen's vertical centre line.
    static void expectCentred(ClientRun& run, const std::string& text, ZUNTFont& font, int x)
    {
        const float middle = x + zuntfont_size(text.c_str(), &font, 10) / 2;
        EXPECT_NEAR(middle, run.window.width / 2 + 4, 1) << text;
    }
};

}  // namespace

// The death message shows "You are dead" in the middle of the screen; Cancel hides it and sends
// nothing; Ok after the next death sends the logout, and when the server closes the client logs
// in again with the account and password it has.
TEST_F(GameWindowsRoad, DeathOkLogsOutAndTheClientLogsInAgain)
{
    ServerScript script;
    scriptLoginAndGame(script);
    script.send("28").quiet(15).send("28").step(recvSlowly(60)).close();
    script.connection(true).recv(17, "key2", true).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.config = config(server.port());
    run.whileRunning = [&](ClientRun& r) {
        ASSERT_TRUE(enterGame(r));
        int x = 0, y = 0;
        ASSERT_TRUE(waitToFind(r, "death", "You are dead", fonts(r).system, x, y));
        expectCentred(r, "You are dead", fonts(r).system, x);
        EXPECT_TRUE(waitToSee(r, "death_text", "OMG! Some creep just killed ya, you noob.", fonts(r).aa));
        ASSERT_TRUE(clickWord(r, "Cancel", fonts(r).mini));
        EXPECT_TRUE(gone(r, "death_cancelled", "You are dead", fonts(r).system));
        // The second death comes 15 s after the first.
        bool again = false;
        for (int tries = 0; tries < 6 && !again; ++tries)
            again = waitToFind(r, "death_again", "You are dead", fonts(r).system, x, y);
        ASSERT_TRUE(again);
        ASSERT_TRUE(clickWord(r, "Ok", fonts(r).mini));
        EXPECT_TRUE(gone(r, "death_ok", "You are dead", fonts(r).system));
        // The server's close: a new main menu logs in again.
        for (int waited = 0; waited < 15000 && server.connections().size() < 3; waited += 500)
            pause(500);
        pause(2000);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 3u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    EXPECT_EQ(toHex(game.trailing), "") << "Cancel sent nothing";
    ASSERT_EQ(game.frames.size(), 3u) << game.error;
    EXPECT_EQ(toHex(game.frames[1].plain).substr(0, 2), "a0");
    EXPECT_EQ(toHex(game.frames[2].plain), "14");
    const ServerConnection& first = server.connections()[0];
    const ServerConnection& again = server.connections()[2];
    ASSERT_EQ(first.frames.size(), 1u);
    ASSERT_EQ(again.frames.size(), 1u) << again.error;
    // The same account and password, not typed again: the deciphered block after its XTEA key.
    const std::string credentials = str(ACCOUNT) + str(PASSWORD);
    for (const ServerConnection* login : {&first, &again}) {
        const std::string block = toHex(login->frames[0].rsaPlain);
        EXPECT_EQ(block.substr(34, credentials.size()), credentials) << block;
    }
    EXPECT_EQ(toHex(first.frames[0].plain).substr(0, 34), toHex(again.frames[0].plain).substr(0, 34));
}

// The close request shows "Warning" in the middle; a second one while it is shown, after the user
// moved it, only centres it again. Logout says so in the console, sends the logout and the program
// runs on; Exit sends the logout and the program ends with status 0.
TEST_F(GameWindowsRoad, ExitWarningLogoutAndExit)
{
    ServerScript script;
    scriptLoginAndGame(script);
    script.step(recvSlowly(90)).step(recvSlowly(60)).waitClose(30);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.config = config(server.port());
    bool exited = false;
    run.whileRunning = [&](ClientRun& r) {
        ASSERT_TRUE(enterGame(r));
        askToClose(r);
        int x = 0, y = 0;
        ASSERT_TRUE(waitToFind(r, "warning", "Warning", fonts(r).system, x, y));
        expectCentred(r, "Warning", fonts(r).system, x);
        const int centredY = y;
        // Dragged by its title strip, then asked again.
        xdotool(r, {"mousemove", std::to_string(x - 40), std::to_string(y + 4)});
        pause(200);
        xdotool(r, {"mousedown", "1"});
        pause(200);
        xdotool(r, {"mousemove", std::to_string(x - 100), std::to_string(y - 60)});
        pause(200);
        xdotool(r, {"mousemove", std::to_string(x - 110), std::to_string(y - 70)});
        pause(200);
        xdotool(r, {"mouseup", "1"});
        pause(700);
        int movedX = 0, movedY = 0;
        ASSERT_TRUE(waitToFind(r, "warning_moved", "Warning", fonts(r).system, movedX, movedY));
        EXPECT_NE(movedY, centredY) << "the drag moved it";
        askToClose(r);
        int againX = 0, againY = 0;
        ASSERT_TRUE(waitToFind(r, "warning_again", "Warning", fonts(r).system, againX, againY));
        expectCentred(r, "Warning", fonts(r).system, againX);
        EXPECT_EQ(againY, centredY);

        ASSERT_TRUE(clickWord(r, "Logout", fonts(r).mini));
        EXPECT_TRUE(gone(r, "logged_out", "Warning", fonts(r).system));
        EXPECT_TRUE(waitToSee(r, "console", "ZUNT: Logging out...", fonts(r).aa));
        pause(1500);
        EXPECT_TRUE(stillRunning(r));

        askToClose(r);
        ASSERT_TRUE(waitToSee(r, "warning_exit", "Warning", fonts(r).system));
        ASSERT_TRUE(clickWord(r, "Exit", fonts(r).mini));
        exited = endsByItself(r);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    EXPECT_TRUE(exited);
    EXPECT_TRUE(exitedWithZero(run)) << run.status;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 2u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 4u) << game.error;
    EXPECT_EQ(toHex(game.frames[2].plain), "14");
    EXPECT_EQ(toHex(game.frames[3].plain), "14");
    EXPECT_EQ(toHex(game.trailing), "");
}

// An NPC's offer of one item: Ok on the Buy tab after four steps of the amount's right arrow
// sends 5 (with the two flags), the Sell tab starts again at 1, its Ok sends the sale, and the
// title strip's close tells the server.
TEST_F(GameWindowsRoad, ShopBuySellAndClose)
{
    ServerScript script;
    scriptLoginAndGame(script);
    script.send("7a"
                "01"
                "2301"
                "00" +
                str("Axe") + u32(50) + u32(100) + u32(60));
    script.send("7b" + u32(1000) + "00");
    script.step(recvSlowly(60)).step(recvSlowly(60)).step(recvSlowly(60)).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.config = config(server.port());
    run.whileRunning = [&](ClientRun& r) {
        ASSERT_TRUE(enterGame(r));
        int x = 0, y = 0;
        ASSERT_TRUE(waitToFind(r, "shop", "Axe: 100 gold", fonts(r).aa, x, y));
        // The client area's corner, from the amount label at (4, 96) in it.
        int ax = 0, ay = 0;
        ASSERT_TRUE(waitToFind(r, "shop_amount", "Amount:", fonts(r).system, ax, ay));
        const int left = ax - 4, top = ay - 96;
        EXPECT_EQ(x, left + 4) << "the row's caption at (4, 2) in the list at (0, 28)";
        EXPECT_EQ(y, top + 30);
        // The amount bar at (4, 80), 113 x 12: its right arrow.
        auto stepUp = [&](int times) {
            for (int i = 0; i < times; ++i)
                click(r, left + 111, top + 86);
        };
        stepUp(4);
        ASSERT_TRUE(waitToSee(r, "shop_five", "500", fonts(r).system));
        ASSERT_TRUE(clickWord(r, "Ok", fonts(r).mini));
        ASSERT_TRUE(clickWord(r, "Sell", fonts(r).mini));
        ASSERT_TRUE(waitToSee(r, "shop_sell", "Axe: 60 gold", fonts(r).aa));
        stepUp(4);
        ASSERT_TRUE(waitToSee(r, "shop_sell_five", "300", fonts(r).system));
        ASSERT_TRUE(clickWord(r, "Ok", fonts(r).mini));
        // The title strip's close button at (148, 2), 12 x 12, above the 17-px frame top.
        click(r, left - 4 + 154, top - 17 + 8);
        EXPECT_TRUE(gone(r, "shop_closed", "Amount:", fonts(r).system));
        pause(1000);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 2u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 5u) << game.error;
    EXPECT_EQ(toHex(game.frames[2].plain), "7a230100050000");
    EXPECT_EQ(toHex(game.frames[3].plain), "7b23010005");
    EXPECT_EQ(toHex(game.frames[4].plain), "7c");
    const std::vector<std::string> lines = linesOf(run.log);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Done"), 2);
}
// A trade: the counter offer of four items and the own offer of one; a click on the fourth
// counter item and on the own item look at them, Accept waits for the partner, the window
// minimised shows only its title strip, Reject rejects.
TEST_F(GameWindowsRoad, TradeLookAcceptReject)
{
    ServerScript script;
    scriptLoginAndGame(script);
    script.send("7e" + str("Bob") +
                "04"
                "6400"
                "6400"
                "6400"
                "6400");
    script.send("7d" + str("Cleo") +
                "01"
                "6400");
    script.step(recvSlowly(60)).step(recvSlowly(60)).step(recvSlowly(60)).step(recvSlowly(60)).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));

    ClientRun run;
    run.minWidth = 656;
    run.config = config(server.port());
    Image restored, minimised;
    int left = 0, top = 0;
    run.whileRunning = [&](ClientRun& r) {
        ASSERT_TRUE(enterGame(r));
        int x = 0, y = 0;
        ASSERT_TRUE(waitToFind(r, "trade", "Accept", fonts(r).mini, x, y));
        // The client area's corner, from Accept's caption centred in its button at (67, 92).
        left = x + widthOf("Accept", fonts(r).mini) / 2 - 88;
        top = y - 97;
        // The counter column at (80, 12), its fourth slot at (41, 40); the own first at (5, 4).
        click(r, left + 80 + 41 + 16, top + 12 + 40 + 16);
        click(r, left + 5 + 16, top + 12 + 4 + 16);
        ASSERT_TRUE(clickWord(r, "Accept", fonts(r).mini));
        ASSERT_TRUE(waitToSee(r, "trade_accepted", "Please wait for your", fonts(r).mini));
        EXPECT_TRUE(gone(r, "trade_accept_gone", "Accept", fonts(r).mini));
        // Minimised with its button in the title strip (at (136, 2), 17 px above the client
        // area), and restored with it again.
        restored = capture(r, "trade_restored");
        click(r, left + 136 + 6, top - 17 + 2 + 6);
        minimised = capture(r, "trade_minimised");
        click(r, left + 136 + 6, top - 17 + 2 + 6);
        ASSERT_TRUE(clickWord(r, "Reject", fonts(r).mini));
        pause(1000);
    };
    runClient(run);
    ASSERT_TRUE(run.found) << run.log;
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 2u) << server.resultText();
    const ServerConnection& game = server.connections()[1];
    ASSERT_EQ(game.frames.size(), 6u) << game.error;
    EXPECT_EQ(toHex(game.frames[2].plain), "7e0103");
    EXPECT_EQ(toHex(game.frames[3].plain), "7e0000");
    EXPECT_EQ(toHex(game.frames[4].plain), "7f");
    EXPECT_EQ(toHex(game.frames[5].plain), "80");
    // Minimised, only the title strip remains: right under it lies the frame's bottom edge (4 rows),
    // as under the restored window's body (115 high), and none of the names and slots.
    ASSERT_EQ(restored.width, minimised.width);
    ASSERT_GT(top, 0);
    int differing = 0;
    for (int dy = 0; dy < 4; ++dy)
        for (int dx = -4; dx < 160; ++dx) {
            const size_t a = static_cast<size_t>(((top + dy) * minimised.width + left + dx) * 3);
            const size_t b = static_cast<size_t>(((top + 115 + dy) * restored.width + left + dx) * 3);
            differing += !std::equal(&minimised.rgb[a], &minimised.rgb[a] + 3, &restored.rgb[b]);
        }
    EXPECT_EQ(differing, 0);
}
