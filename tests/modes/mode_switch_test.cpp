// A mode switch inside a parsed message: the main menu that hears the message of the day
// replaces itself, and the character list of the same message reaches the new mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/globals.h"
#include "modes/gm_main_menu.h"
#include "net/open_connection.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scripted_server.h"
#include "world/types/client_version.h"

using namespace testsupport;

namespace {

std::vector<std::string> seen;

// Replaced by `next` on the message of the day, as the main menu gives way to the game world.
class SwitchingMenu : public GM_MainMenu {
public:
    explicit SwitchingMenu(GameMode* next) : m_next(next) {}
    ~SwitchingMenu() override { seen.push_back(currentGameMode ? "deleted while current" : "deleted"); }
    void showMotd(int number, const std::string& text) override
    {
        seen.push_back("old: motd " + std::to_string(number) + " " + text);
        GameMode* next = m_next;
        deleteCurrentGameMode();
        currentGameMode = next;
    }

private:
    GameMode* m_next;
};

class ModeSwitchTest : public CurrentConnectionTest {};

}  // namespace

TEST_F(ModeSwitchTest, TheRestOfAParsedMessageReachesTheNewMode)
{
    seen.clear();
    auto* next = new RecordingGameMode();
    currentGameMode = new SwitchingMenu(next);

    const std::string knight = str("Knight") + str("Antica") + "7f000001" + "1c1c";
    ServerScript script;
    script.connection(true)
        .recv(17, "key2", true)
        .send("14" + str("7\nHello") + "64" + "01" + knight + "1e00")
        .close();
    ScriptedServer server;
    ASSERT_TRUE(server.start(script));
    ClientVersion::setInForce(830);
    settings->m_port = server.port();
    openLoginConnection("12abc", "secret");
    testing::internal::CaptureStdout();
    const bool ended = pumpToEnd();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ended);

    EXPECT_EQ(currentGameMode, next);
    EXPECT_EQ(seen, (std::vector<std::string>{"old: motd 7 Hello", "deleted"}));
    EXPECT_EQ(next->events,
              (std::vector<std::string>{"openCharlist|1|30", "char|Knight|Antica|127.0.0.1|7196",
                                        "onConnectionClosed"}));
    delete currentConnection;
    currentConnection = nullptr;
    server.finish();
    deleteCurrentGameMode();
}
