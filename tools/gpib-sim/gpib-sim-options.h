// gpib-sim's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace GpibSimOptions {

// Starts above any character value, so getopt_long's result for a long-only option cannot be taken
// for 'h'.
enum : int { kSend = 1000, kDevice, kBaud, kControl, kTranscript, kTranscriptLimit, kExamples };

// The text beside a row that takes an argument is not its default: baud has 9600 here, while
// sOptions starts at 57600.
inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
    {{"examples", no_argument, nullptr, kExamples}, nullptr},
    {{"send", required_argument, nullptr, kSend}, "/tmp/gpib.ctl"},
    {{"device", required_argument, nullptr, kDevice}, "/dev/ttyO2"},
    {{"baud", required_argument, nullptr, kBaud}, "9600"},
    {{"control", required_argument, nullptr, kControl}, "gpib.ctl"},
    {{"transcript", required_argument, nullptr, kTranscript}, "gpib.log"},
    {{"transcript-limit", required_argument, nullptr, kTranscriptLimit}, "512k"},
};

} // namespace GpibSimOptions
