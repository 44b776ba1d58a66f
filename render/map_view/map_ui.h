#ifndef ZUNT_RENDER_MAP_VIEW_MAP_UI_H
#define ZUNT_RENDER_MAP_VIEW_MAP_UI_H

#include <cstdint>
#include <vector>

#include "render/light_vertex.h"
#include "world/types/position.h"

class Creature;
class GameWorldActions;
class Item;
class ObjectType;
class Popup;
class Sprite;
class Thing;
class Tile;
struct PopupItem;

// The map view: draws the world around the player floor by floor from the world model (tiles,
// creatures, effects, missiles, rising texts, speech, names and bars, the light grid) and
// answers which tile, thing or creature lies under a screen point. It keeps nothing of the world
// between frames except the top floor; the light grid, the scale and the origin of the latest
// frame serve the lookups until the next one. Its right-click menu is the game world's popup,
// and its requests go through the game world's protocol.
class MapUI {
public:
    // The menu, the dark-cell line and the entries' requests go to the game world; null for none.
    explicit MapUI(GameWorldActions* gameWorld);
    ~MapUI();
    MapUI(const MapUI&) = delete;
    MapUI& operator=(const MapUI&) = delete;

    // One frame; prunes expired texts, missiles, speech and finished effects and advances the
    // walks of the player's floor.
    void renderScene();
    // The highest floor drawn: one above the first floor that covers the player, else 0.
    int updateTopFloor();
    // Lowers the darkness of every cell by its distance from (column, row); the colour sums and
    // the count reach every cell. A radius below 1 adds nothing.
    void addLight(int column, int row, int radius, int red, int green, int blue);

    // The tile under a screen point, from the top floor down, with its map position; null
    // outside the cells, where no floor has a tile, and on a cell too dark to see (which writes
    // "You can't see a thing." to the game world's default console).
    Tile* translateClick(int x, int y, uint32_t& outX, uint32_t& outY, uint32_t& outZ);

    // Lookups under a screen point; no tile, or no thing at the chosen stack position: null
    // and -1.
    void getDragThingAt(int x, int y, Thing*& thing, Position& pos, int& stackPos);
    void getLookThingAt(int x, int y, Thing*& thing, Position& pos, int& stackPos);
    // needsTarget: the thing is an item of a multi-use type.
    void getUseThingAt(int x, int y, Thing*& thing, Position& pos, int& stackPos, bool& needsTarget);
    // Creatures take part in the choice.
    void getUseTargetAt(int x, int y, Thing*& thing, Position& pos, int& stackPos);
    void getCreatureAt(int x, int y, Creature*& creature);
    // The top item of a tile (null tile: null, -1, false).
    void getTopItem(Tile* tile, Thing*& thing, int& stackPos);
    void getTopItemEx(Tile* tile, Thing*& thing, int& stackPos, bool& needsTarget);
    // Walk directions to the tile under the point; empty without a tile.
    std::vector<uint8_t> findPathTo(int x, int y);

    // A right click: the game world's popup with this view's entries, for a point strictly
    // inside 2t < x < 17t, 2t < y < 13t over a tile.
    void openPopupAt(int x, int y);
    // The popup filler: view is this MapUI (the menu's subject, through which the entries reach
    // the game world), point a tovelPoint of the click.
    static void fillPopup(Popup* popup, void* view, void* point);

    static void onPopupLook(PopupItem* item);
    static void onPopupUse(PopupItem* item);
    static void onPopupAttack(PopupItem* item);
    static void onPopupFollow(PopupItem* item);
    static void onPopupMessageTo(PopupItem* item);
    static void onPopupAddVip(PopupItem* item);
    static void onPopupIgnore(PopupItem* item);
    static void onPopupInviteToParty(PopupItem* item);
    static void onPopupJoinParty(PopupItem* item);
    static void onPopupRevokeInvitation(PopupItem* item);
    static void onPopupPassLeadership(PopupItem* item);
    static void onPopupLeaveParty(PopupItem* item);
    static void onPopupSharedExperience(PopupItem* item);
    // The game world's onPopupSetOutfit.
    static void onPopupSetOutfit(PopupItem* item);

    // Not owned; null for none.
    GameWorldActions* m_gameWorld;

    // Screen position of cell (0, 0); -2 tiles from every frame on.
    int m_x = 0;
    int m_y = 0;
    // Pixels available; the game world sets them on every resize.
    int m_width = 576;
    int m_height = 448;
    const unsigned int m_columns = 18;
    const unsigned int m_rows = 14;
    // -1 until computed.
    int m_topFloor = -1;
    float m_scale = 1.0f;
    // What the latest right-click menu is about.
    Position m_clickedPos;
    uint32_t m_clickedCreatureId = 0;
    // m_columns x m_rows records, column c and row r at c + r * m_columns.
    std::vector<LightVertex> m_lightGrid;

private:
    static constexpr unsigned int CELLS = 18 * 14;

