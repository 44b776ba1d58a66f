/*
 * Drives the battle list on a real game world's desktop with made-up creatures, mouse clicks and
 * paints, and checks what the player sees and what the server is sent. The fixture hangs the
 * list's window on the desktop and gives the player a creature of its own; the tests register
 * others on map tiles, add them to the list by id and read back entries, menu rows, bar colours or
 * recorded draw calls. An entry is tied to its creature by id alone, so tile, registry and list
 * are changed separately and can be made to disagree on purpose. Player id, position, targets and
 * the modifier keys are shared globals, so steps inside a test build on each other and their order
 * matters.
 */
#include "ui/game/win_battle.h"

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <memory>
#include <string>
#include <vector>

#include "tests/ui/game/side_column_fixture.h"
#include "toolkit/tovel_message_box.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/tile.h"

using namespace side_test;
using namespace map_test;

namespace {

// Bit 28 is clear, so the menu takes this id for a monster. In a request it is written low byte
// first: 0x40000001 becomes 01000040.
const uint32_t RAT = 0x40000001;
const uint32_t BOB = 0x10000002;  // bit 28 set, bit 29 clear: a player
const uint32_t WOLF = 0x40000003;

// The window at (600, 300) of the desktop, shown; the player at (100, 100, 7) with its creature.
class BattleWindowTest : public SideColumnTest {
protected:
    // The base fixture must come first: the window is made with the world's pointer, and the
    // player's creature needs the map and registry ready.
    void SetUp() override
    {
        SideColumnTest::SetUp();
        battle.reset(new winBattle_t(world.get()));
        world->m_desktop.AddChild(&battle->m_window);
        battle->m_window.SetPosition(600, 300);
        me = creatureAt(PLAYER_ID, "me", PLAYER_AT);
    }
    // Undoes SetUp in reverse. The modifier state belongs to SDL and would otherwise outlive the
    // test; the base teardown comes last because the list was made for its world.
    void TearDown() override
    {
        SDL_SetModState(KMOD_NONE);
        closePopup();
        // The removal is only queued here, so it is applied at once; otherwise the desktop would
        // still point to a window that battle.reset() has destroyed.
        world->m_desktop.RemoveChildLater(&battle->m_window);
        world->m_desktop.ApplyPendingRemovals();
        battle.reset();
        SideColumnTest::TearDown();
    }

    // Registers a creature standing on the given place. Ground is put down only if the tile has
    // none, so a place can be used twice, as the orphan test does with Bob's.
    Creature* creatureAt(uint32_t id, const std::string& name, const Position& at)
    {
        Tile* tile = tileAt(at.x, at.y, at.z);
        if (!tile->getGround())
            put(tile, groundOf(at.z));
        return addCreature(id, name, tile);
    }
    // Takes the open menu off the desktop before deleting it, then clears the world's pointer so
    // that the tests can read null as "no menu". Does nothing if none is open.
    void closePopup()
    {
        if (!world->m_popup)
            return;
        world->m_desktop.RemoveChildLater(&world->m_popup->m_panel);
        world->m_desktop.ApplyPendingRemovals();
        delete world->m_popup;
        world->m_popup = nullptr;
    }
    // The open menu's texts from top to bottom, separators included as "-"; empty when no menu is
    // open.
    std::vector<std::string> popupRows()
    {
        std::vector<std::string> rows;
        if (world->m_popup)
            for (const auto& item : world->m_popup->m_items)
                rows.push_back(item->m_text);
        return rows;
    }
    // The first row with exactly this text, or null without a menu or a match. The popup owns the
    // row, so the pointer is dead after closePopup().
    PopupItem* popupRow(const std::string& text)
    {
        if (world->m_popup)
            for (const auto& item : world->m_popup->m_items)
                if (item->m_text == text)
                    return item.get();
        return nullptr;
    }
    // The creatures of the visible entries, top to bottom, with their y in the list.
    std::vector<std::pair<uint32_t, float>> shown()
    {
        // The list item's user data is the creature id itself stored in a pointer, not an address,
        // hence the cast back through uintptr_t.
        std::vector<std::pair<uint32_t, float>> out;
        for (tovelContainer* item : battle->m_list.m_items)
            if (item->IsVisible())
                out.push_back(
                    {static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->GetUserData())), item->GetY()});
        return out;
    }

    // Made for the game world.
    std::unique_ptr<winBattle_t> battle;
    // Its shield is one half of what picks the party row in a player's menu; the other half is the
    // clicked creature's shield.
    Creature* me = nullptr;
};

