// The program's own version, as the identity queries and the information
// screen show it: "1.29.0".
#pragma once

#include <string>

constexpr int kProgramVersionMajor = 1;
constexpr int kProgramVersionMinor = 29;
constexpr int kProgramVersionPatch = 0;

inline std::string ProgramVersionText()
{
    return std::to_string(kProgramVersionMajor) + "." + std::to_string(kProgramVersionMinor) + "." +
           std::to_string(kProgramVersionPatch);
}
