// Sprite decoding, glyph drawing and two-scale sprite drawing, each beside a floor measured in
// the same run: a plain read of the same bytes, or raw SDL blits of the same pixels.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_sdl_engine.h"
#include "render/engine_sdl.h"
#include "render/sprite_sdl.h"
#include "tests/render/engine_fixture.h"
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

void BM_RawBlitGlyphRects(benchmark::State& state)
{
    EngineSDL* e = engine();
    SpriteSDL sheet("Lumeth.pic", 4);
    SDL_Surface* src = sheet.getSurface();
    for (auto _ : state) {
        for (int i = 0; i < GLYPHS; ++i) {
            SDL_Rect s = {static_cast<Sint16>(((i % 26) + 33) % 32 * 16), 16, 7, 10};
            SDL_Rect d = {static_cast<Sint16>((i % 80) * 6), static_cast<Sint16>((i / 80) * 12), 0, 0};
            SDL_BlitSurface(src, &s, e->m_screen, &d);
        }
    }
    state.SetItemsProcessed(state.iterations() * GLYPHS);
}
BENCHMARK(BM_RawBlitGlyphRects);

void BM_DrawGlyphs(benchmark::State& state)
{
    EngineSDL* e = engine();
    const std::string text = glyphText();
    for (auto _ : state)
        e->drawText(text.c_str(), "gamefont", 0, 0, 180);
    state.SetItemsProcessed(state.iterations() * GLYPHS);
}
BENCHMARK(BM_DrawGlyphs);

void BM_RawBlitTwoScales(benchmark::State& state)
{
    EngineSDL* e = engine();
    SpriteSDL big("Lumeth.spr", 7);
    SpriteSDL small("Lumeth.spr", 7);
    big.updateZoom(48, 48, 0, false);
    small.updateZoom(20, 20, 0, false);
    for (auto _ : state) {
        SDL_Rect d1 = {10, 10, 0, 0};
        SDL_Rect d2 = {100, 10, 0, 0};
        SDL_BlitSurface(big.getSurface(), nullptr, e->m_screen, &d1);
        SDL_BlitSurface(small.getSurface(), nullptr, e->m_screen, &d2);
    }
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
