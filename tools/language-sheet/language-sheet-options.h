// language-sheet's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace LanguageSheetOptions {

// 'o' is only the code returned for --own; the tool's short-option string accepts just -h.
inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
    {{"own", no_argument, nullptr, 'o'}, nullptr},
};

} // namespace LanguageSheetOptions
