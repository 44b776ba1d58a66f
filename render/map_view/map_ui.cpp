#include "render/map_view/map_ui.h"

#include <libintl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#include "app/globals.h"
#include "app/logger.h"
#include "app/options.h"
#include "app/protocol_versions.h"
#include "modes/interface/game_mode.h"
#include "net/protocol_game.h"
#include "render/engine.h"
#include "render/item_cell.h"
#include "toolkit/tovel_point.h"
#include "toolkit/widgets/popup.h"
#include "ui/game/console.h"
#include "ui/game/console_entry.h"
#include "ui/game/game_world_actions.h"
#include "world/creature.h"
#include "world/creatures.h"
#include "world/effect.h"
#include "world/item.h"
#include "world/map.h"
#include "world/player_globals.h"
#include "world/thing.h"
#include "world/tile.h"
#include "world/types/client_version.h"
#include "world/types/direction.h"
#include "world/types/object_type.h"
#include "world/types/object_type_registry.h"

namespace {

// The view's centre cell, where the player stands.
constexpr int CENTRE_COLUMN = 9;
constexpr int CENTRE_ROW = 7;
// The visible cells: 15 x 11 from the third column and row on.
constexpr int VISIBLE_COLUMNS = 15;
constexpr int VISIBLE_ROWS = 11;
constexpr int HIDDEN_CELLS = 2;
// The pixel area one unscaled view fills.
constexpr float UNSCALED_WIDTH = 480;
constexpr float UNSCALED_HEIGHT = 352;
constexpr int ELEVATION_STEP = 8;
constexpr int LINE_HEIGHT = 12;
constexpr int MAX_SPEECH_LINES = 9;
// Floors 0 to 7 lie above ground.
constexpr uint32_t GROUND_FLOOR = 7;
constexpr uint32_t LOWEST_FLOOR = 15;
constexpr uint32_t FLOORS_BELOW_SHOWN = 3;
// Darker cells hide what lies on them from clicks.
constexpr int DARKEST_VISIBLE = 210;
constexpr int DARK_CONSOLE_COLOUR = 30;
// Creature ids of players: bit 28 set, bit 29 clear.
constexpr uint32_t PLAYER_ID_BIT = 1u << 28;
constexpr uint32_t NON_PLAYER_ID_BIT = 1u << 29;

const char* const FONT = "gamefont";

enum StackOrder : uint32_t {
    ORDER_TOP_LAST = 2,
    ORDER_TOP = 3,
    ORDER_CREATURE = 4,
    ORDER_ITEM = 5,
};

int lineCount(const std::string& text)
{
    return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Map positions are unsigned; offsets from the player wrap as the world's arithmetic does.
uint32_t offset(uint32_t base, int delta)
{
    return base + static_cast<uint32_t>(delta);
}

bool standsOrWalksHere(const Creature* c)
{
    const bool pending = c->m_stepPending;
    if (c->m_walkProgress == 1.0f && !pending)
        return true;
    switch (c->walkDirection) {
    case DIRECTION_NORTH: return pending;
    case DIRECTION_EAST: return !pending;
    case DIRECTION_SOUTH: return !pending;
    case DIRECTION_WEST: return pending;
    default: return false;
    }
}

bool walking(const Creature* c)
{
    return c->m_walkProgress != 1.0f || c->m_stepPending;
}

// The game world of the view whose menu holds the entry; null without one.
GameWorldActions* menuWorld(const PopupItem* item)
{
    const MapUI* view = item->m_owner ? static_cast<MapUI*>(item->m_owner->m_subject) : nullptr;
    return view ? view->m_gameWorld : nullptr;
}

ProtocolGame* menuProtocol(const PopupItem* item)
{
    return GameWorldActions::protocolOf(menuWorld(item));
}

void* idData(uint32_t id)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(id));
}

uint32_t dataId(const PopupItem* item)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->m_data));
}

MapUI* dataView(const PopupItem* item)
{
    return static_cast<MapUI*>(item->m_data);
}

bool isPartyLeaderShield(uint32_t shield)
{
    return shield == 4 || shield == 6 || shield == 8 || shield == 10;
}

}  // namespace

MapUI::MapUI(GameWorldActions* gameWorld) : m_gameWorld(gameWorld), m_lightGrid(m_columns * m_rows)
{
    const int t = tileSize();
    for (unsigned int r = 0; r < m_rows; ++r)
        for (unsigned int c = 0; c < m_columns; ++c) {
            LightVertex& v = m_lightGrid[c + r * m_columns];
            v = LightVertex{m_x + static_cast<int>(c) * t, m_y + static_cast<int>(r) * t, 0, 0, 0, 0, 1};
        }
}

MapUI::~MapUI() = default;

int MapUI::tileSize() const
{
    return static_cast<int>(std::floor(32 * m_scale));
}

int MapUI::cellX(const Frame& f, int column) const
{
    return static_cast<int>(static_cast<float>(m_x + column * f.tile) + f.wx);
}

int MapUI::cellY(const Frame& f, int row) const
{
    return static_cast<int>(static_cast<float>(m_y + row * f.tile) + f.wy);
}

int MapUI::updateTopFloor()
{
    const Position& p = PlayerGlobals::getInstance()->position;
    Map* map = Map::getInstance();
    m_topFloor = 0;
    // Asked after every player step: the floors' lookups are started together.
    for (int z = static_cast<int>(p.z) - 1; z >= 0; --z) {
        const int up = static_cast<int>(p.z) - z;
        map->prefetchLookup(offset(p.x, up), offset(p.y, up), static_cast<uint32_t>(z));
    }
    for (int z = static_cast<int>(p.z) - 1; z >= 0; --z) {
        const int up = static_cast<int>(p.z) - z;
        Tile* tile = map->getTile(offset(p.x, up), offset(p.y, up), static_cast<uint32_t>(z));
        if (tile && tile->getThingCount() > 0) {
            m_topFloor = z + 1;
            break;
        }
    }
    return m_topFloor;
}

