#include "world/map.h"

#include <algorithm>
#include <cstdlib>

#include "world/player_globals.h"

namespace {

// A speech line holds at most this many characters.
const size_t kSpeechLineLength = 39;

}  // namespace

Map::Map() : m_tiles(new std::array<Tile, TILE_COUNT>()), m_slots(SLOT_COUNT, EMPTY_SLOT)
{
    m_index.reserve(TILE_COUNT);
    refillFreeTiles();
}

Map::~Map() {}

void Map::refillFreeTiles()
{
    m_freeTiles.clear();
    m_freeTiles.reserve(TILE_COUNT);
    for (int i = 0; i < TILE_COUNT; ++i)
        m_freeTiles.push_back(static_cast<uint16_t>(i));
}

void Map::insertSlot(uint64_t key, uint16_t number)
{
    size_t slot = slotOf(key);
    while (m_slots[slot] != EMPTY_SLOT)
        slot = (slot + 1) & (SLOT_COUNT - 1);
    m_slots[slot] = (key << 16) | number;
}

void Map::eraseSlot(uint64_t key)
{
    if (key == m_lastKey)
        m_lastTile = nullptr;
    size_t slot = slotOf(key);
    while (m_slots[slot] != EMPTY_SLOT && m_slots[slot] >> 16 != key)
        slot = (slot + 1) & (SLOT_COUNT - 1);
    if (m_slots[slot] == EMPTY_SLOT)
        return;
    // Every later entry of the run that may not stand between its home slot and the freed one
    // moves into it, so each entry stays reachable from its home slot.
    size_t hole = slot;
    for (size_t next = (hole + 1) & (SLOT_COUNT - 1); m_slots[next] != EMPTY_SLOT;
         next = (next + 1) & (SLOT_COUNT - 1)) {
        const size_t home = slotOf(m_slots[next] >> 16);
        // The distance from home to next is less than from home to the hole: it stays.
        if (((next - home) & (SLOT_COUNT - 1)) < ((next - hole) & (SLOT_COUNT - 1)))
            continue;
        m_slots[hole] = m_slots[next];
        hole = next;
    }
    m_slots[hole] = EMPTY_SLOT;
}

void Map::prefetchLookup(uint32_t x, uint32_t y, uint32_t z) const
{
    __builtin_prefetch(&m_slots[slotOf(positionKey(x, y, z))]);
}

int Map::reclaimTiles()
{
    // Keys are unique: the entries' order is the keys' order.
    if (m_indexOrdered < m_index.size()) {
        const std::vector<uint64_t>::iterator given =
            m_index.begin() + static_cast<std::ptrdiff_t>(m_indexOrdered);
        std::sort(given, m_index.end());
        std::inplace_merge(m_index.begin(), given, m_index.end());
    }
    int removed = 0;
    size_t kept = 0;
    size_t next = 0;
    for (; next < m_index.size() && removed < RECLAIM_LIMIT; ++next) {
        const uint64_t entry = m_index[next];
        const uint16_t number = static_cast<uint16_t>(entry & 0xFFFF);
        Tile& tile = (*m_tiles)[number];
        if (isVisible(tile.getX(), tile.getY(), tile.getZ())) {
            m_index[kept++] = entry;
            continue;
        }
        // The items stay until the tile is given out again, but creatures may walk on or be
        // removed meanwhile, so the tile lets go of them now.
        tile.dropCreatures();
        // A tile of the pool that is not in use names no position.
        tile.setPosition(0, 0, 0);
        m_freeTiles.push_back(number);
        eraseSlot(entry >> 16);
        ++removed;
    }
    m_index.erase(m_index.begin() + static_cast<std::ptrdiff_t>(kept),
                  m_index.begin() + static_cast<std::ptrdiff_t>(next));
    m_indexOrdered = m_index.size();
    return removed;
}

Tile* Map::giveOutTile(uint64_t key, uint32_t x, uint32_t y, uint32_t z)
{
    if (m_freeTiles.empty() && reclaimTiles() == 0)
        return nullptr;
    uint16_t number = m_freeTiles.back();
    m_freeTiles.pop_back();
    // The next tile given out is likely asked for soon, by the same description: its old things
    // are on their way by the time it is cleared.
    if (!m_freeTiles.empty())
        (*m_tiles)[m_freeTiles.back()].prefetchThings();
    m_index.push_back((key << 16) | number);
    insertSlot(key, number);
    Tile& tile = (*m_tiles)[number];
    tile.setPosition(x, y, z);
    return &tile;
}

