#ifndef ZUNT_TESTS_RENDER_GL_GL_ENV_H
#define ZUNT_TESTS_RENDER_GL_GL_ENV_H

// Shared set-up of the OpenGL tests: SDL's X11 video on the test display (Mesa's software
// renderer), an OpenGL engine of 656 x 520 on the engine pictures and a small sprite file, and
// read-back of the window's pixels.

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_gl.h"
#include "render/sprite_gl.h"
#include "tests/render/engine_fixture.h"
#include "tests/render/render_env.h"
#include "tests/support/private_session.h"
#include "tools/data_writers/spr_writer.h"

namespace gl_test {

using render_test::Rgba;

// SDL's X11 video, started once and kept to the end of the process: closing the display would
// unload the driver before the leak check could name its libraries.
inline bool startGLVideo()
{
    if (!getenv("DISPLAY"))
        return false;
    // Mesa's software renderer starts a thread per core unless told otherwise.
    setenv("LP_NUM_THREADS", "2", 0);
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        char name[32];
        if (SDL_VideoDriverName(name, sizeof name) && strcmp(name, "x11") == 0)
            return true;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    unsetenv("SDL_VIDEODRIVER");
    return SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) == 0;
}

// Sprite 1: red top-left quarter, green top-right, a transparent bottom-left and a blue
// bottom-right with a white pixel at (20, 20) and a yellow one at (31, 31). Sprites 2 to 4 are
// solid white, grey and cyan.
inline SprImage patternSprite()
{
    SprImage image;
    image.fillRect(0, 0, 16, 16, 0xFF0000);
    image.fillRect(16, 0, 16, 16, 0x00FF00);
    image.fillRect(16, 16, 16, 16, 0x0000FF);
    image.set(20, 20, 0xFFFFFF);
    image.set(31, 31, 0xFFFF00);
    return image;
}

inline bool writeSprites(const std::string& path)
{
    SprFile spr(0x4b1e2c87);
    spr.add(patternSprite());
    spr.add(SprImage::solid(0xFFFFFF));
    spr.add(SprImage::solid(0x808080));
    spr.add(SprImage::solid(0x00FFFF));
    return writeSprFile(path, spr);
}

// Exposes what the tests set or read of an OpenGL sprite.
class ProbeGL : public SpriteGL {
public:
    using SpriteGL::SpriteGL;
    void setPixelFormat(uint32_t format) { m_pixelFormat = format; }
    float red() const { return m_red; }
    float green() const { return m_green; }
    float blue() const { return m_blue; }
};

// An OpenGL engine of 656 x 520 (console 168, 32 bits, windowed) in a temporary working folder
// holding the engine pictures and the sprites above; the main loop counts as running, so sprites
// build their textures when they are made. It is the current engine until TearDown deletes it.
class GLEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(test_support::useOwnDisplay());
        ASSERT_TRUE(startGLVideo()) << SDL_GetError();
        ASSERT_TRUE(render_test::writeEnginePictures(dir.file("Lumeth.pic")));
        ASSERT_TRUE(writeSprites(dir.file("Lumeth.spr")));
        options.width = 656;
        options.height = 520;
        options.consoleh = 168;
        options.bpp = 32;
        options.fullscreen = false;
        programRunning = true;
        makeEngine();
    }
    void TearDown() override
    {
        dropEngine();
        programRunning = false;
    }
    void makeEngine()
    {
        engine = new EngineGL();
        currentEngine = engine;
        ASSERT_TRUE(engine->isSupported()) << SDL_GetError();
    }
    void dropEngine()
    {
        currentEngine = nullptr;
        delete engine;
        engine = nullptr;
    }

    void clear(const Rgba& c)
    {
        glDisable(GL_SCISSOR_TEST);
        glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    // The pixel at (x, y) counted from the window's top; OpenGL counts rows from the bottom.
    Rgba at(int x, int y)
    {
        uint8_t p[4] = {};
        glReadPixels(x, engine->m_height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], 255};
    }
    // The whole window as RGBA rows from the bottom.
    std::vector<uint8_t> frame()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(engine->m_width) * engine->m_height * 4);
        glReadPixels(0, 0, engine->m_width, engine->m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        return pixels;
    }
    // The colour OpenGL holds for the next vertex, on the 0..255 scale.
    Rgba currentColour()
    {
        float c[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        return {static_cast<int>(c[0] * 255 + 0.5f), static_cast<int>(c[1] * 255 + 0.5f),
                static_cast<int>(c[2] * 255 + 0.5f), static_cast<int>(c[3] * 255 + 0.5f)};
    }

    render_test::TempDir dir{true};
    EngineGL* engine = nullptr;
};

inline bool near(const Rgba& a, const Rgba& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

}  // namespace gl_test

#endif
