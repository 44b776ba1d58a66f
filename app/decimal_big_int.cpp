/*
 * Does signed decimal arithmetic on arrays of digits as it is done on paper, with carries and
 * borrows. Sums and differences go through addSigned, products through multiplied or
 * multipliedByReal, and quotients through divideByValue or divideInPlace; the operators are thin
 * layers that pick one of these and take copies where an operand may be the target itself. An
 * int32_t operand of a sum or product is first spread into SmallDigits, so it shares the same
 * loops. Code that writes digits first makes room, then sets count and sign and drops leading
 * zeros, because comparison relies on both being exact.
 */
#include "app/decimal_big_int.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <sstream>

namespace {

// Starting sizes of the digit array, not limits on the value: the array is enlarged when a result
// needs more digits.
const uint32_t DEFAULT_CAPACITY = 128;
const uint32_t INT_CAPACITY = 1024;
const uint32_t REAL_CAPACITY = 1024;
const uint32_t MIN_GIVEN_CAPACITY = 32;
const uint32_t MIN_TEXT_CAPACITY = 16;
// Places of a real factor below the units, and the scratch digits that collect their products.
const int REAL_FRACTION_PLACES = 15;
// One more than the fraction places, so the lowest place, -15, falls on index 1 of the scratch
// array and no index is negative.
const int REAL_SCRATCH = 16;

uint64_t magnitudeOf(int32_t value)
{
    // Negating in 64 unsigned bits keeps INT32_MIN exact: it gives 2147483648, which an int32_t
    // cannot hold.
    return value < 0 ? uint64_t(0) - uint64_t(int64_t(value)) : uint64_t(value);
}

int32_t saturated(uint64_t magnitude, int32_t sign)
{
    // The limit is the same for both signs, so -2147483648 comes back as -2147483647 and the
    // result can be negated without overflow.
    const int32_t m = magnitude > uint64_t(INT32_MAX) ? INT32_MAX : int32_t(magnitude);
    return sign < 0 ? -m : m;
}

// Takes an int so that the end-of-file result of peek() can be passed in; it matches neither this
// test nor isDigit.
bool isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isDigit(int c)
{
    return c >= '0' && c <= '9';
}

}  // namespace

// Splits off the lowest digit first: -305 gives the digits 5, 0, 3 with count 3 and sign -1. Zero
// gives count 0 and sign 0, and the ten digits of INT32_MIN just fill the array.
DecimalBigInt::SmallDigits::SmallDigits(int32_t value) : digit(), count(0), sign(value < 0 ? -1 : value > 0)
{
    for (uint64_t m = magnitudeOf(value); m != 0; m /= 10)
        digit[count++] = uint8_t(m % 10);
}

DecimalBigInt::DecimalBigInt() : m_digits(DEFAULT_CAPACITY, 0) {}

DecimalBigInt::DecimalBigInt(int32_t value) : m_digits(INT_CAPACITY, 0)
{
    setMagnitude(magnitudeOf(value), value);
}

DecimalBigInt::DecimalBigInt(int32_t value, uint32_t capacity)
    : m_digits(std::max(capacity, MIN_GIVEN_CAPACITY), 0)
{
    setMagnitude(magnitudeOf(value), value);
}

DecimalBigInt::DecimalBigInt(long double value) : m_digits(REAL_CAPACITY, 0)
{
    // NaN and the infinities have no digits to extract and become zero.
    if (!std::isfinite(value))
        return;
    // Taking the floor of the absolute value cuts toward zero, so -2.7 becomes -2.
    long double b = std::floor(std::fabs(value));
    while (b > 0) {
        const long double q = std::floor(b / 10);
        // The remainder of a rounded division can land just outside 0 to 9, so it is rounded and
        // then clamped to keep each byte a decimal digit.
        const long double r = std::round(b - 10 * q);
        const uint8_t digit = r < 0 ? 0 : r > 9 ? 9 : uint8_t(r);
        if (uint32_t(m_count) == capacity())
            grow();
        m_digits[m_count++] = digit;
        b = q;
    }
    // A value such as 0.5 has produced no digits by now; normalise then turns this provisional
    // sign back to 0.
    m_sign = value < 0 ? -1 : 1;
    normalise();
}

