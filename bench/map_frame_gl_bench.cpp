// A full map-view frame (the world of bench/map_bench_world.h) on the OpenGL engine beside the
// bare OpenGL loop over the same textures, in the same run: one quad per recorded sprite draw
// (texture bound where it changes), the rectangles, the glyph quads of the texts and the Best
// light strips, glFinish in both, checked to leave the engine's pixels. At scale 1 and 1.1875,
// with Simple, Better and Best light. Goal: the engine within 1.5 times the bare loop.
//
// Needs an X server (DISPLAY); Mesa's software renderer runs with LP_NUM_THREADS threads (2 unless
// set), so that figures repeat.
#include <benchmark/benchmark.h>

#include <GL/gl.h>
#include <SDL/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "bench/map_bench_world.h"
#include "render/engine_gl.h"
#include "render/light_vertex.h"
#include "render/map_view/map_ui.h"
#include "render/sprite_gl.h"
#include "render/zunt_font.h"
#include "tests/render/engine_fixture.h"
#include "toolkit/tovel_font_registry.h"
#include "world/types/object_type_registry.h"

namespace {

using namespace map_bench;

// Fixed before the driver starts, and shown with the run's context.
const bool threadsFixed = [] {
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::AddCustomContext("LP_NUM_THREADS", getenv("LP_NUM_THREADS"));
    return true;
}();

// One drawing call of the frame as it reached the engine or a sprite.
struct Draw {
    enum Kind { SPRITE, RECTANGLE, OUTLINE, CLAMPED_TEXT, CENTRED_TEXT, BEST_LIGHT } kind;
    Sprite* sprite = nullptr;
    float dx = 0, dy = 0, sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
    float r = 0, g = 0, b = 0, a = 0;
    std::string text;
    int x = 0, y = 0;
    uint8_t colour = 0;
    std::vector<LightVertex> light;
};

std::vector<Draw> g_frame;
bool g_recording = false;
// Inside a text: its glyphs (some from tinted sheets made by the engine) belong to the text.
bool g_inText = false;

// A sprite that notes each draw with its colour factors before drawing it.
class RecordingSpriteGL : public SpriteGL {
public:
    using SpriteGL::SpriteGL;
    void stretchBlit(float dx, float dy, float sx, float sy, float sw, float sh, float dw, float dh) override
    {
        if (g_recording && !g_inText) {
            Draw d;
            d.kind = Draw::SPRITE;
            d.sprite = this;
            d.dx = dx;
            d.dy = dy;
            d.sx = sx;
            d.sy = sy;
            d.sw = sw;
            d.sh = sh;
            d.dw = dw;
            d.dh = dh;
            d.r = m_red;
            d.g = m_green;
            d.b = m_blue;
            g_frame.push_back(d);
        }
        SpriteGL::stretchBlit(dx, dy, sx, sy, sw, sh, dw, dh);
    }
};

// The OpenGL engine whose sprites, rectangles, texts and Best light are noted as they are drawn.
// The glyph sheets are its own (made while it was being built), so a text is noted once, as a
// text.
class RecordingEngineGL : public EngineGL {
public:
    Sprite* createSprite(const std::string& file, int index) override
    {
        return new RecordingSpriteGL(file, index);
    }
    Sprite* createBlankSprite(int width, int height, float red, float green, float blue, float alpha) override
    {
        return new RecordingSpriteGL(width, height, red, green, blue, alpha);
    }
    void drawRectangle(float x, float y, float width, float height, float red, float green, float blue,
                       float alpha) override
    {
        note(Draw::RECTANGLE, x, y, width, height, red, green, blue, alpha);
        EngineGL::drawRectangle(x, y, width, height, red, green, blue, alpha);
    }
    void drawRectangleOutline(float x, float y, float width, float height, float red, float green, float blue,
                              float alpha, float thickness) override
    {
        note(Draw::OUTLINE, x, y, width, height, red, green, blue, alpha);
        EngineGL::drawRectangleOutline(x, y, width, height, red, green, blue, alpha, thickness);
    }
    void drawTextClamped(const char* text, const char* font, int x, int y, float red, float green,
                         float blue) override
    {
        noteText(Draw::CLAMPED_TEXT, text, font, x, y, red, green, blue, 0);
        g_inText = true;
        EngineGL::drawTextClamped(text, font, x, y, red, green, blue);
        g_inText = false;
    }
    void drawTextCentered(const char* text, const char* font, int x, int y, uint8_t colour) override
    {
        noteText(Draw::CENTRED_TEXT, text, font, x, y, 0, 0, 0, colour);
        g_inText = true;
        EngineGL::drawTextCentered(text, font, x, y, colour);
        g_inText = false;
    }
    void drawLightmap(const LightVertex* grid, int mode, int columns, int rows, int scale) override
    {
        // Simple and Better light are sprite draws and rectangles, noted as such.
        if (g_recording && mode == LIGHT_BEST) {
            Draw d;
            d.kind = Draw::BEST_LIGHT;
            d.light.assign(grid, grid + columns * rows);
            g_frame.push_back(d);
        }
        EngineGL::drawLightmap(grid, mode, columns, rows, scale);
    }

private:
    static void note(Draw::Kind kind, float x, float y, float w, float h, float r, float g, float b, float a)
    {
        if (!g_recording)
            return;
        Draw d;
        d.kind = kind;
        d.dx = x;
        d.dy = y;
        d.dw = w;
        d.dh = h;
        d.r = r;
        d.g = g;
        d.b = b;
        d.a = a;
        g_frame.push_back(d);
    }
    static void noteText(Draw::Kind kind, const char* text, const char* font, int x, int y, float r, float g,
                         float b, uint8_t colour)
    {
        if (!g_recording)
            return;
        Draw d;
        d.kind = kind;
        d.text = text ? text : "";
        d.x = x;
        d.y = y;
        d.r = r;
        d.g = g;
        d.b = b;
        d.colour = colour;
        // Every text of the map view is in "gamefont".
        d.sw = std::string(font ? font : "") == "gamefont" ? 1 : 0;
        g_frame.push_back(d);
    }
};

// What the bare loop draws: a textured quad, a filled rectangle, an outline or one light strip.
struct GLOp {
    enum Kind { QUAD, FILL, LINES, STRIP } kind;
    GLuint texture = 0;
    float r = 1, g = 1, b = 1, a = 1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    std::vector<LightVertex> strip;
};

struct Bench {
    bool ready = false;
    std::string error;
    std::string dir;
    RecordingEngineGL* engine = nullptr;
    MapUI* view = nullptr;
    std::vector<GLOp> bare;
};

GLOp quadOf(Sprite* s, float r, float g, float bl, float dx, float dy, float sx, float sy, float sw, float sh,
            float dw, float dh)
{
    GLOp op;
    op.kind = GLOp::QUAD;
    op.texture = static_cast<SpriteGL*>(s)->texture();
    op.r = r;
    op.g = g;
    op.b = bl;
    const float w = static_cast<float>(SpriteGL::textureSize(static_cast<int>(s->getWidth())));
    const float h = static_cast<float>(SpriteGL::textureSize(static_cast<int>(s->getHeight())));
    op.x0 = dx;
    op.y0 = dy;
    op.x1 = dx + dw;
    op.y1 = dy + dh;
    op.u0 = sx / w;
    op.v0 = sy / h;
    op.u1 = (sx + sw) / w;
    op.v1 = (sy + sh) / h;
    return op;
}

// The glyph quads of a one-line text in "gamefont" at (x, y), in the font's colour selection.
void glyphQuads(Bench& b, const std::string& text, float red, float green, float blue, float x, int y)
{
    ZUNTFont* font = static_cast<ZUNTFont*>(tovelLookupFont("gamefont")->m_param);
    if (red == 1 && green == 1 && blue == 1)
        font->resetColor();
    else
        font->setColor(red, green, blue);
    Sprite* sheet = font->m_currentSprite;
    const bool plain = sheet == font->m_plainSprite.get();
    float px = x;
    for (unsigned char c : text) {
        b.bare.push_back(
            quadOf(sheet, plain ? 1 : red, plain ? 1 : green, plain ? 1 : blue,
                   static_cast<float>(static_cast<int>(px)), static_cast<float>(y),
                   static_cast<float>(font->m_glyphX[c]), static_cast<float>(font->m_glyphY[c]),
                   static_cast<float>(font->m_glyphWidth[c]), static_cast<float>(font->m_glyphHeight[c]),
                   static_cast<float>(font->m_glyphWidth[c]), static_cast<float>(font->m_glyphHeight[c])));
        px += font->m_glyphWidth[c] + font->getSpacing();
    }
}

// The recorded frame as OpenGL primitives: the engine's clamping, centring and colour selection of
// texts worked out once. False for a draw the bare loop does not know (a text in another font,
// or of more than one line).
bool lowerToGL(Bench& b)
{
    b.bare.clear();
    const int width = b.engine->m_width;
    for (const Draw& d : g_frame) {
        switch (d.kind) {
        case Draw::SPRITE:
            b.bare.push_back(quadOf(d.sprite, d.r, d.g, d.b, d.dx, d.dy, d.sx, d.sy, d.sw, d.sh, d.dw, d.dh));
            break;
        case Draw::RECTANGLE:
        case Draw::OUTLINE: {
            GLOp op;
            op.kind = d.kind == Draw::RECTANGLE ? GLOp::FILL : GLOp::LINES;
            op.r = d.r / 255;
            op.g = d.g / 255;
            op.b = d.b / 255;
            op.a = d.a / 255;
            op.x0 = d.dx;
            op.y0 = d.dy;
            op.x1 = d.dx + d.dw;
            op.y1 = d.dy + d.dh;
            b.bare.push_back(op);
            break;
        }
        case Draw::CLAMPED_TEXT:
        case Draw::CENTRED_TEXT: {
            if (d.sw != 1 || d.text.find('\n') != std::string::npos)
                return false;
            const int w = static_cast<int>(tovelFontSize(d.text, "gamefont", 10));
            const int x = std::min(std::max(d.x, 1), width - w - 176);
            const int y = std::max(d.y, 1);
            if (d.kind == Draw::CLAMPED_TEXT) {
                const bool white = d.r == 1 && d.g == 1 && d.b == 1;
                glyphQuads(b, d.text, white ? 1 : d.r / 255, white ? 1 : d.g / 255, white ? 1 : d.b / 255,
                           static_cast<float>(x), y);
            } else {
                const float steps[3] = {(d.colour / 36) / 5.0f, ((d.colour / 6) % 6) / 5.0f,
                                        (d.colour % 6) / 5.0f};
                const bool white = d.colour == 215;
                glyphQuads(b, d.text, white ? 1 : steps[0], white ? 1 : steps[1], white ? 1 : steps[2],
                           x - w / 2.0f, y);
            }
            break;
        }
        case Draw::BEST_LIGHT:
            for (int i = 0; i + 1 < 14; ++i) {
                GLOp op;
                op.kind = GLOp::STRIP;
                for (int j = 0; j < 18; ++j) {
                    op.strip.push_back(d.light[static_cast<size_t>(j + (i + 1) * 18)]);
                    op.strip.push_back(d.light[static_cast<size_t>(j + i * 18)]);
                }
                b.bare.push_back(op);
            }
            break;
        }
    }
    return true;
}

// The least OpenGL that draws the frame: state changes only where the kind of primitive changes.
void replayBare(const Bench& b)
{
    bool texturing = false;
    GLuint bound = 0;
    for (const GLOp& op : b.bare) {
        if (op.kind == GLOp::QUAD) {
            if (!texturing) {
                glEnable(GL_TEXTURE_2D);
                texturing = true;
            }
            if (op.texture != bound) {
                glBindTexture(GL_TEXTURE_2D, op.texture);
                bound = op.texture;
            }
            glColor4f(op.r, op.g, op.b, 1);
            glBegin(GL_QUADS);
            glTexCoord2f(op.u0, op.v0);
            glVertex2f(op.x0, op.y0);
            glTexCoord2f(op.u0, op.v1);
            glVertex2f(op.x0, op.y1);
            glTexCoord2f(op.u1, op.v1);
            glVertex2f(op.x1, op.y1);
            glTexCoord2f(op.u1, op.v0);
            glVertex2f(op.x1, op.y0);
            glEnd();
            continue;
        }
        if (texturing) {
            glDisable(GL_TEXTURE_2D);
            texturing = false;
        }
        if (op.kind == GLOp::FILL) {
            glColor4f(op.r, op.g, op.b, op.a);
            glRectf(op.x0, op.y0, op.x1, op.y1);
            continue;
        }
        if (op.kind == GLOp::LINES) {
            glColor4f(op.r, op.g, op.b, op.a);
            glBegin(GL_LINE_LOOP);
            glVertex2f(op.x0, op.y0);
            glVertex2f(op.x1, op.y0);
            glVertex2f(op.x1, op.y1);
            glVertex2f(op.x0, op.y1);
            glEnd();
            continue;
        }
        glBegin(GL_TRIANGLE_STRIP);
        for (const LightVertex& v : op.strip) {
            glColor4f((v.red / v.count) / 255.0f, (v.green / v.count) / 255.0f, (v.blue / v.count) / 255.0f,
                      v.alpha / 255.0f);
            glVertex2i(v.x, v.y);
        }
        glEnd();
    }
    glColor4f(1, 1, 1, 1);
    glFinish();
}

std::vector<uint8_t> readFrame(const Bench& b)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(b.engine->m_width) * b.engine->m_height * 4);
    glReadPixels(0, 0, b.engine->m_width, b.engine->m_height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

void clearFrame()
{
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Standard output goes to /dev/null while it lives (the map view prints its missile lines).
class DiscardStdout {
public:
    DiscardStdout()
    {
        fflush(stdout);
        m_saved = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~DiscardStdout()
    {
        fflush(stdout);
        if (m_saved >= 0) {
            dup2(m_saved, 1);
            close(m_saved);
        }
    }

private:
    int m_saved = -1;
};

void engineFrame(Bench& b)
{
    b.view->renderScene();
    glFinish();
}

void setUp(Bench& b)
{
    if (!getenv("DISPLAY")) {
        b.error = "needs an X server (DISPLAY)";
        return;
    }
    char tmpl[] = "/tmp/zunt-gl-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        b.error = "no temporary folder";
        return;
    }
    b.dir = tmpl;
    std::string dat;
    if (!writeSprFile(b.dir + "/Lumeth.spr", benchSprites()) ||
        !render_test::writeEnginePictures(b.dir + "/Lumeth.pic") || !buildDatFile(benchDat(), &dat) ||
        chdir(b.dir.c_str()) != 0) {
        b.error = "could not write the data files";
        return;
    }
    unsetenv("SDL_VIDEODRIVER");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        b.error = std::string("SDL: ") + SDL_GetError();
        return;
    }
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    options.shownames = true;
    options.showtexteffects = true;
    programRunning = true;
    b.engine = new RecordingEngineGL();
    currentEngine = b.engine;
    if (!b.engine->isSupported()) {
        b.error = "no OpenGL window";
        return;
    }
    // The UI sheet and the light frames again, now as sprites that note their draws.
    b.engine->reloadSkin();
    delete b.engine->m_lightSprite;
    b.engine->m_lightSprite = b.engine->createSprite("Lumeth.pic", 6);
    if (!ObjectTypeRegistry::getInstance()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(dat.data()),
                                                              dat.size(), 854)) {
        b.error = "the data file did not load";
        return;
    }
    buildWorld();
    b.view = new MapUI(nullptr);
    b.ready = true;
}

