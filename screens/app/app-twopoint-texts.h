// What the two calibration screens (two-point and one-point) show alike,
// each asked of the instrument at the moment it is drawn: the channel line
// (name, module serial number, range, unit), the absolute/gauge label, the
// present reading and numbers in the channel's display decimals.
//
// Each takes the screen's work message with its channel set; the units and
// the numeric format it leaves as the last query had them.
#pragma once

#include <string>

#include "command/message.h"
#include "utility/mstring.h"

namespace CalibrationTexts {

// "A: 620123 0.000 ... 10.000 bar", the numbers without their padding. A
// channel-name id of 880 or more reads as "A", the barometer's long name
// as "Baro".
cMString ChannelLine(cMessage& message);
// "Absolute" or "Gauge".
cMString AbsoluteOrGauge(cMessage& message);
// The present display reading, nine blanks when the channel has no sensor.
cMString Reading(cMessage& message);
// The channel's display decimals, set into the message as its numeric format.
int SetDisplayDecimals(cMessage& message);
// The value as a reply formats it with the decimals, without its padding.
std::string Number(double value, int decimals);
// A query's reply text with units 91 -> 88, without its padding.
std::string DisplayValue(int query, cMessage& message);

} // namespace CalibrationTexts
