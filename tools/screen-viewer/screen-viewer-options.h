// screen-viewer's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace ScreenViewerOptions {

// Starting at 1000 keeps these values above every character code, so getopt_long's result for a
// long option cannot be mistaken for 'h' or '?'.
enum : int { kFps = 1000, kFrames, kClick, kHelp };

inline constexpr sToolOption kRows[] = {
    {{"fps", required_argument, nullptr, kFps}, "10"},
    {{"frames", required_argument, nullptr, kFrames}, "5"},
    {{"click", required_argument, nullptr, kClick}, "400,240"},
    {{"help", no_argument, nullptr, kHelp}, nullptr},
};

} // namespace ScreenViewerOptions
