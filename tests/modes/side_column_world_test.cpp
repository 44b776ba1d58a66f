// The side column inside a real game world on the SDL engine (SDL's dummy driver): the side windows
// it restores from the options, and the battle window fed by the real game parsers.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/support/game_messages.h"
#include "toolkit/tovel_global_state.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

using namespace modes_test;
using testsupport::GameMessageWriter;
namespace fx = testsupport::fixture;

namespace {

const uint32_t PLAYER = 0x10000001;
const uint32_t RAT = 0x40000001;
const uint32_t BAT = 0x40000002;
const uint32_t WOLF = 0x40000003;

// A game world as the login road makes it, over a game connection that has not connected, current
// for the test.
class SideColumnWorldTest : public MainMenuTest {
public:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        options.skillsh = options.battleh = options.viph = -1;
        clearWorldModelForNewGame();
    }
    void TearDown() override
    {
        deleteCurrentGameMode();
        dropCurrentConnection();
        deleteDroppedConnections();
        clearWorldModelForNewGame();
        options.skillsh = options.battleh = options.viph = -1;
        MainMenuTest::TearDown();
    }

    GM_Gameworld* make(int version)
    {
        deleteCurrentGameMode();
        deleteDroppedConnections();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        const std::string dat = testsupport::gameFixtureDatBytes();
        EXPECT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION));
        options.protocol = version;
        protocol = makeGameProtocol(version, "123", "password", "Knight", false);
        currentConnection = new Connection("127.0.0.1", 0, nullptr, protocol);
        tovelGlobalState::m_screenWidth = 800;
        tovelGlobalState::m_screenHeight = 600;
        quietly([&] { currentGameMode = new GM_Gameworld(); });
        return dynamic_cast<GM_Gameworld*>(currentGameMode);
    }
    void feed(const GameMessageWriter& message)
    {
        NetworkMessage m(NetworkMessage::READABLE);
        memcpy(m.getBuffer(), message.bytes().data(), message.size());
        m.setSize(static_cast<int>(message.size()));
        quietly([&] { protocol->onRecv(m); });
    }
    template <typename F>
    static void quietly(F f)
    {
        fflush(stdout);
        testing::internal::CaptureStdout();
        f();
        fflush(stdout);
        testing::internal::GetCapturedStdout();
    }

    ProtocolGame* protocol = nullptr;
};

// The three options as the file holds them: closed, minimised, a height, and a value below -1,
// which only an edited file holds, closed.
TEST_F(SideColumnWorldTest, SideWindowsRestoredFromTheOptions)
{
    options.skillsh = -5;
    options.battleh = 0;
    options.viph = 150;
    GM_Gameworld* w = make(854);
    SideButtonsPanel& side = w->m_sideButtons;
    EXPECT_FALSE(side.m_skillsWindow.m_window.IsVisible());
    EXPECT_FALSE(side.m_skillsButton.m_held);
    EXPECT_EQ(options.skillsh, -1);
    EXPECT_TRUE(side.m_battleWindow.m_window.IsVisible());
    EXPECT_TRUE(side.m_battleButton.m_held);
    EXPECT_EQ(side.m_battleWindow.m_window.GetHeight(), 0);
    EXPECT_TRUE(side.m_vipWindow.m_window.IsVisible());
    EXPECT_TRUE(side.m_vipButton.m_held);
    EXPECT_EQ(side.m_vipWindow.m_window.GetHeight(), 150);
}

// Creatures are announced before the parser gives them their tile: the entries of the map
// description's creatures are shown once they stand in view on the player's floor, one on another
// floor stays hidden, the player has none, and one that steps in later by a tile update is shown too.
TEST_F(SideColumnWorldTest, BattleEntriesOfTheParsedMapShowOnceTheCreaturesStand)
{
    for (int version : {760, 854}) {
        SCOPED_TRACE(version);
        GM_Gameworld* w = make(version);
        GameMessageWriter m(version);
        m.enterGame(PLAYER);
        std::map<int, testsupport::Bytes> tiles;
        auto tile = [&](int floorOrder, int column, int row, uint32_t id, const std::string& name) {
            GameMessageWriter t(version);
            t.item(fx::GROUND);
            testsupport::WireCreature c;
            if (id != 0)
                t.newCreature(0, id, name, c);
            tiles[GameMessageWriter::areaIndex(floorOrder, column, row, 18, 14)] = t.bytes();
        };
        tile(0, 7, 6, 0, "");
        tile(0, 8, 6, PLAYER, "Knight");
        tile(0, 9, 6, RAT, "Rat");
        tile(1, 10, 7, WOLF, "Wolf");  // floor 6
        m.mapDescription(100, 100, 7, tiles);
        feed(m);

        winBattle_t& battle = w->m_sideButtons.m_battleWindow;
        ASSERT_EQ(battle.m_entries.size(), 2u) << "the rat and the wolf, not the player";
        ASSERT_NE(battle.findEntry(RAT), nullptr);
        ASSERT_NE(battle.findEntry(WOLF), nullptr);
        EXPECT_TRUE(battle.findEntry(RAT)->m_panel.IsVisible());
        EXPECT_FALSE(battle.findEntry(WOLF)->m_panel.IsVisible());

        // A bat added to the tile west of the player.
        GameMessageWriter add(version);
        add.u8(0x6A).pos(99, 100, 7);
        if (version == 854)
            add.u8(1);  // the stack position, above the ground
        testsupport::WireCreature c;
        add.newCreature(0, BAT, "Bat", c);
        feed(add);
        ASSERT_NE(battle.findEntry(BAT), nullptr);
        EXPECT_TRUE(battle.findEntry(BAT)->m_panel.IsVisible());
    }
}

}  // namespace
