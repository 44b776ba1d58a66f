// Writes a small set of game data files for trying the client without the game's own:
//   zunt_sample_data DIR   ->   DIR/Lumeth.dat, DIR/Lumeth.spr, DIR/Lumeth.pic
// The glyph sheets are drawn from the Debian console fonts (package console-setup-linux).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/data_writers/dat_writer.h"
#include "tools/data_writers/pic_writer.h"
#include "tools/data_writers/spr_writer.h"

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
// pixel right and down, drawn first.
PicImage glyphSheet(const ConsoleFont& font, int cellW, int cellH, int tilesHigh, bool shadow, uint32_t ink)
{
    PicImage sheet(cellW, tilesHigh);
    int rows = font.height < cellH ? font.height : cellH;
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
        for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
            int d = pass == 0 ? 1 : 0;
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < 8 && x < font.width; ++x)
                    if (font.ink(glyph, x, y) && x + d < 8 && y + d < cellH)
                        sheet.set(cx + x + d, cy + y + d, pass == 0 ? 0x101010 : ink);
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

// The UI sheet: the pieces the skin cuts (backgrounds, frames, buttons, scrollbar, text box, tabs,
// icon buttons) and the two cursors.
PicImage uiSheet()
{
    PicImage p(12, 9, rgb(58, 50, 42));
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            int v = 66 + noise(14) - ((x % 32 == 0 || y % 24 == 0) ? 14 : 0);
            p.set(x, y, rgb(v, v - 4, v - 10));
        }
    p.fillRect(0, 96, 96, 2, rgb(30, 26, 22));
    p.fillRect(0, 98, 2, 96, rgb(30, 26, 22));
    // window frame
    p.fillRect(106, 183, 104, 17, rgb(44, 52, 74));
    p.fillRect(106, 183, 104, 1, rgb(96, 108, 140));
    p.fillRect(106, 199, 104, 1, rgb(20, 24, 34));
    p.fillRect(256, 0, 8, 96, rgb(44, 52, 74));
    p.fillRect(256, 0, 1, 96, rgb(96, 108, 140));
    p.fillRect(263, 0, 1, 96, rgb(20, 24, 34));
    p.fillRect(2, 193, 104, 4, rgb(44, 52, 74));
    p.fillRect(2, 196, 104, 1, rgb(20, 24, 34));
    // popup and frame panel strips
    p.fillRect(98, 201, 6, 6, rgb(90, 90, 90));
    p.fillRect(2, 211, 96, 3, rgb(90, 90, 90));
    bevel(p, 114, 200, 96, 18, rgb(70, 62, 52), rgb(110, 100, 86), rgb(30, 26, 22));
    p.fillRect(98, 195, 8, 2, rgb(30, 26, 22));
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
    // text box and check boxes
    bevel(p, 308, 96, 12, 12, rgb(16, 16, 16), rgb(40, 40, 40), rgb(120, 120, 120));
    bevel(p, 308, 108, 12, 12, rgb(24, 24, 24), rgb(40, 40, 40), rgb(120, 120, 120));
    for (int i = 0; i < 6; ++i) {
        p.set(310 + i, 110 + i, rgb(220, 220, 220));
        p.set(315 - i, 110 + i, rgb(220, 220, 220));
    }
    bevel(p, 308, 120, 12, 12, rgb(24, 24, 24), rgb(40, 40, 40), rgb(120, 120, 120));
    // item slot, minimap frame, main-menu panel, tabs
    bevel(p, 186, 64, 34, 34, rgb(28, 26, 24), rgb(16, 14, 12), rgb(90, 84, 76));
    bevel(p, 131, 138, 43, 43, rgb(20, 20, 20), rgb(60, 60, 60), rgb(110, 110, 110));
    bevel(p, 0, 214, 54, 32, rgb(74, 62, 48), rgb(120, 104, 84), rgb(36, 30, 24));
    bevel(p, 210, 182, 100, 18, rgb(50, 44, 38), rgb(80, 72, 64), rgb(30, 26, 22));
    bevel(p, 210, 200, 96, 18, rgb(52, 46, 40), rgb(80, 72, 64), rgb(30, 26, 22));
    // icon buttons: a row of normal faces at y 98, pressed at 118, and the others the skin names
    for (int x = 2; x < 222; x += 20) {
        bevel(p, x, 98, 20, 20, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
        p.fillRect(x + 7, 105, 6, 6, rgb(200, 190, 170));
        bevel(p, x, 118, 20, 20, rgb(70, 66, 60), rgb(40, 36, 32), rgb(150, 142, 130));
        p.fillRect(x + 8, 126, 6, 6, rgb(200, 190, 170));
    }
    for (int x : {312, 240, 260}) {
        bevel(p, x, x == 312 ? 128 : 232, 20, 20, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
        bevel(p, x + (x == 312 ? 20 : 40), x == 312 ? 128 : 232, 20, 20, rgb(70, 66, 60), rgb(40, 36, 32),
              rgb(150, 142, 130));
    }
    for (int x = 208; x < 256; x += 16) {
        bevel(p, x, 146, 16, 16, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
        bevel(p, x, 162, 16, 16, rgb(70, 66, 60), rgb(40, 36, 32), rgb(150, 142, 130));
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

    ConsoleFont vga16, terminus16, vga8;
    if (!loadConsoleFont("Lat15-VGA16.psf.gz", vga16) ||
        !loadConsoleFont("Lat15-Terminus16.psf.gz", terminus16) ||
        !loadConsoleFont("Lat15-VGA8.psf.gz", vga8))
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
    pic.add(glyphSheet(vga16, 8, 16, 4, false, 0xFFFFFF));  // 2 "system"
    pic.add(uiSheet());  // 3 UI sheet
    pic.add(glyphSheet(vga16, 16, 16, 4, true, 0xF0F0F0));  // 4 "gamefont"
    pic.add(glyphSheet(vga8, 8, 8, 2, false, 0xFFFFFF));  // 5 "minifont"
    pic.add(lightFrames());  // 6 light frames
    pic.add(glyphSheet(terminus16, 8, 16, 4, false, 0xFFFFFF));  // 7 "aafont"

    if (!writeDatFile(dir + "/Lumeth.dat", dat) || !writeSprFile(dir + "/Lumeth.spr", spr) ||
        !writePicFile(dir + "/Lumeth.pic", pic)) {
        fprintf(stderr, "zunt_sample_data: cannot write the data files into %s\n", dir.c_str());
        return 1;
    }
    printf("Wrote %s/Lumeth.dat, %s/Lumeth.spr and %s/Lumeth.pic\n", dir.c_str(), dir.c_str(), dir.c_str());
    return 0;
}
