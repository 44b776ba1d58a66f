// One map-view-sized frame on the OpenGL engine beside the bare OpenGL loop that draws the same
// pixels from the same textures, in the same run. The frame is recorded here from sprite blits,
// rectangles, texts and light strips the way the map view composes one: 18 x 14 cells of ground,
// two item layers, creatures with their names and health bars, rising texts and Best light. It
// stands in for the map view's own frame until the map view exists.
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
#include <string>
#include <unistd.h>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_gl.h"
#include "render/light_vertex.h"
#include "render/sprite_gl.h"
#include "render/zunt_font.h"
#include "tests/render/engine_fixture.h"
#include "toolkit/tovel_font_registry.h"
#include "tools/data_writers/spr_writer.h"

namespace {

// Fixed before the driver starts, and shown with the run's context.
const bool threadsFixed = [] {
    setenv("LP_NUM_THREADS", "2", 0);
    benchmark::AddCustomContext("LP_NUM_THREADS", getenv("LP_NUM_THREADS"));
    return true;
}();

constexpr int COLUMNS = 18;
constexpr int ROWS = 14;
constexpr int CELL = 32;
constexpr int GROUNDS = 8;
constexpr int ITEMS = 24;
constexpr int CREATURE_PARTS = 16;
constexpr int CREATURES = 10;

// One recorded drawing call of the frame.
struct Draw {
    enum Kind { SPRITE, RECTANGLE, NAME, RISING_TEXT, LIGHT } kind;
    Sprite* sprite = nullptr;
    float dx = 0, dy = 0, sx = 0, sy = 0, sw = 0, sh = 0, dw = 0, dh = 0;
    float r = 0, g = 0, b = 0, a = 0;
    std::string text;
    int x = 0, y = 0;
    uint8_t colour = 0;
};

// What the bare loop draws: a textured quad, a filled rectangle, or one light strip.
struct GLOp {
    enum Kind { QUAD, FILL, STRIP } kind;
    GLuint texture = 0;
    float r = 1, g = 1, b = 1, a = 1;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    std::vector<LightVertex> strip;
};

struct Bench {
    bool ready = false;
    std::string error;
    std::string dir;
    EngineGL* engine = nullptr;
    std::vector<Sprite*> sprites;
    std::vector<LightVertex> light;
    std::vector<Draw> frame;
    std::vector<GLOp> bare;
};

SprImage cellImage(int id)
{
    SprImage image;
    uint32_t colour = static_cast<uint32_t>(id * 2654435761u) & 0xFFFFFF;
    if (id <= GROUNDS)
        return SprImage::solid(colour);
    image.fillRect(4 + id % 8, 6 + id % 5, 16 + id % 9, 18, colour);
    image.fillRect(10, 2, 6, 6, colour ^ 0xFFFFFF);
    return image;
}

void record(Bench& b)
{
    auto sprite = [&](int id) { return b.sprites[static_cast<size_t>(id - 1)]; };
    auto blit = [&](Sprite* s, float dx, float dy) {
        Draw d;
        d.kind = Draw::SPRITE;
        d.sprite = s;
        d.dx = dx;
        d.dy = dy;
        d.sw = d.sh = d.dw = d.dh = CELL;
        b.frame.push_back(d);
    };
    // The hidden border cells lie half outside the view, as in the map view.
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column) {
            float x = static_cast<float>((column - 1) * CELL), y = static_cast<float>((row - 1) * CELL);
            blit(sprite(1 + (column * 7 + row * 3) % GROUNDS), x, y);
            if ((column + row) % 2 == 0)
                blit(sprite(GROUNDS + 1 + (column + row * 5) % ITEMS), x, y);
            if ((column * row) % 3 == 1)
                blit(sprite(GROUNDS + 1 + (column * 11 + row) % ITEMS), x - 8, y - 8);
        }
    // Creatures of 2 x 2 cells, their names and health bars above them.
    for (int c = 0; c < CREATURES; ++c) {
        float x = static_cast<float>((2 + (c * 5) % 14) * CELL),
              y = static_cast<float>((2 + (c * 3) % 10) * CELL);
        int first = GROUNDS + ITEMS + 1 + (c * 4) % CREATURE_PARTS;
        blit(sprite(first), x - CELL, y - CELL);
        blit(sprite(first + 1), x, y - CELL);
        blit(sprite(first + 2), x - CELL, y);
        blit(sprite(first + 3), x, y);
        Draw name;
        name.kind = Draw::NAME;
        name.text = std::string("Creature ") + static_cast<char>('A' + c);
        name.x = static_cast<int>(x) - 20;
        name.y = static_cast<int>(y) - 46;
        name.r = 0;
        name.g = 192;
        name.b = 0;
        b.frame.push_back(name);
        Draw bar;
        bar.kind = Draw::RECTANGLE;
        bar.dx = x - 14;
        bar.dy = y - 34;
        bar.dw = 27;
        bar.dh = 4;
        bar.a = 255;
        b.frame.push_back(bar);
        bar.dx += 1;
        bar.dy += 1;
        bar.dw = static_cast<float>(25 - c * 2);
        bar.dh = 2;
        bar.g = 192;
        b.frame.push_back(bar);
    }
    for (int t = 0; t < 3; ++t) {
        Draw text;
        text.kind = Draw::RISING_TEXT;
        text.text = std::to_string(120 + t * 37);
        text.x = 120 + t * 140;
        text.y = 100 + t * 60;
        text.colour = 180;
        b.frame.push_back(text);
    }
    // The light grid: one vertex per cell corner, darker towards the edges.
    for (int row = 0; row < ROWS; ++row)
        for (int column = 0; column < COLUMNS; ++column) {
            int dark = std::abs(column - 8) * 12 + std::abs(row - 6) * 14;
            b.light.push_back(
                LightVertex{(column - 1) * CELL, (row - 1) * CELL, std::min(dark, 220), 0, 0, 0, 1});
        }
    Draw light;
    light.kind = Draw::LIGHT;
    b.frame.push_back(light);
}

