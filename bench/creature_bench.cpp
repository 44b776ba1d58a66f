// Creatures entering view: 150 creatures of ten outfit types (4 directions x 3 phases x 3 addon
// rows x 2 layers: 72 sprite ids, 36 coloured sprites each), every one in other colours, make
// their own coloured sprites (CreatureUI::loadOutfit) on the SDL engine (dummy driver). Beside it,
// measured in the same run, batch by batch, the floor: the least work that leaves the same
// coloured pixel bytes in memory, a copy of that many bytes (plain or streamed past the caches).
// Goal: the batch within 4 times the floor.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/sprite.h"
#include "tests/render/engine_fixture.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

constexpr int TYPES = 10;
constexpr int IDS_PER_TYPE = 72;
constexpr int CREATURES = 150;
constexpr double GOAL_RATIO = 4.0;

// A colour layer with shaded runs over transparency, or a template of the four parts, white and
// black, different for every sprite id.
SprImage spriteImage(int id)
{
    SprImage image;
    if (id % 2 == 1) {
        for (int y = 2 + id % 3; y < 31; ++y)
            image.fillRect(
                4 + (y + id) % 5, y, 20, 1,
                static_cast<uint32_t>((id * 2654435761u + static_cast<uint32_t>(y) * 40503u) & 0xFFFFFF));
    } else {
        const uint32_t parts[6] = {0xFFFF00, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0x000000};
        for (int band = 0; band < 6; ++band)
            image.fillRect(4, 2 + band * 5, 26, 5, parts[(band + id / 2) % 6]);
    }
    return image;
}

struct Bench {
    std::string dir;
    std::string error;
    EngineSDL* engine = nullptr;
    std::vector<Creature*> creatures;
};

void setUp(Bench& b)
{
    char tmpl[] = "/tmp/zunt-creature-bench-XXXXXX";
    if (!mkdtemp(tmpl)) {
        b.error = "no temporary folder";
        return;
    }
    b.dir = tmpl;
    SprFile spr(0x4b1e2c87);
    for (int id = 1; id <= TYPES * IDS_PER_TYPE; ++id)
        spr.add(spriteImage(id));
    DatFile dat(DatLayout::V780, 0);
    dat.addItem();
    for (int t = 0; t < TYPES; ++t)
        dat.addOutfit().setSize(1, 1, 2, 4, 3, 1, 3).firstSpriteId =
            static_cast<uint16_t>(1 + t * IDS_PER_TYPE);
    std::string bytes;
    if (!writeSprFile(b.dir + "/Lumeth.spr", spr) ||
        !render_test::writeEnginePictures(b.dir + "/Lumeth.pic") || !buildDatFile(dat, &bytes) ||
        chdir(b.dir.c_str()) != 0) {
        b.error = "could not write the data files";
        return;
    }
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        b.error = "SDL did not start";
        return;
    }
    options.width = 800;
    options.height = 600;
    options.bpp = 32;
    b.engine = new EngineSDL();
    currentEngine = b.engine;
    if (!ObjectTypeRegistry::getInstance()->loadDataFileBytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                              bytes.size(), 854)) {
        b.error = "the data file did not load";
        return;
    }
    for (int n = 0; n < CREATURES; ++n) {
        Creature* c = Creatures::getInstance()->addCreature(0x40000001u + static_cast<uint32_t>(n));
        c->outfit.lookType = static_cast<uint32_t>(1 + n % TYPES);
        c->outfit.head = static_cast<uint32_t>(n * 7 % 133);
        c->outfit.body = static_cast<uint32_t>((n * 11 + 40) % 133);
        c->outfit.legs = static_cast<uint32_t>((n * 13 + 80) % 133);
        c->outfit.feet = static_cast<uint32_t>((n * 17 + 100) % 133);
        c->outfit.addons = static_cast<uint32_t>(n % 4);
        b.creatures.push_back(c);
    }
}

