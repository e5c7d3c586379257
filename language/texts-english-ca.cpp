// The English (CA) table, language 1 (en_CA), in the order of entry: only
// where it differs from English (U.S.A.), which it falls back to, and one
// entry that repeats it.

#include <iterator>

#include "language/text-tables.h"

namespace {

const sTextEntry kEnglishCaEntries[] = {
    {18, "English (CA)"},
    {21, "English (CA)"},
    {830, "metre"},
    {839, "litre"},
    {841, "grams/litre"},
    {555, "Restore Factory Calibration"},
};

} // namespace

extern const sTextBlock kEnglishCaTexts{kEnglishCaEntries, std::size(kEnglishCaEntries)};
