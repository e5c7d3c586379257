// The backlight of a PC: the value written to the sandbox's duty file, as
// the board's echo would leave it; no shell.
#include "hosted-board/backlight.h"

#include <cstdio>

#include "hosted-board/board-facts.h"
#include "hosted-board/board-path.h"

bool SetBacklightDuty(unsigned percent, tShellLine)
{
    if (!IsHostedBoard())
        return true;
    FILE* duty = fopen(BoardPath(kBacklightDuty).c_str(), "we");
    if (!duty)
        return false;
    const bool written = fprintf(duty, "%u\n", percent) > 0;
    return fclose(duty) == 0 && written;
}
