// A full map-view frame on the SDL engine beside its floor, measured in the same run: the raw SDL
// blits, fills, blended boxes and clip changes that the same frame made, replayed from a
// recording on the same surfaces (zoom caches and tinted glyph sheets included), checked to leave
// the same pixels. The frame: 18 x 14 cells on 8 floors (the column above the player open),
// 2 or 3 things a tile, 20 walking named creatures, 30 lights, 10 rising texts and 5 missiles, at
// scale 1 and 1.1875 with Simple and Better light; frameTick fixed, standard output discarded.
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
#include "render/engine_sdl.h"
#include "render/map_ui.h"
#include "tests/render/engine_fixture.h"
#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/item.h"
#include "world/map.h"
#include "world/object_type_registry.h"
#include "world/player_globals.h"
#include "world/tile.h"
#include "world/world_model.h"

// One SDL call that changes pixels or the clip, as the frame made it.
struct SdlOp {
    enum Kind { BLIT, FILL, BOX, CLIP } kind;
    SDL_Surface* src = nullptr;
    SDL_Surface* dst = nullptr;
    bool hasSrcRect = false, hasDstRect = false;
    SDL_Rect srcRect{}, dstRect{};
    Uint32 colour = 0;
    Sint16 x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Uint8 r = 0, g = 0, b = 0, a = 0;
};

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

constexpr int GROUND_TYPES = 4;
constexpr int ITEM_TYPES = 12;
constexpr int LAMP_TYPES = 4;
// Item ids from 100: grounds, ordinary items, lamps (light levels 3 to 6).
constexpr uint16_t FIRST_GROUND = 100;
constexpr uint16_t FIRST_ITEM = FIRST_GROUND + GROUND_TYPES;
constexpr uint16_t FIRST_LAMP = FIRST_ITEM + ITEM_TYPES;
// Outfit 1: 4 directions x 3 phases, two layers: 24 sprite ids after the items.
constexpr int ITEM_SPRITES = GROUND_TYPES + ITEM_TYPES + LAMP_TYPES;
constexpr int OUTFIT_FIRST_SPRITE = ITEM_SPRITES + 1;
constexpr int OUTFIT_SPRITES = 24;
constexpr int MISSILE_FIRST_SPRITE = OUTFIT_FIRST_SPRITE + OUTFIT_SPRITES;
constexpr int SPRITES = MISSILE_FIRST_SPRITE + 9 - 1;

constexpr int CREATURES = 20;
constexpr int LIGHTS = 30;
constexpr int TEXTS = 10;
constexpr int MISSILES = 5;
const Position PLAYER_AT(1000, 1000, 7);
constexpr uint32_t PLAYER_ID = 0x10000001;
constexpr uint32_t FRAME_TICK = 500000;

SprImage spriteImage(int id)
{
    const uint32_t colour = static_cast<uint32_t>(id * 2654435761u) & 0xFFFFFF;
    if (id <= GROUND_TYPES)
        return SprImage::solid(colour);
    SprImage image;
    if (id >= OUTFIT_FIRST_SPRITE && id < MISSILE_FIRST_SPRITE && (id - OUTFIT_FIRST_SPRITE) % 2 == 1) {
        // A colour template: head, body, legs, feet.
        image.fillRect(12, 2, 8, 8, 0xFFFF00);
        image.fillRect(9, 10, 14, 10, 0xFF0000);
        image.fillRect(9, 20, 14, 6, 0x00FF00);
        image.fillRect(9, 26, 14, 4, 0x0000FF);
        return image;
    }
    image.fillRect(3 + id % 7, 4 + id % 5, 14 + id % 9, 16 + id % 7, colour);
    image.fillRect(10, 2, 6, 6, colour ^ 0xFFFFFF);
    return image;
}

