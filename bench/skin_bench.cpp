// Painting the skinned scene of the screenshot test on the SDL engine, beside a floor measured in
// the same run: the same sheet rectangles blitted straight from the sheet surface, the same fills
// and clips straight into the screen and the same texts through the fonts' own drawing, in the
// order the paint made them. The floor is checked to leave the same pixels on the screen.
#include <benchmark/benchmark.h>

#include <SDL/SDL.h>
#include <SDL/SDL_gfxPrimitives.h>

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
#include "tests/render/skin_scene.h"
#include "toolkit/tovel_font_registry.h"
#include "toolkit/tovel_global_state.h"
#include "toolkit/widgets/skin.h"
#include "toolkit/widgets/skin_sheet_hooks.h"

namespace {

// The position of a name here is the font's index everywhere: in g_render, g_colour, g_param and
// Op::font.
const char* const FONTS[4] = {"system", "minifont", "aafont", "gamefont"};

// One drawing step of a paint, as the toolkit hands it to the engine.
struct Op {
    enum Kind { CLIP, FILL, BLIT, TEXT, COLOUR } kind;
    // A text step keeps x, y and size in a, b and c; a colour step leaves all six at 0.
    float a, b, c, d, e, f;  // clip and fill: left, right, top, bottom; blit: dx, dy, sx, sy, w, h
    tovelColor colour;
    int font;
    std::string text;
};

// Holds the steps of exactly one paint, in call order, because floor() replays them from first to
// last.
std::vector<Op> g_ops;
bool g_recording = false;
const skinSheetHooks* g_sheet = nullptr;
tovelPaintRectHook g_fill = nullptr;
tovelClipHook g_clip = nullptr;
tovelFontRenderFunc g_render[4] = {};
tovelFontColorFunc g_colour[4] = {};
void* g_param[4] = {};

void record(const Op& op)
{
    // The recorders stay installed after set-up, so this flag is what keeps the timed paints from
    // adding to g_ops.
    if (g_recording)
        g_ops.push_back(op);
}

bool sheetSize(float* w, float* h)
{
    return g_sheet->sheetSize(w, h);
}
void sheetBlit(float dx, float dy, float sx, float sy, float w, float h)
{
    record({Op::BLIT, dx, dy, sx, sy, w, h, {}, 0, {}});
    g_sheet->blit(dx, dy, sx, sy, w, h);
}
const skinSheetHooks RECORDING_SHEET = {sheetSize, sheetBlit};

void fill(float l, float r, float t, float b, tovelColor* colour)
{
    record({Op::FILL, l, r, t, b, 0, 0, *colour, 0, {}});
    g_fill(l, r, t, b, colour);
}
void clip(float l, float r, float t, float b)
{
    record({Op::CLIP, l, r, t, b, 0, 0, {}, 0, {}});
    g_clip(l, r, t, b);
}
// The param pointer is all a font callback gets to tell the fonts apart. One that matches no entry
// counts as font 0.
int fontOf(void* param)
{
    for (int i = 0; i < 4; ++i)
        if (g_param[i] == param)
            return i;
    return 0;
}
void render(const char* text, void* param, float size, float x, float y)
{
    const int f = fontOf(param);
    // The hook receives size before x and y, but the step stores x, y, size; floor() puts them
    // back in the hook's order.
    record({Op::TEXT, x, y, size, 0, 0, 0, {}, f, text});
    g_render[f](text, param, size, x, y);
}
void colour(void* param, tovelColor* c)
{
    const int f = fontOf(param);
    record({Op::COLOUR, 0, 0, 0, 0, 0, 0, *c, f, {}});
    g_colour[f](param, c);
}

struct Bench {
    std::string dir;
    EngineSDL* engine = nullptr;
    skin_test::SkinScene* scene = nullptr;
    bool samePixels = false;

