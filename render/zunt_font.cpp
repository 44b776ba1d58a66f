/*
 * Measures the glyphs of a bitmap font from the alpha of its sheet, then draws and sizes text with
 * them. The constructor fills the glyph tables once; zuntfont_render and zuntfont_size read the
 * same widths and spacing from them. A colour change only swaps the sheet that m_currentSprite
 * points to, so one set of tables serves the plain sheet and its recoloured copies. Text is
 * handled as single bytes, each an index into the 256-entry tables.
 */
#include "render/zunt_font.h"

#include <algorithm>
#include <cstring>

#include "app/globals.h"
#include "app/logger.h"
#include "render/engine.h"
#include "render/sprite.h"
#include "toolkit/tovel_color.h"

ZUNTFont::ZUNTFont(const std::string& file, int pictureIndex, Sprite* sheet)
    : m_fileName(file), m_pictureIndex(pictureIndex), m_plainSprite(sheet), m_currentSprite(sheet)
{
    // Glyphs are small pieces of the sheet.
    if (sheet)
        sheet->useAsSheet();
    int cellWidth = 0;
    int cellHeight = 0;
    // One over the cell height: a 112-pixel sheet at 0.0625 has 7 rows.
    double rowsPerPixel = 0;
    switch (pictureIndex) {
    case 2:
    case 7:
        cellWidth = 8;
        cellHeight = 16;
        rowsPerPixel = 0.0625;
        break;
    case 4:
        cellWidth = 16;
        cellHeight = 16;
        rowsPerPixel = 0.0625;
        break;
    case 5:
        cellWidth = 8;
        cellHeight = 8;
        rowsPerPixel = 0.125;
        break;
    default: logPrintf(0, LOG_ERROR, "[ZUNTFont::ZUNTFont] index = %d.\n", pictureIndex); return;
    }
    // Keeps buildGlyphTable's pixel reads inside the sheet; picture 4 needs 32 x 16 = 512 pixels
    // of width. An early return leaves the tables zero.
    if (!sheet || !sheet->hasImage() || sheet->getHeight() < cellHeight ||
        sheet->getWidth() < 32 * cellWidth) {
        logPrintf(0, LOG_ERROR, "[ZUNTFont::ZUNTFont] glyph sheet %d of %s is missing or too small.\n",
                  pictureIndex, file.c_str());
        return;
    }
    int rows = static_cast<int>(sheet->getHeight() * rowsPerPixel);
    buildGlyphTable(32, rows, cellWidth, cellHeight);
}

ZUNTFont::~ZUNTFont() {}

void ZUNTFont::buildGlyphTable(int perRow, int rows, int cellWidth, int cellHeight)
{
    if (!m_plainSprite)
        return;
    SDL_Surface* sheet = m_plainSprite->lockSurface();
    if (!sheet)
        return;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < perRow; ++k) {
            // The sheet starts at code 32, so row 1, column 1 is 65; an eighth row would pass 255,
            // the tables' end.
            int code = perRow * r + k + 32;
            if (code > 255 || code < 0)
                continue;
            int x0 = k * cellWidth;
            int y0 = r * cellHeight;
            m_glyphX[code] = x0;
            m_glyphY[code] = y0;
            int right = 0;
            int bottom = 0;
            // Goes from right to left, so the first opaque pixel met fixes the width, while the
            // bottom needs the whole scan: pixels in columns 0 to 4 and rows 2 to 11 give width 5
            // and height 12.
            for (int x = x0 + 7; x >= x0; --x) {
                int n = x - x0 + 1;
                for (int y = y0; y < y0 + cellHeight; ++y) {
                    uint8_t cr, cg, cb, ca;
                    SDL_GetRGBA(m_plainSprite->getPixel(x, y, sheet), sheet->format, &cr, &cg, &cb, &ca);
                    if (ca == 0)
                        continue;
                    if (right == 0)
                        right = n;
                    if (y - y0 + 1 > bottom)
                        bottom = y - y0 + 1;
                }
            }
            // A blank glyph, or one with only its first column filled, still gets a width of 3.
            m_glyphWidth[code] = right >= 2 ? right : 3;
            m_glyphHeight[code] = right != 0 ? bottom : 8;
        }
    }
    // Code 10 lies below the sheet's first code; its height is the line step of zuntfont_render.
    m_glyphHeight[10] = 12;
    m_glyphWidth[32] = 3;
    m_plainSprite->unlockSurface();
}

