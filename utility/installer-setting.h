// Whether a host may install software over a remote port.
//
// A file of its own in the settings folder (".remoteinstall" beside the
// settings image, which keeps its layout): "1" enables remote installation;
// a missing, empty or other file leaves it off. The service functions set it.
#pragma once

#include <string>

namespace RemoteInstallSetting {

constexpr const char* kFileName = ".remoteinstall";

// The setting's file: the settings folder (card or working directory) +
// "/.remoteinstall", rooted.
std::string FilePath();

// True only when the file holds "1" as its first byte.
bool IsEnabled();

// Replaces the file as a whole; false leaves the old setting.
bool SetEnabled(bool enabled);

} // namespace RemoteInstallSetting
