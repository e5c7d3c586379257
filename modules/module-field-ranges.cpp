/*
 * Tests a date text in a fixed order: length, then digits, then month and day, because TwoDigitsAt
 * checks neither bounds nor characters. The last two digits are free.
 */
#include "modules/module-field-ranges.h"

namespace {

constexpr size_t kModuleDateLength = 6;
constexpr int kModuleLastMonth = 12;
constexpr int kModuleLastDay = 31;

int TwoDigitsAt(const std::string& text, size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

} // namespace

bool IsModuleDate(const std::string& text)
{
    if (text.size() != kModuleDateLength)
        return false;
    for (char digit : text)
        if (digit < '0' || digit > '9')
            return false;
    return TwoDigitsAt(text, 0) <= kModuleLastMonth && TwoDigitsAt(text, 2) <= kModuleLastDay;
}
