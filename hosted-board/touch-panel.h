// The touch panel's input device. On the board it is a device node read
// without blocking. On a PC the sandbox's FIFO stands in for it (fed by
// tools/touch-inject): opened for reading and writing, so that it never
// reads as hung up between two writers, as a device never does, and the
// main loop's idle wait is not woken by a hang-up.
#pragma once

#include "hosted-board/touch-pace.h"

// The device at the board path (rooted), non-blocking; -1 when it does not
// open.
int OpenTouchPanel(const char* boardPath);

// On a PC: the panel's pace written beside the device's rooted path
// (hosted-board/touch-pace.h). The board writes nothing.
void PublishTouchPace(const char* boardPath, const sTouchPace& pace);
