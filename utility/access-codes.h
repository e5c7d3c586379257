// The instrument's default passwords, the four access codes that the
// password checks accept besides the stored passwords, and the two service
// codes that start a service tool from the service screen's keypad.
//
// One configuration file in the settings folder, ".accesscodes" (mode 0600,
// written by the maker, never by the program), of "key=value" lines:
//   master-password, calibration-password, service-password (the defaults
//   until a password is stored), master-access-1, master-access-2,
//   universal-access, service-access, screenshot-service-code,
//   remote-view-service-code.
// A missing file or key keeps the built-in default. The values are secrets:
// nothing logs, shows or answers them.
#pragma once

#include <string>

struct sAccessCodes {
    std::string masterPassword = "148305";
    std::string calibrationPassword = "860417";
    std::string servicePassword = "205938";
    std::string masterAccess1 = "581073";
    std::string masterAccess2 = "9613";
    std::string universalAccess = "148305";
    std::string serviceAccess = "9346";
    std::string screenshotServiceCode = "9061735";
    std::string remoteViewServiceCode = "5190472613";
};

namespace AccessCodes {

constexpr const char* kFileName = ".accesscodes";

// The configuration's file: the settings folder (card or working
// directory) + "/.accesscodes", rooted.
std::string FilePath();

// The configured codes over the defaults.
sAccessCodes Load();

// The codes of a configuration text over the defaults (Load's parser).
sAccessCodes Parse(const std::string& text);

} // namespace AccessCodes
