// The game world's way back in-process, against the scripted server on 127.0.0.1 over the sample
// data: the server's close of the game connection ends the world with a container window, a menu
// and a second console open, the main menu logs in again by itself, and the next world starts
// from nothing but the "Default" console. Run under the sanitizers, it also shows that the round
// trip leaks nothing and touches nothing freed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "modes/gm_main_menu.h"
#include "net/connection.h"
#include "net/protocol_settings.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/net/test_protocol.h"
#include "tests/support/game_messages.h"
#include "tests/support/scripted_server.h"
#include "ui/game/console.h"
#include "world/container_registry.h"
#include "world/types/client_version.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

using namespace modes_test;
using namespace testsupport;

namespace {

const uint32_t PLAYER = 0x10000010;
const uint32_t RAT = 0x40000001;
// The sample data: item 100 is grass, outfit 58 the figure.
const uint16_t GRASS = 100;
const uint16_t FIGURE = 58;

// The limit leaves room for a loaded machine running the suite side by side; the wait ends when done.
bool pump(const std::function<bool()>& done, int ms = 30000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        if (currentConnection)
            currentConnection->executeNetwork();
        deleteDroppedConnections();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Enter game, full daylight, the map around (100, 100, 7) with the player and a rat beside him,
// and a bag.
std::string gameStart()
{
    GameMessageWriter m(854);
    m.enterGame(PLAYER);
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
    m.containerOpen(0, GRASS, "Bag", 8, 0, 0);
    return toHex(m.bytes());
}

// The login server's list: Cleo plays on this server's port.
std::string charlistMessage()
{
    return std::string("6401") + str("Cleo") + str("Gamma") + "7f000001" + "PORT" + "1e00";
}

// A game connection: the challenge, the login, the world, the fight modes; then the server closes.
void gameConnection(ServerScript& script)
{
    script.connection(true)
        .send("1f"
              "11223344"
              "55")
        .recv(5, "key2", true)
        .send(gameStart())
        .recv()
        .quiet(0.3)
        .close();
}

void loginConnection(ServerScript& script)
{
    script.connection(true).recv(17, "key2", true).send(charlistMessage()).waitClose(30);
}

class GameworldReloginTest : public MainMenuTest {
public:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        options.server = "127.0.0.1";
        options.overrideversion = 0;
        options.consoleh = 168;
        options.skillsh = options.battleh = options.viph = -1;
        clearWorldModelForNewGame();
        ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFile("Lumeth.dat"));
    }
    void TearDown() override
    {
        deleteCurrentGameMode();
        dropCurrentConnection();
        deleteDroppedConnections();
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        ProtocolSettings* settings = ProtocolSettings::getInstance();
        ClientVersion::setInForce(830);
        settings->m_versionOverride = 0;
        settings->m_host = "localhost";
        settings->m_port = 7171;
        settings->setRSAKey(2);
        MainMenuTest::TearDown();
    }
    static GM_Gameworld* world() { return dynamic_cast<GM_Gameworld*>(currentGameMode); }

    // Return on the list's only character; true once a game world has had its map and its bag.
    static bool enterFromTheList(GM_MainMenu* menu)
    {
        menu->winCharlist.selectRow(0);
        menu->keyPress(13);
        return pump([] { return world() && !world()->m_containerWindows.empty(); });
    }
    // What a player leaves open: a second console and the map view's menu on the rat.
    static void openThings(GM_Gameworld* w)
    {
        w->findConsole("Eve", true);
        // A frame first: the menu opens only on a cell the last frame lit.
        w->renderScene();
        MapUI& view = w->m_mapUI;
        const int tile = static_cast<int>(32 * view.m_scale);
        // The rat's cell, in the view's cells counted from the area's corner.
        pointerX = view.m_x + 9 * tile + tile / 2;
        pointerY = view.m_y + 6 * tile + tile / 2;
        view.openPopupAt(pointerX, pointerY);
        w->renderScene();
    }
};

}  // namespace

// Game, the server's close, the login again without input, the game again, twice over: each
// world goes with its bag, its menu and its second console, and the next one has only "Default".
TEST_F(GameworldReloginTest, PeerCloseLogsInAgainAndTheNextWorldStartsClean)
{
    ServerScript script;
    gameConnection(script);
    loginConnection(script);
    gameConnection(script);
    loginConnection(script);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    options.port = server.port();
    options.account = "hero7";
    options.password = "secret";

    fflush(stdout);
    testing::internal::CaptureStdout();
    GM_MainMenu* menu = start();
    menu->openCharlist({{"Cleo", "Gamma", 0x0100007F, server.port()}}, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(enterFromTheList(menu));
        GM_Gameworld* w = world();
        ASSERT_EQ(w->m_consoles.size(), 1u) << "only the first console";
        EXPECT_TRUE(w->m_consoles[0]->m_name.empty());
        EXPECT_EQ(w->m_consoles[0]->m_tab->GetCaption(), "Default");
        EXPECT_TRUE(w->m_consoles[0]->m_entries.empty());
        ASSERT_EQ(w->m_containerWindows.size(), 1u);
        EXPECT_EQ(w->m_containerWindows[0]->m_window.GetCaption(), "Bag");
        openThings(w);
        ASSERT_NE(w->m_popup, nullptr) << "the map view's menu";
        ASSERT_EQ(w->m_consoles.size(), 2u);

        // The server closes: the world goes, a main menu logs in again and shows the list.
        ASSERT_TRUE(pump([] {
            GM_MainMenu* m = dynamic_cast<GM_MainMenu*>(currentGameMode);
            return m && m->winCharlist.IsVisible() && !m->winCharlist.m_rows.empty();
        }));
        EXPECT_EQ(ContainerRegistry::getInstance()->getContainer(0), nullptr) << "no container left over";
        menu = dynamic_cast<GM_MainMenu*>(currentGameMode);
    }
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();

    // Each world's teardown, in order, before the next login.
    size_t at = 0;
    for (int round = 0; round < 2; ++round)
        for (const char* line :
             {"Starting gameworld...\n", "Terminating protocol connection from gameworld...\n",
              "Destroying map...\n", "Destroying creature cache...\n", "Destroying inventory...\n",
              "Unloading data...\n", "Starting main menu...\n"}) {
            const size_t next = out.find(line, at);
            ASSERT_NE(next, std::string::npos) << "round " << round << ": " << line << "\n" << out;
            at = next + 1;
        }

    // The last login's list is left: its connection ends here.
    dropCurrentConnection();
    deleteDroppedConnections();
    ASSERT_TRUE(server.finish()) << server.resultText();
    ASSERT_EQ(server.connections().size(), 4u) << server.resultText();
    const ServerConnection& firstGame = server.connections()[0];
    for (size_t i : {0u, 2u}) {
        const ServerConnection& game = server.connections()[i];
        ASSERT_EQ(game.frames.size(), 2u) << game.error;
        EXPECT_EQ(toHex(game.frames[1].plain), "a0010000") << "one fight-modes request";
        // The same account, character and password after the zero byte and the session key.
        EXPECT_EQ(toHex(game.frames[0].rsaPlain).substr(34), toHex(firstGame.frames[0].rsaPlain).substr(34));
    }
    for (size_t i : {1u, 3u}) {
        const ServerConnection& login = server.connections()[i];
        ASSERT_EQ(login.frames.size(), 1u) << login.error;
        const std::string block = toHex(login.frames[0].rsaPlain);
        EXPECT_NE(block.find(str("hero7") + str("secret")), std::string::npos) << block;
    }
}