DecimalBigInt::DecimalBigInt(const char* text)
    : m_digits(std::max(uint32_t(std::strlen(text)), MIN_TEXT_CAPACITY), 0)
{
    // The text must not be null, since its length was already taken. A failed read only marks this
    // local stream, so the caller sees a plain zero.
    std::istringstream in(text);
    in >> *this;
}

DecimalBigInt::DecimalBigInt(const std::string& text)
    : m_digits(std::max(uint32_t(text.size()), MIN_TEXT_CAPACITY), 0)
{
    std::istringstream in(text);
    in >> *this;
}

DecimalBigInt::DecimalBigInt(const DecimalBigInt& other)
    : m_digits(other.m_digits), m_count(other.m_count), m_sign(other.m_sign)
{
}

DecimalBigInt& DecimalBigInt::operator=(const DecimalBigInt& other)
{
    // Without this test, clearing the array below would wipe the source digits before they are
    // copied.
    if (&other == this)
        return *this;
    // The whole array is cleared, not just the part to be overwritten, so no old digit survives
    // above a shorter new value.
    if (capacity() >= uint32_t(other.m_count))
        std::fill(m_digits.begin(), m_digits.end(), uint8_t(0));
    else
        m_digits.assign(other.capacity(), 0);
    std::copy(other.m_digits.begin(), other.m_digits.begin() + other.m_count, m_digits.begin());
    m_count = other.m_count;
    m_sign = other.m_sign;
    return *this;
}

DecimalBigInt& DecimalBigInt::operator=(int32_t value)
{
    setMagnitude(magnitudeOf(value), value);
    return *this;
}

void DecimalBigInt::setMagnitude(uint64_t magnitude, int32_t sign)
{
    // Clearing the old digits first matters when the new number is shorter. Ten places are enough,
    // as callers pass at most 2147483648; only whether sign is negative counts.
    setZero();
    growTo(10);
    for (; magnitude != 0; magnitude /= 10)
        m_digits[m_count++] = uint8_t(magnitude % 10);
    m_sign = m_count == 0 ? 0 : sign < 0 ? -1 : 1;
}

void DecimalBigInt::setZero()
{
    // Clearing up to the count is enough, because the bytes above it are already 0.
    std::fill(m_digits.begin(), m_digits.begin() + m_count, uint8_t(0));
    m_count = 0;
    m_sign = 0;
}

void DecimalBigInt::grow()
{
    // Resizing may move the array, so pointers to the digits taken earlier become invalid. The
    // minimum of 1 lets an empty array grow, where doubling 0 would keep growTo looping.
    m_digits.resize(std::max<size_t>(m_digits.size() * 2, 1), 0);
}

void DecimalBigInt::growTo(uint32_t needed)
{
    while (capacity() < needed)
        grow();
}

void DecimalBigInt::normalise()
{
    // The bytes given up here are zeros, so lowering the count is all that is needed.
    while (m_count > 0 && m_digits[m_count - 1] == 0)
        --m_count;
    if (m_count == 0)
        m_sign = 0;
}

int DecimalBigInt::compareMagnitude(const uint8_t* other, int32_t otherCount) const
{
    // The longer number is the larger one, which holds only because neither side carries leading
    // zeros.
    if (m_count != otherCount)
        return m_count < otherCount ? -1 : 1;
    for (int32_t i = m_count - 1; i >= 0; --i) {
        if (m_digits[i] != other[i])
            return m_digits[i] < other[i] ? -1 : 1;
    }
    return 0;
}

// |this| -= |other|, which must not be larger.
void DecimalBigInt::subtractMagnitude(const uint8_t* other, int32_t otherCount)
{
    int borrow = 0;
    // Stops as soon as the other digits are used up and nothing is borrowed. For 1000 - 1 the
    // borrow runs to the top and leaves 9, 9, 9, 0, which normalise shortens to 999.
    for (int32_t i = 0; i < m_count && (i < otherCount || borrow); ++i) {
        int d = m_digits[i] - (i < otherCount ? other[i] : 0) - borrow;
        borrow = d < 0;
        m_digits[i] = uint8_t(borrow ? d + 10 : d);
    }
    normalise();
}