    // One position of a tile's stack as drawing asks about it: the thing, its item (with the
    // item's type and count) or creature, and its stack order. Read for the floor's every tile
    // before its drawing (so they have no initialisers: there are slots for every thing drawn).
    struct Slot {
        Thing* thing;
        Item* item;
        Creature* creature;
        ObjectType* type;
        // An item whose blit would draw this one sprite and nothing else: the sprite (at the
        // position displaced by the offsets); else null.
        Sprite* cell;
        uint32_t order;
        // cell is a sprite of the SDL engine.
        bool sdl;
        uint16_t offsetX, offsetY;
        // The item type's light level and whether it raises what lies above it.
        uint16_t light;
        bool elevates;
        uint8_t count;
    };

    // What one frame reads of the player and the geometry, and the tiles of the cells of the
    // floor being drawn (column c, row r at c + r * m_columns).
    struct Frame {
        uint32_t x0, y0, z0;
        int tile;
        float wx, wy;
        Tile* cells[CELLS];
        // Per cell of the floor being drawn: WALKS_DOWN when its tile holds a walker that the
        // tile below draws, WALKS_RIGHT one that the tile to the right draws.
        uint8_t walkers[CELLS];
        // Per cell of the floor being drawn: its tile's stack, from this slot of m_slots on.
        uint32_t firstSlot[CELLS];
        int slotCount[CELLS];
        // The tiles of the row above the cells (column c at c) and of the column left of them
        // (row r at m_columns + r), with their walkers as for the cells: the cells of the first
        // row and column draw those of them that walk in.
        Tile* outer[18 + 14];
        uint8_t outerWalkers[18 + 14];
        // The window's clip rectangle, when the engine clips drawing to it (the SDL engine):
        // an item wholly outside it need not be drawn.
        bool clips;
        int clipX, clipY, clipWidth, clipHeight;
        // The cells' screen positions by column and row, and whether a column or row lies wholly
        // before the clip (CLIP_BEFORE: left of or above it) or after it (CLIP_AFTER).
        int columnX[18], rowY[14];
        uint8_t columnClip[18], rowClip[14];
    };
    enum : uint8_t { CLIP_BEFORE = 1, CLIP_AFTER = 2 };
    enum : uint8_t { WALKS_DOWN = 1, WALKS_RIGHT = 2 };

    // The cell's screen position, walk offset included.
    int cellX(const Frame& f, int column) const;
    int cellY(const Frame& f, int row) const;
    // Looks up the floor's tiles and reads their stacks into m_slots (and their walkers).
    void readFloor(Frame& f, int z, int d);
    struct TypeEntry;
    // The type's place in m_typeEntries.
    static unsigned int typeEntryIndex(const ObjectType* type);
    // The type's entry of this floor reading, read from the type when it has none yet.
    __attribute__((noinline)) TypeEntry& readTypeEntry(const ObjectType* type, uint32_t reading);
    // Inline: the floors draw thousands of tiles a frame (map_ui.cpp alone calls it).
    inline __attribute__((always_inline)) void drawTile(const Frame& f, Tile* tile, int sx, int sy,
                                                        int column, int row, int d);
    void drawNeighbourWalkers(const Frame& f, int sx, int sy, int mx, int my, uint32_t z, int column, int row,
                              int elevation);
    void drawEffects(const Frame& f, Tile* tile, int sx, int sy, int elevation);
    void drawAnimatedTexts(const Frame& f, uint32_t z, int d);
    void drawMissiles(const Frame& f, uint32_t z, int d);
    // Names, bars and walks of the player's floor; the speed under the player.
    int drawCreatureDetails(const Frame& f);
    void drawSpeech(const Frame& f);
    void addLightSource(int column, int row, int d, uint32_t level);
    // Every record dark by the world light, at its cell's screen position.
    void resetLightGrid(const Frame& f);
    int tileSize() const;
    void topItem(Tile* tile, Thing*& thing, int& stackPos, bool* needsTarget, bool withCreatures);

    // What the slots take of an item type, read once a floor for each type met (a table by the
    // type's address, the next free entry for a type whose place is taken). A type whose one
    // sprite does not depend on the item keeps it in cell.
    struct TypeEntry {
        const ObjectType* type = nullptr;
        uint32_t floor = 0;
        Sprite* cell = nullptr;
        bool fixed = false;
        // cell is a sprite of the SDL engine.
        bool sdl = false;
        bool elevates = false;
        uint16_t order = 0, offsetX = 0, offsetY = 0, light = 0;
    };
    static constexpr unsigned int TYPE_ENTRIES = 256;
    TypeEntry m_typeEntries[TYPE_ENTRIES];
    TypeEntry m_spareTypeEntry;
    // The floor readings so far; the entries of other readings are stale.
    uint32_t m_floorReading = 0;

    // The stacks of the floor being drawn (Frame::firstSlot and on); kept only for its room.
    std::vector<Slot> m_slots;
    // A tile's stack positions in drawing order; kept only for its room.
    std::vector<uint16_t> m_drawOrder;
    // A creature of the player's floor above its tile's first thing, in the order the cells
    // and stacks are read; filled as that floor is read, for the names, bars and walks.
    struct PlayerFloorCreature {
        Tile* tile;
        Creature* creature;
        uint8_t column, row;
    };
    std::vector<PlayerFloorCreature> m_playerFloorCreatures;
};

#endif
