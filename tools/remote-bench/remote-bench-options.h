// remote-bench's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace RemoteBenchOptions {

// Numbering starts at 1000, above every character code, so no long option can be mistaken for the
// short 'h' in main's switch.
enum : int { kPort = 1000, kEchoPort, kSeconds, kCount, kRounds, kWhileRunning, kSince, kTimeout, kBoard,
             kQuery, kReading, kIdentity, kHelp };

// The null flag pointer makes getopt_long return the row's last number, which main switches on.
// The text beside each option is not the default main starts from: count is "100" here but 1000
// there. Help takes no argument and has no text.
inline constexpr sToolOption kRows[] = {
    {{"port", required_argument, nullptr, kPort}, "8470"},
    {{"echo-port", required_argument, nullptr, kEchoPort}, "8471"},
    {{"seconds", required_argument, nullptr, kSeconds}, "2.5"},
    {{"count", required_argument, nullptr, kCount}, "100"},
    {{"rounds", required_argument, nullptr, kRounds}, "3"},
    {{"while-running", required_argument, nullptr, kWhileRunning}, "4321"},
    {{"since", required_argument, nullptr, kSince}, "0"},
    {{"timeout", required_argument, nullptr, kTimeout}, "30"},
    {{"board", required_argument, nullptr, kBoard}, ".sandbox"},
    {{"query", required_argument, nullptr, kQuery}, "UNITS?"},
    {{"reading", required_argument, nullptr, kReading}, "?"},
    {{"identity", required_argument, nullptr, kIdentity}, "*IDN?"},
    {{"help", no_argument, nullptr, kHelp}, nullptr},
};

} // namespace RemoteBenchOptions
