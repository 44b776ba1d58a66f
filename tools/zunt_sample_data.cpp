// Writes a small set of game data files for trying the client without the game's own:
//   zunt_sample_data DIR   ->   DIR/Lumeth.dat, DIR/Lumeth.spr, DIR/Lumeth.pic
// Three glyph sheets are drawn from the Debian console fonts (package console-setup-linux), the
// small "minifont" from a table of its own (tools/sample_minifont.cpp).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"
#include "tools/sample_minifont.h"

namespace {

const char* const FONT_DIR = "/usr/share/consolefonts/";

// A console font: glyph bitmaps (one byte per row for fonts up to 8 wide) and the glyph of each
// Unicode code point.
struct ConsoleFont {
    int width = 0;
    int height = 0;
    int bytesPerRow = 1;
    std::vector<std::vector<uint8_t>> glyphs;
    std::vector<std::pair<uint32_t, int>> unicode;

    int glyphFor(uint32_t cp) const
    {
        for (const auto& u : unicode)
            if (u.first == cp)
                return u.second;
        return -1;
    }
    bool ink(int glyph, int x, int y) const
    {
        const std::vector<uint8_t>& g = glyphs[static_cast<size_t>(glyph)];
        size_t at = static_cast<size_t>(y * bytesPerRow + x / 8);
        return at < g.size() && (g[at] & (0x80 >> (x % 8)));
    }
};

// The bytes of a gzip file, decompressed by gzip itself (run directly, not through a shell).
bool gunzip(const std::string& path, std::vector<uint8_t>& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execlp("gzip", "gzip", "-dc", path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    uint8_t buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty();
}

uint32_t le32(const std::vector<uint8_t>& d, size_t at)
{
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

bool loadConsoleFont(const std::string& name, ConsoleFont& font)
{
    std::vector<uint8_t> d;
    if (!gunzip(FONT_DIR + name, d)) {
        fprintf(stderr, "zunt_sample_data: cannot read %s%s\n", FONT_DIR, name.c_str());
        return false;
    }
    size_t pos = 0;
    size_t count = 0;
    size_t charSize = 0;
    bool hasTable = false;
    bool psf2 = false;
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        count = (d[2] & 0x01) ? 512 : 256;
        hasTable = (d[2] & 0x06) != 0;
        charSize = d[3];
        font.width = 8;
        font.height = d[3];
        font.bytesPerRow = 1;
        pos = 4;
    } else if (d.size() >= 32 && le32(d, 0) == 0x864ab572) {
        psf2 = true;
        size_t headerSize = le32(d, 8);
        hasTable = le32(d, 12) & 1;
        count = le32(d, 16);
        charSize = le32(d, 20);
        font.height = static_cast<int>(le32(d, 24));
        font.width = static_cast<int>(le32(d, 28));
        font.bytesPerRow = (font.width + 7) / 8;
        pos = headerSize;
    } else {
        fprintf(stderr, "zunt_sample_data: %s is not a PSF font\n", name.c_str());
        return false;
    }
    if (charSize == 0 || count > 4096 || pos + count * charSize > d.size())
        return false;
    for (size_t i = 0; i < count; ++i, pos += charSize)
        font.glyphs.emplace_back(d.begin() + static_cast<long>(pos),
                                 d.begin() + static_cast<long>(pos + charSize));
    if (!hasTable)
        return true;
    for (size_t glyph = 0; glyph < count && pos < d.size(); ++glyph) {
        bool sequence = false;
        if (!psf2) {
            while (pos + 1 < d.size()) {
                uint32_t u = d[pos] | (d[pos + 1] << 8);
                pos += 2;
                if (u == 0xFFFF)
                    break;
                if (u == 0xFFFE)
                    sequence = true;
                else if (!sequence)
                    font.unicode.emplace_back(u, static_cast<int>(glyph));
            }
        } else {
            while (pos < d.size()) {
                uint8_t b = d[pos];
                if (b == 0xFF) {
                    ++pos;
                    break;
                }
                if (b == 0xFE) {
                    sequence = true;
                    ++pos;
                    continue;
                }
                int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                uint32_t u = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
                ++pos;
                for (int k = 0; k < extra && pos < d.size(); ++k, ++pos)
                    u = (u << 6) | (d[pos] & 0x3F);
                if (!sequence)
                    font.unicode.emplace_back(u, static_cast<int>(glyph));
            }
        }
    }
    return true;
}

// windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
const uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t unicodeOf(int code)
{
    if (code >= 0x80 && code < 0xA0)
        return CP1252_HIGH[code - 0x80];
    return static_cast<uint32_t>(code);
}

// Glyph sheet: codes 32..255 in rows of 32 cells. With a shadow, each glyph gets a dark copy one
// pixel right and down, drawn first. The font's rows from firstRow on go to the top of the cell.
// Packed, each glyph moves left until its ink starts in the cell's first column (a glyph one column
// wide in the second), so the measured widths follow the ink and narrow letters take less room.
PicImage glyphSheet(const ConsoleFont& font, int cellW, int cellH, int tilesHigh, bool shadow, uint32_t ink,
                    int firstRow = 0, bool packed = false)
{
    PicImage sheet(cellW, tilesHigh);
    int rows = font.height - firstRow < cellH ? font.height - firstRow : cellH;
    const int columns = font.width < 8 ? font.width : 8;
    for (int code = 33; code < 256; ++code) {
        uint32_t cp = unicodeOf(code);
        int glyph = cp ? font.glyphFor(cp) : -1;
        if (glyph < 0 && font.unicode.empty() && code < 128)
            glyph = code;
        if (glyph < 0)
            continue;
        int cx = ((code - 32) % 32) * cellW;
        int cy = ((code - 32) / 32) * cellH;
        if (cy + cellH > sheet.height())
            continue;
        int shift = 0;
        if (packed) {
            int left = columns, right = -1;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x)
                    if (font.ink(glyph, x, y + firstRow)) {
                        left = x < left ? x : left;
                        right = x > right ? x : right;
                    }
            if (right >= 0)
                shift = left == right ? left - 1 : left;
        }
        for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
            int d = pass == 0 ? 1 : 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < columns; ++x) {
                    const int to = x - shift + d;
                    if (font.ink(glyph, x, y + firstRow) && to >= 0 && to < 8 && y + d < cellH)
                        sheet.set(cx + to, cy + y + d, pass == 0 ? 0x101010 : ink);
                }
        }
    }
    return sheet;
}

