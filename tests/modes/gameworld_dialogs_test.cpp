// The game world's floating dialogs in-process on the SDL engine (SDL's dummy driver): each one
// shown comes to the front of the desktop, above the console panel at any console height, and
// lies whole inside the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/support/game_messages.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

using namespace modes_test;

namespace {

class GameworldDialogsTest : public MainMenuTest {
public:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        options.skillsh = -1;
        options.battleh = -1;
        options.viph = -1;
        clearWorldModelForNewGame();
        // The window skin gives the frames their edges, as in the client.
        skin.load();
    }
    void TearDown() override
    {
        deleteCurrentGameMode();
        dropCurrentConnection();
        deleteDroppedConnections();
        clearWorldModelForNewGame();
        options.consoleh = 168;
        MainMenuTest::TearDown();
        skin.unload();
    }

    // A game world on a screen w x h with that console height, current for the test.
    GM_Gameworld* make(float w, float h, int consoleh)
    {
        deleteCurrentGameMode();
        deleteDroppedConnections();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        ObjectTypeRegistry::destroyInstance();
        const std::string dat = testsupport::gameFixtureDatBytes();
        EXPECT_TRUE(ObjectTypeRegistry::getInstance()->loadDataFileBytes(
            reinterpret_cast<const uint8_t*>(dat.data()), dat.size(), testsupport::GAME_FIXTURE_DAT_VERSION));
        options.consoleh = consoleh;
        ProtocolGame* protocol = makeGameProtocol(854, "123", "password", "Knight", false);
        currentConnection = new Connection("127.0.0.1", 0, nullptr, protocol);
        tovelGlobalState::m_screenWidth = w;
        tovelGlobalState::m_screenHeight = h;
        testing::internal::CaptureStdout();
        GM_Gameworld* world = new GM_Gameworld();
        currentGameMode = world;
        testing::internal::GetCapturedStdout();
        return world;
    }
};

struct Dialog {
    const char* name;
    std::function<tovelContainer*(GM_Gameworld&)> show;
};

size_t placeOf(tovelContainer& desktop, tovelContainer* child)
{
    desktop.ApplyPendingRemovals();
    return static_cast<size_t>(std::find(desktop.m_children.begin(), desktop.m_children.end(), child) -
                               desktop.m_children.begin());
}

OutfitList twoOutfits()
{
    OutfitList list;
    for (uint16_t look : {128, 130}) {
        OutfitListEntry entry;
        entry.lookType = look;
        entry.name = look == 128 ? "Citizen" : "Hunter";
        list.push_back(entry);
    }
    return list;
}

// Every dialog the game world shows, shown the way its road shows it.
const std::vector<Dialog>& dialogs()
{
    static const std::vector<Dialog> all = {
        {"exit warning",
         [](GM_Gameworld& w) {
             w.onQuitRequest();
             return &w.m_exitWarningWindow.m_window;
         }},
        {"death",
         [](GM_Gameworld& w) {
             w.onDeath();
             return &w.m_deathWindow.m_window;
         }},
        {"move objects",
         [](GM_Gameworld& w) {
             w.beginDrag(Position(100, 100, 7), 1, testsupport::fixture::STACKABLE, 5);
             w.dropThing(Position(101, 100, 7));
             return &w.m_moveObjectsWindow.m_window;
         }},
        {"outfit",
         [](GM_Gameworld& w) {
             w.openOutfitWindow(Outfit{128, 0, 0, 0, 0, 0, 0}, twoOutfits());
             return &w.m_outfitWindow.m_window;
         }},
        {"VIP add",
         [](GM_Gameworld& w) {
             w.m_sideButtons.m_vipWindow.m_addDialog.show();
             return &w.m_sideButtons.m_vipWindow.m_addDialog.m_window;
         }},
        {"VIP edit",
         [](GM_Gameworld& w) {
             w.m_sideButtons.m_vipWindow.m_editDialog.show("Bob");
             return &w.m_sideButtons.m_vipWindow.m_editDialog.m_window;
         }},
        {"options chooser",
         [](GM_Gameworld& w) {
             GM_Gameworld::onOptionsClick(nullptr, nullptr);
             return &w.m_optionsWindows.window;
         }},
        {"general options",
         [](GM_Gameworld& w) {
             w.m_optionsWindows.winGeneral.open();
             return &w.m_optionsWindows.winGeneral.window;
         }},
        {"console options",
         [](GM_Gameworld& w) {
             w.m_optionsWindows.winConsole.open();
             return &w.m_optionsWindows.winConsole.window;
         }},
        {"graphics options",
         [](GM_Gameworld& w) {
             w.m_optionsWindows.winGraphics.open();
             return &w.m_optionsWindows.winGraphics.window;
         }},
        {"advanced graphics",
         [](GM_Gameworld& w) {
             w.m_optionsWindows.winAdvancedGraphics.open();
             return &w.m_optionsWindows.winAdvancedGraphics.window;
         }},
        {"hotkeys",
         [](GM_Gameworld& w) {
             w.m_optionsWindows.winHotkeys.open();
             return &w.m_optionsWindows.winHotkeys.window;
         }},
        {"network options",
         [](GM_Gameworld& w) {
             w.m_optionsWindows.winNetwork.open();
             return &w.m_optionsWindows.winNetwork.window;
         }},
    };
    return all;
}

