/*
 * Checks the skills window against a recording engine, so text widths and positions come out as
 * fixed numbers. The tests write stats and skills into the PlayerGlobals singleton, build a
 * winSkills_t and read captions, bar values and geometry straight from its widgets. One test reads
 * the window as constructed, one calls refresh() after changing the stats, and one covers the
 * fixed layout. The singleton and the currentEngine pointer are shared state, so the fixture sets
 * both up before each test and clears them afterwards.
 */
#include "ui/game/win_skills.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/globals.h"
#include "tests/support/recording_engine.h"
#include "world/player_globals.h"

namespace {

class SkillsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine has to exist before a test builds its window, because the label widths
        // checked below come from its text measurement.
        engine.reset(new RecordingEngine());
        currentEngine = engine.get();
        // PlayerGlobals is a singleton that outlives each test, so values left by an earlier one
        // would otherwise show up here.
        PlayerGlobals::getInstance()->reset();
    }
    void TearDown() override
    {
        PlayerGlobals::getInstance()->reset();
        // The global is a raw, non-owning pointer, so it is cleared before the engine it points to
        // is destroyed.
        currentEngine = nullptr;
        engine.reset();
    }

    std::unique_ptr<RecordingEngine> engine;
};

// Every value label ends at x 148: 7 px a character on the recording engine.
void expectValue(tovelPanel& value, const std::string& text, float y)
{
    EXPECT_EQ(value.GetCaption(), text);
    // "1,000" has 5 characters, so it is 35 px wide and must start at x 113 to end at 148. A label
    // that kept its old x after its text grew would fail the right-edge check.
    const float width = 7.0f * static_cast<float>(text.size());
    EXPECT_FLOAT_EQ(value.GetWidth(), width) << text;
    EXPECT_FLOAT_EQ(value.GetX() + value.GetWidth(), 148) << text;
    EXPECT_FLOAT_EQ(value.GetY(), y) << text;
}

TEST_F(SkillsWindowTest, BeforeAnyStatsEveryValueIsZeroAndEveryBarEmpty)
{
    // No refresh() follows, so the zeros below are what construction alone leaves in the labels
    // and bars.
    winSkills_t w;
    EXPECT_EQ(w.m_window.GetCaption(), "Skills");
    EXPECT_FLOAT_EQ(w.m_window.GetHeight(), 270);
    EXPECT_FLOAT_EQ(w.getDefaultHeight(), 270);
    EXPECT_EQ(w.m_owner, nullptr);
    tovelPanel* values[] = {&w.m_experienceValue, &w.m_levelValue, &w.m_hitPointsValue, &w.m_manaValue,
                            &w.m_soulValue,       &w.m_capValue,   &w.m_magicLevelValue};
    // Text rows are 10 px apart; the skipped positions 25, 85 and 105 belong to the level, stamina
    // and magic level bars.
    const float rows[] = {5, 15, 35, 45, 55, 65, 95};
    for (int i = 0; i < 7; ++i)
        expectValue(*values[i], "0", rows[i]);
    expectValue(w.m_staminaValue, "0:00", 75);
    for (int i = 0; i < winSkills_t::SKILL_ROWS; ++i) {
        // Each skill takes 20 px, with its value on top and its bar 10 px lower: for i = 6 the
        // value is at 245 and the bar at 255.
        expectValue(w.m_skillValues[i], "0", 125 + 20.0f * i);
        EXPECT_EQ(w.m_skillBars[i].GetValue(), 0);
        EXPECT_FLOAT_EQ(w.m_skillBars[i].GetY(), 135 + 20.0f * i);
    }
    for (tovelProgressBar* bar : {&w.m_levelBar, &w.m_staminaBar, &w.m_magicLevelBar})
        EXPECT_EQ(bar->GetValue(), 0);
    // The last skill bar ends inside the window.
    EXPECT_LE(w.m_skillBars[6].GetY() + w.m_skillBars[6].GetHeight(), 270);
}