void MapUI::addLight(int column, int row, int radius, int red, int green, int blue)
{
    if (radius < 1)
        return;
    const bool coloured = red != 0 || green != 0 || blue != 0;
    for (LightVertex& v : m_lightGrid) {
        if (coloured) {
            v.red = static_cast<int>(static_cast<float>(v.red) + static_cast<float>(red));
            v.green = static_cast<int>(static_cast<float>(v.green) + static_cast<float>(green));
            v.blue = static_cast<int>(static_cast<float>(v.blue) + static_cast<float>(blue));
        }
        v.count += 1;
    }
    // The darkness falls off only closer than the radius: a cell a whole radius away along a row
    // or column gains no brightness.
    const int firstColumn = std::max(0, column - radius + 1);
    const int lastColumn = std::min(static_cast<int>(m_columns) - 1, column + radius - 1);
    const int firstRow = std::max(0, row - radius + 1);
    const int lastRow = std::min(static_cast<int>(m_rows) - 1, row + radius - 1);
    for (int r = firstRow; r <= lastRow; ++r)
        for (int c = firstColumn; c <= lastColumn; ++c) {
            LightVertex& v = m_lightGrid[static_cast<size_t>(c) + static_cast<size_t>(r) * m_columns];
            const float dc = static_cast<float>(c - column);
            const float dr = static_cast<float>(r - row);
            const float distance = std::max(0.0f, std::sqrt(dc * dc + dr * dr));
            const int s = std::max(0, static_cast<int>((1 - distance / static_cast<float>(radius)) * 255));
            v.alpha = std::min(v.alpha, 255 - s);
        }
}

void MapUI::addLightSource(int column, int row, int d, uint32_t level)
{
    addLight(column - d, row - d, static_cast<int>(level), 0, 0, 0);
}

void MapUI::resetLightGrid(const Frame& f)
{
    const PlayerGlobals* player = PlayerGlobals::getInstance();
    const int alpha = f.z0 <= GROUND_FLOOR ? 255 - static_cast<int>(player->worldLightLevel) : 255;
    for (unsigned int r = 0; r < m_rows; ++r)
        for (unsigned int c = 0; c < m_columns; ++c)
            m_lightGrid[c + r * m_columns] =
                LightVertex{cellX(f, static_cast<int>(c)), cellY(f, static_cast<int>(r)), alpha, 0, 0, 0, 1};
}

void MapUI::renderScene()
{
    Engine* engine = currentEngine;
    if (!engine)
        return;
    // 1. Scale, tile size and origin.
    if (options.stretchgame)
        m_scale = 1.0f;
    else
        m_scale = std::min(static_cast<float>(m_width) / UNSCALED_WIDTH,
                           static_cast<float>(m_height) / UNSCALED_HEIGHT);
    Frame f;
    m_playerFloorCreatures.clear();
    f.tile = tileSize();
    m_scale = static_cast<float>(f.tile) / 32;
    m_x = m_y = -HIDDEN_CELLS * f.tile;

    // 2. The visible cells on black.
    engine->setClipping(0, 0, VISIBLE_COLUMNS * f.tile, VISIBLE_ROWS * f.tile);
    f.clips = !engine->isOpenGL() && engine->m_screen;
    if (f.clips) {
        const SDL_Rect& clip = engine->m_screen->clip_rect;
        f.clipX = clip.x;
        f.clipY = clip.y;
        f.clipWidth = clip.w;
        f.clipHeight = clip.h;
    }
    engine->drawRectangle(0, 0, static_cast<float>(VISIBLE_COLUMNS * f.tile),
                          static_cast<float>(VISIBLE_ROWS * f.tile), 0, 0, 0, 255);

    // 3 to 5. The player, the floors and the player's walk.
    const Position& p = PlayerGlobals::getInstance()->position;
    f.x0 = p.x;
    f.y0 = p.y;
    f.z0 = p.z;
    if (m_topFloor < 0)
        updateTopFloor();
    const int first = static_cast<int>(
        f.z0 <= GROUND_FLOOR ? GROUND_FLOOR : std::min(f.z0 + FLOORS_BELOW_SHOWN, LOWEST_FLOOR));
    const int last = m_topFloor;
    Creature* player = Creatures::getInstance()->getPlayer();
    float dx = 0, dy = 0;
    if (player)
        player->getWalkOffset(dx, dy, m_scale);
    f.wx = -dx;
    f.wy = -dy;
    // Whether a cell at this screen coordinate lies wholly before or after the clip's extent.
    const auto clipSide = [&f](int at, int start, int length) -> uint8_t {
        return !f.clips ? 0 : at + f.tile <= start ? CLIP_BEFORE : at >= start + length ? CLIP_AFTER : 0;
    };
    for (unsigned int c = 0; c < m_columns; ++c) {
        f.columnX[c] = cellX(f, static_cast<int>(c));
        f.columnClip[c] = clipSide(f.columnX[c], f.clipX, f.clipWidth);
    }
    for (unsigned int r = 0; r < m_rows; ++r) {
        f.rowY[r] = cellY(f, static_cast<int>(r));
        f.rowClip[r] = clipSide(f.rowY[r], f.clipY, f.clipHeight);
    }

    // 6. Darkness by the world light.
    resetLightGrid(f);

    // 7. The floors from the lowest drawn up.
    for (int z = first; z >= last; --z) {
        const int d = z - static_cast<int>(f.z0);
        readFloor(f, z, d);
        for (int c = 0; c < static_cast<int>(m_columns); ++c)
            for (int r = 0; r < static_cast<int>(m_rows); ++r)
                if (Tile* tile =
                        f.cells[static_cast<unsigned int>(c) + static_cast<unsigned int>(r) * m_columns])
                    drawTile(f, tile, f.columnX[c], f.rowY[r], c, r, d);
        if (options.showtexteffects)
            drawAnimatedTexts(f, static_cast<uint32_t>(z), d);
        drawMissiles(f, static_cast<uint32_t>(z), d);
    }

    // 8, 9. The player's floor: names, bars and walks, then speech.
    const int playerSpeed = drawCreatureDetails(f);
    drawSpeech(f);

    // 10. Light over everything, in cells of a whole-number scale.
    if (options.lighteffects != 0)
        engine->drawLightmap(m_lightGrid.data(), options.lighteffects, static_cast<int>(m_columns),
                             static_cast<int>(m_rows), static_cast<int>(m_scale));
    engine->resetClipping();

    // 12. The player's own walk, by the ground it stands on.
    if (player)
        player->advanceWalk(playerSpeed);
}

