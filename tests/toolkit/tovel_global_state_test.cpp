/*
 * Checks the static state shared by the toolkit: the default text colours and the helpers that
 * paint rectangles and frames, move the origin and set the colour. Hooks, flags and the GL backend
 * decide whether a helper calls a hook, calls GL, updates a stored value or does nothing. The
 * tests set that state, call a helper and compare the recorded calls.
 */
#include "toolkit/tovel_global_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/toolkit/toolkit_recorder.h"

using namespace toolkit_test;

namespace {

class GlobalStateTest : public ToolkitTest {};

// Reduces the recorded calls to their names in order, so one comparison also shows that nothing
// else was called.
std::vector<std::string> kinds()
{
    std::vector<std::string> out;
    for (const Call& c : calls())
        out.push_back(c.kind);
    return out;
}

TEST_F(GlobalStateTest, ColoursStartWhite)
{
    tovelColor unset;
    EXPECT_EQ(unset.r + unset.g + unset.b + unset.a, 4);
    tovelColor* whites[] = {&tovelGlobalState::m_buttonTextColor,
                            &tovelGlobalState::m_buttonHighlightTextColor,
                            &tovelGlobalState::m_panelTextColor, &tovelGlobalState::m_textboxTextColor};
    for (tovelColor* c : whites)
        EXPECT_EQ(c->r + c->g + c->b + c->a, 4);
}

TEST_F(GlobalStateTest, PaintRectGoesToTheHookAlone)
{
    tovelSetGLBackend(&recordingBackend());
    // The backend is set as well, so a list of three "rect" entries proves the hook replaces the
    // GL drawing.
    tovelGlobalState::m_paintRectHook = rectHook;
    tovelColor red(1, 0, 0, 0.5f);
    tovelGlobalState::PaintRect(1, 2, 3, 4, &red);
    tovelRect r(5, 6, 7, 8);
    tovelGlobalState::PaintRect(&r, &red);
    tovelGlobalState::PaintRect(9, 10, 11, 12);
    ASSERT_EQ(kinds(), (std::vector<std::string>{"rect", "rect", "rect"}));
    EXPECT_FLOAT_EQ(calls()[0].a, 1);
    EXPECT_FLOAT_EQ(calls()[0].d, 4);
    EXPECT_FLOAT_EQ(calls()[0].colour.a, 0.5f);
    EXPECT_FLOAT_EQ(calls()[1].b, 6);
    EXPECT_FLOAT_EQ(calls()[1].c, 7);
    // A call without a colour is recorded with alpha -1, which sets it apart from a real colour.
    EXPECT_FLOAT_EQ(calls()[2].colour.a, -1);
}

TEST_F(GlobalStateTest, PaintRectWithoutHookUsesTheBackend)
{
    tovelSetGLBackend(&recordingBackend());
    // A negative alpha means the current GL colour is kept: the quad is drawn with no glColor4f
    // before it.
    tovelColor keep(-1, -1, -1, -1);
    tovelGlobalState::PaintRect(1, 2, 3, 4, &keep);
    EXPECT_EQ(kinds(), std::vector<std::string>{"quad"});

    calls().clear();
    // Alpha 0 is still a colour, so it is sent to GL ahead of the quad.
    tovelColor clear(0.2f, 0.4f, 0.6f, 0);
    tovelGlobalState::PaintRect(1, 2, 3, 4, &clear);
    ASSERT_EQ(kinds(), (std::vector<std::string>{"glColor4f", "quad"}));
    EXPECT_FLOAT_EQ(calls()[0].d, 0);
    EXPECT_FLOAT_EQ(calls()[1].a, 1);
    EXPECT_FLOAT_EQ(calls()[1].b, 2);

    // No backend: nothing at all, and no crash.
    tovelSetGLBackend(nullptr);
    calls().clear();
    tovelGlobalState::PaintRect(1, 2, 3, 4, &clear);
    tovelGlobalState::SetColor(1, 1, 1, 1);
    tovelGlobalState::Translate(1, 1, 0);
    EXPECT_TRUE(calls().empty());
}

TEST_F(GlobalStateTest, PaintFrameNeedsItsHook)
{
    tovelSetGLBackend(&recordingBackend());
    tovelColor c(1, 1, 1, 1);
    // Unlike PaintRect, a frame has no GL fallback, so without a hook nothing is recorded even
    // with a backend.
    tovelGlobalState::PaintFrame(1, 2, 3, 4, &c);
    EXPECT_TRUE(calls().empty());
    tovelGlobalState::m_paintFrameHook = frameHook;
    tovelGlobalState::PaintFrame(1, 2, 3, 4, &c);
    EXPECT_EQ(kinds(), std::vector<std::string>{"frame"});
}

TEST_F(GlobalStateTest, TranslateAccumulatesOrMovesTheMatrix)
{
    tovelSetGLBackend(&recordingBackend());
    tovelGlobalState::m_useTranslate = false;
    // The offsets add up in m_translation, 5 + 1 = 6 and 7 + 1 = 8, and GL is left alone.
    tovelGlobalState::Translate(5, 7, 1);
    tovelGlobalState::Translate(1, 1, 0);
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.x, 6);
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.y, 8);
    EXPECT_TRUE(calls().empty());

    tovelGlobalState::m_useTranslate = true;
    tovelGlobalState::Translate(5, 7, 1);
    // The stored sum stays at 6, because the new offset went to the matrix instead.
    EXPECT_FLOAT_EQ(tovelGlobalState::m_translation.x, 6);
    ASSERT_EQ(kinds(), std::vector<std::string>{"glTranslatef"});
    EXPECT_FLOAT_EQ(calls()[0].c, 1);
}

TEST_F(GlobalStateTest, SetColorOnlyWithGlColours)
{
    tovelSetGLBackend(&recordingBackend());
    tovelGlobalState::m_glColors = false;
    tovelGlobalState::SetColor(0.5f, 0.5f, 0.5f, 1);
    EXPECT_TRUE(calls().empty());
    tovelGlobalState::m_glColors = true;
    tovelGlobalState::SetColor(0.5f, 0.5f, 0.5f, 1);
    EXPECT_EQ(kinds(), std::vector<std::string>{"glColor4f"});
}

}  // namespace