Bench& bench()
{
    static Bench b;
    static bool made = false;
    if (!made) {
        made = true;
        DiscardStdout quiet;
        setUp(b);
        std::atexit([] {
            Bench& e = bench();
            delete e.view;
            clearWorldModelForNewGame();
            ObjectTypeRegistry::getInstance()->unloadDataFile();
            currentEngine = nullptr;
            delete e.engine;
            SDL_Quit();
            if (!e.dir.empty()) {
                unlink((e.dir + "/Lumeth.spr").c_str());
                unlink((e.dir + "/Lumeth.pic").c_str());
                rmdir(e.dir.c_str());
            }
        });
    }
    return b;
}

// Arguments: 0 scale 1 (kept), 1 scale 1.1875 (576 x 448); light mode. Records the frame of that
// setting, lowers it and checks that the bare loop leaves the engine's pixels.
bool prepare(Bench& b, benchmark::State& state)
{
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return false;
    }
    options.stretchgame = state.range(0) == 0;
    options.lighteffects = static_cast<int32_t>(state.range(1));
    DiscardStdout quiet;
    // A first frame builds the textures and the text colours, which the bare loop reuses.
    engineFrame(b);
    g_frame.clear();
    g_recording = true;
    clearFrame();
    engineFrame(b);
    g_recording = false;
    const std::vector<uint8_t> drawn = readFrame(b);
    if (!lowerToGL(b)) {
        state.SkipWithError("the frame drew a text the bare loop cannot lower");
        return false;
    }
    clearFrame();
    replayBare(b);
    if (readFrame(b) != drawn) {
        state.SkipWithError("the bare loop does not draw the engine's pixels");
        return false;
    }
    return true;
}