bool Map::isVisible(uint32_t x, uint32_t y, uint32_t z) const
{
    const Position& player = PlayerGlobals::getInstance()->position;
    const int px = static_cast<int>(player.x);
    const int py = static_cast<int>(player.y);
    const int pz = static_cast<int>(player.z);
    const int ix = static_cast<int>(x);
    const int iy = static_cast<int>(y);
    const int iz = static_cast<int>(z);
    if (pz <= GROUND_FLOOR) {
        if (iz > GROUND_FLOOR)
            return false;
    } else if (std::abs(pz - iz) > UNDERGROUND_DEPTH) {
        return false;
    }
    // The described area, shifted by the floor's perspective, and one tile more on every side.
    const int d = pz - iz;
    return ix >= px + d - PLAYER_COLUMN - 1 && ix <= px + d + AREA_WIDTH - PLAYER_COLUMN &&
           iy >= py + d - PLAYER_ROW - 1 && iy <= py + d + AREA_HEIGHT - PLAYER_ROW;
}

void Map::clear()
{
    for (Tile& tile : *m_tiles) {
        tile.clear();
        tile.setPosition(0, 0, 0);
    }
    m_index.clear();
    m_indexOrdered = 0;
    m_slots.assign(SLOT_COUNT, EMPTY_SLOT);
    m_lastTile = nullptr;
    refillFreeTiles();
    // Missiles hold their object type; nothing of the old world may outlive the types.
    for (int z = 0; z < FLOOR_COUNT; ++z) {
        m_animatedTexts[z].clear();
        m_distanceEffects[z].clear();
        m_speechTexts[z].clear();
    }
}

void Map::addAnimatedText(const Position& pos, int colour, const std::string& text)
{
    if (AnimatedTextList* list = getAnimatedTexts(pos.z))
        list->emplace_back(pos, colour, text);
}

void Map::addDistanceEffect(const Position& from, const Position& to, uint16_t type)
{
    if (DistanceEffectList* list = getDistanceEffects(from.z))
        list->emplace_back(new DistanceEffect(from, to, type));
}

void Map::addSpeechText(const Position& pos, int colour, const std::string& text, const std::string& speaker,
                        bool showSpeaker)
{
    SpeechTextList* list = getSpeechTexts(pos.z);
    if (!list)
        return;
    if (text.size() <= kSpeechLineLength) {
        list->emplace_back(colour, text, speaker, pos, showSpeaker, 1);
        return;
    }
    std::string rest = text;
    std::string out;
    int lineCount = 1;
    while (rest.size() > kSpeechLineLength) {
        std::string line = rest.substr(0, kSpeechLineLength);
        size_t space = line.rfind(' ');
        if (space == std::string::npos || space == 0) {
            line = line.substr(0, kSpeechLineLength - 1) + "-";
            rest = rest.substr(kSpeechLineLength - 1);
        } else {
            line = line.substr(0, space);
            rest = rest.substr(space);
        }
        out += line;
        out += "\n";
        ++lineCount;
    }
    out += rest;
    list->emplace_back(colour, out, speaker, pos, showSpeaker, lineCount);
}

std::vector<uint8_t> Map::findPath(uint32_t x, uint32_t y, uint32_t z)
{
    (void)x;
    (void)y;
    (void)z;
    return std::vector<uint8_t>();
}

Map::AnimatedTextList* Map::getAnimatedTexts(uint32_t z)
{
    return z < FLOOR_COUNT ? &m_animatedTexts[z] : nullptr;
}

Map::DistanceEffectList* Map::getDistanceEffects(uint32_t z)
{
    return z < FLOOR_COUNT ? &m_distanceEffects[z] : nullptr;
}

Map::SpeechTextList* Map::getSpeechTexts(uint32_t z)
{
    return z < FLOOR_COUNT ? &m_speechTexts[z] : nullptr;
}
