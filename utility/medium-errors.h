// The texts of the error records that tell a write which did not reach its
// medium, one form for every store: what was lost, then the medium and why,
// by the write's errno ("SETTING NOT SAVED: SD CARD FULL", "DATA LOG
// STOPPED: USB STICK READ-ONLY").
#pragma once

#include <string>

// The media the program writes to.
constexpr const char* kMediumCard = "SD CARD";
constexpr const char* kMediumFlash = "FLASH";
constexpr const char* kMediumStick = "USB STICK";

// What was lost.
constexpr const char* kSettingNotSaved = "SETTING NOT SAVED";
constexpr const char* kDataLogStopped = "DATA LOG STOPPED";
constexpr const char* kRemoteLogStopped = "REMOTE LOG STOPPED";

// Why a medium did not take a write, by its errno: ENOSPC, EROFS, else
// any other failure.
enum class eMediumFailure { Full, ReadOnly, WriteFailed };
eMediumFailure MediumFailureOf(int error);

// "WHAT: MEDIUM FULL" (ENOSPC), "READ-ONLY" (EROFS), else "WRITE FAILED".
std::string MediumFailureText(const char* what, const char* medium, int error);

// The medium of the settings folder: the card when present, else the
// board's flash.
const char* SettingsMedium();
