// The main loop's passes timed on a PC, for the benchmark (bench/bench).
// Off unless KTR_PASS_RECORD names a file, which the program writes when it
// ends: the number of passes, their median, 99th percentile and longest
// time, and the slowest passes with what they did. A pass runs from the end
// of one idle wait to the start of the next (hosted-board/idle-wait.h); code
// that does slow work marks the pass it runs in. The board records nothing.
#pragma once

enum ePassWork : unsigned {
    PASS_SETTINGS = 1u << 0,  // the settings image written
    PASS_FILE = 1u << 1,      // a whole file replaced
    PASS_SHELL = 1u << 2,     // a command of the shell process
    PASS_DISPLAY = 1u << 3,   // the back buffer copied to the display
    PASS_DATA_LOG = 1u << 4,  // a data-log record written
};

// Marks the current pass with what it did.
void NotePassWork(ePassWork work);
// A pass ends where the idle wait begins, and the next one begins where
// the wait ends.
void EndPass();
void BeginPass();
