// The sequence that makes a sensor module accept parameter writes, and the
// string that keeps the GPIB board in its bootloader after a reset.
//
// One configuration for every writer (the protocols' Unlock, the module
// saving code, the GPIB board's command table and its firmware download);
// the instrument's settings may replace the defaults at start-up. Neither
// value ever reaches a log: log texts show the unlock sequence as
// "<unlock>".
#pragma once

#include <cstddef>
#include <string>

constexpr const char* kDefaultUnlockSequence = "^|";
constexpr const char* kUnlockPlaceholder = "<unlock>";
constexpr const char* kDefaultBootloaderEntry = "KTR-STAY-LDR";
constexpr size_t kBootloaderEntryLength = 12;

// The sequence in use ("^|" until replaced).
const std::string& UnlockSequence();
// Replaces the sequence; an empty text, or one holding a control character,
// is refused (false) and the old sequence stays.
bool SetUnlockSequence(const std::string& sequence);
// The bootloader entry string in use (12 printable ASCII characters).
const std::string& BootloaderEntry();
// Replaces it; anything but 12 printable ASCII characters is refused (false).
bool SetBootloaderEntry(const std::string& entry);
// The text with every occurrence of the sequence replaced by "<unlock>".
std::string MaskUnlockSequence(const std::string& text);
