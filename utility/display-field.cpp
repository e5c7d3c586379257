/*
 * Checks a number's printed length against the display field and builds its overflow mark;
 * 12345678.9 with one decimal takes ten characters, one too many.
 */
#include "utility/display-field.h"

#include <cstdio>

bool DisplayFieldOverflows(double value, int decimals)
{
    const int length = std::snprintf(nullptr, 0, "%8.*f", decimals, value);
    return length > static_cast<int>(kDisplayFieldWidth);
}

std::string DisplayOverflowMark(double value) { return std::string(kDisplayFieldWidth - 1, value < 0 ? '-' : '+'); }