uint32_t g_seed = 12345;
int noise(int range)
{
    g_seed = g_seed * 1103515245u + 12345u;
    return static_cast<int>((g_seed >> 16) % static_cast<uint32_t>(range));
}

uint32_t rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

void bevel(PicImage& p, int x, int y, int w, int h, uint32_t face, uint32_t light, uint32_t dark)
{
    p.fillRect(x, y, w, h, face);
    p.fillRect(x, y, w, 1, light);
    p.fillRect(x, y, 1, h, light);
    p.fillRect(x, y + h - 1, w, 1, dark);
    p.fillRect(x + w - 1, y, 1, h, dark);
}

void arrow(PicImage& p, int x, int y, int dir, uint32_t colour)
{
    for (int i = 0; i < 4; ++i) {
        int a = 2 + i, len = 8 - 2 * i;
        for (int j = 0; j < len; ++j) {
            int px = x + 2 + i + j, py = y + a;
            if (dir == 0) {
                px = x + 2 + i + j;
                py = y + 7 - i;
            }
            if (dir == 1) {
                px = x + 2 + i + j;
                py = y + 4 + i;
            }
            if (dir == 2) {
                px = x + 7 - i;
                py = y + 2 + i + j;
            }
            if (dir == 3) {
                px = x + 4 + i;
                py = y + 2 + i + j;
            }
            p.set(px, py, colour);
        }
    }
}

// A 5 x 5 symbol, row by row from the top, bit 4 the leftmost pixel of a row.
typedef uint8_t Symbol[5];
const Symbol SYMBOL_PLUS = {0x04, 0x04, 0x1F, 0x04, 0x04};
const Symbol SYMBOL_MINUS = {0x00, 0x00, 0x1F, 0x00, 0x00};
const Symbol SYMBOL_CROSS = {0x11, 0x0A, 0x04, 0x0A, 0x11};
const Symbol SYMBOL_BAR = {0x00, 0x00, 0x00, 0x00, 0x1F};
const Symbol SYMBOL_BOX = {0x1F, 0x11, 0x11, 0x11, 0x1F};
const Symbol SYMBOL_LEFT = {0x02, 0x06, 0x0E, 0x06, 0x02};
const Symbol SYMBOL_RIGHT = {0x08, 0x0C, 0x0E, 0x0C, 0x08};

