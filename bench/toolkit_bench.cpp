// Filling lists and the game world's battle window, each beside a floor measured in the same run
// that stores the same final rectangles with no layout at all:
// - a list of 150 and of 300 rows on a desktop, filled row by row; the floor writes each row's
//   final rectangles (the row's and its scrollbar's) once; and the growth from 150 to 300 rows,
//   both fills timed in the same iterations;
// - the battle window of a real game world (its real desktop, on the SDL engine's dummy driver)
//   filled with 150 creatures as they appear and emptied as they disappear, first to last; the
//   fill's floor writes each entry's final rectangles once, the emptying's floor writes after every
//   removal the rectangles that removal changed (the entries below moving up), as recorded from a
//   run of the real window. Either again under a desktop of 200 more widgets.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/options.h"
#include "bench/bench_sdl_engine.h"
#include "modes/gm_gameworld.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"
#include "toolkit/widgets/skin.h"
#include "ui/game/win_battle.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/player_globals.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// The rectangles a widget holds.
struct Placed {
    tovelRect rect, clip;
};

inline void store(tovelContainer& widget, const Placed& p)
{
    widget.m_rect = p.rect;
    widget.m_clipRect = p.clip;
}

// ---- A list on a desktop ----

// A 800 x 600 desktop holding a 200 x 300 list at (10, 10), and the rows to put into it.
struct ListScene {
    tovelContainer desktop;
    tovelList list;
    std::vector<std::unique_ptr<tovelPanel>> rows;

    explicit ListScene(int count)
    {
        desktop.SetWidth(800);
        desktop.SetHeight(600);
        list.SetWidth(200);
        list.SetHeight(300);
        list.SetPosition(10, 10);
        desktop.AddChild(&list);
        for (int i = 0; i < count; ++i) {
            rows.push_back(std::make_unique<tovelPanel>());
            rows.back()->SetCaption("row " + std::to_string(i));
        }
    }
    // Last first: nothing moves.
    ~ListScene()
    {
        for (auto row = rows.rbegin(); row != rows.rend(); ++row)
            list.RemoveChildLater(row->get());
        list.ApplyPendingRemovals();
        desktop.RemoveChildLater(&list);
        desktop.ApplyPendingRemovals();
    }
    void fill()
    {
        for (auto& row : rows)
            list.AddChild(row.get());
    }
    // Each row's rectangles and its scrollbar's, in row order.
    std::vector<Placed> placed() const
    {
        std::vector<Placed> out;
        for (const auto& row : rows) {
            out.push_back({row->m_rect, row->m_clipRect});
            out.push_back({row->m_scrollbar.m_rect, row->m_scrollbar.m_clipRect});
        }
        return out;
    }
    void storeAll(const std::vector<Placed>& p)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            store(*rows[i], p[2 * i]);
            store(rows[i]->m_scrollbar, p[2 * i + 1]);
        }
    }
};

constexpr int FLOOR_REPEAT = 50;

// The fill and its floor on a fresh scene; the floor's time is per repetition.
struct ListTimes {
    double fill = 0, floor = 0;
};
ListTimes timeListFill(int count, const std::vector<Placed>& final)
{
    ListScene scene(count);
    ListTimes t;
    auto start = Clock::now();
    scene.fill();
    auto filled = Clock::now();
    for (int k = 0; k < FLOOR_REPEAT; ++k) {
        scene.storeAll(final);
        benchmark::ClobberMemory();
    }
    auto end = Clock::now();
    t.fill = seconds(start, filled);
    t.floor = seconds(filled, end) / FLOOR_REPEAT;
    return t;
}

std::vector<Placed> finalListRects(int count)
{
    ListScene scene(count);
    scene.fill();
    return scene.placed();
}

void BM_FillList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Placed> final = finalListRects(count);
    double fill = 0, floor = 0;
    for (auto _ : state) {
        const ListTimes t = timeListFill(count, final);
        fill += t.fill;
        floor += t.floor;
        state.SetIterationTime(t.fill);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floor / n * 1e6;
    state.counters["us_per_row"] = fill / n * 1e6 / count;
    state.counters["ratio_to_floor"] = floor > 0 ? fill / floor : 0;
}
BENCHMARK(BM_FillList)->Arg(150)->Arg(300)->UseManualTime()->Unit(benchmark::kMillisecond);

