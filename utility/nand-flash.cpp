/*
 * Runs a piece of work between the shell lines that mount the flash and those that end its use.
 */
#include "utility/nand-flash.h"

#include <unistd.h>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

void WithFlashMounted(tShellLine shell, eFlashEnd end, const std::function<void()>& work)
{
    shell("mkdir -p " + ShellPath(kFlashMount));
    shell("mount " + ShellPath(kFlashDevice) + " " + ShellPath(kFlashMount));
    work();
    if (end == eFlashEnd::StayMounted) {
        // Without an umount to flush them, pending writes need this call.
        sync();
        return;
    }
    shell("sync");
    shell("umount " + ShellPath(kFlashMount));
}