// this += other; the other digits must not be this value's own array.
void DecimalBigInt::addSigned(const uint8_t* other, int32_t otherCount, int32_t otherSign)
{
    if (otherCount == 0)
        return;
    // One place beyond the longer operand holds a final carry. Growing can move this array, which
    // is one reason other must not point into it.
    growTo(uint32_t(std::max(m_count, otherCount)) + 1);
    // Zero takes on the other sign and so follows the plain addition path.
    if (m_sign == 0)
        m_sign = otherSign;
    if (m_sign == otherSign) {
        const int32_t n = std::max(m_count, otherCount);
        int carry = 0;
        int32_t i = 0;
        // Places above the count read as 0, so a carry can run on past both numbers: 95 + 7 writes
        // 2, 0, 1 and ends with a count of 3, which is 102.
        for (; i < n || carry; ++i) {
            const int s = m_digits[i] + (i < otherCount ? other[i] : 0) + carry;
            m_digits[i] = uint8_t(s % 10);
            carry = s / 10;
        }
        m_count = i;
        return;
    }
    // With opposite signs the smaller magnitude is taken from the larger, whose sign wins. Equal
    // magnitudes leave no digits, and normalise clears the sign.
    const int order = compareMagnitude(other, otherCount);
    if (order >= 0) {
        subtractMagnitude(other, otherCount);
        return;
    }
    int borrow = 0;
    for (int32_t i = 0; i < otherCount; ++i) {
        // The subtraction is turned round but still stored here. For 5 + (-12), 2 - 5 gives 7 with
        // a borrow and 1 - 0 - 1 gives 0, so the result is -7.
        int d = other[i] - (i < m_count ? m_digits[i] : 0) - borrow;
        borrow = d < 0;
        m_digits[i] = uint8_t(borrow ? d + 10 : d);
    }
    m_count = otherCount;
    m_sign = otherSign;
    normalise();
}

DecimalBigInt DecimalBigInt::operator-() const
{
    DecimalBigInt r(*this);
    // Zero has sign 0, so negating it cannot produce a negative zero.
    r.m_sign = -r.m_sign;
    return r;
}

DecimalBigInt& DecimalBigInt::operator+=(const DecimalBigInt& other)
{
    // addSigned must not read the array it writes, so adding a value to itself works from a copy.
    if (&other == this) {
        const DecimalBigInt copy(other);
        return *this += copy;
    }
    while (uint32_t(std::max(m_count, other.m_count)) + 1 >= capacity())
        grow();
    addSigned(other.m_digits.data(), other.m_count, other.m_sign);
    return *this;
}

DecimalBigInt& DecimalBigInt::operator+=(int32_t other)
{
    if (uint32_t(m_count) == capacity())
        grow();
    const SmallDigits s(other);
    addSigned(s.digit, s.count, s.sign);
    return *this;
}

DecimalBigInt& DecimalBigInt::operator-=(const DecimalBigInt& other)
{
    if (&other == this) {
        setZero();
        return *this;
    }
    while (uint32_t(std::max(m_count, other.m_count)) + 1 >= capacity())
        grow();
    // Subtracting is adding with the sign turned round; other itself is not changed.
    addSigned(other.m_digits.data(), other.m_count, -other.m_sign);
    return *this;
}

DecimalBigInt& DecimalBigInt::operator-=(int32_t other)
{
    if (uint32_t(m_count) == capacity())
        grow();
    const SmallDigits s(other);
    // The sign is flipped after the split, because negating INT32_MIN as an int32_t would
    // overflow.
    addSigned(s.digit, s.count, -s.sign);
    return *this;
}

