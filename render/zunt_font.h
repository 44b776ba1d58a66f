#ifndef ZUNT_RENDER_ZUNT_FONT_H
#define ZUNT_RENDER_ZUNT_FONT_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>

class Sprite;
struct tovelColor;

// One bitmap font cut from a glyph sheet of the picture file, with a cache of recoloured sheets.
class ZUNTFont {
public:
    // Takes ownership of the sheet.
    ZUNTFont(const std::string& file, int pictureIndex, Sprite* sheet);
    virtual ~ZUNTFont();

    ZUNTFont(const ZUNTFont&) = delete;
    ZUNTFont& operator=(const ZUNTFont&) = delete;

    // Components 0..1; white selects the plain sheet.
    void setColor(float red, float green, float blue);
    void resetColor();
    int getSpacing() const;
    void buildGlyphTable(int perRow, int rows, int cellWidth, int cellHeight);

    std::string m_fileName;
    int32_t m_pictureIndex = 0;
    std::unique_ptr<Sprite> m_plainSprite;
    int32_t m_glyphX[256] = {};
    int32_t m_glyphY[256] = {};
    int32_t m_glyphWidth[256] = {};
    int32_t m_glyphHeight[256] = {};
    std::map<uint32_t, std::unique_ptr<Sprite>> m_colorCache;
    uint32_t m_currentKey = 0xFFFFFF;
    // The plain sheet or one of the cache's.
    Sprite* m_currentSprite = nullptr;
};

// Toolkit font hooks; param is the ZUNTFont.
void zuntfont_render(const char* text, void* font, float size, float x, float y);
float zuntfont_size(const char* text, void* font, float size);
void zuntfont_color(void* font, tovelColor* colour);

#endif
