// host-lines's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace HostLinesOptions {

inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
};

} // namespace HostLinesOptions
