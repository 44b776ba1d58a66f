#include "tools/sample_minifont.h"

#include <string>
#include <vector>

namespace {

const int CELL = 8;

// One glyph: its rows from row `top` down, separated by blanks; '#' is ink, and the first
// character of a row stands in the cell's second column.
struct MiniGlyph {
    int code;
    int top;
    const char* rows;
};

// clang-format off
const MiniGlyph GLYPHS[] = {
    {'!', 1, "# # # . #"},
    {'"', 1, "#.# #.#"},
    {'#', 1, ".#.#. ##### .#.#. ##### .#.#."},
    {'$', 0, ".#. .## #.. .#. ..# ##. .#."},
    {'%', 1, "#...# ...#. ..#.. .#... #...#"},
    {'&', 1, ".#.. #.#. .#.. #.#. .#.#"},
    {'\'', 1, "# #"},
    {'(', 1, ".# #. #. #. .#"},
    {')', 1, "#. .# .# .# #."},
    {'*', 2, "#.# .#. #.#"},
    {'+', 2, ".#. ### .#."},
    {',', 5, ".# #."},
    {'-', 3, "###"},
    {'.', 5, "#"},
    {'/', 1, "..# ..# .#. #.. #.."},
    {'0', 1, ".#. #.# #.# #.# .#."},
    {'1', 1, ".#. ##. .#. .#. ###"},
    {'2', 1, "##. ..# .#. #.. ###"},
    {'3', 1, "##. ..# .#. ..# ##."},
    {'4', 1, "#.# #.# ### ..# ..#"},
    {'5', 1, "### #.. ##. ..# ##."},
    {'6', 1, ".## #.. ##. #.# .#."},
    {'7', 1, "### ..# .#. .#. .#."},
    {'8', 1, ".#. #.# .#. #.# .#."},
    {'9', 1, ".#. #.# .## ..# ##."},
    {':', 3, "# . #"},
    {';', 3, ".# .. .# #."},
    {'<', 1, "..# .#. #.. .#. ..#"},
    {'=', 2, "### ... ###"},
    {'>', 1, "#.. .#. ..# .#. #.."},
    {'?', 1, "##. ..# .#. ... .#."},
    {'@', 1, ".##. #..# #.## #.## #... .##."},
    {'A', 1, ".##. #..# #### #..# #..#"},
    {'B', 1, "###. #..# ###. #..# ###."},
    {'C', 1, ".### #... #... #... .###"},
    {'D', 1, "###. #..# #..# #..# ###."},
    {'E', 1, "#### #... ###. #... ####"},
    {'F', 1, "#### #... ###. #... #..."},
    {'G', 1, ".### #... #.## #..# .###"},
    {'H', 1, "#..# #..# #### #..# #..#"},
    {'I', 1, "### .#. .#. .#. ###"},
    {'J', 1, "..## ...# ...# #..# .##."},
    {'K', 1, "#..# #.#. ##.. #.#. #..#"},
    {'L', 1, "#.. #.. #.. #.. ###"},
    {'M', 1, "#...# ##.## #.#.# #...# #...#"},
    {'N', 1, "#..# ##.# #.## #..# #..#"},
    {'O', 1, ".##. #..# #..# #..# .##."},
    {'P', 1, "###. #..# ###. #... #..."},
    {'Q', 1, ".##. #..# #..# #.#. .#.#"},
    {'R', 1, "###. #..# ###. #.#. #..#"},
    {'S', 1, ".### #... .##. ...# ###."},
    {'T', 1, "### .#. .#. .#. .#."},
    {'U', 1, "#..# #..# #..# #..# .##."},
    {'V', 1, "#.# #.# #.# #.# .#."},
    {'W', 1, "#...# #...# #.#.# ##.## #...#"},
    {'X', 1, "#.# #.# .#. #.# #.#"},
    {'Y', 1, "#.# #.# .#. .#. .#."},
    {'Z', 1, "#### ...# .##. #... ####"},
    {'[', 1, "## #. #. #. ##"},
    {'\\', 1, "#.. #.. .#. ..# ..#"},
    {']', 1, "## .# .# .# ##"},
    {'^', 1, ".#. #.#"},
    {'_', 6, "####"},
    {'`', 1, "#. .#"},
    {'a', 2, ".## #.# #.# .##"},
    {'b', 1, "#.. ##. #.# #.# ##."},
    {'c', 2, ".## #.. #.. .##"},
    {'d', 1, "..# .## #.# #.# .##"},
    {'e', 2, ".## ### #.. .##"},
    {'f', 1, "..# .#. ### .#. .#."},
    {'g', 2, ".## #.# #.# .## ..# ##."},
    {'h', 1, "#.. ##. #.# #.# #.#"},
    {'i', 0, "# . # # # #"},
    {'j', 0, ".# .. .# .# .# .# .# #."},
    {'k', 1, "#.. #.# ##. #.# #.#"},
    {'l', 1, "# # # # #"},
    {'m', 2, "##.#. #.#.# #.#.# #.#.#"},
    {'n', 2, "##. #.# #.# #.#"},
    {'o', 2, ".#. #.# #.# .#."},
    {'p', 2, "##. #.# #.# ##. #.. #.."},
    {'q', 2, ".## #.# #.# .## ..# ..#"},
    {'r', 2, "#.# ##. #.. #.."},
    {'s', 2, ".## ##. ..# ##."},
    {'t', 1, "#. ## #. #. .#"},
    {'u', 2, "#.# #.# #.# .##"},
    {'v', 2, "#.# #.# #.# .#."},
    {'w', 2, "#...# #...# #.#.# .#.#."},
    {'x', 2, "#.# .#. .#. #.#"},
    {'y', 2, "#.# #.# #.# .## ..# ##."},
    {'z', 2, "### ..# .#. ###"},
    {'{', 1, ".## .#. ##. .#. .##"},
    {'|', 1, "# # # # # #"},
    {'}', 1, "##. .#. .## .#. ##."},
    {'~', 2, ".#.# #.#."},
    {0x80, 1, ".### #... ###. #... .###"},   // euro sign
    {0x85, 5, "#.#.#"},                      // ellipsis
    {0x8B, 2, ".# #. .#"},
    {0x91, 1, "#. .#"},
    {0x92, 1, ".# #."},
    {0x93, 1, "#.# #.#"},
    {0x94, 1, "#.# #.#"},
    {0x95, 3, "## ##"},                      // bullet
    {0x96, 3, "###"},                        // en dash
    {0x97, 3, "#####"},                      // em dash
    {0x9B, 2, "#. .# #."},
    {0xA1, 1, "# . # # #"},
    {0xAB, 2, ".#.# #.#. .#.#"},
    {0xB0, 1, ".#. #.# .#."},
    {0xB1, 1, ".#. ### .#. ... ###"},
    {0xB7, 3, "#"},
    {0xBB, 2, "#.#. .#.# #.#."},
    {0xBF, 1, ".#. ... .#. #.. .##"},
    {0xD7, 2, "#.# .#. #.#"},
    {0xDF, 1, ".#. #.# ##. #.# ##. #.."},  // sharp s
    {0xF7, 1, ".#. ... ### ... .#."},
};
// clang-format on

enum Accent { GRAVE, ACUTE, CIRCUMFLEX, TILDE, DIAERESIS, RING, CARON, CEDILLA };

// Each accent over a small letter three columns wide (rows 0 and 1), over a capital four or three
// columns wide (row 0); the cedilla hangs under the letter (rows 6 and 7) in every form.
struct AccentForm {
    const char* small;
    const char* capital4;
    const char* capital3;
};
// clang-format off
const AccentForm ACCENTS[] = {
    {"#.. .#.", ".#..", "#.."},  // grave
    {"..# .#.", "..#.", "..#"},  // acute
    {".#. #.#", ".##.", ".#."},  // circumflex
    {".## ##.", "####", "###"},  // tilde
    {"#.# ...", "#..#", "#.#"},  // diaeresis
    {"### #.#", ".##.", ".#."},  // ring
    {"#.# .#.", ".##.", ".#."},  // caron
    {".#. #..", ".#.. #...", ".#. #.."},  // cedilla
};
// clang-format on

// A letter with an accent: the base letter's glyph with the accent drawn over or under it.
struct Accented {
    int code;
    int base;
    Accent accent;
};
// The small i loses its dot and takes a stem in its middle column, wide enough for the accents.
const int DOTLESS_I = 1;
const MiniGlyph DOTLESS_I_GLYPH = {DOTLESS_I, 2, ".#. .#. .#. .#."};

// clang-format off
const Accented ACCENTED[] = {
    {0x8A, 'S', CARON}, {0x8E, 'Z', CARON}, {0x9A, 's', CARON}, {0x9E, 'z', CARON},
    {0x9F, 'Y', DIAERESIS}, {0xC0, 'A', GRAVE}, {0xC1, 'A', ACUTE}, {0xC2, 'A', CIRCUMFLEX},
    {0xC3, 'A', TILDE}, {0xC4, 'A', DIAERESIS}, {0xC5, 'A', RING}, {0xC7, 'C', CEDILLA},
    {0xC8, 'E', GRAVE}, {0xC9, 'E', ACUTE}, {0xCA, 'E', CIRCUMFLEX}, {0xCB, 'E', DIAERESIS},
    {0xCC, 'I', GRAVE}, {0xCD, 'I', ACUTE}, {0xCE, 'I', CIRCUMFLEX}, {0xCF, 'I', DIAERESIS},
    {0xD1, 'N', TILDE}, {0xD2, 'O', GRAVE}, {0xD3, 'O', ACUTE}, {0xD4, 'O', CIRCUMFLEX},
    {0xD5, 'O', TILDE}, {0xD6, 'O', DIAERESIS}, {0xD9, 'U', GRAVE}, {0xDA, 'U', ACUTE},
    {0xDB, 'U', CIRCUMFLEX}, {0xDC, 'U', DIAERESIS}, {0xDD, 'Y', ACUTE}, {0xE0, 'a', GRAVE},
    {0xE1, 'a', ACUTE}, {0xE2, 'a', CIRCUMFLEX}, {0xE3, 'a', TILDE}, {0xE4, 'a', DIAERESIS},
    {0xE5, 'a', RING}, {0xE7, 'c', CEDILLA}, {0xE8, 'e', GRAVE}, {0xE9, 'e', ACUTE},
    {0xEA, 'e', CIRCUMFLEX}, {0xEB, 'e', DIAERESIS}, {0xEC, DOTLESS_I, GRAVE}, {0xED, DOTLESS_I, ACUTE},
    {0xEE, DOTLESS_I, CIRCUMFLEX}, {0xEF, DOTLESS_I, DIAERESIS}, {0xF1, 'n', TILDE}, {0xF2, 'o', GRAVE},
    {0xF3, 'o', ACUTE}, {0xF4, 'o', CIRCUMFLEX}, {0xF5, 'o', TILDE}, {0xF6, 'o', DIAERESIS},
    {0xF9, 'u', GRAVE}, {0xFA, 'u', ACUTE}, {0xFB, 'u', CIRCUMFLEX}, {0xFC, 'u', DIAERESIS},
    {0xFD, 'y', ACUTE}, {0xFF, 'y', DIAERESIS},
};
// clang-format on

const MiniGlyph* glyphOf(int code)
{
    if (code == DOTLESS_I)
        return &DOTLESS_I_GLYPH;
    for (const MiniGlyph& g : GLYPHS)
        if (g.code == code)
            return &g;
    return nullptr;
}

// The widest row of a glyph, in columns.
int widthOf(const char* rows)
{
    int widest = 0, run = 0;
    for (const char* p = rows;; ++p) {
        if (*p == ' ' || *p == '\0') {
            widest = run > widest ? run : widest;
            run = 0;
            if (*p == '\0')
                return widest;
        } else {
            ++run;
        }
    }
}

// Draws rows into the cell of a code, from row `top` and column 1 + `left`.
void drawRows(PicImage& sheet, int code, int top, int left, const char* rows, uint32_t ink)
{
    const int x0 = ((code - 32) % 32) * CELL + 1 + left;
    const int y0 = ((code - 32) / 32) * CELL + top;
    int x = 0, y = 0;
    for (const char* p = rows; *p; ++p) {
        if (*p == ' ') {
            ++y;
            x = 0;
            continue;
        }
        if (*p == '#' && y0 + y < ((code - 32) / 32 + 1) * CELL)
            sheet.set(x0 + x, y0 + y, ink);
        ++x;
    }
}

// The rows of a glyph.
std::vector<std::string> rowsOf(const char* rows)
{
    std::vector<std::string> out(1);
    for (const char* p = rows; *p; ++p) {
        if (*p == ' ')
            out.emplace_back();
        else
            out.back() += *p;
    }
    return out;
}

// Draws rows into a cell of a sheet of cells w x h, from row `top` and column `left`.
void drawCellRows(PicImage& sheet, int cellW, int cellH, int code, int top, int left,
                  const std::vector<std::string>& rows, uint32_t ink)
{
    const int x0 = ((code - 32) % 32) * cellW + left;
    const int y0 = ((code - 32) / 32) * cellH + top;
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#' && top + static_cast<int>(y) < cellH)
                sheet.set(x0 + static_cast<int>(x), y0 + static_cast<int>(y), ink);
}

// The aafont's form of a glyph of the table: capitals, digits and ascenders seven rows high from
// row 0 (two rows of the table's five drawn twice), small letters five rows from row 2 (one row
// twice), descenders one row, row 7; marks and punctuation as in the table, one row lower to the
// new baseline, or at the top when they stand there. A few letters have forms of their own.
struct AaGlyph {
    int top;
    std::vector<std::string> rows;
};

// clang-format off
const MiniGlyph AA_OWN_FORMS[] = {
    {'e', 2, ".#. #.# ### #.. .##"},
    {'s', 2, ".## #.. .#. ..# ##."},
    {'x', 2, "#.# #.# .#. #.# #.#"},
    {'z', 2, "### ..# .#. #.. ###"},
    {'g', 2, ".## #.# #.# .## ..# ##."},
    {'y', 2, "#.# #.# #.# .## ..# ##."},
    {'i', 0, "# . # # # # #"},
    {':', 3, "# . . #"},
    {';', 3, ".# .. .. .# #."},
    {0xDF, 0, ".#. #.# #.# ##. #.# ##. #.."},
};
// clang-format on

// The two rows (of five) a tall glyph draws twice; the second and the fourth unless the shape
// asks for others.
void doubledRows(int code, int& first, int& second)
{
    first = 1;
    second = 3;
    switch (code) {
    case 'b':
    case 'd':
    case 'h':
    case 'l':
    case 't':
    case 0xB1:
        first = 0;
        second = 2;
        break;
    case 'k':
    case 'W':
    case '!':
        first = 0;
        second = 1;
        break;
    case 'N':
    case 'J':
    case 'Q':
    case 'V': second = 2; break;
    case 'R':
    case 'P': second = 4; break;
    case 'M':
        first = 3;
        second = 4;
        break;
    case '1':
    case 0xA1:
    case 0xBF:
        first = 2;
        second = 3;
        break;
    default: break;
    }
}

AaGlyph aaGlyphOf(const MiniGlyph& g)
{
    for (const MiniGlyph& own : AA_OWN_FORMS)
        if (own.code == g.code)
            return {own.top, rowsOf(own.rows)};
    std::vector<std::string> rows = rowsOf(g.rows);
    auto twice = [&](int at) { rows.insert(rows.begin() + at, rows[static_cast<size_t>(at)]); };
    if (g.top == 1 && rows.size() == 5) {
        int first, second;
        doubledRows(g.code, first, second);
        twice(second);
        twice(first);
        return {0, rows};
    }
    if (g.top == 1 && rows.size() == 6) {
        twice(2);
        return {0, rows};
    }
    if (g.top == 2 && rows.size() == 4) {
        twice(g.code == 'r' ? 2 : 1);
        return {2, rows};
    }
    if (g.top == 2 && rows.size() == 6) {
        rows.erase(rows.begin() + 4);
        twice(1);
        return {2, rows};
    }
    if (g.top == 0)
        return {0, rows};
    if (g.top <= 1 && rows.size() <= 3)
        return {0, rows};
    return {g.top + 1, rows};
}

}  // namespace

