#include "utility/typed-number.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

const char* SkipSpace(const char* text)
{
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    return text;
}

// A number as ReadTypedNumber takes it, and whether it was written with a
// minus sign ("-0" too).
bool ParseNumber(const std::string& text, double& value, bool& negative)
{
    const char* at = SkipSpace(text.c_str());
    const char* const end = text.c_str() + text.size();
    negative = *at == '-';
    // from_chars takes a minus sign but no plus sign.
    const char* const from = *at == '+' ? at + 1 : at;
    if (*at == '+' || *at == '-')
        ++at;
    // Digits or a point after the sign: no second sign, "inf", "nan" or
    // other names.
    if (!((*at >= '0' && *at <= '9') || *at == '.'))
        return false;
    double read = 0.0;
    const std::from_chars_result result = std::from_chars(from, end, read, std::chars_format::general);
    // The whole text but blanks (a zero byte ends nothing), and a value a
    // module's single-precision word holds: out of range (1e309, 1e-400)
    // and beyond the single range (1e39) are refused.
    if (result.ec != std::errc() || SkipSpace(result.ptr) != end || !(std::fabs(read) <= FLT_MAX))
        return false;
    value = read == 0.0 ? 0.0 : read;
    return true;
}

} // namespace

bool ReadTypedNumber(const std::string& text, double& value)
{
    bool negative = false;
    return ParseNumber(text, value, negative);
}

bool ReadTypedWhole(const std::string& text, long low, long high, long& value)
{
    double number = 0.0;
    bool negative = false;
    if (!ParseNumber(text, number, negative) || (low >= 0 && negative) || number != std::trunc(number))
        return false;
    // 2 to the 63rd: no long reaches it.
    constexpr double kBeyondLong = 9223372036854775808.0;
    if (number >= kBeyondLong || number < -kBeyondLong || number < static_cast<double>(low) ||
        number > static_cast<double>(high))
        return false;
    value = static_cast<long>(number);
    return true;
}

bool ReadTypedDigits(const std::string& text, unsigned long high, unsigned long& value)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long read = 0;
    const char* const end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, read);
    if (result.ec != std::errc() || result.ptr != end || read > high)
        return false;
    value = read;
    return true;
}
