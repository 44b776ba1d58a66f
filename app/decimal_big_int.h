#ifndef ZUNT_APP_DECIMAL_BIG_INT_H
#define ZUNT_APP_DECIMAL_BIG_INT_H

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

// A signed integer of any size held as decimal digits, one per byte, least significant first.
// After every operation: sign is 0 exactly when count is 0, the top digit is not 0, and every
// byte from count up to the capacity is 0.
//
// Division and remainder by zero give a quotient of 0 and the dividend's magnitude as the
// remainder, so |a| = |q| * |d| + r holds for every divisor. Remainders are those of the
// magnitudes and never negative.
class DecimalBigInt {
public:
    DecimalBigInt();  // zero, capacity 128
    DecimalBigInt(int32_t value);  // capacity 1024
    DecimalBigInt(int32_t value, uint32_t capacity);  // capacity at least 32
    explicit DecimalBigInt(long double value);  // integer part; capacity 1024 or more
    // Read as operator>> reads (no number: zero); capacity the text's length, at least 16.
    explicit DecimalBigInt(const char* text);
    explicit DecimalBigInt(const std::string& text);
    DecimalBigInt(const DecimalBigInt& other);  // the source's capacity
    ~DecimalBigInt() = default;

    // Keeps the own array when it holds the source's digits, else takes one of the source's capacity.
    DecimalBigInt& operator=(const DecimalBigInt& other);
    DecimalBigInt& operator=(int32_t value);

    DecimalBigInt operator-() const;

    DecimalBigInt& operator+=(const DecimalBigInt& other);
    DecimalBigInt& operator+=(int32_t other);
    DecimalBigInt& operator-=(const DecimalBigInt& other);
    DecimalBigInt& operator-=(int32_t other);
    DecimalBigInt& operator*=(const DecimalBigInt& other);
    DecimalBigInt& operator*=(int32_t other);
    // Integer part of the product; the real's digits count down to 15 places below the units.
    DecimalBigInt& operator*=(long double factor);
    DecimalBigInt& operator/=(const DecimalBigInt& divisor);
    DecimalBigInt& operator/=(int32_t divisor);
    DecimalBigInt& operator%=(const DecimalBigInt& divisor);
    DecimalBigInt& operator%=(int32_t divisor);
    // A negative n shifts the other way.
    DecimalBigInt& operator<<=(int32_t n);
    DecimalBigInt& operator>>=(int32_t n);
    DecimalBigInt& operator++();
    DecimalBigInt& operator--();

    // The value becomes the quotient; returns the remainder (by 0: the old magnitude, saturated
    // as toInt saturates).
    int32_t divideInPlace(int32_t divisor);

    // -1, 0 or +1.
    static int compare(const DecimalBigInt& a, const DecimalBigInt& b);
    bool isZero() const { return m_count == 0; }
    bool isNonZero() const { return m_count != 0; }

    // |this| followed by the digits of |right|; a right operand of 0 adds no digit.
    DecimalBigInt concatDigits(int32_t right) const;
    DecimalBigInt concatDigits(const DecimalBigInt& right) const;

    // A magnitude above 2147483647 gives +-2147483647.
    int32_t toInt() const;
    std::string toString() const;
    void print() const;  // toString() on standard output

    // Digits "0" to "9" and "A" to "Y" up to radix 35, a negative value led by "-"; above radix 35
    // the raw digit values of the magnitude (0 included). NUL-ended, most significant first;
    // length receives the bytes before the NUL. Zero gives "", a radix outside 2..256 a null text.
    static std::unique_ptr<char[]> toRadixText(DecimalBigInt value, int32_t radix, int32_t& length);
    // Base-2 logarithm, fraction bits added while their weight is above precision (a precision of 0
    // or less: the whole precision of long double). Not a number for a value of 0 or less.
    static long double log2(DecimalBigInt value, long double precision);

    int32_t count() const { return m_count; }
    uint32_t capacity() const { return static_cast<uint32_t>(m_digits.size()); }
    int32_t sign() const { return m_sign; }
    const uint8_t* digits() const { return m_digits.data(); }