PicImage miniFontSheet(uint32_t ink)
{
    PicImage sheet(CELL, 2);  // 256 x 64 pixels: seven rows of 32 cells
    for (const MiniGlyph& g : GLYPHS)
        drawRows(sheet, g.code, g.top, 0, g.rows, ink);
    for (const Accented& a : ACCENTED) {
        const MiniGlyph* base = glyphOf(a.base);
        if (!base)
            continue;
        drawRows(sheet, a.code, base->top, 0, base->rows, ink);
        const AccentForm& form = ACCENTS[a.accent];
        const bool capital = a.base >= 'A' && a.base <= 'Z';
        const int width = widthOf(base->rows);
        if (a.accent == CEDILLA)
            drawRows(sheet, a.code, 6, 0, capital ? form.capital4 : form.small, ink);
        else if (!capital)
            drawRows(sheet, a.code, 0, 0, form.small, ink);
        else
            drawRows(sheet, a.code, 0, 0, width >= 4 ? form.capital4 : form.capital3, ink);
    }
    return sheet;
}

PicImage aaFontSheet(uint32_t ink)
{
    const int CELL_W = 8, CELL_H = 16;
    PicImage sheet(8, 4);  // 256 x 128 pixels: seven rows of 32 cells of 8 x 16
    // A glyph one column wide stands in the second column, every other one from the first.
    auto leftOf = [](const std::vector<std::string>& rows) {
        size_t widest = 0;
        for (const std::string& row : rows)
            widest = row.size() > widest ? row.size() : widest;
        return widest == 1 ? 1 : 0;
    };
    for (const MiniGlyph& g : GLYPHS) {
        const AaGlyph a = aaGlyphOf(g);
        drawCellRows(sheet, CELL_W, CELL_H, g.code, a.top, leftOf(a.rows), a.rows, ink);
    }
    // An accent over a small letter in rows 0 and 1; over a capital, drawn then five rows high from
    // row 2, in row 0; a cedilla in row 7.
    for (const Accented& a : ACCENTED) {
        const MiniGlyph* base = glyphOf(a.base);
        if (!base)
            continue;
        const bool capital = a.base >= 'A' && a.base <= 'Z';
        const AccentForm& form = ACCENTS[a.accent];
        AaGlyph letter = capital && a.accent != CEDILLA ? AaGlyph{2, rowsOf(base->rows)} : aaGlyphOf(*base);
        const int left = leftOf(letter.rows);
        drawCellRows(sheet, CELL_W, CELL_H, a.code, letter.top, left, letter.rows, ink);
        std::vector<std::string> accent;
        if (a.accent == CEDILLA)
            accent = {rowsOf(capital ? form.capital4 : form.small)[0]};
        else if (!capital)
            accent = rowsOf(form.small);
        else
            accent = rowsOf(widthOf(base->rows) >= 4 ? form.capital4 : form.capital3);
        drawCellRows(sheet, CELL_W, CELL_H, a.code, a.accent == CEDILLA ? 7 : 0, left, accent, ink);
    }
    return sheet;
}
