// The Swiss German table, language 4 (de_CH), in the order of entry: its own
// name and entries that repeat the German table, which it falls back to.

#include <iterator>

#include "language/text-tables.h"

namespace {

const sTextEntry kSwissGermanEntries[] = {
    {18, "Deutsch (CH)"},
    {27, "Deutsch (CH)"},
    {459, "Sekunden"},
    {461, "Sek"},
    {462, "Minutes"},
    {463, "Min"},
    {465, "Stunden"},
    {466, "Tage"},
    {467, "Wochen"},
    {468, "Monate"},
    {469, "Jahre"},
};

} // namespace

extern const sTextBlock kSwissGermanTexts{kSwissGermanEntries, std::size(kSwissGermanEntries)};