namespace {

// A walker its own tile leaves to the tile below (WALKS_DOWN: stepping south while still here, or
// north onto here) or to the tile to the right (stepping east while still here, or west onto
// here).
bool walksDown(const Creature* c)
{
    return (c->walkDirection == DIRECTION_SOUTH && c->m_stepPending) ||
           (c->walkDirection == DIRECTION_NORTH && !c->m_stepPending);
}

bool walksRight(const Creature* c)
{
    return (c->walkDirection == DIRECTION_EAST && c->m_stepPending) ||
           (c->walkDirection == DIRECTION_WEST && !c->m_stepPending);
}

}  // namespace

namespace {

// MapUI's cells (column c, row r at c + r * GRID_COLUMNS) in the order a floor is read and
// drawn: column by column, each from the top.
constexpr unsigned int GRID_COLUMNS = 18, GRID_ROWS = 14;
const std::array<uint8_t, GRID_COLUMNS* GRID_ROWS> READ_ORDER = [] {
    std::array<uint8_t, GRID_COLUMNS * GRID_ROWS> order{};
    size_t k = 0;
    for (unsigned int c = 0; c < GRID_COLUMNS; ++c)
        for (unsigned int r = 0; r < GRID_ROWS; ++r)
            order[k++] = static_cast<uint8_t>(c + r * GRID_COLUMNS);
    return order;
}();

}  // namespace

void MapUI::readFloor(Frame& f, int z, int d)
{
    static_assert(CELLS == READ_ORDER.size(), "a read order for every cell");
    // Drawing makes and takes no tiles and moves no things: the floor's cells are looked up
    // and their stacks read once, for the tiles and their neighbours, before any is drawn.
    Map* map = Map::getInstance();
    const uint32_t floor = static_cast<uint32_t>(z);
    auto mapX = [&](int column) { return offset(f.x0, column - CENTRE_COLUMN - d); };
    auto mapY = [&](int row) { return offset(f.y0, row - CENTRE_ROW - d); };
    const int columns = static_cast<int>(m_columns), rows = static_cast<int>(m_rows);
    // The world model's memory is scattered and pushed out of the caches by the drawing since
    // the last frame: it is asked for ahead of its use, without branching on what is still in
    // flight (a mispredicted branch throws the overlapping loads away). First the lookups'
    // memory, then the lookups: the cells, the row above them and the column left of them.
    for (int c = -1; c < columns; ++c)
        for (int r = c < 0 ? 0 : -1; r < rows; ++r)
            map->prefetchLookup(mapX(c), mapY(r), floor);
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            f.cells[static_cast<unsigned int>(c) + static_cast<unsigned int>(r) * m_columns] =
                map->getTile(mapX(c), mapY(r), floor);
    for (int c = 0; c < columns; ++c)
        f.outer[c] = map->getTile(mapX(c), mapY(-1), floor);
    for (int r = 0; r < rows; ++r)
        f.outer[m_columns + static_cast<unsigned int>(r)] = map->getTile(mapX(-1), mapY(r), floor);
    // Of the outer tiles only the walkers count.
    for (unsigned int i = 0; i < std::size(f.outer); ++i) {
        uint8_t walkers = 0;
        if (const Tile* tile = f.outer[i]) {
            const int count = tile->getThingCount();
            for (int p = 1; p < count; ++p) {
                Thing* thing = tile->getThingByStackPos(p);
                Creature* creature = thing ? thing->getCreature() : nullptr;
                if (!creature || !walking(creature))
                    continue;
                if (walksDown(creature))
                    walkers |= WALKS_DOWN;
                if (walksRight(creature))
                    walkers |= WALKS_RIGHT;
            }
        }
        f.outerWalkers[i] = walkers;
    }
    // The stacks in the order the cells are read (column by column): a few cells ahead the
    // tile, nearer its ground and its stack, nearer still the stacked things, each fetched by
    // the time the next step reads it; a whole floor's worth fetched at once would not stay in
    // the nearest cache until it is read.
    const int cellCount = columns * rows;
    if (++m_floorReading == 0) {
        for (TypeEntry& t : m_typeEntries)
            t = TypeEntry{};
        m_floorReading = 1;
    }
    const uint32_t reading = m_floorReading;
    constexpr int TILE_AHEAD = 36, STACK_AHEAD = 24, THINGS_AHEAD = 12;
    // The cells' tiles in reading order, with none after the last for the fetches ahead.
    Tile* ordered[CELLS + TILE_AHEAD];
    for (int k = 0; k < cellCount; ++k)
        ordered[k] = f.cells[READ_ORDER[k]];
    std::fill(ordered + cellCount, std::end(ordered), nullptr);
    auto cellAt = [&](int k) -> Tile* { return ordered[k]; };
    for (int k = 0; k < TILE_AHEAD; ++k)
        if (const Tile* tile = cellAt(k)) {
            __builtin_prefetch(tile);
            __builtin_prefetch(reinterpret_cast<const char*>(tile) + sizeof(Tile) - 1);
        }
    for (int k = 0; k < STACK_AHEAD; ++k)
        if (const Tile* tile = cellAt(k)) {
            __builtin_prefetch(tile->getGround());
            __builtin_prefetch(tile->stackMemory());
        }
    for (int k = 0; k < THINGS_AHEAD; ++k)
        if (const Tile* tile = cellAt(k))
            for (int p = 1; p < tile->getThingCount(); ++p)
                __builtin_prefetch(tile->getThingByStackPos(p));
    size_t used = 0;
    for (int k = 0; k < cellCount; ++k) {
        if (const Tile* ahead = cellAt(k + TILE_AHEAD)) {
            __builtin_prefetch(ahead);
            __builtin_prefetch(reinterpret_cast<const char*>(ahead) + sizeof(Tile) - 1);
        }
        if (const Tile* ahead = cellAt(k + STACK_AHEAD)) {
            __builtin_prefetch(ahead->getGround());
            __builtin_prefetch(ahead->stackMemory());
        }
        if (const Tile* ahead = cellAt(k + THINGS_AHEAD))
            for (int p = 1; p < ahead->getThingCount(); ++p)
                __builtin_prefetch(ahead->getThingByStackPos(p));
        const unsigned int i = READ_ORDER[k];
        Tile* tile = ordered[k];
        const int mx = tile ? static_cast<int>(tile->getX()) : 0;
        const int my = tile ? static_cast<int>(tile->getY()) : 0;
        f.firstSlot[i] = static_cast<uint32_t>(used);
        uint8_t walkers = 0;
        const int count = tile ? tile->getThingCount() : 0;
        f.slotCount[i] = count;
        // The slots are kept from floor to floor for their room and written field by field
        // where they lie (a slot built aside and copied in waits on its own stores).
        if (used + static_cast<size_t>(count) > m_slots.size())
            m_slots.resize(std::max(2 * m_slots.size(), used + static_cast<size_t>(count)));
        Slot* slot = m_slots.data() + used;
        used += static_cast<size_t>(count);
        for (int p = 0; p < count; ++p) {
            Slot& s = slot[p];
            Thing* thing = tile->getThingByStackPos(p);
            s.thing = thing;
            Item* item = thing ? thing->getItem() : nullptr;
            s.item = item;
            s.creature = nullptr;
            if (item) {
                ObjectType* type = item->getType();
                const uint8_t n = item->getCount();
                s.type = type;
                s.count = n;
                if (type) {
                    // What drawing the item needs of its type. Drawing loads and frees no item
                    // type's sprites but those of a type not loaded yet, which has no cell here.
                    const TypeEntry* t = m_typeEntries + typeEntryIndex(type);
                    if (t->type != type || t->floor != reading)
                        t = &readTypeEntry(type, reading);
                    s.order = t->order;
                    if (t->fixed) {
                        s.cell = t->cell;
                        s.sdl = t->sdl;
                    } else {
                        Sprite* cell = item_cell::singleCell(type, n, mx, my);
                        s.cell = cell;
                        s.sdl = cell && typeid(*cell) == typeid(SpriteSDL);
                    }
                    s.offsetX = t->offsetX;
                    s.offsetY = t->offsetY;
                    s.light = t->light;
                    s.elevates = t->elevates;
                } else {
                    // Item::getOrder of an id without a type.
                    s.order = uint32_t(ORDER_ITEM);
                    s.cell = nullptr;
                    s.sdl = false;
                    s.offsetX = s.offsetY = s.light = 0;
                    s.elevates = false;
                }
                continue;
            }
            s.type = nullptr;
            s.cell = nullptr;
            s.sdl = false;
            s.order = 0;
            s.offsetX = s.offsetY = s.light = 0;
            s.elevates = false;
            s.count = 0;
            if (!thing)
                continue;
            s.creature = s.thing->getCreature();
            s.order = s.thing->getOrder();
            if (d == 0 && p >= 1 && s.creature)
                m_playerFloorCreatures.push_back({tile, s.creature, static_cast<uint8_t>(i % GRID_COLUMNS),
                                                  static_cast<uint8_t>(i / GRID_COLUMNS)});
            if (p >= 1 && s.creature && walking(s.creature)) {
                if (walksDown(s.creature))
                    walkers |= WALKS_DOWN;
                if (walksRight(s.creature))
                    walkers |= WALKS_RIGHT;
            }
        }
        f.walkers[i] = walkers;
        // A count label is drawn at map position (0, 0): there every item takes the blit.
        if (tile && mx == 0 && my == 0)
            for (int p = 0; p < count; ++p)
                slot[p].cell = nullptr;
    }
}