int ZUNTFont::getSpacing() const
{
    if (m_pictureIndex == 5)
        return 0;
    if (m_pictureIndex == 4)
        return -1;
    return 1;
}

void ZUNTFont::setColor(float red, float green, float blue)
{
    // Packs the components as 0xRRGGBB, truncated: (1, 0.5, 0) gives 0xFF7F00. Colours that
    // truncate alike share one cached sheet.
    uint32_t key = (static_cast<uint32_t>(static_cast<int>(red * 255)) << 16) |
                   (static_cast<uint32_t>(static_cast<int>(green * 255)) << 8) |
                   static_cast<uint32_t>(static_cast<int>(blue * 255));
    m_currentKey = key;
    if (key == 0xFFFFFF) {
        m_currentSprite = m_plainSprite.get();
        return;
    }
    auto it = m_colorCache.find(key);
    if (it != m_colorCache.end()) {
        m_currentSprite = it->second.get();
        return;
    }
    // From here a failure leaves the sheet in use unchanged and caches nothing, so the next call
    // with this colour tries again.
    if (!currentEngine)
        return;
    std::unique_ptr<Sprite> s(currentEngine->createSprite(m_fileName, m_pictureIndex));
    if (!s)
        return;
    s->useAsSheet();
    s->setColor(red, green, blue);
    // Taken before the move empties s; the cache then owns the sprite at the same address.
    m_currentSprite = s.get();
    m_colorCache[key] = std::move(s);
}

void ZUNTFont::resetColor()
{
    setColor(1, 1, 1);
}

void zuntfont_render(const char* text, void* param, float size, float x, float y)
{
    (void)size;
    ZUNTFont* font = static_cast<ZUNTFont*>(param);
    if (!font || !text)
        return;
    const int spacing = font->getSpacing();
    float px = x;
    float py = y;
    float advance = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned c = *p;
        if (c == 10 || c == 13) {
            px -= advance;
            py += font->m_glyphHeight[10];
            advance = 0;
            // CR LF and LF CR count as one break, two LFs as two.
            unsigned other = c == 10 ? 13 : 10;
            if (p[1] == other)
                ++p;
            continue;
        }
        if (c == 9) {
            int n = static_cast<int>(advance) % 15;
            px += n;
            advance += n;
            continue;
        }
        if (font->m_currentSprite)
            font->m_currentSprite->blit(
                static_cast<float>(static_cast<int>(px)), static_cast<float>(static_cast<int>(py)),
                static_cast<float>(font->m_glyphX[c]), static_cast<float>(font->m_glyphY[c]),
                static_cast<float>(font->m_glyphWidth[c]), static_cast<float>(font->m_glyphHeight[c]));
        px += font->m_glyphWidth[c] + spacing;
        advance += font->m_glyphWidth[c] + spacing;
    }
}

float zuntfont_size(const char* text, void* param, float size)
{
    (void)size;
    ZUNTFont* font = static_cast<ZUNTFont*>(param);
    if (!font || !text)
        return 0;
    const int spacing = font->getSpacing();
    const unsigned char* t = reinterpret_cast<const unsigned char*>(text);
    size_t length = strlen(text);
    int sum = 0;
    int widest = 0;
    for (size_t i = 0; i < length; ++i) {
        unsigned c = t[i];
        // The spacing after the last glyph counts too: widths 5 and 6 with spacing 1 give 13.
        sum += font->m_glyphWidth[c] + spacing;
        if (c == 10 || c == 13) {
            widest = std::max(widest, sum);
            unsigned other = c == 10 ? 13 : 10;
            if (i + 1 < length && t[i + 1] == other)
                ++i;
            sum = 0;
        }
    }
    widest = std::max(widest, sum);
    return static_cast<float>(widest);
}

void zuntfont_color(void* param, tovelColor* colour)
{
    ZUNTFont* font = static_cast<ZUNTFont*>(param);
    if (!font || !colour)
        return;
    // Goes back to the plain sheet first, so that text turns plain, not the previous colour, when
    // the tinted sheet can't be made.
    font->resetColor();
    font->setColor(colour->r, colour->g, colour->b);
}
