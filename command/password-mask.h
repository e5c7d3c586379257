// What of a remote line may be shown: the logs, the remote-traffic log on
// the stick, a port's last input and output and the error texts show
// remote lines through this.
//
// Every line of the text is read by every parser's masking, whatever
// command set is selected, so that a password sent in another set's syntax
// is hidden too: the native syntax and its emulation dialect as the native
// parser reads them, and each password keyword wherever it stands in the
// line ("INSTPW"; the calibration-enable header "CEN"/"CENABLE" of the
// PACE emulation in every spelling, after a path, relative after a ';',
// glued to its code, behind the DQuartz write-enable prefix, inside a
// sequence step). The text and each of its lines are read as well as the
// DQuartz parser reads them, with its own editing: as the remote road hands
// a received line on (the write-enable prefix cut before the backspaces
// are applied) and as they stand; so that a keyword that an address, the
// prefix, a backspace or a second line of one write cuts in two
// ("IN*0100STPW", "*0100EW" BS BS "IN*0200STPW") is read whole. What
// follows such a keyword, to the next ';' or the line end (for the native reading, to the
// line end), becomes one asterisk per character, where it stands in the
// line. The parameters of other commands are never touched.
//
// A keyword that stands only across a line end of the text (a serial
// write's lines, which the remote road joins into one line) is read with
// the text's lines joined, and what follows it masked where it stands.
//
// A text with backspaces is shown after backspace editing when one of its
// readings holds a password keyword: a code typed and erased is not shown
// either; a port's last input is masked as received, then edited. A text that holds none of the parsers' password
// keywords (in any case) comes back as it is, at the cost of a look at
// each byte: most lines are not read through.
#pragma once

#include <string>

#include "utility/log.h"

std::string MaskPasswords(const std::string& text);

// Writes the label and the masked text through the log, only when the log
// writes: the text is neither masked nor joined otherwise.
void WriteMasked(const cLog& log, const char* label, const std::string& text);
