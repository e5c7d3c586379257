// The field in which the display shows a reading or a peak: nine
// characters. A number printed "%8.*f" that needs more shows as the
// overflow mark instead of a number cut short.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t kDisplayFieldWidth = 9;

// The number with these decimals does not fit the field.
bool DisplayFieldOverflows(double value, int decimals);
// The overflow mark: eight '-' for a negative number, else eight '+'.
std::string DisplayOverflowMark(double value);
