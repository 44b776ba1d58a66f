// The game world in-process on the SDL engine (SDL's dummy driver) over the sample data: its
// construction and layout, the routing of text messages, speech and world events read by the real
// game parsers, the frame, the consoles and the console panel.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "modes/gm_gameworld.h"
#include "net/connection.h"
#include "net/network_message.h"
#include "net/protocol_events.h"
#include "net/protocol_game.h"
#include "net/protocol_game_versions.h"
#include "tests/modes/main_menu_fixture.h"
#include "tests/support/game_messages.h"
#include "tests/support/recording_engine.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_message_box.h"
#include "toolkit/widgets/popup.h"
#include "toolkit/widgets/popup_item.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/console.h"
#include "world/container_registry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/types/object_type_registry.h"
#include "world/vip_list.h"
#include "world/world_model.h"

using namespace modes_test;
using testsupport::GameMessageWriter;
namespace fx = testsupport::fixture;

namespace {

const uint32_t PLAYER = 0x10000001;
const uint32_t RAT = 0x40000001;
const uint32_t FRIEND = 0x10000022;

// A game world made as the login road makes it: over a game connection of that version that has
// not connected (requests are not sent), current for the test, screen w x h.
class GameworldTest : public MainMenuTest {
public:
    void SetUp() override
    {
        MainMenuTest::SetUp();
        options.consoleh = 168;
        options.skillsh = -1;
        options.battleh = -1;
        options.viph = -1;
        options.speakmode = 1;
        clearWorldModelForNewGame();
    }
    void TearDown() override
    {
        deleteCurrentGameMode();
        dropCurrentConnection();
        deleteDroppedConnections();
        clearWorldModelForNewGame();
        if (recording) {
            currentEngine = nullptr;
            delete recording->m_uiSheet;
            recording->m_uiSheet = nullptr;
            recording.reset();
        }
        MainMenuTest::TearDown();
    }

    GM_Gameworld* make(int version = 760, float w = 656, float h = 520)
    {
        // An earlier world of the test goes first, with its connection.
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
        tovelGlobalState::m_screenWidth = w;
        tovelGlobalState::m_screenHeight = h;
        fflush(stdout);
        testing::internal::CaptureStdout();
        GM_Gameworld* world = new GM_Gameworld();
        currentGameMode = world;
        fflush(stdout);
        startOutput = testing::internal::GetCapturedStdout();
        return world;
    }
    static GM_Gameworld* world() { return dynamic_cast<GM_Gameworld*>(currentGameMode); }

    void feed(const GameMessageWriter& message)
    {
        NetworkMessage m(NetworkMessage::READABLE);
        memcpy(m.getBuffer(), message.bytes().data(), message.size());
        m.setSize(static_cast<int>(message.size()));
        protocol->onRecv(m);
    }
    // Feeds the message and returns what it printed.
    std::string feedOut(const GameMessageWriter& message)
    {
        fflush(stdout);
        testing::internal::CaptureStdout();
        feed(message);
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
    // The player at (100, 100, 7) with a rat beside him.
    void enterWithRat(int version)
    {
        GameMessageWriter m(version);
        m.enterGame(PLAYER);
        std::map<int, testsupport::Bytes> tiles;
        auto tile = [&](int column, int row, uint32_t id, const std::string& name, uint8_t health) {
            GameMessageWriter t(version);
            t.item(fx::GROUND);
            testsupport::WireCreature c;
            c.health = health;
            t.newCreature(0, id, name, c);
            tiles[GameMessageWriter::areaIndex(0, column, row, 18, 14)] = t.bytes();
        };
        tile(8, 6, PLAYER, "Knight", 100);
        tile(9, 6, RAT, "Rat", 100);
        m.mapDescription(100, 100, 7, tiles);
        feedOut(m);
    }

    // The message boxes on the desktop, bottom to top.
    static std::vector<tovelMessageBox*> boxes(GM_Gameworld* w)
    {
        std::vector<tovelMessageBox*> out;
        for (tovelContainer* child : w->m_desktop.m_children)
            if (tovelMessageBox* box = dynamic_cast<tovelMessageBox*>(child))
                out.push_back(box);
        return out;
    }
    static std::vector<std::string> texts(const Console* c)
    {
        std::vector<std::string> out;
        for (const ConsoleEntry& e : c->m_entries)
            out.push_back(e.m_text);
        return out;
    }

    // The recording engine in place of the SDL engine (the two share the font registry), with
    // the UI sheet.
    RecordingEngine& record()
    {
        currentEngine = nullptr;
        delete engine;
        engine = nullptr;
        recording.reset(new RecordingEngine());
        recording->m_uiSheet = recording->createSprite("Lumeth.pic", 3);
        currentEngine = recording.get();
        return *recording;
    }

    ProtocolGame* protocol = nullptr;
    std::string startOutput;
    std::unique_ptr<RecordingEngine> recording;
};

// The layout at the smallest screen, at 800 x 600 and at 656 x 700 with a low stored height: the
// console's limits come first, then the map view and the console stand on the limited height.
TEST_F(GameworldTest, LayoutStandsOnTheLimitedConsoleHeight)
{
    struct Case {
        float w, h;
        int storedHeight;
        int mapW, mapH, consoleY, consoleH;
    } const cases[] = {
        {656, 520, 168, 480, 352, 352, 168},
        {800, 600, 168, 624, 400, 400, 200},
        {656, 700, 100, 480, 500, 500, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.w)) + " x " + std::to_string(int(c.h)));
        options.consoleh = c.storedHeight;
        GM_Gameworld* w = make(760, c.w, c.h);
        const float W = std::max(c.w, 656.0f);
        const float H = std::max(c.h, 520.0f);
        EXPECT_EQ(w->m_mapUI.m_width, c.mapW);
        EXPECT_EQ(w->m_mapUI.m_height, c.mapH);
        EXPECT_EQ(w->m_consolePanel.GetY(), c.consoleY);
        EXPECT_EQ(w->m_consolePanel.GetX(), 0);
        EXPECT_EQ(w->m_consolePanel.GetHeight(), c.consoleH);
        EXPECT_EQ(w->m_consolePanel.GetWidth(), W - 176);
        EXPECT_EQ(options.consoleh, c.consoleH);
        EXPECT_EQ(w->m_sidebar.GetX(), W - 176);
        EXPECT_EQ(w->m_sidebar.GetHeight(), H);
        // No side window open: the lower column is empty and the filler reaches the bottom.
        const float upper = w->m_upperFrame.GetHeight();
        EXPECT_EQ(upper, w->m_upperStack.GetHeight() + 4);
        EXPECT_EQ(w->m_lowerStack.GetY(), upper);
        EXPECT_EQ(w->m_sidebarFiller.GetY(), upper);
        EXPECT_EQ(w->m_sidebarFiller.GetHeight(), H - upper);
        EXPECT_EQ(w->m_trafficLabel.GetParent(), nullptr);
        // The next resize keeps the limited height.
        w->onResize(W, H);
        EXPECT_EQ(w->m_consolePanel.GetHeight(), c.consoleH);
    }
}

