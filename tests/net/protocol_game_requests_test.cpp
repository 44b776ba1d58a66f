/*
 * Checks the bytes that each client request puts on the wire in every protocol version. A table
 * pairs one call on the game protocol with the hex it must produce, plus variants for the versions
 * that use another layout. For each version the test starts a scripted server, logs in, makes
 * every call in the table over that one connection and compares the received frames, in table
 * order, with the expected hex. Calls that must send nothing are made too, and the captured output
 * shows which were refused or warned about. Rows share the container registry and the player
 * globals, so their order and their clean-up matter.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/protocol_versions.h"
#include "net/connection.h"
#include "net/open_connection.h"
#include "net/protocol_game.h"
#include "net/protocol_settings.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scripted_server.h"
#include "world/container_registry.h"
#include "world/player_globals.h"
#include "world/types/client_version.h"

using namespace testsupport;

namespace {

// These sets name the versions that depart from a row's base layout. A version found in none of a
// row's sets is checked against the base hex, so a newly supported version gets the base layout
// until it is added here. In this set fight modes lose their last byte, the outfit type is one
// byte instead of two, and request E7 is laid out differently.
const std::set<int> V74 = {740, 760};
// Shared experience must send nothing in these versions.
const std::set<int> BEFORE_810 = {740, 760, 780, 800};
// Not a simple cut-off: 7.40 and 7.60 do send request 9E, these four do not, and the later ones do
// again.
const std::set<int> NO_9E = {780, 800, 810, 811};
// Shop buy ends after the two single bytes here; the two flag bytes are expected only outside this
// set.
const std::set<int> BEFORE_830 = {740, 760, 780, 800, 810, 811, 820, 821, 822};
// This set and the next choose the expected speak class bytes and also the number of translation
// warnings checked at the end of the test. Class 23, for example, is 01 on the wire here, 08 in
// the next set and 17 (23 itself) elsewhere.
const std::set<int> TABLES_820 = {820, 821, 822, 830, 831};
const std::set<int> TABLES_840 = {840, 841, 842, 850, 853, 854};

// An exception to a row's base layout, holding the whole message and not just the bytes that
// differ.
struct Variant {
    std::set<int> versions;
    std::string hex;  // "" when nothing is sent
};

// One request, its bytes in the base layout and in the versions that change them.
struct Request {
    // Only labels failures; it need not be unique, as the eight moves and four turns share theirs.
    const char* name;
    // Runs once per version, even where nothing may be sent. It may set up shared state first or
    // check it after the call, but must leave it fit for the other rows and the next version.
    std::function<void(ProtocolGame&)> send;
    // The base layout, opcode first. Empty means that the call sends nothing in any version
    // without a variant.
    std::string hex;
    std::vector<Variant> variants;

    // Gives the hex of the one frame this request must produce in the version, or an empty string
    // when no frame may arrive.
    std::string expected(int version) const
    {
        // The first variant that holds the version wins, so the sets within one row should not
        // overlap.
        for (const Variant& v : variants)
            if (v.versions.count(version))
                return v.hex;
        return hex;
    }
};

// Coordinates go out as two bytes each, low byte first, and the floor as one: (10, 20, 7) becomes
// 0a00 1400 07. The hex constants below must change together with these two.
const Position A(10, 20, 7);
const Position B(11, 21, 6);
std::string repeatHex(const std::string& hex, size_t times)
{
    std::string s;
    for (size_t i = 0; i < times; ++i)
        s += hex;
    return s;
}

// Position A and B on the wire.
const std::string PA = "0a00"
                       "1400"
                       "07";
const std::string PB = "0b00"
                       "1500"
                       "06";

// Builds the table in the order in which the calls are made and the frames are compared. Moving a
// row is harmless only if it does not rely on state left by another one.
std::vector<Request> requests()
{
    std::vector<Request> r = {
        {"logout", [](ProtocolGame& p) { p.sendLogout(); }, "14", {}},
        {"auto walk",
         [](ProtocolGame& p) {
             // The steps are sent as given behind a count byte: 64, then 03, then 00 01 07.
             p.sendAutoWalk({0, 1, 7});
         },
         "6403000107",
         {}},
        {"auto walk, empty", [](ProtocolGame& p) { p.sendAutoWalk({}); }, "6400", {}},
        // The count byte cannot name more than 255 steps: only those are sent.
        {"auto walk, 300 steps",
         [](ProtocolGame& p) { p.sendAutoWalk(std::vector<uint8_t>(300, 2)); },
         "64ff" + repeatHex("02", 255),
         {}},
        {"opcode 69", [](ProtocolGame& p) { p.sendOpcode69(); }, "69", {}},
    };
    // A table because the last four opcodes do not follow the direction: direction 5 is 6d, while
    // 6 and 7 are 6b and 6c.
    const char* const moves[] = {"65", "66", "67", "68", "6a", "6d", "6b", "6c"};
    for (int d = 0; d < 8; ++d)
        r.push_back({"move", [d](ProtocolGame& p) { p.sendMove(d); }, moves[d], {}});
    // Directions end at 7. The call still gets as far as sending a message of size zero, which is
    // refused with a printed line that the test counts.
    r.push_back({"move 8: empty, refused", [](ProtocolGame& p) { p.sendMove(8); }, "", {}});
    // Turns are consecutive, from 6f for direction 0 to 72 for direction 3.
    for (int d = 0; d < 4; ++d)
        r.push_back({"turn", [d](ProtocolGame& p) { p.sendTurn(d); }, toHex({uint8_t(0x6F + d)}), {}});
    // The second refused message: direction 4 must not run on to opcode 73.
    r.push_back({"turn 4: empty, refused", [](ProtocolGame& p) { p.sendTurn(4); }, "", {}});

    // Numbers go out low byte first, so 0x0BB8 is b80b, and strings follow a two-byte length, so
    // "hi" is 02006869. The argument order of a call is not always the wire order: request 8A puts
    // its second argument first.
    std::vector<Request> more = {
        {"move thing",
         [](ProtocolGame& p) { p.sendMoveThing(A, 0x0BB8, 2, B, 5); },
         "78" + PA + "b80b02" + PB + "05",
         {}},
        {"request trade",
         [](ProtocolGame& p) { p.sendRequestTrade(A, 0x1234, 1, 0x10000001); },
         "7d" + PA +
             "341201"
             "01000010",
         {}},
        {"look in own offer", [](ProtocolGame& p) { p.sendLookInTrade(true, 2); }, "7e0002", {}},
        {"look in counter offer", [](ProtocolGame& p) { p.sendLookInTrade(false, 2); }, "7e0102", {}},
        {"accept trade", [](ProtocolGame& p) { p.sendAcceptTrade(); }, "7f", {}},
        {"reject trade", [](ProtocolGame& p) { p.sendRejectTrade(); }, "80", {}},
        {"use item",
         [](ProtocolGame& p) { p.sendUseItem(A, 3031, 0); },
         "82" + PA +
             "d70b00"
             "00",
         {}},
        {"use item with two containers open",
         [](ProtocolGame& p) {
             // The last byte of a use item message depends on the open containers: 00 with none
             // open, 02 with containers 0 and 1 open. The item id before it is 3031, or 0x0BD7,
             // hence d70b.
             ContainerRegistry* containers = ContainerRegistry::getInstance();
             containers->newContainer(0);
             containers->newContainer(1);
             p.sendUseItem(A, 3031, 0);
             // The registry is shared, and the plain use item row expects 00 again in the next
             // version, so the containers must not stay open.
             containers->clear();
         },
         "82" + PA +
             "d70b00"
             "02",
         {}},
        {"use item with every container open",
         [](ProtocolGame& p) {
             ContainerRegistry* containers = ContainerRegistry::getInstance();
             // Fills every slot, where the last byte is expected to be 0e.
             for (int i = 0; i < ContainerRegistry::CONTAINER_COUNT; ++i)
                 containers->newContainer(i);
             p.sendUseItem(A, 3031, 0);
             containers->clear();
         },
         "82" + PA +
             "d70b00"
             "0e",
         {}},
        {"use item with",
         [](ProtocolGame& p) { p.sendUseItemWith(A, 100, 1, B, 200, 2); },
         "83" + PA + "640001" + PB + "c80002",
         {}},
        {"use on creature",
         [](ProtocolGame& p) { p.sendUseOnCreature(A, 100, 1, 0x40000002); },
         "84" + PA +
             "640001"
             "02000040",
         {}},
        {"opcode 85", [](ProtocolGame& p) { p.sendOpcode85(A, 100, 1); }, "85" + PA + "640001", {}},
        {"close container", [](ProtocolGame& p) { p.sendCloseContainer(3); }, "8703", {}},
        {"opcode 88", [](ProtocolGame& p) { p.sendOpcode88(9); }, "8809", {}},
        {"text window",
         [](ProtocolGame& p) { p.sendTextWindow(0x01020304, "hi"); },
         "89"
         "04030201"
         "02006869",
         {}},
        {"opcode 8A",
         [](ProtocolGame& p) { p.sendOpcode8A(0x01020304, 7, "hi"); },
         "8a07"
         "04030201"
         "02006869",
         {}},
        {"look at", [](ProtocolGame& p) { p.sendLookAt(A, 100, 1); }, "8c" + PA + "640001", {}},
        {"say, class 1",
         [](ProtocolGame& p) { p.sendSay(1, "hello"); },
         "9601"
         "050068656c6c6f",
         {}},
        {"say, NPC class 18",
         [](ProtocolGame& p) { p.sendSay(18, "hi"); },
         "9612"
         "02006869",
         {{TABLES_820, "9604"
                       "02006869"},
          {TABLES_840, "9604"
                       "02006869"}}},
        {"say, class 23",
         [](ProtocolGame& p) { p.sendSay(23, "hi"); },
         "9617"
         "02006869",
         {{TABLES_820, "9601"
                       "02006869"},
          {TABLES_840, "9608"
                       "02006869"}}},
        {"say, class 6 without wire value from 8.20",
         [](ProtocolGame& p) { p.sendSay(6, "hi"); },
         "9606"
         "02006869",
         {{TABLES_820, "9601"
                       "02006869"},
          {TABLES_840, "9601"
                       "02006869"}}},
        {"say in channel",
         [](ProtocolGame& p) { p.sendSayChannel(10, 7, "hi"); },
         "960a"
         "0700"
         "02006869",
         {{TABLES_820, "960c"
                       "0700"
                       "02006869"},
          {TABLES_840, "960d"
                       "0700"
                       "02006869"}}},
        {"say privately",
         [](ProtocolGame& p) { p.sendSayPrivate(4, "Bob", "hi"); },
         "9604"
         "0300426f62"
         "02006869",
         {{TABLES_820, "9606"
                       "0300426f62"
                       "02006869"},
          {TABLES_840, "9606"
                       "0300426f62"
                       "02006869"}}},
        {"opcode 97", [](ProtocolGame& p) { p.sendOpcode97(); }, "97", {}},
        {"opcode 98", [](ProtocolGame& p) { p.sendOpcode98(0x0102); }, "980201", {}},
        {"opcode 99", [](ProtocolGame& p) { p.sendOpcode99(0x0102); }, "990201", {}},
        {"opcode 9A", [](ProtocolGame& p) { p.sendOpcode9A("ab"); }, "9a02006162", {}},
        {"opcode 9B", [](ProtocolGame& p) { p.sendOpcode9B("ab"); }, "9b02006162", {}},
        {"opcode 9C", [](ProtocolGame& p) { p.sendOpcode9C("ab"); }, "9c02006162", {}},
        {"opcode 9D", [](ProtocolGame& p) { p.sendOpcode9D(); }, "9d", {}},
        {"fight modes", [](ProtocolGame& p) { p.sendFightModes(2, 1, 0); }, "a0020100", {{V74, "a00201"}}},
        {"attack",
         [](ProtocolGame& p) {
             // The target must be stored by the call itself; the check runs straight after it,
             // before any answer could be read.
             p.sendAttack(0x11223344);
             EXPECT_EQ(PlayerGlobals::getInstance()->attackTargetId, 0x11223344u);
         },
         "a144332211",
         {}},
        {"follow",
         [](ProtocolGame& p) {
             p.sendFollow(0x55667788);
             EXPECT_EQ(PlayerGlobals::getInstance()->followTargetId, 0x55667788u);
         },
         "a288776655",
         {}},
        {"opcode AA", [](ProtocolGame& p) { p.sendOpcodeAA(); }, "aa", {}},
        {"opcode AB", [](ProtocolGame& p) { p.sendOpcodeAB("ab"); }, "ab02006162", {}},
        {"opcode AC", [](ProtocolGame& p) { p.sendOpcodeAC("ab"); }, "ac02006162", {}},
        {"invite to party", [](ProtocolGame& p) { p.sendInviteToParty(5); }, "a305000000", {}},
        {"join party", [](ProtocolGame& p) { p.sendJoinParty(5); }, "a405000000", {}},
        {"revoke party invitation",
         [](ProtocolGame& p) { p.sendRevokePartyInvitation(5); },
         "a505000000",
         {}},
        {"pass party leadership", [](ProtocolGame& p) { p.sendPassPartyLeadership(5); }, "a605000000", {}},
        {"leave party", [](ProtocolGame& p) { p.sendLeaveParty(); }, "a7", {}},
        {"cancel attack and follow",
         [](ProtocolGame& p) {
             // The attack and follow rows come earlier and each checks that a non-zero id was
             // stored, so the zeros expected here show a reset and not just the starting values.
             p.sendCancelAttackAndFollow();
             EXPECT_EQ(PlayerGlobals::getInstance()->attackTargetId, 0u);
             EXPECT_EQ(PlayerGlobals::getInstance()->followTargetId, 0u);
         },
         "be",
         {}},
        {"request outfit", [](ProtocolGame& p) { p.sendRequestOutfit(); }, "d2", {}},
        {"set outfit",
         [](ProtocolGame& p) { p.sendSetOutfit(128, 10, 20, 30, 40, 3); },
         "d38000"
         "0a141e28"
         "03",
         {{V74, "d380"
                "0a141e28"}}},
        {"add VIP", [](ProtocolGame& p) { p.sendAddVip("Bob"); }, "dc0300426f62", {}},
        {"remove VIP", [](ProtocolGame& p) { p.sendRemoveVip(0x01020304); }, "dd04030201", {}},
        {"opcode E6", [](ProtocolGame& p) { p.sendOpcodeE6("ab"); }, "e602006162", {}},
        {"opcode E7",
         [](ProtocolGame& p) { p.sendOpcodeE7("a", 1, "b", "c", 2, true); },
         "e7"
         "010061"
         "01"
         "02"
         "010062"
         "010063"
         "0000"
         "01",
         {{V74, "e7"
                "010061"
                "01"
                "010062"
                "02"
                "01"}}},
        {"opcode F0", [](ProtocolGame& p) { p.sendOpcodeF0(); }, "f0", {}},
        {"opcode F1", [](ProtocolGame& p) { p.sendOpcodeF1(0x0102); }, "f10201", {}},
        {"shared experience",
         [](ProtocolGame& p) { p.sendSharedExperience(true, 0); },
         "a80100",
         {{BEFORE_810, ""}}},
        {"opcode 9E", [](ProtocolGame& p) { p.sendOpcode9E(); }, "9e", {{NO_9E, ""}}},
        {"shop buy",
         [](ProtocolGame& p) { p.sendShopBuy(100, 0, 5, false, false); },
         "7a6400"
         "0005"
         "0000",
         {{BEFORE_830, "7a6400"
                       "0005"}}},
        {"shop buy, first flag",
         [](ProtocolGame& p) { p.sendShopBuy(100, 0, 5, true, false); },
         "7a6400"
         "0005"
         "0100",
         {{BEFORE_830, "7a6400"
                       "0005"}}},
        {"shop sell",
         [](ProtocolGame& p) { p.sendShopSell(100, 1, 2); },
         "7b6400"
         "0102",
         {}},
        {"shop close", [](ProtocolGame& p) { p.sendShopClose(); }, "7c", {}},
        {"pong", [](ProtocolGame& p) { p.sendPong(); }, "1e", {}},
        {"opcode C9",
         [](ProtocolGame& p) { p.sendOpcodeC9(Position(1, 2, 3)); },
         "c9"
         "0100"
         "0200"
         "03",
         {}},
        {"opcode CA", [](ProtocolGame& p) { p.sendOpcodeCA(4); }, "ca04", {}},
    };
    r.insert(r.end(), more.begin(), more.end());
    return r;
}

// The container registry and the player globals outlive a test, so they are put into a known state
// around each one.
class ProtocolGameRequestsTest : public GameConnectionTest {
protected:
    void SetUp() override
    {
        GameConnectionTest::SetUp();
        ContainerRegistry::getInstance()->clear();
    }
    void TearDown() override
    {
        GameConnectionTest::TearDown();
        // The cancel row should already have zeroed both targets; this keeps a failed run from
        // passing ids on to later tests.
        PlayerGlobals::getInstance()->attackTargetId = 0;
        PlayerGlobals::getInstance()->followTargetId = 0;
    }
};

// Every request of every version, as the game server receives it after the login.
TEST_F(ProtocolGameRequestsTest, EveryRequestInEveryVersion)
{
    const std::vector<Request> table = requests();
    // Each version gets its own server and connection, so nothing from one login carries over to
    // the next.
    for (size_t row = 0; row < PROTOCOL_VERSION_COUNT; ++row) {
        const int version = PROTOCOL_VERSIONS[row].number;
        SCOPED_TRACE(version);
        // The events are later compared as a whole list, so those of the previous version have to
        // go.
        mode.clear();
        // Holds pointers into the table, which must therefore not change while they are in use.
        // Position i here corresponds to frame i + 1 at the server.
        std::vector<const Request*> sent;
        for (const Request& r : table)
            if (!r.expected(version).empty())
                sent.push_back(&r);

        // The server takes the login, then one frame for each expected request, then waits briefly
        // before it closes. The wait gives surplus bytes time to arrive, and the check on trailing
        // bytes reports them.
        ServerScript script;
        scriptGameLogin(script, version, "1122334455");
        for (size_t i = 0; i < sent.size(); ++i)
            script.recv();
        script.quiet(0.2).close();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));

        // The version must be in force and the port known before the connection is opened; the
        // port is read from the server once it has started.
        ClientVersion::setInForce(version);
        settings->m_port = server.port();
        // Capturing starts before the connection is opened and ends after it has closed, so the
        // counts below cover the whole session.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        ProtocolGame* protocol = openGameConnection("1", "pw", "Name", false);
        ASSERT_NE(protocol, nullptr);
        // The login is out once the character name is forgotten.
        EXPECT_TRUE(pumpUntil([&] { return protocol->getCharacterName().empty(); }));
        // Goes through the full table and not just the expected rows, so a request that a version
        // should hold back shows up as an extra frame if it is sent.
        for (const Request& r : table) {
            SCOPED_TRACE(r.name);
            r.send(*protocol);
        }
        // The server closes once its script has run, which puts the connection into the error
        // state. Pumping until then lets the queued requests go out before the output is
        // collected.
        EXPECT_TRUE(pumpUntil([&] { return currentConnection->getState() == STATE_ERROR; }));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(server.finish());

        // The close is the only event allowed: no request may raise one on the client side.
        EXPECT_EQ(mode.events, std::vector<std::string>{"onConnectionClosed"});
        const ServerConnection& conn = server.connections()[0];
        EXPECT_EQ(conn.error, "");
        EXPECT_EQ(toHex(conn.trailing), "");
        // The extra frame is the login. This has to be an ASSERT, as the loop below indexes the
        // frames by request.
        ASSERT_EQ(conn.frames.size(), sent.size() + 1);
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(toHex(conn.frames[i + 1].plain), sent[i]->expected(version)) << sent[i]->name;
            EXPECT_TRUE(conn.frames[i + 1].checksumOk) << sent[i]->name;
        }

        // The two refused empty messages; the speak classes without a wire value warn.
        size_t refused = 0;
        // Searching again from one past each hit counts every occurrence.
        for (size_t at = out.find("Sending size = 0 in message\n"); at != std::string::npos;
             at = out.find("Sending size = 0 in message\n", at + 1))
            ++refused;
        // These are move 8 and turn 4. Requests that a version leaves out, such as shared
        // experience in 7.40, must be skipped silently, since a refused empty message would raise
        // this count.
        EXPECT_EQ(refused, 2u);
        // 8.20 and 8.30 report classes 6 and 23 as protocol warnings; 8.40 only prints class 6.
        const bool tables820 = TABLES_820.count(version) != 0;
        const bool tables840 = TABLES_840.count(version) != 0;
        size_t failures = 0;
        for (size_t at = out.find("speakclass translatefrominternal failed"); at != std::string::npos;
             at = out.find("speakclass translatefrominternal failed", at + 1))
            ++failures;
        // The three rows concerned are classes 6, 18 and 23. Class 18 translates in both sets;
        // class 23 fails only in the 8.20 set and class 6 in both, which gives 2, 1 and 0.
        EXPECT_EQ(failures, tables820 ? 2u : tables840 ? 1u : 0u) << out;
        const std::string warning =
            "PROTOCOL WARNING: " + protocol->getName() + ": speakclass translatefrominternal failed.\n";
        // Separates a reported protocol warning from a bare printed line: for the 8.40 set the
        // failure text is there, but without this prefix and without the error on stderr.
        EXPECT_EQ(out.find(warning) != std::string::npos, tables820) << out;
        EXPECT_EQ(err.find("Protocol error: There was a protocol warning: ") != std::string::npos, tables820);
        // Comes last because the checks above still use the protocol. Clearing the global keeps
        // the next version from finding a deleted connection.
        delete currentConnection;
        currentConnection = nullptr;
    }
}

}  // namespace
