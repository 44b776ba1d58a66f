/*
 * Enciphers a 128-byte block with a public key: the bytes are read as one big-endian number,
 * raised to the exponent modulo the modulus, and the result is written back over them. The key
 * lives in one shared object, so setPublicKey has to come before encrypt and changes the key for
 * all later calls.
 */
#include "net/rsa.h"

#include <cstring>

// Public key used when option qxkey is off; its private half is kept only as a test fixture.
const char* const RSA_KEY1_MODULUS =
    "16014773279205236248589540015174885203241919950606818633845606637287912880093522102325311491107048561769"
    "45476191019194779210728922712139570034390285353571240263421745808110931614414820822637490944258327456952"
    "75491868456866908158464143980811556849420726350326452159091148794374234843453910945075466790894907571";
// Default public key, used when option qxkey is on.
const char* const RSA_KEY2_MODULUS =
    "10912013296739942927886096050899554152823750290279812912346875793726629149257644633073969600111060390723"
    "08886100726558188253585034290575928276294364131085660290936282126359538366865626758497206207862794310902"
    "18017681061521755056710823876476444260558147179707119674283982419152118103759076030616683978566631413";
const char* const RSA_PUBLIC_EXPONENT = "65537";

RSA* RSA::getInstance()
{
    static RSA instance;
    return &instance;
}

RSA::RSA()
{
    mpz_init2(m_modulus, 1024);
    mpz_init2(m_exponent, 1024);
}

RSA::~RSA()
{
    mpz_clear(m_modulus);
    mpz_clear(m_exponent);
}

bool RSA::setPublicKey(const char* modulus, const char* exponent)
{
    bool ok = true;
    // Each text is parsed into this scratch number first, so one that does not parse cannot spoil
    // the value in use.
    mpz_t v;
    mpz_init2(v, 1024);
    if (modulus && mpz_set_str(v, modulus, 10) == 0)
        mpz_set(m_modulus, v);
    else
        ok = false;
    if (exponent && mpz_set_str(v, exponent, 10) == 0)
        mpz_set(m_exponent, v);
    else
        ok = false;
    mpz_clear(v);
    return ok;
}

bool RSA::encrypt(uint8_t* buffer, int length)
{
    const int BLOCK = 128;
    (void)length;
    mpz_t m, c;
    mpz_init2(m, 1024);
    mpz_init2(c, 1024);
    mpz_import(m, BLOCK, 1, 1, 0, 0, buffer);
    // GMP treats a modulus of 0 as a division by zero, and 0 is the value until a key is set.
    if (mpz_sgn(m_modulus) > 0)
        mpz_powm(c, m, m_exponent, m_modulus);
    else
        mpz_set_ui(c, 0);
    memset(buffer, 0, BLOCK);
    if (mpz_sgn(c) != 0) {
        // Rounds bits up to whole bytes: a 1010-bit result takes 1017 / 8 = 127 bytes and is
        // written from buffer + 1, which leaves one leading zero.
        size_t bytes = (mpz_sizeinbase(c, 2) + 7) / 8;
        if (bytes <= static_cast<size_t>(BLOCK)) {
            size_t written = 0;
            mpz_export(buffer + (BLOCK - bytes), &written, 1, 1, 0, 0, c);
        }
    }
    mpz_clear(m);
    mpz_clear(c);
    return true;
}
