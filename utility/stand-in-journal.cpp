/*
 * Keeps a list of text entries in memory, filled only while a switch is on, and hands each new one
 * to an optional observer. The list and the observer live in function-local statics, built at
 * first use, so even a call made during another file's static initialisation finds them ready.
 */
#include "utility/stand-in-journal.h"

namespace {

bool g_enabled = false;

std::function<void(const std::string&)>& Observer()
{
    static std::function<void(const std::string&)> observer;
    return observer;
}

std::vector<std::string>& Journal()
{
    static std::vector<std::string> entries;
    return entries;
}

} // namespace

namespace StandInJournal {

void Enable(bool on) { g_enabled = on; }

bool IsEnabled() { return g_enabled; }

void Record(const std::string& entry)
{
    if (!g_enabled)
        return;
    // Stored first, so an observer that reads Entries() finds the entry it is called with.
    Journal().push_back(entry);
    if (Observer())
        Observer()(entry);
}

void SetObserver(std::function<void(const std::string&)> observer) { Observer() = std::move(observer); }

const std::vector<std::string>& Entries() { return Journal(); }

std::vector<std::string> EntriesStartingWith(const std::string& prefix)
{
    std::vector<std::string> found;
    for (const std::string& entry : Journal())
        if (entry.rfind(prefix, 0) == 0)
            found.push_back(entry);
    return found;
}

void Clear() { Journal().clear(); }

} // namespace StandInJournal
