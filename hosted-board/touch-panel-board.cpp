/*
 * Opens the panel's node for non-blocking reads and makes publishing the pace a no-op.
 */
#include "hosted-board/touch-panel.h"

#include <fcntl.h>

#include "hosted-board/board-path.h"

int OpenTouchPanel(const char* boardPath)
{
    return open(BoardPath(boardPath).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void PublishTouchPace(const char*, const sTouchPace&) {}
