#ifndef ZUNT_TESTS_UI_GAME_SLOT_FIXTURE_H
#define ZUNT_TESTS_UI_GAME_SLOT_FIXTURE_H

// The item slot tests' world: object types with a stack, a container, a use-with item, a fluid,
// a large item and one without size; a game world current on a real 7.60 game connection to the
// scripted server, whose requests each step collects as the server received them; SDL's dummy
// video driver, so cursors and the modifier state are real.

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "net/protocol_settings.h"
#include "tests/net/test_protocol.h"
#include "tests/render/render_env.h"
#include "tests/support/recording_engine.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_point.h"
#include "toolkit/widgets/skin.h"
#include "tools/data_writers/dat_writer.h"
#include "ui/game/item_panel.h"
#include "world/container.h"
#include "world/container_registry.h"
#include "world/item.h"
#include "world/player_globals.h"
#include "world/types/client_version.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

namespace slot_test {

using testsupport::toHex;

// Item ids of the slot data file; every id from 100 to COINS exists.
enum : uint16_t {
    GROUND = 100,
    PLAIN = 101,
    CONTAINER = 102,
    RUNE = 103,  // used with a target
    FLUID = 104,  // fluid container: the count byte is the fluid kind
    BIG = 105,  // 2 x 2 cells
    FLAT = 106,  // width 0: no sprites
    WALL = 107,  // blocks walking
    COINS = 0x123,  // stackable
    UNKNOWN_ID = 0x200,
};

inline DatFile slotDat(DatLayout layout)
{
    DatFile dat(layout, datSignatureOfRow(datSignatureRowCount()));
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    dat.addItem();
    dat.addItem().container = true;
    dat.addItem().multiUse = true;
    dat.addItem().fluidContainer = true;
    dat.addItem().setSize(2, 2, 1, 1, 1, 1, 1).exactSize = 64;
    dat.addItem().setSize(0, 1, 1, 1, 1, 1, 1);
    dat.addItem().blocksWalk = true;
    while (dat.items.size() < size_t(COINS - 100))
        dat.addItem();
    dat.addItem().stackable = true;
    dat.addOutfit().setSize(1, 1, 1, 4, 1, 1, 1);
    dat.addEffect();
    dat.addMissile();
    return dat;
}

// Loads the types as 8.54 reads them (a container is not used with a target there).
inline bool loadSlotTypes()
{
    std::string bytes;
    if (!buildDatFile(slotDat(DatLayout::V780), &bytes))
        return false;
    return ObjectTypeRegistry::getInstance()->loadDataFileBytes(
        reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), 854);
}

inline void unloadSlotTypes()
{
    fflush(stdout);
    testing::internal::CaptureStdout();
    ObjectTypeRegistry::getInstance()->unloadDataFile();
    ObjectTypeRegistry::destroyInstance();
    fflush(stdout);
    testing::internal::GetCapturedStdout();
}

// A position as the game protocol writes it.
inline std::string pos(uint32_t x, uint32_t y, uint32_t z)
{
    const uint8_t b[5] = {uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8), uint8_t(z)};
    return toHex(b, 5);
}
inline std::string pos(const Position& p)
{
    return pos(p.x, p.y, p.z);
}
inline std::string u16(uint32_t v)
{
    const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
    return toHex(b, 2);
}
inline std::string u8(uint32_t v)
{
    const uint8_t b[1] = {uint8_t(v)};
    return toHex(b, 1);
}
// The address of place i of container c.
inline Position slotPos(int c, int i)
{
    return Position(0xFFFF, 0x40u | uint32_t(c), uint32_t(i));
}

// Container 0, "bag", of the registry: eight places, 37 coins, a rune, a container, one coin, then
// four empty.
inline Container* openBag()
{
    Container* bag = ContainerRegistry::getInstance()->newContainer(0);
    bag->name = "bag";
    bag->capacity = 8;
    bag->itemId = CONTAINER;
    bag->addItem(Item::createItem(COINS, 37));
    bag->addItem(Item::createItem(RUNE, 1));
    bag->addItem(Item::createItem(CONTAINER, 0));
    bag->addItem(Item::createItem(COINS, 1));
    return bag;
}

// The centre of a widget on the screen.
inline tovelPoint centre(tovelContainer* w)
{
    return tovelPoint(std::trunc((w->m_rect.left + w->m_rect.right) / 2),
                      std::trunc((w->m_rect.top + w->m_rect.bottom) / 2));
}