// Construction: the start-up lines, the desktop's children bottom to top, the default console,
// the saved side windows (-1 hidden, 0 minimised, else that height) and one fight-modes request.
TEST_F(GameworldTest, ConstructionBuildsTheScreenInOrder)
{
    options.skillsh = -1;
    options.battleh = 0;
    options.viph = 150;
    GM_Gameworld* w = make();
    // The outfit dialog, a member, prints its two lines before the constructor's own.
    EXPECT_EQ(startOutput.find("Configured outfit. LOADING GFX.\nLoaded creature in "), 0u) << startOutput;
    EXPECT_NE(startOutput.find(" ticks\nStarting gameworld...\n"), std::string::npos) << startOutput;
    const size_t updating = startOutput.find("Updating scene\n");
    ASSERT_NE(updating, std::string::npos);
    EXPECT_NE(startOutput.find("Scene updated\n", updating), std::string::npos);

    w->m_desktop.ApplyPendingRemovals();
    const std::vector<tovelContainer*> expected = {&w->m_sidebar,
                                                   &w->m_exitWarningWindow.m_window,
                                                   &w->m_deathWindow.m_window,
                                                   &w->m_optionsWindows.window,
                                                   &w->m_outfitWindow.m_window,
                                                   &w->m_moveObjectsWindow.m_window,
                                                   &w->m_consolePanel,
                                                   &w->m_sideButtons.m_vipWindow.m_addDialog.m_window,
                                                   &w->m_sideButtons.m_vipWindow.m_editDialog.m_window};
    std::vector<tovelContainer*> children;
    for (tovelContainer* child : w->m_desktop.m_children)
        if (std::find(expected.begin(), expected.end(), child) != expected.end())
            children.push_back(child);
    EXPECT_EQ(children, expected);
    for (size_t i = 1; i + 1 < expected.size(); ++i)
        if (expected[i] != &w->m_consolePanel) {
            EXPECT_FALSE(expected[i]->IsVisible()) << i;
        }

    ASSERT_EQ(w->m_consoles.size(), 1u);
    EXPECT_EQ(w->m_activeConsole, w->m_consoles[0]);
    EXPECT_TRUE(w->m_consoles[0]->m_name.empty());
    EXPECT_EQ(w->m_consoles[0]->m_channelId, 0);
    EXPECT_EQ(w->m_consoles[0]->m_tab->GetCaption(), "Default");

    SideButtonsPanel& b = w->m_sideButtons;
    EXPECT_FALSE(b.m_skillsWindow.m_window.IsVisible());
    EXPECT_FALSE(b.m_skillsButton.m_held);
    EXPECT_TRUE(b.m_battleWindow.m_window.IsVisible());
    EXPECT_TRUE(b.m_battleButton.m_held);
    EXPECT_EQ(b.m_battleWindow.m_window.GetHeight(), 0);
    EXPECT_TRUE(b.m_vipWindow.m_window.IsVisible());
    EXPECT_TRUE(b.m_vipButton.m_held);
    EXPECT_EQ(b.m_vipWindow.m_window.GetHeight(), 150);
    // The column was laid out with both windows in it.
    EXPECT_EQ(w->m_lowerStack.GetHeight(), 150);
    EXPECT_EQ(w->m_sidebarFiller.GetY(), w->m_upperFrame.GetHeight() + 150);
    EXPECT_EQ(w->m_sidebarFiller.GetHeight(), 520 - w->m_upperFrame.GetHeight() - 150);
}

