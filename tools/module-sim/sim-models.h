// Module models the simulator plays besides its family's own module (the
// keyword table's initial values): each is the values in which it differs,
// its identity among them.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tools/module-sim/keyword-table.h"

using tSimValues = std::vector<std::pair<std::string, std::string>>;

// The values of a model of the family (key as the control command "value"
// takes it, value); false when the family has no such model.
bool ModelValues(const std::string& model, eSimFamily family, tSimValues& values);
