// What tests of the sensor manager's commands need beside the sensor bench:
// messages from a source, execution on the bus, the settings the handlers
// store, the pending error records, the instrument manager's answer to
// whether the head-pressure channels are linked, a module's reading and the
// frames it received.
#pragma once

#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "support/sensor-bench.h"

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
unsigned StoredByte(int id, int channel = 0, int slot = 0);

// Records taken from the pending error list: "code channel message",
// " (lock)" after a refusal of the calibration lock.
std::vector<std::string> TakeErrors();

// QRY_HEADPRESS_CHAN_ALL answers this on every channel from now on.
void LinkHeadChannels(bool linked);

// The module of a channel reads the value (bar, as the module sends it)
// and the sensor has taken it through its pipeline (with the reading
// filter off). False on the deadline.
bool SetReading(cSensorBench& bench, int channel, double bar);

// The frames a channel's module received since the mark, in transcript
// form (AddressedFrame), once it has recorded every frame the instrument
// wrote.
class cModuleFrames {
public:
    cModuleFrames(cSensorBench& bench, int channel);
    void Mark();
    std::vector<std::string> Since() const;

private:
    unsigned long Written() const;

    cSensorBench& m_bench;
    int m_channel;
    unsigned long m_written = 0;
    size_t m_received = 0;
};

} // namespace SensorCommands
