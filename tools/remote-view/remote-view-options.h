// remote-view's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace RemoteViewOptions {

// Long options for getopt_long, coded from 1000 up so none equals a short option's letter.
enum : int { kPort = 1000, kHelp };

// The null flag makes getopt_long return the row's code.
inline constexpr sToolOption kRows[] = {
    {{"port", required_argument, nullptr, kPort}, "8480"},
    {{"help", no_argument, nullptr, kHelp}, nullptr},
};

} // namespace RemoteViewOptions
