/*
 * Checks the bounds, reset rules and list handling of two process-wide singletons, PlayerGlobals
 * and VipList. The fixture empties both before and after each test, since whatever one test left
 * in them would be visible to the next. The tests write through the setters and read back through
 * the getters, or straight from the public arrays where a stray write has to be ruled out.
 */
#include <gtest/gtest.h>

#include <vector>

#include "world/player_globals.h"
#include "world/vip_list.h"

namespace {

class PlayerGlobalsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pg = PlayerGlobals::getInstance();
        pg->reset();
        VipList::getInstance()->clear();
    }
    void TearDown() override
    {
        pg->reset();
        // reset() keeps these three fields, so they have to be zeroed by hand or they would carry
        // over into later tests.
        pg->attackTargetId = pg->followTargetId = pg->money = 0;
        VipList::getInstance()->clear();
    }
    PlayerGlobals* pg = nullptr;
};

TEST_F(PlayerGlobalsTest, StatsTable)
{
    struct Case {
        int index;
        bool stored;
    };
    // Valid indices run from 0 to 7. A write outside them must be dropped and a read there must
    // give 0, so 4242 written at index 8 reads back as 0.
    const Case cases[] = {{-1, false}, {0, true}, {3, true}, {7, true}, {8, false}, {1000, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        pg->setStat(k.index, 4242);
        EXPECT_EQ(pg->getStat(k.index), k.stored ? 4242u : 0u);
    }
    // Nothing outside 0 to 7 was written anywhere.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pg->stats[i], (i == 0 || i == 3 || i == 7) ? 4242u : 0u) << i;
}

TEST_F(PlayerGlobalsTest, SkillsTable)
{
    struct Case {
        int skill;
        int what;
        bool stored;
    };
    // The skill runs from 0 to 8 and the second index is 0 or 1. Each rejected row breaks just one
    // of these bounds.
    const Case cases[] = {
        {0, 0, true},  {8, 1, true},   {4, 1, true},   {9, 0, false},
        {0, 2, false}, {-1, 0, false}, {0, -1, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.skill) + "," + std::to_string(k.what));
        pg->setSkill(k.skill, k.what, 77);
        EXPECT_EQ(pg->getSkill(k.skill, k.what), k.stored ? 77u : 0u);
    }
    EXPECT_EQ(pg->skills[8][1], 77u);  // fishing percent
    // No case stores here, so a nonzero value would mean that the write to [8][1] hit its
    // neighbour.
    EXPECT_EQ(pg->skills[8][0], 0u);
}

TEST_F(PlayerGlobalsTest, ResetKeepsTargetsAndMoney)
{
    // The fields are made nonzero first, so that a zero found afterwards can only come from
    // reset().
    pg->playerId = 5;
    pg->attackTargetId = 6;
    pg->followTargetId = 7;
    pg->money = 1000;
    pg->position = Position(1, 2, 3);
    pg->enterGameFlag = 1;
    pg->worldLightLevel = 40;
    pg->worldLightColor = 215;
    pg->icons = 0xFF;
    for (int i = 0; i < PlayerGlobals::GM_ACTION_COUNT; ++i)
        pg->gmActions[i] = 1;
    for (int i = 0; i < 8; ++i)
        pg->setStat(i, 9);
    for (int s = 0; s < 9; ++s)
        pg->setSkill(s, 0, 9), pg->setSkill(s, 1, 9);

    pg->reset();
    EXPECT_EQ(pg->playerId, 0u);
    EXPECT_EQ(pg->position, Position());
    EXPECT_EQ(pg->enterGameFlag, 0);
    EXPECT_EQ(pg->worldLightLevel, 0u);
    EXPECT_EQ(pg->worldLightColor, 0u);
    EXPECT_EQ(pg->icons, 0u);
    for (int i = 0; i < PlayerGlobals::GM_ACTION_COUNT; ++i)
        EXPECT_EQ(pg->gmActions[i], 0) << i;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pg->getStat(i), 0u) << i;
    for (int s = 0; s < 9; ++s)
        EXPECT_EQ(pg->getSkill(s, 0) + pg->getSkill(s, 1), 0u) << s;
    EXPECT_EQ(pg->attackTargetId, 6u);
    EXPECT_EQ(pg->followTargetId, 7u);
    EXPECT_EQ(pg->money, 1000u);
}

TEST_F(PlayerGlobalsTest, VipEntriesInIdOrder)
{
    VipList* vip = VipList::getInstance();
    EXPECT_EQ(VipList::getInstance(), vip);
    // Ids go in as 30, 10, 20, so plain insertion order could not pass as ascending order.
    vip->setEntry(30, "Cara", false);
    vip->setEntry(10, "Abel", true);
    vip->setEntry(20, "Bo", false);
    vip->setEntry(30, "Cora", true);  // the same id replaces the entry
    std::vector<uint32_t> ids;
    for (const VipList::EntryMap::value_type& e : vip->getEntries())
        ids.push_back(e.second.id);
    EXPECT_EQ(ids, (std::vector<uint32_t>{10, 20, 30}));
    ASSERT_NE(vip->getEntry(30), nullptr);
    EXPECT_EQ(vip->getEntry(30)->name, "Cora");
    EXPECT_TRUE(vip->getEntry(30)->online);
}

TEST_F(PlayerGlobalsTest, VipLoginLogoutAndRemoval)
{
    VipList* vip = VipList::getInstance();
    vip->setEntry(10, "Abel", false);
    EXPECT_TRUE(vip->setOnline(10, true));
    EXPECT_TRUE(vip->getEntry(10)->online);
    EXPECT_TRUE(vip->setOnline(10, false));
    EXPECT_FALSE(vip->getEntry(10)->online);
    // A login of an id not listed leaves the list unchanged.
    EXPECT_FALSE(vip->setOnline(11, true));
    EXPECT_EQ(vip->size(), 1u);
    EXPECT_EQ(vip->getEntry(11), nullptr);

    EXPECT_TRUE(vip->removeEntry(10));
    // The id is already gone, so a second removal reports false and changes nothing.
    EXPECT_FALSE(vip->removeEntry(10));
    EXPECT_EQ(vip->size(), 0u);
}

}  // namespace