Bench& bench()
{
    static Bench b;
    static bool made = false;
    if (!made) {
        made = true;
        setUp(b);
        std::atexit([] {
            Creatures::getInstance()->clear();
            ObjectTypeRegistry::getInstance()->unloadDataFile();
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

void loadTypeSprites()
{
    for (int t = 1; t <= TYPES; ++t)
        ObjectTypeRegistry::getInstance()->getOutfitType(static_cast<uint16_t>(t))->loadGfx();
}

void enterView(Bench& b)
{
    for (Creature* c : b.creatures)
        c->loadOutfit();
}

// Milliseconds of processor time of this thread, and of the wall clock. The ratio is taken in
// processor time: on a busy machine the wall clock also counts the time other programs held the
// processor, which falls more often into the longer of two measurements.
struct Times {
    double cpu = 0;
    double wall = 0;
};

class Stopwatch {
public:
    Stopwatch() : m_last(now()) {}
    // The time since the last lap (or the start).
    Times lap()
    {
        const Times t = now();
        const Times d = {t.cpu - m_last.cpu, t.wall - m_last.wall};
        m_last = t;
        return d;
    }

private:
    static Times now()
    {
        timespec cpu;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        const double wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
                .count();
        return {static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6, wall};
    }
    Times m_last;
};

// Copies n bytes (a multiple of 16) to a 16-byte boundary, past the caches where the processor
// has streaming stores (as the batch writes its copies); a fence follows the last of a run.
void streamBytes(uint8_t* to, const uint8_t* from, size_t n)
{
#if defined(__SSE2__)
    for (size_t i = 0; i < n; i += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
#else
    memcpy(to, from, n);
#endif
}

void streamFence()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// The floor: the batch's pixel bytes (every creature's 36 coloured sprites) written into memory
// made beforehand, the cheapest of four ways, each measured every time: the coloured bytes
// themselves (taken from a batch made beforehand) sprite by sprite, or all in one copy; or as
// many bytes from the very sprites the batch reads (its sources, which the caches hold, where a
// copy of the result reads 22 MB from memory), copied or streamed past the caches.
struct Floor {
    std::vector<const SDL_Surface*> sources;
    std::vector<uint8_t> coloured;
    std::vector<size_t> sizes;
    // On a cache line, as the batch's pixel stores are.
    struct AlignedFree {
        void operator()(uint8_t* p) const { operator delete[](p, std::align_val_t(64)); }
    };
    std::unique_ptr<uint8_t[], AlignedFree> target;
    double fromSourcesMs = 0;
    double streamedMs = 0;
    double spriteBySpriteMs = 0;
    double allAtOnceMs = 0;

    // Takes the coloured bytes of the batch now loaded.
    explicit Floor(const Bench& b)
    {
        for (const Creature* c : b.creatures) {
            ObjectType* type =
                ObjectTypeRegistry::getInstance()->getOutfitType(static_cast<uint16_t>(c->outfit.lookType));
            for (size_t i = 0; i < c->m_sprites.size(); ++i) {
                if (!c->m_sprites[i])
                    continue;
                SDL_Surface* s = c->m_sprites[i]->getSurface();
                const size_t n = static_cast<size_t>(s->pitch) * s->h;
                const uint8_t* pixels = static_cast<const uint8_t*>(s->pixels);
                coloured.insert(coloured.end(), pixels, pixels + n);
                sizes.push_back(n);
                const SDL_Surface* source = type->getSprite(static_cast<uint32_t>(i))->getSurface();
                sources.push_back(source);
                if (static_cast<size_t>(source->pitch) * source->h != n || n % 16 != 0)
                    sizes.back() = 0;
            }
        }
        target.reset(new (std::align_val_t(64)) uint8_t[coloured.size()]);
        // Written once, so no copy below is the first to touch its pages.
        memset(target.get(), 0, coloured.size());
    }
    bool valid() const
    {
        return sizes.size() == static_cast<size_t>(CREATURES) * IDS_PER_TYPE / 2 &&
               std::find(sizes.begin(), sizes.end(), size_t{0}) == sizes.end();
    }
    // The cheapest of the four: processor and wall time in milliseconds.
    Times run()
    {
        Times t[4];
        Stopwatch watch;
        size_t at = 0;
        for (size_t n = 0; n < sources.size(); at += sizes[n], ++n)
            memcpy(target.get() + at, sources[n]->pixels, sizes[n]);
        benchmark::ClobberMemory();
        t[0] = watch.lap();
        at = 0;
        for (size_t n = 0; n < sources.size(); at += sizes[n], ++n)
            streamBytes(target.get() + at, static_cast<const uint8_t*>(sources[n]->pixels), sizes[n]);
        streamFence();
        benchmark::ClobberMemory();
        t[1] = watch.lap();
        at = 0;
        for (size_t n = 0; n < sizes.size(); at += sizes[n], ++n)
            memcpy(target.get() + at, coloured.data() + at, sizes[n]);
        benchmark::ClobberMemory();
        t[2] = watch.lap();
        memcpy(target.get(), coloured.data(), coloured.size());
        benchmark::ClobberMemory();
        t[3] = watch.lap();
        fromSourcesMs += t[0].cpu;
        streamedMs += t[1].cpu;
        spriteBySpriteMs += t[2].cpu;
        allAtOnceMs += t[3].cpu;
        return {std::min({t[0].cpu, t[1].cpu, t[2].cpu, t[3].cpu}),
                std::min({t[0].wall, t[1].wall, t[2].wall, t[3].wall})};
    }
};

// The batch with the types' own sprites loaded, as when creatures of types already on screen
// come into view.
void BM_CreaturesEnterView(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    loadTypeSprites();
    for (auto _ : state) {
        state.PauseTiming();
        Creatures::getInstance()->unloadGfx();
        state.ResumeTiming();
        enterView(b);
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_CreaturesEnterView)->Unit(benchmark::kMillisecond);

// The batch when the ten types are seen for the first time: their own sprites are read from the
// sprite file first.
void BM_CreaturesEnterViewTypesFirstSeen(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        Creatures::getInstance()->unloadGfx();
        ObjectTypeRegistry::getInstance()->unloadGfx();
        state.ResumeTiming();
        enterView(b);
    }
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_CreaturesEnterViewTypesFirstSeen)->Unit(benchmark::kMillisecond);

// The floor alone.
void BM_CopyOfTheSamePixelBytes(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    loadTypeSprites();
    Creatures::getInstance()->unloadGfx();
    enterView(b);
    Floor floor(b);
    if (!floor.valid()) {
        state.SkipWithError("the batch did not make its sprites");
        return;
    }
    double total = 0;
    for (auto _ : state)
        total += floor.run().cpu;
    state.counters["floor_ms"] = total / static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(floor.coloured.size());
}
BENCHMARK(BM_CopyOfTheSamePixelBytes)->Unit(benchmark::kMillisecond);

// Both in turn, batch by batch: the batch and the floor in milliseconds, and the ratio beside the
// goal. The floor's four ways are shown as well.
void BM_CreaturesEnterViewOverCopy(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    loadTypeSprites();
    Creatures::getInstance()->unloadGfx();
    enterView(b);
    Floor floor(b);
    if (!floor.valid()) {
        state.SkipWithError("the batch did not make its sprites");
        return;
    }
    Times batch, floorTimes;
    for (auto _ : state) {
        // The timed batch follows an untimed one that used the same memory, as each of the
        // floor's ways follows another that wrote the same target from the same sources: both
        // are measured with their memory recently used, not one of them after the other has
        // pushed its memory out of the caches.
        state.PauseTiming();
        Creatures::getInstance()->unloadGfx();
        enterView(b);
        Creatures::getInstance()->unloadGfx();
        state.ResumeTiming();
        Stopwatch watch;
        enterView(b);
        const Times t = watch.lap();
        batch.cpu += t.cpu;
        batch.wall += t.wall;
        const Times f = floor.run();
        floorTimes.cpu += f.cpu;
        floorTimes.wall += f.wall;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["batch_ms"] = batch.cpu / n;
    state.counters["floor_ms"] = floorTimes.cpu / n;
    state.counters["ratio"] = batch.cpu / floorTimes.cpu;
    state.counters["goal_ratio"] = GOAL_RATIO;
    state.counters["wall_batch_ms"] = batch.wall / n;
    state.counters["wall_floor_ms"] = floorTimes.wall / n;
    state.counters["wall_ratio"] = batch.wall / floorTimes.wall;
    state.counters["floor_sources_ms"] = floor.fromSourcesMs / n;
    state.counters["floor_streamed_ms"] = floor.streamedMs / n;
    state.counters["floor_sprites_ms"] = floor.spriteBySpriteMs / n;
    state.counters["floor_whole_ms"] = floor.allAtOnceMs / n;
}
BENCHMARK(BM_CreaturesEnterViewOverCopy)->Unit(benchmark::kMillisecond);

}  // namespace
