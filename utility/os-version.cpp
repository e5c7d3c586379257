/*
 * Takes the version with a single fgets into a nine-byte buffer, leaving room for 8 characters and
 * the terminating zero.
 */
#include "utility/os-version.h"

#include <cstdio>

namespace {

constexpr int kOsVersionLength = 8;

} // namespace

std::string ReadOsVersion(const char* path)
{
    FILE* file = std::fopen(path, "r");
    if (!file)
        return "V0.0\n";
    char line[kOsVersionLength + 1] = {};
    const bool read = std::fgets(line, sizeof line, file) && line[0] != '\0';
    std::fclose(file);
    return read ? std::string(line) : std::string("V?.?\n");
}