// 150 and 300 rows filled in the same iterations; growth is the time of 300 over the time of 150.
void BM_ListGrowth(benchmark::State& state)
{
    const std::vector<Placed> final150 = finalListRects(150), final300 = finalListRects(300);
    double t150 = 0, t300 = 0, f150 = 0, f300 = 0;
    for (auto _ : state) {
        const ListTimes a = timeListFill(150, final150);
        const ListTimes b = timeListFill(300, final300);
        t150 += a.fill;
        t300 += b.fill;
        f150 += a.floor;
        f300 += b.floor;
        state.SetIterationTime(a.fill + b.fill);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ms_150"] = t150 / n * 1e3;
    state.counters["ms_300"] = t300 / n * 1e3;
    state.counters["growth"] = t150 > 0 ? t300 / t150 : 0;
    state.counters["floor_growth"] = f150 > 0 ? f300 / f150 : 0;
}
BENCHMARK(BM_ListGrowth)->UseManualTime()->Unit(benchmark::kMillisecond);

// ---- The battle window of a game world ----

// Standard output goes to /dev/null while it lives: what the game world prints as it comes and
// goes is not the report's.
class QuietStdout {
public:
    QuietStdout()
    {
        fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        close(null);
    }
    ~QuietStdout()
    {
        fflush(stdout);
        dup2(m_saved, STDOUT_FILENO);
        close(m_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int m_saved;
};

constexpr int CREATURES = 150;
const Position PLAYER_AT(100, 100, 7);
constexpr uint32_t PLAYER_ID = 0x10000001;
constexpr uint32_t FIRST_CREATURE = 0x40000100;

// A game world made as the login road makes it (no connection), on the sample data in a working
// folder of its own, with the battle window open in the side column. Made once, deleted at exit.
struct World {
    std::string dir;
    GM_Gameworld* world = nullptr;

    World()
    {
        benchSdlEngine();
        char tmpl[] = "/tmp/zunt-toolkit-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        const std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir + " > /dev/null";
        char cwd[4096];
        if (system(tool.c_str()) != 0 || !getcwd(cwd, sizeof cwd) || chdir(dir.c_str()) != 0)
            return;
        skin.load();
        options.battleh = 160;
        options.skillsh = options.viph = -1;
        tovelGlobalState::m_screenWidth = 800;
        tovelGlobalState::m_screenHeight = 600;
        GameMode* previous = currentGameMode;
        {
            QuietStdout quiet;
            world = new GM_Gameworld();
        }
        currentGameMode = previous;
        if (chdir(cwd) != 0)
            perror("chdir");
    }
    ~World()
    {
        char back[4096];
        // The world reads its data file again as it goes.
        const bool here = !dir.empty() && getcwd(back, sizeof back) && chdir(dir.c_str()) == 0;
        const bool made = world != nullptr;
        {
            QuietStdout quiet;
            delete world;
        }
        if (made)
            skin.unload();
        if (here && chdir(back) != 0)
            perror("chdir");
        const std::string command = "rm -rf '" + dir + "'";
        if (!dir.empty() && system(command.c_str()) != 0)
            perror("rm");
    }
    static World& instance()
    {
        static World w;
        return w;
    }
    winBattle_t& battle() { return world->m_sideButtons.m_battleWindow; }
};

// The game world current and the creatures registered round the player, in view on the player's
// floor, for one benchmark; the desktop holds `extra` more panels meanwhile.
class BattleRun {
public:
    BattleRun(World& w, int extra) : m_world(w), m_previous(currentGameMode)
    {
        currentGameMode = w.world;
        PlayerGlobals* player = PlayerGlobals::getInstance();
        player->playerId = PLAYER_ID;
        player->position = PLAYER_AT;
        // The registry holds 150 creatures: it starts empty.
        Creatures* creatures = Creatures::getInstance();
        creatures->clear();
        for (int i = 0; i < CREATURES; ++i) {
            Creature* c = creatures->addCreature(FIRST_CREATURE + static_cast<uint32_t>(i));
            if (!c)
                break;
            c->name = "Creature " + std::to_string(i);
            c->health = static_cast<uint32_t>(100 - i % 90);
            c->position = Position(PLAYER_AT.x - 8 + static_cast<uint32_t>(i % 17),
                                   PLAYER_AT.y - 6 + static_cast<uint32_t>(i / 17), PLAYER_AT.z);
        }
        for (int i = 0; i < extra; ++i) {
            m_extra.push_back(std::make_unique<tovelPanel>());
            m_extra.back()->SetWidth(20);
            m_extra.back()->SetHeight(20);
            m_extra.back()->SetPosition(static_cast<float>(i % 30 * 20), static_cast<float>(i / 30 * 20));
            w.world->m_desktop.AddChild(m_extra.back().get());
        }
    }
    ~BattleRun()
    {
        for (auto& panel : m_extra)
            m_world.world->m_desktop.RemoveChildLater(panel.get());
        m_world.world->m_desktop.ApplyPendingRemovals();
        Creatures::getInstance()->clear();
        currentGameMode = m_previous;
    }

    // The creatures appear one after the other, as the protocol reports them.
    void fill()
    {
        for (int i = 0; i < CREATURES; ++i)
            m_world.world->onCreatureAppear(FIRST_CREATURE + static_cast<uint32_t>(i));
    }
    // They disappear in the same order, so each removal moves every entry below it up.
    void empty()
    {
        for (int i = 0; i < CREATURES; ++i)
            m_world.world->onCreatureDisappear(FIRST_CREATURE + static_cast<uint32_t>(i));
    }
    // The pending removals go, as at the next frame.
    void settle() { m_world.battle().m_list.ApplyPendingRemovals(); }

    // Each entry's rectangles: its panel's, its panel scrollbar's and its health bar's.
    std::vector<Placed> entries()
    {
        std::vector<Placed> out;
        for (const auto& entry : m_world.battle().m_entries) {
            out.push_back({entry->m_panel.m_rect, entry->m_panel.m_clipRect});
            out.push_back({entry->m_panel.m_scrollbar.m_rect, entry->m_panel.m_scrollbar.m_clipRect});
            out.push_back({entry->m_bar.m_rect, entry->m_bar.m_clipRect});
        }
        return out;
    }
    void storeEntries(const std::vector<Placed>& p)
    {
        size_t k = 0;
        for (const auto& entry : m_world.battle().m_entries) {
            store(entry->m_panel, p[k++]);
            store(entry->m_panel.m_scrollbar, p[k++]);
            store(entry->m_bar, p[k++]);
        }
    }
    size_t entryCount() { return m_world.battle().m_entries.size(); }

private:
    World& m_world;
    GameMode* m_previous;
    std::vector<std::unique_ptr<tovelPanel>> m_extra;
};

// One rectangle a removal changed: the widget's slot (entry index x 3 + part) and its new value.
struct Change {
    size_t slot;
    Placed placed;
};

bool samePlaced(const Placed& a, const Placed& b)
{
    return a.rect.left == b.rect.left && a.rect.right == b.rect.right && a.rect.top == b.rect.top &&
           a.rect.bottom == b.rect.bottom && a.clip.left == b.clip.left && a.clip.right == b.clip.right &&
           a.clip.top == b.clip.top && a.clip.bottom == b.clip.bottom;
}

void BM_BattleWindowFill(benchmark::State& state)
{
    World& w = World::instance();
    if (!w.world) {
        state.SkipWithError("no game world");
        return;
    }
    BattleRun run(w, static_cast<int>(state.range(0)));
    run.fill();
    const std::vector<Placed> final = run.entries();
    run.empty();
    run.settle();

    double fill = 0, floor = 0;
    bool complete = true;
    for (auto _ : state) {
        auto start = Clock::now();
        run.fill();
        auto filled = Clock::now();
        for (int k = 0; k < FLOOR_REPEAT; ++k) {
            run.storeEntries(final);
            benchmark::ClobberMemory();
        }
        auto end = Clock::now();
        complete = complete && run.entryCount() == CREATURES;
        fill += seconds(start, filled);
        floor += seconds(filled, end) / FLOOR_REPEAT;
        state.SetIterationTime(seconds(start, filled));
        state.PauseTiming();
        run.empty();
        run.settle();
        state.ResumeTiming();
    }
    if (!complete)
        state.SkipWithError("the window did not list every creature");
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floor / n * 1e6;
    state.counters["ratio_to_floor"] = floor > 0 ? fill / floor : 0;
}
BENCHMARK(BM_BattleWindowFill)->Arg(0)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_BattleWindowEmpty(benchmark::State& state)
{
    World& w = World::instance();
    if (!w.world) {
        state.SkipWithError("no game world");
        return;
    }
    BattleRun run(w, static_cast<int>(state.range(0)));

    // What each removal changes, recorded from the real window; the floor's scratch has a slot for
    // every rectangle of every entry.
    run.fill();
    std::vector<std::vector<Change>> steps;
    {
        std::vector<Placed> before = run.entries();
        size_t gone = 0;
        for (int i = 0; i < CREATURES; ++i) {
            w.world->onCreatureDisappear(FIRST_CREATURE + static_cast<uint32_t>(i));
            ++gone;
            const std::vector<Placed> after = run.entries();
            std::vector<Change> changed;
            for (size_t k = 0; k < after.size(); ++k) {
                if (!samePlaced(after[k], before[k + 3]))
                    changed.push_back({gone * 3 + k, after[k]});
            }
            steps.push_back(changed);
            before = after;
        }
    }
    run.settle();
    std::vector<Placed> scratch(CREATURES * 3);
    size_t moves = 0;
    for (const auto& s : steps)
        moves += s.size();

    double empty = 0, floor = 0;
    bool complete = true;
    for (auto _ : state) {
        state.PauseTiming();
        run.fill();
        state.ResumeTiming();
        auto start = Clock::now();
        run.empty();
        auto emptied = Clock::now();
        for (int k = 0; k < FLOOR_REPEAT; ++k) {
            for (const auto& s : steps)
                for (const Change& c : s)
                    scratch[c.slot] = c.placed;
            benchmark::ClobberMemory();
        }
        auto end = Clock::now();
        complete = complete && run.entryCount() == 0;
        empty += seconds(start, emptied);
        floor += seconds(emptied, end) / FLOOR_REPEAT;
        state.SetIterationTime(seconds(start, emptied));
        state.PauseTiming();
        run.settle();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(scratch.data());
    if (!complete)
        state.SkipWithError("the window kept entries");
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floor / n * 1e6;
    state.counters["ratio_to_floor"] = floor > 0 ? empty / floor : 0;
    state.counters["moves"] = static_cast<double>(moves);
}
BENCHMARK(BM_BattleWindowEmpty)->Arg(0)->Arg(200)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
