// Journal of the screen manager's calls from the main loop and the
// instrument manager (keys, touches, new readings, display codes, layout and
// configuration calls). Off by default, so the running program keeps
// nothing; tests switch it on and read which calls the main loop made.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace StandInJournal {

void Enable(bool on);
bool IsEnabled();
// Appends one entry ("cScreenMgr::OnTouchDown 400,240") while enabled.
void Record(const std::string& entry);
const std::vector<std::string>& Entries();
// The entries that start with the prefix, in order.
std::vector<std::string> EntriesStartingWith(const std::string& prefix);
void Clear();
// Tests: called with every entry recorded while enabled (for instance to act
// on each pass of the main loop); an empty function removes it.
void SetObserver(std::function<void(const std::string&)> observer);

} // namespace StandInJournal