DatFile benchDat()
{
    DatFile dat(DatLayout::V780, datSignatureOfRow(datSignatureRowCount()));
    int sprite = 1;
    for (int i = 0; i < GROUND_TYPES; ++i) {
        DatObject& o = dat.addItem();
        o.ground = true;
        o.groundSpeed = 150;
        o.firstSpriteId = static_cast<uint16_t>(sprite++);
    }
    for (int i = 0; i < ITEM_TYPES; ++i) {
        DatObject& o = dat.addItem();
        o.firstSpriteId = static_cast<uint16_t>(sprite++);
        if (i % 4 == 1)
            o.topOrder = 1;
        if (i % 4 == 2) {
            o.elevation = true;
            o.elevationHeight = 8;
        }
    }
    for (int i = 0; i < LAMP_TYPES; ++i) {
        DatObject& o = dat.addItem();
        o.firstSpriteId = static_cast<uint16_t>(sprite++);
        o.light = true;
        o.lightLevel = static_cast<uint16_t>(3 + i);
        o.lightColor = 215;
    }
    dat.addOutfit().setSize(1, 1, 2, 4, 1, 1, 3).firstSpriteId = OUTFIT_FIRST_SPRITE;
    dat.addMissile().setSize(1, 1, 1, 3, 3, 1, 1).firstSpriteId = MISSILE_FIRST_SPRITE;
    return dat;
}

void put(Tile* tile, uint16_t id)
{
    Item* item = Item::createItem(id, 0);
    if (!tile->addThing(item))
        delete item;
}

