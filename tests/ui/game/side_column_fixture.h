#ifndef ZUNT_TESTS_UI_GAME_SIDE_COLUMN_FIXTURE_H
#define ZUNT_TESTS_UI_GAME_SIDE_COLUMN_FIXTURE_H

// The side column's panels and windows in-process: the recording engine (7 px a character) with a
// recording UI sheet, the map view tests' world (the player at (100, 100, 7)), a temporary working
// folder for "zunt.cfg", a game world that is the current mode, and a real game protocol against the
// scripted server for the requests.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "tests/net/test_protocol.h"
#include "tests/render/map_view/map_ui_world.h"
#include "tests/render/render_env.h"
#include "tests/support/recording_engine.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_point.h"
#include "world/player_globals.h"
#include "world/types/client_version.h"

namespace side_test {

using testsupport::toHex;

// One request step: what the test does, and the message the server must receive ("" for none).
struct Step {
    const char* name;
    std::function<void()> act;
    std::string hex;
};

class SideColumnTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        GameConnectionTest::SetUp();
        engine.reset(new RecordingEngine());
        engine->m_uiSheet = engine->createSprite("Lumeth.pic", 3);
        currentEngine = engine.get();
        ASSERT_TRUE(map_test::loadMapTypes());
        map_test::resetMapWorld();
        options.battlemode = 1;
        options.chasemode = 0;
        options.safemode = false;
        options.inventory_collapsed = false;
        options.skillsh = options.battleh = options.viph = -1;
        tovelGlobalState::m_screenWidth = 800;
        tovelGlobalState::m_screenHeight = 600;
        lastMouseButton = 1;
        // Built before any connection: its own start-up requests are not the tests' business.
        world.reset(new GM_Gameworld());
        current.reset(new testsupport::ScopedGameMode(world.get()));
        world->m_desktop.SetWidth(800);
        world->m_desktop.SetHeight(600);
        // The game world's own screen stays out of the tests' paints and clicks.
        for (tovelContainer* child : world->m_desktop.m_children)
            child->SetVisible(false);
    }
    void TearDown() override
    {
        current.reset();
        world.reset();
        GameConnectionTest::TearDown();
        clearWorldModelForNewGame();
        map_test::unloadMapTypes();
        currentEngine = nullptr;
        engine.reset();
        options.protocol = 0;
        options.battlemode = 1;
        options.chasemode = 0;
        options.safemode = false;
        options.inventory_collapsed = false;
        options.skillsh = options.battleh = options.viph = -1;
        frameTick = 0;
        lastMouseButton = 1;
        PlayerGlobals* player = PlayerGlobals::getInstance();
        player->attackTargetId = player->followTargetId = 0;
        player->icons = 0;
        for (int i = 0; i < PlayerGlobals::STAT_COUNT; ++i)
            player->setStat(i, 0);
    }

    // The line of a key in the saved "zunt.cfg" (key="value"), or "" when the file or the key is
    // missing.
    std::string savedLine(const std::string& key) const
    {
        std::ifstream in(dir.file("zunt.cfg"));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.compare(0, key.size() + 1, key + "=") == 0)
                return line;
        }
        return "";
    }

    // A press and a release in the middle of the widget, through the desktop, with the button as
    // the game world records it.
    void click(tovelContainer& widget, int button = 1)
    {
        lastMouseButton = button;
        tovelPoint at((widget.m_clipRect.left + widget.m_clipRect.right) / 2,
                      (widget.m_clipRect.top + widget.m_clipRect.bottom) / 2);
        world->m_desktop.SendEvent(TOVEL_MOUSEDOWN, &at);
        world->m_desktop.SendEvent(TOVEL_MOUSEUP, &at);
        lastMouseButton = 1;
    }

    // Paints the desktop and keeps only what the paint drew.
    void paint()
    {
        engine->clearCalls();
        world->m_desktop.Paint();
    }

    // The UI-sheet blits of the last paint.
    std::vector<RecordedCall> sheetBlits() const
    {
        std::vector<RecordedCall> out;
        for (const RecordedCall& c : engine->callsOf(RecordedCall::BLIT))
            if (c.file == "Lumeth.pic" && c.index == 3)
                out.push_back(c);
        return out;
    }

    // Logs a character in on the scripted server of that version, lets the game world send
    // through it, runs the steps and checks that the server received exactly their messages, in
    // order.
    void expectRequests(int version, const std::vector<Step>& steps)
    {
        testsupport::ServerScript script;
        scriptGameLogin(script, version, "1122334455");
        size_t expected = 0;
        for (const Step& s : steps)
            if (!s.hex.empty()) {
                script.recv();
                ++expected;
            }
        script.quiet(0.2).close();
        testsupport::ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        ClientVersion::setInForce(version);
        settings->m_port = server.port();
        options.protocol = version;
        ProtocolGame* protocol = openGameConnection("1", "pw", "Name", false);
        ASSERT_NE(protocol, nullptr);
        EXPECT_TRUE(pumpUntil([&] { return protocol->getCharacterName().empty(); }));
        world->m_protocol = protocol;
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            s.act();
        }
        // The server's close goes to the recording mode: the game world would log in again.
        world->m_protocol = nullptr;
        {
            testsupport::ScopedGameMode closing(&mode);
            EXPECT_TRUE(pumpUntil([&] { return currentConnection->getState() == STATE_ERROR; }));
        }
        ASSERT_TRUE(server.finish());
        const testsupport::ServerConnection& conn = server.connections()[0];
        EXPECT_EQ(conn.error, "");
        EXPECT_EQ(toHex(conn.trailing), "");
        ASSERT_EQ(conn.frames.size(), expected + 1);
        size_t frame = 1;
        for (const Step& s : steps) {
            if (s.hex.empty())
                continue;
            EXPECT_EQ(toHex(conn.frames[frame].plain), s.hex) << s.name;
            ++frame;
        }
        delete currentConnection;
        currentConnection = nullptr;
    }

    render_test::TempDir dir{true};
    std::unique_ptr<RecordingEngine> engine;
    std::unique_ptr<GM_Gameworld> world;
    std::unique_ptr<testsupport::ScopedGameMode> current;
};

// A creature id as the entries and popups carry it.
inline void* idData(uint32_t id)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

// Runs f with standard output captured; what it printed.
inline std::string captured(const std::function<void()>& f)
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    f();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

}  // namespace side_test

#endif