// Each case builds a creature, opens its entry's menu with a right click, compares the rows and
// then removes the creature again.
TEST_F(BattleWindowTest, PopupRowsByPlayerBitFloorAndShields)
{
    struct Case {
        const char* name;
        uint32_t id;
        Position at;
        uint32_t ownShield, shield;
        bool ownCreature;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> monster = {"Attack", "Follow", "-", "Copy Name"};
    // Puts the party rows between the fixed player rows and the closing copy row: one party row
    // gives nine rows in all, none gives eight.
    auto player = [](const std::vector<std::string>& party) {
        std::vector<std::string> rows = {"Attack",         "Follow",          "-",
                                         "Message to Bob", "Add to VIP list", "Ignore Bob"};
        rows.insert(rows.end(), party.begin(), party.end());
        rows.push_back("-");
        rows.push_back("Copy Name");
        return rows;
    };
    const Position here(101, 100, 7);
    // The own shield is read first. With 0, the other's 0 gives an invitation and 1 an acceptance.
    // With 4, 6, 8 or 10 the player leads: the other's 2 gives revoke, 0 invite, 1 or 3 pass the
    // leadership. Own shields 3 and 11 give no party row.
    const Case cases[] = {
        {"monster", RAT, here, 0, 0, true, monster},
        {"monster with bits 28 and 29", 0x30000005, here, 0, 0, true, monster},
        {"player, no party", BOB, here, 0, 0, true, player({"Invite to Party"})},
        {"player invites", BOB, here, 0, 1, true, player({"AcceptBob's Invitation"})},
        {"player in another party", BOB, here, 0, 3, true, player({})},
        {"leader 4, invited", BOB, here, 4, 2, true, player({"RevokeBob's Invitation"})},
        {"leader 6, outsider", BOB, here, 6, 0, true, player({"Invite to Party"})},
        {"leader 8, member", BOB, here, 8, 3, true, player({"Pass Leadership To Bob"})},
        {"leader 10, inviting", BOB, here, 10, 1, true, player({"Pass Leadership To Bob"})},
        {"a member", BOB, here, 3, 0, true, player({})},
        {"shield above 10", BOB, here, 11, 0, true, player({})},
        {"player on another floor", BOB, Position(101, 100, 6), 0, 0, true, monster},
        {"without the own creature", BOB, here, 0, 0, false, player({})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Creature* other = creatureAt(c.id, "Bob", c.at);
        other->shield = c.shield;
        me->shield = c.ownShield;
        // Points the player id at an id with no registered creature, so there is no own shield to
        // go by and the party row is missing even for shields 0 and 0.
        if (!c.ownCreature)
            PlayerGlobals::getInstance()->playerId = 0x10000099;
        battle->addCreature(c.id);
        battle->m_window.SetVisible(true);
        battle->updateVisibility();
        BattleEntry* entry = battle->findEntry(c.id);
        ASSERT_NE(entry, nullptr);
        entry->m_panel.SetVisible(true);  // the one on another floor too, to click it
        // Gives the entry just shown its place in the list, since the click aims at the panel's
        // position.
        battle->m_list.Relayout();
        click(entry->m_panel, 3);
        EXPECT_EQ(popupRows(), c.rows);
        if (world->m_popup) {
            EXPECT_EQ(world->m_popup->m_subject, battle.get());
            for (const auto& item : world->m_popup->m_items) {
                // Rows that only report unfinished work are exempt; the others must carry this
                // case's creature id as their data.
                if (item->m_callback != &winBattle_t::onNotFinishedClick) {
                    EXPECT_EQ(item->m_data, idData(c.id)) << item->m_text;
                }
            }
        }
        closePopup();
        battle->removeCreature(c.id);
        // Most cases reuse Bob's id, so the creature must leave both the tile and the registry
        // before the next one is made; the list entry has gone already.
        Tile* tile = tileAt(c.at.x, c.at.y, c.at.z);
        tile->removeThing(other);
        Creatures::getInstance()->removeCreature(c.id);
        PlayerGlobals::getInstance()->playerId = PLAYER_ID;
    }
}

TEST_F(BattleWindowTest, ClicksAndMenuEntriesSendTheirRequests)
{
    creatureAt(RAT, "rat", Position(101, 100, 7));
    Creature* bob = creatureAt(BOB, "Bob", Position(99, 100, 7));
    battle->addCreature(RAT);
    battle->addCreature(BOB);
    battle->addCreature(PLAYER_ID);  // the player's own entry, should one exist
    BattleEntry* rat = battle->findEntry(RAT);
    ASSERT_NE(rat, nullptr);
    // Picks a menu row as a user would: right click, find the row, mark the popup done, run the
    // callback. The callback runs before closePopup() because the row dies with the popup.
    auto choose = [&](BattleEntry* entry, const std::string& row) {
        click(entry->m_panel, 3);
        PopupItem* item = popupRow(row);
        ASSERT_NE(item, nullptr) << row;
        world->m_popup->m_done = true;
        if (item->m_callback)
            item->m_callback(item);
        closePopup();
    };
    PlayerGlobals* player = PlayerGlobals::getInstance();
    // Expected requests are hex: a command byte, then the creature id low byte first, so attacking
    // the rat is a1 01000040. The steps depend on the targets and shields left by earlier ones.
    const std::vector<Step> steps = {
        {"attack", [&] { click(rat->m_panel); }, "a101000040"},
        {"the target again stops",
         [&] {
             // The step before made the rat the target; clicking it again clears the target, and
             // the request carries id 0.
             EXPECT_EQ(player->attackTargetId, RAT);
             click(rat->m_panel);
             EXPECT_EQ(player->attackTargetId, 0u);
         },
         "a100000000"},
        {"the own entry", [&] { click(battle->findEntry(PLAYER_ID)->m_panel); }, ""},
        {"with Shift",
         [&] {
             SDL_SetModState(KMOD_LSHIFT);
             click(rat->m_panel);
             SDL_SetModState(KMOD_NONE);
         },
         ""},
        {"a pending use-with goes to the creature",
         [&] {
             // The item lies in container 0, place 2. The request reads 84, position ffff 4000 02,
             // item 7c00, stack place 02, creature 01000040. The click uses up the pending item
             // and sets no attack target.
             world->m_useWithItemId = MULTI_USE;
             world->m_useWithPos = Position(0xFFFF, 0x40, 2);
             world->m_useWithStackPos = 2;
             click(rat->m_panel);
             EXPECT_EQ(world->m_useWithItemId, 0);
             EXPECT_EQ(player->attackTargetId, 0u);
         },
         "84ffff4000027c000201000040"},
        {"menu: attack",
         [&] {
             choose(rat, "Attack");
             EXPECT_EQ(player->attackTargetId, RAT);
         },
         "a101000040"},
        {"menu: follow",
         [&] {
             choose(rat, "Follow");
             EXPECT_EQ(player->followTargetId, RAT);
         },
         "a201000040"},
        {"menu: invite", [&] { choose(battle->findEntry(BOB), "Invite to Party"); }, "a302000010"},
        {"menu: accept",
         [&] {
             bob->shield = 1;
             choose(battle->findEntry(BOB), "AcceptBob's Invitation");
         },
         "a402000010"},
        {"menu: revoke",
         [&] {
             me->shield = 4;
             bob->shield = 2;
             choose(battle->findEntry(BOB), "RevokeBob's Invitation");
         },
         "a502000010"},
        {"menu: pass the leadership",
         [&] {
             // The player's shield is still 4 from the revoke step, so Bob's 3 alone turns the row
             // into passing the leadership.
             bob->shield = 3;
             choose(battle->findEntry(BOB), "Pass Leadership To Bob");
         },
         "a602000010"},
        {"menu: message to",
         [&] {
             choose(battle->findEntry(BOB), "Message to Bob");
             ASSERT_NE(world->m_activeConsole, nullptr);
             EXPECT_EQ(world->m_activeConsole->m_name, "Bob");
         },
         ""},
        {"menu: add to the VIP list is not finished",
         [&] {
             choose(battle->findEntry(BOB), "Add to VIP list");
             // The new box is the desktop's last child, as choose() has already taken the popup
             // away.
             tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(world->m_desktop.m_children.back());
             ASSERT_NE(box, nullptr);
             EXPECT_EQ(box->GetCaption(), "TODO");
             EXPECT_EQ(box->m_text, "This functionality is not yet finished");
         },
         ""},
        {"menu: ignore is not finished", [&] { choose(battle->findEntry(BOB), "Ignore Bob"); }, ""},
    };
    // The lambdas run only now and hold the locals above by reference.
    expectRequests(854, steps);
}

TEST_F(BattleWindowTest, BarFollowsTheHealthAndGoesAtZero)
{
    Creature* rat = creatureAt(RAT, "rat", Position(101, 100, 7));
    // Set before the entry is made, so the bar must start at 80 without any update.
    rat->health = 80;
    battle->addCreature(RAT);
    BattleEntry* entry = battle->findEntry(RAT);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->m_bar.GetValue(), 80);
    // Until the first change the progress bar's own colour.
    EXPECT_EQ(entry->m_bar.m_barColor.r, 0.0f);
    EXPECT_EQ(entry->m_bar.m_barColor.g, 1.0f);
    EXPECT_EQ(entry->m_bar.m_frameColor.a, 1.0f);
    EXPECT_FALSE(entry->m_bar.m_drawBackground);
    struct Case {
        uint32_t health;
        float r, g, b;
    };
    // Each pair is the top and bottom of a colour band: 93 to 100, 61 to 92, 31 to 60, 9 to 30, 4
    // to 8 and 1 to 3. Colours are given out of 255, while the bar keeps fractions, so 188 is
    // compared as 188/255.
    const Case cases[] = {{100, 0, 188, 0},  {93, 0, 188, 0},   {92, 80, 161, 80}, {61, 80, 161, 80},
                          {60, 161, 161, 0}, {31, 161, 161, 0}, {30, 160, 39, 39}, {9, 160, 39, 39},
                          {8, 160, 0, 0},    {4, 160, 0, 0},    {3, 79, 0, 0},     {1, 79, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.health);
        rat->health = c.health;
        EXPECT_EQ(captured([&] { battle->updateCreature(RAT); }), "");
        EXPECT_EQ(entry->m_bar.GetValue(), static_cast<float>(c.health));
        EXPECT_FLOAT_EQ(entry->m_bar.m_barColor.r, c.r / 255);
        EXPECT_FLOAT_EQ(entry->m_bar.m_barColor.g, c.g / 255);
        EXPECT_FLOAT_EQ(entry->m_bar.m_barColor.b, c.b / 255);
        EXPECT_FLOAT_EQ(entry->m_bar.m_barColor.a, 1);
    }
    rat->health = 0;
    // At zero health the update removes the entry itself, so the entry pointer must not be used
    // from here on.
    EXPECT_EQ(captured([&] { battle->updateCreature(RAT); }), "removing object from battlewindow\n");
    EXPECT_EQ(battle->findEntry(RAT), nullptr);
    EXPECT_TRUE(battle->m_list.m_items.empty());
}

TEST_F(BattleWindowTest, EntriesShowOnlyInViewOnThePlayersFloor)
{
    Creature* rat = creatureAt(RAT, "rat", Position(101, 100, 7));
    Creature* wolf = creatureAt(WOLF, "wolf", Position(102, 101, 6));  // another floor
    Creature* bob = creatureAt(BOB, "Bob", Position(99, 99, 7));
    for (uint32_t id : {RAT, WOLF, BOB})
        battle->addCreature(id);
    EXPECT_EQ(battle->m_entries.size(), 3u);
    using Shown = std::vector<std::pair<uint32_t, float>>;
    // The wolf was added between the two but is hidden, so Bob sits at 25, one entry height down,
    // and not at 50.
    EXPECT_EQ(shown(), (Shown{{RAT, 0}, {BOB, 25}}));

    // The wolf comes up to the player's floor, the rat walks out of the kept area.
    Map::getInstance()->getTile(102, 101, 6)->removeThing(wolf);
    tileAt(102, 101, 7)->addThing(wolf);
    Map::getInstance()->getTile(101, 100, 7)->removeThing(rat);
    // The new tile needs ground before the rat stands on it, 20 columns east of the player and so
    // out of view.
    put(tileAt(120, 100, 7), groundOf(7));
    tileAt(120, 100, 7)->addThing(rat);
    battle->updateVisibility();
    EXPECT_EQ(shown(), (Shown{{WOLF, 0}, {BOB, 25}})) << "hidden entries take no room";

    // No health, no entry shown; the player moving up a floor hides the rest.
    bob->health = 0;
    // A visibility update only hides an entry without health; updateCreature() is what removes
    // one.
    battle->updateVisibility();
    EXPECT_EQ(shown(), (Shown{{WOLF, 0}}));
    PlayerGlobals::getInstance()->position = Position(100, 100, 6);
    battle->updateVisibility();
    EXPECT_TRUE(shown().empty());
    EXPECT_EQ(battle->m_entries.size(), 3u) << "hidden entries stay";

    // Removal takes the first entry of a creature only, and nothing for one without.
    battle->removeCreature(0x40000077);
    battle->removeCreature(WOLF);
    EXPECT_EQ(battle->findEntry(WOLF), nullptr);
    EXPECT_EQ(battle->m_entries.size(), 2u);
}

TEST_F(BattleWindowTest, PaintsTheNameAndTheFigure)
{
    creatureAt(RAT, "rat", Position(101, 100, 7));
    creatureAt(BOB, "Bob", Position(99, 100, 7));
    battle->addCreature(RAT);
    battle->addCreature(BOB);
    battle->m_window.SetVisible(true);
    // Makes Bob the attacked creature, which shows in the colour of his name: 180, 50, 20 against
    // the rat's 178.5.
    PlayerGlobals::getInstance()->attackTargetId = BOB;
    paint();
    const float left = battle->findEntry(RAT)->m_panel.m_rect.left;
    const float top = battle->findEntry(RAT)->m_panel.m_rect.top;
    std::vector<RecordedCall> rows;
    // Other centred texts may be painted too, so only the two names are kept. They stay in drawing
    // order: the rat, added first, then Bob 25 px lower.
    for (const RecordedCall& c : engine->callsOf(RecordedCall::DRAW_TEXT_CENTERED))
        if (c.text == "rat" || c.text == "Bob")
            rows.push_back(c);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].x, static_cast<int>(left) + 23);
    EXPECT_EQ(rows[0].y, static_cast<int>(top));
    EXPECT_EQ(rows[0].file, "aafont");
    EXPECT_EQ(rows[0].r, 178.5f);
    EXPECT_EQ(rows[1].y, static_cast<int>(top) + 25);
    EXPECT_EQ(rows[1].r, 180);
    EXPECT_EQ(rows[1].g, 50);
    EXPECT_EQ(rows[1].b, 20);
    // The figure: the outfit's south-facing sprite, 20 px at (left + 4, top + 4).
    bool figure = false;
    for (const RecordedCall& c : engine->callsOf(RecordedCall::STRETCH_BLIT))
        if (c.x == static_cast<int>(left) + 4 && c.y == static_cast<int>(top) + 4 && c.w == 20 && c.h == 20)
            figure = true;
    EXPECT_TRUE(figure);
}

