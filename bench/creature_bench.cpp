// Creatures entering view: 150 creatures of ten outfit types (4 directions x 3 phases x 3 addon
// rows x 2 layers: 72 sprite ids, 36 coloured sprites each), every one in other colours, make
// their own coloured sprites (CreatureUI::loadOutfit) on the SDL engine. Beside it, measured in
// the same run, the floor: a plain copy of the same pixel bytes. Goal: the whole batch within
// 20 ms, one frame at the default 50 fps.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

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
constexpr double GOAL_MS = 20.0;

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

// The floor: the pixel bytes of every creature's 36 coloured sprites copied from its type's
// loaded sprites into buffers made beforehand.
struct Floor {
    std::vector<const SDL_Surface*> sources;
    std::vector<std::vector<uint8_t>> copies;

    Floor(const Bench& b)
    {
        for (const Creature* c : b.creatures) {
            ObjectType* type =
                ObjectTypeRegistry::getInstance()->getOutfitType(static_cast<uint16_t>(c->outfit.lookType));
            for (int i = 0; i < IDS_PER_TYPE; i += 2) {
                const SDL_Surface* s = type->getSprite(static_cast<uint32_t>(i))->getSurface();
                sources.push_back(s);
                copies.emplace_back(static_cast<size_t>(s->pitch) * s->h);
            }
        }
    }
    void run()
    {
        for (size_t n = 0; n < sources.size(); ++n)
            memcpy(copies[n].data(), sources[n]->pixels, copies[n].size());
        benchmark::ClobberMemory();
    }
};

double ms(std::chrono::steady_clock::duration d, int64_t iterations)
{
    return std::chrono::duration<double, std::milli>(d).count() / static_cast<double>(iterations);
}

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
    state.counters["goal_ms"] = GOAL_MS;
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

void BM_CopyOfTheSamePixelBytes(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    loadTypeSprites();
    Floor floor(b);
    for (auto _ : state)
        floor.run();
    state.SetItemsProcessed(state.iterations() * CREATURES);
}
BENCHMARK(BM_CopyOfTheSamePixelBytes)->Unit(benchmark::kMillisecond);

// Both in turn, batch by batch: the batch in milliseconds beside the goal, and over the floor.
void BM_CreaturesEnterViewOverCopy(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.error.empty()) {
        state.SkipWithError(b.error.c_str());
        return;
    }
    loadTypeSprites();
    Floor floor(b);
    using Clock = std::chrono::steady_clock;
    Clock::duration batch{}, copy{};
    for (auto _ : state) {
        state.PauseTiming();
        Creatures::getInstance()->unloadGfx();
        state.ResumeTiming();
        Clock::time_point t0 = Clock::now();
        enterView(b);
        Clock::time_point t1 = Clock::now();
        floor.run();
        Clock::time_point t2 = Clock::now();
        batch += t1 - t0;
        copy += t2 - t1;
    }
    state.counters["batch_ms"] = ms(batch, state.iterations());
    state.counters["copy_ms"] = ms(copy, state.iterations());
    state.counters["goal_ms"] = GOAL_MS;
    state.counters["ratio"] = ms(batch, state.iterations()) / ms(copy, state.iterations());
}
BENCHMARK(BM_CreaturesEnterViewOverCopy)->Unit(benchmark::kMillisecond);

}  // namespace
