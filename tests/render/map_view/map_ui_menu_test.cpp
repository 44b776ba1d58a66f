#include "render/map_view/map_ui.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/clipboard.h"
#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "net/protocol_settings.h"
#include "tests/net/test_protocol.h"
#include "tests/render/map_view/map_ui_world.h"
#include "tests/render/render_env.h"
#include "tests/support/private_session.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/recording_game_world_actions.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_point.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/types/client_version.h"

using namespace map_test;
using testsupport::toHex;

namespace {

// The cells of the menu tests at scale 1 (origin -64): a pixel inside cell (c, r).
int pixelX(int c)
{
    // Cell 5 gives -64 + 160 + 5 = 101. Cells 0 and 1 come out negative (-59 and -27), left of the
    // window, so cell 2 is the first with a pixel on screen.
    return -64 + 32 * c + 5;
}
int pixelY(int r)
{
    // The player's row 7 gives -64 + 224 + 5 = 165. Cells map to the world as x = 91 + c and y =
    // 93 + r while the player stands on (100, 100), which is cell (9, 7).
    return -64 + 32 * r + 5;
}

// The world of the menu: items in cell (5, 5), a monster in (6, 5), a player-like "Bob" in
// (7, 5), a multi-use item in (8, 5) and the player in the centre.
const uint32_t MONSTER_ID = 0x40000001;
// An id above 0x7FFFFFFF would change its value if it passed through a signed 32-bit integer on
// its way into an entry's data or a request.
const uint32_t BOB_ID = 0x90000001;  // bit 28 set, bit 29 clear, and above 0x7FFFFFFF
const Position ITEMS_AT(96, 98, 7);
const Position MONSTER_AT(97, 98, 7);
const Position BOB_AT(98, 98, 7);
const Position RUNE_AT(99, 98, 7);

// Plain pointers into the world model, there so that a test can change shields, ids or items after
// the world is built. They must not be used after the next resetMapWorld.
struct MenuWorld {
    Tile* items;
    Creature* monster;
    Creature* bob;
    Creature* player;
};

// Expects a freshly reset map and sets no shields. The ground goes on each tile first, so the item
// above it has stack position 1, the number the look, use and "Use with..." checks later expect.
MenuWorld makeMenuWorld()
{
    MenuWorld w;
    w.items = tileAt(ITEMS_AT.x, ITEMS_AT.y, ITEMS_AT.z);
    put(w.items, groundOf(7));
    put(w.items, PLAIN);
    Tile* monsterTile = tileAt(MONSTER_AT.x, MONSTER_AT.y, MONSTER_AT.z);
    put(monsterTile, groundOf(7));
    w.monster = addCreature(MONSTER_ID, "rat", monsterTile);
    Tile* bobTile = tileAt(BOB_AT.x, BOB_AT.y, BOB_AT.z);
    put(bobTile, groundOf(7));
    w.bob = addCreature(BOB_ID, "Bob", bobTile);
    Tile* rune = tileAt(RUNE_AT.x, RUNE_AT.y, RUNE_AT.z);
    put(rune, groundOf(7));
    put(rune, MULTI_USE);
    Tile* centre = tileAt(100, 100, 7);
    put(centre, groundOf(7));
    w.player = addCreature(PLAYER_ID, "me", centre);
    return w;
}

// A menu filled for a point, as the game world fills it: the view is its subject.
std::unique_ptr<Popup> fill(MapUI& view, int x, int y)
{
    // The caller owns the popup and with it the entries. The point is a local of this function, so
    // it serves the menu only while fillPopup runs.
    std::unique_ptr<Popup> popup(new Popup());
    popup->m_subject = &view;
    tovelPoint point(static_cast<float>(x), static_cast<float>(y));
    fflush(stdout);
    // What fillPopup prints is thrown away to keep the test log readable. Googletest allows one
    // stdout capture at a time, so fill must not be called between another CaptureStdout and its
    // GetCapturedStdout.
    testing::internal::CaptureStdout();
    MapUI::fillPopup(popup.get(), &view, &point);
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    return popup;
}

// Captions in menu order with the "-" separators included, so comparing two lists also checks the
// order and the grouping.
std::vector<std::string> captions(const Popup& popup)
{
    std::vector<std::string> out;
    for (const auto& item : popup.m_items)
        out.push_back(item->m_text);
    return out;
}

// Gives the first entry with exactly this caption, or nullptr. The popup still owns the entry: in
// choose(entry(*fill(...), ...)) the temporary popup lives to the end of the whole statement, but
// a pointer kept for longer needs a popup that is kept too.
PopupItem* entry(const Popup& popup, const std::string& caption)
{
    for (const auto& item : popup.m_items)
        if (item->m_text == caption)
            return item.get();
    return nullptr;
}

// Runs the callback as a click would, handing it the entry itself so that it can reach m_data. A
// missing entry fails the test here, but the assertion leaves only this function and the caller
// goes on.
void choose(PopupItem* item)
{
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->m_callback, nullptr);
    item->m_callback(item);
}