unsigned int MapUI::typeEntryIndex(const ObjectType* type)
{
    static_assert(TYPE_ENTRIES == 256, "the index takes 8 bits");
    return static_cast<unsigned int>(
        (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type)) * 0x9E3779B97F4A7C15ull) >> 56);
}

MapUI::TypeEntry& MapUI::readTypeEntry(const ObjectType* type, uint32_t reading)
{
    // The entries of a reading stay until the next one: a type whose place is taken goes to
    // the next free one (or, with all taken, to the spare, read again each time).
    unsigned int i = typeEntryIndex(type);
    TypeEntry* found = &m_spareTypeEntry;
    for (unsigned int n = 0; n < TYPE_ENTRIES; ++n, i = (i + 1) % TYPE_ENTRIES) {
        TypeEntry& e = m_typeEntries[i];
        if (e.floor != reading) {
            found = &e;
            break;
        }
        if (e.type == type)
            return e;
    }
    TypeEntry& t = *found;
    t.type = type;
    t.floor = reading;
    t.fixed = item_cell::fixedCell(type);
    t.cell = t.fixed ? type->getSprites()[0].get() : nullptr;
    t.sdl = t.cell && typeid(*t.cell) == typeid(SpriteSDL);
    t.order = type->stackOrder;
    t.offsetX = type->offsetX;
    t.offsetY = type->offsetY;
    t.light = type->lightLevel;
    t.elevates = type->hasElevation;
    return t;
}

