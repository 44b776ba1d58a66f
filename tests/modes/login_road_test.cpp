// The login road of the main menu in-process, on the SDL engine (SDL's dummy driver) and against
// the scripted server on 127.0.0.1: the login, the waiting box, the replies, the character list's
// Ok and Cancel, connection errors and the switch to the game world.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "modes/gm_main_menu.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "net/protocol_settings.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/net/test_protocol.h"
#include "tests/support/scripted_server.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "world/types/client_version.h"

using namespace modes_test;
using namespace testsupport;

namespace {

const char* const LOGIN_WAIT = "Your character list is being loaded. Please wait.";
const char* const GAME_WAIT = "Connecting to the game world. Please wait.";
const uint32_t LOOPBACK = 0x0100007F;

// Runs the current connection, as the main loop does, until done() or the time is up.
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

bool failed()
{
    return currentConnection && currentConnection->getState() == STATE_ERROR;
}

// Three characters; the third plays on 127.0.0.1 at that port.
CharacterList characters(uint16_t port)
{
    return {{"Anna", "Alpha", 0x0100000A, 7171},
            {"Bert", "Beta", 0x0200000A, 7172},
            {"Cleo", "Gamma", LOOPBACK, port}};
}

// Writes the first four bytes of a data file: its signature.
void sign(const char* file, uint32_t signature)
{
    std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
    const char bytes[4] = {char(signature), char(signature >> 8), char(signature >> 16),
                           char(signature >> 24)};
    f.write(bytes, 4);
}

int count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class LoginRoadTest : public MainMenuTest {
public:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        options.server = "127.0.0.1";
        options.overrideversion = 0;
        recordFileName.clear();
    }
    void TearDown() override
    {
        dropCurrentConnection();
        deleteDroppedConnections();
        ProtocolSettings* settings = ProtocolSettings::getInstance();
        ClientVersion::setInForce(830);
        settings->m_versionOverride = 0;
        settings->m_host = "localhost";
        settings->m_port = 7171;
        settings->setRSAKey(2);
        MainMenuTest::TearDown();
    }

    // Enter Game, both boxes typed anew, Return in the password box.
    void logIn(const std::string& account, const std::string& password)
    {
        GM_MainMenu::onEnterGameClick(nullptr, nullptr);
        menu()->winEnterGame.txtAccount.SetCaption(account);
        menu()->winEnterGame.txtPassword.SetCaption(password);
        menu()->winEnterGame.txtPassword.TakeFocus(nullptr);
        menu()->keyPress(13);
    }
    // How often the box is a child of the desktop.
    int boxListed()
    {
        GM_MainMenu* m = menu();
        m->m_desktop.ApplyPendingRemovals();
        int n = 0;
        for (tovelContainer* child : m->m_desktop.m_children)
            n += child == &m->msgBox;
        return n;
    }
    static void clickOk(tovelMessageBox& box) { tovelMessageBox::OnOkClick(nullptr, &box.m_okButton); }
};

}  // namespace