DecimalBigInt DecimalBigInt::multiplied(const uint8_t* other, int32_t otherCount, int32_t otherSign,
                                        uint32_t capacity) const
{
    DecimalBigInt r(0, capacity);
    if (m_count == 0 || otherCount == 0)
        return r;
    // A product has at most as many digits as both factors together: 99 * 99 = 9801. The pointer
    // below is taken after growing, since growing may move the array.
    r.growTo(uint32_t(m_count + otherCount));
    uint8_t* out = r.m_digits.data();
    for (int32_t j = 0; j < otherCount; ++j) {
        const int f = other[j];
        if (f == 0)
            continue;
        int carry = 0;
        int32_t k = j;
        for (int32_t i = 0; i < m_count; ++i, ++k) {
            // The sum is at most 9 + 81 + 9 = 99, so the carry stays a single digit. For 12 * 34
            // the first row leaves 48, and the second adds 36 one place higher to give 408.
            const int s = out[k] + f * m_digits[i] + carry;
            out[k] = uint8_t(s % 10);
            carry = s / 10;
        }
        for (; carry != 0; ++k) {
            const int s = out[k] + carry;
            out[k] = uint8_t(s % 10);
            carry = s / 10;
        }
    }
    // The count starts at its upper bound, and normalise removes the spare place: 2 * 3 is first
    // 06.
    r.m_count = m_count + otherCount;
    r.m_sign = m_sign * otherSign;
    r.normalise();
    return r;
}

DecimalBigInt& DecimalBigInt::operator*=(const DecimalBigInt& other)
{
    // The product is built in a separate object before the assignment, so other may be this same
    // value.
    return *this = *this * other;
}

DecimalBigInt& DecimalBigInt::operator*=(int32_t other)
{
    return *this = *this * other;
}

DecimalBigInt& DecimalBigInt::operator*=(long double factor)
{
    return *this = *this * factor;
}

// The real's decimal digits, from its top down to REAL_FRACTION_PLACES below the units, each
// multiply the value at their place; places below the units only reach the result as carries.
DecimalBigInt DecimalBigInt::multipliedByReal(long double factor) const
{
    // A factor that is NaN or infinite gives zero.
    if (!std::isfinite(factor))
        return DecimalBigInt(0, uint32_t(m_count));
    long double m = std::fabs(factor);
    // k counts the digits of the factor before the decimal point; it is 0 for a factor below 1.
    int32_t k = 0;
    for (long double t = std::floor(m); t >= 1; t = std::floor(t / 10))
        ++k;
    DecimalBigInt r(0, uint32_t(k) + uint32_t(m_count));
    if (m_count == 0 || factor == 0)
        return r;
    // Brings the factor below 1, so that each multiplication by 10 in the next loop lifts one more
    // digit above the point.
    for (int32_t i = 0; i < k; ++i)
        m /= 10;
    // Index REAL_SCRATCH is the units place. The product is below 10^(k + count).
    std::vector<uint8_t> work(size_t(REAL_SCRATCH) + size_t(k) + size_t(m_count) + 1, 0);
    // For 3 * 2.5, k is 1 and m starts at 0.25. The digit 2 puts 6 in the units; the digit 5 makes
    // 15 one place lower, leaving 5 there and carrying 1, so the units become 7.
    for (int32_t place = k - 1; place >= -REAL_FRACTION_PLACES; --place) {
        m *= 10;
        const long double whole = std::floor(m);
        m -= whole;
        // Rounding in m could yield a value outside 0 to 9, so the digit is clamped.
        const int f = whole < 0 ? 0 : whole > 9 ? 9 : int(whole);
        if (f == 0)
            continue;
        int carry = 0;
        size_t idx = size_t(place + REAL_SCRATCH);
        for (int32_t i = 0; i < m_count; ++i, ++idx) {
            const int s = work[idx] + f * m_digits[i] + carry;
            work[idx] = uint8_t(s % 10);
            carry = s / 10;
        }
        for (; carry != 0 && idx < work.size(); ++idx) {
            const int s = work[idx] + carry;
            work[idx] = uint8_t(s % 10);
            carry = s / 10;
        }
    }
    const int32_t n = k + m_count;
    // Copying from the units place up drops the fraction, which cuts the product toward zero.
    std::copy(work.begin() + REAL_SCRATCH, work.begin() + REAL_SCRATCH + n, r.m_digits.begin());
    r.m_count = n;
    r.m_sign = (factor < 0 ? -1 : 1) * m_sign;
    r.normalise();
    return r;
}

