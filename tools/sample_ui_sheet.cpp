#include "tools/sample_ui_sheet.h"

#include <string>

#include "toolkit/widgets/skin_icon_places.h"

namespace {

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

// A 5 x 5 symbol, row by row from the top, '#' for ink.
typedef const char* Symbol[5];
const Symbol SYMBOL_PLUS = {"..#..", "..#..", "#####", "..#..", "..#.."};
const Symbol SYMBOL_MINUS = {".....", ".....", "#####", ".....", "....."};
const Symbol SYMBOL_CROSS = {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"};
const Symbol SYMBOL_BAR = {".....", ".....", ".....", ".....", "#####"};
const Symbol SYMBOL_BOX = {"#####", "#...#", "#...#", "#...#", "#####"};
const Symbol SYMBOL_LEFT = {"...#.", "..##.", ".###.", "..##.", "...#."};
const Symbol SYMBOL_RIGHT = {".#...", ".##..", ".###.", ".##..", ".#..."};
const Symbol SYMBOL_UP = {"..#..", ".###.", "#.#.#", "..#..", "..#.."};
const Symbol SYMBOL_DOWN = {"..#..", "..#..", "#.#.#", ".###.", "..#.."};
const Symbol SYMBOL_QUESTION = {".###.", "#...#", "..##.", ".....", "..#.."};
const Symbol SYMBOL_HEART = {".#.#.", "#####", "#####", ".###.", "..#.."};
const Symbol SYMBOL_DROP = {"..#..", ".###.", "#####", "#####", ".###."};
const Symbol SYMBOL_STAR = {"..#..", "#####", ".###.", ".#.#.", "#...#"};
const Symbol SYMBOL_FLAME = {"..#..", ".##..", ".###.", "#####", ".###."};
const Symbol SYMBOL_BOLT = {"...#.", "..#..", ".###.", "..#..", ".#..."};
const Symbol SYMBOL_SKULL = {".###.", "#.#.#", "#####", ".###.", ".#.#."};
const Symbol SYMBOL_SWORD = {"....#", "...#.", "#.#..", ".#...", "#.#.."};
const Symbol SYMBOL_SHIELD = {"#####", "#...#", "#...#", ".#.#.", "..#.."};
const Symbol SYMBOL_SWIRL = {".###.", "#....", "#.##.", "#..#.", ".##.."};
const Symbol SYMBOL_SNOW = {"#.#.#", ".###.", "##.##", ".###.", "#.#.#"};
const Symbol SYMBOL_EYE = {".....", ".###.", "#.#.#", ".###.", "....."};
const Symbol SYMBOL_MOON = {".##..", "#....", "#....", "#....", ".##.."};
const Symbol SYMBOL_TICK = {"....#", "...#.", "#.#..", ".#...", "....."};
const Symbol SYMBOL_CIRCLE = {".###.", "#...#", "#...#", "#...#", ".###."};
const Symbol SYMBOL_DIAMOND = {"..#..", ".#.#.", "#...#", ".#.#.", "..#.."};
const Symbol SYMBOL_WAVE = {".....", ".#.#.", "#.#.#", ".....", "....."};
const Symbol SYMBOL_SWAP = {"#....", "####.", ".....", ".####", "....#"};

void symbol(PicImage& p, int x, int y, const Symbol& rows, uint32_t colour)
{
    for (int row = 0; row < 5; ++row)
        for (int column = 0; column < 5; ++column)
            if (rows[row][column] == '#')
                p.set(x + column, y + row, colour);
}

// The symbol of a picture button: most have one of their meaning, the others a dot pattern of
// their entry number, so that no two entries look alike.
void iconSymbol(int entry, char out[5][6])
{
    const Symbol* fixed = nullptr;
    switch (entry) {
    case 0: fixed = &SYMBOL_PLUS; break;
    case 1: fixed = &SYMBOL_MINUS; break;
    case 2: fixed = &SYMBOL_UP; break;
    case 3: fixed = &SYMBOL_DOWN; break;
    case 10: fixed = &SYMBOL_QUESTION; break;
    case 12: fixed = &SYMBOL_LEFT; break;
    case 13: fixed = &SYMBOL_RIGHT; break;
    case 23: fixed = &SYMBOL_CROSS; break;
    case 24: fixed = &SYMBOL_BAR; break;
    case 26: fixed = &SYMBOL_BOX; break;
    default: break;
    }
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 5; ++column)
            out[row][column] = fixed ? (*fixed)[row][column] : '.';
        out[row][5] = '\0';
    }
    if (fixed)
        return;
    // Entry + 1 in binary on a 3 x 3 grid of dots two pixels apart.
    const int bits = entry + 1;
    for (int i = 0; i < 9; ++i)
        if (bits & (1 << i))
            out[(i / 3) * 2][(i % 3) * 2] = '#';
}

