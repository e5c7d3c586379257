// The Swiss French table, language 7 (fr_CH), in the order of entry: its own
// name and entries that repeat the French table, which it falls back to.

#include <iterator>

#include "language/text-tables.h"

namespace {

const sTextEntry kSwissFrenchEntries[] = {
    {18, "Français"},
    {25, "Français"},
    {459, "Secondes"},
    {461, "Sec"},
    {462, "Minutes"},
    {463, "Min"},
    {465, "Heures"},
    {466, "Jours"},
    {467, "Semaines"},
    {468, "Mois"},
    {469, "Années"},
};

} // namespace

extern const sTextBlock kSwissFrenchTexts{kSwissFrenchEntries, std::size(kSwissFrenchEntries)};
