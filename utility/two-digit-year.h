// A year kept in two digits (a module's calibration date "MMDDYY") names
// one of the hundred years from 1975 to 2074: every reader and writer of a
// two-digit year goes through here, so that a date reads back as written in
// every command set and on every screen.
#pragma once

constexpr int kFirstTwoDigitYear = 1975;
constexpr int kLastTwoDigitYear = 2074;

// The year that two digits (0 to 99) name: 75 to 99 the 1900s, 0 to 74 the
// 2000s.
constexpr int FullYear(int twoDigits)
{
    return twoDigits >= kFirstTwoDigitYear % 100 ? 1900 + twoDigits : 2000 + twoDigits;
}

// True for a year that two digits can carry.
constexpr bool IsTwoDigitYearSpan(long year) { return year >= kFirstTwoDigitYear && year <= kLastTwoDigitYear; }

// The two digits a full year keeps (0 to 99).
constexpr int TwoDigitsOf(long year) { return static_cast<int>(year % 100); }
