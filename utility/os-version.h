// The operating-system version: the first line of "nvmem/.osversion" in the
// working directory, written by the system outside the program and only
// ever read here.
#pragma once

#include <string>

constexpr const char* kOsVersionFile = "nvmem/.osversion";

// One read of at most 8 characters of the file's first line, its line end
// kept when it is among them; "V0.0\n" when the file does not open, "V?.?\n"
// when it opens and nothing can be read. The file is read at every call and
// closed at once.
std::string ReadOsVersion(const char* path = kOsVersionFile);
