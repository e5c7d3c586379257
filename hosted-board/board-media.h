// Writes to the board's two removable media, the SD card (settings) and the
// USB stick (data logs). The stores open and write their files through
// these calls, which act as open(2), write(2) and pwrite(2).
//
// On the board they are those calls. On a PC a medium can be made full or
// read-only without touching the machine's mounts: the sandbox file
// ROOT/medium/card or ROOT/medium/stick holds "read-only", "full" or
// "free N" (N bytes left; no file, an empty one or "writable": as the folder
// is). Read-only: an open for writing and every write to a file of that
// medium fail with EROFS. Full: a write that would lengthen a file writes
// what the bytes left take (a short count) and fails with ENOSPC once none
// are left; writing over bytes already there takes nothing. The bytes left
// are counted from the moment the file was last changed, in this process.
#pragma once

#include <sys/types.h>

#include <string>

// open(2) of a path (rooted) that may lie on a medium.
int OpenMediumFile(const std::string& path, int flags, mode_t mode = 0600);
// write(2) and pwrite(2) on a descriptor OpenMediumFile gave.
ssize_t WriteMediumFile(int fd, const void* data, size_t length);
ssize_t WriteMediumFileAt(int fd, const void* data, size_t length, off_t offset);
