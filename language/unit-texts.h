// Unit texts from the text catalogue, in the current or a given language.
// A code outside the unit table gives the text of "no unit".
#pragma once

#include "utility/mstring.h"

cMString GetUnitText(unsigned code);
cMString GetUnitTextInLanguage(int language, unsigned code);
// The text up to its last blank; "%" for the percentage units.
cMString GetUnitShortText(unsigned code);

// The texts of a channel's (0..4) display (0..2) units.
cMString GetActiveUnitText(int channel, int display);
cMString GetUnitTextOfKind(int channel, int display, unsigned kind);
cMString GetActiveUnitShortText(int channel, int display);
