/*
 * Turns a unit code into its catalogue text. The channel and display forms first look up the code,
 * the forms without a language take the current one, and all of them end in GetUnitTextInLanguage.
 */
#include "language/unit-texts.h"

#include "language/language.h"
#include "utility/log.h"
#include "utility/units.h"

cMString GetUnitTextInLanguage(int language, unsigned code)
{
    if (code >= UNIT_CODE_COUNT)
        KTR_DIAG(stderr, 1, "illegal units:%u ", code);
    return cLanguage::TextIn(language, GetUnitTextId(code));
}

cMString GetUnitText(unsigned code) { return GetUnitTextInLanguage(cLanguage::GetLanguage(), code); }

cMString GetUnitShortText(unsigned code)
{
    // A code outside the table has no unit text to shorten.
    if (code >= UNIT_CODE_COUNT)
        return GetUnitText(code);
    cMString text = GetUnitText(code);
    // Tested before the cut, which would turn "% of Range" into "% of".
    if (text.Contains("% of Range"))
        return cMString("%");
    // "a b c" becomes "a b"; a text without a blank stays whole.
    const int blank = text.FindLast(' ');
    if (blank >= 0)
        text.Substring(0, static_cast<unsigned>(blank));
    return text;
}

cMString GetActiveUnitText(int channel, int display) { return GetUnitText(GetActiveUnit(channel, display)); }

cMString GetUnitTextOfKind(int channel, int display, unsigned kind)
{
    return GetUnitText(GetUnit(channel, display, kind));
}

cMString GetActiveUnitShortText(int channel, int display) { return GetUnitShortText(GetActiveUnit(channel, display)); }
