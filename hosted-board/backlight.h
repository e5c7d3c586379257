// The display's backlight: the duty cycle of its PWM output, in percent.
//
// On the board a shell line writes it to the PWM's duty file, run by the
// shell process the caller hands in; on a PC the same value goes to the
// rooted duty file (KTR_ROOT) without a shell, and nowhere without a
// sandbox.
#pragma once

#include <string>

// Runs one shell line; its system() status.
using tShellLine = int (*)(const std::string& line);

// True when the duty cycle was set (hosted without a sandbox: nothing to
// set, true).
bool SetBacklightDuty(unsigned percent, tShellLine shell);
