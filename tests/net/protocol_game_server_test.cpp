// One version of each family against the scripted server over real TCP: after the login, one
// message chains enter game, the map with the player on its tile, a step, a creature move,
// health and a ping; another chains the player's, container, trade, shop, speech, text, outfit
// and VIP messages after the enter game. One pong comes back for each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/open_connection.h"
#include "tests/net/game_wire.h"
#include "tests/net/game_world_fixture.h"
#include "tests/net/test_protocol.h"
#include "world/types/client_version.h"

using namespace gamewire;
using namespace gameworld;

using Events = std::vector<std::string>;

namespace {

// The registry of object types is one shared instance, so this fixture fills it before a test and
// empties it afterwards. The world model is global too and has to be cleared along with it.
class ProtocolGameServerTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first. The type data is then loaded only when nothing is
        // loaded yet, and a failed load stops the test here, because items in the scripted
        // messages could not be understood without their types.
        GameConnectionTest::SetUp();
        const std::string dat = testsupport::gameFixtureDatBytes();
        ObjectTypeRegistry* types = ObjectTypeRegistry::getInstance();
        if (!types->isLoaded) {
            ASSERT_TRUE(types->loadDataFileBytes(reinterpret_cast<const uint8_t*>(dat.data()), dat.size(),
                                                 testsupport::GAME_FIXTURE_DAT_VERSION));
        }
    }
    void TearDown() override
    {
        // Teardown runs from the connection inwards: first what the base fixture holds, then the
        // world, and the type data last, so that the world is cleared while its types are still
        // loaded.
        GameConnectionTest::TearDown();
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
    }
};

TEST_F(ProtocolGameServerTest, OneChainedMessageOfEachFamily)
{
    for (int version : {740, 780, 820, 830, 850, 854}) {
        SCOPED_TRACE(version);
        // The recorder outlives each round of the loop. Without this, an event left by the
        // previous version could satisfy the checks of the next one.
        mode.clear();
        // Entry 6 of the strip is the one tile that the step uncovers with something on it. The
        // player goes from x 100 to 101, and the ground turns up at 110,100,7, nine columns east
        // of the new position, which the tile check below relies on.
        std::map<int, Bytes> strip;
        strip[6] = GameMessageWriter(version).item(fx::GROUND).bytes();
        // Everything travels in one message, so each handler must consume exactly its own bytes;
        // one byte too many or too few and the next opcode is read from the wrong place. The ping
        // stands last for that reason: its pong shows that the parser got through all that
        // precedes it.
        const Bytes chain = GameMessageWriter(version)
                                .raw(worldMessage(version))
                                .step(0x66, 7, strip)
                                .creatureMove(100, 100, 7, 1, 101, 100, 7)
                                .u8(0x8C)
                                .u32(RAT)
                                .u8(30)
                                .ping()
                                .bytes();
        // After the login the server sends the chain, takes one frame, which should be the pong,
        // stays quiet for 0.2 seconds so that a surplus answer would show up as trailing bytes,
        // and then closes.
        testsupport::ServerScript script;
        scriptGameLogin(script, version, "1122334455")
            .send(testsupport::toHex(chain))
            .recv()
            .quiet(0.2)
            .close();
        testsupport::ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        // The version in force and the port must both be set before the connection is opened. The
        // port is known only once the server has started.
        ClientVersion::setInForce(version);
        settings->m_port = server.port();
        testing::internal::CaptureStdout();
        ASSERT_NE(openGameConnection("1", "pw", "Knight", false), nullptr);
        // Until the server's close has cleared the world: look before that.
        EXPECT_TRUE(pumpUntil([&] { return mode.has("onCreatureChange|2001|30"); }));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Entered game\n"), std::string::npos);
        // The step shifts the map and the creature move then carries creature 1001 from x 100 to
        // 101, so it must now stand on the new tile, above the two items already there.
        EXPECT_EQ(tileText(101, 100, 7), "101 102 c1001");
        EXPECT_EQ(tileText(110, 100, 7), "100");
        EXPECT_EQ(playerText(), "p1001 @101,100,7 light 0,0 flag 0");
        // The rat must still match the description from the world message except for the three
        // characters at offset 4, which the health message turns into h30. This also catches a
        // health update that disturbs other fields.
        EXPECT_EQ(creatureText(RAT), ratText(version).replace(4, 3, "h30"));
        EXPECT_EQ(mode.matching("onStepAccepted").size(), 1u);
        EXPECT_TRUE(mode.has("onCreatureMove|1001|100,100,7|101,100,7"));
        EXPECT_TRUE(pumpToEnd());
        ASSERT_TRUE(server.finish());
        const testsupport::ServerConnection& conn = server.connections()[0];
        // Two frames are the login and a single pong, so the messages chained before the ping drew
        // no answer of their own.
        ASSERT_EQ(conn.frames.size(), 2u);
        EXPECT_EQ(testsupport::toHex(conn.frames[1].plain), "1e");
        EXPECT_EQ(testsupport::toHex(conn.trailing), "");
        EXPECT_EQ(mode.events.back(), "onConnectionClosed");
        // The connection is dropped and then deleted within the round, so the next version starts
        // without a current connection.
        dropCurrentConnection();
        deleteDroppedConnections();
    }
}

