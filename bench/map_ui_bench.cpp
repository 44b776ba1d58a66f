// A full map-view frame on the SDL engine beside its floor, measured in the same run: the raw SDL
// blits, fills, blended boxes and clip changes that the same frame made, replayed from a
// recording (bench/sdl_floor.h: without the calls that draw nothing, and each blit from a copy of
// its surface, zoom caches and tinted glyph sheets included, in the faster of the encoded and the
// plain display format), checked to leave the same pixels. The frame: 18 x 14 cells on 8 floors
// (the column above the player open), 2 or 3 things a tile, 20 walking named creatures, 30
// lights, 10 rising texts and 5 missiles, at scale 1 and 1.1875 with Simple and Better light;
// frameTick fixed, standard output discarded.
// Goal: at most 1.3 times the floor in every case.
//
// The program is linked with the SDL calls wrapped (bench/CMakeLists.txt), so the recording sees
// exactly what reaches SDL.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "bench/map_bench_world.h"
#include "bench/sdl_floor.h"
#include "render/engine_sdl.h"
#include "render/map_view/map_ui.h"
#include "tests/render/engine_fixture.h"
#include "world/types/object_type_registry.h"
#include "world/world_model.h"

using sdl_floor::SdlOp;

static std::vector<SdlOp> g_ops;
static bool g_recording = false;

extern "C" {
int __real_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect);
int __real_SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color);
SDL_bool __real_SDL_SetClipRect(SDL_Surface* surface, const SDL_Rect* rect);
int __real_boxRGBA(SDL_Surface* dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
                   Uint8 a);

int __wrap_SDL_UpperBlit(SDL_Surface* src, SDL_Rect* srcrect, SDL_Surface* dst, SDL_Rect* dstrect)
{
    if (g_recording) {
        SdlOp op;
        op.kind = SdlOp::BLIT;
        op.src = src;
        op.dst = dst;
        op.hasSrcRect = srcrect != nullptr;
        op.hasDstRect = dstrect != nullptr;
        if (srcrect)
            op.srcRect = *srcrect;
        if (dstrect)
            op.dstRect = *dstrect;
        g_ops.push_back(op);
    }
    return __real_SDL_UpperBlit(src, srcrect, dst, dstrect);
}

int __wrap_SDL_FillRect(SDL_Surface* dst, SDL_Rect* dstrect, Uint32 color)
{
    if (g_recording) {
        SdlOp op;
        op.kind = SdlOp::FILL;
        op.dst = dst;
        op.hasDstRect = dstrect != nullptr;
        if (dstrect)
            op.dstRect = *dstrect;
        op.colour = color;
        g_ops.push_back(op);
    }
    return __real_SDL_FillRect(dst, dstrect, color);
}

SDL_bool __wrap_SDL_SetClipRect(SDL_Surface* surface, const SDL_Rect* rect)
{
    if (g_recording) {
        SdlOp op;
        op.kind = SdlOp::CLIP;
        op.dst = surface;
        op.hasDstRect = rect != nullptr;
        if (rect)
            op.dstRect = *rect;
        g_ops.push_back(op);
    }
    return __real_SDL_SetClipRect(surface, rect);
}

int __wrap_boxRGBA(SDL_Surface* dst, Sint16 x1, Sint16 y1, Sint16 x2, Sint16 y2, Uint8 r, Uint8 g, Uint8 b,
                   Uint8 a)
{
    if (g_recording) {
        SdlOp op;
        op.kind = SdlOp::BOX;
        op.dst = dst;
        op.x1 = x1;
        op.y1 = y1;
        op.x2 = x2;
        op.y2 = y2;
        op.r = r;
        op.g = g;
        op.b = b;
        op.a = a;
        g_ops.push_back(op);
    }
    return __real_boxRGBA(dst, x1, y1, x2, y2, r, g, b, a);
}
}

