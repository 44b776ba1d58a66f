#ifndef ZUNT_NET_ENC_XTEA_H
#define ZUNT_NET_ENC_XTEA_H

#include <cstdint>

#include "net/encryption.h"

// XTEA (32 cycles) over the 8-byte blocks of a message body; all-zero key until setKey.
class EncXTEA : public Encryption {
public:
    EncXTEA();

    bool encrypt(NetworkMessage& message) override;
    bool decrypt(NetworkMessage& message) override;
    // Exactly 16 bytes, taken as four little-endian words; any other length is refused.
    bool setKey(const uint8_t* key, size_t length) override;

    // Block function on n bytes (a multiple of 8) in place.
    static void encipherBlocks(const uint32_t key[4], uint8_t* data, int n);
    static void decipherBlocks(const uint32_t key[4], uint8_t* data, int n);

    const uint32_t* getKey() const { return m_key; }

private:
    uint32_t m_key[4];
};

#endif
