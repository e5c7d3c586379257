// command-reference's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace CommandReferenceOptions {

// The tool's main tells the rows apart by their letter; c takes the file to compare.
inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
    {{"check", required_argument, nullptr, 'c'}, "docs/command-reference.txt"},
};

} // namespace CommandReferenceOptions