// Leaves the quotient in this value and returns the remainder of the magnitudes.
DecimalBigInt DecimalBigInt::divideByValue(const DecimalBigInt& divisor)
{
    if (divisor.isZero()) {
        DecimalBigInt rest(*this);
        rest.m_sign = rest.m_count == 0 ? 0 : 1;
        setZero();
        return rest;
    }
    // Before subtraction the remainder is below ten times the divisor, so it has at most one digit
    // more. It therefore never has to grow, and the pointer r stays valid.
    DecimalBigInt rest(0, uint32_t(divisor.m_count) + 2);
    if (isZero())
        return rest;
    m_sign *= divisor.m_sign;
    uint8_t* r = rest.m_digits.data();
    for (int32_t i = m_count - 1; i >= 0; --i) {
        // Leading zeros are not brought into an empty remainder, since they would spoil the count
        // that compareMagnitude relies on.
        if (rest.m_count > 0 || m_digits[i] != 0) {
            // Moving the digits up one place multiplies the remainder by 10 and frees the lowest
            // place for the next digit of the dividend.
            std::memmove(r + 1, r, size_t(rest.m_count));
            r[0] = m_digits[i];
            ++rest.m_count;
            rest.m_sign = 1;
        }
        m_digits[i] = 0;
        // The remainder was below the divisor before this digit came in, so at most nine
        // subtractions follow. For 137 / 12 the remainders 1, 13 and 17 give the digits 0, 1, 1
        // and leave 5.
        while (rest.compareMagnitude(divisor.m_digits.data(), divisor.m_count) >= 0) {
            rest.subtractMagnitude(divisor.m_digits.data(), divisor.m_count);
            ++m_digits[i];
        }
    }
    normalise();
    return rest;
}

DecimalBigInt& DecimalBigInt::operator/=(const DecimalBigInt& divisor)
{
    // The quotient overwrites the digits while the divisor is still being read, so a value divided
    // by itself needs a copy.
    if (&divisor == this) {
        const DecimalBigInt copy(divisor);
        divideByValue(copy);
    } else {
        divideByValue(divisor);
    }
    return *this;
}

DecimalBigInt& DecimalBigInt::operator/=(int32_t divisor)
{
    divideInPlace(divisor);
    return *this;
}

DecimalBigInt& DecimalBigInt::operator%=(const DecimalBigInt& divisor)
{
    const DecimalBigInt copy(divisor);
    return *this = divideByValue(copy);
}

DecimalBigInt& DecimalBigInt::operator%=(int32_t divisor)
{
    // Handled here because divideInPlace would cut the magnitude to 32 bits; this keeps all
    // digits.
    if (divisor == 0) {
        m_sign = m_count == 0 ? 0 : 1;
        return *this;
    }
    return *this = divideInPlace(divisor);
}

int32_t DecimalBigInt::divideInPlace(int32_t divisor)
{
    if (divisor == 0) {
        const int32_t whole = toInt();  // saturates symmetrically, so it negates safely
        const int32_t rest = whole < 0 ? -whole : whole;
        setZero();
        return rest;
    }
    if (isZero())
        return 0;
    // 64 bits are needed because the magnitude of INT32_MIN does not fit an int32_t, and the
    // running remainder reaches almost ten times the divisor.
    const int64_t d = int64_t(magnitudeOf(divisor));
    int64_t rest = 0;
    for (int32_t i = m_count - 1; i >= 0; --i) {
        // Long division from the top digit: 100 by 7 goes through 1, 10 and 30, giving the digits
        // 0, 1, 4 and the remainder 2. For -100 the quotient is -14 and the remainder is still 2.
        rest = rest * 10 + m_digits[i];
        m_digits[i] = uint8_t(rest / d);
        rest -= d * m_digits[i];
    }
    m_sign *= divisor < 0 ? -1 : 1;
    normalise();
    return int32_t(rest);
}

