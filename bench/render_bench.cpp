// Sprite decoding, glyph drawing and two-scale sprite drawing, each beside a floor measured in
// the same run: a plain read of the same bytes, or the same raw SDL blits of the same pixels.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_sdl_engine.h"
#include "bench/sdl_floor.h"
#include "render/engine_sdl.h"
#include "render/sprite_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/engine_fixture.h"
#include "toolkit/tovel_font_registry.h"
#include "tools/data_writers/spr_writer.h"

namespace {

constexpr int SPRITES_IN_FILE = 40000;

// A temporary folder holding a 40,000-sprite file and the engine's pictures; the working
// directory while the benchmarks run.
struct BenchData {
    std::string dir;
    std::string spr;

    BenchData()
    {
        char tmpl[] = "/tmp/zunt-render-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        spr = dir + "/Lumeth.spr";
        SprFile file(0x4b1e2c87);
        for (int i = 0; i < SPRITES_IN_FILE; ++i) {
            SprImage image;
            image.fillRect(i % 16, (i / 16) % 16, 16, 16, static_cast<uint32_t>(i * 2654435761u) & 0xFFFFFF);
            file.add(image);
        }
        writeSprFile(spr, file);
        render_test::writeEnginePictures(dir + "/Lumeth.pic");
        if (chdir(dir.c_str()) != 0)
            perror("chdir");
    }
    ~BenchData()
    {
        unlink(spr.c_str());
        unlink((dir + "/Lumeth.pic").c_str());
        rmdir(dir.c_str());
    }
};

BenchData& data()
{
    static BenchData d;
    return d;
}

EngineSDL* engine()
{
    data();
    return benchSdlEngine();
}

// Offsets of sprites 1..n and the end of sprite n's bytes.
long spriteBytesEnd(int n)
{
    FILE* f = fopen(data().spr.c_str(), "rb");
    if (!f)
        return 0;
    long end = 0;
    fseek(f, 6 + 4L * n, SEEK_SET);  // offset of sprite n + 1
    unsigned char b[4];
    if (fread(b, 1, 4, f) == 4)
        end = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<long>(b[3]) << 24);
    fclose(f);
    return end;
}

void BM_ReadSpriteBytes(benchmark::State& state)
{
    engine();
    const int n = static_cast<int>(state.range(0));
    const long end = spriteBytesEnd(n);
    std::vector<char> buffer(static_cast<size_t>(end));
    for (auto _ : state) {
        FILE* f = fopen(data().spr.c_str(), "rb");
        size_t got = fread(buffer.data(), 1, buffer.size(), f);
        fclose(f);
        benchmark::DoNotOptimize(got);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadSpriteBytes)->Arg(1000);

void BM_MakeSprites(benchmark::State& state)
{
    engine();
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int id = 1; id <= n; ++id) {
            Sprite* s = engine()->createSprite("Lumeth.spr", id);
            benchmark::DoNotOptimize(s);
            delete s;
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MakeSprites)->Arg(1000);

constexpr int GLYPHS = 2000;

std::string glyphText()
{
    std::string text;
    for (int i = 0; i < GLYPHS; ++i) {
        text += static_cast<char>('A' + i % 26);
        if (i % 80 == 79)
            text += '\n';
    }
    return text;
}

std::vector<uint8_t> screenBytes(SDL_Surface* s)
{
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels);
    return std::vector<uint8_t>(p, p + s->pitch * s->h);
}

void clearScreen(SDL_Surface* screen)
{
    SDL_SetClipRect(screen, nullptr);
    SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
}

// The blits drawing the text at (x, y) makes: each glyph's rectangle of the sheet at its pen
// position (the text has no tabs or carriage returns).
std::vector<sdl_floor::SdlOp> glyphBlits(const std::string& text, const ZUNTFont& font, SDL_Surface* sheet,
                                         SDL_Surface* screen, int x, int y)
{
    std::vector<sdl_floor::SdlOp> ops;
    int px = x, py = y;
    for (unsigned char c : text) {
        if (c == '\n') {
            px = x;
            py += font.m_glyphHeight[10];
            continue;
        }
        const SDL_Rect from = {static_cast<Sint16>(font.m_glyphX[c]), static_cast<Sint16>(font.m_glyphY[c]),
                               static_cast<Uint16>(font.m_glyphWidth[c]),
                               static_cast<Uint16>(font.m_glyphHeight[c])};
        ops.push_back(
            sdl_floor::blitOp(sheet, from, screen, static_cast<Sint16>(px), static_cast<Sint16>(py)));
        px += font.m_glyphWidth[c] + font.getSpacing();
    }
    return ops;
}

