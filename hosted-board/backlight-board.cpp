// The board's backlight: "echo N > duty file" through the shell process.
#include "hosted-board/backlight.h"

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

bool SetBacklightDuty(unsigned percent, tShellLine shell)
{
    return shell && shell("echo " + std::to_string(percent) + " > " + ShellPath(kBacklightDuty)) == 0;
}
