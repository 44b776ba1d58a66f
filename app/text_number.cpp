/*
 * Reads a decimal integer in one pass from left to right, giving a value for any text.
 */
#include "app/text_number.h"

#include <cctype>

int32_t atoiSaturated(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int64_t v = 0;
    const int64_t limit = int64_t(INT32_MAX) + 1;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        v = v * 10 + (text[i] - '0');
        // Clamping after each digit keeps the next v * 10 + 9 well inside 64 bits, however long
        // the number. The limit is one above INT32_MAX so that -2147483648 stays exact.
        if (v > limit)
            v = limit;
    }
    if (negative)
        return int32_t(-v);  // -limit is INT32_MIN
    return v > INT32_MAX ? INT32_MAX : int32_t(v);
}
