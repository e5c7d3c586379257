// The one reader of the numbers a person or a script gives the tools: a
// control command's argument, a command-line option's value. The whole
// text is the number, in decimal: no blank, no "+", no hexadecimal form,
// no "nan" or "inf", nothing after it; a whole number within its type's
// range, a decimal finite. std::from_chars reads it, whatever the locale.
#pragma once

#include <charconv>
#include <cmath>
#include <string_view>
#include <system_error>
#include <type_traits>

template <class tNumber>
bool ReadNumberText(std::string_view text, tNumber& value)
{
    static_assert(std::is_arithmetic_v<tNumber> && !std::is_same_v<tNumber, bool>, "a number");
    tNumber read {};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, read);
    if (text.empty() || error != std::errc() || stop != end)
        return false;
    if constexpr (std::is_floating_point_v<tNumber>) {
        if (!std::isfinite(read))
            return false;
    }
    value = read;
    return true;
}

// A whole number in another base (16: hexadecimal digits, no "0x").
template <class tWhole>
bool ReadNumberText(std::string_view text, tWhole& value, int base)
{
    static_assert(std::is_integral_v<tWhole> && !std::is_same_v<tWhole, bool>, "a whole number");
    tWhole read {};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, read, base);
    if (text.empty() || error != std::errc() || stop != end)
        return false;
    value = read;
    return true;
}

// The same within [low, high].
template <class tNumber>
bool ReadNumberText(std::string_view text, tNumber low, tNumber high, tNumber& value)
{
    tNumber read {};
    if (!ReadNumberText(text, read) || read < low || read > high)
        return false;
    value = read;
    return true;
}