// Text messages by class (console line in the first console, screen text), read by the 7.60
// parser while another tab is active.
TEST_F(GameworldTest, TextMessagesFollowTheirTable)
{
    struct Case {
        int cls;
        int lineColour;  // -1: no line
        int centre, bottom;  // screen text colours, -1 none
    } const cases[] = {
        {17, 215, -1, -1}, {18, 180, 180, -1}, {19, 215, -1, 215}, {22, 30, 30, -1},
        {23, -1, -1, 215}, {24, 131, -1, -1},  {25, 215, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        GM_Gameworld* w = make();
        w->setActiveConsole(w->findConsole("Other", true));
        GameMessageWriter m(760);
        m.u8(0xB4).u8(static_cast<uint32_t>(c.cls)).str("Sorry, not possible.");
        feedOut(m);
        const Console* first = w->m_consoles[0];
        ASSERT_EQ(first->m_entries.size(), c.lineColour < 0 ? 0u : 1u);
        if (c.lineColour >= 0) {
            EXPECT_EQ(first->m_entries[0].m_color, c.lineColour);
            EXPECT_EQ(first->m_entries[0].m_speaker, "");
            EXPECT_EQ(first->m_entries[0].m_level, -1);
        }
        EXPECT_TRUE(w->m_consoles[1]->m_entries.empty());
        EXPECT_EQ(w->m_centerText.m_timeLeft > 0, c.centre >= 0);
        EXPECT_EQ(w->m_bottomText.m_timeLeft > 0, c.bottom >= 0);
        if (c.centre >= 0) {
            EXPECT_EQ(w->m_centerText.m_color, c.centre);
            EXPECT_EQ(w->m_centerText.m_offsetY, -30);
            EXPECT_EQ(w->m_centerText.m_vAlign, 1);
            EXPECT_EQ(w->m_centerText.m_hAlign, 1);
        }
        if (c.bottom >= 0) {
            EXPECT_EQ(w->m_bottomText.m_color, c.bottom);
            EXPECT_EQ(w->m_bottomText.m_vAlign, 2);
            EXPECT_EQ(w->m_bottomText.m_text, "Sorry, not possible.");
        }
    }
}

// Speech by class, read by the 7.60 parser: consoles, colours and map speech.
TEST_F(GameworldTest, SpeechFollowsItsTables)
{
    GM_Gameworld* w = make();
    PlayerGlobals::getInstance()->position = Position(100, 100, 7);
    Map* map = Map::getInstance();
    auto speak = [&](uint8_t cls, const std::string& name, const std::string& text, bool withPos,
                     bool withChannel) {
        GameMessageWriter m(760);
        m.creatureSpeak(0, name, 0, cls);
        if (withPos)
            m.pos(105, 103, 7);
        if (withChannel)
            m.u16(5);
        m.str(text);
        return feedOut(m);
    };
    auto lastSpeech = [&]() -> const MapSpeechText* {
        Map::SpeechTextList* list = map->getSpeechTexts(7);
        return list->empty() ? nullptr : &list->back();
    };

    // Say: the first console, yellow, with the speaker; the bubble over the speaker.
    speak(1, "Bob", "hello", true, false);
    ASSERT_EQ(w->m_consoles[0]->m_entries.size(), 1u);
    EXPECT_EQ(w->m_consoles[0]->m_entries[0].m_color, 210);
    EXPECT_EQ(w->m_consoles[0]->m_entries[0].m_speaker, "Bob");
    ASSERT_NE(lastSpeech(), nullptr);
    EXPECT_EQ(lastSpeech()->x, 105u);
    EXPECT_EQ(lastSpeech()->colour, 210);
    EXPECT_TRUE(lastSpeech()->showSpeaker);

    // Monster speech: an orange bubble alone.
    speak(16, "Rat", "squeak", true, false);
    EXPECT_EQ(w->m_consoles[0]->m_entries.size(), 1u);
    EXPECT_EQ(lastSpeech()->colour, 198);
    EXPECT_FALSE(lastSpeech()->showSpeaker);

    // NPC speech: "NPCs" made once, the bubble over the player.
    EXPECT_NE(speak(18, "Sam", "Hi there", true, false).find("Creating console for speaker\n"),
              std::string::npos);
    EXPECT_EQ(speak(18, "Sam", "Bye", true, false).find("Creating console"), std::string::npos);
    ASSERT_EQ(w->m_consoles.size(), 2u);
    EXPECT_EQ(w->m_consoles[1]->m_name, "NPCs");
    EXPECT_EQ(texts(w->m_consoles[1]), (std::vector<std::string>{"Hi there", "Bye"}));
    EXPECT_EQ(w->m_consoles[1]->m_entries[0].m_color, 35);
    EXPECT_EQ(lastSpeech()->x, 100u);
    EXPECT_EQ(lastSpeech()->colour, 35);

    // Channel speech with the NPC tab active: the first console.
    w->setActiveConsole(w->m_consoles[1]);
    speak(5, "Ann", "trade?", false, true);
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_text, "trade?");
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_color, 210);
    EXPECT_EQ(w->m_consoles.size(), 2u);

    // Private 4 without and with a console of that name.
    speak(4, "Eve", "psst", false, false);
    EXPECT_EQ(w->m_consoles.size(), 2u);
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_text, "psst");
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_color, 35);
    w->findConsole("Eve", true);
    speak(4, "Eve", "again", false, false);
    ASSERT_EQ(w->m_consoles.size(), 3u);
    EXPECT_EQ(texts(w->m_consoles[2]), (std::vector<std::string>{"again"}));
    EXPECT_EQ(lastSpeech()->x, 100u);

    // Private 9: one red line in the first console.
    const size_t before = w->m_consoles[0]->m_entries.size();
    speak(9, "GM", "Warning", false, false);
    ASSERT_EQ(w->m_consoles[0]->m_entries.size(), before + 1);
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_color, 180);

    // An unknown private class (no parser passes one): the text marked, yellow.
    w->onPrivateSpeak(static_cast<SpeakClass>(77), 0, "X", 3, "odd");
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_text, "odd(private msg of unknown speakclass 77)");
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_color, 210);
    EXPECT_EQ(w->m_consoles[0]->m_entries.back().m_level, 3);
}