// A game world on a 7.60 game connection; requests(act) gives the messages act made, as hex, once
// finish() has collected what the server read.
class SlotWorldTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        GameConnectionTest::SetUp();
        render_test::startVideo(800, 600);
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        Uint8 data[8] = {0};
        Uint8 mask[8] = {0};
        engine->m_arrowCursor = SDL_CreateCursor(data, mask, 8, 8, 0, 0);
        engine->m_crosshairCursor = SDL_CreateCursor(data, mask, 8, 8, 4, 4);
        // The window looks, so title strips have their height.
        skin.load();
        ASSERT_TRUE(loadSlotTypes());
        // The game world reloads "Lumeth.dat" of the working folder when it ends.
        ASSERT_TRUE(writeDatFile(dir.file("Lumeth.dat"), slotDat(DatLayout::V780)));
        clearWorldModelForNewGame();
        PlayerGlobals::getInstance()->playerId = 0x10000001;
        PlayerGlobals::getInstance()->position = Position(100, 100, 7);
        options.classiccontrol = false;
        options.protocol = 854;
        options.consoleh = 168;
        SDL_SetModState(KMOD_NONE);
        lastMouseButton = 1;
        pointerX = pointerY = 0;
        tovelGlobalState::m_screenWidth = 800;
        tovelGlobalState::m_screenHeight = 600;

        testsupport::ServerScript script;
        scriptGameLogin(script, 760, "");
        script.waitClose(60);
        ASSERT_TRUE(server.start(script));
        ClientVersion::setInForce(760);
        settings->m_port = server.port();
        ProtocolGame* protocol = openGameConnection("1", "pw", "Name", false);
        ASSERT_NE(protocol, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return protocol->getCharacterName().empty() && unsent() == 0; }));
        loginBytes = produced();
        world.reset(new GM_Gameworld());
        worldCurrent.reset(new testsupport::ScopedGameMode(world.get()));
        world->m_desktop.SetWidth(800);
        world->m_desktop.SetHeight(600);
    }
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        worldCurrent.reset();
        world.reset();
        GameConnectionTest::TearDown();
        clearWorldModelForNewGame();
        unloadSlotTypes();
        skin.unload();
        currentEngine = nullptr;
        engine.reset();
        options.classiccontrol = false;
        options.protocol = 0;
        lastMouseButton = 1;
        pointerX = pointerY = 0;
    }

    size_t unsent() const { return currentConnection ? currentConnection->getUnsentSize() : 0; }
    size_t produced() const
    {
        return currentConnection ? currentConnection->getBytesSent() + currentConnection->getUnsentSize() : 0;
    }

    // Runs the step and files the bytes it sent under its name.
    void step(const std::string& name, const std::function<void()>& act)
    {
        const size_t before = produced();
        act();
        spans.push_back({name, before, produced()});
    }
    // Sends what is queued, closes the connection and splits what the server read by step.
    void finish()
    {
        ASSERT_NE(currentConnection, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return unsent() == 0; }));
        delete currentConnection;
        currentConnection = nullptr;
        if (world)
            world->m_protocol = nullptr;
        ASSERT_TRUE(server.finish());
        ASSERT_EQ(server.connections().size(), 1u);
        const std::vector<uint8_t>& trailing = server.connections()[0].trailing;
        for (const Span& s : spans) {
            std::vector<std::string> frames;
            size_t at = s.from - loginBytes;
            const size_t end = s.to - loginBytes;
            while (at + 2 <= end && end <= trailing.size()) {
                const size_t length = trailing[at] | size_t(trailing[at + 1]) << 8;
                if (at + 2 + length > end)
                    break;
                frames.push_back(toHex(trailing.data() + at + 2, length));
                at += 2 + length;
            }
            sent[s.name] = frames;
        }
    }

    // The modifier keys held from now on.
    static void hold(SDLMod mods) { SDL_SetModState(mods); }

    // The toolkit's side of a button going down and up on a widget, as the game world sends it: a
    // left release is a mouse-up, a right release a click.
    void press(const tovelPoint& at, int button)
    {
        lastMouseButton = button;
        tovelPoint p = at;
        world->m_desktop.SendEvent(TOVEL_MOUSEDOWN, &p);
    }
    void release(const tovelPoint& at, int button)
    {
        lastMouseButton = button;
        tovelPoint p = at;
        world->m_desktop.SendEvent(button == 1 ? TOVEL_MOUSEUP : TOVEL_MOUSECLICK, &p);
    }
    void click(tovelContainer* widget, int button)
    {
        press(centre(widget), button);
        release(centre(widget), button);
    }

    bool crosshairShown() const { return SDL_GetCursor() == engine->m_crosshairCursor; }
    bool arrowShown() const { return SDL_GetCursor() == engine->m_arrowCursor; }

    struct Span {
        std::string name;
        size_t from, to;
    };
    render_test::TempDir dir{true};
    std::unique_ptr<RecordingEngine> engine;
    testsupport::ScriptedServer server;
    std::unique_ptr<GM_Gameworld> world;
    std::unique_ptr<testsupport::ScopedGameMode> worldCurrent;
    size_t loginBytes = 0;
    std::vector<Span> spans;
    std::map<std::string, std::vector<std::string>> sent;
};

}  // namespace slot_test

#endif