void MapUI::drawTile(const Frame& f, Tile* tile, int sx, int sy, int column, int row, int d)
{
    const unsigned int cell = static_cast<unsigned int>(column) + static_cast<unsigned int>(row) * m_columns;
    const Slot* slots = m_slots.data() + f.firstSlot[cell];
    const int count = f.slotCount[cell];
    const int mx = static_cast<int>(tile->getX());
    const int my = static_cast<int>(tile->getY());
    // Items reach only up and to the left of their cell: those of a cell left of or above the
    // clip lie wholly outside it, those of a cell right of or below it may (much of the view's
    // border). Such an item need not be drawn.
    const unsigned int edges = f.columnClip[column] | f.rowClip[row];
    const bool beforeClip = edges & CLIP_BEFORE;
    const bool afterClip = !beforeClip && (edges & CLIP_AFTER);
    SDL_Surface* screen = currentEngine ? currentEngine->m_screen : nullptr;
    int e = 0;

    // One thing of the stack (creatures only when this tile shows them), raising the elevation
    // after an elevating item.
    auto drawThing = [&](const Slot& s) {
        const int k = e == 0 ? 0 : static_cast<int>(static_cast<float>(e * ELEVATION_STEP) * m_scale);
        // Items of one sprite first, the most of a map (only items have cells).
        if (Sprite* cell = s.cell) {
            // Item::blit, which would draw just this sprite (SDL leaves out what lies outside
            // the clip).
            if (!beforeClip) {
                const int x = item_cell::displaced(sx - k, s.offsetX, m_scale);
                const int y = item_cell::displaced(sy - k, s.offsetY, m_scale);
                if (s.sdl)
                    static_cast<SpriteSDL*>(cell)->drawCell(screen, x, y, m_scale);
                else
                    item_cell::drawCell(cell, x, y, m_scale);
            }
        } else if (Creature* creature = s.creature) {
            if (standsOrWalksHere(creature))
                s.thing->blit(sx - k, sy - k, m_scale, mx, my);
            if (creature->lightLevel != 0)
                addLightSource(column, row, d, creature->lightLevel);
            return;
        } else if (!s.item) {
            s.thing->blit(sx - k, sy - k, m_scale, mx, my);
            return;
        } else {
            const bool outside = beforeClip ? ItemUI::drawsOnlyItsSprites(s.type, mx, my)
                                 : afterClip
                                     ? ItemUI::drawsOnlyOutside(s.type, sx - k, sy - k, m_scale, mx, my,
                                                                f.clipX, f.clipY, f.clipWidth, f.clipHeight)
                                     : false;
            // Item::blit, without finding the type again.
            if (!outside)
                s.item->blitItem(sx - k, sy - k, s.count, s.type, m_scale, mx, my);
        }
        if (s.elevates)
            ++e;
        if (s.light != 0)
            addLightSource(column, row, d, s.light);
    };
    // The walkers of the tile above and the one to the left that their tiles leave to this one
    // (inside the cells they are known already; most tiles have none), then the effects.
    auto drawWalkersAndEffects = [&]() {
        const bool above = row == 0 || (f.walkers[cell - m_columns] & WALKS_DOWN);
        const bool left = column == 0 || (f.walkers[cell - 1] & WALKS_RIGHT);
        if (above || left)
            drawNeighbourWalkers(f, sx, sy, mx, my, tile->getZ(), column, row, e);
        if (!tile->getEffects().empty())
            drawEffects(f, tile, sx, sy, e);
    };

    // The ground, order 1 and 2 upward, ordinary items downward from the top, creatures, then
    // the walkers and effects, then order 3 items upward: the stack positions in that order
    // first, then one loop draws them (with one place that draws a thing, inlined).
    if (m_drawOrder.size() < static_cast<size_t>(count))
        m_drawOrder.resize(static_cast<size_t>(count));
    uint16_t* order = m_drawOrder.data();
    int n = 0;
    // The walkers and effects come before order[walkersAt]; after all without order 3 items.
    int walkersAt = -1;
    int invalid = -1;
    const bool ground = tile->getGround() != nullptr;
    if (ground)
        order[n++] = 0;
    // Each run ends at a missing thing (with the warning, and nothing more of the stack) or
    // at the first of another order; the top items of order 3 follow the walkers upward from
    // the first thing above order 2.
    const int last = count - 1;
    int p = ground ? 1 : 0;
    while (p <= last && slots[p].thing && slots[p].order <= ORDER_TOP_LAST)
        order[n++] = static_cast<uint16_t>(p++);
    if (p <= last && !slots[p].thing) {
        invalid = p;
    } else if (p <= last) {
        const int remembered = p;
        int q = last;
        while (q >= 0 && slots[q].thing && slots[q].order == ORDER_ITEM)
            order[n++] = static_cast<uint16_t>(q--);
        while (q >= 0 && slots[q].thing && slots[q].order == ORDER_CREATURE)
            order[n++] = static_cast<uint16_t>(q--);
        if (q >= 0 && !slots[q].thing) {
            invalid = q;
        } else if (q >= 0) {
            walkersAt = n;
            for (q = remembered; q <= last && slots[q].thing && slots[q].order == ORDER_TOP; ++q)
                order[n++] = static_cast<uint16_t>(q);
            if (q <= last && !slots[q].thing)
                invalid = q;
        }
    }
    for (int i = 0; i < n; ++i) {
        if (i == walkersAt)
            drawWalkersAndEffects();
        drawThing(slots[order[i]]);
    }
    if (walkersAt == n)
        drawWalkersAndEffects();
    if (invalid >= 0)
        logPrintf(0, LOG_WARNING, "Thing invalid %d\n", invalid);
    if (walkersAt < 0)
        drawWalkersAndEffects();
}

void MapUI::drawNeighbourWalkers(const Frame& f, int sx, int sy, int mx, int my, uint32_t z, int column,
                                 int row, int elevation)
{
    const int k = static_cast<int>(static_cast<float>(elevation * ELEVATION_STEP) * m_scale);
    // Of the eight neighbours only the tile above and the one to the left hold walkers that
    // their own tile leaves to this one.
    struct Neighbour {
        int dx, dy;
        uint8_t kind;
    };
    const Neighbour neighbours[] = {{0, -1, WALKS_DOWN}, {-1, 0, WALKS_RIGHT}};
    for (const Neighbour& n : neighbours) {
        const int c = column + n.dx, r = row + n.dy;
        // A cell of this floor or of the row above or the column left of them: looked up and
        // searched for walkers before the floor was drawn.
        Tile* tile = nullptr;
        if (c >= 0 && r >= 0) {
            const unsigned int i = static_cast<unsigned int>(c) + static_cast<unsigned int>(r) * m_columns;
            if (!(f.walkers[i] & n.kind))
                continue;
            tile = f.cells[i];
        } else if (c >= 0 || r >= 0) {
            const unsigned int i =
                r < 0 ? static_cast<unsigned int>(c) : m_columns + static_cast<unsigned int>(r);
            if (!(f.outerWalkers[i] & n.kind))
                continue;
            tile = f.outer[i];
        } else {
            tile = Map::getInstance()->getTile(static_cast<uint32_t>(mx + n.dx),
                                               static_cast<uint32_t>(my + n.dy), z);
        }
        if (!tile)
            continue;
        const int count = tile->getThingCount();
        for (int p = 1; p < count; ++p) {
            Thing* thing = tile->getThingByStackPos(p);
            Creature* creature = thing ? thing->getCreature() : nullptr;
            if (!creature || !walking(creature))
                continue;
            if (n.kind == WALKS_DOWN ? walksDown(creature) : walksRight(creature))
                thing->blit(sx + n.dx * f.tile - k, sy + n.dy * f.tile - k, m_scale, mx + n.dx, my + n.dy);
        }
    }
}

