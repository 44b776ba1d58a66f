// Minimap tile updates and frames on the SDL engine, each beside a floor measured in the same run:
// a map description's 2,016 tile updates beside 2,016 pixels put into one locked area, and a
// zoom-2 frame after a tile update beside the same frame without one.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <chrono>
#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench/bench_sdl_engine.h"
#include "render/sprite.h"
#include "world/minimap.h"

namespace {

// A folder for the areas' cache files, removed at exit.
struct Folder {
    std::string path;
    Folder()
    {
        char tmpl[] = "/tmp/zunt-minimap-bench-XXXXXX";
        if (mkdtemp(tmpl))
            path = tmpl;
    }
    ~Folder()
    {
        if (path.empty())
            return;
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string name = e->d_name;
                if (name != "." && name != "..")
                    unlink((path + "/" + name).c_str());
            }
            closedir(d);
        }
        rmdir(path.c_str());
    }
};

// Works in the folder while it lives (the areas write their files there), then returns to the
// previous working directory.
class InFolder {
public:
    InFolder()
    {
        benchSdlEngine();
        static Folder folder;
        char cwd[4096];
        if (getcwd(cwd, sizeof cwd))
            m_previous = cwd;
        if (chdir(folder.path.c_str()) != 0)
            perror("chdir");
    }
    ~InFolder()
    {
        if (!m_previous.empty() && chdir(m_previous.c_str()) != 0)
            perror("chdir");
    }

private:
    std::string m_previous;
};

struct TileUpdate {
    Position pos;
    uint8_t colour;
    int speed;
};

// The tiles of one map description round (300, 200, 7): 18 x 14 on each of floors 7 to 0, a floor
// f shifted by 7 - f.
std::vector<TileUpdate> mapDescription()
{
    std::vector<TileUpdate> tiles;
    for (int z = 7; z >= 0; --z) {
        const int shift = 7 - z;
        for (int x = 0; x < 18; ++x)
            for (int y = 0; y < 14; ++y)
                tiles.push_back(
                    {Position(uint32_t(300 - 8 + x + shift), uint32_t(200 - 6 + y + shift), uint32_t(z)),
                     static_cast<uint8_t>((x * 14 + y + z) % 216), 150 + z});
    }
    return tiles;
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d)
{
    return std::chrono::duration<double>(d).count();
}

// Arg 0: areas never drawn scaled; arg 1: after a zoom-2 frame of every floor, so each area holds
// a scaled copy that its pixel changes refresh.
void BM_MapDescriptionTileUpdates(benchmark::State& state)
{
    InFolder in;
    const std::vector<TileUpdate> tiles = mapDescription();
    const bool scaled = state.range(0) != 0;
    Minimap minimap;
    if (scaled)
        minimap.zoomIn();
    for (int z = 0; z <= 7; ++z)
        minimap.render(0, 0, 106, 106, Position(300, 200, uint32_t(z)));

    // The floor: the same bytes stored and the same 2,016 pixels put into one area locked once.
    std::vector<uint8_t> colours(MinimapArea::TILES), speeds(MinimapArea::TILES);
    Sprite* target = minimap.getArea(300, 200, 7)->getSprite();

    Clock::duration updates{}, floor{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        for (const TileUpdate& t : tiles)
            minimap.setTileColor(t.pos.x, t.pos.y, t.pos.z, t.colour, t.speed);
        Clock::time_point t1 = Clock::now();
        SDL_Surface* surface = target->lockSurface();
        for (const TileUpdate& t : tiles) {
            const int index = int((t.pos.x & 0xFF) * 256 + (t.pos.y & 0xFF));
            colours[index] = t.colour;
            speeds[index] = static_cast<uint8_t>(t.speed);
            uint8_t r, g, b;
            MinimapArea::colorToRGB(t.colour, r, g, b);
            target->putPixel(int(t.pos.x & 0xFF), int(t.pos.y & 0xFF), SDL_MapRGB(surface->format, r, g, b));
        }
        target->unlockSurface();
        Clock::time_point t2 = Clock::now();
        updates += t1 - t0;
        floor += t2 - t1;
        benchmark::DoNotOptimize(colours.data());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["updates_us"] = seconds(updates) / n * 1e6;
    state.counters["floor_us"] = seconds(floor) / n * 1e6;
    state.counters["ratio_to_floor"] = seconds(updates) / seconds(floor);
    state.counters["tiles"] = static_cast<double>(tiles.size());
}
BENCHMARK(BM_MapDescriptionTileUpdates)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Zoom 2, 106 x 106 round the player: one tile update and a frame, beside a frame alone.
void BM_ZoomTwoFrameAfterTileUpdate(benchmark::State& state)
{
    InFolder in;
    Minimap minimap;
    minimap.zoomIn();
    const Position centre(300, 200, 7);
    minimap.render(0, 0, 106, 106, centre);

    Clock::duration updated{}, plain{};
    uint8_t colour = 0;
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        minimap.setTileColor(301, 200, 7, colour, 150);
        minimap.render(0, 0, 106, 106, centre);
        Clock::time_point t1 = Clock::now();
        minimap.render(0, 0, 106, 106, centre);
        Clock::time_point t2 = Clock::now();
        updated += t1 - t0;
        plain += t2 - t1;
        colour = static_cast<uint8_t>((colour + 1) % 216);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["after_update_us"] = seconds(updated) / n * 1e6;
    state.counters["frame_alone_us"] = seconds(plain) / n * 1e6;
    state.counters["ratio_to_frame_alone"] = seconds(updated) / seconds(plain);
}
BENCHMARK(BM_ZoomTwoFrameAfterTileUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
