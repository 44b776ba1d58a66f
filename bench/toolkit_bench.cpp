// Filling a 150-row list and painting it, beside a floor measured in the same run: the same final
// rectangles stored into the same rows and the same fills and texts handed straight to the hooks.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/tovel_list.h"
#include "toolkit/tovel_panel.h"

namespace {

constexpr int ROWS = 150;

struct Fill {
    float l, r, t, b;
    tovelColor colour;
};
struct Text {
    std::string text;
    float size, x, y;
};

volatile float g_sink = 0;
bool g_recording = false;
std::vector<Fill> g_fills;
std::vector<Text> g_texts;

void fillHook(float l, float r, float t, float b, tovelColor* colour)
{
    if (g_recording)
        g_fills.push_back({l, r, t, b, *colour});
    g_sink = g_sink + l + r + t + b + colour->r;
}
void clipHook(float, float, float, float) {}
void renderText(const char* text, void*, float size, float x, float y)
{
    if (g_recording)
        g_texts.push_back({text, size, x, y});
    g_sink = g_sink + size + x + y + static_cast<float>(text[0]);
}
float textWidth(const char* text, void*, float)
{
    float w = 0;
    for (const char* p = text; *p; ++p)
        w += 6;
    return w;
}
void textColour(void*, tovelColor*) {}

void installHooks()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    tovelGlobalState::m_paintRectHook = fillHook;
    tovelGlobalState::m_paintFrameHook = fillHook;
    tovelGlobalState::m_clipHook = clipHook;
    tovelGlobalState::m_useTranslate = false;
    tovelGlobalState::m_glColors = false;
    // An engine made by an earlier benchmark has registered the font already.
    tovelFontEntry* font = tovelAddFont("system");
    if (!font)
        font = tovelLookupFont("system");
    font->SetRenderFunc(renderText);
    font->SetSizeFunc(textWidth);
    font->SetColorFunc(textColour);
}

// A desktop with an empty list and the rows to put into it.
struct Scene {
    tovelContainer desktop;
    tovelList list;
    std::vector<std::unique_ptr<tovelPanel>> rows;

    Scene()
    {
        desktop.SetWidth(800);
        desktop.SetHeight(600);
        list.SetWidth(200);
        list.SetHeight(300);
        list.SetPosition(10, 10);
        desktop.AddChild(&list);
        for (int i = 0; i < ROWS; ++i) {
            rows.push_back(std::make_unique<tovelPanel>());
            rows.back()->SetCaption("row " + std::to_string(i));
        }
    }
    ~Scene()
    {
        for (auto& row : rows)
            list.RemoveChildLater(row.get());
        list.ApplyPendingRemovals();
        desktop.RemoveChildLater(&list);
        desktop.ApplyPendingRemovals();
    }
    void fillAndPaint()
    {
        for (auto& row : rows)
            list.AddChild(row.get());
        desktop.Paint();
    }
};

void BM_FillAndPaintList(benchmark::State& state)
{
    installHooks();

    // One recorded run gives the floor its rectangles, fills and texts.
    std::vector<tovelRect> rects, clips;
    {
        Scene scene;
        g_fills.clear();
        g_texts.clear();
        g_recording = true;
        scene.fillAndPaint();
        g_recording = false;
        for (auto& row : scene.rows) {
            rects.push_back(row->m_rect);
            clips.push_back(row->m_clipRect);
        }
    }

    using Clock = std::chrono::steady_clock;
    double listSeconds = 0, floorSeconds = 0;
    constexpr int FLOOR_REPEAT = 50;
    for (auto _ : state) {
        Scene scene;
        auto start = Clock::now();
        scene.fillAndPaint();
        auto listEnd = Clock::now();
        for (int k = 0; k < FLOOR_REPEAT; ++k) {
            for (int i = 0; i < ROWS; ++i) {
                scene.rows[i]->m_rect = rects[i];
                scene.rows[i]->m_clipRect = clips[i];
            }
            for (Fill& f : g_fills)
                fillHook(f.l, f.r, f.t, f.b, &f.colour);
            for (const Text& t : g_texts)
                renderText(t.text.c_str(), nullptr, t.size, t.x, t.y);
        }
        auto floorEnd = Clock::now();
        const double list = std::chrono::duration<double>(listEnd - start).count();
        listSeconds += list;
        floorSeconds += std::chrono::duration<double>(floorEnd - listEnd).count() / FLOOR_REPEAT;
        state.SetIterationTime(list);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floorSeconds / n * 1e6;
    state.counters["ratio_to_floor"] = floorSeconds > 0 ? listSeconds / floorSeconds : 0;
    state.counters["fills"] = static_cast<double>(g_fills.size());
}
BENCHMARK(BM_FillAndPaintList)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
