// The main loop's pause between passes. On the board the loop owns the
// processor and never waits. On a PC a pass ends with a short wait for input
// on the descriptors the program reads (ports, the TCP server and its client,
// the console), so an idle instrument leaves the core free and input still
// wakes the loop at once.
#pragma once

// Adds a descriptor the wait wakes on; a descriptor is watched once.
void WatchForInput(int fd);
// Removes it (call before closing it).
void StopWatching(int fd);
// Waits until a watched descriptor has input, or at most the given time.
void WaitForInput(int maxMicroseconds);
