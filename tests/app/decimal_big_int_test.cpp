/*
 * Pins DecimalBigInt to results written out by hand, mainly for boundaries, undefined-looking
 * operands and storage growth. Most tests are tables of named lambdas: runTable calls them one
 * after another and compares the text they return. The helpers turn a value, its count or
 * capacity, or the state of a stream into that text, and they mostly go through checkedText, so a
 * broken internal invariant fails a row even when the digits look right. The last tests instead
 * follow objects through a sequence of steps, where each expectation depends on the ones before.
 */
#include "app/decimal_big_int.h"

#include "tests/app/decimal_big_int_check.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

namespace {

// Plain text as the common result lets one table mix values, capacities, stream states and
// remainders. The work sits in run, so it happens while the table is walked and not while it is
// built. As a std::string, expected can also hold NUL bytes.
struct Case {
    const char* name;
    std::function<std::string()> run;
    std::string expected;
};

void runTable(const std::vector<Case>& cases)
{
    // EXPECT_EQ rather than an assertion that returns, so the rows after a failing one still run;
    // the name tells which row it was.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(), c.expected) << c.name;
}

using V = DecimalBigInt;

std::string withCount(const V& v)
{
    return checkedText(v) + " count " + std::to_string(v.count());
}

std::string withCapacity(const V& v)
{
    return checkedText(v) + " capacity " + std::to_string(v.capacity());
}

// Value, remaining characters and state of the stream after one read.
std::string readFrom(const std::string& input)
{
    std::istringstream in(input);
    // Starts from a nonzero value, so a row that expects 0 after a failed read proves that the
    // read overwrote it.
    V v(77);
    in >> v;
    // The state must be saved before clear(), and clear() must come before getline, which extracts
    // nothing from a stream that has failed or hit its end.
    const bool failed = in.fail();
    in.clear();
    std::string rest;
    // With NUL as the delimiter the rest is taken whole, line breaks included.
    std::getline(in, rest, '\0');
    return checkedText(v) + " rest \"" + rest + "\"" + (failed ? " failed" : "");
}

std::string grouped(const V& v)
{
    std::ostringstream out;
    writeGrouped(out, v);
    return out.str();
}

std::string radix(const V& v, int32_t r)
{
    // A value that no row expects, so "null length 0" shows that the refused call set the length
    // itself.
    int32_t length = 99;
    const std::unique_ptr<char[]> text = V::toRadixText(v, r, length);
    if (!text)
        return "null length " + std::to_string(length);
    // Built from the length and not up to the first NUL, because text in a large radix can contain
    // zero bytes: -256 in radix 256 gives the bytes 1 and 0. The terminator is checked separately.
    return std::string(text.get(), size_t(length)) + " length " + std::to_string(length) +
           (text[size_t(length)] == '\0' ? "" : " not NUL-ended");
}

std::string log2Text(int32_t value, long double precision)
{
    const long double r = V::log2(V(value), precision);
    // Streams may print a NaN in different ways, with or without a sign, so it gets a fixed word.
    if (std::isnan(r))
        return "nan";
    std::ostringstream out;
    // Twenty digits are enough to make a small error visible, where the default six would round it
    // to "3".
    out.precision(20);
    out << r;
    return out.str();
}

TEST(DecimalBigInt, EdgeCases)
{
    // Several rows fix the treatment of signs. Quotients are cut toward zero while remainders are
    // taken from magnitudes, so -7 divided by 2 gives -3 and 1, and quotient times divisor plus
    // remainder is -5, not the value. A negative shift count reverses the direction: 5 << -1 is 2.
    // Joining digits drops the sign, so -12 then 3 is 123.
    runTable({
        {"0 - 5", [] { return checkedText(V(0) - V(5)); }, "-5"},
        {"0 - (-5)", [] { return checkedText(V(0) - V(-5)); }, "5"},
        {"(-3) - (-5)", [] { return checkedText(V(-3) - V(-5)); }, "2"},
        {"3 - 5", [] { return checkedText(V(3) - V(5)); }, "-2"},
        {"999 + 1", [] { return withCount(V(999) + 1); }, "1000 count 4"},
        {"count at capacity grows before an int is added",
         [] {
             // Sixteen digits fill the 16 bytes exactly, so the carry out of the top digit needs a
             // seventeenth place and the array must grow first.
             V v("9999999999999999");
             const std::string before = withCapacity(v);
             v += 1;
             return before + " / " + withCapacity(v);
         },
         "9999999999999999 capacity 16 / 10000000000000000 capacity 32"},
        {"(-7) / 2 in place",
         [] {
             V v(-7);
             // The call replaces v by the quotient, so the rest has to be kept from the return
             // value.
             const int32_t rest = v.divideInPlace(2);
             return checkedText(v) + " rest " + std::to_string(rest);
         },
         "-3 rest 1"},
        {"(-7) / 2", [] { return checkedText(V(-7) / 2); }, "-3"},
        {"7 mod (-2)", [] { return checkedText(V(7) % V(-2)); }, "1"},
        {"-7 mod 2 as an int", [] { return std::to_string(V(-7) % 2); }, "1"},
        {"1 << 10", [] { return checkedText(V(1) << 10); }, "1024"},
        {"1024 >> 3", [] { return checkedText(V(1024) >> 3); }, "128"},
        {"5 << -1", [] { return checkedText(V(5) << -1); }, "2"},
        {"10 * 0.5", [] { return checkedText(V(10) * 0.5L); }, "5"},
        {"3 * 0.5", [] { return checkedText(V(3) * 0.5L); }, "1"},
        {"read blanks, minus, 0042, letters", [] { return readFrom("  -0042ab"); }, "-42 rest \"ab\""},
        {"read a letter first", [] { return readFrom("x"); }, "0 rest \"x\" failed"},
        {"grouped 1234567", [] { return grouped(V(1234567)); }, "1,234,567"},
        {"grouped -1000", [] { return grouped(V(-1000)); }, "-1,000"},
        {"grouped 0", [] { return grouped(V(0)); }, "0"},
        {"radix 16 of 255", [] { return radix(V(255), 16); }, "FF length 2"},
        {"radix 256 of 255", [] { return radix(V(255), 256); }, "\xff length 1"},
        {"radix 35 of 34", [] { return radix(V(34), 35); }, "Y length 1"},
        {"radix text of 0", [] { return radix(V(0), 10); }, " length 0"},
        {"log2 8", [] { return log2Text(8, 0.001L); }, "3"},
        {"log2 1", [] { return log2Text(1, 0.001L); }, "0"},
        {"log2 3 to 0.01",
         [] {
             // log2 of 3 is about 1.58496, so any result within the requested precision passes. On
             // a miss the number itself is returned, to be seen in the failure message.
             const long double r = V::log2(V(3), 0.01L);
             return std::fabs(r - 1.585L) <= 0.01L ? std::string("within") : std::to_string(double(r));
         },
         "within"},
        {"log2 0", [] { return log2Text(0, 0.001L); }, "nan"},
        {"to int 2147483648", [] { return std::to_string(V("2147483648").toInt()); }, "2147483647"},
        {"to int -3000000000", [] { return std::to_string(V("-3000000000").toInt()); }, "-2147483647"},
        {"12 then 345", [] { return checkedText(V(12).concatDigits(345)); }, "12345"},
        {"-12 then 3", [] { return checkedText(V(-12).concatDigits(3)); }, "123"},
    });
}

TEST(DecimalBigInt, CapacityOfEachWayOfMaking)
{
    const std::string forty = "1234567890123456789012345678901234567890";
    // The rows together give the sizes: a text gets as many bytes as it has characters but at
    // least 16, even if it holds no number, so " +" and forty digits take 42. An int with a
    // requested capacity gets at least 32, and without one it gets 1024, as do reals that fit.
    runTable({
        {"default", [] { return withCapacity(V()); }, "0 capacity 128"},
        {"int", [] { return withCapacity(V(INT_MIN)); }, "-2147483648 capacity 1024"},
        {"int and a small capacity", [] { return withCapacity(V(7, 10)); }, "7 capacity 32"},
        {"int and a capacity", [] { return withCapacity(V(-7, 100)); }, "-7 capacity 100"},
        {"real", [] { return withCapacity(V(-12.9L)); }, "-12 capacity 1024"},
        {"real below 1", [] { return withCapacity(V(-0.5L)); }, "0 capacity 1024"},
        {"short text", [] { return withCapacity(V("123")); }, "123 capacity 16"},
        {"long text", [=] { return withCapacity(V(std::string(" +") + forty)); }, "0 capacity 42"},
        {"text object", [=] { return withCapacity(V(forty)); }, forty + " capacity 40"},
        {"copy", [=] { return withCapacity(V(V(forty))); }, forty + " capacity 40"},
        {"assignment keeps a large enough array",
         [=] {
             V v(forty + forty);  // 80 digits to be cleared above the new ones
             // The target keeps its 80 bytes and does not take over the source's 32. Bytes above
             // the new count must be zero, or checkedText reports the value as broken.
             v = V(-5, 32);
             return withCapacity(v);
         },
         "-5 capacity 80"},
        {"assignment replaces a short array",
         [=] {
             V v("1");
             const V source(forty + "12345");
             // The 16 bytes of "1" cannot hold 45 digits. The new array takes the source's
             // capacity of 45, not a doubled 32 or 64.
             v = source;
             return withCapacity(v);
         },
         forty + "12345 capacity 45"},
        {"assignment of an int clears the older digits",
         [=] {
             V v(forty);
             // An int replaces the value within the existing array, so the capacity stays 40 and
             // not the 1024 of a new object.
             v = -9;
             return withCapacity(v);
         },
         "-9 capacity 40"},
        {"growth doubles",
         [] {
             V v("999999999999999");  // count 15 + 1 reaches the capacity of 16
             // The sum has 16 digits, which 16 bytes could hold, yet 32 is expected: the array
             // grows before it is strictly full.
             v += V(1, 32);
             return withCapacity(v);
         },
         "1000000000000000 capacity 32"},
    });
}

// Division and remainder by zero, radix and precision out of range, reals without a finite
// integer part, and texts without a number.
TEST(DecimalBigInt, DefinedCases)
{
    // Thirty digits and negative, so that a remainder by zero, which is the whole magnitude, is
    // too large for an int.
    const V big("-123456789012345678901234567890");
    // Division by zero gives 0 and a remainder by zero gives the magnitude of the left side. Where
    // that remainder is returned as an int it saturates at 2147483647; where it stays a
    // DecimalBigInt it is kept in full. Texts and streams differ from usual number parsing: a plus
    // sign is not accepted, and a lone minus reads as 0 without failing the stream.
    runTable({
        {"value / zero value", [] { return checkedText(V(-1234) / V(0)); }, "0"},
        {"value /= zero value",
         [] {
             V v(1234);
             v /= V();
             return checkedText(v);
         },
         "0"},
        {"value / 0", [] { return checkedText(V(-1234) / 0); }, "0"},
        {"value /= 0",
         [] {
             V v(1234);
             v /= 0;
             return checkedText(v);
         },
         "0"},
        {"int / zero value", [] { return checkedText(INT_MIN / V(0)); }, "0"},
        {"value mod zero value", [] { return checkedText(V(-1234) % V(0)); }, "1234"},
        {"big value mod zero value", [=] { return checkedText(big % V(0)); },
         "123456789012345678901234567890"},
        {"value mod= zero value",
         [] {
             V v(-1234);
             v %= V(0);
             return checkedText(v);
         },
         "1234"},
        {"int mod zero value", [] { return checkedText(INT_MIN % V(0)); }, "2147483648"},
        {"zero mod zero value", [] { return checkedText(V(0) % V(0)); }, "0"},
        {"value mod 0", [] { return std::to_string(V(-1234) % 0); }, "1234"},
        {"big value mod 0 saturates", [=] { return std::to_string(big % 0); }, "2147483647"},
        {"value mod= 0",
         [=] {
             V v(big);
             // The int operand does not limit the result here: it is stored back into v, so all
             // thirty digits remain, without the sign.
             v %= 0;
             return checkedText(v);
         },
         "123456789012345678901234567890"},
        {"in-place division by 0",
         [=] {
             V v(big);
             // Both outcomes of one call: the value becomes 0, and the magnitude, too large for
             // the return type, is clamped.
             const int32_t rest = v.divideInPlace(0);
             return checkedText(v) + " rest " + std::to_string(rest);
         },
         "0 rest 2147483647"},
        {"radix 0", [] { return radix(V(255), 0); }, "null length 0"},
        {"radix 1", [] { return radix(V(255), 1); }, "null length 0"},
        {"radix 257", [] { return radix(V(255), 257); }, "null length 0"},
        {"radix -5", [] { return radix(V(255), -5); }, "null length 0"},
        {"log2 3 with precision 0",
         [] {
             const long double r = V::log2(V(3), 0);
             // Doubles near 1.58 lie about 2.2e-16 apart, so this bound demands more than double
             // accuracy. On a miss the row returns the digits instead.
             return std::fabs(r - std::log2(3.0L)) < 1e-17L ? std::string("full") : log2Text(3, 0);
         },
         "full"},
        {"log2 8 with precision -1", [] { return log2Text(8, -1); }, "3"},
        {"log2 of a negative value", [] { return log2Text(-8, 0.5L); }, "nan"},
        {"+infinity", [] { return withCapacity(V(std::numeric_limits<long double>::infinity())); },
         "0 capacity 1024"},
        {"-infinity", [] { return withCapacity(V(-std::numeric_limits<long double>::infinity())); },
         "0 capacity 1024"},
        {"not a number", [] { return withCapacity(V(std::numeric_limits<long double>::quiet_NaN())); },
         "0 capacity 1024"},
        {"1e4000 (just below 10^4000) grows the value",
         [] {
             // Needs a long double with a wider exponent than double, which ends near 1.8e308. The
             // nearest such number lies just under 10^4000 and so has 4000 digits; doubling from
             // 1024 reaches 4096. The digits depend on rounding, so the row compares the count and
             // the capacity.
             const V v(1e4000L);
             return std::to_string(v.count()) + " capacity " + std::to_string(v.capacity()) +
                    (holdsInvariants(v) ? "" : " broken");
         },
         "4000 capacity 4096"},
        {"times +infinity", [] { return checkedText(V(5) * std::numeric_limits<long double>::infinity()); },
         "0"},
        {"times -infinity",
         [] {
             V v(5);
             v *= -std::numeric_limits<long double>::infinity();
             return checkedText(v);
         },
         "0"},
        {"times not a number",
         [] { return checkedText(V(5) * std::numeric_limits<long double>::quiet_NaN()); }, "0"},
        {"times 1e4000",
         [] {
             // Five times a number just under 10^4000 is just under 5 * 10^4000, which has 4001
             // digits.
             const V v = V(-5) * 1e4000L;
             return std::to_string(v.sign()) + " count " + std::to_string(v.count()) +
                    (holdsInvariants(v) ? "" : " broken");
         },
         "-1 count 4001"},
        {"read +5", [] { return readFrom("+5"); }, "0 rest \"+5\" failed"},
        {"read blanks then +5", [] { return readFrom(" \t+5"); }, "0 rest \"+5\" failed"},
        {"text +5", [] { return checkedText(V("+5")); }, "0"},
        {"read -", [] { return readFrom("-"); }, "0 rest \"\""},
        {"read -x", [] { return readFrom("-x"); }, "0 rest \"x\""},
        {"read an empty stream", [] { return readFrom(""); }, "0 rest \"\" failed"},
        {"read only blanks", [] { return readFrom(" \r\n\t"); }, "0 rest \"\" failed"},
        {"other blanks are not skipped", [] { return readFrom("\v5"); }, "0 rest \"\v5\" failed"},
        {"2000000000 - (-2000000001)", [] { return checkedText(V(2000000000) - (-2000000001)); },
         "4000000001"},
        {"remainder past 32 bits",
         [] {
             // The magnitude of INT_MIN is 2^31, one more than an int can hold. In long division
             // by it a partial remainder can reach 2147483647, and ten times that no longer fits
             // 32 bits. The final remainder is below 2^31 and still fits the int result.
             return std::to_string(V("99999999999999999999") % INT_MIN) + " " +
                    checkedText(V("99999999999999999999") / 2147483647);
         },
         "1661992959 46566128752"},
        {"1 << INT_MIN", [] { return checkedText(V(1) << INT_MIN); }, "0"},
        {"0 >> INT_MIN", [] { return checkedText(V(0) >> INT_MIN); }, "0"},
        {"a right shift past the value", [] { return checkedText(V(INT_MAX) >> INT_MAX); }, "0"},
        {"12 then INT_MIN", [] { return checkedText(V(12).concatDigits(INT_MIN)); }, "122147483648"},
        {"12 then -345 as a value", [] { return checkedText(V(12).concatDigits(V(-345))); }, "12345"},
        {"12 then 0", [] { return checkedText(V(12).concatDigits(0)); }, "12"},
        {"0 then 5", [] { return checkedText(V(0).concatDigits(5)); }, "5"},
        {"0 then 0", [] { return checkedText(V(0).concatDigits(V(0))); }, "0"},
        {"negative radix text", [] { return radix(V(-255), 16); }, "-FF length 3"},
        {"negative radix text above 35", [] { return radix(V(-256), 256); },
         std::string("\x01\0 length 2", 11)},
        {"to int of INT_MIN", [] { return std::to_string(V(INT_MIN).toInt()); }, "-2147483647"},
    });
}

// An operand that is the value itself.
TEST(DecimalBigInt, OperandIsTheValueItself)
{
    // Twenty digits, negative: long enough for carries and for a product of forty digits, and with
    // a sign that must cancel in the square and the quotient.
    const std::string n = "-98765432109876543210";
    runTable({
        {"a += a",
         [=] {
             V v(n);
             // self names the same object as v, so the digits being read are the ones being
             // written.
             const V& self = v;
             v += self;
             return checkedText(v);
         },
         "-197530864219753086420"},
        {"a -= a",
         [=] {
             V v(n);
             const V& self = v;
             v -= self;
             return checkedText(v);
         },
         "0"},
        {"a *= a",
         [=] {
             V v(n);
             const V& self = v;
             // Every digit of the operand is needed for each partial product, so none may be
             // overwritten before the product is finished. The square also needs twice as many
             // digits as v holds.
             v *= self;
             return checkedText(v);
         },
         "9754610579850632525677488187778997104100"},
        {"a /= a",
         [=] {
             V v(n);
             const V& self = v;
             v /= self;
             return checkedText(v);
         },
         "1"},
        {"a %= a",
         [=] {
             V v(n);
             const V& self = v;
             v %= self;
             return checkedText(v);
         },
         "0"},
        {"a then a",
         [] {
             V v(-12);
             // Both signs are dropped, so -12 joined to itself is 1212.
             return checkedText(v.concatDigits(v));
         },
         "1212"},
    });
}

TEST(DecimalBigInt, IncrementDecrementAndZeroTests)
{
    V v(-1);
    // The step from -1 to 0 must also clear the sign and the count; checkedText fails a zero that
    // keeps either.
    EXPECT_EQ(checkedText(++v), "0");
    EXPECT_TRUE(v.isZero());
    EXPECT_FALSE(v.isNonZero());
    EXPECT_EQ(checkedText(++v), "1");
    EXPECT_TRUE(v.isNonZero());
    // Starts from 1, so the two steps cross zero and the sign has to turn negative again.
    EXPECT_EQ(checkedText(--(--v)), "-1");
    // One step past each end of the int range must carry on in decimal digits rather than wrap
    // around.
    V top(INT_MAX);
    EXPECT_EQ(checkedText(++top), "2147483648");
    V bottom(INT_MIN);
    EXPECT_EQ(checkedText(--bottom), "-2147483649");
}

TEST(DecimalBigInt, WritesTextToEveryOutput)
{
    std::ostringstream out;
    out << V(-120) << ' ' << V() << ' ' << V("1000000");
    EXPECT_EQ(out.str(), "-120 0 1000000");
    EXPECT_EQ(grouped(V("-12345678901")), "-12,345,678,901");
    EXPECT_EQ(grouped(V(100)), "100");
    // print writes to standard output, so the capture must begin before the first call. The
    // expected "-427" is "-42" and "7" run together, which shows that print adds no separator or
    // line break.
    testing::internal::CaptureStdout();
    V(-42).print();
    V(7).print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-427");
}

TEST(DecimalBigInt, ReadsOneNumberAfterAnother)
{
    std::istringstream in("12 -3\n\t0004500x 99999999999999999999999999999999999999");
    V a, b, c, d;
    in >> a >> b >> c;
    // Reading c skips the blanks and leading zeros and stops at the x without failing.
    EXPECT_FALSE(in.fail());
    // The x must be taken out here, as the next read would fail on it and yield 0.
    EXPECT_EQ(in.get(), 'x');
    in >> d;
    // The last number ends with the input, and reaching the end after digits is not a failure.
    EXPECT_FALSE(in.fail());
    EXPECT_EQ(checkedText(a) + " " + checkedText(b) + " " + checkedText(c), "12 -3 4500");
    EXPECT_EQ(checkedText(d), "99999999999999999999999999999999999999");
    // Nothing is left to read, so this read fails; starting from 5 shows that e is set to 0 all
    // the same.
    V e(5);
    in >> e;
    EXPECT_TRUE(in.fail());
    EXPECT_EQ(checkedText(e), "0");
}

TEST(DecimalBigInt, MultipliesByReals)
{
    // Products are cut toward zero: -7 * 0.1 is -0.7 and becomes a plain 0 with no sign left over.
    runTable({
        {"a negative fraction", [] { return checkedText(V(-4) * 2.75L); }, "-11"},
        {"a large real", [] { return checkedText(V(3) * 1e18L); }, "3000000000000000000"},
        {"below one", [] { return checkedText(V(-7) * 0.1L); }, "0"},
        {"zero", [] { return checkedText(V(12345) * 0.0L); }, "0"},
        {"a zero value", [] { return checkedText(V() * -3.5L); }, "0"},
        // Places below 10^-15 of the real are not used.
        {"too small to reach the units", [] { return checkedText(V("10000000000000000") * 1e-17L); }, "0"},
        {"in place",
         [] {
             V v("123456789");
             // The exact product is -185185183.5, and the half is dropped rather than rounded.
             v *= -1.5L;
             return checkedText(v);
         },
         "-185185183"},
        {"real values", [] { return checkedText(V(-1e19L)) + " " + checkedText(V(12345.999L)); },
         "-10000000000000000000 12345"},
    });
}

}  // namespace