// A creature added twice keeps one entry; entries whose creature the registry lost (a second
// enter-game empties it) draw nothing, take no click or menu and go at the next visibility update.
TEST_F(BattleWindowTest, DuplicatesAndOrphans)
{
    Creature* rat = creatureAt(RAT, "rat", Position(101, 100, 7));
    creatureAt(BOB, "Bob", Position(99, 100, 7));
    battle->addCreature(RAT);
    // Changed between the two adds, so the bar's value tells a refreshed entry from one left
    // alone.
    rat->health = 40;
    battle->addCreature(RAT);
    ASSERT_EQ(battle->m_entries.size(), 1u);
    EXPECT_EQ(battle->m_entries[0]->m_bar.GetValue(), 40) << "the second add refreshes the entry";
    battle->addCreature(BOB);
    battle->addCreature(0x40000077);  // not registered: no entry
    EXPECT_EQ(battle->m_entries.size(), 2u);
    battle->m_window.SetVisible(true);

    // Kept because the entry outlives its creature; it is valid until updateVisibility() drops it.
    BattleEntry* orphan = battle->findEntry(RAT);
    // Empties the registry but leaves the list's entries. The capture keeps anything printed out
    // of the test's output; rat and me are not used afterwards.
    std::string ratName = captured([&] { Creatures::getInstance()->clear(); });
    (void)ratName;
    // Registering Bob under his old id brings his existing entry back to life, since entries find
    // their creature by id; the rat's stays an orphan.
    creatureAt(BOB, "Bob", Position(99, 100, 7));
    paint();
    for (const RecordedCall& c : engine->calls)
        EXPECT_NE(c.text, "rat");
    click(orphan->m_panel);
    click(orphan->m_panel, 3);
    EXPECT_EQ(world->m_popup, nullptr);
    EXPECT_EQ(PlayerGlobals::getInstance()->attackTargetId, 0u);
    battle->updateCreature(RAT);
    battle->updateVisibility();
    EXPECT_EQ(battle->findEntry(RAT), nullptr);
    ASSERT_EQ(battle->m_entries.size(), 1u);
    EXPECT_EQ(battle->m_list.m_items.size(), 1u);
    paint();
    // Bob's entry must still open its menu after the orphan beside it has gone.
    click(battle->findEntry(BOB)->m_panel, 3);
    EXPECT_EQ(popupRows().front(), "Attack");
}

}  // namespace
