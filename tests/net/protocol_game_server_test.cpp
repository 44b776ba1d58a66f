// One version of each family against the scripted server over real TCP: after the login, one
// message chains enter game, the map with the player on its tile, a step, a creature move,
// health and a ping; one pong comes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/open_connection.h"
#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"
#include "tests/net/test_protocol.h"

using namespace gamewire;
using namespace gameworld;

namespace {

class ProtocolGameServerTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        GameConnectionTest::SetUp();
        const std::string dat = testsupport::gameFixtureDatBytes();
        ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
        if (!types->isLoaded)
            ASSERT_TRUE(types->loadDataFileBytes(reinterpret_cast<const uint8_t*>(dat.data()), dat.size(),
                                                 testsupport::GAME_FIXTURE_DAT_VERSION));
    }
    void TearDown() override
    {
        GameConnectionTest::TearDown();
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
    }
};

TEST_F(ProtocolGameServerTest, OneChainedMessageOfEachFamily)
{
    for (int version : {740, 780, 820, 830, 850, 854}) {
        SCOPED_TRACE(version);
        mode.clear();
        std::map<int, Bytes> strip;
        strip[6] = GameMessageWriter(version).item(fx::GROUND).bytes();
        const Bytes chain = GameMessageWriter(version)
                                .raw(worldMessage(version))
                                .step(0x66, 7, strip)
                                .creatureMove(100, 100, 7, 1, 101, 100, 7)
                                .u8(0x8C)
                                .u32(RAT)
                                .u8(30)
                                .ping()
                                .bytes();
        testsupport::ServerScript script;
        scriptGameLogin(script, version, "1122334455")
            .send(testsupport::toHex(chain))
            .recv()
            .quiet(0.2)
            .close();
        testsupport::ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        settings->m_clientVersion = version;
        settings->m_port = server.port();
        testing::internal::CaptureStdout();
        ASSERT_NE(openGameConnection("1", "pw", "Knight", false), nullptr);
        // Until the server's close has cleared the world: look before that.
        EXPECT_TRUE(pumpUntil([&] { return mode.has("onCreatureChange|2001|30"); }));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Entered game\n"), std::string::npos);
        EXPECT_EQ(tileText(101, 100, 7), "101 102 c1001");
        EXPECT_EQ(tileText(110, 100, 7), "100");
        EXPECT_EQ(playerText(), "p1001 @101,100,7 light 0,0 flag 0");
        EXPECT_EQ(creatureText(RAT), ratText(version).replace(4, 3, "h30"));
        EXPECT_EQ(mode.matching("onStepAccepted").size(), 1u);
        EXPECT_TRUE(mode.has("onCreatureMove|1001|100,100,7|101,100,7"));
        EXPECT_TRUE(pumpToEnd());
        ASSERT_TRUE(server.finish());
        const testsupport::ServerConnection& conn = server.connections()[0];
        ASSERT_EQ(conn.frames.size(), 2u);
        EXPECT_EQ(testsupport::toHex(conn.frames[1].plain), "1e");
        EXPECT_EQ(testsupport::toHex(conn.trailing), "");
        EXPECT_EQ(mode.events.back(), "onConnectionClosed");
        dropCurrentConnection();
        deleteDroppedConnections();
    }
}

}  // namespace
