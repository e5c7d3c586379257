// What the program keeps for the process (singletons, the window focus, the
// error lists, the text catalogue, the units, the idle loop's mode) and what
// a test changes of the process (working directory, KTR_ROOT and PATH), put
// back as a new process has it. Every test program runs it after each test
// (support/test-main.cpp), so a test whose fixture leaves something behind
// does not change the next one; the test programs also run whole in one
// process under ./test, which shows what this list does not hold.
#pragma once

// Notes the working directory and environment the tests start from; once,
// before the first test.
void NoteProcessStart();
void PutProcessBack();