void MapUI::drawEffects(const Frame&, Tile* tile, int sx, int sy, int elevation)
{
    const int k = static_cast<int>(static_cast<float>(elevation * ELEVATION_STEP) * m_scale);
    std::vector<std::unique_ptr<Effect>>& effects = tile->getEffects();
    for (auto it = effects.begin(); it != effects.end();) {
        if ((*it)->isFinished()) {
            it = effects.erase(it);
            continue;
        }
        (*it)->blit(sx - k, sy - k, m_scale, 0, 0);
        ++it;
    }
}

void MapUI::drawAnimatedTexts(const Frame& f, uint32_t z, int d)
{
    Map::AnimatedTextList* texts = Map::getInstance()->getAnimatedTexts(z);
    if (!texts)
        return;
    for (auto it = texts->begin(); it != texts->end();) {
        if (it->isExpired()) {
            it = texts->erase(it);
            continue;
        }
        const int c = static_cast<int>(it->getX() - f.x0) + CENTRE_COLUMN + d;
        const int r = static_cast<int>(it->getY() - f.y0) + CENTRE_ROW + d;
        const double seconds = static_cast<double>(frameTick - it->getStart()) / 1000;
        const int x = static_cast<int>((c + 0.4) * f.tile + f.wx) + m_x;
        const int y = static_cast<int>((r - 0.75 * seconds) * f.tile + f.wy) + m_y -
                      LINE_HEIGHT * lineCount(it->getText());
        currentEngine->drawTextCentered(it->getText().c_str(), FONT, x, y,
                                        static_cast<uint8_t>(it->getColor()));
        ++it;
    }
}

void MapUI::drawMissiles(const Frame& f, uint32_t z, int d)
{
    Map::DistanceEffectList* missiles = Map::getInstance()->getDistanceEffects(z);
    if (!missiles || missiles->empty())
        return;
    printf("Drawing %d distance shots\n", static_cast<int>(missiles->size()));
    for (auto it = missiles->begin(); it != missiles->end();) {
        DistanceEffect& missile = **it;
        const float progress = missile.getFlightProgress();
        if (progress > 1) {
            it = missiles->erase(it);
            printf("Removed a distance shot\n");
            continue;
        }
        const float fromX =
            static_cast<float>(cellX(f, static_cast<int>(missile.m_from.x - f.x0) + CENTRE_COLUMN + d));
        const float fromY =
            static_cast<float>(cellY(f, static_cast<int>(missile.m_from.y - f.y0) + CENTRE_ROW + d));
        const float toX =
            static_cast<float>(cellX(f, static_cast<int>(missile.m_to.x - f.x0) + CENTRE_COLUMN + d));
        const float toY =
            static_cast<float>(cellY(f, static_cast<int>(missile.m_to.y - f.y0) + CENTRE_ROW + d));
        missile.blit(static_cast<int>(fromX + (toX - fromX) * progress),
                     static_cast<int>(fromY + (toY - fromY) * progress), m_scale, 0, 0);
        ++it;
    }
}

int MapUI::drawCreatureDetails(const Frame& f)
{
    const uint32_t playerId = PlayerGlobals::getInstance()->playerId;
    int playerSpeed = 0;
    for (const PlayerFloorCreature& p : m_playerFloorCreatures) {
        Creature* creature = p.creature;
        creature->drawInfo(cellX(f, p.column), cellY(f, p.row), m_scale);
        if (creature->id != playerId)
            creature->advanceWalk(p.tile->getSpeed());
        else
            playerSpeed = p.tile->getSpeed();
    }
    return playerSpeed;
}

void MapUI::drawSpeech(const Frame& f)
{
    Map::SpeechTextList* list = Map::getInstance()->getSpeechTexts(f.z0);
    if (!list)
        return;
    list->remove_if([](const MapSpeechText& s) { return s.isExpired(); });
    // Newest first; each speaker's texts at one place form one column of at most 9 lines.
    for (auto newest = list->rbegin(); newest != list->rend(); ++newest) {
        MapSpeechText& r = *newest;
        if (r.shown)
            continue;
        const int c = static_cast<int>(r.x - f.x0) + CENTRE_COLUMN;
        const int row = static_cast<int>(r.y - f.y0) + CENTRE_ROW;
        const int ax = static_cast<int>((c + 0.5) * f.tile + f.wx) + m_x;
        const int ay = static_cast<int>(static_cast<float>(row * f.tile) + f.wy) + m_y;
        r.setShown(1);
        int n = r.lineCount;
        currentEngine->drawTextCentered(r.text.c_str(), FONT, ax, ay - LINE_HEIGHT * lineCount(r.text),
                                        static_cast<uint8_t>(r.colour));
        for (auto older = std::next(newest); older != list->rend(); ++older) {
            MapSpeechText& o = *older;
            if (o.shown || o.x != r.x || o.y != r.y || o.z != r.z || o.speaker != r.speaker)
                continue;
            o.setShown(1);
            if (n + o.lineCount > MAX_SPEECH_LINES)
                continue;
            currentEngine->drawTextCentered(o.text.c_str(), FONT, ax,
                                            ay - LINE_HEIGHT * lineCount(o.text) - LINE_HEIGHT * n,
                                            static_cast<uint8_t>(o.colour));
            n += o.lineCount;
        }
        if (r.showSpeaker)
            currentEngine->drawTextCentered((r.speaker + " says:\n").c_str(), FONT, ax,
                                            ay - LINE_HEIGHT - LINE_HEIGHT * n,
                                            static_cast<uint8_t>(r.colour));
    }
    for (MapSpeechText& s : *list)
        s.setShown(0);
}