    // Any early return leaves scene null and samePixels false, which makes the benchmark skip
    // instead of timing a half-made set-up.
    Bench()
    {
        char tmpl[] = "/tmp/zunt-skin-bench-XXXXXX";
        if (!mkdtemp(tmpl))
            return;
        dir = tmpl;
        std::string tool = std::string(ZUNT_SAMPLE_TOOL_PATH) + " " + dir + " > /dev/null";
        if (system(tool.c_str()) != 0 || chdir(dir.c_str()) != 0)
            return;
        // SDL reads this variable when its video part starts, so it has to be set before SDL_Init.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER);
        options.width = 656;
        options.height = 520;
        options.bpp = 32;
        engine = new EngineSDL();
        currentEngine = engine;
        skin.load();
        scene = new skin_test::SkinScene(656, 520);

        // Every drawing step of the toolkit goes through a recorder on its way to the engine.
        g_sheet = skinGetSheetHooks();
        // The toolkit's own hooks must be saved before the recorders replace them. Taken
        // afterwards, g_sheet would lead back to sheetBlit, which would then call itself without
        // end. The same order holds for the fill, clip and font functions below.
        skinSetSheetHooks(&RECORDING_SHEET);
        g_fill = tovelGlobalState::m_paintRectHook;
        g_clip = tovelGlobalState::m_clipHook;
        tovelGlobalState::m_paintRectHook = fill;
        tovelGlobalState::m_clipHook = clip;
        for (int i = 0; i < 4; ++i) {
            tovelFontEntry* entry = tovelLookupFont(FONTS[i]);
            g_render[i] = entry->m_render;
            g_colour[i] = entry->m_colorFunc;
            g_param[i] = entry->m_param;
            entry->SetRenderFunc(render);
            entry->SetColorFunc(colour);
        }
        scene->paint();  // the glyph colours the scene uses are made once, outside the timing
        g_recording = true;
        scene->paint();
        g_recording = false;

        // Both runs start from the same magenta screen, so a pixel that only one of them draws
        // shows up as a difference.
        clearScreen();
        scene->paint();
        std::vector<uint8_t> painted = screenBytes();
        clearScreen();
        floor();
        samePixels = painted == screenBytes();
    }
    ~Bench()
    {
        delete scene;
        skin.unload();
        currentEngine = nullptr;
        delete engine;
        SDL_Quit();
        std::string command = "rm -rf '" + dir + "'";
        if (!dir.empty() && system(command.c_str()) != 0)
            perror("rm");
    }

    void clearScreen()
    {
        // SDL_FillRect stays inside the clip rectangle, and a paint or a replay may leave a small
        // one set; without this reset part of the old picture would survive.
        SDL_SetClipRect(engine->m_screen, nullptr);
        SDL_FillRect(engine->m_screen, nullptr, SDL_MapRGB(engine->m_screen->format, 255, 0, 255));
    }
    std::vector<uint8_t> screenBytes()
    {
        SDL_Surface* s = engine->m_screen;
        const uint8_t* p = static_cast<const uint8_t*>(s->pixels);
        // A copy is needed because the same screen is cleared and drawn again before the
        // comparison. It takes pitch * h bytes, so any padding at the row ends is compared too.
        return std::vector<uint8_t>(p, p + s->pitch * s->h);
    }

