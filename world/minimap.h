#ifndef ZUNT_WORLD_MINIMAP_H
#define ZUNT_WORLD_MINIMAP_H

#include <cstdint>
#include <map>
#include <memory>

#include "world/minimap_area.h"
#include "world/types/position.h"

// The colours of every tile the player has seen, in areas of 256 x 256 tiles per floor, each
// backed by its cache file. The game world owns one, feeds it every tile update and destroys it
// when it ends, which writes every area's file; the minimap panel draws it and sets its zoom.
class Minimap {
public:
    typedef std::map<uint32_t, std::unique_ptr<MinimapArea>> AreaMap;

    Minimap();
    // Destroys every area in key order; each saves its file first.
    ~Minimap();

    Minimap(const Minimap&) = delete;
    Minimap& operator=(const Minimap&) = delete;

    // Screen pixels per tile: 0.5, 1, 2, 4 or 8; 1 at start.
    float getZoom() const { return m_zoom; }
    void zoomIn();
    void zoomOut();

    // ((x >> 8) & 0xFF) << 24 | ((y >> 8) & 0xFF) << 16 | (z & 0xFF)
    static uint32_t areaKey(uint32_t x, uint32_t y, uint32_t z)
    {
        return ((x >> 8) & 0xFF) << 24 | ((y >> 8) & 0xFF) << 16 | (z & 0xFF);
    }
    // The area holding (x, y) on floor z, made (and read from its file) when it is new. Inline:
    // every tile update asks for it.
    MinimapArea* getArea(uint32_t x, uint32_t y, uint32_t z)
    {
        const uint32_t key = areaKey(x, y, z);
        return m_lastArea && key == m_lastKey ? m_lastArea : findArea(key, x, y, z);
    }
    const AreaMap& getAreas() const { return m_areas; }

    // One tile update: its colour-cube byte and speed.
    void setTileColor(uint32_t x, uint32_t y, uint32_t z, uint8_t colour, int speed)
    {
        getArea(x, y, z)->setTileColor(x, y, colour, speed);
    }

    // Draws the areas of the centre's floor into the rectangle, scaled by the zoom and centred
    // on the position, over black, with a 3 x 3 white mark in the middle. Draws nothing outside
    // the rectangle, and nothing without an engine.
    void render(int x, int y, int width, int height, const Position& centre);

private:
    struct Recent {
        uint32_t key = 0;
        MinimapArea* area = nullptr;
    };
    // Areas side by side, and a floor and the next, take different slots: a player near an
    // area's corner sees up to four areas in one strip of tile updates.
    static int recentSlot(uint32_t key) { return int((key >> 24 & 1) | (key >> 15 & 2) | (key << 2 & 4)); }
    // getArea past the last area: a recent one, else from the map.
    MinimapArea* findArea(uint32_t key, uint32_t x, uint32_t y, uint32_t z);

    float m_zoom = 1.0f;
    AreaMap m_areas;
    // The area getArea gave last, by its key (tile updates come in runs on one area), and the
    // ones it gave recently, by slot. Areas are only added while the minimap lives, so the
    // pointers stay valid.
    MinimapArea* m_lastArea = nullptr;
    uint32_t m_lastKey = 0;
    Recent m_recent[8];
};

#endif
