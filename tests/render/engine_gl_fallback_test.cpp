// The OpenGL engine where no OpenGL window can be opened (SDL's dummy video driver).
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_gl.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_gl_backend.h"
#include "toolkit/tovel_global_state.h"

using namespace render_test;

namespace {

// Does nothing when called. The test needs only its address, to see below that the engine left the
// hook alone.
void clipHook(float, float, float, float) {}

}  // namespace

TEST(EngineGLWithoutWindow, ReportsOnStandardErrorAndSetsUpNothing)
{
    startVideo();
    TempDir dir(true);
    // With the picture file in place, the lack of messages about sheets comes from the failed
    // window and not from a missing file.
    ASSERT_TRUE(writeEnginePictures(dir.file("Lumeth.pic")));
    options.width = 500;
    options.height = 300;
    options.consoleh = 168;
    options.bpp = 32;
    options.fullscreen = false;
    // Each toolkit setting gets a known value before construction, so the checks after it can show
    // that a failed start changed none of them.
    tovelGlobalState::m_clipMode = 0;
    tovelGlobalState::m_drawPartialChildren = false;
    tovelGlobalState::m_glColors = true;
    tovelGlobalState::m_clipHook = clipHook;
    tovelSetGLBackend(nullptr);

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EngineGL* engine = new EngineGL();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    // SDL's error text must still be the one the engine printed. The size is the clamped one:
    // 500x300 is raised to 656x520 before the window is asked for.
    EXPECT_EQ(err, std::string("Could not set 656x520 video mode: ") + SDL_GetError() + "\n");
    EXPECT_NE(err.find("OpenGL not available"), std::string::npos);
    // No sheet was even looked for.
    EXPECT_EQ(out, "Starting OpenGL engine\n");

    EXPECT_FALSE(engine->isSupported());
    EXPECT_EQ(engine->m_screen, nullptr);
    EXPECT_EQ(engine->m_videoFlags, 0x40000013u);
    EXPECT_EQ(engine->m_uiSheet, nullptr);
    EXPECT_EQ(engine->m_lightSprite, nullptr);
    EXPECT_EQ(engine->m_arrowCursor, nullptr);
    EXPECT_EQ(engine->m_crosshairCursor, nullptr);
    for (const char* name : {"system", "minifont", "aafont", "gamefont"}) {
        // The names are registered even without a window but carry no font object, so a successful
        // lookup does not mean that m_param can be used.
        ASSERT_NE(tovelLookupFont(name), nullptr) << name;
        EXPECT_EQ(tovelLookupFont(name)->m_param, nullptr) << name;
    }
    EXPECT_EQ(tovelGlobalState::m_clipMode, 0);
    EXPECT_FALSE(tovelGlobalState::m_drawPartialChildren);
    EXPECT_TRUE(tovelGlobalState::m_glColors);
    EXPECT_EQ(tovelGlobalState::m_clipHook, clipHook);
    EXPECT_EQ(tovelGetGLBackend(), nullptr);

    testing::internal::CaptureStdout();
    delete engine;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Closing OpenGL engine\n");
    // The destructor takes the names out again, which leaves them free for the SDL engine below.
    EXPECT_EQ(tovelLookupFont("system"), nullptr);
    tovelGlobalState::m_clipHook = nullptr;
    tovelGlobalState::m_drawPartialChildren = true;

    // The SDL engine that takes its place opens its window.
    EngineSDL sdl;
    EXPECT_TRUE(sdl.isSupported());
}
