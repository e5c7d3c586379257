// The one reader of a number a person or a host types: a command's
// parameter, a keypad's entry, a unit's number. The whole text is the
// number, blanks around it aside: a sign, digits with a decimal point, or a
// point and digits, and an exponent, each but the digits optional, read as
// in any locale ('.' is the point). Anything else is refused, with the value
// untouched: no digits, text after the number, a hexadecimal form, "inf",
// "nan", and a value beyond what a module's single-precision word holds
// (1e39, and 1e309 or 1e-400, which no double holds). A minus zero reads as
// 0. std::from_chars reads it.
#pragma once

#include <string>

bool ReadTypedNumber(const std::string& text, double& value);
// A number as ReadTypedNumber takes it without a fraction ("5.0E+00" is 5,
// "2.5" and ".5" are none), from low to high. Where low is 0 or more, a
// minus sign is refused as well ("-0" is no index).
bool ReadTypedWhole(const std::string& text, long low, long high, long& value);
// Decimal digits and nothing else (no blank, sign, point or exponent): a
// code or a count typed as a name, up to high.
bool ReadTypedDigits(const std::string& text, unsigned long high, unsigned long& value);
