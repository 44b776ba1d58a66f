// The console panel against a recording game world: what its tab and line clicks and its menus ask
// of the game world it was made for. The consoles themselves, found, made and closed by a whole game
// world, are the game world's tests.

#include "ui/game/console_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "tests/support/recording_engine.h"
#include "tests/support/recording_game_world_actions.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/world_model.h"

namespace {

const uint32_t PAUL = 0x10000050;  // a player

// A panel made for the recording game world with the default console, active, and Bob's.
class ConsolePanelActionsTest : public testing::Test {
protected:
    void SetUp() override
    {
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        previousHeight = tovelGlobalState::m_screenHeight;
        tovelGlobalState::m_screenHeight = 600;
        options.timestamps = false;
        panel.reset(new ConsolePanel(&world));
        panel->SetHeight(200);
        panel->SetWidth(480);
        panel->addConsole(standard, "Default");
        panel->addConsole(bob, "Bob");
        panel->activateConsole(standard);
        Creature* paul = Creatures::getInstance()->addCreature(PAUL);
        paul->name = "Paul";
        ConsoleEntry said;
        said.m_speaker = "Paul";
        said.m_text = "hi";
        standard->insertEntry(said);
        lastMouseButton = 1;
    }
    void TearDown() override
    {
        world.popup.reset();
        panel->removeConsole(bob);
        panel->removeConsole(standard);
        panel.reset();
        clearWorldModelForNewGame();
        tovelGlobalState::m_screenHeight = previousHeight;
        options.timestamps = true;
        currentEngine = nullptr;
        engine.reset();
        lastMouseButton = 1;
    }

    // The entry of the latest menu with that text, chosen.
    void choose(const std::string& text)
    {
        ASSERT_NE(world.popup, nullptr);
        for (const auto& item : world.popup->m_items)
            if (item->m_text == text) {
                item->m_callback(item.get());
                return;
            }
        ADD_FAILURE() << "no entry " << text;
    }
    std::vector<std::string> entries() const
    {
        std::vector<std::string> out;
        for (const auto& item : world.popup->m_items)
            out.push_back(item->m_text);
        return out;
    }
    // A click on the newest line, a few pixels above the text view's bottom edge.
    void clickNewestLine(int button)
    {
        lastMouseButton = button;
        tovelPoint point(30, panel->m_textView.GetHeight() - 5);
        ConsolePanel::onTextViewClick(&point, &panel->m_textView);
    }

    std::unique_ptr<RecordingEngine> engine;
    float previousHeight = 0;
    testsupport::RecordingGameWorldActions world;
    // Owned by the panel once added.
    Console* standard = new Console();
    Console* bob = new Console("Bob");
    std::unique_ptr<ConsolePanel> panel;
};

// A tab click activates its console; a right click first opens the tab's menu, the panel its
// subject, whose "Close" asks the game world to close that console.
TEST_F(ConsolePanelActionsTest, TabClicksAndTheTabMenu)
{
    lastMouseButton = 1;
    ConsolePanel::onTabClick(nullptr, bob->m_tab);
    EXPECT_EQ(world.calls, std::vector<std::string>{"setActiveConsole|Bob"});

    world.calls.clear();
    lastMouseButton = 3;
    ConsolePanel::onTabClick(nullptr, bob->m_tab);
    EXPECT_EQ(world.calls, (std::vector<std::string>{"openPopup", "setActiveConsole|Bob"}));
    ASSERT_NE(world.popup, nullptr);
    EXPECT_EQ(world.popup->m_subject, panel.get());
    EXPECT_EQ(entries(), (std::vector<std::string>{"Close", "Show server messages", "-", "Save Window",
                                                   "Clear Window"}));
    world.calls.clear();
    choose("Close");
    EXPECT_EQ(world.calls, std::vector<std::string>{"closeConsole|Bob"});

    ConsolePanel::onTabClick(nullptr, standard->m_tab);
    EXPECT_EQ(entries(), (std::vector<std::string>{"Save Window", "Clear Window"}));
}

// A right click on a line opens its menu, the panel its subject, with the panel's own copy of the
// line; "Message to" asks the game world for the speaker's console and activates it. A left click
// opens nothing.
TEST_F(ConsolePanelActionsTest, LineClicksAndTheLineMenu)
{
    clickNewestLine(1);
    EXPECT_EQ(world.calls, std::vector<std::string>{});

    clickNewestLine(3);
    EXPECT_EQ(world.calls, std::vector<std::string>{"openPopup"});
    ASSERT_NE(world.popup, nullptr);
    EXPECT_EQ(world.popup->m_subject, panel.get());
    EXPECT_EQ(panel->m_popupEntry.m_text, "hi");
    EXPECT_EQ(entries(), (std::vector<std::string>{"Message to Paul", "Add to VIP list", "Ignore Paul", "-",
                                                   "Copy Name", "Copy Message", "-", "Select all"}));
    world.calls.clear();
    choose("Message to Paul");
    EXPECT_EQ(world.calls, (std::vector<std::string>{"findConsole|Paul|create", "setActiveConsole|Paul"}));
}

// Made without a game world, the panel opens no menu and activates nothing.
TEST_F(ConsolePanelActionsTest, WithoutAGameWorldNothingOpens)
{
    ConsolePanel alone(nullptr);
    Console* own = new Console("Ann");
    alone.addConsole(own, "Ann");
    alone.activateConsole(own);
    own->insertEntry(ConsoleEntry());
    lastMouseButton = 3;
    ConsolePanel::onTabClick(nullptr, own->m_tab);
    tovelPoint point(30, alone.m_textView.GetHeight() - 5);
    ConsolePanel::onTextViewClick(&point, &alone.m_textView);
    EXPECT_EQ(world.calls, std::vector<std::string>{});
    EXPECT_EQ(world.popup, nullptr);
    alone.removeConsole(own);
}

}  // namespace