// The world events of the 8.54 parser reach the side windows.
TEST_F(GameworldTest, WorldEventsReachTheirWindows)
{
    GM_Gameworld* w = make(854);
    enterWithRat(854);
    winBattle_t& battle = w->m_sideButtons.m_battleWindow;
    ASSERT_EQ(battle.m_entries.size(), 1u) << "the rat, not the player";
    EXPECT_EQ(battle.m_entries[0]->m_creatureId, RAT);

    // Health 100 keeps the entry, 0 removes it.
    GameMessageWriter h100(854);
    h100.u8(0x8C).u32(RAT).u8(100);
    EXPECT_EQ(feedOut(h100).find("removing"), std::string::npos);
    EXPECT_EQ(battle.m_entries.size(), 1u);
    GameMessageWriter h0(854);
    h0.u8(0x8C).u32(RAT).u8(0);
    EXPECT_NE(feedOut(h0).find("removing object from battlewindow\n"), std::string::npos);
    EXPECT_TRUE(battle.m_entries.empty());

    // Stats: the two labels, moved to x 120.
    testsupport::WireStats stats;
    stats.health = 150;
    stats.mana = 40;
    GameMessageWriter s(854);
    s.playerStats(stats);
    feedOut(s);
    EXPECT_EQ(w->m_healthMana.m_healthLabel.GetCaption(), "150");
    EXPECT_EQ(w->m_healthMana.m_manaLabel.GetCaption(), "40");
    EXPECT_EQ(w->m_healthMana.m_healthLabel.GetX(), 120);
    EXPECT_EQ(w->m_healthMana.m_healthLabel.GetY(), 6);
    EXPECT_EQ(w->m_healthMana.m_manaLabel.GetX(), 120);
    EXPECT_EQ(w->m_healthMana.m_manaLabel.GetY(), 20);

    // Two containers, then the first closed: its window is gone at once.
    for (uint8_t index : {0, 1}) {
        GameMessageWriter c(854);
        c.containerOpen(index, fx::PLAIN, index == 0 ? "Bag" : "Box", 8, 0, 0);
        feedOut(c);
    }
    ASSERT_EQ(w->m_containerWindows.size(), 2u);
    EXPECT_EQ(w->m_containerWindows[0]->m_window.GetCaption(), "Bag");
    const float filler = w->m_sidebarFiller.GetY();
    GameMessageWriter close(854);
    close.u8(0x6F).u8(0);
    feedOut(close);
    ASSERT_EQ(w->m_containerWindows.size(), 1u);
    EXPECT_EQ(w->m_containerWindows[0]->m_index, 1);
    EXPECT_EQ(w->m_sidebarFiller.GetY(), filler - 76);
    w->m_lowerStack.ApplyPendingRemovals();
    int containersInColumn = 0;
    for (tovelContainer* child : w->m_lowerStack.m_children)
        containersInColumn += child == &w->m_containerWindows[0]->m_window;
    EXPECT_EQ(containersInColumn, 1);

    // A shop, then the money.
    GameMessageWriter shop(854);
    shop.u8(0x7A).u8(1).shopOffer(fx::PLAIN, 0, "torch", 10, 2);
    feedOut(shop);
    EXPECT_TRUE(w->m_shop.m_window.IsVisible());
    GameMessageWriter goods(854);
    goods.playerGoods(1234);
    feedOut(goods);
    EXPECT_EQ(w->m_shop.m_money, 1234u);

    // Hints: 1 shows a box, 15 (empty text) none, 99 "Tutorial hint not found".
    std::vector<std::string> hints;
    for (uint8_t id : {1, 15, 99}) {
        const size_t before = boxes(w).size();
        GameMessageWriter hint(854);
        hint.u8(0xDC).u8(id);
        feedOut(hint);
        if (boxes(w).size() > before)
            hints.push_back(boxes(w).back()->GetCaption() + ": " + boxes(w).back()->m_text);
        else
            hints.push_back("");
    }
    EXPECT_EQ(hints[1], "");
    EXPECT_EQ(hints[0].find("Tutorial Hint: "), 0u) << hints[0];
    EXPECT_EQ(hints[2], "Tutorial Hint: Tutorial hint not found");

    // A VIP in, then out.
    GameMessageWriter vip(854);
    vip.u8(0xD2).u32(FRIEND).str("Friend").u8(1);
    feedOut(vip);
    winVIP_t& vips = w->m_sideButtons.m_vipWindow;
    ASSERT_EQ(vips.m_rows.count(FRIEND), 1u);
    EXPECT_EQ(vips.m_rows[FRIEND]->GetCaption(), "Friend");
    GameMessageWriter out(854);
    out.u8(0xD4).u32(FRIEND);
    feedOut(out);
    EXPECT_FALSE(VipList::getInstance()->getEntry(FRIEND)->online);
}

