// The English (GB) table, language 2 (en_GB), in the order of entry: only
// where it differs from English (U.S.A.), which it falls back to, and two
// entries that repeat it.

#include <iterator>

#include "language/text-tables.h"

namespace {

const sTextEntry kEnglishGbEntries[] = {
    {18, "English (GB)"},
    {22, "English (GB)"},
    {812, "metres"},
    {830, "metre"},
    {839, "litre"},
    {841, "grams/litre"},
    {555, "Restore Factory"},
    {538, "Points"},
};

} // namespace

extern const sTextBlock kEnglishGbTexts{kEnglishGbEntries, std::size(kEnglishGbEntries)};