TEST_F(SkillsWindowTest, ValuesAndBarsFollowTheStats)
{
    struct Case {
        const char* name;
        std::function<void(PlayerGlobals&)> set;
        // Cases are built before any window exists, so each one stores a function that picks the
        // widget from the window made later in the loop.
        std::function<tovelPanel&(winSkills_t&)> row;
        std::string text;
        std::function<tovelProgressBar&(winSkills_t&)> bar;  // null: no bar checked
        float barValue;
    };
    // The inner lambda captures i and v by value because it runs only after this call has
    // returned.
    auto stat = [](int i, uint32_t v) { return [=](PlayerGlobals& p) { p.setStat(i, v); }; };
    // The explicit reference return type matters: without it the lambda would return the panel by
    // value instead of the window's own widget.
    auto experience = [](winSkills_t& w) -> tovelPanel& { return w.m_experienceValue; };
    auto stamina = [](winSkills_t& w) -> tovelPanel& { return w.m_staminaValue; };
    auto staminaBar = [](winSkills_t& w) -> tovelProgressBar& { return w.m_staminaBar; };
    // Stamina is given in minutes and shown as hours and two-digit minutes: 61 gives "1:01". Its
    // bar is a percentage of 3360 minutes, so 2520 gives 75. Experience is grouped in threes up to
    // the largest 32-bit value, while capacity stays ungrouped.
    const Case cases[] = {
        {"experience 100", stat(3, 100), experience, "100", nullptr, 0},
        {"experience 999", stat(3, 999), experience, "999", nullptr, 0},
        {"experience 1000", stat(3, 1000), experience, "1,000", nullptr, 0},
        {"experience 1000000", stat(3, 1000000), experience, "1,000,000", nullptr, 0},
        {"experience 12345678", stat(3, 12345678), experience, "12,345,678", nullptr, 0},
        {"the largest experience", stat(3, 4294967295u), experience, "4,294,967,295", nullptr, 0},
        {"stamina 61 minutes", stat(7, 61), stamina, "1:01", staminaBar, 61.0f / 3360 * 100},
        {"stamina 2520 minutes", stat(7, 2520), stamina, "42:00", staminaBar, 75},
        {"stamina 3360 minutes", stat(7, 3360), stamina, "56:00", staminaBar, 100},
        // Above 56 hours the bar stays full instead of running past its frame.
        {"stamina 5000 minutes", stat(7, 5000), stamina, "83:20", staminaBar, 100},
        {"hit points show the maximum",
         [](PlayerGlobals& p) {
             // The two values differ, so a label that showed stat 0 instead of stat 1 would fail.
             p.setStat(0, 150);
             p.setStat(1, 185);
         },
         [](winSkills_t& w) -> tovelPanel& { return w.m_hitPointsValue; }, "185", nullptr, 0},
        {"mana shows the maximum",
         [](PlayerGlobals& p) {
             p.setStat(4, 40);
             p.setStat(5, 55);
         },
         [](winSkills_t& w) -> tovelPanel& { return w.m_manaValue; }, "55", nullptr, 0},
        {"soul", stat(6, 200), [](winSkills_t& w) -> tovelPanel& { return w.m_soulValue; }, "200", nullptr,
         0},
        {"capacity ungrouped", stat(2, 12345), [](winSkills_t& w) -> tovelPanel& { return w.m_capValue; },
         "12345", nullptr, 0},
        {"level and its percent",
         [](PlayerGlobals& p) {
             // Index 0 of a skill holds its level and index 1 the percentage that fills the bar.
             p.setSkill(0, 0, 1234);
             p.setSkill(0, 1, 37);
         },
         [](winSkills_t& w) -> tovelPanel& { return w.m_levelValue; }, "1234",
         [](winSkills_t& w) -> tovelProgressBar& { return w.m_levelBar; }, 37},
        {"magic level",
         [](PlayerGlobals& p) {
             p.setSkill(1, 0, 70);
             p.setSkill(1, 1, 99);
         },
         [](winSkills_t& w) -> tovelPanel& { return w.m_magicLevelValue; }, "70",
         [](winSkills_t& w) -> tovelProgressBar& { return w.m_magicLevelBar; }, 99},
        {"fishing, the last skill",
         [](PlayerGlobals& p) {
             // Skills 0 and 1 are the level and magic level, so window row n shows skill n + 2:
             // skill 8 lands in row 6.
             p.setSkill(8, 0, 10);
             p.setSkill(8, 1, 50);
         },
         [](winSkills_t& w) -> tovelPanel& { return w.m_skillValues[6]; }, "10",
         [](winSkills_t& w) -> tovelProgressBar& { return w.m_skillBars[6]; }, 50},
        {"fist fighting, the first skill", [](PlayerGlobals& p) { p.setSkill(2, 0, 105); },
         [](winSkills_t& w) -> tovelPanel& { return w.m_skillValues[0]; }, "105", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from zeroed stats and a new window, so no case depends on the ones
        // before it.
        PlayerGlobals::getInstance()->reset();
        winSkills_t w;
        w.m_window.SetVisible(false);  // refreshed hidden as well
        c.set(*PlayerGlobals::getInstance());
        w.refresh();
        tovelPanel& value = c.row(w);
        // The label's own y is passed back in, so this compares only the text, width and right
        // edge; the row positions are asserted in the other tests.
        expectValue(value, c.text, value.GetY());
        // A case given nullptr holds an empty std::function, which tests false here and would
        // throw if called.
        if (c.bar) {
            EXPECT_FLOAT_EQ(c.bar(w).GetValue(), c.barValue);
        }
    }
}

TEST_F(SkillsWindowTest, BarsAndRowsAsLaidOut)
{
    winSkills_t w;
    EXPECT_EQ(w.m_panel.GetParent(), &w.m_window);
    EXPECT_FALSE(w.m_panel.m_backgroundEnabled);
    struct Row {
        // Rows refer to the widgets of w instead of copying them, so w has to outlive the table.
        tovelPanel& label;
        const char* caption;
        float y;
    };
    const Row rows[] = {
        {w.m_experienceLabel, "Experience", 5},     {w.m_levelLabel, "Level", 15},
        {w.m_hitPointsLabel, "Hit Points", 35},     {w.m_manaLabel, "Mana", 45},
        {w.m_soulLabel, "Soul Points", 55},         {w.m_capLabel, "Cap", 65},
        {w.m_staminaLabel, "Stamina", 75},          {w.m_magicLevelLabel, "Magic Level", 95},
        {w.m_skillLabels[0], "Fist Fighting", 125}, {w.m_skillLabels[4], "Distance Fighting", 205},
        {w.m_skillLabels[6], "Fishing", 245}};
    for (const Row& r : rows) {
        EXPECT_EQ(r.label.GetCaption(), r.caption);
        EXPECT_FLOAT_EQ(r.label.GetX(), 5);
        EXPECT_FLOAT_EQ(r.label.GetY(), r.y) << r.caption;
        EXPECT_FLOAT_EQ(r.label.GetWidth(), 160);
        EXPECT_FLOAT_EQ(r.label.GetHeight(), 12);
        EXPECT_FALSE(r.label.m_backgroundEnabled);
    }
    struct Bar {
        tovelProgressBar& bar;
        float y;
        // True for the level and magic level bars, which are mostly red; the stamina and skill
        // bars are green.
        bool levelColour;
    };
    const Bar bars[] = {{w.m_levelBar, 25, true},
                        {w.m_staminaBar, 85, false},
                        {w.m_magicLevelBar, 105, true},
                        {w.m_skillBars[0], 135, false},
                        {w.m_skillBars[6], 255, false}};
    for (const Bar& b : bars) {
        SCOPED_TRACE(b.y);
        EXPECT_FLOAT_EQ(b.bar.GetY(), b.y);
        EXPECT_FLOAT_EQ(b.bar.GetWidth(), 140);
        EXPECT_FLOAT_EQ(b.bar.GetHeight(), 5);
        EXPECT_FALSE(b.bar.m_drawBackground);
        EXPECT_EQ(b.bar.m_frameColor.a, 1.0f);
        EXPECT_EQ(b.bar.m_frameColor.r, 0.0f);
        EXPECT_FLOAT_EQ(b.bar.m_barColor.r, b.levelColour ? 0.9f : 0.0f);
        EXPECT_FLOAT_EQ(b.bar.m_barColor.g, b.levelColour ? 0.2f : 1.0f);
    }
    // The line covers y 115 to 117, between the magic level bar, which ends at 110, and the first
    // skill row at 125.
    EXPECT_FLOAT_EQ(w.m_separator.GetY(), 115);
    EXPECT_FLOAT_EQ(w.m_separator.GetWidth(), 140);
    EXPECT_FLOAT_EQ(w.m_separator.GetHeight(), 2);
}

}  // namespace
