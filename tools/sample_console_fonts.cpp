/*
 * Loads gzipped PSF console fonts and draws their characters into two picture sheets of white
 * glyphs, one plain and one with a dark outline. loadConsoleFont unpacks the file through a gzip
 * child process and fills the glyph bitmaps and the Unicode table. For each windows-1252 code,
 * compactGlyph finds the glyph through that table and squeezes its 12 rows into 10. The sheet
 * functions then shift the ink to the left of its cell, and skip codes that have no glyph or no
 * ink.
 */
#include "tools/sample_console_fonts.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

const char* const FONT_DIR = "/usr/share/consolefonts/";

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
        // The child's standard output becomes the pipe; after that both original descriptors are
        // surplus.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execlp("gzip", "gzip", "-dc", path.c_str(), static_cast<char*>(nullptr));
        // Reached only when gzip could not be started. _exit leaves the stdio buffers copied from
        // the parent unflushed, and the status 127 makes the parent's check fail.
        _exit(127);
    }
    // While the parent holds a write end open, read() would not report end of file and the loop
    // below would hang.
    close(fds[1]);
    uint8_t buffer[4096];
    ssize_t n;
    // The pipe is drained before waitpid, because gzip blocks on a full pipe and would not exit if
    // nobody read it.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.insert(out.end(), buffer, buffer + n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && !out.empty();
}

// Needs at + 3 to be inside d; there is no check here, so callers test the size first.
uint32_t le32(const std::vector<uint8_t>& d, size_t at)
{
    return static_cast<uint32_t>(d[at]) | (static_cast<uint32_t>(d[at + 1]) << 8) |
           (static_cast<uint32_t>(d[at + 2]) << 16) | (static_cast<uint32_t>(d[at + 3]) << 24);
}

// windows-1252 bytes 0x80..0x9F; 0 where the code page has no character.
const uint16_t CP1252_HIGH[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

uint32_t unicodeOf(int code)
{
    // Outside 0x80..0x9F the windows-1252 codes equal their Unicode code points.
    if (code >= 0x80 && code < 0xA0)
        return CP1252_HIGH[code - 0x80];
    return static_cast<uint32_t>(code);
}

int differingBits(uint8_t a, uint8_t b)
{
    int n = 0;
    // Each round clears the lowest set bit of the difference: 1100 and 1010 differ in 0110, which
    // takes two rounds.
    for (uint8_t v = a ^ b; v; v &= static_cast<uint8_t>(v - 1))
        ++n;
    return n;
}

// The leftmost and rightmost inked columns of a compact glyph; right is -1 without ink.
void inkColumns(const uint8_t rows[10], int& left, int& right)
{
    // Both start values lie outside columns 0 to 7, so the first inked pixel replaces them both.
    left = 8;
    right = -1;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 8; ++x)
            if (rows[y] & (1 << x)) {
                left = x < left ? x : left;
                right = x > right ? x : right;
            }
}

}  // namespace

int ConsoleFont::glyphFor(uint32_t codePoint) const
{
    // The first entry in table order wins when several glyphs claim the same code point.
    for (const auto& u : unicode)
        if (u.first == codePoint)
            return u.second;
    return -1;
}

bool ConsoleFont::ink(int glyph, int x, int y) const
{
    const std::vector<uint8_t>& g = glyphs[static_cast<size_t>(glyph)];
    // The highest bit of a byte is its leftmost pixel: x = 10 is byte 1 of the row, mask 0x20.
    // Positions past the glyph's data count as blank, but the glyph index itself is not checked.
    size_t at = static_cast<size_t>(y * bytesPerRow + x / 8);
    return at < g.size() && (g[at] & (0x80 >> (x % 8)));
}

