/*
 * Checks the XTEA cipher and the RSA public-key step, from single blocks up to one sent over a
 * loopback connection. The XTEA tests go from known vectors to the padding and lengths around a
 * message, and take enciphered bodies back through decrypt. The RSA tests share one instance whose
 * public key stays set between calls, so a test sets the key it needs before it enciphers.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/globals.h"
#include "net/connection.h"
#include "net/enc_xtea.h"
#include "net/network_message.h"
#include "net/rsa.h"
#include "tests/net/test_protocol.h"
#include "tests/support/recording_game_mode.h"
#include "tests/support/scoped_game_mode.h"
#include "tests/support/scripted_server.h"

using namespace testsupport;

namespace {

// Published XTEA vectors are given with big-endian words; the block function takes little-endian.
std::vector<uint8_t> beWordsToLe(const std::vector<uint8_t>& be)
{
    // Reverses each group of four bytes: 41424344 becomes 44434241. The size must be a multiple of
    // 4, or the inner loop would index past the end. Swapping twice restores the input, so the
    // same function turns results back.
    std::vector<uint8_t> le(be.size());
    for (size_t i = 0; i < be.size(); i += 4)
        for (int j = 0; j < 4; ++j)
            le[i + j] = be[i + 3 - j];
    return le;
}

TEST(EncXTEA, PublishedVectors)
{
    struct Case {
        const char *key, *plain, *cipher;
    } cases[] = {
        {"000102030405060708090a0b0c0d0e0f", "4142434445464748", "497df3d072612cb5"},
        {"00000000000000000000000000000000", "0000000000000000", "dee9d4d8f7131ed9"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> key = beWordsToLe(fromHex(c.key));
        uint32_t k[4];
        memcpy(k, key.data(), 16);  // little-endian host
        std::vector<uint8_t> block = beWordsToLe(fromHex(c.plain));
        EncXTEA::encipherBlocks(k, block.data(), 8);
        EXPECT_EQ(toHex(beWordsToLe(block)), c.cipher);
        EncXTEA::decipherBlocks(k, block.data(), 8);
        EXPECT_EQ(toHex(beWordsToLe(block)), c.plain);
    }
}

TEST(EncXTEA, SetKeyTakesExactlySixteenBytes)
{
    EncXTEA x;
    std::vector<uint8_t> key = fromHex("0102030405060708090a0b0c0d0e0f10");
    EXPECT_TRUE(x.setKey(key.data(), 16));
    EXPECT_EQ(x.getKey()[0], 0x04030201u);
    EXPECT_EQ(x.getKey()[3], 0x100f0e0du);
    // Seventeen bytes back both calls, so even the longer size points at real memory. The old key
    // must survive each refusal.
    std::vector<uint8_t> other(17, 0xEE);
    EXPECT_FALSE(x.setKey(other.data(), 15));
    EXPECT_FALSE(x.setKey(other.data(), 17));
    EXPECT_EQ(x.getKey()[0], 0x04030201u);
}

// Outgoing bodies are padded to whole blocks behind their inner length; the outer length leads.
TEST(EncXTEA, EncipheredSizes)
{
    struct Case {
        int body;
        int cipherBytes;
    } cases[] = {{6, 8}, {7, 16}, {0, 8}, {14, 16}, {15, 24}};
    // The inner length adds 2 and the sum goes up to a multiple of 8: a body of 6 gives 8, 7 gives
    // 9 and so 16, 15 gives 17 and so 24. An empty body still fills one block.
    for (const Case& c : cases) {
        EncXTEA x;
        NetworkMessage m(NetworkMessage::WRITABLE);
        for (int i = 0; i < c.body; ++i)
            m.addU8(static_cast<uint8_t>(i));
        m.addHeader();
        EXPECT_TRUE(x.encrypt(m));
        EXPECT_EQ(m.getSize(), c.cipherBytes + 2) << c.body;
        const uint8_t* p = m.getBuffer() + m.getHeaderStart();
        EXPECT_EQ(p[0] | (p[1] << 8), c.cipherBytes);

        // The same bytes received come back as the body.
        NetworkMessage in(NetworkMessage::READABLE);
        // Skips the outer length, since decrypt takes the ciphertext from the start of the buffer.
        memcpy(in.getBuffer(), p + 2, static_cast<size_t>(c.cipherBytes));
        in.setSize(c.cipherBytes);
        ASSERT_TRUE(x.decrypt(in));
        EXPECT_EQ(in.getSize() - in.getReadPos(), c.body);
        for (int i = 0; i < c.body; ++i)
            EXPECT_EQ(in.getU8(), i);
    }
}

TEST(EncXTEA, DecryptRefusesBadSizes)
{
    EncXTEA x;
    // A block of 8 bytes has room for 6 after the inner length, so 6 passes and 7 is refused. An
    // inner length of 3 in 16 bytes passes too; the 11 bytes left over count as padding.
    struct Case {
        int bytes;  // received ciphertext bytes
        int innerLength;  // -1: not written
        const char* line;  // log line
        bool ok;
    } cases[] = {
        {0, -1, "[E] [EncXTEA::decrypt]. Cant read unencrypted message size\n", false},
        {12, -1, "[E] [EncXTEA::decrypt]. Not valid encrypted message size 12\n", false},
        {8, 7, "[E] [EncXTEA::decrypt]. Not valid unencrypted message size (new size: 7, old size: 6)\n",
         false},
        {8, 6, "", true},
        {16, 3, "", true},
    };
    for (const Case& c : cases) {
        NetworkMessage in(NetworkMessage::READABLE);
        std::vector<uint8_t> plain(static_cast<size_t>(c.bytes), 0xAC);
        if (c.innerLength >= 0) {
            plain[0] = static_cast<uint8_t>(c.innerLength);
            plain[1] = 0;
        }
        EncXTEA::encipherBlocks(x.getKey(), plain.data(), c.bytes);
        // data() of an empty vector may be null, which memcpy must not be given even for zero
        // bytes.
        if (!plain.empty())
            memcpy(in.getBuffer(), plain.data(), plain.size());
        in.setSize(c.bytes);
        testing::internal::CaptureStdout();
        bool ok = x.decrypt(in);
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, c.ok) << c.bytes;
        EXPECT_EQ(out, c.line);
        if (ok) {
            EXPECT_EQ(in.getSize() - in.getReadPos(), c.innerLength);
        }
    }
}

TEST(RSA, BlockOfValueOneStaysOne)
{
    RSA::getInstance()->setPublicKey(RSA_KEY2_MODULUS, RSA_PUBLIC_EXPONENT);
    uint8_t block[128] = {};
    // The block is one big-endian number, so this is the value 1, and 1 to any power stays 1.
    block[127] = 1;
    EXPECT_TRUE(RSA::getInstance()->encrypt(block, 128));
    for (int i = 0; i < 127; ++i)
        ASSERT_EQ(block[i], 0) << i;
    EXPECT_EQ(block[127], 1);
}

TEST(RSA, BuiltInModuliHave309Digits)
{
    // A number of 309 digits is at least 10^308, which is above 2^1023, so it needs the full 1024
    // bits of a 128-byte block.
    EXPECT_EQ(strlen(RSA_KEY1_MODULUS), 309u);
    EXPECT_EQ(strlen(RSA_KEY2_MODULUS), 309u);
}

// A block enciphered by the client, sent over a connection and deciphered by the test server with
// the private half of the key that was chosen.
TEST(RSA, ServerDeciphersTheClientBlockWithEachKey)
{
    RecordingGameMode mode;
    ScopedGameMode current(&mode);
    std::string savedRecord = recordFileName;
    recordFileName.clear();
    struct Case {
        const char* modulus;
        const char* keyName;
    } cases[] = {{RSA_KEY1_MODULUS, "key1"}, {RSA_KEY2_MODULUS, "key2"}};
    for (const Case& c : cases) {
        ServerScript script;
        script.connection(false).recv(1, c.keyName).waitClose();
        ScriptedServer server;
        ASSERT_TRUE(server.start(script));
        std::vector<uint8_t> plain(128);
        for (int i = 0; i < 128; ++i)
            plain[i] = static_cast<uint8_t>(i * 7 + 3);
        // A zero top byte keeps the value below 2^1016 and so below the modulus; a larger value
        // would come back reduced.
        plain[0] = 0;
        auto* protocol = new TestProtocol(nullptr);
        protocol->connected = [&](TestProtocol& p) {
            RSA::getInstance()->setPublicKey(c.modulus, RSA_PUBLIC_EXPONENT);
            std::vector<uint8_t> block = plain;
            RSA::getInstance()->encrypt(block.data(), 128);
            NetworkMessage m(NetworkMessage::WRITABLE);
            // This byte puts the block at offset 1 of the message; the substr(2) below skips its
            // two hex digits.
            m.addU8(0x01);
            m.addBytes(block.data(), 128);
            p.getConnection()->sendMessage(m);
        };
        Connection conn("127.0.0.1", server.port(), nullptr, protocol);
        ASSERT_TRUE(pumpUntil(conn, [&] { return conn.getState() == STATE_CONNECTED; }));
        conn.close();
        ASSERT_TRUE(server.finish());
        ASSERT_EQ(server.connections().size(), 1u);
        ASSERT_EQ(server.connections()[0].frames.size(), 1u);
        EXPECT_EQ(toHex(server.connections()[0].frames[0].rsaPlain), toHex(plain)) << c.keyName;
        EXPECT_NE(toHex(server.connections()[0].frames[0].plain).substr(2), toHex(plain));
    }
    recordFileName = savedRecord;
}

}  // namespace
