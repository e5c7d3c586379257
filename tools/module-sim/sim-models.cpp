#include "tools/module-sim/sim-models.h"

namespace {

struct sSimModelValue {
    const char* model;
    eSimFamily family;
    const char* key;
    const char* value;
};

// The barometric reference module: its own model line (series 10 to the
// instrument), serial number and range about the ambient pressure, in bar;
// it reports itself barometric ("B") and runs at the barometers' speed code.
const sSimModelValue kSimModelValues[] = {
    {"barometer", SIM_ADDRESSED, "ID", "ZENTAR, BPM100, 610245, V1.10"},
    {"barometer", SIM_ADDRESSED, "T", "B"},
    {"barometer", SIM_ADDRESSED, "R-", "6.0000000e-01"},
    {"barometer", SIM_ADDRESSED, "R+", "1.1500000e+00"},
    {"barometer", SIM_ADDRESSED, "?", "   1.01325 ,+0.00000"},
    {"barometer", SIM_ADDRESSED, "ACC", "0.01%FS"},
    {"barometer", SIM_ADDRESSED, "FS", "10"},
    {"barometer", SIM_ADDRESSED, "SPD", "12"},
};

} // namespace

bool ModelValues(const std::string& model, eSimFamily family, tSimValues& values)
{
    bool known = false;
    for (const sSimModelValue& row : kSimModelValues)
        if (model == row.model && family == row.family) {
            values.emplace_back(row.key, row.value);
            known = true;
        }
    return known;
}