// Ok stores what was typed and connects to the server of the options: the settings in place, the
// waiting box sized to its text, without Ok, centred and already on the screen. A second login
// while it waits closes the first socket before the new connection is even made.
TEST_F(LoginRoadTest, LoginOkConnectsAndShowsTheWaitingBox)
{
    ServerScript script;
    script.connection(true).recv(17, "key2", true).waitClose(10);
    script.connection(true).recv(17, "key2", true).close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    options.port = server.port() + 65536;
    options.overrideversion = 65536 + 900;
    options.account = "old";
    GM_MainMenu* m = start();
    m->m_motdShown = true;

    fillScreen(MARKER);
    logIn("hero", "secret");
    EXPECT_FALSE(m->winEnterGame.IsVisible());
    EXPECT_EQ(options.account, "hero");
    EXPECT_EQ(options.password, "secret");
    EXPECT_FALSE(m->m_motdShown);
    ProtocolSettings* settings = ProtocolSettings::getInstance();
    EXPECT_EQ(ClientVersion::inForce(), 854) << "from the sample data's signatures";
    EXPECT_EQ(settings->m_versionOverride, 900);
    EXPECT_EQ(settings->m_host, "127.0.0.1");
    EXPECT_EQ(settings->m_port, server.port());

    tovelMessageBox& box = m->msgBox;
    EXPECT_EQ(box.GetCaption(), "Connecting");
    EXPECT_EQ(box.m_text, LOGIN_WAIT);
    EXPECT_FALSE(box.m_enabled);
    EXPECT_FALSE(box.m_okButton.IsVisible());
    EXPECT_EQ(box.GetWidth(), tovelFontSize(LOGIN_WAIT, "system", 10) + 20);
    EXPECT_EQ(box.GetHeight(), 62);
    EXPECT_EQ(box.GetX(), 328 - box.GetWidth() / 2);
    EXPECT_EQ(box.GetY(), 260 - 31);
    EXPECT_EQ(boxListed(), 1);
    EXPECT_EQ(m->m_desktop.m_children.back(), &box);
    EXPECT_NE(pixel(328, 260), MARKER) << "drawn before the login returns";
    ASSERT_NE(currentConnection, nullptr);
    Connection* first = currentConnection;
    ASSERT_TRUE(pump([&] { return first->getBytesSent() > 0; }));

    // "Enter Game" again drops what was typed; its Ok starts anew.
    GM_MainMenu::onEnterGameClick(nullptr, nullptr);
    EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "hero");
    m->winEnterGame.txtAccount.SetCaption("typed");
    GM_MainMenu::onEnterGameClick(nullptr, nullptr);
    EXPECT_EQ(m->winEnterGame.txtAccount.GetCaption(), "hero");
    testing::internal::CaptureStdout();
    m->keyPress(13);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout().rfind("Destroying connection from mainmenu for login\n", 0),
        0u);
    EXPECT_NE(currentConnection, first);
    EXPECT_EQ(currentConnection->getState(), STATE_INIT) << "not yet connecting";
    bool closed = false;
    for (int i = 0; i < 500 && !closed; ++i) {
        closed = server.progress().find("client_closed") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(closed) << "the first socket closed before the second connection steps\n"
                        << server.progress();
    EXPECT_EQ(boxListed(), 1);

    ASSERT_TRUE(pump([&] { return currentConnection->getState() == STATE_ERROR; }));
    ASSERT_TRUE(server.finish());
    ASSERT_EQ(server.connections().size(), 2u);
    for (const ServerConnection& c : server.connections()) {
        ASSERT_EQ(c.frames.size(), 1u) << c.error;
        // 01, OS 2, the override.
        EXPECT_EQ(toHex(c.frames[0].plain).substr(0, 10), "0102008403");
    }
    EXPECT_TRUE(server.connections()[0].clientClosed);
}

// A message of the day that is up when the list arrives keeps the keyboard: Return closes it and
// shows the list, focused, and logs nobody in. After each Ok the hidden window's Ok takes no
// more Returns; only "Enter Game" starts the road again.
TEST_F(LoginRoadTest, ReturnReachesOnlyWhatIsShown)
{
    options.port = unusedPort();
    GM_MainMenu* m = start();
    logIn("hero", "secret");
    Connection* login = currentConnection;
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        m->keyPress(13);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the hidden login Ok";
    EXPECT_EQ(currentConnection, login);

    m->showMotd(3, "Hello");
    testing::internal::CaptureStdout();
    m->openCharlist(characters(unusedPort()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(m->winCharlist.IsVisible());
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->msgBox.m_okButton);
    EXPECT_EQ(m->m_desktop.m_children.back(), &m->msgBox) << "on top of the hidden list";

    m->keyPress(13);
    EXPECT_TRUE(m->winCharlist.IsVisible());
    EXPECT_EQ(tovelGlobalState::m_focusedObject, &m->winCharlist.lstCharacters);
    EXPECT_EQ(boxListed(), 0);
    EXPECT_EQ(currentConnection, login) << "no game connection";

    m->keyPress(13);
    ASSERT_NE(currentConnection, login);
    Connection* game = currentConnection;
    EXPECT_EQ(game->getHost(), "10.0.0.1");
    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        m->keyPress(13);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "the hidden list's Ok";
    EXPECT_EQ(currentConnection, game);

    m->pnlMainMenu.btnEnterGame.TakeFocus(nullptr);
    m->keyPress(13);
    EXPECT_TRUE(m->winEnterGame.IsVisible());
    testing::internal::CaptureStdout();
    m->keyPress(13);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout().rfind("Destroying connection from mainmenu for login\n", 0),
        0u);
    EXPECT_NE(currentConnection, game);
}