void symbol(PicImage& p, int x, int y, const Symbol& rows, uint32_t colour)
{
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (rows[row] & (0x10 >> column))
                p.set(x + column, y + row, colour);
}

// The symbol of a picture button: a few have their meaning, the others a dot pattern of their
// entry number, so that no two entries look alike.
void iconSymbol(int entry, Symbol& out)
{
    const uint8_t* fixed = nullptr;
    switch (entry) {
    case 0: fixed = SYMBOL_PLUS; break;
    case 1: fixed = SYMBOL_MINUS; break;
    case 12: fixed = SYMBOL_LEFT; break;
    case 13: fixed = SYMBOL_RIGHT; break;
    case 23: fixed = SYMBOL_CROSS; break;
    case 24: fixed = SYMBOL_BAR; break;
    case 26: fixed = SYMBOL_BOX; break;
    default: break;
    }
    for (int row = 0; row < 5; ++row)
        out[row] = fixed ? fixed[row] : 0;
    if (fixed)
        return;
    // Entry + 1 in binary on a 3 x 3 grid of dots two pixels apart.
    const int bits = entry + 1;
    for (int i = 0; i < 9; ++i)
        if (bits & (1 << i))
            out[(i / 3) * 2] |= static_cast<uint8_t>(0x10 >> ((i % 3) * 2));
}

