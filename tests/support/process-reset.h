// What the program keeps for the process (singletons, the window focus, the
// error lists, the text catalogue, the idle loop's mode), put back as a new
// process has it. Every test program runs it after each test
// (support/test-main.cpp), so a test whose fixture leaves something behind
// does not change the next one; the test programs also run whole in one
// process under ./test, which shows what this list does not hold.
#pragma once

void PutProcessBack();