namespace {

using namespace map_bench;

struct Bench {
    std::string dir;
    std::string error;
    EngineSDL* engine = nullptr;
    MapUI* view = nullptr;
};

Bench& bench()
{
    static Bench b;
    static bool made = false;
    if (made)
        return b;
    made = true;
    char tmpl[] = "/tmp/zunt-map-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        b.error = "no temporary folder";
        return b;
    }
    b.dir = tmpl;
    std::string dat;
    if (!writeSprFile(b.dir + "/Lumeth.spr", benchSprites()) ||
        !render_test::writeEnginePictures(b.dir + "/Lumeth.pic") || !buildDatFile(benchDat(), &dat) ||
        chdir(b.dir.c_str()) != 0) {
        b.error = "could not write the data files";
        return b;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
    options.width = 656;
    options.height = 520;
    options.bpp = 32;
    options.shownames = true;
    options.showtexteffects = true;
    options.smoothstretch = false;
    b.engine = new EngineSDL();
    currentEngine = b.engine;
    if (!ObjectTypeRegistry::getInstance()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(dat.data()),
                                                              dat.size(), 854)) {
        b.error = "the data file did not load";
        return b;
    }
    buildWorld();
    b.view = new MapUI(nullptr);
    std::atexit([] {
        Bench& e = bench();
        delete e.view;
        clearWorldModelForNewGame();
        ObjectTypeRegistry::getInstance()->unloadDataFile();
        currentEngine = nullptr;
        delete e.engine;
        SDL_Quit();
        unlink((e.dir + "/Lumeth.spr").c_str());
        unlink((e.dir + "/Lumeth.pic").c_str());
        rmdir(e.dir.c_str());
    });
    return b;
}

sdl_floor::SdlCalls realCalls()
{
    return {__real_SDL_UpperBlit, __real_SDL_FillRect, __real_SDL_SetClipRect, __real_boxRGBA};
}

void clearScreen(SDL_Surface* screen)
{
    __real_SDL_SetClipRect(screen, nullptr);
    __real_SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 255, 0, 255));
}

std::vector<uint8_t> screenBytes(SDL_Surface* s)
{
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels);
    return std::vector<uint8_t>(p, p + s->pitch * s->h);
}

// Standard output goes to /dev/null while it lives.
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

// Arguments: 0 scale 1 (kept), 1 scale 1.1875 (576 x 448); light mode.
void BM_MapFrameBesideRawSdl(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    options.stretchgame = state.range(0) == 0;
    options.lighteffects = static_cast<int32_t>(state.range(1));
    SDL_Surface* screen = b.engine->m_screen;
    const char* error = nullptr;
    std::vector<SdlOp> floorOps;
    size_t blits = 0, recordedBlits = 0, surfaces = 0, encoded = 0;
    using Clock = std::chrono::steady_clock;
    double frameSeconds = 0, floorSeconds = 0;
    {
        DiscardStdout quiet;
        // A first frame makes the zoom caches and glyph colours; then the recording.
        b.view->renderScene();
        g_ops.clear();
        g_recording = true;
        b.view->renderScene();
        g_recording = false;
        for (const SdlOp& op : g_ops)
            recordedBlits += op.kind == SdlOp::BLIT;
        clearScreen(screen);
        floorOps = sdl_floor::withoutClippedAway(g_ops);
        const sdl_floor::FastSurfaces fast(floorOps, realCalls());
        floorOps = fast.floorOf(floorOps);
        surfaces = fast.surfaces();
        encoded = fast.encoded();
        clearScreen(screen);
        b.view->renderScene();
        const std::vector<uint8_t> drawn = screenBytes(screen);
        clearScreen(screen);
        sdl_floor::replay(floorOps, realCalls());
        if (!fast.ok())
            error = "a surface of the frame could not be copied for the floor";
        else if (screenBytes(screen) != drawn)
            error = "the floor's SDL calls do not leave the frame's pixels";
        for (const SdlOp& op : floorOps)
            blits += op.kind == SdlOp::BLIT;
        if (!error) {
            for (auto _ : state) {
                const Clock::time_point t0 = Clock::now();
                b.view->renderScene();
                const Clock::time_point t1 = Clock::now();
                sdl_floor::replay(floorOps, realCalls());
                const Clock::time_point t2 = Clock::now();
                frameSeconds += std::chrono::duration<double>(t1 - t0).count();
                floorSeconds += std::chrono::duration<double>(t2 - t1).count();
                state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            }
        }
    }
    if (error) {
        state.SkipWithError(error);
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floorSeconds / n * 1e6;
    state.counters["ratio_to_floor"] = floorSeconds > 0 ? frameSeconds / floorSeconds : 0;
    state.counters["sdl_calls"] = static_cast<double>(floorOps.size());
    state.counters["blits"] = static_cast<double>(blits);
    // Blits the frame asked SDL for that draw nothing (the floor leaves them out).
    state.counters["clipped_away"] = static_cast<double>(recordedBlits - blits);
    state.counters["surfaces"] = static_cast<double>(surfaces);
    state.counters["encoded"] = static_cast<double>(encoded);
    state.counters["tile"] = static_cast<double>(static_cast<int>(32 * b.view->m_scale));
}
BENCHMARK(BM_MapFrameBesideRawSdl)
    ->ArgsProduct({{0, 1}, {LIGHT_SIMPLE, LIGHT_BETTER}})
    ->ArgNames({"scaled", "light"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
