// The main loop's pause between passes. On the board the loop owns the
// processor and never waits. On a PC a pass ends with a short wait for input
// on the descriptors the program reads (ports, the TCP server and its client,
// the console), so an idle instrument leaves the core free and input still
// wakes the loop at once.
#pragma once

#include <sys/types.h>

#include <cstdint>

// Adds a descriptor the wait wakes on; a descriptor is watched once. A file
// that cannot be waited on (a regular file) is not watched: its owner reads
// it on every pass.
void WatchForInput(int fd);
// Removes it (call before closing it).
void StopWatching(int fd);
// Waits until a watched descriptor has input, or at most the given time,
// or until the earliest time asked for with WakeWithin; 1 ms at most while
// a clock other than the system's is installed (utility/clock.h).
void WaitForInput(int maxMicroseconds);

// Inside a step that waits for a device's answer (a protocol's wait for a
// reply or an acknowledgement, which spins on the port up to its time-out):
// on a PC, sleeps until the device's descriptor fd has input, at most the
// given time, and only while the clock is the system's (a test clock's time
// passes only as it is read); not at all while ReadInput holds bytes read
// ahead for fd. Input on other descriptors (a host's next line) does not end
// it: nothing serves them before the device wait is over. A line whose peer
// has gone (a hang-up with nothing left to read), or no line (fd < 0), brings
// nothing: the wait lasts the whole time. The board spins.
void AwaitInput(int fd, int64_t maxMicroseconds);

// Test tools on a PC: a function run once between two passes, after the
// wait (the command-bus driver answers its control socket there); null
// removes it. The board runs none.
void SetBetweenPasses(void (*work)());

// Work of the owner falls due after the given time: the wait ends then, and
// the passes that follow do not wait until the owner asks again (or one
// round of the loop's channels has passed). Each owner has one such time.
void WakeWithin(const void* owner, uint32_t microseconds);
// The owner has nothing due (it waits for input).
void CancelWake(const void* owner);

// Whether a watched descriptor may have input. On a PC, while the loop runs,
// false for the rest of a pass whose wait found it empty: its input wakes the
// next wait at once. The board always asks the descriptor.
bool MayHaveInput(int fd);

// read() of a watched, non-blocking descriptor. On a PC, while the loop
// runs, a descriptor that had nothing a moment ago (at the end of the last
// wait, or at the last read, also one that gave less than it was asked for)
// is not asked again at once: the call fails
// with EAGAIN as the read would have; and a read of one byte takes what the
// descriptor holds and hands it out a byte at a time.
ssize_t ReadInput(int fd, void* buffer, size_t size);
// tcflush(fd, TCIFLUSH): drops what was received and not read, also what
// ReadInput holds.
void DiscardInput(int fd);

// The owner of a watched descriptor that it reads with read() itself has
// taken all it held. Input a wait saw on it ends no further waits until the
// owner takes it (until its next look it would end every one of them).
void InputTaken(int fd);

// write() of one byte whose failure the caller ignores. On a PC, while the
// loop runs, the bytes written to a watched descriptor leave together (a
// peer on a pseudo-terminal wakes once for them, not once a byte): before the
// next wait, before the descriptor is read, closed or given new attributes,
// and at FlushOutput.
void PutOutputByte(int fd, char byte);
// Writes what PutOutputByte holds for the descriptor.
void FlushOutput(int fd);

// Tests: the loop as a new process has it, before its first wait (the
// descriptors stay watched by their owners).
void ForgetLoopForTests();
