// The main loop's passes timed on a PC, for the benchmark (bench/bench).
// Off unless KTR_PASS_RECORD names a file, which the program writes when it
// ends: the number of passes, their median, 99th percentile and longest
// time, the slowest passes with their processor time and what they did, and
// the readings each channel's pipeline gave, counted in tenths of a second.
// A pass runs from the end of one idle wait to the start of the next
// (hosted-board/idle-wait.h); code that does work worth naming marks the
// pass it runs in. The board records nothing.
#pragma once

enum ePassWork : unsigned {
    PASS_SETTINGS = 1u << 0,    // the settings image written
    PASS_FILE = 1u << 1,        // a whole file replaced
    PASS_SHELL = 1u << 2,       // a command of the shell process
    PASS_DISPLAY = 1u << 3,     // the back buffer copied to the display
    PASS_DATA_LOG = 1u << 4,    // a data-log record written
    PASS_READING = 1u << 5,     // a channel's new reading through the pipeline
    PASS_REMOTE = 1u << 6,      // a remote request line handled
    PASS_DEVICE_WAIT = 1u << 7, // a wait for a device's answer (asleep on a PC)
};

// Marks the current pass with what it did.
void NotePassWork(ePassWork work);
// A new reading of the channel reached the end of its pipeline (and marks
// the pass).
void NoteReading(int channel);
// A new reading's notice drew on the screen: its time to the display begins
// (unless another's began since the last flush).
void NoteReadingDrawn();
// The screen manager begins to show another screen.
void NoteScreenChange();
// The display flush begins, and ends having copied the back buffer to the
// display or not. The record times each copy, and the time from the first
// new reading drawn (or screen change) before a copy to the copy's end.
void NoteFlushBegin();
void NoteFlushEnd(bool copied);
// A pass ends where the idle wait begins, and the next one begins where
// the wait ends.
void EndPass();
void BeginPass();
