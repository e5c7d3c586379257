// The sequence that makes a sensor module accept parameter writes.
//
// One configuration value for every writer (the protocols' Unlock, the
// module saving code, the GPIB board's command table); the instrument's
// settings may replace the default at start-up. The sequence never reaches
// a log: log texts show it as "<unlock>".
#pragma once

#include <string>

constexpr const char* kDefaultUnlockSequence = "^|";
constexpr const char* kUnlockPlaceholder = "<unlock>";

// The sequence in use ("^|" until replaced).
const std::string& UnlockSequence();
// Replaces the sequence; an empty text, or one holding a control character,
// is refused (false) and the old sequence stays.
bool SetUnlockSequence(const std::string& sequence);
// The text with every occurrence of the sequence replaced by "<unlock>".
std::string MaskUnlockSequence(const std::string& text);