// A picture button face: raised, or sunk with its symbol one pixel right and down.
void iconFace(PicImage& p, int entry, int x, int y, int w, int h, bool pressed)
{
    if (pressed)
        bevel(p, x, y, w, h, rgb(70, 66, 60), rgb(40, 36, 32), rgb(150, 142, 130));
    else
        bevel(p, x, y, w, h, rgb(96, 90, 82), rgb(150, 142, 130), rgb(40, 36, 32));
    char rows[5][6];
    iconSymbol(entry, rows);
    const Symbol symbolRows = {rows[0], rows[1], rows[2], rows[3], rows[4]};
    const int d = pressed ? 1 : 0;
    symbol(p, x + (w - 5) / 2 + d, y + (h - 5) / 2 + d, symbolRows,
           pressed ? rgb(200, 190, 170) : rgb(230, 220, 200));
}

// The window frame's title rows: a blue gradient with a light top and a dark bottom line.
uint32_t titleRow(int row)
{
    if (row == 0)
        return rgb(110, 124, 160);
    if (row == 16)
        return rgb(18, 22, 32);
    return rgb(64 - row, 76 - row, 114 - 2 * row);
}

// A badge: a framed square of one colour with a symbol in its middle, its light and dark edges
// taken from its own colour.
void badge(PicImage& p, int x, int y, int size, uint32_t face, const Symbol& rows, uint32_t ink)
{
    const int r = static_cast<int>(face >> 16), g = static_cast<int>((face >> 8) & 0xFF),
              b = static_cast<int>(face & 0xFF);
    bevel(p, x, y, size, size, face, rgb(r + 60, g + 60, b + 60), rgb(r / 3, g / 3, b / 3));
    symbol(p, x + (size - 5) / 2, y + (size - 5) / 2, rows, ink);
}

// Digits three wide and five high, for the numbers of the empty equipment slots.
const char* const DIGITS[10][5] = {
    {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"}, {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"}, {"###", "#.#", "###", "..#", "###"},
};

// The empty-slot picture of an equipment slot: a sunk square with the slot's number, each digit
// three pixels a dot, centred.
void emptySlot(PicImage& p, int x, int y, int slot)
{
    bevel(p, x, y, 32, 32, rgb(40, 36, 32), rgb(24, 22, 20), rgb(78, 72, 64));
    const std::string number = std::to_string(slot);
    const int width = static_cast<int>(number.size()) * 12 - 3;
    int left = x + (32 - width) / 2;
    for (char c : number) {
        for (int row = 0; row < 5; ++row)
            for (int column = 0; column < 3; ++column)
                if (DIGITS[c - '0'][row][column] == '#')
                    p.fillRect(left + 3 * column, y + 9 + 3 * row, 3, 3, rgb(104, 96, 84));
        left += 12;
    }
}

// A bar strip 90 x 11: a dark frame around a face lit at its top and shaded at its bottom.
void barStrip(PicImage& p, int x, int y, uint32_t light, uint32_t face, uint32_t shade)
{
    p.fillRect(x, y, 90, 11, rgb(16, 14, 12));
    p.fillRect(x + 1, y + 1, 88, 9, face);
    p.fillRect(x + 1, y + 1, 88, 2, light);
    p.fillRect(x + 1, y + 8, 88, 2, shade);
}

struct IconSpot {
    int x, y;
    uint32_t face;
    const Symbol* symbol;
};

}  // namespace

int SampleNoise::next(int range)
{
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(range));
}

