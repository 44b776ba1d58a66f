#ifndef ZUNT_APP_TEXT_NUMBER_H
#define ZUNT_APP_TEXT_NUMBER_H

#include <cstdint>
#include <string>

// atoi's reading (leading blanks, one sign, digits up to the first other character, no digits
// give 0), saturated to the int32 range instead of overflowing.
int32_t atoiSaturated(const std::string& text);

#endif
