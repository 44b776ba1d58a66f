/*
 * Enciphers and deciphers message bodies in place, in blocks of 8 bytes, with the one key that
 * setKey stores. Outgoing, encrypt pads the message, enciphers it from its header start and puts a
 * plain length in front. Incoming, decrypt works from the read position, then uses the deciphered
 * inner length to cut the padding off.
 */
#include "net/enc_xtea.h"

#include "app/logger.h"
#include "net/network_message.h"

static const uint32_t DELTA = 0x9E3779B9;

static inline uint32_t load32(const uint8_t* p)
{
    // Built byte by byte, so the result depends on neither the host's byte order nor the alignment
    // of p.
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

static inline void store32(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}

EncXTEA::EncXTEA() : m_key{0, 0, 0, 0} {}

bool EncXTEA::setKey(const uint8_t* key, size_t length)
{
    // A refused key leaves the previous one in force.
    if (length != 16 || !key)
        return false;
    for (int i = 0; i < 4; ++i)
        m_key[i] = load32(key + 4 * i);
    return true;
}

void EncXTEA::encipherBlocks(const uint32_t k[4], uint8_t* data, int n)
{
    // Fewer than 8 bytes left at the end stay as they are.
    for (int pos = 0; pos + 8 <= n; pos += 8) {
        uint32_t a = load32(data + pos), b = load32(data + pos + 4);
        uint32_t sum = 0;
        for (int i = 0; i < 32; ++i) {
            a += (((b << 4) ^ (b >> 5)) + b) ^ (sum + k[sum & 3]);
            sum += DELTA;
            b += (((a << 4) ^ (a >> 5)) + a) ^ (sum + k[(sum >> 11) & 3]);
        }
        store32(data + pos, a);
        store32(data + pos + 4, b);
    }
}

void EncXTEA::decipherBlocks(const uint32_t k[4], uint8_t* data, int n)
{
    for (int pos = 0; pos + 8 <= n; pos += 8) {
        uint32_t a = load32(data + pos), b = load32(data + pos + 4);
        // 32 * DELTA modulo 2^32, the sum encipherBlocks ends with; the rounds then run backwards
        // from it.
        uint32_t sum = 0xC6EF3720;
        for (int i = 0; i < 32; ++i) {
            b -= (((a << 4) ^ (a >> 5)) + a) ^ (sum + k[(sum >> 11) & 3]);
            sum -= DELTA;
            a -= (((b << 4) ^ (b >> 5)) + b) ^ (sum + k[sum & 3]);
        }
        store32(data + pos, a);
        store32(data + pos + 4, b);
    }
}

bool EncXTEA::encrypt(NetworkMessage& message)
{
    int n = message.getSize();
    // A size of 13 gets 3 bytes and becomes 16; a multiple of 8 gets none.
    if (n % 8 != 0)
        message.addPaddingBytes(8 - n % 8);
    // Padding refused at the buffer's end: encipher only whole blocks that hold message bytes.
    n = message.getSize() - message.getSize() % 8;
    encipherBlocks(m_key, message.getBuffer() + message.getHeaderStart(), n);
    message.addHeader();
    return true;
}

bool EncXTEA::decrypt(NetworkMessage& message)
{
    // Negative when the read position lies past the size. Zero passes this check, but the length
    // read below then fails.
    int n = message.getSize() - message.getReadPos();
    if (n < 0 || n % 8 != 0) {
        logPrintf(0, LOG_ERROR, "[EncXTEA::decrypt]. Not valid encrypted message size %d\n", n);
        return false;
    }
    decipherBlocks(m_key, message.getBuffer() + message.getReadPos(), n);
    uint16_t length;
    if (!message.getU16(length)) {
        logPrintf(0, LOG_ERROR, "[EncXTEA::decrypt]. Cant read unencrypted message size\n");
        return false;
    }
    int left = message.getSize() - message.getReadPos();
    if (length > left) {
        logPrintf(0, LOG_ERROR,
                  "[EncXTEA::decrypt]. Not valid unencrypted message size (new size: %d, old size: %d)\n",
                  int(length), left);
        return false;
    }
    // With 16 deciphered bytes and an inner length of 11, 14 bytes follow the length, so the last
    // 3 are dropped as padding.
    message.setSize(message.getReadPos() + length);
    return true;
}
