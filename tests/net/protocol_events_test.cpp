/*
 * Checks how ProtocolEvents calls turn into game mode callbacks, and what they do to the world
 * state on the way. The fixture makes a recording mode current, and most tests compare its list of
 * event strings with the expected ones. Where order matters, a local mode overrides one callback
 * and samples global state at that moment, which proves that the state was changed before the mode
 * was told. Player, creature, container, map and friend data live in shared singletons, so tests
 * set up the values they rely on. The last test covers the text report for protocol errors
 * instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "app/globals.h"
#include "net/connection.h"
#include "net/protocol_events.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scoped_game_mode.h"
#include "world/container_registry.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/vip_list.h"
#include "world/world_notifications.h"

using testsupport::RecordingGameMode;
using testsupport::ScopedGameMode;

namespace {

class ProtocolEventsTest : public ::testing::Test {
protected:
    RecordingGameMode mode;
    // Declared after `mode` because it takes its address: members are destroyed in reverse order,
    // so the recorder outlives the scope that points to it.
    ScopedGameMode current{&mode};
};

TEST_F(ProtocolEventsTest, MessageWindowsAndTheMessageOfTheDay)
{
    // Kind 2 is split at the first line feed into a number and a text; later line feeds stay in
    // the text. Leading spaces and a minus sign are accepted, so "  -7" gives -7. An empty number
    // gives 0, an oversized one is held at 2147483647, and without a line feed the number is 0 and
    // the whole text is shown. The other kinds pass through unchanged, even the odd 3.
    struct Case {
        int kind;
        const char* text;
        const char* event;
    } cases[] = {
        {0, "Account name or password is not correct.",
         "showMessage|0|Account name or password is not correct."},
        {1, "Replay has ended.", "showMessage|1|Replay has ended."},
        {3, "odd kind", "showMessage|3|odd kind"},
        {2, "5\nWelcome!", "showMotd|5|Welcome!"},
        {2, "12\nfirst\nsecond", "showMotd|12|first\nsecond"},
        {2, "  -7\nx", "showMotd|-7|x"},
        {2, "no line feed", "showMotd|0|no line feed"},
        {2, "99999999999999999999\nbig", "showMotd|2147483647|big"},
        {2, "\nempty number", "showMotd|0|empty number"},
    };
    for (const Case& c : cases) {
        // The rows share one recorder, so events of the previous row must go before the next
        // comparison.
        mode.clear();
        ProtocolEvents::showMessage(c.kind, c.text);
        EXPECT_EQ(mode.events, std::vector<std::string>{c.event});
    }
}

TEST_F(ProtocolEventsTest, WaitingListShowsTheRetryLineAsAnError)
{
    // The wait has no event of its own: it arrives as message kind 0, with the seconds appended
    // after a blank line.
    ProtocolEvents::showWaitingList("Too many players online.", 30);
    EXPECT_EQ(mode.events,
              std::vector<std::string>{"showMessage|0|Too many players online.\n\nRetry in 30 seconds"});
}

TEST_F(ProtocolEventsTest, ForwardersReachTheModeWithTheirArguments)
{
    Position a(100, 200, 7), b(101, 200, 7);
    CharacterList chars(1);
    chars[0].name = "Knight";
    chars[0].world = "Antica";
    // The lowest byte is the first part of the address: 0x7F gives 127 and the top 0x01 gives the
    // final 1, which is loopback.
    chars[0].ipv4 = 0x0100007F;
    chars[0].port = 7172;
    ShopItemList shop(1);
    shop[0].name = "rope";
    // The four zeros expected after 2120 in the openShop event are the item fields left at their
    // defaults here.
    shop[0].itemId = 2120;
    OutfitList outfits(1);
    outfits[0].lookType = 128;
    outfits[0].name = "Citizen";
    Outfit current;
    current.lookType = 128;
    // Events are a list because one call may record several, as the character list does with a
    // summary and a line per character, or none, as with the minimap mark and the player icons.
    // Ids are printed in decimal, so 0x10000001 appears as 268435457. Error 15 arrives with its
    // code and a text, while 19 becomes onConnectionClosed. The lambdas capture the locals above
    // by reference and must run while those are in scope.
    struct Case {
        std::function<void()> call;
        std::vector<std::string> events;
    } cases[] = {
        {[&] { ProtocolEvents::openCharlist(chars, 3); },
         {"openCharlist|1|3", "char|Knight|Antica|127.0.0.1|7172"}},
        {[] { ProtocolEvents::onTextMessage(4, "hello"); }, {"onTextMessage|4|hello"}},
        {[] { ProtocolEvents::onEnterGame(); }, {"onEnterGame"}},
        {[] { ProtocolEvents::onCancelWalk(2); }, {"onCancelWalk"}},
        {[] { ProtocolEvents::onStepAccepted(); }, {"onStepAccepted"}},
        {[&] { ProtocolEvents::onPublicSpeak(1, 77, "Bob", 8, a, "hi"); },
         {"onPublicSpeak|1|77|Bob|8|100,200,7|hi"}},
        {[] { ProtocolEvents::onChannelSpeak(5, 78, "Ann", 9, 4, "yo"); },
         {"onChannelSpeak|5|78|Ann|9|4|yo"}},
        {[] { ProtocolEvents::onPrivateSpeak(4, 79, "Cid", 10, "psst"); },
         {"onPrivateSpeak|4|79|Cid|10|psst"}},
        {[&] { ProtocolEvents::onCreatureMove(5, a, b); }, {"onCreatureMove|5|100,200,7|101,200,7"}},
        {[] { ProtocolEvents::onStatsChange(); }, {"onStatsChange"}},
        {[] { ProtocolEvents::onSkillsChange(); }, {"onSkillsChange"}},
        {[] { ProtocolEvents::openContainer(14); }, {"openContainer|14"}},
        {[] { ProtocolEvents::closeContainer(3); }, {"closeContainer|3"}},
        {[&] { ProtocolEvents::openShop(shop); }, {"openShop|1|rope,2120,0,0,0,0"}},
        {[] { ProtocolEvents::closeShop(); }, {"closeShop"}},
        {[] { ProtocolEvents::openTrade(1); }, {"openTrade|1"}},
        {[] { ProtocolEvents::openTrade(0); }, {"openTrade|0"}},
        {[] { ProtocolEvents::closeTrade(); }, {"closeTrade"}},
        {[] { ProtocolEvents::onPlayerMoney(1234); }, {"onPlayerMoney|1234"}},
        {[] { ProtocolEvents::showTutorialHint(9); }, {"showTutorialHint|9"}},
        {[&] { ProtocolEvents::onMinimapMark(1, a, "mark"); }, {}},
        {[&] { ProtocolEvents::openOutfitWindow(current, outfits); },
         {"openOutfitWindow|128,0,0,0,0,0,0|1|128,Citizen,0"}},
        {[&] { ProtocolEvents::onTileUpdate(a); }, {"onTileUpdate|100,200,7"}},
        {[] { ProtocolEvents::openTextWindow(1, 2, 3, "t", "w", "d"); }, {"openTextWindow|1|2|3|t|w|d"}},
        {[] { ProtocolEvents::onDeath(); }, {"onDeath"}},
        {[] { ProtocolEvents::onPlayerIcons(); }, {}},
        {[] { ProtocolEvents::onCreatureAppear(0x10000001); }, {"onCreatureAppear|268435457"}},
        {[] { ProtocolEvents::onCreatureDisappear(8); }, {"onCreatureDisappear|8"}},
        {[] { ProtocolEvents::onCreatureChange(8, 55); }, {"onCreatureChange|8|55"}},
        {[] { ProtocolEvents::onVipLogin(21); }, {"onVipLogin|21"}},
        {[] { ProtocolEvents::onVipLogout(22); }, {"onVipLogout|22"}},
        {[] { ProtocolEvents::onVipState(23, "Eve", 1); }, {"onVipState|23|Eve|1"}},
        {[] { ProtocolEvents::onConnectionError(15); },
         {"onConnectionError|15|Decrypting of message failed.\nIn Network options, try changing option \"QX "
          "Key\"."}},
        {[] { ProtocolEvents::onConnectionError(19); }, {"onConnectionClosed"}},
    };
    // The row index is printed on failure because a lambda has no name to show.
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        mode.clear();
        cases[i].call();
        EXPECT_EQ(mode.events, cases[i].events) << i;
    }
    // Without a game mode every one of them is harmless.
    currentGameMode = nullptr;
    // Nothing is compared in this pass; it is enough that each call returns with no mode to
    // forward to. The two message calls after the loop are not in the table, and kind 2 also takes
    // the path that splits off the number.
    for (const Case& c : cases)
        c.call();
    ProtocolEvents::showMessage(2, "1\nx");
    ProtocolEvents::showWaitingList("x", 1);
}

TEST_F(ProtocolEventsTest, CancelAttackClearsTheTarget)
{
    // Starting from a nonzero target makes the later 0 a result of the call. The change is made in
    // the player state alone, and the mode gets no event.
    PlayerGlobals::getInstance()->attackTargetId = 55;
    ProtocolEvents::onCancelAttack();
    EXPECT_EQ(PlayerGlobals::getInstance()->attackTargetId, 0u);
    EXPECT_TRUE(mode.events.empty());
}

TEST_F(ProtocolEventsTest, EnteringAGameForgetsThePreviousLoginsFriends)
{
    VipList::getInstance()->setEntry(0x10000005, "Old Friend", true);
    // Starts at 1 so that a final 0 proves both that the callback ran and that the list was
    // already empty by then.
    size_t friendsAtEvent = 1;
    struct Mode : RecordingGameMode {
        // A local class cannot use the enclosing function's variables, so the callback writes its
        // sample through this pointer, which must be set before the event fires.
        size_t* seen;
        void onEnterGame() override { *seen = VipList::getInstance()->size(); }
    } m;
    m.seen = &friendsAtEvent;
    // Takes the place of the fixture's mode for the rest of this test, so the event reaches `m`
    // and not the recorder.
    ScopedGameMode currentMode(&m);
    ProtocolEvents::onEnterGame();
    EXPECT_EQ(friendsAtEvent, 0u);
    EXPECT_EQ(VipList::getInstance()->getEntry(0x10000005), nullptr);
}

TEST_F(ProtocolEventsTest, PeerCloseClearsTheWorldBeforeTheModeHearsOfIt)
{
    // The player id, a creature, a container and a tile are each filled in first, so every check
    // after the close sees something that was really removed.
    PlayerGlobals::getInstance()->playerId = 0x10000001;
    ASSERT_NE(Creatures::getInstance()->addCreature(0x40000001), nullptr);
    ASSERT_NE(ContainerRegistry::getInstance()->newContainer(2), nullptr);
    PlayerGlobals::getInstance()->position = Position(100, 100, 7);
    ASSERT_NE(Map::getInstance()->setTile(100, 100, 7), nullptr);
    size_t playerIdAtEvent = 1;
    struct Mode : RecordingGameMode {
        size_t* seen;
        // Runs in the middle of onConnectionError, so it sees the player id as it stands when the
        // mode is told. A value of 0 means the reset came first.
        void onConnectionClosed() override { *seen = PlayerGlobals::getInstance()->playerId; }
    } m;
    m.seen = &playerIdAtEvent;
    ScopedGameMode currentMode(&m);
    ProtocolEvents::onConnectionError(19);
    EXPECT_EQ(playerIdAtEvent, 0u);
    EXPECT_EQ(Creatures::getInstance()->getCreature(0x40000001), nullptr);
    EXPECT_EQ(ContainerRegistry::getInstance()->getContainer(2), nullptr);
    EXPECT_EQ(Map::getInstance()->getTilesInUse(), 0u);

    // Any other code leaves the world as it is.
    PlayerGlobals::getInstance()->playerId = 7;
    ProtocolEvents::onConnectionError(18);
    EXPECT_EQ(PlayerGlobals::getInstance()->playerId, 7u);
}

// The peer's close clears the creatures before the map: the creatures standing on tiles have left
// the registry by then, so no move names them (nor id 0, the player's id after the reset).
TEST_F(ProtocolEventsTest, PeerCloseReportsNoMoveOfCreaturesThatLeft)
{
    PlayerGlobals::getInstance()->playerId = 0x10000001;
    PlayerGlobals::getInstance()->position = Position(100, 100, 7);
    Tile* here = Map::getInstance()->setTile(100, 100, 7);
    Tile* next = Map::getInstance()->setTile(101, 100, 7);
    ASSERT_TRUE(here && next);
    // The player shares this tile with another creature and a third stands on the next one, so the
    // close has to deal with both a stack and a second tile.
    ASSERT_TRUE(here->addThing(Creatures::getInstance()->addCreature(0x10000001)));
    ASSERT_TRUE(here->addThing(Creatures::getInstance()->addCreature(0x40000001)));
    ASSERT_TRUE(next->addThing(Creatures::getInstance()->addCreature(0x40000002)));
    // Drops whatever the setup recorded, so the comparison below covers the close alone.
    mode.clear();
    ProtocolEvents::onConnectionError(19);
    EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionClosed"});
    EXPECT_EQ(Map::getInstance()->getTilesInUse(), 0u);
    // Walks the slots themselves, not the registered ids, because the creatures are no longer
    // registered. A slot must not keep the position of the creature that used it.
    for (int i = 0; i < Creatures::SLOT_COUNT; ++i)
        EXPECT_EQ(Creatures::getSlot(i)->position, Position()) << i;
}

// The world model's own notifications (a container or the trade replaced, a creature taken
// off a cleared tile) reach the mode through the hooks the network level installs.
TEST_F(ProtocolEventsTest, WorldNotificationsReachTheMode)
{
    // These are called directly, as the world code would call them. The test installs no hooks
    // itself, so they must be in place before it runs.
    notifyCloseContainer(3);
    notifyCloseTrade();
    // The default position as destination stands for a creature that left the map without a new
    // tile, and is printed as 0,0,0.
    notifyCreatureMove(7, Position(100, 101, 7), Position());
    EXPECT_EQ(mode.events, (std::vector<std::string>{"closeContainer|3", "closeTrade",
                                                     "onCreatureMove|7|100,101,7|0,0,0"}));
}

TEST_F(ProtocolEventsTest, ErrorReportDumpsTheCurrentMessage)
{
    auto* protocol = new TestProtocol(nullptr);
    Connection conn("127.0.0.1", 1, nullptr, protocol);
    // The report lists commands newest first, so adding 0a and then 0b is printed as "0b 0a".
    protocol->addRecentPacket(0x0a);
    protocol->addRecentPacket(0x0b);
    protocol->setErrorText("Error reading U16: name.");
    NetworkMessage m(NetworkMessage::READABLE);
    // 35 bytes after the header start, read position 10 bytes in.
    for (int i = 0; i < 35; ++i)
        m.getBuffer()[4 + i] = static_cast<uint8_t>(0x30 + i);
    // Two unprintable bytes replace the '5' and '6' of the run: the dump must show their hex
    // values but a dot for each in the text column.
    m.getBuffer()[4 + 5] = 0x07;
    m.getBuffer()[4 + 6] = 0x7f;
    // Size and read position both count the 4 bytes of header room, and the report takes them off
    // again: 39 - 4 = 35 and 14 - 4 = 10, printed in hex as (a/23).
    m.setSize(39);
    m.setReadPos(14);
    protocol->setCurrentMessage(&m);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    protocolErrorReport(*protocol, true);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    const std::string stars(56, '*');
    // The 35 bytes fill two rows of 16 and leave 3 for the last. Its 13 missing bytes are padded
    // with three columns each in the hex part and one each in the text part, which keeps the
    // columns aligned.
    EXPECT_EQ(out, "\n" + stars + "\n" +
                       "PROTOCOL ERROR: Protocol Test: Error reading U16: name.\n"
                       "Last received cmd: 0b 0a \n"
                       "Total Received: 0\n"
                       "Last received msg: (a/23)\n"
                       "0000 : 30 31 32 33 34 07 7f 37 38 39 3a 3b 3c 3d 3e 3f ; 01234..789:;<=>?\n"
                       "0010 : 40 41 42 43 44 45 46 47 48 49 4a 4b 4c 4d 4e 4f ; @ABCDEFGHIJKLMNO\n"
                       "0020 : 50 51 52 " +
                       std::string(13 * 3, ' ') + "; PQR" + std::string(13, ' ') + "\n" + stars + "\n");
    EXPECT_NE(err.find("Protocol error"), std::string::npos);
    EXPECT_NE(err.find("There was a protocol error: Protocol Test: Error reading U16: name.\n\n"
                       "You use Windows version: please see stdout.txt for more information.\n"),
              std::string::npos);
    // The file name is taken from the global, so the check does not depend on its current value.
    EXPECT_NE(err.find("include debug record file " + recordFileName + ".\n"), std::string::npos);

    // A warning, and a protocol that has received nothing, prints no dump.
    protocol->setCurrentMessage(nullptr);
    // Fetching the captured text ended the first capture, so both streams have to be captured anew
    // for the second report.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    protocolErrorReport(*protocol, false);
    out = testing::internal::GetCapturedStdout();
    err = testing::internal::GetCapturedStderr();
    // The error text set earlier is still stored in the protocol, so the same wording returns
    // under the warning heading.
    EXPECT_NE(out.find("PROTOCOL WARNING: Protocol Test: Error reading U16: name.\n"), std::string::npos);
    EXPECT_EQ(out.find("Last received msg"), std::string::npos);
    EXPECT_NE(err.find("There was a protocol warning: "), std::string::npos);
}

}  // namespace