    friend DecimalBigInt operator*(const DecimalBigInt& a, const DecimalBigInt& b);
    friend DecimalBigInt operator*(const DecimalBigInt& a, int32_t b);
    friend DecimalBigInt operator*(int32_t a, const DecimalBigInt& b);
    friend DecimalBigInt operator*(const DecimalBigInt& a, long double b);
    friend DecimalBigInt operator%(const DecimalBigInt& a, const DecimalBigInt& b);
    friend std::istream& operator>>(std::istream& in, DecimalBigInt& value);

private:
    // A magnitude of up to 2^31 as digits, least significant first.
    struct SmallDigits {
        uint8_t digit[10];
        int32_t count;
        int32_t sign;
        explicit SmallDigits(int32_t value);
    };

    void setMagnitude(uint64_t magnitude, int32_t sign);
    void setZero();
    void grow();
    void growTo(uint32_t needed);
    void normalise();
    void addSigned(const uint8_t* other, int32_t otherCount, int32_t otherSign);
    int compareMagnitude(const uint8_t* other, int32_t otherCount) const;
    void subtractMagnitude(const uint8_t* other, int32_t otherCount);
    DecimalBigInt multiplied(const uint8_t* other, int32_t otherCount, int32_t otherSign,
                             uint32_t capacity) const;
    DecimalBigInt multipliedByReal(long double factor) const;
    DecimalBigInt concatenated(const uint8_t* right, int32_t rightCount) const;
    DecimalBigInt divideByValue(const DecimalBigInt& divisor);
    void shift(bool left, uint32_t n);

    std::vector<uint8_t> m_digits;  // its size is the capacity
    int32_t m_count = 0;
    int32_t m_sign = 0;
};

DecimalBigInt operator+(const DecimalBigInt& a, const DecimalBigInt& b);
DecimalBigInt operator+(const DecimalBigInt& a, int32_t b);
DecimalBigInt operator+(int32_t a, const DecimalBigInt& b);
DecimalBigInt operator-(const DecimalBigInt& a, const DecimalBigInt& b);
DecimalBigInt operator-(const DecimalBigInt& a, int32_t b);
DecimalBigInt operator-(int32_t a, const DecimalBigInt& b);
DecimalBigInt operator*(const DecimalBigInt& a, const DecimalBigInt& b);
DecimalBigInt operator*(const DecimalBigInt& a, int32_t b);
DecimalBigInt operator*(int32_t a, const DecimalBigInt& b);
DecimalBigInt operator*(const DecimalBigInt& a, long double b);
DecimalBigInt operator/(const DecimalBigInt& a, const DecimalBigInt& b);
DecimalBigInt operator/(const DecimalBigInt& a, int32_t b);
DecimalBigInt operator/(int32_t a, const DecimalBigInt& b);
DecimalBigInt operator%(const DecimalBigInt& a, const DecimalBigInt& b);
int32_t operator%(const DecimalBigInt& a, int32_t b);
DecimalBigInt operator%(int32_t a, const DecimalBigInt& b);
DecimalBigInt operator<<(const DecimalBigInt& a, int32_t n);
DecimalBigInt operator>>(const DecimalBigInt& a, int32_t n);

bool operator==(const DecimalBigInt& a, const DecimalBigInt& b);
bool operator<(const DecimalBigInt& a, const DecimalBigInt& b);
bool operator<=(const DecimalBigInt& a, const DecimalBigInt& b);
bool operator>(const DecimalBigInt& a, const DecimalBigInt& b);
bool operator>=(const DecimalBigInt& a, const DecimalBigInt& b);
bool operator==(const DecimalBigInt& a, int32_t b);
bool operator<(const DecimalBigInt& a, int32_t b);
bool operator<=(const DecimalBigInt& a, int32_t b);
bool operator>(const DecimalBigInt& a, int32_t b);
bool operator>=(const DecimalBigInt& a, int32_t b);

std::ostream& operator<<(std::ostream& out, const DecimalBigInt& value);
// As operator<<, with "," after every third digit counted from the units.
std::ostream& writeGrouped(std::ostream& out, const DecimalBigInt& value);
// Skips spaces, tabs, CR and LF, takes one "-" and then every digit, leaving the first other
// character. When no "-" or digit follows the blanks, nothing more is consumed, the value is 0
// and the stream fails.
std::istream& operator>>(std::istream& in, DecimalBigInt& value);

#endif
