#ifndef ZUNT_WORLD_MAP_H
#define ZUNT_WORLD_MAP_H

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "world/animated_text.h"
#include "world/distance_effect.h"
#include "world/map_speech_text.h"
#include "world/tile.h"
#include "world/types/position.h"

// The tiles the server has described around the player: a fixed pool of tiles found by position
// through a hash table, with an ordered index that says which tiles are taken back first, and,
// per floor, the rising texts, missiles and speech texts.
// One object for the process.
class Map {
public:
    static constexpr int TILE_COUNT = 4096;
    static constexpr int FLOOR_COUNT = 16;
    // Floors 0 to 7 are above ground; a player below it sees this many floors up and down.
    static constexpr int GROUND_FLOOR = 7;
    static constexpr int UNDERGROUND_DEPTH = 2;
    // The area the server describes around the player, and the player's column and row in it.
    static constexpr int AREA_WIDTH = 18;
    static constexpr int AREA_HEIGHT = 14;
    static constexpr int PLAYER_COLUMN = 8;
    static constexpr int PLAYER_ROW = 6;
    // Most tiles one setTile call takes back.
    static constexpr int RECLAIM_LIMIT = 385;

    typedef std::list<AnimatedText> AnimatedTextList;
    typedef std::list<std::unique_ptr<DistanceEffect>> DistanceEffectList;
    typedef std::list<MapSpeechText> SpeechTextList;

    // Inline: the parsers ask for it at every tile.
    static Map* getInstance()
    {
        static Map instance;
        return &instance;
    }

    // ((x & 0xFFFF) << 24) | ((y & 0xFFFF) << 8) | (z & 0xFF): ordered by x, then y, then z.
    static uint64_t positionKey(uint32_t x, uint32_t y, uint32_t z)
    {
        return (static_cast<uint64_t>(x & 0xFFFF) << 24) | (static_cast<uint64_t>(y & 0xFFFF) << 8) |
               static_cast<uint64_t>(z & 0xFF);
    }

    // The slots of the table that finds a tile by its key, and the slot a key's lookup starts
    // at: the high bits of a multiplicative hash, which spreads neighbouring positions over the
    // table. Public for tests that crowd one slot.
    static constexpr size_t SLOT_COUNT = 2 * TILE_COUNT;
    static size_t slotOf(uint64_t key)
    {
        static_assert((SLOT_COUNT & (SLOT_COUNT - 1)) == 0, "the slot count is a power of two");
        return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 40) & (SLOT_COUNT - 1);
    }

    // Inline, as setTile: the parsers and the map view ask for tiles by the thousand.
    Tile* getTile(uint32_t x, uint32_t y, uint32_t z) { return findTile(positionKey(x, y, z)); }
    // Asks for the memory getTile reads first for the position; a hint only.
    void prefetchLookup(uint32_t x, uint32_t y, uint32_t z) const;
    // The position's tile, taking a free one (and, when none is free, taking back up to 385 tiles
    // outside the kept area, emptied of their creatures); null when every tile is needed.
    // The caller clears the tile before filling it. Inline: a description's tile is mostly found.
    Tile* setTile(uint32_t x, uint32_t y, uint32_t z)
    {
        const uint64_t key = positionKey(x, y, z);
        if (Tile* tile = findTile(key))
            return tile;
        return giveOutTile(key, x, y, z);
    }
    // The position lies in the area kept around the player (the player position of PlayerGlobals).
    bool isVisible(uint32_t x, uint32_t y, uint32_t z) const;
    // Clears every tile, the index and the per-floor texts and missiles.
    void clear();

    void addAnimatedText(const Position& pos, int colour, const std::string& text);
    // Kept on the floor of `from`.
    void addDistanceEffect(const Position& from, const Position& to, uint16_t type);
    // Long texts are wrapped into lines of at most 39 characters.
    void addSpeechText(const Position& pos, int colour, const std::string& text, const std::string& speaker,
                       bool showSpeaker);
    // Step directions to the position; always empty.
    std::vector<uint8_t> findPath(uint32_t x, uint32_t y, uint32_t z);

    // The per-floor lists, read and pruned by the map view; null for a floor outside 0 to 15.
    AnimatedTextList* getAnimatedTexts(uint32_t z);
    DistanceEffectList* getDistanceEffects(uint32_t z);
    SpeechTextList* getSpeechTexts(uint32_t z);

    size_t getTilesInUse() const { return TILE_COUNT - m_freeTiles.size(); }
    size_t getFreeTileCount() const { return m_freeTiles.size(); }

private:
    Map();
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    void refillFreeTiles();
    // The tile in use for the key, or null.
    Tile* findTile(uint64_t key)
    {
        if (m_lastTile && key == m_lastKey)
            return m_lastTile;
        for (size_t slot = slotOf(key);; slot = (slot + 1) & (SLOT_COUNT - 1)) {
            const uint64_t entry = m_slots[slot];
            if (entry == EMPTY_SLOT)
                return nullptr;
            if (entry >> 16 == key) {
                m_lastKey = key;
                m_lastTile = &(*m_tiles)[entry & 0xFFFF];
                return m_lastTile;
            }
        }
    }
    // setTile for a position without a tile.
    Tile* giveOutTile(uint64_t key, uint32_t x, uint32_t y, uint32_t z);
    // Returns tiles outside the kept area to the free list; the number taken back.
    int reclaimTiles();

    // The hash table of the tiles in use: open addressing with linear probing over a fixed
    // table twice the pool's size, so it never grows and a probe run stays short. A slot holds
    // (key << 16) | tile number; EMPTY_SLOT (a tile number no tile has) marks a free one. A
    // removal moves the run's later entries back, so no slot is ever left marked as deleted.
    static constexpr uint64_t EMPTY_SLOT = ~uint64_t(0);
    void insertSlot(uint64_t key, uint16_t number);
    void eraseSlot(uint64_t key);

    // The tiles in use, for reclaimTiles to go through in key order: (key << 16) | tile number,
    // the first m_indexOrdered in order, then the tiles given out since, which the next
    // take-back puts in order first. Kept in a vector of the pool's size: giving out a tile
    // allocates nothing.
    std::vector<uint64_t> m_index;
    size_t m_indexOrdered = 0;
    std::unique_ptr<std::array<Tile, TILE_COUNT>> m_tiles;
    std::vector<uint16_t> m_freeTiles;
    std::array<AnimatedTextList, FLOOR_COUNT> m_animatedTexts;
    std::array<DistanceEffectList, FLOOR_COUNT> m_distanceEffects;
    std::array<SpeechTextList, FLOOR_COUNT> m_speechTexts;
    std::vector<uint64_t> m_slots;
    // The tile findTile found last and its key: a tile is most often asked for again at once
    // (described, then its update handled). Forgotten when its slot is erased.
    Tile* m_lastTile = nullptr;
    uint64_t m_lastKey = 0;
};

#endif
