// What of a remote line may be shown: the logs, the remote-traffic log on
// the stick, a port's last input and the error texts show remote lines
// through this.
//
// Every line of the text is read as the parsers read it (the native syntax
// and its emulation dialect, the PACE-emulation SCPI scanner), whatever
// command set is selected, so that a password sent in another set's syntax
// is hidden too. The parameter of a command they resolve to a password
// command becomes one asterisk per character: "INSTPW" in every spelling
// the native parser reads, the calibration-enable code in every spelling
// the SCPI scanner reads (short and long forms, suffixes, ";" and ":"
// chains). So does what follows a password keyword glued to its password
// ("INSTPW,205938"). Each command after a ';' is also read on its own, so a
// password after a command the parsers refuse or read otherwise
// ("*CLS;:SYST:PASS:CEN 4958263", "UNITS PSI;INSTPW 205938") is hidden
// too. The parameters of other commands are never touched.
//
// The text is read after backspace editing; a masked text comes back in
// that edited form (every position kept), any other text as it is. A text
// that holds none of the parsers' password keywords (in any case) comes
// back at the cost of a look at each byte: most lines are not read through.
#pragma once

#include <string>

#include "utility/log.h"

std::string MaskPasswords(const std::string& text);

// Writes the label and the masked text through the log, only when the log
// writes: the text is neither masked nor joined otherwise.
void WriteMasked(const cLog& log, const char* label, const std::string& text);