    // The recorded steps done directly: clips and fills on the screen, blits from the sheet's
    // surface, texts and their colours through the fonts.
    void floor()
    {
        SDL_Surface* screen = engine->m_screen;
        SDL_Surface* sheet = engine->m_uiSheet->getSurface();
        for (const Op& op : g_ops) {
            switch (op.kind) {
            case Op::CLIP: {
                // The step holds edges and SDL wants a corner and a size: left 10, right 110, top
                // 20, bottom 50 become x 10, y 20, width 100, height 30.
                SDL_Rect r = {Sint16(int(op.a)), Sint16(int(op.c)), Uint16(int(op.b - op.a)),
                              Uint16(int(op.d - op.c))};
                SDL_SetClipRect(screen, &r);
                break;
            }
            case Op::FILL: {
                const int x = int(op.a), y = int(op.c), w = int(op.b - op.a), h = int(op.d - op.c);
                // Channels from 0 to 1 become bytes by cutting off the fraction: 0.5 * 255 = 127.5
                // gives 127.
                const Uint8 r = Uint8(int(op.colour.r * 255)), g = Uint8(int(op.colour.g * 255)),
                            b = Uint8(int(op.colour.b * 255)), a = Uint8(int(op.colour.a * 255));
                // A fully opaque fill simply overwrites the pixels; any other alpha has to be
                // blended, which boxRGBA does, taking two corners instead of a size.
                if (op.colour.a * 255 == 255) {
                    SDL_Rect rect = {Sint16(x), Sint16(y), Uint16(w), Uint16(h)};
                    SDL_FillRect(screen, &rect, SDL_MapRGBA(screen->format, r, g, b, a));
                } else {
                    boxRGBA(screen, Sint16(x), Sint16(y), Sint16(x + w), Sint16(y + h), r, g, b, a);
                }
                break;
            }
            case Op::BLIT: {
                SDL_Rect src = {Sint16(int(op.c)), Sint16(int(op.d)), Uint16(int(op.e)), Uint16(int(op.f))};
                // SDL takes only the position from the destination; the size comes from src, so
                // the zeros do not shrink the blit.
                SDL_Rect dst = {Sint16(int(op.a)), Sint16(int(op.b)), 0, 0};
                SDL_BlitSurface(sheet, &src, screen, &dst);
                break;
            }
            case Op::TEXT: g_render[op.font](op.text.c_str(), g_param[op.font], op.c, op.a, op.b); break;
            case Op::COLOUR: {
                // The font function takes a non-const pointer, so it gets a copy and the recorded
                // step stays the same for the next replay.
                tovelColor c = op.colour;
                g_colour[op.font](g_param[op.font], &c);
                break;
            }
            }
        }
    }
};

Bench& bench()
{
    // Made at the first call and shared by later ones, so the set-up and the recording happen once
    // even if the library runs the benchmark function several times.
    static Bench b;
    return b;
}

void BM_PaintSkinnedScene(benchmark::State& state)
{
    Bench& b = bench();
    if (!b.scene || !b.samePixels) {
        state.SkipWithError("the floor does not leave the pixels the paint leaves");
        return;
    }
    using Clock = std::chrono::steady_clock;
    // Each iteration times 20 paints, then 20 replays, and divides by 20: 10 ms for the paints is
    // reported as 500 microseconds a paint.
    constexpr int REPEAT = 20;
    double paintSeconds = 0, floorSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < REPEAT; ++i)
            b.scene->paint();
        auto paintEnd = Clock::now();
        for (int i = 0; i < REPEAT; ++i)
            b.floor();
        auto floorEnd = Clock::now();
        const double paint = std::chrono::duration<double>(paintEnd - start).count() / REPEAT;
        paintSeconds += paint;
        floorSeconds += std::chrono::duration<double>(floorEnd - paintEnd).count() / REPEAT;
        state.SetIterationTime(paint);
    }
    const double n = static_cast<double>(state.iterations());
    size_t blits = 0;
    for (const Op& op : g_ops)
        blits += op.kind == Op::BLIT;
    state.counters["floor_us"] = floorSeconds / n * 1e6;
    state.counters["ratio_to_floor"] = floorSeconds > 0 ? paintSeconds / floorSeconds : 0;
    state.counters["sheet_blits"] = static_cast<double>(blits);
    state.counters["steps"] = static_cast<double>(g_ops.size());
}
// With manual time the library counts only what SetIterationTime is given, so the replays do not
// enter the reported time.
BENCHMARK(BM_PaintSkinnedScene)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
