/*
 * Converts text between windows-1252 and UTF-8 or Latin-1, one character at a time by way of its
 * Unicode code point. The public functions pair a reading step (codePointOf or decodeUtf8) with a
 * writing step (appendUtf8 or byteOf); Latin-1 needs neither, as its bytes are their own code
 * points. HIGH_BLOCK serves both directions, by index when reading and by search when writing, so
 * the two cannot disagree.
 */
#include "platform/windows1252.h"

#include <cstdint>

namespace platform {

namespace {

// Code points of the bytes 0x80..0x9F; the rest of 0xA0..0xFF equals Latin-1.
const uint16_t HIGH_BLOCK[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

uint32_t codePointOf(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return HIGH_BLOCK[byte - 0x80];
    return byte;
}

// The windows-1252 byte for a code point, or '?' when it has none.
char byteOf(uint32_t codePoint)
{
    // 0x80..0x9F is left to the table search below: code point 0x81 is found there, 0x80 is not.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return char(codePoint);
    for (int i = 0; i < 32; ++i)
        if (HIGH_BLOCK[i] == codePoint)
            return char(0x80 + i);
    return '?';
}

// Three bytes are enough, since codePointOf yields nothing above 0x2122. The euro sign, 0x20AC,
// becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[pos]; returns its length, or 0 when it is malformed
// (truncated, overlong, a surrogate or beyond U+10FFFF).
size_t decodeUtf8(const std::string& text, size_t pos, uint32_t& cp)
{
    const unsigned char lead = static_cast<unsigned char>(text[pos]);
    size_t length;
    // The smallest code point that needs this length; a lower result is overlong, as E0 80 80
    // would be.
    uint32_t minimum;
    if (lead < 0x80) {
        cp = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        minimum = 0x80;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        minimum = 0x800;
        cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        minimum = 0x10000;
        cp = lead & 0x07;
    } else {
        return 0;
    }
    // The caller keeps pos below size(), so the subtraction cannot wrap.
    if (text.size() - pos < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::string windows1252ToUtf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text)
        appendUtf8(out, codePointOf(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8ToWindows1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        uint32_t cp = 0;
        const size_t length = decodeUtf8(text, pos, cp);
        if (length == 0) {
            // Only one byte is skipped, so decoding resumes at the next valid lead: a cut-off E2
            // 82 gives two '?', a well-formed character without a windows-1252 byte gives one.
            out += '?';
            ++pos;
        } else {
            out += byteOf(cp);
            pos += length;
        }
    }
    return out;
}

std::string windows1252ToLatin1(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const uint32_t cp = codePointOf(static_cast<unsigned char>(c));
        // Byte 0x80 (0x20AC) becomes '?', while 0x81 keeps its value.
        out += cp <= 0xFF ? char(cp) : '?';
    }
    return out;
}

std::string latin1ToWindows1252(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        out += byteOf(static_cast<unsigned char>(c));
    return out;
}

}  // namespace platform