uint32_t rgb(int r, int g, int b)
{
    auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
    return (c(r) << 16) | (c(g) << 8) | c(b);
}

PicImage uiSheet(SampleNoise& noise)
{
    PicImage p(12, 10, rgb(58, 50, 42));
    // background tile, with the frame panel's right and bottom strips beside it
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            int v = 66 + noise.next(14) - ((x % 32 == 0 || y % 24 == 0) ? 14 : 0);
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
            int v = noise.next(8);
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
    // (the entries that show one picture in both states are used by no widget and left as they are)
    for (int i = 0; i < SKIN_ICON_PLACE_COUNT; ++i) {
        const SkinIconPlace& c = SKIN_ICON_PLACES[i];
        if (!c.hasPressedPicture())
            continue;
        iconFace(p, i, c.x, c.y, c.w, c.h, false);
        iconFace(p, i, c.pressedX, c.pressedY, c.w, c.h, true);
    }
    // arrow cursor at (290, 12), 11 x 19: black outline, white inside
    p.fillRect(290, 12, 11, 19, SPR_CLEAR);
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
    p.fillRect(310, 12, 19, 19, SPR_CLEAR);
    for (int i = 0; i < 19; ++i) {
        if (i >= 7 && i <= 11)
            continue;
        p.set(310 + 9, 12 + i, 0xFFFFFF);
        p.set(310 + i, 12 + 9, 0xFFFFFF);
        p.set(310 + 8, 12 + i, 0x000000);
        p.set(310 + i, 12 + 8, 0x000000);
    }

    // The empty equipment slots: picture k at (96 + 32 (k mod 5), 32 (k div 5)), shown by the
    // slot of this number.
    const int SLOT_OF_PICTURE[10] = {2, 1, 3, 6, 5, 4, 7, 9, 10, 8};
    for (int k = 0; k < 10; ++k)
        emptySlot(p, 96 + 32 * (k % 5), 32 * (k / 5), SLOT_OF_PICTURE[k]);
    // Health and mana: the empty bar at (96, 64), the full ones below it, their icons at x 220.
    barStrip(p, 96, 64, rgb(70, 64, 58), rgb(50, 45, 40), rgb(34, 30, 27));
    barStrip(p, 96, 75, rgb(240, 110, 100), rgb(200, 36, 30), rgb(128, 20, 16));
    barStrip(p, 96, 86, rgb(110, 150, 250), rgb(40, 76, 220), rgb(20, 40, 136));
    const char* const HEART[9] = {".##...##.", "####.####", "#########", "#########", ".#######.",
                                  "..#####..", "...###...", "....#....", "........."};
    const char* const DROP[9] = {"....#....", "...###...", "..#####..", ".#######.", ".#######.",
                                 "#########", "#########", ".#######.", "..#####.."};
    p.fillRect(220, 76, 12, 22, rgb(28, 26, 24));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x) {
            if (HEART[y][x] == '#')
                p.set(221 + x, 77 + y, y < 2 && x % 4 == 1 ? rgb(250, 150, 150) : rgb(220, 30, 30));
            if (DROP[y][x] == '#')
                p.set(221 + x, 88 + y, y > 4 && x < 3 ? rgb(150, 190, 255) : rgb(50, 100, 240));
        }
    // The status bar and the 9 x 9 pictures drawn on it: status icons, skulls, the mark.
    bevel(p, 98, 240, 108, 13, rgb(30, 27, 24), rgb(18, 16, 14), rgb(84, 76, 68));
    const IconSpot STATUS[] = {
        {279, 32, rgb(40, 150, 40), &SYMBOL_DROP},      {288, 32, rgb(220, 110, 20), &SYMBOL_FLAME},
        {297, 32, rgb(200, 180, 20), &SYMBOL_BOLT},     {306, 32, rgb(200, 90, 160), &SYMBOL_SWIRL},
        {279, 41, rgb(60, 120, 220), &SYMBOL_CIRCLE},   {288, 41, rgb(120, 120, 120), &SYMBOL_CROSS},
        {297, 41, rgb(30, 170, 190), &SYMBOL_UP},       {306, 41, rgb(190, 30, 30), &SYMBOL_SWORD},
        {279, 59, rgb(30, 60, 170), &SYMBOL_WAVE},      {279, 68, rgb(170, 210, 240), &SYMBOL_SNOW},
        {279, 77, rgb(140, 60, 200), &SYMBOL_EYE},      {279, 86, rgb(70, 30, 90), &SYMBOL_MOON},
        {307, 148, rgb(30, 130, 110), &SYMBOL_DIAMOND}, {310, 191, rgb(140, 90, 40), &SYMBOL_TICK},
        {310, 182, rgb(150, 200, 40), &SYMBOL_STAR},    {288, 50, rgb(220, 200, 40), &SYMBOL_SKULL},
        {279, 50, rgb(40, 170, 40), &SYMBOL_SKULL},     {297, 50, rgb(230, 230, 230), &SYMBOL_SKULL},
        {306, 50, rgb(200, 30, 30), &SYMBOL_SKULL},     {342, 200, rgb(220, 120, 20), &SYMBOL_SKULL},
        {251, 218, rgb(230, 130, 40), &SYMBOL_DIAMOND},
    };
    for (const IconSpot& s : STATUS)
        badge(p, s.x, s.y, 9, s.face, *s.symbol, s.face == rgb(230, 230, 230) ? 0x202020 : 0xFFFFFF);
    // Over the creatures, 11 x 11: party shields, skulls and emblems.
    const IconSpot CREATURE[] = {
        {76, 236, rgb(220, 190, 30), &SYMBOL_SHIELD},  {87, 236, rgb(50, 90, 220), &SYMBOL_SHIELD},
        {65, 236, rgb(200, 200, 200), &SYMBOL_SHIELD}, {54, 236, rgb(230, 150, 20), &SYMBOL_STAR},
        {87, 214, rgb(40, 150, 220), &SYMBOL_STAR},    {76, 214, rgb(40, 170, 60), &SYMBOL_SHIELD},
        {179, 261, rgb(40, 170, 60), &SYMBOL_STAR},    {168, 261, rgb(120, 120, 120), &SYMBOL_SHIELD},
        {65, 225, rgb(220, 200, 40), &SYMBOL_SKULL},   {54, 225, rgb(40, 170, 40), &SYMBOL_SKULL},
        {76, 225, rgb(230, 230, 230), &SYMBOL_SKULL},  {87, 225, rgb(200, 30, 30), &SYMBOL_SKULL},
        {98, 297, rgb(220, 120, 20), &SYMBOL_SKULL},   {287, 218, rgb(40, 170, 60), &SYMBOL_CIRCLE},
        {298, 218, rgb(200, 40, 40), &SYMBOL_CIRCLE},  {309, 218, rgb(60, 100, 220), &SYMBOL_CIRCLE},
    };
    for (const IconSpot& s : CREATURE)
        badge(p, s.x, s.y, 11, s.face, *s.symbol, s.face == rgb(230, 230, 230) ? 0x202020 : 0xFFFFFF);
    // The VIP types' icons 1 to 10, 12 x 12: 1..5 on line 72 and 6..10 on line 84 at x 289 + 12 k.
    const IconSpot VIP[] = {
        {289, 72, rgb(200, 40, 60), &SYMBOL_HEART},   {301, 72, rgb(220, 180, 30), &SYMBOL_STAR},
        {313, 72, rgb(110, 110, 110), &SYMBOL_SKULL}, {325, 72, rgb(170, 40, 30), &SYMBOL_SWORD},
        {337, 72, rgb(50, 90, 200), &SYMBOL_SHIELD},  {289, 84, rgb(70, 40, 120), &SYMBOL_MOON},
        {301, 84, rgb(120, 190, 230), &SYMBOL_SNOW},  {313, 84, rgb(220, 100, 20), &SYMBOL_FLAME},
        {325, 84, rgb(30, 100, 200), &SYMBOL_DROP},   {337, 84, rgb(40, 150, 90), &SYMBOL_EYE},
    };
    for (const IconSpot& s : VIP)
        badge(p, s.x, s.y, 12, s.face, *s.symbol, 0xFFFFFF);
    // The trade window's icon.
    badge(p, 325, 60, 12, rgb(170, 130, 40), SYMBOL_SWAP, 0xFFFFFF);
    return p;
}
