// The main menu drawn by the OpenGL engine on the sample data: redrawn every frame, its buttons
// clipped by the scissor box while the desktop paints.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <string>

#include "modes/gm_main_menu.h"
#include "tests/render/gl/gl_env.h"
#include "toolkit/tovel_font_registry.h"

using namespace gl_test;

namespace {

const Rgba PANEL{102, 102, 102, 255};
const Rgba BUTTON{204, 204, 204, 255};
const Rgba MARKER{255, 0, 255, 255};

class MainMenuGLTest : public GLEngineTest {
protected:
    void SetUp() override
    {
        GLEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        dropEngine();
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir.path() + " > /dev/null";
        ASSERT_EQ(system(tool.c_str()), 0);
        makeEngine();
    }
    void TearDown() override
    {
        currentGameMode = nullptr;
        delete menu;
        GLEngineTest::TearDown();
    }
    GM_MainMenu* menu = nullptr;
};

}  // namespace

TEST_F(MainMenuGLTest, RedrawnEveryFrameWithButtonsClippedByTheScissor)
{
    menu = new GM_MainMenu();
    currentGameMode = menu;
    ASSERT_NE(menu->m_background, nullptr);

    clear(MARKER);
    menu->renderScene();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_NE(at(655, 0), MARKER) << "the background covers the screen";
    EXPECT_NE(at(0, 519), MARKER);
    EXPECT_EQ(at(60, 280), PANEL);
    EXPECT_EQ(at(177, 449), PANEL);
    EXPECT_NE(at(178, 449), PANEL);

    // "Network Options", wider than its button, is cut at the button's edges.
    ASSERT_GT(tovelFontSize("Network Options", "minifont", 8), 84);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        int x = 76, y = 296 + 30 * i;
        EXPECT_EQ(at(x, y), BUTTON);
        EXPECT_EQ(at(x + 83, y + 19), BUTTON);
        for (int row = y; row < y + 20; ++row)
            for (int column : {60, 75, 160, 177})
                EXPECT_EQ(at(column, row), PANEL) << column << ", " << row;
    }
}
