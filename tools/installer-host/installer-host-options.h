// installer-host's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace InstallerHostOptions {

// Starting at 1000 keeps the codes clear of character values such as 'h'.
enum : int { kHost = 1000, kPort, kBlock, kPause, kTimeout };

// The texts here are not the defaults, which sOptions holds. The time-out is in seconds, the pause
// in milliseconds.
inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
    {{"host", required_argument, nullptr, kHost}, "192.168.1.20"},
    {{"port", required_argument, nullptr, kPort}, "5000"},
    {{"block", required_argument, nullptr, kBlock}, "512"},
    {{"pause", required_argument, nullptr, kPause}, "20"},
    {{"timeout", required_argument, nullptr, kTimeout}, "30"},
};

} // namespace InstallerHostOptions