// Packs a number into an entry's data pointer. Going through uintptr_t keeps the value unsigned,
// so 0x90000001 is not sign-extended on a 64-bit build; idData(0) is a null pointer.
void* idData(uint32_t id)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

// Fixture for the tests that need no connection: a recording engine, the map types, an empty world
// and scale 1, the scale for which pixelX and pixelY are worked out.
class MapUIMenuTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine.reset(new RecordingEngine());
        // currentEngine does not own the engine, it only points to what the fixture holds;
        // TearDown clears it before the engine is destroyed so that it never dangles.
        currentEngine = engine.get();
        ASSERT_TRUE(loadMapTypes());
        resetMapWorld();
        options.stretchgame = true;
    }
    void TearDown() override
    {
        // The world is emptied while its types are still loaded, and the types go after it. The
        // options and frameTick are then put back so that the next test does not inherit them.
        clearWorldModelForNewGame();
        unloadMapTypes();
        currentEngine = nullptr;
        engine.reset();
        options.stretchgame = false;
        options.protocol = 0;
        frameTick = 0;
    }

    std::unique_ptr<RecordingEngine> engine;
    // Built with the fixture, so it exists before SetUp loads the types and lasts until TearDown
    // has unloaded them.
    MapTypesFolder folder;
};

// Runs a table of worlds through the menu and compares the full caption list, so an extra entry, a
// missing one or a changed order fails as well.
TEST_F(MapUIMenuTest, EntriesAndCaptionsFollowTheTileTheCreatureAndTheParty)
{
    struct Case {
        const char* name;
        int column, row;  // (5, 5) items, (6, 5) monster, (7, 5) Bob, (8, 5) multi-use, (9, 7) oneself
        // playerShield goes to the player's own creature and creatureShield to Bob; the monster's
        // shield is left alone.
        uint32_t playerShield, creatureShield;
        int version;  // option protocol
        // Runs after the world is built and the shields are set, and before the view is drawn;
        // null leaves the world as it is.
        std::function<void(MenuWorld&)> change;
        std::vector<std::string> entries;
    };
    const std::vector<std::string> lookUse = {"Look (Shift)", "Use (Ctrl)"};
    // Takes the first list by value and appends to that copy, so the shared lists below stay
    // unchanged from case to case.
    auto with = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> fight = {"-", "Attack (Alt)", "Follow"};
    const std::vector<std::string> copy = {"-", "Copy Name"};
    // Stops before the party entry, which stands between "Ignore Bob" and the separator of "Copy
    // Name". Each case adds its own party entry, or none, and then the copy group.
    const std::vector<std::string> bob =
        with(with(lookUse, fight), {"-", "Message to Bob", "Add to VIP list", "Ignore Bob"});
    const std::vector<std::string> self = with(lookUse, {"-", "Set Outfit..."});
    // With the player moved to floor 6, Bob's tile on floor 7 appears one cell further right and
    // down, at (8, 6) instead of (7, 5), and his menu shrinks to that of a monster. Shared
    // experience is missing at 780 and present at 800 and 854.
    const std::vector<Case> cases = {
        {"bare ground", 4, 5, 0, 0, 854, [](MenuWorld&) { put(tileAt(95, 98, 7), groundOf(7)); }, lookUse},
        {"ordinary item", 5, 5, 0, 0, 854, nullptr, lookUse},
        {"container",
         5,
         5,
         0,
         0,
         854,
         [](MenuWorld& w) { w.items->addThing(Item::createItem(CONTAINER, 0), true); },
         {"Look (Shift)", "Open (Ctrl)"}},
        {"multi-use item", 8, 5, 0, 0, 854, nullptr, {"Look (Shift)", "Use with... (Ctrl)"}},
        {"monster", 6, 5, 0, 0, 854, nullptr, with(with(lookUse, fight), copy)},
        {"monster with bits 28 and 29", 6, 5, 0, 0, 854, [](MenuWorld& w) { w.monster->id = 0x30000001; },
         with(with(lookUse, fight), copy)},
        {"creature without ground", 6, 5, 0, 0, 854,
         [](MenuWorld&) {
             Tile* t = Map::getInstance()->getTile(MONSTER_AT.x, MONSTER_AT.y, MONSTER_AT.z);
             // With the ground gone the creature is alone on the tile, and the menu loses "Use
             // (Ctrl)" while "Look (Shift)" stays. The ground has to be deleted here once it is
             // off the tile.
             Thing* ground = t->getGround();
             t->removeThing(ground);
             delete ground;
         },
         with(with({"Look (Shift)"}, fight), copy)},
        {"player-like, shields 0", 7, 5, 0, 0, 854, nullptr, with(with(bob, {"Invite to Party"}), copy)},
        {"player-like, invited", 7, 5, 0, 1, 854, nullptr,
         with(with(bob, {"Accept Bob's Invitation"}), copy)},
        {"player-like, a leader inviting", 7, 5, 4, 0, 854, nullptr,
         with(with(bob, {"Invite to Party"}), copy)},
        {"player-like, invited by the leader", 7, 5, 10, 2, 854, nullptr,
         with(with(bob, {"Revoke Bob's Invitation"}), copy)},
        {"player-like, in the leader's party", 7, 5, 6, 3, 854, nullptr,
         with(with(bob, {"Pass Leadership To Bob"}), copy)},
        {"player-like, asked by a member", 7, 5, 3, 0, 854, nullptr, with(bob, copy)},
        {"player-like, another party's member", 7, 5, 0, 3, 854, nullptr, with(bob, copy)},
        {"player-like one floor below, seen through a gap", 8, 6, 0, 0, 854,
         [](MenuWorld&) { PlayerGlobals::getInstance()->position = Position(100, 100, 6); },
         with(with(lookUse, fight), copy)},
        {"oneself, shield 0", 9, 7, 0, 0, 854, nullptr, with(self, copy)},
        {"oneself, shield 4, 8.54", 9, 7, 4, 0, 854, nullptr,
         with(with(self, {"Leave Party", "Enable Shared Experience"}), copy)},
        {"oneself, shield 6, 8.54", 9, 7, 6, 0, 854, nullptr,
         with(with(self, {"Leave Party", "Disable Shared Experience"}), copy)},
        {"oneself, shield 4, 7.80", 9, 7, 4, 0, 780, nullptr, with(with(self, {"Leave Party"}), copy)},
        {"oneself, shield 4, 8.00", 9, 7, 4, 0, 800, nullptr,
         with(with(self, {"Leave Party", "Enable Shared Experience"}), copy)},
        {"oneself, a member (shield 3)", 9, 7, 3, 0, 854, nullptr, with(with(self, {"Leave Party"}), copy)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty map, because shields, ids and items changed by the case
        // before would otherwise leak into this one.
        resetMapWorld();
        options.stretchgame = true;
        options.protocol = c.version;
        MenuWorld w = makeMenuWorld();
        w.player->shield = c.playerShield;
        w.bob->shield = c.creatureShield;
        if (c.change)
            c.change(w);
        // No game world is needed here: the entries depend on the tile, the creatures, the shields
        // and the protocol option.
        MapUI view(nullptr);
        view.renderScene();
        std::unique_ptr<Popup> popup = fill(view, pixelX(c.column), pixelY(c.row));
        EXPECT_EQ(captions(*popup), c.entries);
    }
}

// What each entry carries: the view for those that read the clicked tile and creature, the
// creature id whole for the party entries and "Copy Name", 1 or 0 for shared experience.
TEST_F(MapUIMenuTest, EntriesCarryTheirCallbacksAndData)
{
    MenuWorld w = makeMenuWorld();
    MapUI view(nullptr);
    view.renderScene();
    std::unique_ptr<Popup> onBob = fill(view, pixelX(7), pixelY(5));
    // Filling the menu also stores the clicked tile and creature in the view. The entries that
    // carry the view depend on these fields, so a later fill of the same view changes what they
    // act on.
    EXPECT_EQ(view.m_clickedPos, BOB_AT);
    EXPECT_EQ(view.m_clickedCreatureId, BOB_ID);
    struct Expect {
        const char* caption;
        PopupCallback callback;
        void* data;
    };
    const Expect bob[] = {
        {"Look (Shift)", MapUI::onPopupLook, &view},
        {"Use (Ctrl)", MapUI::onPopupUse, &view},
        {"Attack (Alt)", MapUI::onPopupAttack, &view},
        {"Follow", MapUI::onPopupFollow, &view},
        {"Message to Bob", MapUI::onPopupMessageTo, &view},
        {"Add to VIP list", MapUI::onPopupAddVip, &view},
        {"Ignore Bob", MapUI::onPopupIgnore, nullptr},
        {"Invite to Party", MapUI::onPopupInviteToParty, idData(BOB_ID)},
        {"Copy Name", GameWorldActions::onPopupCopyName, idData(BOB_ID)},
    };
    for (const Expect& e : bob) {
        PopupItem* item = entry(*onBob, e.caption);
        ASSERT_NE(item, nullptr) << e.caption;
        EXPECT_EQ(item->m_callback, e.callback) << e.caption;
        EXPECT_EQ(item->m_data, e.data) << e.caption;
    }
    // Separators are ordinary entries with the caption "-", told apart by having no callback.
    for (const auto& item : onBob->m_items) {
        if (item->m_text == "-") {
            EXPECT_EQ(item->m_callback, nullptr);
        }
    }

    // Oneself: the clicked creature stays the one of the menu before.
    w.player->shield = 4;
    std::unique_ptr<Popup> onMe = fill(view, pixelX(9), pixelY(7));
    // The clicked position moves to the player's tile although the creature id does not, so the
    // two fields can belong to different clicks.
    EXPECT_EQ(view.m_clickedPos, Position(100, 100, 7));
    EXPECT_EQ(view.m_clickedCreatureId, BOB_ID);
    const Expect me[] = {
        {"Set Outfit...", MapUI::onPopupSetOutfit, nullptr},
        {"Leave Party", MapUI::onPopupLeaveParty, nullptr},
        {"Enable Shared Experience", MapUI::onPopupSharedExperience, idData(1)},
        {"Copy Name", GameWorldActions::onPopupCopyName, idData(PLAYER_ID)},
    };
    for (const Expect& e : me) {
        PopupItem* item = entry(*onMe, e.caption);
        ASSERT_NE(item, nullptr) << e.caption;
        EXPECT_EQ(item->m_callback, e.callback) << e.caption;
        EXPECT_EQ(item->m_data, e.data) << e.caption;
    }
    // Shield 8 leads to "Disable Shared Experience" just as 6 does in the table above. Its data is
    // 0, a null pointer, which here means "off" and not "no data".
    w.player->shield = 8;
    std::unique_ptr<Popup> disable = fill(view, pixelX(9), pixelY(7));
    PopupItem* off = entry(*disable, "Disable Shared Experience");
    ASSERT_NE(off, nullptr);
    EXPECT_EQ(off->m_data, idData(0));

    // The version from the data files when the option names none.
    render_test::TempDir dir(true);
    const DatSignatureRow& row = datSignatureRowAt(datSignatureRowCount());
    // Writes the value low byte first, so 0x01020304 becomes 04 03 02 01. Each file below consists
    // of these four bytes alone.
    auto signature = [](uint32_t v) {
        return std::vector<uint8_t>{uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    };
    options.protocol = 0;
    w.player->shield = 4;
    // With protocol 0 and the signature files not yet written, no version allows the entry. The
    // same view offers it once the files exist, so the version is worked out when a menu is
    // filled.
    EXPECT_EQ(entry(*fill(view, pixelX(9), pixelY(7)), "Enable Shared Experience"), nullptr);
    ASSERT_TRUE(writeBytes(dir.file("Lumeth.dat"), signature(row.dat)));
    ASSERT_TRUE(writeBytes(dir.file("Lumeth.spr"), signature(row.spr)));
    ASSERT_TRUE(writeBytes(dir.file("Lumeth.pic"), signature(row.pic)));
    // At 780 the entry is missing, so a row of that version or older could not show that the files
    // were read.
    ASSERT_GT(row.version, 780);
    EXPECT_NE(entry(*fill(view, pixelX(9), pixelY(7)), "Enable Shared Experience"), nullptr);
}

TEST_F(MapUIMenuTest, IgnoreShowsTheUnfinishedBoxAndSendsNothing)
{
    testsupport::RecordingGameMode mode;
    testsupport::ScopedGameMode current(&mode);
    makeMenuWorld();
    testsupport::RecordingGameWorldActions world;
    MapUI view(&world);
    view.renderScene();
    choose(entry(*fill(view, pixelX(7), pixelY(5)), "Ignore Bob"));
    // The message box goes to the current game mode, not to the view's game world, whose call list
    // stays empty.
    EXPECT_EQ(mode.events,
              std::vector<std::string>{"showMessageBox|This functionality is not yet finished|TODO"});
    EXPECT_EQ(world.calls, std::vector<std::string>{});
}

// The right click asks the view's own game world for the menu, with the view as its subject; the
// entries that act on the game world reach that one, and a view without one opens no menu.
TEST_F(MapUIMenuTest, TheMenuAndItsEntriesActOnTheViewsGameWorld)
{
    makeMenuWorld();
    testsupport::RecordingGameWorldActions world;
    MapUI view(&world);
    view.renderScene();
    testing::internal::CaptureStdout();
    view.openPopupAt(pixelX(7), pixelY(5));
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(world.calls, std::vector<std::string>{"openPopup"});
    ASSERT_NE(world.popup, nullptr);
    EXPECT_EQ(world.popup->m_subject, &view);
    EXPECT_EQ(entry(*world.popup, "Message to Bob")->m_data, &view);

    // Drops the "openPopup" call so that the list below holds just what the entries cause. The
    // later fill calls go straight to fillPopup and do not ask the game world for a menu.
    world.calls.clear();
    choose(entry(*world.popup, "Message to Bob"));
    choose(entry(*fill(view, pixelX(8), pixelY(5)), "Use with... (Ctrl)"));
    choose(entry(*fill(view, pixelX(9), pixelY(7)), "Set Outfit..."));
    EXPECT_EQ(world.calls, (std::vector<std::string>{"findConsole|Bob|create", "setActiveConsole|Bob",
                                                     "beginUseWith|" + std::to_string(MULTI_USE) + "|1|" +
                                                         testsupport::RecordingGameWorldActions::pos(RUNE_AT),
                                                     "onPopupSetOutfit"}));

    // Without a game world: no menu, and the entries of a menu filled anyway do nothing.
    MapUI alone(nullptr);
    alone.renderScene();
    testing::internal::CaptureStdout();
    alone.openPopupAt(pixelX(7), pixelY(5));
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    choose(entry(*fill(alone, pixelX(7), pixelY(5)), "Message to Bob"));
    choose(entry(*fill(alone, pixelX(9), pixelY(7)), "Set Outfit..."));
    EXPECT_EQ(world.calls.size(), 4u);
}

// Right clicks open the menu only strictly inside 2t < x < 17t and 2t < y < 13t, over a tile that
// can be seen; a right click while it is open closes it.
TEST_F(MapUIMenuTest, OpenPopupAtOpensOnlyInsideTheBoundsOverASeenTile)
{
    struct Case {
        bool stretch;
        int x, y;
        bool opens;
    };
    // At scale 1 a tile is 32 pixels: x = 540 is below 17 x 32 = 544, yet (540 + 64) / 32 gives
    // column 18, one past the last. At 1.1875 a tile is 38 pixels and the origin -76: y = 455
    // gives 531 / 38 = 13, the last row, while 456 gives exactly 14.
    const Case cases[] = {
        {true, 64, 200, false},   {true, 65, 200, true},   {true, 300, 64, false},
        {true, 300, 65, true},    {true, 540, 200, false},  // column 18: no cell
        {true, 300, 415, false},  // row 14
        {false, 76, 200, false},  {false, 77, 200, true},  {false, 540, 200, true},
        {false, 645, 200, false}, {false, 300, 455, true}, {false, 300, 456, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y) + (c.stretch ? " at 1" : " at 1.1875"));
        resetMapWorld();
        options.stretchgame = c.stretch;
        // Ground on all 18 x 14 cells, so a click that opens nothing is refused for its position
        // and not because a tile is missing.
        for (uint32_t x = 91; x <= 108; ++x)
            for (uint32_t y = 93; y <= 106; ++y)
                put(tileAt(x, y, 7), groundOf(7));
        GM_Gameworld world;
        testsupport::ScopedGameMode current(&world);
        MapUI& view = world.m_mapUI;
        // The view's own size, not the game world's layout.
        view.m_width = 576;
        // 576 x 448 is 18 x 14 cells of 32 pixels.
        view.m_height = 448;
        view.renderScene();
        testing::internal::CaptureStdout();
        view.openPopupAt(c.x, c.y);
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(world.m_popup != nullptr, c.opens);
        if (!c.opens)
            continue;
        EXPECT_EQ(captions(*world.m_popup), (std::vector<std::string>{"Look (Shift)", "Use (Ctrl)"}));
        EXPECT_FALSE(world.m_popup->m_done);
        // A second right click closes it; the next frame removes it.
        view.openPopupAt(c.x, c.y);
        // Closing only marks the popup as done. The object stays in m_popup until renderScene
        // removes it, so code that runs in between can still meet a finished popup.
        EXPECT_TRUE(world.m_popup->m_done);
        testing::internal::CaptureStdout();
        world.renderScene();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Removing popup\n");
        EXPECT_EQ(world.m_popup, nullptr);
    }

    // Too dark to see: no menu, one console line.
    resetMapWorld();
    options.stretchgame = true;
    put(tileAt(96, 98, 7), groundOf(7));
    PlayerGlobals::getInstance()->worldLightLevel = 0;
    GM_Gameworld world;
    testsupport::ScopedGameMode current(&world);
    world.m_mapUI.renderScene();
    testing::internal::CaptureStdout();
    world.m_mapUI.openPopupAt(pixelX(5), pixelY(5));
    fflush(stdout);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(world.m_popup, nullptr);
    // The single entry on the first console is the sign that the refused click was reported and
    // not silently dropped.
    EXPECT_EQ(world.m_consoles.front()->m_entries.size(), 1u);
}

// The game world's popup opens right of and below the pointer, flipped at the window's edges.
TEST_F(MapUIMenuTest, GameWorldPlacesThePopupInsideTheWindow)
{
    makeMenuWorld();
    GM_Gameworld world;
    testsupport::ScopedGameMode current(&world);
    world.m_mapUI.renderScene();
    tovelGlobalState::m_screenWidth = 656;
    tovelGlobalState::m_screenHeight = 520;
    struct Case {
        int32_t px, py;
        float x, y;
    };
    // The monster's menu: 7 entries, 108 pixels of panel, 120 wide.
    const Case cases[] = {
        {100, 100, 100, 100}, {600, 100, 480, 100}, {100, 450, 100, 342}, {536, 412, 536, 412}};
    for (const Case& c : cases) {
        // The panel is placed by the global pointer position, while the pixel given to openPopupAt
        // chooses the tile. That is why the same monster serves each case.
        pointerX = c.px;
        pointerY = c.py;
        testing::internal::CaptureStdout();
        world.m_mapUI.openPopupAt(pixelX(6), pixelY(5));
        fflush(stdout);
        testing::internal::GetCapturedStdout();
        ASSERT_NE(world.m_popup, nullptr);
        EXPECT_EQ(world.m_popup->m_panel.GetWidth(), 120);
        EXPECT_EQ(world.m_popup->m_panel.GetHeight(), 108);
        EXPECT_EQ(world.m_popup->m_panel.GetX(), c.x);
        EXPECT_EQ(world.m_popup->m_panel.GetY(), c.y);
        EXPECT_EQ(world.m_popup->m_subject, &world.m_mapUI);
        // The popup has to be gone before the next round, as a right click while one is open would
        // close it instead of opening another.
        world.m_popup->m_done = true;
        testing::internal::CaptureStdout();
        world.renderScene();
        testing::internal::GetCapturedStdout();
    }
    pointerX = pointerY = 0;

    // A request while popups are not allowed is swallowed once.
    world.m_popupAllowed = false;
    world.m_mapUI.openPopupAt(pixelX(6), pixelY(5));
    EXPECT_EQ(world.m_popup, nullptr);
    EXPECT_TRUE(world.m_popupAllowed);
}

// The entries' requests as the game server receives them, through a real 8.54 game protocol.
class MapUIMenuRequestTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        GameConnectionTest::SetUp();
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        ASSERT_TRUE(loadMapTypes());
        resetMapWorld();
        options.stretchgame = true;
    }
    void TearDown() override
    {
        GameConnectionTest::TearDown();
        clearWorldModelForNewGame();
        unloadMapTypes();
        currentEngine = nullptr;
        engine.reset();
        options.stretchgame = false;
        options.protocol = 0;
        frameTick = 0;
        // The attack and follow entries change these targets in the shared PlayerGlobals. A target
        // left behind would turn a later test's first "Attack" or "Follow" on that creature into a
        // cancel.
        PlayerGlobals::getInstance()->attackTargetId = 0;
        PlayerGlobals::getInstance()->followTargetId = 0;
    }

    // The game world saves the minimap areas its panel drew when it goes: into the test's own folder.
    render_test::TempDir dir{true};
    std::unique_ptr<RecordingEngine> engine;
};

