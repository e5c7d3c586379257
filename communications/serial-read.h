// The timed reads of the two serial port classes (ReadN): passes of the
// port's Update, each moving what the receive queue holds to the caller,
// until count characters are collected or the whole seconds elapsed since
// the start exceed the limit. The queue and the timer are the class's own:
// a class-wide row of the on-board class, the object of the USB-serial one.
#pragma once

#include <deque>
#include <string>

#include "communications/comm.h"
#include "utility/timer.h"

// Takes the whole queue on every pass; out holds what came. False on the
// time-out, also when the pass that timed out completed the count.
bool ReadQueuedText(cComm& port, std::deque<char>& queue, cTimer& timer, std::string& out, int count,
                    float seconds);

// Stops at count characters, leaving the rest queued, and keeps the buffer
// (count + 1 characters, count 0 or more) NUL-terminated; collected is what
// came. False on the time-out as above.
bool ReadQueuedBuffer(cComm& port, std::deque<char>& queue, cTimer& timer, char* buffer, int count, float seconds,
                      int& collected);
