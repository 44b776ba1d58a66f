// Soak under the sanitizers: the map view draws a frame after every message of recorded-style
// sessions (walks, creatures, effects, missiles, rising texts, items coming and going), opens its
// menu and runs its entries, while the world is cleared and refilled between frames and menus
// outlive what they were opened on.
#include "render/map_view/map_ui.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "tests/render/render_env.h"
#include "tests/support/game_messages.h"
#include "tests/support/recording_engine.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/widgets/popup.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace {

// Starts the walks the server reports, as the game world does.
class WalkingWorld : public GM_Gameworld {
public:
    void onCreatureMove(uint32_t id, const Position&, const Position&) override
    {
        if (Creature* c = Creatures::getInstance()->getCreature(id))
            c->m_walkProgress = 0;
        m_mapUI.updateTopFloor();
    }
    void onCreatureAppear(uint32_t) override { m_mapUI.updateTopFloor(); }
};

void feed(ProtocolGame* protocol, const testsupport::Bytes& bytes)
{
    NetworkMessage m(NetworkMessage::READABLE);
    memcpy(m.getBuffer(), bytes.data(), bytes.size());
    m.setSize(static_cast<int>(bytes.size()));
    protocol->onRecv(m);
}

// Opens the menu on the player's cell and its neighbours and chooses every entry that stays in
// the client (the clipboard is left alone), the world changing between opening and choosing.
void useMenus(WalkingWorld& world, bool clearBeforeChoosing)
{
    MapUI& view = world.m_mapUI;
    const int t = static_cast<int>(32 * view.m_scale);
    for (int dc = -1; dc <= 1; ++dc)
        for (int dr = -1; dr <= 1; ++dr) {
            view.openPopupAt(view.m_x + (9 + dc) * t + t / 2, view.m_y + (7 + dr) * t + t / 2);
            Popup* popup = world.m_popup;
            if (!popup)
                continue;
            if (clearBeforeChoosing)
                clearWorldModel();
            for (const auto& item : popup->m_items)
                if (item->m_callback && item->m_callback != GM_Gameworld::onPopupCopyName)
                    item->m_callback(item.get());
            popup->m_done = true;
            world.renderScene();
        }
}

TEST(MapUISoak, FramesAndMenusOverAWorldClearedAndRefilled)
{
    // The protocol's error reports must not open a box on the display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The worlds' minimaps save their areas into the working folder when they go.
    render_test::TempDir folder(true);
    RecordingEngine engine;
    currentEngine = &engine;
    const std::string dat = testsupport::gameFixtureDatBytes();
    ASSERT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
        reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION));
    clearWorldModelForNewGame();
    options.protocol = 854;
    options.lighteffects = LIGHT_BETTER;
    frameTick = 100000;

    fflush(stdout);
    testing::internal::CaptureStdout();
    // A message refers to creatures the clear took away: the protocol reports it on standard error.
    testing::internal::CaptureStderr();
    size_t drawn = 0, names = 0;
    for (int version : {740, 854}) {
        for (int round = 0; round < 2; ++round) {
            ProtocolGame* protocol = makeGameProtocol(version, "123", "password", "Knight", false);
            ASSERT_NE(protocol, nullptr);
            Connection* connection = new Connection("127.0.0.1", 0, nullptr, protocol);
            currentConnection = connection;
            {
                WalkingWorld world;
                testsupport::ScopedGameMode current(&world);
                const std::vector<testsupport::SessionMessage> session =
                    testsupport::makeSession(version, 70);
                uint32_t last = 0;
                for (size_t i = 0; i < session.size(); ++i) {
                    const testsupport::SessionMessage& message = session[i];
                    frameTime = message.time - last;
                    frameTick = 100000 + message.time;
                    last = message.time;
                    feed(protocol, message.bytes);
                    world.renderScene();
                    drawn += static_cast<size_t>(engine.countOf(RecordedCall::STRETCH_BLIT));
                    names += static_cast<size_t>(engine.countOf(RecordedCall::DRAW_TEXT_CLAMPED));
                    engine.clearCalls();
                    if (i % 9 == 4)
                        useMenus(world, round == 1 && i % 2 == 1);
                    if (i % 23 == 22) {
                        // Cleared between two frames, drawn empty, then refilled by the session's
                        // opening messages.
                        clearWorldModel();
                        world.renderScene();
                        feed(protocol, session[0].bytes);
                        feed(protocol, session[1].bytes);
                        world.renderScene();
                        engine.clearCalls();
                    }
                }
                // A menu still open when the world goes away.
                world.m_mapUI.openPopupAt(world.m_mapUI.m_x + 9 * 38 + 19, world.m_mapUI.m_y + 7 * 38 + 19);
                clearWorldModel();
                world.renderScene();
            }
            EXPECT_EQ(currentConnection, nullptr) << "the game world's teardown ends its connection";
            deleteDroppedConnections();
            // The game world's teardown reloads the data file from the working folder, which has none.
            EXPECT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
                reinterpret_cast<const uint8_t*>(dat.data()), dat.size(),
                testsupport::GAME_FIXTURE_DAT_VERSION));
        }
    }
    fflush(stdout);
    const std::string out = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("Removed a distance shot"), std::string::npos);
    EXPECT_GT(drawn, 0u);
    EXPECT_GT(names, 0u);

    clearWorldModelForNewGame();
    for (int z = 0; z < Map::FLOOR_COUNT; ++z) {
        EXPECT_TRUE(Map::getInstance()->getDistanceEffects(static_cast<uint32_t>(z))->empty());
        EXPECT_TRUE(Map::getInstance()->getAnimatedTexts(static_cast<uint32_t>(z))->empty());
    }
    fflush(stdout);
    testing::internal::CaptureStdout();
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    ObjectTypeRegistry::destroyInstance();
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    // Every sprite made for the world is gone with it.
    EXPECT_EQ(engine.liveSprites, 0);
    currentEngine = nullptr;
    options.protocol = 0;
    options.lighteffects = 0;
    frameTick = 0;
    frameTime = 0;
}

}  // namespace