Tile* MapUI::translateClick(int x, int y, uint32_t& outX, uint32_t& outY, uint32_t& outZ)
{
    const int t = tileSize();
    if (t < 1)
        return nullptr;
    const int c = (x - m_x) / t;
    const int r = (y - m_y) / t;
    printf("Click on %d %d\n", c, r);
    printf("Limitx: 0 - %d\n", static_cast<int>(m_columns));
    printf("Limity: 0 - %d\n", static_cast<int>(m_rows));
    if (c < 0 || c >= static_cast<int>(m_columns) || r < 0 || r >= static_cast<int>(m_rows))
        return nullptr;

    const Position& p = PlayerGlobals::getInstance()->position;
    const int z0 = static_cast<int>(p.z);
    const int lastFloor = z0 > static_cast<int>(GROUND_FLOOR) ? z0 + static_cast<int>(FLOORS_BELOW_SHOWN)
                                                              : static_cast<int>(GROUND_FLOOR);
    Tile* found = nullptr;
    // No floor lies above 0; a top floor not computed yet starts there.
    for (int z = std::max(m_topFloor, 0); z <= lastFloor && !found; ++z) {
        const int up = z0 - z;
        found = Map::getInstance()->getTile(offset(p.x, c - CENTRE_COLUMN + up),
                                            offset(p.y, r - CENTRE_ROW + up), static_cast<uint32_t>(z));
    }

    if (m_lightGrid[static_cast<size_t>(c) + static_cast<size_t>(r) * m_columns].alpha > DARKEST_VISIBLE) {
        if (Console* console = m_gameWorld ? m_gameWorld->defaultConsole() : nullptr) {
            ConsoleEntry entry;
            entry.m_text = gettext("You can't see a thing.");
            entry.m_color = DARK_CONSOLE_COLOUR;
            entry.m_level = -1;
            entry.m_time = time(nullptr);
            console->insertEntry(entry);
        }
        return nullptr;
    }
    if (found) {
        outX = found->getX();
        outY = found->getY();
        outZ = found->getZ();
    }
    return found;
}

void MapUI::topItem(Tile* tile, Thing*& thing, int& stackPos, bool* needsTarget, bool withCreatures)
{
    thing = nullptr;
    stackPos = -1;
    if (needsTarget)
        *needsTarget = false;
    if (!tile)
        return;
    const int pos = withCreatures ? tile->getTopUseStackPos() : tile->getTopItemStackPos();
    thing = tile->getThingByStackPos(pos);
    if (!thing)
        return;
    stackPos = pos;
    if (needsTarget)
        if (Item* item = thing->getItem())
            if (ObjectType* type = item->getType())
                *needsTarget = type->isMultiUse;
}

void MapUI::getTopItem(Tile* tile, Thing*& thing, int& stackPos)
{
    topItem(tile, thing, stackPos, nullptr, false);
}

void MapUI::getTopItemEx(Tile* tile, Thing*& thing, int& stackPos, bool& needsTarget)
{
    topItem(tile, thing, stackPos, &needsTarget, false);
}

void MapUI::getDragThingAt(int x, int y, Thing*& thing, Position& pos, int& stackPos)
{
    Tile* tile = translateClick(x, y, pos.x, pos.y, pos.z);
    topItem(tile, thing, stackPos, nullptr, false);
}

void MapUI::getLookThingAt(int x, int y, Thing*& thing, Position& pos, int& stackPos)
{
    Tile* tile = translateClick(x, y, pos.x, pos.y, pos.z);
    topItem(tile, thing, stackPos, nullptr, false);
}

void MapUI::getUseThingAt(int x, int y, Thing*& thing, Position& pos, int& stackPos, bool& needsTarget)
{
    Tile* tile = translateClick(x, y, pos.x, pos.y, pos.z);
    topItem(tile, thing, stackPos, &needsTarget, false);
}

void MapUI::getUseTargetAt(int x, int y, Thing*& thing, Position& pos, int& stackPos)
{
    Tile* tile = translateClick(x, y, pos.x, pos.y, pos.z);
    topItem(tile, thing, stackPos, nullptr, true);
}

void MapUI::getCreatureAt(int x, int y, Creature*& creature)
{
    uint32_t px = 0, py = 0, pz = 0;
    Tile* tile = translateClick(x, y, px, py, pz);
    creature = tile ? tile->getTopCreature() : nullptr;
}

std::vector<uint8_t> MapUI::findPathTo(int x, int y)
{
    uint32_t px = 0, py = 0, pz = 0;
    if (!translateClick(x, y, px, py, pz))
        return {};
    return Map::getInstance()->findPath(px, py, pz);
}

void MapUI::openPopupAt(int x, int y)
{
    const int t = tileSize();
    if (!(x > HIDDEN_CELLS * t && x < (HIDDEN_CELLS + VISIBLE_COLUMNS) * t && y > HIDDEN_CELLS * t &&
          y < (HIDDEN_CELLS + VISIBLE_ROWS) * t))
        return;
    uint32_t px = 0, py = 0, pz = 0;
    if (!translateClick(x, y, px, py, pz))
        return;
    if (!m_gameWorld)
        return;
    tovelPoint point(static_cast<float>(x), static_cast<float>(y));
    m_gameWorld->openPopup(fillPopup, this, &point);
}

