#include <gtest/gtest.h>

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
    for (int op = 1; op <= 11; ++op)
        p.addRecentPacket(static_cast<uint8_t>(op));
    std::deque<uint8_t> expect = {11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    EXPECT_EQ(p.getRecentPackets(), expect);
}

}  // namespace
