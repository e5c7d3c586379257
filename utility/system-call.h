// The shell-command process, the debug console and the beeper.
//
// cSystemCall forks a shell process at the very start of the program; Run()
// sends it one command line and waits for the raw system() status.
#pragma once

#include <string>

class cSystemCall {
public:
    // The longest line the shell process reads as one command.
    static constexpr size_t kMaxLine = 1022;

    cSystemCall();
    ~cSystemCall();
    cSystemCall(const cSystemCall&) = delete;
    cSystemCall& operator=(const cSystemCall&) = delete;

    // The raw system() status of the line (0, exit code × 256, ...); -1 when
    // there is no shell process, no reply, or the line is refused (longer
    // than kMaxLine or holding a newline).
    static int Run(const char* line);
    static int Run(const std::string& line);

    // True while the shell process is there to take lines.
    static bool IsRunning();

    // Tests: the shell process ended and the next construction starting one
    // again, as the first of the program does.
    static void ResetForTests();
};

// Debug console on standard input.
void SetConsoleRaw();
void RestoreConsole();
bool ConsoleKeyReady();

// Beeper: kind 1 the key click, any other kind the alarm, each a square
// wave of its half period and cycles.
constexpr unsigned kClickHalfPeriod = 183;
constexpr unsigned kClickCycles = 87;
constexpr unsigned kAlarmHalfPeriod = 222;
constexpr unsigned kAlarmCycles = 187;
void SetBeepEnabled(bool enabled);
bool IsBeepEnabled();
void Beep(int kind);
void ToggleBeeperPin(unsigned halfPeriodMicroseconds, unsigned cycles);
