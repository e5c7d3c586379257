// touch-inject's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace TouchInjectOptions {

// Numbered from 1000 so that a long option's value stays apart from the characters getopt_long
// also returns, such as 'h', ':' and '?'.
enum : int { kTogether = 1000, kScreen, kDeadline, kHelp };

inline constexpr sToolOption kRows[] = {
    {{"together", no_argument, nullptr, kTogether}, nullptr},
    {{"screen", no_argument, nullptr, kScreen}, nullptr},
    {{"deadline", required_argument, nullptr, kDeadline}, "5"},
    {{"help", no_argument, nullptr, kHelp}, nullptr},
};

} // namespace TouchInjectOptions
