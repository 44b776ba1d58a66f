// The main menu drawn by the OpenGL engine on the sample data: redrawn every frame, its buttons
// clipped by the scissor box while the desktop paints.
#include <gtest/gtest.h>

#include <GL/gl.h>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "modes/gm_main_menu.h"
#include "tests/render/gl/gl_env.h"
#include "tests/support/scoped_game_mode.h"
#include "toolkit/tovel_font_registry.h"

using namespace gl_test;

namespace {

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
        current.reset();
        delete menu;
        GLEngineTest::TearDown();
    }
    GM_MainMenu* menu = nullptr;
    std::unique_ptr<testsupport::ScopedGameMode> current;
};

}  // namespace

TEST_F(MainMenuGLTest, RedrawnEveryFrameWithButtonsClippedByTheScissor)
{
    menu = new GM_MainMenu();
    current.reset(new testsupport::ScopedGameMode(menu));
    ASSERT_NE(menu->m_background, nullptr);

    // The panel's area as the background alone shows it.
    auto panelArea = [&] {
        std::vector<Rgba> pixels;
        for (int y = 270; y < 460; ++y)
            for (int x = 50; x < 190; ++x)
                pixels.push_back(at(x, y));
        return pixels;
    };
    menu->pnlMainMenu.SetVisible(false);
    menu->renderScene();
    const std::vector<Rgba> bare = panelArea();
    menu->pnlMainMenu.SetVisible(true);

    clear(MARKER);
    menu->renderScene();
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
    EXPECT_NE(at(655, 0), MARKER) << "the background covers the screen";
    EXPECT_NE(at(0, 519), MARKER);

    // Without the skin only the flat buttons stand out; a caption wider than its button is cut at
    // the button's edges.
    menu->pnlMainMenu.btnNetworkOptions.SetCaption("Network Options, Network Options");
    ASSERT_GT(tovelFontSize("Network Options, Network Options", "minifont", 8), 84);
    clear(MARKER);
    menu->renderScene();
    const std::vector<Rgba> shown = panelArea();
    size_t i = 0;
    for (int y = 270; y < 460; ++y)
        for (int x = 50; x < 190; ++x, ++i) {
            const bool inButton = x >= 76 && x < 160 && y >= 296 && y < 436 && (y - 296) % 30 < 20;
            if (!inButton) {
                EXPECT_EQ(shown[i], bare[i]) << x << ", " << y;
            }
        }
    for (int b = 0; b < 5; ++b) {
        SCOPED_TRACE(b);
        int x = 76, y = 296 + 30 * b;
        EXPECT_EQ(at(x, y), BUTTON);
        EXPECT_EQ(at(x + 83, y + 19), BUTTON);
    }
}
