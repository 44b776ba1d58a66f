/*
 * Checks ZUNTFont on the SDL engine: the glyph metrics read from a sheet, the widths and line
 * breaks of text, the cache of recoloured sheets, and a missing or undersized sheet. The fixture
 * brings up the engine and blanks its screen, and most tests then build a font from a picture of
 * Lumeth.pic. Metrics, spacing and cache state are read straight from the font's members, while
 * drawing is judged by probing pixels of the engine's screen. Tests that draw more than once black
 * the screen again where old ink would spoil a search.
 */
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/options.h"
#include "render/engine_sdl.h"
#include "render/zunt_font.h"
#include "tests/render/engine_fixture.h"
#include "tests/render/render_env.h"
#include "toolkit/tovel_color.h"

using namespace render_test;

namespace {

class FontTest : public SdlEngineTest {
protected:
    // A failed ASSERT in the base SetUp returns from that function alone, so the check below stops
    // this one before it uses an engine that may not exist.
    void SetUp() override
    {
        SdlEngineTest::SetUp();
        if (HasFatalFailure())
            return;
        SDL_FillRect(engine->m_screen, nullptr, 0);
    }
    // The caller owns the font. The same number picks the picture and tells the font which kind of
    // sheet it gets.
    ZUNTFont* make(int picture)
    {
        return new ZUNTFont("Lumeth.pic", picture, new SpriteSDL("Lumeth.pic", picture));
    }
    // Top-left corner of the ink inside a screen rectangle, or (-1, -1).
    std::pair<int, int> inkIn(int x0, int y0, int w, int h)
    {
        // Scans row by row, so the result is the leftmost ink of the topmost inked row, not the
        // corner of a bounding box. Ink is judged by its red channel, so text must be drawn in a
        // colour that has red.
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                if (pixelAt(engine->m_screen, x, y).r)
                    return {x, y};
        return {-1, -1};
    }
};

}  // namespace

TEST_F(FontTest, GlyphMetricsFromTheSheet)
{
    std::unique_ptr<ZUNTFont> f(make(2));
    EXPECT_EQ(f->m_glyphWidth[int('A')], glyphWidthOf('A'));
    EXPECT_EQ(f->m_glyphHeight[int('A')], glyphHeightOf('A'));
    // Cells are 8 x 16, 32 to a row, starting at code 32: 'A' is 65, so cell 33, which is column 1
    // of row 1, at (8, 16).
    EXPECT_EQ(f->m_glyphX[int('A')], (('A' - 32) % 32) * 8);
    EXPECT_EQ(f->m_glyphY[int('A')], (('A' - 32) / 32) * 16);
    EXPECT_EQ(f->m_glyphWidth[127], 3);  // a cell without ink
    EXPECT_EQ(f->m_glyphHeight[127], 8);
    EXPECT_EQ(f->m_glyphWidth[int(' ')], 3);  // the space is 3 wide whatever its cell holds
    EXPECT_EQ(f->m_glyphHeight[10], 12);  // the line height
    EXPECT_EQ(f->m_glyphWidth[5], 0);  // codes below 32 have no glyph

    std::unique_ptr<ZUNTFont> mini(make(5));
    EXPECT_EQ(mini->m_glyphHeight[10], 12);
    // In picture 5 a glyph's height is cut at 8, though its line height is still 12.
    EXPECT_EQ(mini->m_glyphHeight[int('A')], std::min(glyphHeightOf('A'), 8));

    struct {
        int picture;
        int spacing;
    } spacings[] = {{2, 1}, {5, 0}, {7, 1}, {4, -1}};
    for (auto s : spacings) {
        std::unique_ptr<ZUNTFont> g(make(s.picture));
        EXPECT_EQ(g->getSpacing(), s.spacing) << s.picture;
    }
}

TEST_F(FontTest, WidthsOfLines)
{
    std::unique_ptr<ZUNTFont> f(make(2));
    const int a = glyphWidthOf('a'), b = glyphWidthOf('b'), c = glyphWidthOf('c');
    EXPECT_EQ(zuntfont_size("", f.get(), 10), 0);
    // One spacing of 1 follows each glyph, the last one included.
    EXPECT_EQ(zuntfont_size("ab", f.get(), 10), a + b + 2);
    // A line's width includes one spacing for the byte that ends it (a line feed is 0 wide).
    EXPECT_EQ(zuntfont_size("ab\nccc", f.get(), 10), std::max(a + b + 3, 3 * c + 3));
    EXPECT_EQ(zuntfont_size("ab\r\nccc", f.get(), 10), std::max(a + b + 3, 3 * c + 3));
    // The tab has no width of its own here but still brings a spacing: two glyphs and three
    // spacings.
    EXPECT_EQ(zuntfont_size("a\tb", f.get(), 10), a + b + 3);

    std::unique_ptr<ZUNTFont> game(make(4));
    // The spacing is -1 in picture 4, so each glyph counts one pixel less than its width.
    EXPECT_EQ(zuntfont_size("aaa", game.get(), 10), 3 * (a - 1));
}

