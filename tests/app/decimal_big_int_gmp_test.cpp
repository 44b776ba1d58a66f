// DecimalBigInt against GNU MP: edge values in every pair and seeded random values, for every
// arithmetic form, the comparisons, the shifts and the text conversions.
#include "app/decimal_big_int.h"

#include "tests/app/decimal_big_int_check.h"

#include <gmp.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Owns one mpz_t: the constructors initialise it and the destructor clears it. Copying allocates
// separate limbs through mpz_init_set. A memberwise assignment would leave two objects with the
// same limb pointer and clear it twice, so assignment is deleted.
class Mpz {
public:
    Mpz() { mpz_init(z); }
    explicit Mpz(const std::string& text) { mpz_init_set_str(z, text.c_str(), 10); }
    explicit Mpz(long value) { mpz_init_set_si(z, value); }
    Mpz(const Mpz& other) { mpz_init_set(z, other.z); }
    Mpz& operator=(const Mpz&) = delete;
    ~Mpz() { mpz_clear(z); }

    // base below 0: upper-case letters
    std::string str(int base = 10) const
    {
        // With a null buffer GMP allocates the text itself, so the block must go back through
        // GMP's own release function, with its size counted including the NUL.
        char* p = mpz_get_str(nullptr, base, z);
        std::string s(p);
        void (*release)(void*, size_t) = nullptr;
        mp_get_memory_functions(nullptr, nullptr, &release);
        release(p, std::strlen(p) + 1);
        return s;
    }
    bool fitsInt() const { return mpz_fits_sint_p(z) != 0; }
    // Meaningful only when fitsInt() holds, which callers test first.
    int32_t toInt() const { return int32_t(mpz_get_si(z)); }
    int sign() const { return mpz_sgn(z); }

    mpz_t z;
};

Mpz sum(const Mpz& a, const Mpz& b)
{
    Mpz r;
    mpz_add(r.z, a.z, b.z);
    return r;
}

Mpz difference(const Mpz& a, const Mpz& b)
{
    Mpz r;
    mpz_sub(r.z, a.z, b.z);
    return r;
}

Mpz product(const Mpz& a, const Mpz& b)
{
    Mpz r;
    mpz_mul(r.z, a.z, b.z);
    return r;
}

// Truncated toward zero; 0 for a zero divisor.
Mpz quotient(const Mpz& a, const Mpz& b)
{
    Mpz r;
    // GMP raises a division error for a zero divisor, so the call is skipped and r keeps the 0
    // from mpz_init.
    if (b.sign() != 0)
        mpz_tdiv_q(r.z, a.z, b.z);
    return r;
}

// |a| mod |b|; |a| for a zero divisor.
Mpz rest(const Mpz& a, const Mpz& b)
{
    Mpz r;
    // Both signs are dropped before dividing, so the result is not negative: -7 and -2 give 1.
    mpz_abs(r.z, a.z);
    if (b.sign() != 0) {
        Mpz m;
        mpz_abs(m.z, b.z);
        mpz_tdiv_r(r.z, r.z, m.z);
    }
    return r;
}

// a * 2^n, or a / 2^-n truncated toward zero.
Mpz shifted(const Mpz& a, int n)
{
    // Truncation matters for negative values: -5 shifted by -1 gives -2, where rounding down would
    // give -3.
    Mpz r;
    if (n >= 0)
        mpz_mul_2exp(r.z, a.z, mp_bitcnt_t(n));
    else
        mpz_tdiv_q_2exp(r.z, a.z, mp_bitcnt_t(-n));
    return r;
}

// Clamps to a symmetric range. -2147483648 fits an int but is still turned into -2147483647, the
// same result as for any smaller value.
int32_t saturatedInt(const Mpz& a)
{
    if (a.fitsInt() && a.toInt() != INT32_MIN)
        return a.toInt();
    return a.sign() < 0 ? -INT32_MAX : INT32_MAX;
}

