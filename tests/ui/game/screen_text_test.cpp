/*
 * Paints short texts into a recording engine and reads back the text, font index and position of
 * the draw calls. One test covers alignment and offsets inside an area, the other how painting and
 * ageing together decide whether anything is drawn. Both depend on the fixture having put its
 * engine in the global currentEngine first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/support/recording_engine.h"
#include "ui/game/screen_text.h"

namespace {

class ScreenTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousEngine = currentEngine;
        engine.reset(new RecordingEngine());  // 7 px a character
        currentEngine = engine.get();
    }
    void TearDown() override
    {
        // The global goes back before the engine is destroyed, so it never points at a dead
        // object.
        currentEngine = previousEngine;
        engine.reset();
    }

    std::unique_ptr<RecordingEngine> engine;
    Engine* previousEngine = nullptr;
};

TEST_F(ScreenTextTest, PlacesTheTextInItsArea)
{
    struct Case {
        const char* name;
        int hAlign, vAlign;
        double offsetX, offsetY;
        int w, h;
        float x, y;
    } cases[] = {
        // "abcd" is 28 px wide.
        {"left, top", 0, 0, 0, 0, 101, 50, 0, 0},
        {"centre, middle, odd width", 1, 1, 0, 0, 101, 51, 36, 19},
        {"right, bottom", 2, 2, 0, 0, 101, 50, 73, 38},
        {"out of range as left and top", 5, -1, 0, 0, 101, 50, 0, 0},
        {"offsets cut toward zero", 1, 1, 0.9, -30.7, 101, 50, 36, -11},
        {"wider than the area starts left of it", 1, 2, 0.5, 0, 20, 50, -3, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine->clearCalls();
        // The expected numbers halve the free space to a whole number, add the offset, then cut
        // the sum toward zero: 20 - 28 = -8, half is -4, plus 0.5 is -3.5, drawn at -3.
        ScreenText text(180, "abcd", 3, c.offsetX, c.offsetY, c.hAlign, c.vAlign);
        // The 400 and 300 do not appear in the results: left and top still give 0, 0.
        text.paint(400, 300, c.w, c.h);
        std::vector<RecordedCall> drawn = engine->callsOf(RecordedCall::DRAW_TEXT);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].text, "abcd");
        EXPECT_EQ(drawn[0].file, "gamefont");
        EXPECT_EQ(drawn[0].index, 180);
        EXPECT_EQ(drawn[0].x, c.x);
        EXPECT_EQ(drawn[0].y, c.y);
    }
}

// A 3 s text painted and then aged in frames of 500 ms shows in six frames and not in the seventh;
// a text made empty, or aged past 0, draws nothing.
TEST_F(ScreenTextTest, ShowsUntilItsTimeIsUsed)
{
    ScreenText text(215, "Sorry, not possible.", 3, 0, 0, 1, 2);
    int shown = 0;
    for (int frame = 0; frame < 8; ++frame) {
        engine->clearCalls();
        text.paint(0, 0, 624, 400);
        shown += engine->countOf(RecordedCall::DRAW_TEXT);
        EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT), frame < 6 ? 1 : 0) << frame;
        text.advance(0.5);
    }
    EXPECT_EQ(shown, 6);
    // Eight steps of 0.5 take 3 to -1, so the time is not held at 0. These values are exact in
    // binary, so plain equality works.
    EXPECT_EQ(text.m_timeLeft, -1.0);

    engine->clearCalls();
    ScreenText().paint(0, 0, 624, 400);
    EXPECT_EQ(engine->countOf(RecordedCall::DRAW_TEXT), 0);

    // A new text in the same place replaces the old one and starts its time again.
    text = ScreenText(30, "You advanced.", 3, 0, -30, 1, 1);
    text.paint(0, 0, 624, 400);
    std::vector<RecordedCall> drawn = engine->callsOf(RecordedCall::DRAW_TEXT);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].index, 30);
    EXPECT_EQ(drawn[0].text, "You advanced.");
    EXPECT_EQ(drawn[0].y, 400 / 2 - 6 - 30);
}

}  // namespace
