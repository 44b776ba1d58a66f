#ifndef ZUNT_TESTS_RENDER_RENDER_ENV_H
#define ZUNT_TESTS_RENDER_RENDER_ENV_H

// Shared set-up of the render tests: SDL's dummy video driver with a 32-bit window surface, and
// a temporary folder that becomes the working directory while a test runs.

#include <SDL/SDL.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <unistd.h>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/sprite_sdl.h"
#include "render/surface.h"
#include "tests/render/engine_fixture.h"

namespace render_test {

inline void startVideo(int width = 656, int height = 520, int bpp = 32)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    }
    ASSERT_NE(SDL_SetVideoMode(width, height, bpp, SDL_SWSURFACE), nullptr) << SDL_GetError();
}

// A temporary folder, removed with its files; optionally the working directory meanwhile.
class TempDir {
public:
    explicit TempDir(bool enter = false)
    {
        char tmpl[] = "/tmp/zunt-render-XXXXXX";
        char* made = mkdtemp(tmpl);
        if (made)
            m_path = made;
        if (enter && made) {
            char cwd[4096];
            if (getcwd(cwd, sizeof cwd))
                m_previous = cwd;
            if (chdir(m_path.c_str()) != 0)
                m_previous.clear();
        }
    }
    ~TempDir()
    {
        if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
            perror("chdir");
        if (!m_path.empty()) {
            std::string command = "rm -rf '" + m_path + "'";
            if (system(command.c_str()) != 0)
                perror("rm");
        }
    }
    const std::string& path() const { return m_path; }
    std::string file(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
    std::string m_previous;
};

// Exposes the surfaces of a software sprite to the tests.
class ProbeSprite : public SpriteSDL {
public:
    using SpriteSDL::SpriteSDL;
    SDL_Surface* image() { return m_image.get(); }
    SDL_Surface* colored() { return m_colored.get(); }
    SDL_Surface* zoomed() { return m_zoomed; }
    float red() const { return m_red; }
    float green() const { return m_green; }
    float blue() const { return m_blue; }
    uint32_t pixelFormat() const { return m_pixelFormat; }
    // Replaces the image by a copy in another depth (24 bits: three bytes a pixel).
    void convertImage(int bpp)
    {
        SDL_PixelFormat format = *m_image->format;
        format.BitsPerPixel = static_cast<Uint8>(bpp);
        format.BytesPerPixel = static_cast<Uint8>(bpp / 8);
        format.Amask = 0;
        format.Ashift = 0;
        format.Aloss = 8;
        m_image.reset(SDL_ConvertSurface(m_image.get(), &format, SDL_SWSURFACE));
    }
    // Takes the surface as its image.
    void adoptImage(SDL_Surface* image) { m_image.reset(image); }
};

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};

inline std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

// A pixel of any surface, locked while it is read.
inline Rgba pixelAt(SDL_Surface* s, int x, int y)
{
    uint32_t v = 0;
    if (SurfaceLock lock{s})
        v = readSurfacePixel(s, x, y);
    Uint8 r, g, b, a;
    SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

inline Rgba rgbOf(uint32_t rgb, int a = 255)
{
    return {static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
            static_cast<int>(rgb & 0xFF), a};
}

// An SDL engine of 656 x 520 (console 168, 32 bits, windowed) on the engine picture file, in a
// temporary working folder; it is the current engine until TearDown deletes it.
class SdlEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        startVideo();
        ASSERT_TRUE(writeEnginePictures(dir.file("Lumeth.pic")));
        options.width = 656;
        options.height = 520;
        options.consoleh = 168;
        options.bpp = 32;
        options.fullscreen = false;
        engine = new EngineSDL();
        currentEngine = engine;
    }
    void TearDown() override
    {
        currentEngine = nullptr;
        delete engine;
    }

    TempDir dir{true};
    EngineSDL* engine = nullptr;
};

}  // namespace render_test

#endif