TEST_F(FontTest, LineBreaksWhileRendering)
{
    std::unique_ptr<ZUNTFont> f(make(4));
    f->setColor(1, 0, 0);
    struct Case {
        const char* text;
        int secondY;
    } cases[] = {{"M\r\nM", 112}, {"M\n\rM", 112}, {"M\n\nM", 124}, {"M\rM", 112}};
    // A carriage return and a line feed in either order make one break, as does a lone carriage
    // return. With a line height of 12 the second line starts at 112, and after two line feeds at
    // 124.
    for (const Case& c : cases) {
        SDL_FillRect(engine->m_screen, nullptr, 0);
        zuntfont_render(c.text, f.get(), 10, 40, 100);
        // 'M' is 8 pixels high.
        EXPECT_EQ(inkIn(0, 0, 100, 109), (std::pair<int, int>{40, 100})) << c.text;
        EXPECT_EQ(inkIn(0, 109, 100, 100), (std::pair<int, int>{40, c.secondY})) << c.text;
    }

    // In "gamefont" each glyph advances by its width - 1.
    SDL_FillRect(engine->m_screen, nullptr, 0);
    zuntfont_render("MM", f.get(), 10, 40, 100);
    int w = glyphWidthOf('M');
    // The second 'M' starts at 40 + w - 1, so its last column is 40 + 2w - 2 and the column after
    // that must be blank.
    EXPECT_EQ(pixelAt(engine->m_screen, 40 + w - 2, 100).r, 255);
    EXPECT_EQ(pixelAt(engine->m_screen, 40 + 2 * w - 2, 100).r, 255);
    EXPECT_EQ(pixelAt(engine->m_screen, 40 + 2 * w - 1, 100).r, 0);

    // A tab at the start of a line moves nothing; later it moves by the advance modulo 15.
    SDL_FillRect(engine->m_screen, nullptr, 0);
    zuntfont_render("\tM", f.get(), 10, 40, 100);
    EXPECT_EQ(inkIn(0, 90, 200, 40), (std::pair<int, int>{40, 100}));
}

TEST_F(FontTest, ColourCache)
{
    std::unique_ptr<ZUNTFont> f(make(2));
    f->setColor(1, 1, 1);
    EXPECT_EQ(f->m_currentSprite, f->m_plainSprite.get());
    EXPECT_TRUE(f->m_colorCache.empty());

    f->setColor(0.2f, 0.4f, 0.6f);
    // The key packs the channels as 0xRRGGBB: 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153.
    EXPECT_EQ(f->m_currentKey, (51u << 16) | (102u << 8) | 153u);
    ASSERT_EQ(f->m_colorCache.size(), 1u);
    Sprite* made = f->m_currentSprite;
    f->resetColor();
    f->setColor(0.2f, 0.4f, 0.6f);
    EXPECT_EQ(f->m_colorCache.size(), 1u);
    // Asking again for a colour must give back the same sprite, not an equal copy.
    EXPECT_EQ(f->m_currentSprite, made);

    // The recoloured copy draws in its colour.
    zuntfont_render("A", f.get(), 10, 10, 10);
    EXPECT_EQ(pixelAt(engine->m_screen, 10, 10), (Rgba{51, 102, 153, 255}));

    tovelColor green(0, 1, 0, 0.5f);
    zuntfont_color(f.get(), &green);
    // The alpha of 0.5 leaves no trace in the key.
    EXPECT_EQ(f->m_currentKey, 0x00FF00u);

    // Without an engine the previous sheet stays.
    currentEngine = nullptr;
    f->setColor(0.8f, 0.8f, 0.8f);
    EXPECT_EQ(f->m_currentKey, 0xCCCCCCu);
    EXPECT_EQ(f->m_colorCache.size(), 2u);
    // Put back for the fixture's teardown. The checks since it was cleared are EXPECTs, so a
    // failure among them still reaches this line.
    currentEngine = engine;
}

TEST_F(FontTest, PlainSheetsOfSystemAndAafontAreTinted)
{
    engine->drawText("A", "system", 10, 10, 215);
    EXPECT_EQ(pixelAt(engine->m_screen, 10, 10), (Rgba{191, 191, 191, 255}));
    engine->drawText("A", "gamefont", 50, 10, 215);
    EXPECT_EQ(pixelAt(engine->m_screen, 50, 10), (Rgba{255, 255, 255, 255}));
}

TEST_F(FontTest, MissingOrBadGlyphSheetIsReported)
{
    struct Case {
        const char* file;
        int picture;
        const char* line;
    } cases[] = {
        {"Missing.pic", 2,
         "[E] [ZUNTFont::ZUNTFont] glyph sheet 2 of Missing.pic is missing or too small.\n"},
        // picture 1 (32 x 32) given as the sheet of "system"
        {"Lumeth.pic", 1, "[E] [ZUNTFont::ZUNTFont] glyph sheet 2 of Lumeth.pic is missing or too small.\n"},
        {"Lumeth.pic", 3, "[E] [ZUNTFont::ZUNTFont] index = 3.\n"},
    };
    for (const Case& c : cases) {
        // Capturing starts before the sprite is made, so its own messages may be in the output
        // too; the test therefore searches for the line instead of comparing the whole text.
        testing::internal::CaptureStdout();
        SpriteSDL* sheet = new SpriteSDL(c.file, c.picture);
        ZUNTFont font(c.file, c.picture == 1 ? 2 : c.picture, sheet);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(out.find(c.line), std::string::npos) << out;
        // Without a usable sheet the glyphs are 0 wide, which leaves three spacings. Drawing with
        // such a font must simply return.
        EXPECT_EQ(zuntfont_size("abc", &font, 10), 3 * font.getSpacing());
        zuntfont_render("abc", &font, 10, 0, 0);
    }
}
