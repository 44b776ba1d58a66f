/*
 * Pins the byte layout, cursor movement and error state of NetworkMessage, and the values of
 * adler32. Read tests build their input with `received`, then compare both the decoded values and
 * the read position. Write tests go the other way: they append fields, sometimes headers too, and
 * inspect the finished bytes through `outgoing`. Read and write failures are kept as state in the
 * message, so the order of calls inside a test matters until `reset` clears them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "net/network_message.h"

namespace {

// A readable message holding exactly these bytes, as the receive path fills it.
NetworkMessage received(const std::vector<uint8_t>& bytes)
{
    NetworkMessage m(NetworkMessage::READABLE);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty())
        memcpy(m.getBuffer(), bytes.data(), bytes.size());
    m.setSize(static_cast<int>(bytes.size()));
    return m;
}

std::vector<uint8_t> outgoing(const NetworkMessage& m)
{
    // The header start moves towards the front of the buffer as headers are added, so the copy
    // includes them along with the payload.
    const uint8_t* p = m.getBuffer() + m.getHeaderStart();
    return std::vector<uint8_t>(p, p + m.getSize());
}

TEST(NetworkMessage, ReadsLittleEndianValuesInOrder)
{
    // The 17 bytes split into 1 for the U8, 2 for the U16, 4 for the U32, 2 of length plus 3
    // letters, then 2 + 2 + 1 for the position. The z coordinate takes a single byte.
    NetworkMessage m = received(
        {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0x03, 0x00, 'a', 'b', 'c', 0x10, 0x00, 0x20, 0x00, 0x07});
    EXPECT_EQ(m.getU8(), 0x01);
    EXPECT_EQ(m.getU16(), 0x1234);
    EXPECT_EQ(m.getU32(), 0x12345678u);
    EXPECT_EQ(m.getString(), "abc");
    Position p;
    EXPECT_TRUE(m.getPosition(p));
    EXPECT_EQ(p, Position(16, 32, 7));
    EXPECT_FALSE(m.canRead(1));
    EXPECT_FALSE(m.hasReadError());
}

TEST(NetworkMessage, FreshReadableMessageHasNothingToRead)
{
    NetworkMessage m(NetworkMessage::READABLE);
    // Asking for zero bytes succeeds even with nothing to read.
    EXPECT_TRUE(m.canRead(0));
    EXPECT_FALSE(m.canRead(1));
    EXPECT_EQ(m.getU8(), 0);
    EXPECT_TRUE(m.hasReadError());
    EXPECT_STREQ(m.readErrorText(), "Error reading U8: name.");
}

// A value straddling the end is not read at all, and the first failed type is named.
TEST(NetworkMessage, ShortReadsMoveNothingAndNameTheirType)
{
    struct Case {
        std::vector<uint8_t> bytes;
        int type;  // 0 U8, 1 U16, 2 U32, 3 String, 4 Position
        int posAfter;
        const char* text;
    } cases[] = {
        {{}, 0, 0, "Error reading U8: name."},
        {{0x01}, 1, 0, "Error reading U16: name."},
        {{0x01, 0x02, 0x03}, 2, 0, "Error reading U32: name."},
        {{0x01}, 3, 0, "Error reading String: name."},
        {{0x05, 0x00, 'a', 'b'}, 3, 2, "Error reading String: name."},  // the length stays consumed
        {{0x01, 0x00, 0x02}, 4, 2, "Error reading Position: name."},  // x stored, 2 bytes consumed
    };
    for (const Case& c : cases) {
        NetworkMessage m = received(c.bytes);
        // The 99s are sentinels: a failed number read must leave the caller's variable untouched,
        // not set it to zero.
        uint32_t v32 = 99;
        uint16_t v16 = 99;
        uint8_t v8 = 99;
        std::string s = "keep";
        Position p(9, 9, 9);
        bool ok = true;
        switch (c.type) {
        case 0:
            ok = m.getU8(v8);
            EXPECT_EQ(v8, 99);
            break;
        case 1:
            ok = m.getU16(v16);
            EXPECT_EQ(v16, 99);
            break;
        case 2:
            ok = m.getU32(v32);
            EXPECT_EQ(v32, 99u);
            break;
        case 3: ok = m.getString(s); break;
        // A position is read field by field. Bytes 01 00 give x = 1, the lone 02 is too short for
        // y, and y keeps its earlier 9.
        case 4:
            ok = m.getPosition(p);
            EXPECT_EQ(p.x, 1u);
            EXPECT_EQ(p.y, 9u);
            break;
        }
        EXPECT_FALSE(ok) << c.text;
        EXPECT_EQ(m.getReadPos(), c.posAfter) << c.text;
        EXPECT_STREQ(m.readErrorText(), c.text);
    }
}

TEST(NetworkMessage, ReadErrorIsStickyUntilReset)
{
    // Three bytes cannot fill a U32, so the cursor stays at 0 and a U8 would still fit. The later
    // reads therefore fail because of the stored error, not for lack of data.
    NetworkMessage m = received({0x01, 0x02, 0x03});
    EXPECT_EQ(m.getU32(), 0u);
    // Bytes are still there, but the failed message reads nothing more.
    EXPECT_EQ(m.getU8(), 0);
    uint16_t v;
    EXPECT_FALSE(m.peekU16(v));
    // The text still names the U32, since later failures do not replace the first one.
    EXPECT_STREQ(m.readErrorText(), "Error reading U32: name.");
    m.reset();
    EXPECT_FALSE(m.hasReadError());
    EXPECT_STREQ(m.readErrorText(), "");
}

TEST(NetworkMessage, PeekDoesNotConsume)
{
    NetworkMessage m = received({0xAA, 0xBB});
    uint16_t v = 0;
    EXPECT_TRUE(m.peekU16(v));
    EXPECT_EQ(v, 0xBBAA);
    EXPECT_EQ(m.getReadPos(), 0);
    EXPECT_EQ(m.getU16(), 0xBBAA);
}

TEST(NetworkMessage, StringsCarryAnyByteAndEmptyOnes)
{
    NetworkMessage m = received({0x00, 0x00, 0x02, 0x00, 0x00, 0xFF});
    std::string s = "x";
    EXPECT_TRUE(m.getString(s));
    EXPECT_EQ(s, "");
    // The explicit length of 2 is needed because a plain C string would end at the leading zero
    // byte.
    EXPECT_EQ(m.getString(), std::string("\0\xFF", 2));
}

TEST(NetworkMessage, WritersPutLittleEndianBytesAfterTheHeaderRoom)
{
    NetworkMessage m(NetworkMessage::WRITABLE);
    m.addU8(0x01);
    m.addU16(0x0302);
    m.addU32(0x07060504);
    m.addString("");
    m.addString(std::string("hi"));
    m.addPosition(Position(0x12345, 0x10, 0x107));  // only the low bits go out
    m.addPaddingBytes(2);
    uint8_t raw[] = {9, 8};
    m.addBytes(raw, 2);
    EXPECT_EQ(m.getHeaderStart(), 4);
    // The empty string still costs its two length bytes. In the position, x 0x12345 is cut to
    // 0x2345 and goes out as 45 23, and z 0x107 becomes 07. Each padding byte is 0xAC.
    std::vector<uint8_t> expect = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x00, 0x02, 0x00,
                                   'h',  'i',  0x45, 0x23, 0x10, 0x00, 0x07, 0xAC, 0xAC, 9,    8};
    EXPECT_EQ(outgoing(m), expect);
}

TEST(NetworkMessage, WriteThatWouldReachTheLimitIsDroppedWhole)
{
    NetworkMessage m(NetworkMessage::WRITABLE);
    // Writing begins at offset 4, after the header room, so this fill leaves the write position
    // exactly 3 bytes below the limit.
    std::vector<uint8_t> fill(NetworkMessage::WRITE_LIMIT - 4 - 3, 0x11);
    m.addBytes(fill.data(), static_cast<int>(fill.size()));
    ASSERT_EQ(m.getWritePos(), NetworkMessage::WRITE_LIMIT - 3);
    EXPECT_FALSE(m.hasWriteError());
    m.addU32(0xFFFFFFFF);  // would end at the limit
    EXPECT_EQ(m.getWritePos(), NetworkMessage::WRITE_LIMIT - 3);
    EXPECT_TRUE(m.hasWriteError());
    // This needs 2 length bytes and 2 letters. The unchanged position shows that the length is not
    // left behind without its text.
    m.addString("ab");
    EXPECT_EQ(m.getWritePos(), NetworkMessage::WRITE_LIMIT - 3);
    m.addU8(0x22);  // still fits, but the message has lost a field for good
    EXPECT_EQ(m.getWritePos(), NetworkMessage::WRITE_LIMIT - 2);
    EXPECT_EQ(m.getBuffer()[NetworkMessage::WRITE_LIMIT - 3], 0x22);
    EXPECT_TRUE(m.hasWriteError());
    m.reset();
    EXPECT_FALSE(m.hasWriteError());
}

TEST(NetworkMessage, ReadOnlyMessageTakesNoWritesAndWriteOnlyGivesNoReads)
{
    NetworkMessage r(NetworkMessage::READABLE);
    r.addU8(1);
    EXPECT_EQ(r.getSize(), 0);
    NetworkMessage w(NetworkMessage::WRITABLE);
    w.addU8(1);
    EXPECT_FALSE(w.canRead(0));
    EXPECT_EQ(w.getU8(), 0);
}

TEST(NetworkMessage, HeadersStackAtMostTwice)
{
    NetworkMessage m(NetworkMessage::WRITABLE);
    m.addU8(0x14);
    // Each header holds the size of what follows it: the first stores 1 for the lone payload byte,
    // the second stores 3 for that byte plus the first header. Together they use up the 4 reserved
    // bytes, so a third call changes nothing.
    m.addHeader();
    m.addHeader();
    EXPECT_EQ(m.getHeaderStart(), 0);
    EXPECT_EQ(outgoing(m), (std::vector<uint8_t>{0x03, 0x00, 0x01, 0x00, 0x14}));
    m.addHeader();
    EXPECT_EQ(m.getHeaderStart(), 0);
    EXPECT_EQ(m.getSize(), 5);
}

TEST(NetworkMessage, ChecksumGoesAfterTheLengthHeader)
{
    NetworkMessage m(NetworkMessage::WRITABLE);
    m.addU8(0x14);
    m.addHeader();
    m.addChecksum();
    // The sum covers the payload byte alone. With a = 1 + 0x14 = 0x15 and b = 0 + 0x15, it is
    // 0x00150015. The length in front reads 5, counting 4 checksum bytes and 1 payload byte.
    uint32_t sum = adler32(reinterpret_cast<const uint8_t*>("\x14"), 1);
    EXPECT_EQ(sum, 0x00150015u);
    EXPECT_EQ(outgoing(m), (std::vector<uint8_t>{0x05, 0x00, 0x15, 0x00, 0x15, 0x00, 0x14}));
}

TEST(Adler32, KnownValues)
{
    EXPECT_EQ(adler32(nullptr, 0), 1u);
    const char* w = "Wikipedia";
    EXPECT_EQ(adler32(reinterpret_cast<const uint8_t*>(w), 9), 0x11E60398u);
    // Long runs of 0xFF exercise the reduction after every 5552 bytes.
    std::vector<uint8_t> ff(100000, 0xFF);
    // This slow reference reduces both sums after every byte, so neither can overflow and the
    // result does not depend on where adler32 reduces.
    uint32_t a = 1, b = 0;
    for (uint8_t x : ff) {
        a = (a + x) % 65521;
        b = (b + a) % 65521;
    }
    EXPECT_EQ(adler32(ff.data(), ff.size()), (b << 16) | a);
}

}  // namespace