void MapUI::fillPopup(Popup* popup, void* view, void* point)
{
    MapUI* map = static_cast<MapUI*>(view);
    const tovelPoint* at = static_cast<const tovelPoint*>(point);
    if (!popup || !map || !at)
        return;
    uint32_t px = 0, py = 0, pz = 0;
    Tile* tile = map->translateClick(static_cast<int>(at->x), static_cast<int>(at->y), px, py, pz);
    if (!tile)
        return;
    map->m_clickedPos = Position(px, py, pz);

    popup->addItem(std::string(gettext("Look")) + " (Shift)", onPopupLook, map);
    Thing* top = tile->getThingByStackPos(tile->getTopItemStackPos());
    if (Item* item = top ? top->getItem() : nullptr) {
        ObjectType* type = item->getType();
        ObjectType* idType = ObjectTypeRegistry::getInstance()->getItemType(item->getItemId());
        const char* caption = type && type->isMultiUse        ? "Use with..."
                              : idType && idType->isContainer ? "Open"
                                                              : "Use";
        popup->addItem(std::string(gettext(caption)) + " (Ctrl)", onPopupUse, map);
    }

    Creature* creature = tile->getTopCreature();
    if (!creature)
        return;
    Creature* player = Creatures::getInstance()->getPlayer();
    const bool isPlayer = creature == player;
    if (!isPlayer) {
        map->m_clickedCreatureId = creature->id;
        popup->addItem("-", nullptr, nullptr);
        popup->addItem(std::string(gettext("Attack")) + " (Alt)", onPopupAttack, map);
        popup->addItem(gettext("Follow"), onPopupFollow, map);
    }
    const bool playerLike = (creature->id & PLAYER_ID_BIT) && !(creature->id & NON_PLAYER_ID_BIT);
    if (playerLike && creature->position.z == PlayerGlobals::getInstance()->position.z) {
        const uint32_t playerShield = player ? player->shield : 0;
        const std::string& name = creature->name;
        popup->addItem("-", nullptr, nullptr);
        if (isPlayer) {
            popup->addItem(std::string(gettext("Set Outfit")) + "...", onPopupSetOutfit, nullptr);
        } else {
            popup->addItem(std::string(gettext("Message to")) + " " + name, onPopupMessageTo, map);
            popup->addItem(gettext("Add to VIP list"), onPopupAddVip, map);
            popup->addItem(std::string(gettext("Ignore")) + " " + name, onPopupIgnore, nullptr);
            void* id = idData(creature->id);
            if (playerShield == 0 && creature->shield == 1)
                popup->addItem(std::string(gettext("Accept")) + " " + name + "'s " + gettext("Invitation"),
                               onPopupJoinParty, id);
            else if (creature->shield == 0 && (playerShield == 0 || isPartyLeaderShield(playerShield)))
                popup->addItem(gettext("Invite to Party"), onPopupInviteToParty, id);
            else if (isPartyLeaderShield(playerShield) && creature->shield == 2)
                popup->addItem(std::string(gettext("Revoke")) + " " + name + "'s " + gettext("Invitation"),
                               onPopupRevokeInvitation, id);
            else if (isPartyLeaderShield(playerShield))
                popup->addItem(std::string(gettext("Pass Leadership To")) + " " + name, onPopupPassLeadership,
                               id);
        }
        if (isPlayer && creature->shield != 0) {
            popup->addItem(gettext("Leave Party"), onPopupLeaveParty, nullptr);
            if (isPartyLeaderShield(creature->shield) && offersSharedExperience(ClientVersion::chosen())) {
                const bool enable = creature->shield == 4;
                popup->addItem(gettext(enable ? "Enable Shared Experience" : "Disable Shared Experience"),
                               onPopupSharedExperience, idData(enable ? 1 : 0));
            }
        }
    }
    popup->addItem("-", nullptr, nullptr);
    popup->addItem(gettext("Copy Name"), GameWorldActions::onPopupCopyName, idData(creature->id));
}

void MapUI::onPopupLook(PopupItem* item)
{
    MapUI* view = dataView(item);
    const Position& at = view->m_clickedPos;
    Tile* tile = Map::getInstance()->getTile(at.x, at.y, at.z);
    Thing* thing = nullptr;
    int stackPos = -1;
    view->getTopItem(tile, thing, stackPos);
    ProtocolGame* protocol = menuProtocol(item);
    if (thing && protocol)
        protocol->sendLookAt(tile->getPosition(), static_cast<uint16_t>(thing->getId()),
                             static_cast<uint8_t>(stackPos));
}

void MapUI::onPopupUse(PopupItem* item)
{
    MapUI* view = dataView(item);
    const Position& at = view->m_clickedPos;
    Tile* tile = Map::getInstance()->getTile(at.x, at.y, at.z);
    Thing* thing = nullptr;
    int stackPos = -1;
    bool needsTarget = false;
    view->getTopItemEx(tile, thing, stackPos, needsTarget);
    if (!thing)
        return;
    if (needsTarget) {
        if (GameWorldActions* world = menuWorld(item))
            world->beginUseWith(thing, stackPos, tile->getPosition());
        return;
    }
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendUseItem(tile->getPosition(), static_cast<uint16_t>(thing->getId()),
                              static_cast<uint8_t>(stackPos));
}

void MapUI::onPopupAttack(PopupItem* item)
{
    const uint32_t id = dataView(item)->m_clickedCreatureId;
    ProtocolGame* protocol = menuProtocol(item);
    if (!protocol)
        return;
    protocol->sendAttack(id == PlayerGlobals::getInstance()->attackTargetId ? 0 : id);
}

void MapUI::onPopupFollow(PopupItem* item)
{
    const uint32_t id = dataView(item)->m_clickedCreatureId;
    ProtocolGame* protocol = menuProtocol(item);
    if (!protocol)
        return;
    PlayerGlobals* player = PlayerGlobals::getInstance();
    if (id == player->followTargetId) {
        protocol->sendCancelAttackAndFollow();
        player->followTargetId = 0;
    } else {
        protocol->sendFollow(id);
        player->followTargetId = id;
    }
}

void MapUI::onPopupMessageTo(PopupItem* item)
{
    Creature* creature = Creatures::getInstance()->getCreature(dataView(item)->m_clickedCreatureId);
    GameWorldActions* world = menuWorld(item);
    if (creature && world)
        world->setActiveConsole(world->findConsole(creature->name, true));
}

void MapUI::onPopupAddVip(PopupItem* item)
{
    Creature* creature = Creatures::getInstance()->getCreature(dataView(item)->m_clickedCreatureId);
    ProtocolGame* protocol = menuProtocol(item);
    if (creature && protocol)
        protocol->sendAddVip(creature->name);
}

void MapUI::onPopupIgnore(PopupItem*)
{
    if (currentGameMode)
        currentGameMode->showMessageBox(gettext("This functionality is not yet finished"), "TODO", nullptr);
}

void MapUI::onPopupInviteToParty(PopupItem* item)
{
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendInviteToParty(dataId(item));
}

void MapUI::onPopupJoinParty(PopupItem* item)
{
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendJoinParty(dataId(item));
}

void MapUI::onPopupRevokeInvitation(PopupItem* item)
{
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendRevokePartyInvitation(dataId(item));
}

void MapUI::onPopupPassLeadership(PopupItem* item)
{
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendPassPartyLeadership(dataId(item));
}

void MapUI::onPopupLeaveParty(PopupItem* item)
{
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendLeaveParty();
}

void MapUI::onPopupSharedExperience(PopupItem* item)
{
    if (ProtocolGame* protocol = menuProtocol(item))
        protocol->sendSharedExperience(item->m_data != nullptr, 0);
}

void MapUI::onPopupSetOutfit(PopupItem* item)
{
    if (GameWorldActions* world = menuWorld(item))
        world->onPopupSetOutfit(item);
}