std::string groupedOracle(const std::string& plain)
{
    const size_t first = plain[0] == '-' ? 1 : 0;
    std::string out = plain.substr(0, first);
    for (size_t i = first; i < plain.size(); ++i) {
        // A comma goes in when the characters left, this one included, are a multiple of three.
        // For "-1234567" that is before the 2 and the 5, giving "-1,234,567". The test against
        // first keeps "-123" from becoming "-,123".
        if (i > first && (plain.size() - i) % 3 == 0)
            out.push_back(',');
        out.push_back(plain[i]);
    }
    return out;
}

// Bits of ==, <, <=, >, >= for a three-way result.
int orderBits(int order)
{
    // Shifts bind tighter than |, so each comparison lands in its own bit: less gives 6, equal 21,
    // greater 24. Only the sign of order counts, so a raw mpz_cmp result will do.
    return (order == 0) | (order < 0) << 1 | (order <= 0) << 2 | (order > 0) << 3 | (order >= 0) << 4;
}

// Builds the same mask from the real operators, so one number shows whether all five agree. T is a
// DecimalBigInt or an int32_t here.
template <typename T>
int orderBits(const DecimalBigInt& a, const T& b)
{
    return (a == b) | (a < b) << 1 | (a <= b) << 2 | (a > b) << 3 | (a >= b) << 4;
}

// Counts checks and keeps the first mismatches, so a fault gives one readable report.
class Differ {
public:
    ~Differ()
    {
        // The verdict falls when the object leaves the test's scope. The second expectation makes
        // a test fail if its loops checked nothing.
        EXPECT_EQ(m_failures, 0u) << m_report;
        EXPECT_GT(m_checks, 0u);
    }

    void value(const std::string& what, const DecimalBigInt& got, const Mpz& want)
    {
        // A value with broken invariants is replaced by a message that cannot equal a decimal
        // number, so it counts as a mismatch even if its digits would have read correctly.
        const ::testing::AssertionResult ok = holdsInvariants(got);
        text(what, ok ? got.toString() : std::string("broken: ") + ok.message(), want.str());
    }
    void text(const std::string& what, const std::string& got, const std::string& want)
    {
        ++m_checks;
        if (got == want)
            return;
        // The count goes on past 20; just the report stops growing.
        if (++m_failures <= 20)
            m_report += what + ": got \"" + got + "\", want \"" + want + "\"\n";
    }
    void number(const std::string& what, long long got, long long want)
    {
        text(what, std::to_string(got), std::to_string(want));
    }

private:
    size_t m_checks = 0;
    size_t m_failures = 0;
    std::string m_report;
};

void checkValueForms(Differ& d, const std::string& sa, const std::string& sb)
{
    const DecimalBigInt a(sa), b(sb);
    const Mpz x(sa), y(sb);
    const std::string at = "(" + sa + ") ? (" + sb + ") ";
    // t takes the compound forms. It is set back to a after each one, since the operator has
    // overwritten it.
    DecimalBigInt t(a);
    d.value(at + "+", a + b, sum(x, y));
    d.value(at + "+=", t += b, sum(x, y));
    t = a;
    d.value(at + "-", a - b, difference(x, y));
    d.value(at + "-=", t -= b, difference(x, y));
    t = a;
    d.value(at + "*", a * b, product(x, y));
    d.value(at + "*=", t *= b, product(x, y));
    t = a;
    d.value(at + "/", a / b, quotient(x, y));
    d.value(at + "/=", t /= b, quotient(x, y));
    t = a;
    d.value(at + "%", a % b, rest(x, y));
    d.value(at + "%=", t %= b, rest(x, y));
    const int order = mpz_cmp(x.z, y.z);
    // mpz_cmp promises only a sign, while compare is expected to return exactly -1, 0 or 1.
    const int want = order < 0 ? -1 : order > 0;
    d.number(at + "compare", DecimalBigInt::compare(a, b), want);
    d.number(at + "comparisons", orderBits(a, b), orderBits(want));
}

