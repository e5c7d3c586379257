// What tests of the sensor manager's commands need beside the sensor bench:
// messages from a source, execution on the bus, the settings the handlers
// store, the pending error records, and the instrument manager's answer to
// whether the head-pressure channels are linked.
#pragma once

#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"

namespace SensorCommands {

// A remote port's source (the Ethernet port).
constexpr int kRemoteSource = 6;

// The text catalogue the English reply texts come from.
void BuildTexts();

// A message to a channel from a source, with a parameter; Query asks at
// full precision, between the given units.
cMessage Message(int channel, const std::string& param = "", int source = SOURCE_LOCAL);
cMessage Query(int channel, int from = kUnitsNoConversion, int to = kUnitsNoConversion);
// Executes an id on the bus and copies the response.
cResponse Send(int id, const cMessage& message);
cResponse Send(int id, int channel, const std::string& param = "", int source = SOURCE_LOCAL);

// Settings of a channel as stored (NaN, or 255 for a byte, when unreadable).
double StoredFloat(int id, int channel = 0);
double StoredDouble(int id, int channel = 0);
unsigned StoredByte(int id, int channel = 0);

// Records taken from the pending error list: "code channel message".
std::vector<std::string> TakeErrors();

// QRY_HEADPRESS_CHAN_ALL answers this on every channel from now on.
void LinkHeadChannels(bool linked);

} // namespace SensorCommands