TEST_F(ProtocolGameServerTest, PlayerAndTextMessagesChainedAfterTheEnterGame)
{
    for (int version : {740, 780, 820, 830, 850, 854}) {
        SCOPED_TRACE(version);
        mode.clear();
        WireOutfit outfit;
        // A value of 255 does not fit a signed byte; it has to come back as 255, not -1, in the
        // printed outfit and in the outfit window event.
        outfit.head = 255;
        // Several records announce how many entries follow, and the writer calls after them must
        // supply just that many: the bag announces one item and gets the stack of 3, the first
        // trade offer announces one, the second none. A count that disagrees with its items would
        // shift all later messages in the chain.
        const Bytes chain = GameMessageWriter(version)
                                .raw(worldMessage(version))
                                .playerStats(testsupport::WireStats())
                                .playerSkills({1, 2, 3, 4, 5, 6, 7}, {})
                                .containerOpen(0, fx::PLAIN, "Bag", 4, 0, 1)
                                .countedItem(fx::STACKABLE, 3)
                                .u8(0x70)
                                .u8(0)
                                .item(fx::PLAIN_2)
                                .u8(0x78)
                                .u8(3)
                                .item(fx::PLAIN)
                                .tradeOffer(true, "Knight", 1)
                                .item(fx::PLAIN)
                                .tradeOffer(false, "Rat", 0)
                                .u8(0x7A)
                                .u8(1)
                                .shopOffer(fx::PLAIN, 0, "sword", 10, 5)
                                .playerGoods(500, {{fx::PLAIN, 1}})
                                .creatureSpeak(9, "Rat", 3, 1)
                                .pos(100, 101, 7)
                                .str("squeak")
                                .u8(0xB4)
                                .u8(17)
                                .str("Welcome")
                                .u8(0xC8)
                                .outfit(outfit)
                                .u8(1)
                                .u16(fx::OUTFIT)
                                .str("Citizen")
                                .u8(0)
                                .u8(0xD2)
                                .u32(42)
                                .str("Alice")
                                .u8(1)
                                .u8(0xDC)
                                .u8(3)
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
        ClientVersion::setInForce(version);
        settings->m_port = server.port();
        testing::internal::CaptureStdout();
        ASSERT_NE(openGameConnection("1", "pw", "Knight", false), nullptr);
        // Until the server's close has cleared the world: look before that.
        EXPECT_TRUE(pumpUntil([&] { return mode.has("showTutorialHint|3"); }));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find("Current outfit: 128 - 255 0 0 0 - 0\n"), std::string::npos) << out;
        // The bag was opened holding the stack 106:3, and the item added afterwards, 111, is
        // listed before it: additions go to the front of a container.
        EXPECT_EQ(containerText(ContainerRegistry::getInstance()->getContainer(0)),
                  "Bag i105 cap4 p0: 111 106:3");
        EXPECT_EQ(containerText(ContainerRegistry::getInstance()->getOwnOffer()), "Knight i0 cap1 p0: 105");
        EXPECT_EQ(containerText(ContainerRegistry::getInstance()->getCounterOffer()), "Rat i0 cap0 p0:");
        EXPECT_EQ(inventoryText(), "3=105");
        EXPECT_EQ(vipText(), "42 Alice on");
        EXPECT_EQ(PlayerGlobals::getInstance()->money, 500u);
        // Seven skill levels were sent, and the last of them, 7, is read back under index 8, so
        // the order on the wire is not simply the index used here.
        EXPECT_EQ(PlayerGlobals::getInstance()->getSkill(8, 0), 7u);
        // The same speech is written for every version, but at 7.40 the number 9 and the level 3
        // are reported as 0, whereas from 7.80 on both come through.
        const std::string said = version >= 780 ? "9|Rat|3" : "0|Rat|0";
        // The order is that of the chain. The text message is always sent with mode byte 17, which
        // is reported as 25 from 8.20 on and unchanged before that.
        const Events expected = {"onStatsChange",
                                 "onSkillsChange",
                                 "openContainer|0",
                                 "openTrade|1",
                                 "openTrade|0",
                                 "openShop|1|sword,105,0,10,5,0",
                                 "onPlayerMoney|500",
                                 "onPublicSpeak|1|" + said + "|100,101,7|squeak",
                                 std::string("onTextMessage|") + (version >= 820 ? "25" : "17") + "|Welcome",
                                 "openOutfitWindow|128,255,0,0,0,0,0|1|128,Citizen,0",
                                 "onVipState|42|Alice|1",
                                 "showTutorialHint|3"};
        // The world message's events come first.
        Events chained;
        // Collection starts at the first stats event and then keeps everything up to the tutorial
        // hint, so an unexpected event between the two makes the comparison fail, as does a
        // missing or misplaced one.
        for (const std::string& e : mode.events) {
            if (e == "onStatsChange" || !chained.empty())
                chained.push_back(e);
            if (e == "showTutorialHint|3")
                break;
        }
        EXPECT_EQ(chained, expected);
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