void checkIntForms(Differ& d, const std::string& sa, int32_t n)
{
    const DecimalBigInt a(sa);
    // The braces are needed: y(long(n)) would be parsed as the declaration of a function.
    const Mpz x(sa), y{long(n)};
    const std::string at = "(" + sa + ") ? int " + std::to_string(n) + " ";
    DecimalBigInt t(a);
    d.value(at + "+", a + n, sum(x, y));
    d.value(at + "+=", t += n, sum(x, y));
    t = a;
    d.value(at + "-", a - n, difference(x, y));
    d.value(at + "-=", t -= n, difference(x, y));
    t = a;
    d.value(at + "*", a * n, product(x, y));
    d.value(at + "*=", t *= n, product(x, y));
    t = a;
    d.value(at + "/", a / n, quotient(x, y));
    d.value(at + "/=", t /= n, quotient(x, y));
    t = a;
    // This operator returns an int. A nonzero n leaves a rest of at most 2147483647, so saturation
    // shows up just for n = 0, where the rest is all of |a|.
    d.number(at + "% as int", a % n, saturatedInt(rest(x, y)));
    d.value(at + "%=", t %= n, rest(x, y));
    t = a;
    // One call yields both results: t becomes the quotient and the rest is returned. It runs in
    // its own statement so that both can be checked afterwards.
    const int32_t r = t.divideInPlace(n);
    d.value(at + "in-place quotient", t, quotient(x, y));
    d.number(at + "in-place remainder", r, saturatedInt(rest(x, y)));
    const int order = mpz_cmp(x.z, y.z);
    d.number(at + "comparisons", orderBits(a, n), orderBits(order));
}

void checkIntOnTheLeft(Differ& d, int32_t n, const std::string& sb)
{
    const DecimalBigInt b(sb);
    const Mpz x{long(n)}, y(sb);
    const std::string at = "int " + std::to_string(n) + " ? (" + sb + ") ";
    d.value(at + "+", n + b, sum(x, y));
    d.value(at + "-", n - b, difference(x, y));
    d.value(at + "*", n * b, product(x, y));
    d.value(at + "/", n / b, quotient(x, y));
    d.value(at + "%", n % b, rest(x, y));
}

void checkPair(Differ& d, const std::string& sa, const std::string& sb)
{
    checkValueForms(d, sa, sb);
    const Mpz x(sa), y(sb);
    // The int operators can take just what fits 32 bits: -2147483648 goes through them, 2147483648
    // through the value forms alone.
    if (y.fitsInt())
        checkIntForms(d, sa, y.toInt());
    if (x.fitsInt())
        checkIntOnTheLeft(d, x.toInt(), sb);
}

void checkConversions(Differ& d, const std::string& s, const std::vector<int>& radices)
{
    const DecimalBigInt v(s);
    const Mpz x(s);
    d.value(s + " text", v, x);
    std::ostringstream out;
    out << v << ' ';
    writeGrouped(out, v);
    d.text(s + " stream and grouped", out.str(), x.str() + " " + groupedOracle(x.str()));
    d.number(s + " to int", v.toInt(), saturatedInt(x));
    for (int r : radices) {
        int32_t length = -1;
        const std::unique_ptr<char[]> text = DecimalBigInt::toRadixText(v, r, length);
        // Zero needs its own case: GMP writes "0", whereas toRadixText is expected to give an
        // empty text. The negated radix selects upper-case letters.
        const std::string want = x.sign() == 0 ? "" : x.str(-r);
        const std::string at = s + " radix " + std::to_string(r);
        if (!text) {
            d.text(at, "null", want);
            continue;
        }
        d.text(at, std::string(text.get(), size_t(length)), want);
        // The terminator sits just past the reported length and is not part of it.
        d.number(at + " NUL", text[size_t(length)], 0);
    }
}

void checkShifts(Differ& d, const std::string& s, int from, int to)
{
    const DecimalBigInt v(s);
    const Mpz x(s);
    for (int n = from; n <= to; ++n) {
        const std::string at = s + " shift " + std::to_string(n);
        DecimalBigInt t(v);
        d.value(at + " <<", v << n, shifted(x, n));
        d.value(at + " <<=", t <<= n, shifted(x, n));
        t = v;
        // A right shift by n is a left shift by -n, so the expected value uses -n. With a range on
        // both sides of zero, both operators run in both directions.
        d.value(at + " >>", v >> n, shifted(x, -n));
        d.value(at + " >>=", t >>= n, shifted(x, -n));
    }
}

