#ifndef ZUNT_TESTS_UI_GAME_GAME_WINDOW_FIXTURE_H
#define ZUNT_TESTS_UI_GAME_GAME_WINDOW_FIXTURE_H

// The game-world windows in-process, in a working folder of their own: the recording engine (no
// video), the fixture data file's types (also as its "Lumeth.dat", which the game world's
// teardown loads again), a 656 x 520 toolkit screen, "aafont" measuring 6 px a character, and,
// when a test asks for one, a game world whose protocol talks to the scripted server, so the
// requests the windows send are checked as the server receives them.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "tests/net/test_protocol.h"
#include "tests/render/render_env.h"
#include "tests/support/game_messages.h"
#include "tests/support/recording_engine.h"
#include "tests/support/scoped_game_mode.h"
#include "tests/support/scripted_server.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "world/types/client_version.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace uitest {

inline float sixPixelsEach(const char* text, void*, float)
{
    return text ? 6.0f * static_cast<float>(std::string(text).size()) : 0.0f;
}

class GameWindowTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        GameConnectionTest::SetUp();
        previousEngine = currentEngine;
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        if (tovelFontEntry* aafont = tovelLookupFont("aafont"))
            aafont->SetSizeFunc(sixPixelsEach);
        const std::string dat = testsupport::gameFixtureDatBytes();
        // The game world's teardown loads "Lumeth.dat" again: the same types.
        if (FILE* f = fopen("Lumeth.dat", "wb")) {
            fwrite(dat.data(), 1, dat.size(), f);
            fclose(f);
        }
        ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION));
        previousWidth = tovelGlobalState::m_screenWidth;
        previousHeight = tovelGlobalState::m_screenHeight;
        tovelGlobalState::m_screenWidth = 656;
        tovelGlobalState::m_screenHeight = 520;
        options.hideofflinevips = false;
        lastMouseButton = 1;
    }
    void TearDown() override
    {
        endGame();
        quietly([] { clearWorldModelForNewGame(); });
        quietly([] {
            ObjectTypeRegistry::getInstance()->unloadDataFile();
            ObjectTypeRegistry::destroyInstance();
        });
        tovelGlobalState::m_screenWidth = previousWidth;
        tovelGlobalState::m_screenHeight = previousHeight;
        options.hideofflinevips = false;
        options.protocol = 0;
        lastMouseButton = 1;
        currentEngine = previousEngine;
        engine.reset();
        GameConnectionTest::TearDown();
    }

    // Runs f with standard output captured; what it printed is returned. Inside another
    // quietly the outer one keeps the output.
    static std::string quietly(const std::function<void()>& f)
    {
        static int depth = 0;
        if (depth > 0) {
            f();
            return std::string();
        }
        ++depth;
        fflush(stdout);
        testing::internal::CaptureStdout();
        f();
        fflush(stdout);
        --depth;
        return testing::internal::GetCapturedStdout();
    }

    // A game world, current, whose protocol is logged in at the scripted server of that version;
    // the server then reads `requests` frames and closes.
    void startGame(int version, size_t requests)
    {
        testsupport::ServerScript script;
        scriptGameLogin(script, version, "1122334455");
        // The game world's fight modes come first.
        for (size_t i = 0; i < requests + 1; ++i)
            script.recv();
        script.quiet(0.2).close();
        server.reset(new testsupport::ScriptedServer());
        ASSERT_TRUE(server->start(script));
        ClientVersion::setInForce(version);
        settings->m_port = server->port();
        options.protocol = version;
        ProtocolGame* protocol = nullptr;
        bool loggedIn = false;
        quietly([&] {
            protocol = openGameConnection("1", "pw", "Name", false);
            loggedIn = protocol && pumpUntil([&] { return protocol->getCharacterName().empty(); });
        });
        ASSERT_TRUE(loggedIn);
        startWorld();
        ASSERT_EQ(world->m_protocol, protocol);
    }
    // A game world without a connection: its requests go nowhere.
    void startWorld()
    {
        quietly([&] { world.reset(new GM_Gameworld()); });
        world->m_desktop.SetWidth(656);
        world->m_desktop.SetHeight(520);
        current.reset(new testsupport::ScopedGameMode(world.get()));
    }
    // The requests the server read after the login and the fight modes, as hex; the game world is
    // no longer current.
    std::vector<std::string> finishGame()
    {
        std::vector<std::string> sent;
        current.reset();
        if (!server)
            return sent;
        bool closed = false;
        quietly([&] { closed = pumpUntil([&] { return currentConnection->getState() == STATE_ERROR; }); });
        EXPECT_TRUE(closed);
        EXPECT_TRUE(server->finish());
        if (!server->connections().empty()) {
            const testsupport::ServerConnection& conn = server->connections()[0];
            EXPECT_EQ(conn.error, "");
            EXPECT_EQ(testsupport::toHex(conn.trailing), "") << "requests beyond those expected";
            for (size_t i = 1; i < conn.frames.size(); ++i)
                sent.push_back(testsupport::toHex(conn.frames[i].plain));
            EXPECT_FALSE(sent.empty()) << "the fight modes";
            if (!sent.empty()) {
                EXPECT_EQ(sent.front().substr(0, 2), "a0");
                sent.erase(sent.begin());
            }
        }
        server.reset();
        return sent;
    }
    void endGame()
    {
        current.reset();
        if (server)
            finishGame();
        quietly([&] { world.reset(); });
        dropCurrentConnection();
        deleteDroppedConnections();
    }

    // Paints the world's desktop as a frame does.
    void paint()
    {
        if (world)
            world->m_desktop.Paint();
    }

    // The test's working folder.
    render_test::TempDir folder{true};
    std::unique_ptr<RecordingEngine> engine;
    Engine* previousEngine = nullptr;
    float previousWidth = 0;
    float previousHeight = 0;
    std::unique_ptr<testsupport::ScriptedServer> server;
    std::unique_ptr<GM_Gameworld> world;
    std::unique_ptr<testsupport::ScopedGameMode> current;
};

// A mouse event at an absolute point, sent to the widget tree as the game world sends it.
inline bool sendMouse(tovelContainer& root, int type, float x, float y)
{
    tovelPoint p(x, y);
    return root.SendEvent(type, &p);
}

// A click: press and release at the point.
inline void clickAt(tovelContainer& root, float x, float y)
{
    sendMouse(root, TOVEL_MOUSEDOWN, x, y);
    sendMouse(root, TOVEL_MOUSEUP, x, y);
}

}  // namespace uitest

#endif
