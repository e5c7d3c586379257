// The calibration-enable code of the PACE-emulation command set: a file of
// its own in the settings folder (".calcode"), seven decimal digits, which
// SYSTem:PASSword:CENable must match to enable calibration. Without the
// file the code is "4958263". No command reads it back.
#pragma once

#include <string>

namespace CalibrationEnableCode {

constexpr const char* kFileName = ".calcode";
constexpr const char* kDefault = "4958263";

// The setting's file: the settings folder (card or working directory) +
// "/.calcode", rooted.
std::string FilePath();

// True only when the text is the stored code (or the default without one),
// compared exactly.
bool Matches(const std::string& text);

// Replaces the stored code as a whole; false (nothing changed) unless the
// code is seven decimal digits and was written.
bool Set(const std::string& code);

} // namespace CalibrationEnableCode
