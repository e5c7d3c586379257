/*
 * Lays the values of a configuration file over the defaults built into sAccessCodes. Load fetches
 * the text and hands it to Parse, which splits it into lines and stores each value through the
 * member pointer that a table pairs with its key. Nothing is cached, so each Load reads the file
 * again.
 */
#include "utility/access-codes.h"

#include <cstddef>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"
#include "utility/whole-file.h"

namespace AccessCodes {

namespace {

// A configuration file is a few short lines.
constexpr size_t kFileLimit = 4096;

struct sKey {
    const char* name;
    std::string sAccessCodes::*field;
};

const sKey kKeys[] = {
    {"master-password", &sAccessCodes::masterPassword},
    {"calibration-password", &sAccessCodes::calibrationPassword},
    {"service-password", &sAccessCodes::servicePassword},
    {"master-access-1", &sAccessCodes::masterAccess1},
    {"master-access-2", &sAccessCodes::masterAccess2},
    {"universal-access", &sAccessCodes::universalAccess},
    {"service-access", &sAccessCodes::serviceAccess},
    {"screenshot-service-code", &sAccessCodes::screenshotServiceCode},
    {"remote-view-service-code", &sAccessCodes::remoteViewServiceCode},
};

} // namespace

std::string FilePath() { return BoardPath(SettingsFolder()) + "/" + kFileName; }

sAccessCodes Parse(const std::string& text)
{
    sAccessCodes codes;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        start = end + 1;
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        // Neither side is trimmed: "service-access = 12" yields a key ending in a space, which
        // equals no table entry, so the default stays.
        const std::string key = line.substr(0, equals);
        // A later line with the same key overwrites the earlier one, and "key=" replaces the
        // default with an empty string.
        for (const sKey& entry : kKeys)
            if (key == entry.name)
                codes.*entry.field = line.substr(equals + 1);
    }
    return codes;
}

sAccessCodes Load()
{
    std::string text;
    if (!ReadWholeFile(FilePath(), text, kFileLimit))
        return sAccessCodes();
    return Parse(text);
}

} // namespace AccessCodes
