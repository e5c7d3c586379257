// The board's main loop spins: nothing to watch, nothing to wait for.
#include "hosted-board/idle-wait.h"

#include <termios.h>
#include <unistd.h>

void WatchForInput(int) {}

void StopWatching(int) {}

void WaitForInput(int) {}

void AwaitInput(int, int64_t) {}

void SetBetweenPasses(void (*)()) {}

// Answers true so that callers try the read on every pass; ReadInput then reports what is really
// there.
bool MayHaveInput(int) { return true; }

void WakeWithin(const void*, uint32_t) {}

void CancelWake(const void*) {}

ssize_t ReadInput(int fd, void* buffer, size_t size) { return read(fd, buffer, size); }

void DiscardInput(int fd) { tcflush(fd, TCIFLUSH); }

void InputTaken(int) {}

// Written at once and never held back, which is why FlushOutput has nothing to do.
void PutOutputByte(int fd, char byte) { (void)!write(fd, &byte, 1); }

void FlushOutput(int) {}

void ForgetLoopForTests() {}