// A position as it stands in a request: x and y as two bytes each, low byte first, then z in one.
// (96, 98, 7) becomes 6000620007.
std::string pos(const Position& p)
{
    const uint8_t b[5] = {uint8_t(p.x), uint8_t(p.x >> 8), uint8_t(p.y), uint8_t(p.y >> 8), uint8_t(p.z)};
    return toHex(b, 5);
}

// The steps are written down first, the server's script is derived from them, and then they run
// against a live game world. They share one world and run in order: items, shields and targets
// left by one step are what the next one starts from.
TEST_F(MapUIMenuRequestTest, EachEntrySendsItsRequest)
{
    MenuWorld w = makeMenuWorld();
    PlayerGlobals* player = PlayerGlobals::getInstance();
    // The step lambdas hold these variables by reference and are built while view and world are
    // still null, so none may run before both are set further down.
    MapUI* view = nullptr;
    std::unique_ptr<Popup> kept;
    GM_Gameworld* world = nullptr;
    auto pick = [&](int column, int row, const std::string& caption) {
        // Replaces the popup of the previous pick, which frees its entries; pointers from an
        // earlier pick are dead from here on. The check is an EXPECT because an ASSERT cannot be
        // used in a lambda that returns a value.
        kept = fill(*view, pixelX(column), pixelY(row));
        PopupItem* item = entry(*kept, caption);
        EXPECT_NE(item, nullptr) << caption;
        return item;
    };
    auto at = [&](int column, int row, const std::string& caption) { choose(pick(column, row, caption)); };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string hex;  // "" sends nothing
    };
    // In the look request the position is followed by the item id, low byte first, and the stack
    // position: 7700 is 0x0077, 01 is the place above the ground. Creature ids have the same byte
    // order, so 0x40000001 reads 01000040.
    const std::vector<Step> steps = {
        {"look at the top item", [&] { at(5, 5, "Look (Shift)"); },
         "8c" + pos(ITEMS_AT) +
             "7700"
             "01"},
        {"look after the top item changed",
         [&] {
             PopupItem* look = pick(5, 5, "Look (Shift)");
             // The item on top changes between opening the menu and choosing. The request names
             // the new item, 7800, so the tile is read when the entry is chosen.
             w.items->addThing(Item::createItem(PLAIN2, 0), true);
             choose(look);
         },
         "8c" + pos(ITEMS_AT) +
             "7800"
             "01"},
        {"use the top item", [&] { at(5, 5, "Use (Ctrl)"); },
         "82" + pos(ITEMS_AT) +
             "7800"
             "01"
             "00"},
        {"use with waits for a target",
         [&] {
             // Nothing is sent yet: the game world only remembers the item, its tile and its stack
             // position until a target is picked.
             at(8, 5, "Use with... (Ctrl)");
             EXPECT_EQ(world->m_useWithItemId, MULTI_USE);
             EXPECT_EQ(world->m_useWithPos, RUNE_AT);
             EXPECT_EQ(world->m_useWithStackPos, 1);
         },
         ""},
        {"look and use on a tile emptied meanwhile",
         [&] {
             kept = fill(*view, pixelX(5), pixelY(5));
             PopupItem* look = entry(*kept, "Look (Shift)");
             PopupItem* use = entry(*kept, "Use (Ctrl)");
             // The entries outlive the items they were made for. Choosing them on the emptied tile
             // must send nothing, or the server's frames would no longer match the steps.
             w.items->clear();
             choose(look);
             choose(use);
         },
         ""},
        {"attack", [&] { at(6, 5, "Attack (Alt)"); },
         "a1"
         "01000040"},
        {"attack the same again stops",
         [&] {
             EXPECT_EQ(player->attackTargetId, MONSTER_ID);
             // Attacking the current target again clears it and sends the attack request with id
             // 0.
             at(6, 5, "Attack (Alt)");
             EXPECT_EQ(player->attackTargetId, 0u);
         },
         "a1"
         "00000000"},
        {"follow", [&] { at(6, 5, "Follow"); },
         "a2"
         "01000040"},
        {"follow the same again cancels",
         [&] {
             EXPECT_EQ(player->followTargetId, MONSTER_ID);
             // Unlike a repeated attack, a repeated follow sends a request of its own, be, with no
             // id.
             at(6, 5, "Follow");
             EXPECT_EQ(player->followTargetId, 0u);
         },
         "be"},
        {"add to the VIP list", [&] { at(7, 5, "Add to VIP list"); }, "dc" + str("Bob")},
        {"invite", [&] { at(7, 5, "Invite to Party"); },
         "a3"
         "01000090"},
        {"accept an invitation",
         [&] {
             w.bob->shield = 1;
             at(7, 5, "Accept Bob's Invitation");
         },
         "a4"
         "01000090"},
        {"revoke an invitation",
         [&] {
             // Shield 4 stays on the player for the steps that follow: passing the leadership,
             // leaving the party and enabling shared experience depend on it.
             w.player->shield = 4;
             w.bob->shield = 2;
             at(7, 5, "Revoke Bob's Invitation");
         },
         "a5"
         "01000090"},
        {"pass the leadership",
         [&] {
             w.bob->shield = 3;
             at(7, 5, "Pass Leadership To Bob");
         },
         "a6"
         "01000090"},
        {"leave the party", [&] { at(9, 7, "Leave Party"); }, "a7"},
        {"enable shared experience", [&] { at(9, 7, "Enable Shared Experience"); },
         "a8"
         "01"
         "00"},
        {"disable shared experience",
         [&] {
             w.player->shield = 6;
             at(9, 7, "Disable Shared Experience");
         },
         "a8"
         "00"
         "00"},
        {"set outfit", [&] { at(9, 7, "Set Outfit..."); }, "d2"},
        {"ignore", [&] { at(7, 5, "Ignore Bob"); }, ""},
        {"message to",
         [&] {
             at(7, 5, "Message to Bob");
             ASSERT_NE(world->m_activeConsole, nullptr);
             EXPECT_EQ(world->m_activeConsole->m_name, "Bob");
             // Two consoles: the one the game world already had and the new one for Bob.
             EXPECT_EQ(world->m_consoles.size(), 2u);
         },
         ""},
        {"a creature that left: no VIP, the attack still goes out",
         [&] {
             // The three entries come from one menu filled while Bob still exists. The VIP request
             // carries his name, which is gone with him, so it sends nothing; the attack needs
             // just the id kept in the view.
             PopupItem* vip = pick(7, 5, "Add to VIP list");
             PopupItem* attack = entry(*kept, "Attack (Alt)");
             PopupItem* message = entry(*kept, "Message to Bob");
             testing::internal::CaptureStdout();
             Creatures::getInstance()->removeCreature(BOB_ID);
             testing::internal::GetCapturedStdout();
             choose(vip);
             choose(message);
             EXPECT_EQ(world->m_consoles.size(), 2u);
             choose(attack);
         },
         "a1"
         "01000090"},
    };

    testsupport::ServerScript script;
    scriptGameLogin(script, 854, "1122334455");
    // The game world's fight modes.
    script.recv();
    // Counts the frames expected after the login, starting with the fight modes. Of the 21 steps
    // 17 send something, so sent ends at 18, and the server must see 19 frames including the
    // login.
    size_t sent = 1;
    for (const Step& s : steps)
        if (!s.hex.empty()) {
            script.recv();
            ++sent;
        }
    script.quiet(0.2).close();
    testsupport::ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    // The version and the port have to be in place before the connection is opened, and the port
    // is known only once the server has started.
    ClientVersion::setInForce(854);
    settings->m_port = server.port();
    options.protocol = 854;
    ProtocolGame* protocol = openGameConnection("1", "pw", "Name", false);
    ASSERT_NE(protocol, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return protocol->getCharacterName().empty(); }));

    GM_Gameworld gameWorld;
    world = &gameWorld;
    // The game world was given no protocol: it has to find the open connection by itself when it
    // is built, which is why it is created after the login.
    EXPECT_EQ(gameWorld.m_protocol, protocol);
    testsupport::ScopedGameMode current(&gameWorld);
    view = &gameWorld.m_mapUI;
    view->renderScene();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
    }
    // The server's close goes to the recording mode: the game world stays to the end of the test.
    testsupport::ScopedGameMode closing(&mode);
    EXPECT_TRUE(pumpUntil([&] { return currentConnection->getState() == STATE_ERROR; }));
    ASSERT_TRUE(server.finish());
    // The popup's subject is the view inside gameWorld. Locals are destroyed in reverse order, so
    // without this the popup would outlive the view it points to.
    kept.reset();

    const testsupport::ServerConnection& conn = server.connections()[0];
    EXPECT_EQ(conn.error, "");
    EXPECT_EQ(toHex(conn.trailing), "");
    // Checked as an ASSERT because the frames are indexed below without any further bounds check.
    ASSERT_EQ(conn.frames.size(), sent + 1);
    const uint8_t modes[] = {0xA0, uint8_t(options.battlemode), uint8_t(options.chasemode),
                             uint8_t(options.safemode)};
    EXPECT_EQ(toHex(conn.frames[1].plain), toHex(modes, 4));
    // Frame 0 is the login and frame 1 the fight modes, so the steps' requests begin at 2. Silent
    // steps do not advance the index, which keeps the frames and the steps in line.
    size_t frame = 2;
    for (const Step& s : steps) {
        if (s.hex.empty())
            continue;
        EXPECT_EQ(toHex(conn.frames[frame].plain), s.hex) << s.name;
        ++frame;
    }
    delete currentConnection;
    currentConnection = nullptr;
}