// Glyphs and table entries are appended to font, so it should come in empty. On failure it may
// already hold the new width and height.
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
        // In this format a row is one byte, so the byte count of a glyph is also its height.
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
        // Rows are padded to whole bytes: a width of 12 takes 2.
        font.bytesPerRow = (font.width + 7) / 8;
        pos = headerSize;
    } else {
        fprintf(stderr, "zunt_sample_data: %s is not a PSF font\n", name.c_str());
        return false;
    }
    // Has to come before the copying loop, which slices d without further checks.
    if (charSize == 0 || count > 4096 || pos + count * charSize > d.size())
        return false;
    for (size_t i = 0; i < count; ++i, pos += charSize)
        font.glyphs.emplace_back(d.begin() + static_cast<long>(pos),
                                 d.begin() + static_cast<long>(pos + charSize));
    // Such a font loads, but with no table entries glyphFor finds nothing in it.
    if (!hasTable)
        return true;
    // pos now stands just behind the last bitmap, where the table holds one terminated list per
    // glyph, in glyph order.
    for (size_t glyph = 0; glyph < count && pos < d.size(); ++glyph) {
        // Once a sequence marker is met, the rest of this glyph's list describes combinations of
        // code points. They are read to reach the terminator but not stored, as glyphFor looks up
        // single code points.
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
                // The lead byte gives the number of continuation bytes, each adding six bits. E2
                // 82 AC has two: 0x02, then 0x82, then 0x20AC.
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

// Merges rows 0 and 1 and one pair among rows 4 to 9, which brings 12 rows down to 10. Only fonts
// 12 pixels high qualify, and the space (32) is left out. Columns beyond the eighth are dropped.
bool compactGlyph(const ConsoleFont& font, int code, uint8_t rows[10])
{
    if (font.height != 12 || code < 33 || code > 255)
        return false;
    const uint32_t cp = unicodeOf(code);
    // 0 marks a code the code page leaves undefined, so it must not be looked up as a code point.
    const int glyph = cp ? font.glyphFor(cp) : -1;
    if (glyph < 0)
        return false;
    uint8_t source[12];
    for (int y = 0; y < 12; ++y) {
        source[y] = 0;
        // The bit order turns round here: column x becomes bit x, so the leftmost pixel is the
        // lowest bit, as inkColumns and the sheets expect.
        for (int x = 0; x < font.width && x < 8; ++x)
            if (font.ink(glyph, x, y))
                source[y] = static_cast<uint8_t>(source[y] | (1 << x));
    }
    // Of the six rows from the small letters' top (row 4) to the baseline (row 9), the pair to
    // take as one: equal rows first, then the most alike; nearer the middle wins a tie.
    int best = 4, bestCost = 1 << 20;
    for (int r = 4; r <= 8; ++r) {
        // The distance term is 4, 2, 0, 2, 4 for r = 4 to 8. It stays below the 8 that one
        // differing bit costs, so it only decides between equally similar pairs. A remaining tie,
        // such as 5 against 7, goes to the upper pair.
        const int cost = differingBits(source[r], source[r + 1]) * 8 + std::abs(2 * r + 1 - 13);
        if (cost < bestCost) {
            best = r;
            bestCost = cost;
        }
    }
    int out = 0;
    rows[out++] = static_cast<uint8_t>(source[0] | source[1]);
    // With best = 6, row 7 is skipped because row 6 already contains it; the nine rows written
    // here and the merged top one fill all ten.
    for (int r = 2; r < 12; ++r) {
        if (r == best + 1)
            continue;
        rows[out++] = r == best ? static_cast<uint8_t>(source[r] | source[r + 1]) : source[r];
    }
    return true;
}

PicImage systemFontSheet(const ConsoleFont& font)
{
    PicImage sheet(8, 4);  // 256 x 128 pixels: seven rows of 32 cells of 8 x 16
    for (int code = 33; code < 256; ++code) {
        uint8_t rows[10];
        if (!compactGlyph(font, code, rows))
            continue;
        int left, right;
        inkColumns(rows, left, right);
        if (right < 0)
            continue;
        // Ink starts at column 0 of the cell, except that a glyph one column wide is put at column
        // 1.
        const int shift = left == right ? left - 1 : left;
        // Code 65 is cell 33: column 1 of row 1, so its corner is at (8, 16).
        const int cx = ((code - 32) % 32) * 8, cy = ((code - 32) / 32) * 16;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 8; ++x)
                if (rows[y] & (1 << x))
                    sheet.set(cx + x - shift, cy + y, 0xFFFFFF);
    }
    return sheet;
}

PicImage gameFontSheet(const ConsoleFont& font)
{
    const uint32_t CORE = 0xFFFFFF, OUTLINE = 0x101010;
    PicImage sheet(16, 4);  // 512 x 128 pixels: seven rows of 32 cells of 16 x 16
    for (int code = 33; code < 256; ++code) {
        uint8_t rows[10];
        if (!compactGlyph(font, code, rows))
            continue;
        int left, right;
        inkColumns(rows, left, right);
        if (right < 0)
            continue;
        // Puts the first inked column at x = 1, which leaves x = 0 free for the outline.
        const int shift = left - 1;
        const int cx = ((code - 32) % 32) * 16, cy = ((code - 32) / 32) * 16;
        // Answers false outside the glyph, so the neighbour scan below can step over its edges.
        auto core = [&](int x, int y) {
            const int sx = x + shift;
            return y >= 0 && y < 10 && sx >= 0 && sx < 8 && (rows[y] & (1 << sx));
        };
        // The eleventh row can hold only outline, below ink in the glyph's last row.
        for (int y = 0; y < 11; ++y)
            for (int x = 0; x < 8; ++x) {
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        edge = edge || core(x + dx, y + dy);
                // An inked pixel is among its own neighbours and sets edge too, so core must be
                // tested first or the glyph would be painted in the outline colour.
                if (core(x, y))
                    sheet.set(cx + x, cy + y, CORE);
                else if (edge)
                    sheet.set(cx + x, cy + y, OUTLINE);
            }
    }
    return sheet;
}