// Each dialog, shown alone in a fresh world, on the smallest screen with its console and on
// larger ones with tall consoles: the desktop's topmost child, so above the console panel, and
// whole inside the window.
TEST_F(GameworldDialogsTest, ShownDialogsStandInFrontAndInsideTheWindow)
{
    struct Screen {
        float w, h;
        int consoleh;
    } const screens[] = {{656, 520, 168}, {1024, 768, 400}, {800, 952, 600}};
    for (const Screen& s : screens) {
        for (const Dialog& d : dialogs()) {
            SCOPED_TRACE(std::string(d.name) + " at " + std::to_string(int(s.w)) + " x " +
                         std::to_string(int(s.h)) + ", console " + std::to_string(s.consoleh));
            GM_Gameworld* w = make(s.w, s.h, s.consoleh);
            ASSERT_EQ(options.consoleh, s.consoleh);
            tovelContainer* window = d.show(*w);
            ASSERT_TRUE(window->IsVisible());
            // The topmost child, so above the console panel too.
            EXPECT_EQ(placeOf(w->m_desktop, window), w->m_desktop.m_children.size() - 1);
            EXPECT_GT(placeOf(w->m_desktop, window), placeOf(w->m_desktop, &w->m_consolePanel));
            EXPECT_GE(window->m_rect.left, 0);
            EXPECT_GE(window->m_rect.top, 0);
            EXPECT_LE(window->m_rect.right, s.w);
            EXPECT_LE(window->m_rect.bottom, s.h);
        }
    }
}

// The outfit dialog keeps its place at (200, 200) where it fits; on the smallest screen it moves
// only as far as its 498 x 344 frame needs, and a resize that leaves it outside moves it back in.
TEST_F(GameworldDialogsTest, OutfitDialogMovesOnlyAsFarAsTheWindowNeeds)
{
    GM_Gameworld* w = make(1024, 768, 168);
    tovelWindow& outfit = w->m_outfitWindow.m_window;
    w->openOutfitWindow(Outfit{128, 0, 0, 0, 0, 0, 0}, twoOutfits());
    EXPECT_EQ(outfit.GetX(), 200);
    EXPECT_EQ(outfit.GetY(), 200);
    ASSERT_EQ(outfit.m_rect.right - outfit.m_rect.left, 498);
    ASSERT_EQ(outfit.m_rect.bottom - outfit.m_rect.top, 344);

    // The player drags it to (500, 40); the screen shrinks to 656 x 520.
    outfit.SetPosition(500, 40);
    tovelGlobalState::m_screenWidth = 656;
    tovelGlobalState::m_screenHeight = 520;
    w->onResize(656, 520);
    EXPECT_EQ(outfit.GetX(), 656 - 498);
    EXPECT_EQ(outfit.GetY(), 40);

    // A fresh world on the smallest screen: the first opening moves it left and up.
    w = make(656, 520, 168);
    w->openOutfitWindow(Outfit{128, 0, 0, 0, 0, 0, 0}, twoOutfits());
    tovelWindow& small = w->m_outfitWindow.m_window;
    EXPECT_EQ(small.GetX(), 158);
    EXPECT_EQ(small.GetY(), 176);
    EXPECT_EQ(small.m_rect.right, 656);
    EXPECT_EQ(small.m_rect.bottom, 520);
    // Opened again after the player put it at (10, 10): it stays there.
    small.SetPosition(10, 10);
    w->openOutfitWindow(Outfit{128, 0, 0, 0, 0, 0, 0}, twoOutfits());
    EXPECT_EQ(small.GetX(), 10);
    EXPECT_EQ(small.GetY(), 10);
}

}  // namespace