// The world of the frame, built once.
void buildWorld()
{
    clearWorldModelForNewGame();
    frameTick = FRAME_TICK;
    frameTime = 0;
    PlayerGlobals* player = PlayerGlobals::getInstance();
    player->playerId = PLAYER_ID;
    player->position = PLAYER_AT;
    player->worldLightLevel = 60;
    Map* map = Map::getInstance();
    int lights = 0;
    for (uint32_t z = 0; z <= 7; ++z) {
        const int d = static_cast<int>(z) - 7;
        for (int c = 0; c < 18; ++c)
            for (int r = 0; r < 14; ++r) {
                const uint32_t x = static_cast<uint32_t>(1000 + c - 9 - d);
                const uint32_t y = static_cast<uint32_t>(1000 + r - 7 - d);
                // The column above the player stays open, so every floor is drawn.
                if (z < 7 && x - PLAYER_AT.x == static_cast<uint32_t>(-d) &&
                    y - PLAYER_AT.y == static_cast<uint32_t>(-d))
                    continue;
                Tile* tile = map->setTile(x, y, z);
                const int n = c * 31 + r * 17 + static_cast<int>(z) * 7;
                put(tile, static_cast<uint16_t>(FIRST_GROUND + n % GROUND_TYPES));
                put(tile, static_cast<uint16_t>(FIRST_ITEM + n % ITEM_TYPES));
                if (n % 2 == 0)
                    put(tile, static_cast<uint16_t>(FIRST_ITEM + (n / 2) % ITEM_TYPES));
                if (z == 7 && lights < LIGHTS && n % 8 == 3) {
                    put(tile, static_cast<uint16_t>(FIRST_LAMP + lights % LAMP_TYPES));
                    ++lights;
                }
            }
    }
    Creatures* creatures = Creatures::getInstance();
    for (int i = 0; i < CREATURES; ++i) {
        const uint32_t id = i == 0 ? PLAYER_ID : 0x40000000u + static_cast<uint32_t>(i);
        Creature* c = creatures->addCreature(id);
        c->name = i == 0 ? "Knight" : "Creature " + std::to_string(i);
        c->health = static_cast<uint32_t>(100 - i * 4);
        c->speed = 220;
        c->outfit.lookType = 1;
        c->outfit.head = static_cast<uint32_t>(i * 6 % 133);
        c->outfit.body = static_cast<uint32_t>(i * 11 % 133);
        c->outfit.legs = static_cast<uint32_t>(i * 17 % 133);
        c->outfit.feet = static_cast<uint32_t>(i * 23 % 133);
        c->shield = static_cast<uint32_t>(i % 3);
        c->skull = static_cast<uint32_t>(i % 4);
        c->walkDirection = c->lookDirection = static_cast<uint32_t>(i % 4);
        c->squareStart = 0;
        const Position at = i == 0 ? PLAYER_AT
                                   : Position(1000 - 6 + static_cast<uint32_t>((i * 5) % 13),
                                              1000 - 4 + static_cast<uint32_t>((i * 3) % 9), 7);
        if (Tile* tile = map->getTile(at.x, at.y, at.z))
            tile->addThing(c);
        c->loadOutfit();
        c->m_walkProgress = 0.4f + 0.02f * static_cast<float>(i);
        c->m_stepPending = i % 5 == 0;
    }
    for (int i = 0; i < TEXTS; ++i)
        map->addAnimatedText(
            Position(1000 - 5 + static_cast<uint32_t>(i), 1000 - 3 + static_cast<uint32_t>(i % 5), 7),
            180 + i, std::to_string(10 + i * 7));
    frameTick = FRAME_TICK - 200;
    for (int i = 0; i < MISSILES; ++i)
        map->addDistanceEffect(Position(1000 - 4 + static_cast<uint32_t>(i), 1000 - 3, 7),
                               Position(1000 + 4 - static_cast<uint32_t>(i), 1000 + 4, 7), 1);
    frameTick = FRAME_TICK;
}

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
    SprFile spr(0x4b1e2c87);
    for (int id = 1; id <= SPRITES; ++id)
        spr.add(spriteImage(id));
    std::string dat;
    if (!writeSprFile(b.dir + "/Lumeth.spr", spr) ||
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
    b.view = new MapUI();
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

void replay()
{
    for (const SdlOp& op : g_ops) {
        switch (op.kind) {
        case SdlOp::BLIT: {
            SDL_Rect s = op.srcRect, d = op.dstRect;
            __real_SDL_UpperBlit(op.src, op.hasSrcRect ? &s : nullptr, op.dst, op.hasDstRect ? &d : nullptr);
            break;
        }
        case SdlOp::FILL: {
            SDL_Rect d = op.dstRect;
            __real_SDL_FillRect(op.dst, op.hasDstRect ? &d : nullptr, op.colour);
            break;
        }
        case SdlOp::BOX: __real_boxRGBA(op.dst, op.x1, op.y1, op.x2, op.y2, op.r, op.g, op.b, op.a); break;
        case SdlOp::CLIP: __real_SDL_SetClipRect(op.dst, op.hasDstRect ? &op.dstRect : nullptr); break;
        }
    }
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
    bool samePixels = false;
    size_t blits = 0;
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
        clearScreen(screen);
        b.view->renderScene();
        const std::vector<uint8_t> drawn = screenBytes(screen);
        clearScreen(screen);
        replay();
        samePixels = screenBytes(screen) == drawn;
        for (const SdlOp& op : g_ops)
            blits += op.kind == SdlOp::BLIT;
        if (samePixels) {
            for (auto _ : state) {
                const Clock::time_point t0 = Clock::now();
                b.view->renderScene();
                const Clock::time_point t1 = Clock::now();
                replay();
                const Clock::time_point t2 = Clock::now();
                frameSeconds += std::chrono::duration<double>(t1 - t0).count();
                floorSeconds += std::chrono::duration<double>(t2 - t1).count();
                state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
            }
        }
    }
    if (!samePixels) {
        state.SkipWithError("the replayed SDL calls do not leave the frame's pixels");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["floor_us"] = floorSeconds / n * 1e6;
    state.counters["ratio_to_floor"] = floorSeconds > 0 ? frameSeconds / floorSeconds : 0;
    state.counters["sdl_calls"] = static_cast<double>(g_ops.size());
    state.counters["blits"] = static_cast<double>(blits);
    state.counters["tile"] = static_cast<double>(static_cast<int>(32 * b.view->m_scale));
}
BENCHMARK(BM_MapFrameBesideRawSdl)
    ->ArgsProduct({{0, 1}, {LIGHT_SIMPLE, LIGHT_BETTER}})
    ->ArgNames({"scaled", "light"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
