/*
 * Carries out a mount for the board, or only writes it down when a sandbox root is set; both ways
 * take their paths from BoardPath first.
 */
#include "hosted-board/board-mount.h"

#include <cstdio>

#include "hosted-board/board-build.h"
#include "hosted-board/board-path.h"
#include "utility/log.h"

#if KTR_BOARD_BUILD
#include <sys/mount.h>
#endif

std::string ToolLogPath() { return IsHostedBoard() ? BoardRoot() + "/tool.log" : std::string(); }

int BoardMount(const std::string& source, const std::string& target, const std::string& fsType,
               unsigned long flags)
{
    const std::string from = BoardPath(source);
    const std::string to = BoardPath(target);
    // Asked ahead of the build switch, so that a board build with KTR_ROOT set mounts nothing
    // either. A log that cannot be opened counts as a failed mount.
    if (IsHostedBoard()) {
        FILE* log = fopen(ToolLogPath().c_str(), "a");
        if (!log)
            return -1;
        fprintf(log, "mount(2) %s %s %s 0x%08lX\n", from.c_str(), to.c_str(), fsType.c_str(), flags);
        fclose(log);
        return 0;
    }
#if KTR_BOARD_BUILD
    return mount(from.c_str(), to.c_str(), fsType.c_str(), flags, nullptr);
#else
    KTR_DIAG(stderr, 1, "BoardMount: no board to mount %s on %s\n", from.c_str(), to.c_str());
    return -1;
#endif
}
