#ifndef ZUNT_TESTS_APP_DECIMAL_BIG_INT_CHECK_H
#define ZUNT_TESTS_APP_DECIMAL_BIG_INT_CHECK_H

#include "app/decimal_big_int.h"

#include <gtest/gtest.h>

#include <string>

// Sign 0 exactly for count 0, digits 0 to 9, no zero top digit, zero bytes up to the capacity.
inline ::testing::AssertionResult holdsInvariants(const DecimalBigInt& v)
{
    const int32_t n = v.count();
    if (n < 0 || uint32_t(n) > v.capacity())
        return ::testing::AssertionFailure() << "count " << n << " capacity " << v.capacity();
    if (v.sign() < -1 || v.sign() > 1 || (v.sign() == 0) != (n == 0))
        return ::testing::AssertionFailure() << "sign " << v.sign() << " count " << n;
    if (n > 0 && v.digits()[n - 1] == 0)
        return ::testing::AssertionFailure() << "zero top digit at " << n - 1;
    for (int32_t i = 0; i < n; ++i) {
        if (v.digits()[i] > 9)
            return ::testing::AssertionFailure() << "digit " << int(v.digits()[i]) << " at " << i;
    }
    for (uint32_t i = uint32_t(n); i < v.capacity(); ++i) {
        if (v.digits()[i] != 0)
            return ::testing::AssertionFailure() << "byte " << int(v.digits()[i]) << " above count at " << i;
    }
    return ::testing::AssertionSuccess();
}

// The decimal text of a value whose invariants hold, or a text that says which one broke.
inline std::string checkedText(const DecimalBigInt& v)
{
    const ::testing::AssertionResult ok = holdsInvariants(v);
    if (!ok)
        return std::string("broken: ") + ok.message();
    return v.toString();
}

#endif