// What the game world leaves to the empty defaults: a connection error other than the peer's
// close and a text window change nothing on the screen or in the world; the main menu, which
// keeps the base's text messages, prints them.
TEST_F(GameworldTest, ConnectionErrorsTextWindowsAndTheBasesTextMessages)
{
    GM_Gameworld* w = make(760);
    enterWithRat(760);
    const std::vector<tovelContainer*> desktop = w->m_desktop.m_children;
    auto unchanged = [&] {
        EXPECT_EQ(currentGameMode, w);
        EXPECT_EQ(w->m_desktop.m_children, desktop);
        EXPECT_TRUE(boxes(w).empty());
        ASSERT_EQ(w->m_consoles.size(), 1u);
        EXPECT_TRUE(w->m_consoles[0]->m_entries.empty());
        EXPECT_EQ(w->m_sideButtons.m_battleWindow.m_entries.size(), 1u);
        EXPECT_NE(Creatures::getInstance()->getCreature(RAT), nullptr);
        EXPECT_NE(Map::getInstance()->getTile(101, 100, 7), nullptr);
    };
    for (int code = ERROR_RESOLVE_HOST; code <= ERROR_MESSAGE_TOO_BIG; ++code) {
        if (code == ERROR_PEER_CLOSED)
            continue;
        SCOPED_TRACE(code);
        fflush(stdout);
        testing::internal::CaptureStdout();
        ProtocolEvents::onConnectionError(code);
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        unchanged();
    }
    GameMessageWriter textWindow(760);
    textWindow.u8(0x96).u32(7).u16(fx::PLAIN).u16(100).str("A letter").str("Knight").str("today");
    const std::string windowOut = feedOut(textWindow);
    EXPECT_EQ(windowOut.find("PROTOCOL ERROR"), std::string::npos) << windowOut;
    unchanged();
    EXPECT_EQ(windowOut.find("A letter"), std::string::npos) << windowOut;

    // The main menu on a connection of its own: the text message on standard output, the text
    // window nowhere.
    deleteCurrentGameMode();
    deleteDroppedConnections();
    GM_MainMenu* menu = start();
    protocol = makeGameProtocol(760, "123", "password", "Knight", false);
    currentConnection = new Connection("127.0.0.1", 0, nullptr, protocol);
    const std::vector<tovelContainer*> menuDesktop = menu->m_desktop.m_children;
    GameMessageWriter text(760);
    text.u8(0xB4).u8(19).str("Hello there");
    EXPECT_NE(feedOut(text).find("Textmessage[19]: Hello there\n"), std::string::npos);
    EXPECT_EQ(feedOut(textWindow).find("A letter"), std::string::npos);
    EXPECT_EQ(menu->m_desktop.m_children, menuDesktop);
    EXPECT_EQ(currentGameMode, menu);
}

// A creature that appears with health 0 gets no battle entry and a line with its name; an id
// that names no creature gets the line with "(nonexistent)".
TEST_F(GameworldTest, CreaturesWithoutHealthStayOutOfTheBattleList)
{
    GM_Gameworld* w = make(760);
    enterWithRat(760);
    winBattle_t& battle = w->m_sideButtons.m_battleWindow;
    ASSERT_EQ(battle.m_entries.size(), 1u);
    const uint32_t ghost = 0x40000077;
    testsupport::WireCreature dead;
    dead.health = 0;
    GameMessageWriter add(760);
    add.u8(0x6A).pos(101, 100, 7).newCreature(0, ghost, "Ghost", dead);
    const std::string out = feedOut(add);
    EXPECT_NE(Creatures::getInstance()->getCreature(ghost), nullptr);
    EXPECT_NE(
        out.find("For some reason, adding nonexistent creature or creature with no health called Ghost!\n"),
        std::string::npos)
        << out;
    EXPECT_EQ(battle.m_entries.size(), 1u);

    fflush(stdout);
    testing::internal::CaptureStdout();
    w->onCreatureAppear(0x40000078);
    fflush(stdout);
    EXPECT_EQ(
        testing::internal::GetCapturedStdout(),
        "For some reason, adding nonexistent creature or creature with no health called (nonexistent)!\n");
    EXPECT_EQ(battle.m_entries.size(), 1u);
}

