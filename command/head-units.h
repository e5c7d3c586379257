// The unit in which the head-correction commands and queries take and give
// a quantity for a message: a host's in the metric or imperial unit of the
// channel's unit system, a local or internal request's in the record's own.
// A command set that speaks a unit of its own converts to and from it.
#pragma once

#include <cstdint>

#include "command/message.h"

// The quantity is a limit key of utility/head-correction.h.
unsigned HeadUnitOf(const cMessage& message, uint32_t quantity);