// "Copy Name" puts the creature's name on the X11 clipboard while the creature exists.
TEST_F(MapUIMenuTest, CopyNameReachesTheClipboard)
{
    // The clipboard is the X server's: one of the test's own.
    test_support::PrivateDisplay display;
    ASSERT_TRUE(display.ready()) << display.error();
    MenuWorld w = makeMenuWorld();
    MapUI view(nullptr);
    view.renderScene();
    choose(entry(*fill(view, pixelX(7), pixelY(5)), "Copy Name"));
    // Reads the clipboard through the xclip program, as another X client would. The timeout of 10
    // seconds keeps an unanswered request from hanging the test, and a pipe that cannot be opened
    // gives an empty string, which fails the comparison.
    auto xclip = [] {
        std::string out;
        FILE* pipe = popen("timeout 10 xclip -selection clipboard -o", "r");
        if (!pipe)
            return out;
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
        return out;
    };
    EXPECT_EQ(xclip(), "Bob");

    // Gone from the registry before the entry was chosen: the clipboard keeps what it had.
    std::unique_ptr<Popup> onRat = fill(view, pixelX(6), pixelY(5));
    PopupItem* copy = entry(*onRat, "Copy Name");
    ASSERT_NE(copy, nullptr);
    // The entry carries the id and not the name, so the creature is looked up when the entry is
    // chosen. With the rat removed there is no name to copy, and "Bob" from the earlier copy must
    // survive.
    EXPECT_EQ(copy->m_data, idData(w.monster->id));
    testing::internal::CaptureStdout();
    Creatures::getInstance()->removeCreature(MONSTER_ID);
    testing::internal::GetCapturedStdout();
    choose(copy);
    EXPECT_EQ(xclip(), "Bob");
}

}  // namespace
