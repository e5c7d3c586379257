/*
 * Turns a write's errno into the text of an error record, through a small table with a general
 * failure as the fallback.
 */
#include "utility/medium-errors.h"

#include <cerrno>

#include "hosted-board/board-facts.h"

namespace {

struct sMediumFailure {
    int error;
    eMediumFailure failure;
};
constexpr sMediumFailure kMediumFailures[] = {{ENOSPC, eMediumFailure::Full}, {EROFS, eMediumFailure::ReadOnly}};

// The words of each failure, in the order of eMediumFailure.
constexpr const char* kMediumFailureWords[] = {"FULL", "READ-ONLY", "WRITE FAILED"};

} // namespace

eMediumFailure MediumFailureOf(int error)
{
    for (const sMediumFailure& failure : kMediumFailures)
        if (failure.error == error)
            return failure.failure;
    return eMediumFailure::WriteFailed;
}

std::string MediumFailureText(const char* what, const char* medium, int error)
{
    // The enum value is the index into the words, so both must keep one order: EROFS gives
    // ReadOnly, value 1, and so "READ-ONLY".
    return std::string(what) + ": " + medium + " " + kMediumFailureWords[static_cast<int>(MediumFailureOf(error))];
}

const char* SettingsMedium() { return SdCardPresent() ? kMediumCard : kMediumFlash; }
