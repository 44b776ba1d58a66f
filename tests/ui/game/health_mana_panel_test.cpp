#include "ui/game/health_mana_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ui/game/side_column_fixture.h"

using namespace side_test;

namespace {

// The panel at (600, 150) of the desktop: the health bar at (625, 156), the mana bar at (625, 170).
class HealthManaPanelTest : public SideColumnTest {
protected:
    void SetUp() override
    {
        SideColumnTest::SetUp();
        world->m_desktop.AddChild(&panel);
        panel.SetPosition(600, 150);
    }
    void TearDown() override
    {
        world->m_desktop.RemoveChildLater(&panel);
        world->m_desktop.ApplyPendingRemovals();
        SideColumnTest::TearDown();
    }

    HealthManaPanel panel;
};

struct Blit {
    float x, y, sx, sy, w, h;
};

void expectBlits(const std::vector<RecordedCall>& got, const std::vector<Blit>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(got[i].x, want[i].x);
        EXPECT_FLOAT_EQ(got[i].y, want[i].y);
        EXPECT_FLOAT_EQ(got[i].sx, want[i].sx);
        EXPECT_FLOAT_EQ(got[i].sy, want[i].sy);
        EXPECT_FLOAT_EQ(got[i].w, want[i].w);
        EXPECT_FLOAT_EQ(got[i].h, want[i].h);
    }
}

TEST_F(HealthManaPanelTest, BarsJoinTheFullAndTheEmptyStripIntoNinetyPixels)
{
    struct Case {
        const char* name;
        uint32_t current, maximum;  // hit points, then the same for the mana bar
        // The full strip's width, then the empty strip's destination x (from the bar's left),
        // source x and width.
        float filled, emptyAt, emptySourceX, emptyWidth;
    };
    const Case cases[] = {
        {"before any stats", 0, 0, 0, 0, 96, 90},
        {"50 of 200", 50, 200, 22.5f, 22, 118, 68},
        {"full", 200, 200, 90, 90, 186, 0},
        {"0 of 100", 0, 100, 0, 0, 96, 90},
        // The server does not hold the mana to its maximum: the bar is full and no longer.
        {"above the maximum", 80, 55, 90, 90, 186, 0},
    };
    PlayerGlobals* player = PlayerGlobals::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool mana : {false, true}) {
            SCOPED_TRACE(mana ? "mana" : "hit points");
            for (int i = 0; i < PlayerGlobals::STAT_COUNT; ++i)
                player->setStat(i, 0);
            player->setStat(mana ? 4 : 0, c.current);
            player->setStat(mana ? 5 : 1, c.maximum);
            paint();
            const float y = mana ? 170 : 156;
            const float strip = mana ? 86 : 75;
            const float other = mana ? 75 : 86;
            std::vector<RecordedCall> blits = sheetBlits();
            // Icon, bar, icon, bar, in the order the children were added.
            ASSERT_EQ(blits.size(), 6u);
            std::vector<RecordedCall> bar(blits.begin() + (mana ? 4 : 1), blits.begin() + (mana ? 6 : 3));
            expectBlits(bar, {{625, y, 96, strip, c.filled, 11},
                              {625 + c.emptyAt, y, c.emptySourceX, 64, c.emptyWidth, 11}});
            // The other bar is empty.
            std::vector<RecordedCall> empty(blits.begin() + (mana ? 1 : 4), blits.begin() + (mana ? 3 : 6));
            expectBlits(empty, {{625, mana ? 156.0f : 170.0f, 96, other, 0, 11},
                                {625, mana ? 156.0f : 170.0f, 96, 64, 90, 11}});
        }
    }
}

TEST_F(HealthManaPanelTest, IconsAndLabelsBeforeTheFirstStatsUpdate)
{
    paint();
    std::vector<RecordedCall> blits = sheetBlits();
    ASSERT_EQ(blits.size(), 6u);
    expectBlits({blits[0]}, {{607, 155, 220, 76, 12, 11}});
    expectBlits({blits[3]}, {{607, 169, 220, 87, 12, 11}});
    EXPECT_FLOAT_EQ(panel.GetWidth(), 150);
    EXPECT_FLOAT_EQ(panel.GetHeight(), 34);
    EXPECT_TRUE(panel.m_draggable);
    EXPECT_TRUE(panel.m_focusable);
    for (tovelPanel* label : {&panel.m_healthLabel, &panel.m_manaLabel}) {
        EXPECT_EQ(label->GetCaption(), "");
        EXPECT_FLOAT_EQ(label->GetX(), 140);
        EXPECT_FLOAT_EQ(label->GetWidth(), 50);
        EXPECT_FLOAT_EQ(label->GetHeight(), 12);
        EXPECT_FALSE(label->m_backgroundEnabled);
    }
    EXPECT_FLOAT_EQ(panel.m_healthLabel.GetY(), 6);
    EXPECT_FLOAT_EQ(panel.m_manaLabel.GetY(), 20);
    // Nothing without the UI sheet.
    delete engine->m_uiSheet;
    engine->m_uiSheet = nullptr;
    paint();
    EXPECT_TRUE(sheetBlits().empty());
}

}  // namespace
