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

// What a single-precision word holds of a value within its range: the
// nearest single, and 0 for one too small for a normal single (a module
// keeps no denormal).
constexpr double HeldBySingleWord(double value)
{
    const double held = static_cast<float>(value);
    return held > -FLT_MIN && held < FLT_MIN ? 0.0 : held;
}

// The value, in the module's unit, is one the field holds (a NaN is not);
// a single-precision field's bounds are checked on what its word holds, so
// a span that rounds to 0 there is refused as 0 is.
constexpr bool IsWithinModuleField(eModuleField field, double value)
{
    const sModuleFieldRange& range = RangeOfModuleField(field);
    const auto within = [&range](double number) {
        const bool aboveLowest = range.lowestExcluded ? number > range.lowest : number >= range.lowest;
        return aboveLowest && number <= range.highest;
    };
    if (!within(value))
        return false;
    return range.highest != module_field_ranges::kSingle || within(HeldBySingleWord(value));
}

// A calibration date as the module keeps it: MMDDYY, month to 12, day to 31.
bool IsModuleDate(const std::string& text);