void DecimalBigInt::shift(bool left, uint32_t n)
{
    if (n == 0 || isZero())
        return;
    // |value| < 10^count < 2^(4 count): nothing is left of it.
    if (!left && uint64_t(n) >= 4 * uint64_t(m_count)) {
        setZero();
        return;
    }
    // 2^n has floor(n log10 2) + 1 digits.
    const uint64_t needed = uint64_t(n) * 30103 / 100000 + 2;
    DecimalBigInt factor(1, uint32_t(needed));
    // Builds 2^n from the bits of n, highest first: each step squares, and a set bit doubles. For
    // n = 5, binary 101, the factor goes 1, 2, 4, 32.
    for (int bit = 31; bit >= 0; --bit) {
        factor = factor * factor;
        if ((n >> bit) & 1)
            factor *= 2;
    }
    // A right shift is a division that drops the remainder, so -5 >> 1 gives -2, where an
    // arithmetic shift would give -3.
    if (left)
        *this *= factor;
    else
        *this /= factor;
}

DecimalBigInt& DecimalBigInt::operator<<=(int32_t n)
{
    shift(n >= 0, uint32_t(magnitudeOf(n)));
    return *this;
}

DecimalBigInt& DecimalBigInt::operator>>=(int32_t n)
{
    shift(n < 0, uint32_t(magnitudeOf(n)));
    return *this;
}

DecimalBigInt& DecimalBigInt::operator++()
{
    return *this += 1;
}

DecimalBigInt& DecimalBigInt::operator--()
{
    return *this -= 1;
}

int DecimalBigInt::compare(const DecimalBigInt& a, const DecimalBigInt& b)
{
    if (a.m_sign != b.m_sign)
        return a.m_sign < b.m_sign ? -1 : 1;
    // Multiplying by the shared sign reverses the order for negative values, where the larger
    // magnitude is the smaller number.
    return a.m_sign * a.compareMagnitude(b.m_digits.data(), b.m_count);
}

DecimalBigInt DecimalBigInt::concatenated(const uint8_t* right, int32_t rightCount) const
{
    DecimalBigInt r(0, uint32_t(m_count + rightCount));
    // The right digits take the low places and this value's digits go above them: 12 and 345 give
    // 12345. The top digit comes from an operand without leading zeros, so normalise is not
    // needed.
    std::copy(right, right + rightCount, r.m_digits.begin());
    std::copy(m_digits.begin(), m_digits.begin() + m_count, r.m_digits.begin() + rightCount);
    r.m_count = m_count + rightCount;
    r.m_sign = r.m_count == 0 ? 0 : 1;
    return r;
}

DecimalBigInt DecimalBigInt::concatDigits(int32_t right) const
{
    const SmallDigits s(right);
    return concatenated(s.digit, s.count);
}

DecimalBigInt DecimalBigInt::concatDigits(const DecimalBigInt& right) const
{
    return concatenated(right.m_digits.data(), right.m_count);
}

int32_t DecimalBigInt::toInt() const
{
    // More than ten digits is already beyond the int32_t range, and ten digits fit easily in the
    // 64-bit sum below.
    if (m_count > 10)
        return saturated(UINT64_MAX, m_sign);
    uint64_t m = 0;
    for (int32_t i = m_count - 1; i >= 0; --i)
        m = m * 10 + m_digits[i];
    return saturated(m, m_sign);
}

std::string DecimalBigInt::toString() const
{
    // Zero stores no digits, so the loop below would give an empty text.
    if (m_count == 0)
        return "0";
    std::string text;
    text.reserve(size_t(m_count) + 1);
    if (m_sign < 0)
        text.push_back('-');
    for (int32_t i = m_count - 1; i >= 0; --i)
        text.push_back(char('0' + m_digits[i]));
    return text;
}

void DecimalBigInt::print() const
{
    std::fputs(toString().c_str(), stdout);
}

