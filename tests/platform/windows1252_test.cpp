/*
 * Pins down the conversions between windows-1252, UTF-8 and Latin-1. Toward UTF-8 each byte from 1
 * to 255 has a form of its own, so the round trip is lossless; the other ways put a question mark
 * where the target has no such character, and one for each byte of malformed UTF-8.
 */
#include "platform/windows1252.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string allBytes()
{
    std::string bytes;
    // An int counter can reach 256 and end the loop; an unsigned char would wrap to 0.
    for (int b = 1; b < 256; ++b)
        bytes += char(b);
    return bytes;
}

TEST(Windows1252, EveryByteSurvivesUtf8RoundTrip)
{
    const std::string bytes = allBytes();
    const std::string utf8 = platform::windows1252ToUtf8(bytes);
    // Bytes from 0x80 up grow to two or three in UTF-8, so an identity function would fail here.
    EXPECT_NE(utf8, bytes);
    EXPECT_EQ(platform::utf8ToWindows1252(utf8), bytes);
}

TEST(Windows1252, ConvertsToAndFromUtf8)
{
    struct Case {
        const char* cp1252;
        const char* utf8;
    };
    const Case cases[] = {
        {"plain ASCII", "plain ASCII"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign
        {"\x93quoted\x94", "\xE2\x80\x9Cquoted\xE2\x80\x9D"},  // curly quotes
        {"\x8A\x9A\x9F", "\xC5\xA0\xC5\xA1\xC5\xB8"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined in windows-1252
        {"caf\xE9 \xA0\xFF", "caf\xC3\xA9 \xC2\xA0\xC3\xBF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::windows1252ToUtf8(c.cp1252), c.utf8) << c.cp1252;
        EXPECT_EQ(platform::utf8ToWindows1252(c.utf8), c.cp1252) << c.cp1252;
    }
}

TEST(Windows1252, UnmappableOrMalformedUtf8BecomesQuestionMarks)
{
    struct Case {
        // std::string rather than a C string, so the last case can carry a NUL in its middle.
        std::string utf8;
        std::string cp1252;
    };
    const Case cases[] = {
        {"\xE4\xB8\xAD", "?"},  // CJK character
        {"\xF0\x9F\x98\x80!", "?!"},  // emoji
        {"\xC2\x80", "?"},  // C1 control that windows-1252 gives to the euro sign
        {"a\xC3", "a?"},  // truncated at the end
        {"\xC0\xAF", "??"},  // overlong "/"
        {"\xED\xA0\x80", "???"},  // UTF-16 surrogate
        {"\xF4\x90\x80\x80", "????"},  // beyond U+10FFFF
        {"\x80x", "?x"},  // stray continuation byte
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::utf8ToWindows1252(c.utf8), c.cp1252);
}

TEST(Windows1252, Latin1KeepsTheSharedRangeOnly)
{
    // 0x80 is the euro sign here, which Latin-1 lacks; 0x81 is unassigned and passes through both
    // ways.
    EXPECT_EQ(platform::windows1252ToLatin1("caf\xE9 \x80\x81"), "caf\xE9 ?\x81");
    EXPECT_EQ(platform::latin1ToWindows1252("caf\xE9 \x80\x81"), "caf\xE9 ?\x81");
}

}  // namespace
