// A path's facts are kept until a change that could alter them: inotify
// watches every folder met on the way to the path, links followed (a
// change of any name on the way shows as an event naming it in its folder),
// and the mount table is polled (a mount changes devices without an event).
// A path the watch cannot follow (relative, a loop of links, no watch to be
// had) is examined with stat at every look.
#include "hosted-board/path-look.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>


namespace {

// Changes of a folder's names that alter what stat finds below it.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// As the kernel's path walk gives up.
constexpr int kMaxLinks = 40;
// Paths kept; more are forgotten all at once (a test makes a board per case).
constexpr size_t kMaxEntries = 64;

// A name a path's answer depends on: the watch of its folder and the name.
using tNameInFolder = std::pair<int, std::string>;

struct sEntry {
    std::string path;
    bool followLinks = true;
    bool known = false; // facts are current
    sPathFacts facts;
    std::vector<tNameInFolder> names;
};

struct sPathWatch {
    int changes = -1; // the inotify descriptor
    int mounts = -1;  // /proc/self/mountinfo, polled for a change of the mount table
    std::vector<sEntry> entries;
};

sPathWatch& PathWatch()
{
    // Never destroyed: looks may come from static destructors.
    static sPathWatch* watch = [] {
        auto* made = new sPathWatch;
        made->changes = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        made->mounts = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
        if (made->changes < 0 || made->mounts < 0) {
            if (made->changes >= 0)
                close(made->changes);
            if (made->mounts >= 0)
                close(made->mounts);
            made->changes = made->mounts = -1;
        }
        return made;
    }();
    return *watch;
}

bool Usable(const sPathWatch& watch) { return watch.changes >= 0; }

void ForgetAll(sPathWatch& watch)
{
    for (sEntry& entry : watch.entries)
        entry.known = false;
}

// An event names an entry of a folder, or the folder itself (len 0).
void Forget(sPathWatch& watch, int folder, const char* name)
{
    for (sEntry& entry : watch.entries)
        for (const tNameInFolder& used : entry.names)
            if (used.first == folder && (name == nullptr || used.second == name)) {
                entry.known = false;
                break;
            }
}

void TakeChanges(sPathWatch& watch)
{
    pollfd fds[2] = {{watch.changes, POLLIN, 0}, {watch.mounts, POLLPRI, 0}};
    if (poll(fds, 2, 0) <= 0)
        return;
    if (fds[1].revents != 0)
        ForgetAll(watch);
    if (fds[0].revents == 0)
        return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(watch.changes, buffer, sizeof buffer);
        if (got <= 0)
            return;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->mask & IN_Q_OVERFLOW)
                ForgetAll(watch);
            else
                Forget(watch, event->wd, event->len > 0 ? event->name : nullptr);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

// Pushes the names of a path onto the stack, the first name last.
void PushNames(const std::string& path, std::vector<std::string>& stack)
{
    size_t end = path.size();
    while (end > 0) {
        const size_t slash = path.rfind('/', end - 1);
        const size_t begin = slash == std::string::npos ? 0 : slash + 1;
        if (end > begin)
            stack.push_back(path.substr(begin, end - begin));
        if (slash == std::string::npos)
            break;
        end = slash;
    }
}

std::string Join(const std::string& folder, const std::string& name)
{
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Watches each folder on the way to the path as the kernel walks it and
// notes the names looked up there. False when the walk cannot be followed.
bool WatchWay(sPathWatch& watch, sEntry& entry)
{
    entry.names.clear();
    if (entry.path.empty() || entry.path[0] != '/')
        return false;
    std::vector<std::string> rest;
    PushNames(entry.path, rest);
    std::string folder = "/";
    int links = 0;
    while (!rest.empty()) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == ".")
            continue;
        if (name == "..") {
            const size_t slash = folder.rfind('/');
            folder = slash == 0 ? "/" : folder.substr(0, slash);
            continue;
        }
        const int wd = inotify_add_watch(watch.changes, folder.c_str(), kFolderEvents);
        if (wd < 0)
            return false;
        entry.names.emplace_back(wd, name);
        const std::string path = Join(folder, name);
        struct stat info {};
        if (lstat(path.c_str(), &info) != 0)
            return true; // its coming shows in the folder
        if (S_ISLNK(info.st_mode) && (!rest.empty() || entry.followLinks)) {
            char target[PATH_MAX];
            const ssize_t length = readlink(path.c_str(), target, sizeof target);
            if (++links > kMaxLinks || length <= 0 || static_cast<size_t>(length) >= sizeof target)
                return false;
            const std::string to(target, static_cast<size_t>(length));
            PushNames(to, rest);
            if (to[0] == '/')
                folder = "/";
            continue;
        }
        if (rest.empty() || !S_ISDIR(info.st_mode))
            return true;
        folder = path;
    }
    return true;
}

sPathFacts Look(const std::string& path, bool followLinks)
{
    sPathWatch& watch = PathWatch();
    if (!Usable(watch))
        return ExaminePathNow(path, followLinks);
    auto found = std::find_if(watch.entries.begin(), watch.entries.end(), [&](const sEntry& entry) {
        return entry.followLinks == followLinks && entry.path == path;
    });
    if (found == watch.entries.end()) {
        if (watch.entries.size() >= kMaxEntries)
            watch.entries.clear();
        watch.entries.push_back(sEntry{path, followLinks, false, {}, {}});
        found = watch.entries.end() - 1;
    }
    sEntry& entry = *found;
    if (!entry.known) {
        // Watched before it is examined: a change after the examination
        // leaves an event for the next look.
        const bool followed = WatchWay(watch, entry);
        entry.facts = ExaminePathNow(path, followLinks);
        entry.known = followed;
    }
    return entry.facts;
}

} // namespace

cPathLook::cPathLook()
{
    sPathWatch& watch = PathWatch();
    if (Usable(watch))
        TakeChanges(watch);
}

sPathFacts cPathLook::Stat(const std::string& path) const { return Look(path, true); }

sPathFacts cPathLook::Lstat(const std::string& path) const { return Look(path, false); }