// One frame on the recording engine: 63 background tiles at 800 x 600 first, a done popup
// deleted once, a 3 s screen text in six frames of 500 ms.
TEST_F(GameworldTest, FrameTilesPopupAndScreenTexts)
{
    RecordingEngine& recording = record();
    GM_Gameworld* w = make(760, 800, 600);
    options.width = 800;
    options.height = 600;
    recording.clearCalls();
    w->renderScene();
    int tiles = 0;
    for (const RecordedCall& call : recording.calls) {
        if (call.kind != RecordedCall::BLIT || call.w != 96 || call.h != 96 || call.sx != 0 || call.sy != 0)
            break;
        EXPECT_EQ(call.x, 96 * (tiles / 7));
        EXPECT_EQ(call.y, 96 * (tiles % 7));
        ++tiles;
    }
    EXPECT_EQ(tiles, 63);
    ASSERT_FALSE(recording.calls.empty());
    EXPECT_EQ(recording.calls.back().kind, RecordedCall::RESET_CLIPPING);

    // A popup: kept while not done, deleted once when done.
    w->openPopup([](Popup* p, void*, void*) { p->addItem("Look", nullptr, nullptr); }, nullptr, nullptr);
    ASSERT_NE(w->m_popup, nullptr);
    testing::internal::CaptureStdout();
    w->renderScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    w->m_popup->m_done = true;
    testing::internal::CaptureStdout();
    w->renderScene();
    w->renderScene();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Removing popup\n");
    EXPECT_EQ(w->m_popup, nullptr);

    // A bottom text of 3 s: drawn in six frames of 500 ms, not in the seventh.
    w->onTextMessage(static_cast<TextMessageClass>(23), "Sorry, not possible.");
    frameTime = 500;
    std::vector<bool> drawn;
    for (int i = 0; i < 7; ++i) {
        recording.clearCalls();
        w->renderScene();
        bool found = false;
        for (const RecordedCall& call : recording.calls)
            found |= call.text == "Sorry, not possible.";
        drawn.push_back(found);
    }
    EXPECT_EQ(drawn, (std::vector<bool>{true, true, true, true, true, true, false}));
    frameTime = 0;
}

// At 800 x 600 the status line stands on the map view's last line, above the console.
TEST_F(GameworldTest, StatusLineStandsAboveTheConsole)
{
    RecordingEngine& recording = record();
    GM_Gameworld* w = make(760, 800, 600);
    w->onTextMessage(static_cast<TextMessageClass>(23), "Sorry, not possible.");
    recording.clearCalls();
    w->renderScene();
    const RecordedCall* line = nullptr;
    for (const RecordedCall& call : recording.calls)
        if (call.text == "Sorry, not possible.")
            line = &call;
    ASSERT_NE(line, nullptr);
    const float width = recording.measureText("Sorry, not possible.", "gamefont");
    EXPECT_EQ(line->y, 400 - 12);
    EXPECT_EQ(line->x, static_cast<int>((800 - 176) / 2 - width / 2));
    EXPECT_LT(line->y + 12, w->m_consolePanel.GetY() + 1);
}

// Consoles: find, create, close; the default console stays.
TEST_F(GameworldTest, ConsolesAreFoundMadeAndClosed)
{
    GM_Gameworld* w = make();
    Console* def = w->m_consoles[0];
    EXPECT_EQ(w->findConsole("", false), def);
    Console* named = w->findConsole("Default", true);
    EXPECT_NE(named, def) << "the first console has no name";
    Console* channel = w->findConsoleById(7);
    EXPECT_EQ(channel->m_tab->GetCaption(), "7");
    EXPECT_TRUE(channel->m_name.empty());
    EXPECT_EQ(w->findConsoleById(7), channel);
    EXPECT_EQ(w->findConsoleById(0), def);
    ASSERT_EQ(w->m_consoles.size(), 3u);

    // Closing the active third makes the second active; an inactive one keeps the active.
    w->setActiveConsole(channel);
    w->closeConsole(channel);
    EXPECT_EQ(w->m_activeConsole, named);
    EXPECT_EQ(w->m_consolePanel.m_textView.GetUserData(), named);
    Console* third = w->findConsole("Eve", true);
    w->closeConsole(third);
    EXPECT_EQ(w->m_activeConsole, named);
    // The first console is never closed.
    w->closeConsole(def);
    ASSERT_EQ(w->m_consoles.size(), 2u);
    EXPECT_EQ(w->m_consoles[0], def);

    // A server error: box titled "Error" that gives the focus back to the input line after Ok.
    w->showMessage(0, "Bad");
    ASSERT_FALSE(boxes(w).empty());
    EXPECT_EQ(boxes(w).back()->GetCaption(), "Error");
    EXPECT_EQ(boxes(w).back()->GetUserData(), &w->m_consolePanel.m_input);
}

