/*
 * Pins the protocol table by its exact numbers and lookup, then checks each row's flags against
 * number thresholds, so a new version must be listed here and fit them.
 */
#include "app/protocol_versions.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ProtocolVersions, TheSeventeenVersionsInOrderAndNothingElse)
{
    std::vector<int> numbers;
    for (size_t i = 0; i < PROTOCOL_VERSION_COUNT; ++i)
        numbers.push_back(PROTOCOL_VERSIONS[i].number);
    EXPECT_EQ(numbers, (std::vector<int>{740, 760, 780, 800, 810, 811, 820, 821, 822, 830, 831, 840, 841, 842,
                                         850, 853, 854}));
    // Gaps count as well as the ends: 761 lies between 760 and 780, so a nearest-match lookup
    // would fail.
    for (int unsupported : {0, 739, 761, 790, 792, 832, 855, -740})
        EXPECT_EQ(findProtocolVersion(unsupported), nullptr) << unsupported;
    // Compares addresses: the lookup must return the table's own row, not a copy.
    EXPECT_EQ(findProtocolVersion(850), &PROTOCOL_VERSIONS[14]);
}

// What the rows say must agree with the rules that read a version's number directly.
TEST(ProtocolVersions, RowsAgreeWithTheLoginAndTheDataFileRules)
{
    for (size_t i = 0; i < PROTOCOL_VERSION_COUNT; ++i) {
        const ProtocolVersion& v = PROTOCOL_VERSIONS[i];
        SCOPED_TRACE(v.number);
        EXPECT_EQ(v.rsa, loginUsesRsa(v.number));
        EXPECT_EQ(v.experimental, v.number < 800);
        EXPECT_EQ(v.checksum, v.number >= 830);
        // With the check above, both flags start at 830: 822 has neither, 831 both.
        EXPECT_EQ(v.accountAsText, v.checksum);
        EXPECT_EQ(v.awaitsChallenge, v.number >= 841);
        EXPECT_EQ(v.machineBlock, v.number >= 850);
        EXPECT_NE(dataFileLayoutForVersion(v.number), 0);
    }
}

}  // namespace
