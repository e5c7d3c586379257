// icon-maker's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace IconMakerOptions {

// Gives getopt_long its long options; sheet has no short form, since main's short string is just
// "h".
inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
    {{"sheet", required_argument, nullptr, 's'}, "icons.png"},
};

} // namespace IconMakerOptions