// A failed connection turns the waiting box into an error box with the connection's text; its Ok
// runs the callback the box had last, and the keyboard stays where it was.
TEST_F(LoginRoadTest, ConnectionErrorReplacesTheWaitingBox)
{
    struct Case {
        const char* name;
        const char* before;  // "motd" (then the game leg fails), "message" or nothing
        bool listAfterOk;
        bool enterGameFocusedAfterOk;
    } cases[] = {
        {"game leg after a message of the day", "motd", true, false},
        {"login while a server message is up", "message", false, true},
        {"login", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        options.port = unusedPort();
        options.motdnum = 0;
        GM_MainMenu* m = start();
        logIn("hero", "secret");
        const std::string before = c.before;
        if (before == "motd") {
            m->showMotd(4, "Hi");
            m->openCharlist(characters(unusedPort()), 0);
            clickOk(m->msgBox);
            m->winCharlist.selectRow(2);
            m->keyPress(13);
        } else if (before == "message") {
            m->showMessage(1, "Note");
        }
        tovelContainer* focused = tovelGlobalState::m_focusedObject;
        const tovelMouseCallback closed = m->msgBox.m_onClosed;
        ASSERT_TRUE(pump(failed));

        tovelMessageBox& box = m->msgBox;
        EXPECT_EQ(box.GetCaption(), "Error");
        const std::string start = "Cannot connect to a login server.\n\nError: ";
        EXPECT_EQ(box.m_text.substr(0, start.size()), start);
        const std::string text = box.m_text.substr(start.size());
        EXPECT_TRUE(text == Connection::getErrorText(5) || text == Connection::getErrorText(9)) << text;
        EXPECT_TRUE(box.m_enabled);
        EXPECT_TRUE(box.m_okButton.IsVisible());
        EXPECT_EQ(box.GetWidth(), tovelFontSize(box.m_text, "system", 10) + 20);
        EXPECT_EQ(box.GetHeight(), 3 * 12 + 50);
        EXPECT_EQ(box.GetX(), 328 - box.GetWidth() / 2);
        EXPECT_EQ(box.m_onClosed, closed);
        EXPECT_EQ(tovelGlobalState::m_focusedObject, focused);
        EXPECT_EQ(boxListed(), 1);

        clickOk(box);
        EXPECT_EQ(boxListed(), 0);
        EXPECT_EQ(m->winCharlist.IsVisible(), c.listAfterOk);
        EXPECT_EQ(tovelGlobalState::m_focusedObject == &m->pnlMainMenu.btnEnterGame,
                  c.enterGameFocusedAfterOk);
        dropCurrentConnection();
        deleteDroppedConnections();
    }
}

// The character list's Ok: nothing without rows; else the login connection ends and the chosen
// character's game server is connected with the version of the options or the data files. A
// version the settings refuse leaves the one they hold; without any version no connection is made
// and the waiting box stays.
TEST_F(LoginRoadTest, CharlistOkConnectsToTheChosenCharacter)
{
    struct Case {
        const char* name;
        int protocol;
        uint32_t datSignature;  // written after the login; 0 keeps the sample data's
        bool rows;
        int version;  // of the game connection; 0: none made
        int refused;  // "Sorry" boxes
    } cases[] = {
        {"no rows", 0, 0, false, -1, 0},
        {"data files", 0, 0, true, 854, 0},
        {"option", 841, 0, true, 841, 0},
        {"refused 7.90", 0, 0x439d5a33, true, 854, 1},
        {"unknown data files", 0, 0x12345678, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " . > /dev/null";
        ASSERT_EQ(system(tool.c_str()), 0);
        options.protocol = c.protocol;
        options.port = unusedPort();
        options.overrideversion = 901;
        GM_MainMenu* m = start();
        logIn("hero", "secret");
        Connection* login = currentConnection;
        if (c.datSignature) {
            sign("Lumeth.dat", c.datSignature);
            if (c.datSignature == 0x439d5a33) {
                sign("Lumeth.spr", 0x439852be);
                sign("Lumeth.pic", 0x4450c8d8);
            }
        }
        testing::internal::CaptureStdout();
        m->openCharlist(c.rows ? characters(4567) : CharacterList(), 0);
        testing::internal::GetCapturedStdout();
        if (c.rows)
            m->winCharlist.selectRow(2);
        options.overrideversion = 65536 + 902;

        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        GM_MainMenu::onCharlistOk(nullptr, nullptr);
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(m->winCharlist.IsVisible());
        EXPECT_EQ(count(err, "Sorry: This client version is not currently supported.\n"), c.refused) << err;
        const int ended = count(out, "Destroying connection from main menu for entering game\n");
        if (!c.rows) {
            EXPECT_EQ(ended, 0);
            EXPECT_EQ(currentConnection, login);
            continue;
        }
        EXPECT_EQ(ended, 1) << out;
        ProtocolSettings* settings = ProtocolSettings::getInstance();
        EXPECT_EQ(settings->m_host, "127.0.0.1");
        EXPECT_EQ(settings->m_port, 4567);
        EXPECT_EQ(settings->m_versionOverride, 902);
        EXPECT_EQ(ClientVersion::inForce(), c.version);
        EXPECT_EQ(m->msgBox.m_text, GAME_WAIT);
        EXPECT_FALSE(m->msgBox.m_enabled);
        EXPECT_EQ(m->msgBox.GetWidth(), tovelFontSize(GAME_WAIT, "system", 10) + 20);
        EXPECT_EQ(boxListed(), 1);
        if (c.version == 0) {
            EXPECT_EQ(currentConnection, nullptr);
            continue;
        }
        ASSERT_NE(currentConnection, nullptr);
        EXPECT_NE(currentConnection, login);
        EXPECT_EQ(currentConnection->getHost(), "127.0.0.1");
        EXPECT_EQ(currentConnection->getPort(), 4567);
        auto* game = dynamic_cast<ProtocolGame*>(currentConnection->getProtocol());
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->getVersion(), c.version);
        EXPECT_EQ(game->getCharacterName(), "Cleo");
    }
}

// Cancel empties and hides the list; the login connection stays.
TEST_F(LoginRoadTest, CharlistCancelLeavesTheLoginConnection)
{
    options.port = unusedPort();
    GM_MainMenu* m = start();
    logIn("hero", "secret");
    Connection* login = currentConnection;
    testing::internal::CaptureStdout();
    m->openCharlist(characters(4567), 0);
    GM_MainMenu::onCharlistCancel(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Destroying character list...\nDone!\nDestroying character list...\n...Done!\n");
    EXPECT_FALSE(m->winCharlist.IsVisible());
    EXPECT_TRUE(m->winCharlist.m_rows.empty());
    EXPECT_EQ(currentConnection, login);
}

// The game server's enter-game message replaces the main menu with the game world, with the lines
// in order; the rest of the same message reaches the game world.
TEST_F(LoginRoadTest, EnteringTheGame)
{
    ServerScript script;
    script.connection(true)
        .recv(5, "key2", true)
        .send("0a"
              "10000010"
              "3200"
              "00"
              "14" +
              str("Gone") + "15" + str("Note"))
        .waitClose(10);
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    options.protocol = 830;
    GM_MainMenu* m = start();
    testing::internal::CaptureStdout();
    m->openCharlist(characters(server.port()), 0);
    m->winCharlist.selectRow(2);
    m->keyPress(13);
    ASSERT_TRUE(pump([] { return dynamic_cast<GM_Gameworld*>(currentGameMode) != nullptr; }));
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string order[] = {"Destroying list\n",
                                 "Destroying character list...\n",
                                 "...Done!\n",
                                 "Destroyed list\n",
                                 "Destroyed winCharlist\n",
                                 "Entering gameworld\n",

                                 "Entered\n",
                                 "Entered game"};
    size_t at = out.find("Logging into gameworld server");
    ASSERT_NE(at, std::string::npos) << out;
    for (const std::string& line : order) {
        const size_t next = out.find(line, at);
        ASSERT_NE(next, std::string::npos) << "missing or out of order: " << line << "\n" << out;
        at = next + line.size();
    }
    EXPECT_EQ(count(out, "Destroying character list..."), 2)
        << "the fill's and the list's, none in the teardown";
    ASSERT_NE(currentConnection, nullptr);
    EXPECT_EQ(currentConnection->getState(), STATE_CONNECTED) << "the game connection feeds the game world";
    dropCurrentConnection();
    deleteDroppedConnections();
    server.finish();
}
