/*
 * Checks what the protocol base keeps for itself, the list of recent opcodes, and the reading of
 * an account number from text. TestProtocol gets no list here, so it logs nothing.
 */
#include <gtest/gtest.h>

#include "net/protocol.h"
#include "tests/net/test_protocol.h"

namespace {

TEST(Protocol, FreshProtocolHasReceivedNothing)
{
    TestProtocol p(nullptr);
    EXPECT_EQ(p.getReceivedCount(), 0);
    EXPECT_TRUE(p.getRecentPackets().empty());
    EXPECT_EQ(p.getCurrentMessage(), nullptr);
    EXPECT_EQ(p.getConnection(), nullptr);
    EXPECT_FALSE(p.isAccountAsText());
    EXPECT_EQ(p.getErrorText(), "");
}

TEST(Protocol, RecentPacketsKeepTheLastTenNewestFirst)
{
    TestProtocol p(nullptr);
    // Eleven opcodes are one more than fit, so opcode 1 drops out.
    for (int op = 1; op <= 11; ++op)
        p.addRecentPacket(static_cast<uint8_t>(op));
    std::deque<uint8_t> expect = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(p.getRecentPackets(), expect);
}

// However many came, up to ten are kept, newest first, whichever place the ring has reached.
TEST(Protocol, RecentPacketsAfterAnyNumberOfOpcodes)
{
    for (int count : {1, 9, 10, 20, 21, 37}) {
        SCOPED_TRACE(count);
        TestProtocol p(nullptr);
        for (int op = 1; op <= count; ++op)
            p.addRecentPacket(static_cast<uint8_t>(op));
        std::deque<uint8_t> expect;
        // Builds the expected list from the newest down: 21 opcodes give 21 to 12, while 9 give
        // only 9 to 1.
        for (int op = count; op >= 1 && op > count - 10; --op)
            expect.push_back(static_cast<uint8_t>(op));
        EXPECT_EQ(p.getRecentPackets(), expect);
    }
}

// The one reader both logins use for the account number before 8.30.
TEST(Protocol, AccountNumberIsTheLeadingDigitsModulo2To32)
{
    // Reading stops at the first character that is no digit, so a leading space or minus gives 0.
    // Large numbers wrap: 99999999999 less 23 times 4294967296 is 1215752191.
    struct Case {
        const char* account;
        uint32_t number;
    } cases[] = {{"12abc", 12},     {"abc", 0}, {"", 0},   {"0099", 99}, {"4294967295", 4294967295u},
                 {"4294967296", 0}, {"7 8", 7}, {" 5", 0}, {"-5", 0},    {"99999999999", 1215752191u}};
    for (const Case& c : cases)
        EXPECT_EQ(accountNumberFromText(c.account), c.number) << c.account;
}

}  // namespace
