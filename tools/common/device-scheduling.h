// A simulator plays a device that answers within the instrument's waits
// (the GPIB board within 50 ms, a module within its time-out), however
// busy the host is with the programs that load it. It asks to run first
// whenever it has work: the round-robin real-time class at its lowest
// priority, else a niceness of -10, else as it is. It sleeps in poll()
// while it has nothing due, so it takes the processor only for its answers.
#pragma once

#include <string>

// What was granted, for the transcript: "SCHED round-robin", "NICE -10",
// or "SCHED unchanged: " and the reason.
std::string FavourDeviceScheduling();