// 2000 glyphs of "gamefont" in a colour (its tinted sheet) beside the floor measured in the same
// run: the same glyph blits, of the same rectangles from the same sheet's pixels
// (bench/sdl_floor.h), checked to leave the same pixels.
void BM_GlyphsBesideRawBlits(benchmark::State& state)
{
    EngineSDL* e = engine();
    SDL_Surface* screen = e->m_screen;
    const std::string text = glyphText();
    tovelFontEntry* entry = tovelLookupFont("gamefont");
    ZUNTFont* font = entry ? static_cast<ZUNTFont*>(entry->m_param) : nullptr;
    if (!font) {
        state.SkipWithError("no gamefont");
        return;
    }
    clearScreen(screen);
    e->drawText(text.c_str(), "gamefont", 0, 0, 180);
    const std::vector<uint8_t> drawn = screenBytes(screen);
    SDL_Surface* sheet = static_cast<SpriteSDL*>(font->m_currentSprite)->drawnSurface();
    const sdl_floor::SdlCalls calls = sdl_floor::plainSdlCalls();
    const std::vector<sdl_floor::SdlOp> blits = glyphBlits(text, *font, sheet, screen, 0, 0);
    const sdl_floor::FastSurfaces fast(blits, calls);
    const std::vector<sdl_floor::SdlOp> ops = fast.floorOf(blits);
    clearScreen(screen);
    sdl_floor::replay(ops, calls);
    if (!fast.ok() || screenBytes(screen) != drawn) {
        state.SkipWithError("the floor's blits do not leave the text's pixels");
        return;
    }
    using Clock = std::chrono::steady_clock;
    double textSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point t0 = Clock::now();
        e->drawText(text.c_str(), "gamefont", 0, 0, 180);
        const Clock::time_point t1 = Clock::now();
        sdl_floor::replay(ops, calls);
        const Clock::time_point t2 = Clock::now();
        textSeconds += std::chrono::duration<double>(t1 - t0).count();
        floorSeconds += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * GLYPHS);
    state.counters["floor_us"] = floorSeconds / n * 1e6;
    state.counters["ratio_to_floor"] = floorSeconds > 0 ? textSeconds / floorSeconds : 0;
}
BENCHMARK(BM_GlyphsBesideRawBlits)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The two blits of BM_SpriteAtTwoScales, from its two zoom caches in the floor's form.
void BM_RawBlitTwoScales(benchmark::State& state)
{
    EngineSDL* e = engine();
    SpriteSDL sprite("Lumeth.spr", 7);
    sprite.stretchBlit(10, 10, 0, 0, 32, 32, 48, 48);
    SDL_Surface* big = sprite.drawnSurface();
    sprite.stretchBlit(100, 10, 0, 0, 32, 32, 20, 20);
    SDL_Surface* small = sprite.drawnSurface();
    const SDL_Rect whole48 = {0, 0, 48, 48}, whole20 = {0, 0, 20, 20};
    const std::vector<sdl_floor::SdlOp> blits = {sdl_floor::blitOp(big, whole48, e->m_screen, 10, 10),
                                                 sdl_floor::blitOp(small, whole20, e->m_screen, 100, 10)};
    const sdl_floor::SdlCalls calls = sdl_floor::plainSdlCalls();
    const sdl_floor::FastSurfaces fast(blits, calls);
    const std::vector<sdl_floor::SdlOp> ops = fast.floorOf(blits);
    for (auto _ : state)
        sdl_floor::replay(ops, calls);
}
BENCHMARK(BM_RawBlitTwoScales);

// One sprite drawn on the map (scale 1.5) and in a window (20 pixels) every frame.
void BM_SpriteAtTwoScales(benchmark::State& state)
{
    engine();
    SpriteSDL sprite("Lumeth.spr", 7);
    sprite.stretchBlit(10, 10, 0, 0, 32, 32, 48, 48);
    sprite.stretchBlit(100, 10, 0, 0, 32, 32, 20, 20);
    const uint64_t built = Sprite::zoomBuildCount();
    for (auto _ : state) {
        sprite.stretchBlit(10, 10, 0, 0, 32, 32, 48, 48);
        sprite.stretchBlit(100, 10, 0, 0, 32, 32, 20, 20);
    }
    state.counters["zoom_rebuilds_after_first_frame"] = static_cast<double>(Sprite::zoomBuildCount() - built);
}
BENCHMARK(BM_SpriteAtTwoScales);

}  // namespace