std::vector<std::string> edgeValues()
{
    std::vector<std::string> magnitudes = {"1", "9", "10", "999", "2147483647", "2147483648", "4294967296"};
    for (int k = 1; k <= 40; ++k) {
        // Stopping at k = 39 keeps these values within 40 digits, the length of the longest run of
        // nines.
        if (k < 40)
            magnitudes.push_back("1" + std::string(size_t(k - 1), '0') + "1");  // 10^k + 1
        // 9 and 999 are already in the list above.
        if (k != 1 && k != 3)
            magnitudes.push_back(std::string(size_t(k), '9'));  // 10^k - 1
    }
    std::vector<std::string> values = {"0", "2000000000", "-2000000001"};
    for (const std::string& m : magnitudes) {
        values.push_back(m);
        values.push_back("-" + m);
    }
    return values;
}

// Raw generator outputs only, so every standard library draws the same values.
class Draw {
public:
    std::string value(int maxDigits)
    {
        // Gives 1 to maxDigits digits. The leading digit is drawn from 1 to 9, so there are no
        // leading zeros and zero itself does not occur.
        const int n = 1 + int(m_rng() % uint32_t(maxDigits));
        std::string s = (m_rng() & 1) ? "-" : "";
        s.push_back(char('1' + m_rng() % 9));
        for (int i = 1; i < n; ++i)
            s.push_back(char('0' + m_rng() % 10));
        return s;
    }
    int32_t integer()
    {
        // About a quarter of the draws lie in -1000 to 1000; the others spread over the full
        // 32-bit range.
        if (m_rng() % 4 == 0)
            return int32_t(m_rng() % 2001) - 1000;
        return int32_t(m_rng());
    }
    int below(int n) { return int(m_rng() % uint32_t(n)); }

private:
    // The seed is fixed, so each test's own Draw repeats the same sequence, whichever tests run
    // before it.
    std::mt19937 m_rng{20240528u};
};

TEST(DecimalBigIntAgainstGmp, EveryPairOfEdgeValues)
{
    // There are 171 values, hence 29241 ordered pairs.
    const std::vector<std::string> values = edgeValues();
    Differ d;
    for (const std::string& a : values) {
        for (const std::string& b : values)
            checkPair(d, a, b);
    }
}

TEST(DecimalBigIntAgainstGmp, RandomPairs)
{
    Draw draw;
    Differ d;
    for (int i = 0; i < 3000; ++i) {
        const std::string a = draw.value(60);
        // Alternates operands of similar length with a much shorter second one, which makes for
        // long quotients.
        const std::string b = draw.value(i % 2 == 0 ? 60 : 12);
        checkValueForms(d, a, b);
        checkIntForms(d, a, draw.integer());
        checkIntOnTheLeft(d, draw.integer(), b);
    }
}

TEST(DecimalBigIntAgainstGmp, ConversionsAndShiftsOfEdgeValues)
{
    std::vector<int> radices;
    for (int r = 2; r <= 35; ++r)
        radices.push_back(r);
    Differ d;
    for (const std::string& s : edgeValues()) {
        checkConversions(d, s, radices);
        checkShifts(d, s, -70, 70);
    }
}

TEST(DecimalBigIntAgainstGmp, ConversionsAndShiftsOfRandomValues)
{
    Draw draw;
    Differ d;
    for (int i = 0; i < 3000; ++i) {
        const std::string s = draw.value(60);
        // The first radix sweeps 2 to 35 in turn, the second is drawn from the same range.
        checkConversions(d, s, {2 + i % 34, 2 + draw.below(34)});
        // Gives -70 to 70, the range used for the edge values.
        const int n = draw.below(141) - 70;
        checkShifts(d, s, n, n);
    }
}

}  // namespace
