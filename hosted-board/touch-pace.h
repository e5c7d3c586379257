// The touch panel's pace on a PC. The panel's FIFO has a neighbour,
// FIFO.pace, in which the program tells whoever writes the FIFO
// (tools/touch-inject, the desktop viewer, the tests) how far it has read
// and when it takes the next press: a press written earlier falls into the
// driver's debounce or press lockout and is dropped, as a finger's would
// be, and one written before the program has read the last packet may meet
// the flush that follows a press. The program replaces the file whole after
// each pass that read the panel or changed its timers, once the touches it
// read have been handled. The board has no such file.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

struct sTouchPace {
    // End-of-packet markers the driver has read since the program started
    // (a press, a move and a release packet carry one each); those the
    // flush after a press drains are not counted.
    uint64_t packets = 0;
    // CLOCK_MONOTONIC in microseconds from which a press is taken: its
    // debounce has passed and no press lockout runs.
    int64_t nextPress = 0;
    // A press lockout is armed: the next press within it is dropped, and
    // so is the release that follows.
    bool lockout = false;
    // The touch calibration runs: the driver takes the panel's presses on
    // its targets, and the program reads no other touch (the remote-view
    // feed waits).
    bool calibrating = false;
};

inline constexpr const char* kTouchPaceSuffix = ".pace";

inline std::string FormatTouchPace(const sTouchPace& pace)
{
    char text[112];
    snprintf(text, sizeof text, "packets %" PRIu64 " next-press %" PRId64 " lockout %d calibrating %d\n",
             pace.packets, pace.nextPress, pace.lockout ? 1 : 0, pace.calibrating ? 1 : 0);
    return text;
}

inline bool ParseTouchPace(const std::string& text, sTouchPace& pace)
{
    int lockout = 0;
    int calibrating = 0;
    if (sscanf(text.c_str(), "packets %" SCNu64 " next-press %" SCNd64 " lockout %d calibrating %d", &pace.packets,
               &pace.nextPress, &lockout, &calibrating) != 4)
        return false;
    pace.lockout = lockout != 0;
    pace.calibrating = calibrating != 0;
    return true;
}