void replayOnEngine(Bench& b)
{
    EngineGL* e = b.engine;
    for (const Draw& d : b.frame) {
        switch (d.kind) {
        case Draw::SPRITE: d.sprite->stretchBlit(d.dx, d.dy, d.sx, d.sy, d.sw, d.sh, d.dw, d.dh); break;
        case Draw::RECTANGLE: e->drawRectangle(d.dx, d.dy, d.dw, d.dh, d.r, d.g, d.b, d.a); break;
        case Draw::NAME: e->drawTextClamped(d.text.c_str(), "gamefont", d.x, d.y, d.r, d.g, d.b); break;
        case Draw::RISING_TEXT: e->drawTextCentered(d.text.c_str(), "gamefont", d.x, d.y, d.colour); break;
        case Draw::LIGHT: e->drawLightmap(b.light.data(), LIGHT_BEST, COLUMNS, ROWS, 1); break;
        }
    }
    glFinish();
}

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

// The same frame as OpenGL primitives: the engine's clamping and centring worked out once.
void lowerToGL(Bench& b)
{
    const int width = b.engine->m_width;
    for (const Draw& d : b.frame) {
        switch (d.kind) {
        case Draw::SPRITE:
            b.bare.push_back(quadOf(d.sprite, 1, 1, 1, d.dx, d.dy, d.sx, d.sy, d.sw, d.sh, d.dw, d.dh));
            break;
        case Draw::RECTANGLE: {
            GLOp op;
            op.kind = GLOp::FILL;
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
        case Draw::NAME: {
            int w = static_cast<int>(tovelFontSize(d.text, "gamefont", 10));
            int x = std::min(std::max(d.x, 1), width - w - 176);
            glyphQuads(b, d.text, d.r / 255, d.g / 255, d.b / 255, static_cast<float>(x), std::max(d.y, 1));
            break;
        }
        case Draw::RISING_TEXT: {
            int w = static_cast<int>(tovelFontSize(d.text, "gamefont", 10));
            int x = std::min(std::max(d.x, 1), width - w - 176);
            float steps[3] = {(d.colour / 36) / 5.0f, ((d.colour / 6) % 6) / 5.0f, (d.colour % 6) / 5.0f};
            glyphQuads(b, d.text, steps[0], steps[1], steps[2], x - w / 2.0f, std::max(d.y, 1));
            break;
        }
        case Draw::LIGHT:
            for (int i = 0; i + 1 < ROWS; ++i) {
                GLOp op;
                op.kind = GLOp::STRIP;
                for (int j = 0; j < COLUMNS; ++j) {
                    op.strip.push_back(b.light[static_cast<size_t>(j + (i + 1) * COLUMNS)]);
                    op.strip.push_back(b.light[static_cast<size_t>(j + i * COLUMNS)]);
                }
                b.bare.push_back(op);
            }
            break;
        }
    }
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
        glBegin(GL_TRIANGLE_STRIP);
        for (const LightVertex& v : op.strip) {
            glColor4f((v.red / v.count) / 255.0f, (v.green / v.count) / 255.0f, (v.blue / v.count) / 255.0f,
                      v.alpha / 255.0f);
            glVertex2i(v.x, v.y);
        }
        glEnd();
    }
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
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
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
    SprFile spr(0x4b1e2c87);
    for (int id = 1; id <= GROUNDS + ITEMS + CREATURE_PARTS + 3; ++id)
        spr.add(cellImage(id));
    if (!writeSprFile(b.dir + "/Lumeth.spr", spr) ||
        !render_test::writeEnginePictures(b.dir + "/Lumeth.pic") || chdir(b.dir.c_str()) != 0) {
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
    programRunning = true;
    b.engine = new EngineGL();
    currentEngine = b.engine;
    if (!b.engine->isSupported()) {
        b.error = "no OpenGL window";
        return;
    }
    for (int id = 1; id <= GROUNDS + ITEMS + CREATURE_PARTS + 3; ++id)
        b.sprites.push_back(b.engine->createSprite("Lumeth.spr", id));
    record(b);
    // One frame first: it builds the textures and the text colours, which the bare loop reuses.
    clearFrame();
    replayOnEngine(b);
    const std::vector<uint8_t> drawn = readFrame(b);
    lowerToGL(b);
    clearFrame();
    replayBare(b);
    if (readFrame(b) != drawn) {
        b.error = "the bare loop does not draw the engine's pixels";
        return;
    }
    b.ready = true;
}

Bench& bench()
{
    static Bench b;
    static bool made = false;
    if (!made) {
        made = true;
        setUp(b);
        std::atexit([] {
            for (Sprite* s : bench().sprites)
                delete s;
            currentEngine = nullptr;
            delete bench().engine;
            SDL_Quit();
            if (!bench().dir.empty()) {
                unlink((bench().dir + "/Lumeth.spr").c_str());
                unlink((bench().dir + "/Lumeth.pic").c_str());
                rmdir(bench().dir.c_str());
            }
        });
    }
    return b;
}

void counters(benchmark::State& state, const Bench& b)
{
    state.counters["recorded_draws"] = static_cast<double>(b.frame.size());
    state.counters["gl_primitives"] = static_cast<double>(b.bare.size());
}

void BM_MapFrameOnOpenGLEngine(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state)
        replayOnEngine(b);
    counters(state, b);
}
BENCHMARK(BM_MapFrameOnOpenGLEngine)->Unit(benchmark::kMicrosecond);

void BM_MapFrameBareOpenGL(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state)
        replayBare(b);
    counters(state, b);
}
BENCHMARK(BM_MapFrameBareOpenGL)->Unit(benchmark::kMicrosecond);

// Both in turn, frame by frame: the engine's time over the bare loop's (goal: at most 1.5).
void BM_MapFrameEngineOverBare(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.ready) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    using Clock = std::chrono::steady_clock;
    Clock::duration engine{}, bare{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        replayOnEngine(b);
        Clock::time_point t1 = Clock::now();
        replayBare(b);
        Clock::time_point t2 = Clock::now();
        engine += t1 - t0;
        bare += t2 - t1;
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(engine).count() / std::chrono::duration<double>(bare).count();
    counters(state, b);
}
BENCHMARK(BM_MapFrameEngineOverBare)->Unit(benchmark::kMicrosecond);

}  // namespace