void counters(benchmark::State& state, const Bench& b)
{
    state.counters["recorded_draws"] = static_cast<double>(g_frame.size());
    state.counters["gl_primitives"] = static_cast<double>(b.bare.size());
    state.counters["tile"] = static_cast<double>(static_cast<int>(32 * b.view->m_scale));
}

const std::vector<std::vector<int64_t>> SETTINGS = {{0, 1}, {LIGHT_SIMPLE, LIGHT_BETTER, LIGHT_BEST}};

void BM_MapFrameOnOpenGLEngine(benchmark::State& state)
{
    Bench& b = bench();
    if (!prepare(b, state))
        return;
    {
        DiscardStdout quiet;
        for (auto _ : state)
            engineFrame(b);
    }
    counters(state, b);
}
BENCHMARK(BM_MapFrameOnOpenGLEngine)
    ->ArgsProduct(SETTINGS)
    ->ArgNames({"scaled", "light"})
    ->Unit(benchmark::kMicrosecond);

void BM_MapFrameBareOpenGL(benchmark::State& state)
{
    Bench& b = bench();
    if (!prepare(b, state))
        return;
    for (auto _ : state)
        replayBare(b);
    counters(state, b);
}
BENCHMARK(BM_MapFrameBareOpenGL)
    ->ArgsProduct(SETTINGS)
    ->ArgNames({"scaled", "light"})
    ->Unit(benchmark::kMicrosecond);

// Both in turn, frame by frame: the engine's time over the bare loop's (goal: at most 1.5).
void BM_MapFrameEngineOverBare(benchmark::State& state)
{
    Bench& b = bench();
    if (!prepare(b, state))
        return;
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, bare{};
    {
        DiscardStdout quiet;
        for (auto _ : state) {
            Clock::time_point t0 = Clock::now();
            engineFrame(b);
            Clock::time_point t1 = Clock::now();
            replayBare(b);
            Clock::time_point t2 = Clock::now();
            engine += t1 - t0;
            bare += t2 - t1;
        }
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(engine).count() / std::chrono::duration<double>(bare).count();
    counters(state, b);
}
BENCHMARK(BM_MapFrameEngineOverBare)
    ->ArgsProduct(SETTINGS)
    ->ArgNames({"scaled", "light"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
