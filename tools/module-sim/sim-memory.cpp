/*
 * Keeps a module's written values in a text file and puts them back at the next start. Load passes
 * each line to cSimModule::Restore; SaveIfWritten writes the whole of cSimModule::Written when the
 * module's write count differs from m_saved. Load comes first, as it takes the count that later
 * saves compare with.
 */
#include "tools/module-sim/sim-memory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "tools/common/text-escape.h"
#include "tools/module-sim/sim-module.h"

namespace {

constexpr const char* kMemoryHeading = "# module-sim memory: what the instrument wrote into the module, KEY VALUE a line";

} // namespace

bool cSimMemory::Load(cSimModule& module, std::vector<std::string>& problems)
{
    m_saved = module.Writes();
    FILE* file = fopen(m_path.c_str(), "re");
    if (!file) {
        if (errno == ENOENT)
            return true;
        problems.push_back(m_path + ": " + strerror(errno));
        return false;
    }
    char* text = nullptr;
    size_t capacity = 0;
    ssize_t length = 0;
    for (int number = 1; (length = getline(&text, &capacity, file)) >= 0; ++number) {
        std::string line(text, static_cast<size_t>(length));
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        const size_t blank = line.find(' ');
        std::string value;
        const std::string where = m_path + ":" + std::to_string(number) + ": ";
        if (blank == std::string::npos || blank == 0 || !UnescapeBytes(line.substr(blank + 1), value))
            problems.push_back(where + "not KEY VALUE, skipped");
        else if (!module.Restore(line.substr(0, blank), value))
            problems.push_back(where + "the module has no " + line.substr(0, blank) + ", skipped");
    }
    free(text);
    fclose(file);
    // Restore counts as a write, so the count is taken again; otherwise the first save would
    // rewrite an unchanged file.
    m_saved = module.Writes();
    return true;
}

bool cSimMemory::SaveIfWritten(const cSimModule& module, std::string& error)
{
    if (module.Writes() == m_saved)
        return true;
    // Replaced whole: a simulator ended halfway leaves the old memory or the new.
    const std::string part = m_path + ".new";
    FILE* file = fopen(part.c_str(), "we");
    if (!file) {
        error = part + ": " + strerror(errno);
        return false;
    }
    bool written = fprintf(file, "%s\n", kMemoryHeading) > 0;
    // The fprintf stands before "&& written" so that an earlier failure is remembered without
    // skipping later values.
    for (const auto& value : module.Written())
        written = fprintf(file, "%s %s\n", value.first.c_str(), EscapeBytes(value.second).c_str()) > 0 && written;
    // Buffered output may fail as late as fclose, so the file is closed and checked before rename
    // puts it in place of the old one.
    if (fclose(file) != 0 || !written || rename(part.c_str(), m_path.c_str()) != 0) {
        error = m_path + ": " + strerror(errno);
        unlink(part.c_str());
        return false;
    }
    m_saved = module.Writes();
    return true;
}
