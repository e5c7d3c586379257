// The units module's constant tables (utility/unit-tables.cpp), shared by
// its source files only. Other code uses utility/units.h.
#pragma once

#include <cstdint>

#include "utility/units.h"

// One row per unit code 0..93, indexed by code.
struct UnitRecord {
    int32_t code;
    unsigned kind;
    double factor;     // units per psi, per Feet, per Knot, per second, ...
    const char* name;  // 8-bit display name; nullptr: the code has no row
    bool metric;
    unsigned textId;    // catalogue key of the unit's translated text
    int nativeNumber;   // native command set and module numbering; -1 none
};

struct ScpiUnitRecord {
    int32_t code;
    double factor;  // bar per unit in rows 0..16, units per psi from row 21
    const char* name;
    bool metric;
};

constexpr unsigned kScpiUnitRows = 43;
constexpr unsigned kTextIdNoUnit = 854;

extern const UnitRecord kUnitTable[UNIT_CODE_COUNT];
extern const ScpiUnitRecord kScpiUnitTable[kScpiUnitRows];

// The static pressure for Mach and true airspeed, in psi, at least 0.0001.
double StaticPressurePsi();

// The row of a code 0..93, nullptr above.
inline const UnitRecord* FindUnitRecord(unsigned code)
{
    return code < UNIT_CODE_COUNT ? &kUnitTable[code] : nullptr;
}
