#include "utility/medium-errors.h"

#include <cerrno>

#include "hosted-board/board-facts.h"

namespace {

struct sMediumFailure {
    int error;
    const char* words;
};
constexpr sMediumFailure kMediumFailures[] = {{ENOSPC, "FULL"}, {EROFS, "READ-ONLY"}};
constexpr const char* kOtherMediumFailure = "WRITE FAILED";

} // namespace

std::string MediumFailureText(const char* what, const char* medium, int error)
{
    const char* words = kOtherMediumFailure;
    for (const sMediumFailure& failure : kMediumFailures)
        if (failure.error == error)
            words = failure.words;
    return std::string(what) + ": " + medium + " " + words;
}

const char* SettingsMedium() { return SdCardPresent() ? kMediumCard : kMediumFlash; }
