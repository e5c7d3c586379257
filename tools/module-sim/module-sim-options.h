// module-sim's command-line options (tools/common/tool-options.h).
#pragma once

#include "tools/common/tool-options.h"

namespace ModuleSimOptions {

// Codes for options without a short form. They start at 1000, above any character value, so none
// can be confused with 'h'. A new option needs a name here and a row below.
enum : int { kSend = 1000, kDevice, kFamily, kAddress, kBaud, kControl, kTranscript, kTranscriptLimit, kUnknown,
             kValue, kPressure, kUnplugged, kModel, kSerial, kMemory, kExamples };

// The row order need not follow the codes, since an option is found by its name and reported by
// the code in its row. The last text is null exactly where the option takes no argument: help,
// examples and unplugged.
inline constexpr sToolOption kRows[] = {
    {{"help", no_argument, nullptr, 'h'}, nullptr},
    {{"examples", no_argument, nullptr, kExamples}, nullptr},
    {{"send", required_argument, nullptr, kSend}, "/tmp/module-2.ctl"},
    {{"device", required_argument, nullptr, kDevice}, "/dev/ttyUSB1"},
    {{"family", required_argument, nullptr, kFamily}, "keyword"},
    {{"address", required_argument, nullptr, kAddress}, "2"},
    {{"baud", required_argument, nullptr, kBaud}, "9600"},
    {{"control", required_argument, nullptr, kControl}, "module-2.ctl"},
    {{"transcript", required_argument, nullptr, kTranscript}, "module-2.log"},
    {{"transcript-limit", required_argument, nullptr, kTranscriptLimit}, "2M"},
    {{"unknown", required_argument, nullptr, kUnknown}, "reply"},
    {{"value", required_argument, nullptr, kValue}, "U=7"},
    {{"pressure", required_argument, nullptr, kPressure}, "ramp 1 0.5"},
    {{"unplugged", no_argument, nullptr, kUnplugged}, nullptr},
    {{"model", required_argument, nullptr, kModel}, "barometer"},
    {{"serial", required_argument, nullptr, kSerial}, "610001"},
    {{"memory", required_argument, nullptr, kMemory}, "module-2.memory"},
};

} // namespace ModuleSimOptions