// A picture button face: raised, or sunk with its symbol one pixel right and down.
void iconFace(PicImage& p, int entry, int x, int y, int w, int h, bool pressed)
{
    if (pressed)
        bevel(p, x, y, w, h, rgb(70, 66, 60), rgb(40, 36, 32), rgb(150, 142, 130));
    else
        bevel(p, x, y, w, h, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
    Symbol rows;
    iconSymbol(entry, rows);
    const int d = pressed ? 1 : 0;
    symbol(p, x + (w - 5) / 2 + d, y + (h - 5) / 2 + d, rows,
           pressed ? rgb(200, 190, 170) : rgb(230, 220, 200));
}

// The picture buttons' rectangles: normal x, y, size, pressed x, y.
struct IconPlace {
    int x, y, w, h, pressedX, pressedY;
};
const IconPlace ICON_PLACES[] = {
    {2, 98, 20, 20, 2, 118},      {22, 98, 20, 20, 22, 118},    {42, 98, 20, 20, 42, 118},
    {62, 98, 20, 20, 62, 118},    {82, 98, 20, 20, 82, 118},    {102, 98, 20, 20, 102, 118},
    {122, 98, 20, 20, 122, 118},  {142, 98, 20, 20, 142, 118},  {162, 98, 20, 20, 162, 118},
    {182, 98, 20, 20, 182, 118},  {202, 98, 20, 20, 202, 118},  {312, 128, 20, 20, 332, 128},
    {240, 232, 20, 20, 280, 232}, {260, 232, 20, 20, 300, 232}, {208, 146, 16, 16, 208, 162},
    {224, 146, 16, 16, 224, 162}, {240, 146, 16, 16, 240, 162}, {256, 146, 16, 16, 256, 162},
    {272, 146, 16, 16, 272, 162}, {288, 146, 16, 16, 288, 162}, {258, 114, 16, 16, 258, 130},
    {274, 114, 16, 16, 274, 130}, {290, 114, 16, 16, 290, 130}, {222, 98, 12, 12, 222, 110},
    {234, 98, 12, 12, 234, 110},  {246, 98, 12, 12, 246, 110},  {308, 158, 12, 12, 308, 170},
};

// The window frame's title rows: a blue gradient with a light top and a dark bottom line.
uint32_t titleRow(int row)
{
    if (row == 0)
        return rgb(110, 124, 160);
    if (row == 16)
        return rgb(18, 22, 32);
    return rgb(64 - row, 76 - row, 114 - 2 * row);
}

// The UI sheet: a piece at every rectangle the skin cuts for a widget (backgrounds, frames, buttons,
// scrollbar, text and check boxes, tabs, picture buttons) and the two cursors. The creature status
// icons' places are left to their own drawing.
PicImage uiSheet()
{
    PicImage p(12, 9, rgb(58, 50, 42));
    // background tile, with the frame panel's right and bottom strips beside it
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            int v = 66 + noise(14) - ((x % 32 == 0 || y % 24 == 0) ? 14 : 0);
            p.set(x, y, rgb(v, v - 4, v - 10));
        }
    p.fillRect(0, 96, 96, 2, rgb(30, 26, 22));
    p.fillRect(0, 98, 2, 96, rgb(30, 26, 22));
    // window frame: title corners and edge at y 183, side edges at x 256 and 260, bottom row at y 193
    const uint32_t frame = rgb(44, 52, 74), frameLight = rgb(110, 124, 160), frameDark = rgb(18, 22, 32);
    for (int row = 0; row < 17; ++row)
        p.fillRect(106, 183 + row, 104, 1, titleRow(row));
    p.fillRect(106, 183, 1, 17, frameLight);
    p.fillRect(113, 183, 1, 17, frameDark);
    p.fillRect(256, 0, 8, 96, frame);
    p.fillRect(256, 0, 1, 96, frameLight);
    p.fillRect(263, 0, 1, 96, frameDark);
    p.fillRect(2, 193, 104, 4, frame);
    p.fillRect(2, 196, 104, 1, frameDark);
    p.fillRect(98, 193, 1, 3, frameLight);
    p.fillRect(105, 193, 1, 4, frameDark);
    // popup corners and its top and bottom edge
    bevel(p, 98, 201, 6, 6, rgb(90, 90, 90), rgb(150, 150, 150), rgb(40, 40, 40));
    p.fillRect(2, 211, 96, 3, rgb(90, 90, 90));
    p.fillRect(2, 212, 96, 1, rgb(140, 140, 140));
    // frame panel and active tab, inactive tab, tab bar
    bevel(p, 114, 200, 96, 18, rgb(70, 62, 52), rgb(110, 100, 86), rgb(30, 26, 22));
    bevel(p, 210, 200, 96, 18, rgb(52, 46, 40), rgb(80, 72, 64), rgb(30, 26, 22));
    bevel(p, 210, 182, 100, 18, rgb(50, 44, 38), rgb(80, 72, 64), rgb(30, 26, 22));
    // buttons, normal and pressed
    bevel(p, 174, 138, 34, 20, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
    bevel(p, 174, 158, 34, 20, rgb(70, 66, 60), rgb(40, 36, 32), rgb(150, 142, 130));
    // scrollbar: thumb, arrows (normal at y 64/76, pressed at 122/134), track
    bevel(p, 220, 64, 12, 12, rgb(110, 104, 96), rgb(160, 152, 140), rgb(40, 36, 32));
    const int arrows[4][3] = {{232, 64, 0}, {244, 64, 1}, {232, 76, 2}, {244, 76, 3}};
    for (const auto& a : arrows) {
        bevel(p, a[0], a[1], 12, 12, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
        arrow(p, a[0], a[1], a[2], rgb(230, 220, 200));
        bevel(p, a[0] + 2, a[1] + 58, 12, 12, rgb(70, 66, 60), rgb(40, 36, 32), rgb(150, 142, 130));
        arrow(p, a[0] + 2, a[1] + 58, a[2], rgb(230, 220, 200));
    }
    p.fillRect(264, 0, 12, 96, rgb(36, 32, 28));
    p.fillRect(264, 0, 1, 96, rgb(20, 18, 16));
    p.fillRect(275, 0, 1, 96, rgb(80, 72, 64));
    // text box, and the check box ticked
    bevel(p, 308, 96, 12, 12, rgb(16, 16, 16), rgb(40, 40, 40), rgb(120, 120, 120));
    bevel(p, 308, 108, 12, 12, rgb(24, 24, 24), rgb(40, 40, 40), rgb(120, 120, 120));
    for (int i = 0; i < 6; ++i) {
        p.set(311 + i, 111 + i, rgb(220, 220, 220));
        p.set(316 - i, 111 + i, rgb(220, 220, 220));
    }
    // item slot, minimap picture
    bevel(p, 186, 64, 34, 34, rgb(28, 26, 24), rgb(16, 14, 12), rgb(90, 84, 76));
    bevel(p, 131, 138, 43, 43, rgb(20, 20, 20), rgb(60, 60, 60), rgb(110, 110, 110));
    for (int i = 4; i < 39; i += 6)
        p.fillRect(131 + i, 138 + 4, 1, 35, rgb(36, 60, 36));
    // main-menu panel: left, right and centre at y 214, top and bottom rows at x 43, corners at x 44
    const uint32_t menu = rgb(74, 62, 48), menuLight = rgb(120, 104, 84), menuDark = rgb(36, 30, 24);
    p.fillRect(0, 214, 5, 32, menu);
    p.fillRect(0, 214, 1, 32, menuLight);
    p.fillRect(6, 214, 5, 32, menu);
    p.fillRect(10, 214, 1, 32, menuDark);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int v = noise(8);
            p.set(11 + x, 214 + y, rgb(72 + v, 60 + v, 46 + v));
        }
    p.fillRect(43, 214, 32, 5, menu);
    p.fillRect(43, 214, 32, 1, menuLight);
    p.fillRect(43, 219, 32, 5, menu);
    p.fillRect(43, 223, 32, 1, menuDark);
    p.fillRect(44, 226, 10, 10, menu);
    p.fillRect(44, 226, 10, 1, menuLight);
    p.fillRect(44, 226, 1, 10, menuLight);
    p.fillRect(53, 226, 1, 10, menuDark);
    p.fillRect(44, 235, 10, 1, menuDark);
    // picture buttons
    for (size_t i = 0; i < sizeof ICON_PLACES / sizeof ICON_PLACES[0]; ++i) {
        const IconPlace& c = ICON_PLACES[i];
        iconFace(p, static_cast<int>(i), c.x, c.y, c.w, c.h, false);
        iconFace(p, static_cast<int>(i), c.pressedX, c.pressedY, c.w, c.h, true);
    }
    // arrow cursor at (290, 12), 11 x 19: black outline, white inside
    p.fillRect(286, 8, 48, 28, SPR_CLEAR);
    for (int y = 0; y < 17; ++y) {
        int w = y < 11 ? y + 1 : 11 - (y - 10);
        if (y >= 11)
            w = 4;
        for (int x = 0; x < w && x < 11; ++x) {
            bool edge = x == 0 || x == w - 1 || y == 16;
            p.set(290 + x, 12 + y, edge ? 0x000000 : 0xFFFFFF);
        }
    }
    for (int x = 0; x < 11; ++x)
        p.set(290 + x, 12 + 11, 0x000000);
    // crosshair cursor at (310, 12), 19 x 19, hot spot 9, 9
    for (int i = 0; i < 19; ++i) {
        if (i >= 7 && i <= 11)
            continue;
        p.set(310 + 9, 12 + i, 0xFFFFFF);
        p.set(310 + i, 12 + 9, 0xFFFFFF);
        p.set(310 + 8, 12 + i, 0x000000);
        p.set(310 + i, 12 + 8, 0x000000);
    }
    return p;
}

PicImage background()
{
    PicImage p(20, 15);
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            int v = 20 + y * 40 / p.height() + noise(6);
            p.set(x, y, rgb(v, v + 8, v + 24));
        }
    return p;
}