// The console panel: height limits, the drag, tab captions and places, popups and speak mode.
TEST_F(GameworldTest, ConsolePanelLimitsTabsPopupsAndSpeakMode)
{
    GM_Gameworld* w = make(760, 656, 520);
    ConsolePanel& p = w->m_consolePanel;
    p.SetHeight(300);
    EXPECT_EQ(p.GetHeight(), 168) << "at 520 the upper limit wins";
    EXPECT_EQ(options.consoleh, 168);
    w->onResize(656, 600);
    tovelGlobalState::m_screenHeight = 600;
    w->onResize(656, 600);
    EXPECT_EQ(p.GetHeight(), 200);
    p.SetHeight(100);
    EXPECT_EQ(p.GetHeight(), 200);
    p.SetHeight(400);
    EXPECT_EQ(p.GetHeight(), 248);
    EXPECT_EQ(p.m_input.GetY(), 248 - 38);
    EXPECT_EQ(p.m_speakModeButton.GetY(), 248 - 39);

    // The drag: up stops at H - 352, down at 200; the screen is laid out again.
    w->onResize(656, 600);
    tovelPoint down(100, p.GetY() + 2);
    w->m_desktop.SendEvent(TOVEL_MOUSEDOWN, &down);
    tovelPoint up(100, 50);
    w->m_desktop.SendEvent(TOVEL_MOUSEMOVE, &up);
    EXPECT_EQ(p.GetHeight(), 248);
    EXPECT_EQ(p.GetY(), 352);
    EXPECT_EQ(w->m_mapUI.m_height, 352);
    tovelPoint low(100, 590);
    w->m_desktop.SendEvent(TOVEL_MOUSEMOVE, &low);
    EXPECT_EQ(p.GetHeight(), 200);
    EXPECT_EQ(w->m_mapUI.m_height, 400);
    w->m_desktop.SendEvent(TOVEL_MOUSEUP, &low);
    EXPECT_EQ(options.consoleh, 200);

    // Captions of 66 and 67 px.
    const std::string at66 = MainMenuTest::textOfWidth(66, "gamefont");
    const std::string at67 = MainMenuTest::textOfWidth(67, "gamefont");
    ASSERT_EQ(static_cast<int>(tovelFontSize(at66, "gamefont")), 66);
    ASSERT_EQ(static_cast<int>(tovelFontSize(at67, "gamefont")), 67);
    EXPECT_EQ(w->findConsole(at66, true)->m_tab->GetCaption(), at66);
    const std::string cut = w->findConsole(at67, true)->m_tab->GetCaption();
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_EQ(cut.substr(0, cut.size() - 3), at67.substr(0, cut.size() - 3));
    for (int i = 3; i < 10; ++i)
        w->findConsole("c" + std::to_string(i), true);
    ASSERT_EQ(w->m_consoles.size(), 10u);
    EXPECT_EQ(w->m_consoles[9]->m_tab->GetX(), 884);

    // Switching tabs swaps the speak-mode button and icon buttons 3 and 4.
    w->setActiveConsole(w->m_consoles[1]);
    EXPECT_FALSE(p.m_speakModeButton.IsVisible());
    EXPECT_TRUE(p.m_iconButtons[2].IsVisible());
    EXPECT_EQ(w->m_consoles[0]->m_tab->m_skin, &skin.m_tabInactive);
    w->setActiveConsole(w->m_consoles[0]);
    EXPECT_TRUE(p.m_speakModeButton.IsVisible());
    EXPECT_FALSE(p.m_iconButtons[3].IsVisible());

    // Speak mode 1 -> 3 -> 2 -> 1.
    std::vector<int> modes;
    for (int i = 0; i < 3; ++i) {
        ConsolePanel::onSpeakModeClick(nullptr, &p.m_speakModeButton);
        modes.push_back(options.speakmode);
    }
    EXPECT_EQ(modes, (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(p.m_speakModeButton.m_skin, &skin.m_iconButtons[21]);

    // The tab popups: "Close" only on other tabs, and it acts on its own console.
    auto captions = [](const Popup& popup) {
        std::vector<std::string> out;
        for (const auto& item : popup.m_items)
            out.push_back(item->m_text);
        return out;
    };
    // A menu of the panel as the game world fills it: the panel is its subject.
    auto fill = [&](Popup& menu, GM_Gameworld::PopupFiller filler, void* context) {
        menu.m_subject = &p;
        filler(&menu, &p, context);
    };
    Popup defaultMenu;
    fill(defaultMenu, ConsolePanel::fillTabPopup, w->m_consoles[0]);
    EXPECT_EQ(captions(defaultMenu), (std::vector<std::string>{"Save Window", "Clear Window"}));
    Console* victim = w->m_consoles[4];
    Popup tabMenu;
    fill(tabMenu, ConsolePanel::fillTabPopup, victim);
    EXPECT_EQ(captions(tabMenu), (std::vector<std::string>{"Close", "Show server messages", "-",
                                                           "Save Window", "Clear Window"}));
    tabMenu.m_items[0]->m_callback(tabMenu.m_items[0].get());
    EXPECT_EQ(w->m_consoles.size(), 9u);
    EXPECT_EQ(w->m_activeConsole, w->m_consoles[0]) << "the active console was another one";
    EXPECT_EQ(std::find(w->m_consoles.begin(), w->m_consoles.end(), victim), w->m_consoles.end());

    // The line popups: a player's line offers the private entries, a monster's only its name.
    Creature* player = Creatures::getInstance()->addCreature(0x10000050);
    player->name = "Paul";
    Creature* monster = Creatures::getInstance()->addCreature(0x40000050);
    monster->name = "Rat";
    ConsoleEntry said;
    said.m_speaker = "Paul";
    said.m_text = "hi";
    Popup playerMenu;
    fill(playerMenu, ConsolePanel::fillTextPopup, &said);
    EXPECT_EQ(captions(playerMenu),
              (std::vector<std::string>{"Message to Paul", "Add to VIP list", "Ignore Paul", "-", "Copy Name",
                                        "Copy Message", "-", "Select all"}));
    said.m_speaker = "Rat";
    Popup monsterMenu;
    fill(monsterMenu, ConsolePanel::fillTextPopup, &said);
    EXPECT_EQ(captions(monsterMenu),
              (std::vector<std::string>{"Copy Name", "Copy Message", "-", "Select all"}));
    playerMenu.m_items[0]->m_callback(playerMenu.m_items[0].get());
    EXPECT_EQ(w->m_activeConsole->m_name, "Paul");
}

// A right click on the text view picks the line under it by its height above the view's bottom
// edge (a boundary picks none), and its menu keeps a copy of that line; "Save Window" of a tab
// named with '/', ':' and a control character appends to a file of the working folder and says
// which.
TEST_F(GameworldTest, ConsoleLinesAreHitAndSavedThroughThePanel)
{
    GM_Gameworld* w = make();
    options.timestamps = false;
    Console* def = w->m_consoles[0];
    for (const char* text : {"oldest", "two\nlines", "newest"}) {
        ConsoleEntry e;
        e.m_text = text;
        def->insertEntry(e);
    }
    ConsolePanel& p = w->m_consolePanel;
    const float bottom = p.m_textView.GetHeight();
    struct Case {
        int button;
        float above;  // the point's height above the view's bottom edge
        const char* line;  // the menu's line, or none
    } const cases[] = {
        {3, 5, "newest"},  {3, 12, nullptr}, {3, 20, "two\nlines"},
        {3, 40, "oldest"}, {3, 60, nullptr}, {1, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " at " + std::to_string(int(c.above)));
        lastMouseButton = c.button;
        tovelPoint point(30, bottom - c.above);
        ConsolePanel::onTextViewClick(&point, &p.m_textView);
        if (!c.line) {
            EXPECT_EQ(w->m_popup, nullptr);
            continue;
        }
        ASSERT_NE(w->m_popup, nullptr);
        EXPECT_EQ(p.m_popupEntry.m_text, c.line);
        w->m_popup->m_done = true;
        w->renderScene();
        ASSERT_EQ(w->m_popup, nullptr);
    }
    lastMouseButton = 3;
    tovelPoint newest(30, bottom - 5);
    ConsolePanel::onTextViewClick(&newest, &p.m_textView);
    ASSERT_NE(w->m_popup, nullptr);
    def->clear();
    EXPECT_EQ(p.m_popupEntry.m_text, "newest") << "the menu's own copy outlives the line";
    w->m_popup->m_done = true;
    w->renderScene();
    lastMouseButton = 0;

    const std::string name = "a/b:c\x01";
    Console* odd = w->findConsole(name, true);
    ConsoleEntry said;
    said.m_text = "x";
    odd->insertEntry(said);
    for (int i = 0; i < 2; ++i) {
        Popup menu;
        ConsolePanel::fillTabPopup(&menu, &p, odd);
        bool saved = false;
        for (const auto& item : menu.m_items)
            if (item->m_text == "Save Window") {
                item->m_callback(item.get());
                saved = true;
            }
        ASSERT_TRUE(saved);
    }
    const std::string confirmation = "Channel " + name + " appended to 'a_b_c_.txt'";
    EXPECT_EQ(odd->m_entries.back().m_text, confirmation);
    std::string file;
    if (FILE* f = fopen("a_b_c_.txt", "rb")) {
        char buffer[256];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, f)) > 0)
            file.append(buffer, n);
        fclose(f);
    }
    EXPECT_EQ(file, "x\nx\n" + confirmation + "\n");
    EXPECT_NE(access("a", F_OK), 0) << "no folder made from the name";
}

}  // namespace
