#ifndef ZUNT_WORLD_MINIMAP_AREA_H
#define ZUNT_WORLD_MINIMAP_AREA_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "world/minimap_mark.h"

class Sprite;

// The minimap of one floor's 256 x 256 tiles: a colour-cube byte and a speed byte per tile, the
// map marks, and a 256 x 256 sprite showing the colours one pixel per tile. Read from its cache
// file when it is made, written back when it is destroyed.
class MinimapArea {
public:
    static constexpr int SIDE = 256;
    static constexpr int TILES = SIDE * SIDE;
    // Marks read from a file at most; the rest of the file is not read.
    static constexpr uint32_t MAX_MARKS = 100;

    // The area holding (x, y) on floor z. Its sprite comes from currentEngine; without an engine
    // the area has none but still keeps, reads and saves its bytes.
    MinimapArea(uint32_t x, uint32_t y, uint32_t z);
    // Saves the file and frees the sprite; touches no engine.
    ~MinimapArea();

    MinimapArea(const MinimapArea&) = delete;
    MinimapArea& operator=(const MinimapArea&) = delete;

    // Components 0..255 of a colour-cube byte (51 per step; above 215 the red part keeps its low
    // 8 bits).
    static void colorToRGB(uint8_t colour, uint8_t& red, uint8_t& green, uint8_t& blue);
    // "%03u%03u%02u.map" of the area holding (x, y) on floor z.
    static std::string fileNameOf(uint32_t x, uint32_t y, uint32_t z);

    // Stores the tile's colour and the low 8 bits of its speed and paints its pixel. Inline: a
    // tile described again as it was (walking back over it) changes no pixel, the image and its
    // scaled copies stay as they are.
    void setTileColor(uint32_t x, uint32_t y, uint8_t colour, int speed)
    {
        const int index = tileIndex(x, y);
        if (m_colours[index] != colour || m_speeds[index] != static_cast<uint8_t>(speed & 0xFF))
            paintTile(x, y, index, colour, speed);
    }

    // Reads the cache file: the defaults first (colour 0, speed 255, no marks), then what the
    // file holds; a file that ends early keeps what came before the cut, with a warning.
    void load();
    // Writes the cache file through "<name>.tmp" and a rename, so a failed write leaves the old
    // file whole. False when nothing was written, also when the file exists but could not be
    // read (it is not written over).
    bool save();

    uint8_t getColor(uint32_t x, uint32_t y) const { return m_colours[tileIndex(x, y)]; }
    uint8_t getSpeed(uint32_t x, uint32_t y) const { return m_speeds[tileIndex(x, y)]; }
    const std::vector<MinimapMark>& getMarks() const { return m_marks; }
    Sprite* getSprite() const { return m_sprite.get(); }
    std::string fileName() const { return fileNameOf(m_originX, m_originY, m_z); }

private:
    static int tileIndex(uint32_t x, uint32_t y) { return int((x & 0xFF) * SIDE + (y & 0xFF)); }
    void paintSprite();
    // setTileColor of a tile whose colour or speed changes.
    void paintTile(uint32_t x, uint32_t y, int index, uint8_t colour, int speed);

    std::vector<uint8_t> m_colours;
    std::vector<uint8_t> m_speeds;
    std::vector<MinimapMark> m_marks;
    uint32_t m_originX;
    uint32_t m_originY;
    uint32_t m_z;
    std::unique_ptr<Sprite> m_sprite;
    // The file is there but could not be opened for reading: saving must not replace it.
    bool m_fileUnreadable = false;
};

#endif
