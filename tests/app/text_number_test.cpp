#include "app/text_number.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(AtoiSaturated, ReadsLikeAtoiAndSaturates)
{
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"  \t42", 42},
        {"+7", 7},
        {"-7", -7},
        {"-", 0},
        {"+-1", 0},
        {"12abc", 12},
        {"1 2", 1},
        // The message of the day's number: a line feed ends it, and one before it is white space.
        {"12\nfirst\nsecond", 12},
        {"\n\n-5\nbody", -5},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"99999999999999999999999", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-2147483649", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(atoiSaturated(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
