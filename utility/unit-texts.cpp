// Unit texts for the screens.
//
// Interim: until the text catalogue is in the tree the texts are the units'
// own 8-bit names, and every language keeps the unit glyphs.
#include "utility/unit-tables.h"
#include "utility/units.h"

bool UnitNamesUsePlainGlyphs() { return false; }

cMString GetUnitTextInLanguage(int, unsigned code) { return cMString(std::string(GetUnitName(code))); }

cMString GetUnitText(unsigned code) { return GetUnitTextInLanguage(0, code); }

cMString GetUnitShortText(unsigned code) { return GetUnitText(code); }

cMString GetActiveUnitText(int channel, int display) { return GetUnitText(GetActiveUnit(channel, display)); }

cMString GetUnitTextOfKind(int channel, int display, unsigned kind)
{
    return GetUnitText(GetUnit(channel, display, kind));
}

cMString GetActiveUnitShortText(int channel, int display) { return GetUnitShortText(GetActiveUnit(channel, display)); }
