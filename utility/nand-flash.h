// The NAND flash partition mounted for a piece of work: the start-up
// seeding of the card, the copy to permanent storage and the serial-driver
// update all go through one bracket.
#pragma once

#include <functional>
#include <string>

// Runs one shell line; its exit status.
using tShellLine = int (*)(const std::string& line);

enum class eFlashEnd {
    // "sync" and "umount" shell lines: the flash is unmounted again.
    Unmount,
    // A sync() of the file systems; the flash stays mounted.
    StayMounted,
};

// "mkdir -p" of the mount point and "mount" of the flash device as shell
// lines, the work, then the end.
void WithFlashMounted(tShellLine shell, eFlashEnd end, const std::function<void()>& work);