// Eight 32 x 32 frames, frame 0 the darkest: (8 - k) of every 8 rows black, spread evenly. Whole
// rows keep every block far below the block size limit.
PicImage lightFrames()
{
    PicImage p(8, 1);
    for (int k = 0; k < 8; ++k)
        for (int y = 0; y < 32; ++y)
            if ((y + 1) * (8 - k) / 8 != y * (8 - k) / 8)
                p.fillRect(32 * k, y, 32, 1, 0x000000);
    return p;
}

// A standing figure in template colours: head yellow, body red, legs green, feet blue; the
// drawn sprite is the same figure in greys.
void figure(SprImage& drawn, SprImage& templ, int dir)
{
    struct Part {
        int x, y, w, h;
        uint32_t tmpl;
        uint32_t grey;
    } parts[] = {
        {12, 3, 8, 8, 0xFFFF00, 0xE0C8B0},
        {10, 11, 12, 10, 0xFF0000, 0xD0D0D0},
        {11, 21, 10, 7, 0x00FF00, 0xC0C0C0},
        {10, 28, 12, 3, 0x0000FF, 0x909090},
    };
    for (const Part& p : parts) {
        drawn.fillRect(p.x, p.y, p.w, p.h, p.grey);
        templ.fillRect(p.x, p.y, p.w, p.h, p.tmpl);
    }
    int eye = dir == 1 ? 18 : dir == 3 ? 13 : -1;
    if (dir == 2) {
        drawn.fillRect(14, 6, 1, 1, 0x202020);
        drawn.fillRect(17, 6, 1, 1, 0x202020);
    } else if (eye >= 0) {
        drawn.fillRect(eye, 6, 1, 1, 0x202020);
    }
    drawn.fillRect(10, 11, 12, 1, 0x606060);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        fprintf(stderr, "usage: zunt_sample_data DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    const DatSignatureRow& row = datSignatureRowAt(16);  // 8.54

    ConsoleFont vga16, terminus16, terminus12;
    if (!loadConsoleFont("Lat15-VGA16.psf.gz", vga16) ||
        !loadConsoleFont("Lat15-Terminus16.psf.gz", terminus16) ||
        !loadConsoleFont("Lat15-Terminus12x6.psf.gz", terminus12))
        return 1;

    // Sprites: 1 empty, 2..9 the icon outfit (four directions, figure and template), 10 grass.
    SprFile spr(row.spr);
    int empty = spr.addEmpty();
    std::vector<uint16_t> outfitSprites;
    for (int dir4 = 0; dir4 < 4; ++dir4) {
        SprImage drawn, templ;
        figure(drawn, templ, dir4);
        outfitSprites.push_back(static_cast<uint16_t>(spr.add(drawn)));
        outfitSprites.push_back(static_cast<uint16_t>(spr.add(templ)));
    }
    SprImage grass;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            grass.set(x, y, rgb(40 + noise(20), 110 + noise(40), 30 + noise(20)));
    int grassId = spr.add(grass);

    DatFile dat(DatLayout::V780, row.dat);
    DatObject& ground = dat.addItem();
    ground.ground = true;
    ground.groundSpeed = 150;
    ground.minimap = true;
    ground.minimapColor = 24;
    ground.spriteIds = {static_cast<uint16_t>(grassId)};
    for (int i = 1; i < 58; ++i)
        dat.addOutfit().spriteIds = {static_cast<uint16_t>(empty)};
    DatObject& icon = dat.addOutfit();
    icon.setSize(1, 1, 2, 4, 1, 1, 1);
    icon.spriteIds = outfitSprites;
    dat.addEffect().spriteIds = {static_cast<uint16_t>(empty)};
    dat.addMissile().spriteIds = {static_cast<uint16_t>(empty)};

    PicFile pic(row.pic);
    pic.add(background());  // 0 main menu background
    pic.add(PicImage(1, 1, 0x000000));  // 1 not used
    // 2 "system": packed, so that the widest captions of fixed-size widgets fit them
    pic.add(glyphSheet(terminus16, 8, 16, 4, false, 0xFFFFFF, 0, true));
    pic.add(uiSheet());  // 3 UI sheet
    pic.add(glyphSheet(vga16, 16, 16, 4, true, 0xF0F0F0));  // 4 "gamefont"
    pic.add(miniFontSheet(0xFFFFFF));  // 5 "minifont"
    pic.add(lightFrames());  // 6 light frames
    // 7 "aafont": small letters whose ink (its first row is blank) fits the 11-pixel check-box labels
    pic.add(glyphSheet(terminus12, 8, 16, 4, false, 0xFFFFFF, 1));

    if (!writeDatFile(dir + "/Lumeth.dat", dat) || !writeSprFile(dir + "/Lumeth.spr", spr) ||
        !writePicFile(dir + "/Lumeth.pic", pic)) {
        fprintf(stderr, "zunt_sample_data: cannot write the data files into %s\n", dir.c_str());
        return 1;
    }
    printf("Wrote %s/Lumeth.dat, %s/Lumeth.spr and %s/Lumeth.pic\n", dir.c_str(), dir.c_str(), dir.c_str());
    return 0;
}