std::unique_ptr<char[]> DecimalBigInt::toRadixText(DecimalBigInt value, int32_t radix, int32_t& length)
{
    length = 0;
    if (radix < 2 || radix > 256)
        return nullptr;
    const bool letters = radix <= 35;
    // The sign is read before the loop, which divides the value down to zero and so clears it.
    const bool negative = letters && value.m_sign < 0;
    std::string text;
    while (value.isNonZero()) {
        // Remainders arrive lowest digit first and are reversed afterwards, sign included: -26 in
        // radix 16 collects "A1-" and becomes "-1A".
        const int32_t d = value.divideInPlace(radix);
        text.push_back(letters ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXY"[d] : char(uint8_t(d)));
    }
    if (negative)
        text.push_back('-');
    std::reverse(text.begin(), text.end());
    std::unique_ptr<char[]> out(new char[text.size() + 1]);
    std::memcpy(out.get(), text.data(), text.size());
    out[text.size()] = '\0';
    length = int32_t(text.size());
    return out;
}

long double DecimalBigInt::log2(DecimalBigInt value, long double precision)
{
    if (value.m_sign <= 0)
        return std::numeric_limits<long double>::quiet_NaN();
    long double a = 0;
    long double result = 0;
    while (value.m_count > 1 || value.m_digits[0] >= 2) {
        // Each halving moves the dropped bit into the fraction a, until value is 1 and the
        // original equals 2^result * (1 + a). For 6 the bits 0 and 1 give a = 0.5 and result = 2.
        a = (a + value.divideInPlace(2)) / 2;
        result += 1;
    }
    long double c = 1 + a;
    // A precision of 0 or less would keep the loop below going until b underflows to 0. NaN is let
    // through and ends that loop at once, leaving the whole part.
    if (!(precision > 0) && !std::isnan(precision))
        precision = std::ldexp(1.0L, -std::numeric_limits<long double>::digits);
    for (long double b = 1; b > precision;) {
        // Squaring c doubles its logarithm, so reaching 2 means the next fraction bit is 1, and
        // halving c takes that bit out again. From 1.5, the square 2.25 adds 0.5 and c continues
        // as 1.125.
        c *= c;
        b /= 2;
        if (c >= 2) {
            result += b;
            c /= 2;
        }
    }
    return result;
}

DecimalBigInt operator+(const DecimalBigInt& a, const DecimalBigInt& b)
{
    DecimalBigInt r(a);
    return r += b;
}

DecimalBigInt operator+(const DecimalBigInt& a, int32_t b)
{
    DecimalBigInt r(a);
    return r += b;
}

DecimalBigInt operator+(int32_t a, const DecimalBigInt& b)
{
    return b + a;
}

DecimalBigInt operator-(const DecimalBigInt& a, const DecimalBigInt& b)
{
    DecimalBigInt r(a);
    return r -= b;
}

DecimalBigInt operator-(const DecimalBigInt& a, int32_t b)
{
    DecimalBigInt r(a);
    return r -= b;
}

DecimalBigInt operator-(int32_t a, const DecimalBigInt& b)
{
    // Turned round so that a can be added as a small operand, without building a big integer from
    // it.
    return -b + a;
}

DecimalBigInt operator*(const DecimalBigInt& a, const DecimalBigInt& b)
{
    return a.multiplied(b.m_digits.data(), b.m_count, b.m_sign, uint32_t(a.m_count + b.m_count));
}

DecimalBigInt operator*(const DecimalBigInt& a, int32_t b)
{
    const DecimalBigInt::SmallDigits s(b);
    return a.multiplied(s.digit, s.count, s.sign, uint32_t(a.m_count) + 32);
}

DecimalBigInt operator*(int32_t a, const DecimalBigInt& b)
{
    return b * a;
}

DecimalBigInt operator*(const DecimalBigInt& a, long double b)
{
    return a.multipliedByReal(b);
}

DecimalBigInt operator/(const DecimalBigInt& a, const DecimalBigInt& b)
{
    DecimalBigInt r(a);
    return r /= b;
}

DecimalBigInt operator/(const DecimalBigInt& a, int32_t b)
{
    DecimalBigInt r(a);
    return r /= b;
}

DecimalBigInt operator/(int32_t a, const DecimalBigInt& b)
{
    return DecimalBigInt(a) / b;
}

DecimalBigInt operator%(const DecimalBigInt& a, const DecimalBigInt& b)
{
    DecimalBigInt q(a);
    // The quotient left in the copy is thrown away.
    return q.divideByValue(b);
}

int32_t operator%(const DecimalBigInt& a, int32_t b)
{
    DecimalBigInt q(a);
    // For b = 0 the result is the magnitude of a, limited to 2147483647, unlike the form with a
    // big divisor.
    return q.divideInPlace(b);
}

DecimalBigInt operator%(int32_t a, const DecimalBigInt& b)
{
    return DecimalBigInt(a) % b;
}

DecimalBigInt operator<<(const DecimalBigInt& a, int32_t n)
{
    DecimalBigInt r(a);
    return r <<= n;
}

DecimalBigInt operator>>(const DecimalBigInt& a, int32_t n)
{
    DecimalBigInt r(a);
    return r >>= n;
}

bool operator==(const DecimalBigInt& a, const DecimalBigInt& b)
{
    return DecimalBigInt::compare(a, b) == 0;
}

bool operator<(const DecimalBigInt& a, const DecimalBigInt& b)
{
    return DecimalBigInt::compare(a, b) < 0;
}

bool operator<=(const DecimalBigInt& a, const DecimalBigInt& b)
{
    return DecimalBigInt::compare(a, b) <= 0;
}

bool operator>(const DecimalBigInt& a, const DecimalBigInt& b)
{
    return DecimalBigInt::compare(a, b) > 0;
}

bool operator>=(const DecimalBigInt& a, const DecimalBigInt& b)
{
    return DecimalBigInt::compare(a, b) >= 0;
}

bool operator==(const DecimalBigInt& a, int32_t b)
{
    // The requested capacity of 0 is raised to the minimum of 32, which still avoids the larger
    // array of the plain int32_t constructor.
    return DecimalBigInt::compare(a, DecimalBigInt(b, 0)) == 0;
}

bool operator<(const DecimalBigInt& a, int32_t b)
{
    return DecimalBigInt::compare(a, DecimalBigInt(b, 0)) < 0;
}

bool operator<=(const DecimalBigInt& a, int32_t b)
{
    return DecimalBigInt::compare(a, DecimalBigInt(b, 0)) <= 0;
}

bool operator>(const DecimalBigInt& a, int32_t b)
{
    return DecimalBigInt::compare(a, DecimalBigInt(b, 0)) > 0;
}

bool operator>=(const DecimalBigInt& a, int32_t b)
{
    return DecimalBigInt::compare(a, DecimalBigInt(b, 0)) >= 0;
}

std::ostream& operator<<(std::ostream& out, const DecimalBigInt& value)
{
    return out << value.toString();
}

std::ostream& writeGrouped(std::ostream& out, const DecimalBigInt& value)
{
    const std::string plain = value.toString();
    // Starting after the minus sign keeps it out of the grouping.
    const size_t first = value.sign() < 0 ? 1 : 0;
    std::string text = plain.substr(0, first);
    for (size_t i = first; i < plain.size(); ++i) {
        text.push_back(plain[i]);
        // Counts the digits still to come. In 1234567 it is 6 after the 1 and 3 after the 4,
        // giving 1,234,567; at 0 no comma follows the last digit.
        const size_t position = plain.size() - 1 - i;
        if (position != 0 && position % 3 == 0)
            text.push_back(',');
    }
    return out << text;
}

std::istream& operator>>(std::istream& in, DecimalBigInt& value)
{
    // Clearing first means a failed read leaves 0 rather than the old value.
    value.setZero();
    int c = in.peek();
    while (isBlank(c)) {
        in.get();
        c = in.peek();
    }
    bool negative = false;
    // A minus sign is accepted even when no digit follows; the value is then 0 and failbit is not
    // set here.
    if (c == '-') {
        negative = true;
        in.get();
        c = in.peek();
    } else if (!isDigit(c)) {
        in.setstate(std::ios::failbit);
        return in;
    }
    std::string digits;
    while (isDigit(c)) {
        // Leading zeros are consumed but not kept, so "007" stores one digit and "000" stores
        // none.
        if (c != '0' || !digits.empty())
            digits.push_back(char(c));
        in.get();
        c = in.peek();
    }
    value.growTo(uint32_t(digits.size()));
    // The text runs from the highest digit down and the array from the lowest up, so the order is
    // reversed.
    for (size_t i = 0; i < digits.size(); ++i)
        value.m_digits[digits.size() - 1 - i] = uint8_t(digits[i] - '0');
    value.m_count = int32_t(digits.size());
    // For "-0" this sets -1 for a moment; normalise finds no digits and resets it to 0.
    value.m_sign = negative ? -1 : 1;
    value.normalise();
    return in;
}
