// Painting the console's text view on the SDL engine at 800 x 600 (console 168 high): a console
// of 100,000 long entries beside the same view of a console of 100 of the same entries, frame by
// frame. Painting stops at the first entry that crosses the top, so the two cost the same (goal:
// a ratio of at most 1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/bench_sdl_engine.h"
#include "toolkit/tovel_global_state.h"
#include "ui/game/console.h"

namespace {

// A chat line of about 300 characters, wrapped into several pieces at 800 px; i counts from the
// newest line, so both consoles end in the same lines.
ConsoleEntry longEntry(int i)
{
    ConsoleEntry e;
    e.m_speaker = "Speaker";
    e.m_level = 40 + i % 60;
    e.m_time = 978339900 + i;
    e.m_color = 215;
    for (int w = 0; e.m_text.size() < 300; ++w)
        e.m_text += "word" + std::to_string((i + w) % 1000) + " ";
    return e;
}

Console& consoleOf(int entries)
{
    static Console small, large;
    Console& c = entries == 100 ? small : large;
    if (c.m_entries.empty())
        for (int i = entries - 1; i >= 0; --i)
            c.insertEntry(longEntry(i));
    return c;
}

// The text view of the console panel at 800 x 600: (5, 5) inside the text area at y 21 of the
// panel at y 432, 614 x 123, painted 4 px in from the sides and 2 from top and bottom.
void paintView(Console& console)
{
    const float left = 5, top = 600 - 168 + 21 + 5;
    console.paint(left + 4, top + 2, left + 614 - 4, top + 123 - 2);
}

void BM_ConsolePaintLongOverShort(benchmark::State& state)
{
    benchSdlEngine();
    tovelGlobalState::m_screenWidth = 800;
    Console& small = consoleOf(100);
    Console& large = consoleOf(100000);
    using Clock = std::chrono::steady_clock;
    Clock::duration longTime{}, shortTime{};
    for (auto _ : state) {
        Clock::time_point t0 = Clock::now();
        paintView(large);
        Clock::time_point t1 = Clock::now();
        paintView(small);
        Clock::time_point t2 = Clock::now();
        longTime += t1 - t0;
        shortTime += t2 - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["entries_100000_us"] = std::chrono::duration<double>(longTime).count() / n * 1e6;
    state.counters["entries_100_us"] = std::chrono::duration<double>(shortTime).count() / n * 1e6;
    state.counters["ratio"] =
        std::chrono::duration<double>(longTime).count() / std::chrono::duration<double>(shortTime).count();
}
BENCHMARK(BM_ConsolePaintLongOverShort)->Unit(benchmark::kMicrosecond);

}  // namespace
