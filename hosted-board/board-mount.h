// The kernel's mount call. On the board it mounts; on the hosted board it
// never mounts and appends "mount(2) source target fstype flags" (rooted
// paths, flags in hex) to the sandbox's tool log instead.
#pragma once

#include <string>

// Board paths in; 0 on success, -1 on failure (hosted: 0 once recorded).
int BoardMount(const std::string& source, const std::string& target, const std::string& fsType,
               unsigned long flags);

// The sandbox's tool log ("" on the board).
std::string ToolLogPath();
