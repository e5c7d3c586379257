// The range of each field a module keeps a number in (the table is
// module-field-ranges.def), checked on the value in the module's own unit.
// The writers check what they would send, the readers what they got: the
// two never disagree.
#pragma once

#include <cfloat>
#include <cstddef>
#include <limits>
#include <string>

enum class eModuleField {
#define KTR_MODULE_FIELD(name, unit, lowest, highest, lowestExcluded) k##name,
#include "modules/module-field-ranges.def"
#undef KTR_MODULE_FIELD
};

// The unit a field's number travels in.
enum class eModuleFieldUnit { kUnitless, kModulePressure, kLinearityPressure };

struct sModuleFieldRange {
    eModuleFieldUnit unit;
    double lowest;
    double highest;
    bool lowestExcluded;
};

namespace module_field_ranges {
constexpr double kSingle = FLT_MAX;
constexpr double kAny = std::numeric_limits<double>::infinity();
constexpr sModuleFieldRange kTable[] = {
#define KTR_MODULE_FIELD(name, unit, lowest, highest, lowestExcluded) \
    {eModuleFieldUnit::unit, lowest, highest, lowestExcluded},
#include "modules/module-field-ranges.def"
#undef KTR_MODULE_FIELD
};
} // namespace module_field_ranges

constexpr const sModuleFieldRange& RangeOfModuleField(eModuleField field)
{
    return module_field_ranges::kTable[static_cast<size_t>(field)];
}

// The value, in the module's unit, is one the field holds (a NaN is not).
constexpr bool IsWithinModuleField(eModuleField field, double value)
{
    const sModuleFieldRange& range = RangeOfModuleField(field);
    const bool aboveLowest = range.lowestExcluded ? value > range.lowest : value >= range.lowest;
    return aboveLowest && value <= range.highest;
}

// A calibration date as the module keeps it: MMDDYY, month to 12, day to 31.
bool IsModuleDate(const std::string& text);
