// cmdbus-driver's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace CmdbusDriverOptions {

// The message's options, then the driver's own, which the exec lines of
// --serve do not take.
enum : int { kChannel = 1000, kSource, kIndex, kIndex2, kFrom, kTo, kFormat, kParam, kLastMessageOption = kParam,
             // The order carries meaning. ParseArguments refuses values above kLastMessageOption
             // in exec lines, and kChannel to kFormat index kNumberSetters by their distance from
             // kChannel. Starting at 1000 keeps the values clear of the characters getopt_long
             // returns, such as 'h' and '?'.
             kLanguage, kDcode, kEcho, kBare, kProbe, kServe, kHelp };

// The text beside each option is a value it accepts, null exactly where it takes none. Parsing
// goes by the constant in the row, not by the row's place.
inline constexpr sToolOption kRows[] = {
    {{"channel", required_argument, nullptr, kChannel}, "1"},
    {{"source", required_argument, nullptr, kSource}, "2"},
    {{"index", required_argument, nullptr, kIndex}, "3"},
    {{"index2", required_argument, nullptr, kIndex2}, "0"},
    {{"from", required_argument, nullptr, kFrom}, "14"},
    {{"to", required_argument, nullptr, kTo}, "1"},
    {{"format", required_argument, nullptr, kFormat}, "2"},
    {{"param", required_argument, nullptr, kParam}, "1.5"},
    {{"language", required_argument, nullptr, kLanguage}, "1"},
    {{"dcode", required_argument, nullptr, kDcode}, "0"},
    {{"echo", no_argument, nullptr, kEcho}, nullptr},
    {{"bare", no_argument, nullptr, kBare}, nullptr},
    {{"probe", no_argument, nullptr, kProbe}, nullptr},
    {{"serve", required_argument, nullptr, kServe}, "driver.fifo"},
    {{"help", no_argument, nullptr, kHelp}, nullptr},
};

} // namespace CmdbusDriverOptions
