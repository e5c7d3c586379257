// The files the main loop examines on every pass (the remote-view feed, the
// USB stick's folders, the device of a module port not open). On the board
// each examination is a stat or lstat. On a PC the answers come from an
// inotify watch of every folder on the way to each path, so an idle pass
// costs one look at the watch's changes per look instead of a path walk per
// file. A change does not end the idle wait (a folder on the way, /tmp say,
// changes whenever any program makes a file there): the next pass, at most
// the longest wait later, takes it in.
#pragma once

#include <sys/types.h>

#include <string>

// What stat (or lstat) tells of a path.
struct sPathFacts {
    bool exists = false; // it can be examined
    bool isLink = false; // a symbolic link (lstat only)
    dev_t device = 0;    // the device of what it names
};

// A plain stat (followLinks) or lstat of the path.
sPathFacts ExaminePathNow(const std::string& path, bool followLinks);

// Paths examined at one moment. On a PC the look takes in the changes
// pending on the watch when it is made: its answers equal what stat and
// lstat give then, also for changes the program made itself just before.
class cPathLook {
public:
    cPathLook();
    cPathLook(const cPathLook&) = delete;
    cPathLook& operator=(const cPathLook&) = delete;

    sPathFacts Stat(const std::string& path) const;
    sPathFacts Lstat(const std::string& path) const;
};
