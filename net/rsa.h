#ifndef ZUNT_NET_RSA_H
#define ZUNT_NET_RSA_H

#include <gmp.h>

#include <cstdint>

// Public RSA modulus of key 1 (option qxkey off) and key 2 (qxkey on), base 10; exponent 65537.
extern const char* const RSA_KEY1_MODULUS;
extern const char* const RSA_KEY2_MODULUS;
extern const char* const RSA_PUBLIC_EXPONENT;

// The one RSA public-key object: enciphers the 128-byte block of the login packets.
class RSA {
public:
    static RSA* getInstance();

    // Both texts in base 10; a text that does not parse leaves that value unchanged.
    bool setPublicKey(const char* modulus, const char* exponent);
    // Enciphers the 128 bytes at buffer in place (big-endian, result right-aligned).
    bool encrypt(uint8_t* buffer, int length);

    RSA(const RSA&) = delete;
    RSA& operator=(const RSA&) = delete;
    ~RSA();

private:
    RSA();

    mpz_t m_modulus;
    mpz_t m_exponent;
};

#endif
