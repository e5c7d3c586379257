/*
 * Adds to the sensor bench the helpers for sending commands, reading stored settings and steering
 * a simulated module. Both forms of Send end in one Execute call on the bus and return a copy of
 * the response. SetReading changes the value at the module, then polls the manager until the
 * sensor shows it. cModuleFrames sets the protocol's count of written frames against the
 * simulator's RX records to find the frames that came after a mark.
 */
#include "support/sensor-commands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "command/command.h"
#include "communications/protocol.h"
#include "language/language.h"
#include "support/language-hook.h"
#include "support/serial-sensor-line.h"
#include "support/wait.h"
#include "utility/channels.h"
#include "utility/poweron.h"

namespace SensorCommands {

namespace {

// The instrument manager's answer to QRY_HEADPRESS_CHAN_ALL.
struct sHeadLink {
    bool linked = false;
    cResponse response;

    const cResponse* Answer(cMessage&)
    {
        response.Clear();
        response.SetText(linked);
        response.SetOk(true);
        return &response;
    }
};

sHeadLink& HeadLink()
{
    // Static, because the bus keeps a pointer to this object from LinkHeadChannels on, and no
    // fixture owns it.
    static sHeadLink link;
    return link;
}

} // namespace

void BuildTexts() { cLanguageTestHook::PutBuiltTables(); }

cMessage Message(int channel, const std::string& param, int source)
{
    cMessage message;
    message.SetChannel(channel);
    message.SetParam(param);
    message.SetSource(source);
    return message;
}

cMessage Query(int channel, int from, int to)
{
    cMessage message = Message(channel);
    message.SetNumericFormat(FORMAT_FULL);
    message.SetUnitsFrom(from);
    message.SetUnitsTo(to);
    return message;
}

cResponse Send(int id, const cMessage& message) { return *cCommand::Instance()->Execute(id, message); }

cResponse Send(int id, int channel, const std::string& param, int source)
{
    return Send(id, Message(channel, param, source));
}

double StoredFloat(int id, int channel)
{
    float value = NAN;
    return cPowerOn::GetInstance()->GetFloat(id, value, channel) ? value : NAN;
}

double StoredDouble(int id, int channel)
{
    double value = NAN;
    return cPowerOn::GetInstance()->GetDouble(id, value, channel) ? value : NAN;
}

unsigned StoredByte(int id, int channel, int slot)
{
    uint8_t value = 0;
    return cPowerOn::GetInstance()->GetByte(id, value, channel, slot) ? value : 255u;
}

std::vector<std::string> TakeErrors() { return cSerialSensorLine::TakeErrors(); }

void LinkHeadChannels(bool linked)
{
    HeadLink().linked = linked;
    for (int channel = 0; channel < kChannelCount; ++channel)
        cCommand::Instance()->RegisterCmd(channel, QRY_HEADPRESS_CHAN_ALL, &HeadLink(), &sHeadLink::Answer);
}

// The match is within 1e-9 but the command carries seven decimals, so bar must have no more than
// that. 1.5 goes out as "+1.5000000" and matches; 0.12345678 goes out as "+0.1234568", 2e-8 away,
// and the wait would run out.
bool SetReading(cSensorBench& bench, int channel, double bar)
{
    cPSensor* sensor = bench.Manager(channel).GetCurrentSensor();
    // With the filter on, the reading could approach the new value gradually instead of taking it
    // at once.
    if (!sensor->SetFilterPercent(0, static_cast<unsigned>(sensor->GetDisplayCategory()), 0.0))
        return false;
    char command[64];
    std::snprintf(command, sizeof command, "value ? %+.7f ,+0.00000", bar);
    if (!bench.Sim(channel).Control(command))
        return false;
    // A request sent before the change may still bring the old value.
    return WaitUntil([&] { return bench.NextReading(channel) && std::fabs(sensor->GetReading() - bar) < 1e-9; },
                     std::chrono::seconds(20));
}

cModuleFrames::cModuleFrames(cSensorBench& bench, int channel) : m_bench(bench), m_channel(channel) { Mark(); }

// The count belongs to the protocol the current sensor uses, so two counts compare only while the
// sensor keeps that protocol.
unsigned long cModuleFrames::Written() const
{
    return m_bench.Manager(m_channel).GetCurrentSensor()->GetProtocol()->GetFramesWritten();
}

void cModuleFrames::Mark()
{
    m_written = Written();
    m_received = m_bench.Sim(m_channel).Records("RX").size();
}

std::vector<std::string> cModuleFrames::Since() const
{
    // With 12 records and 40 written frames at the mark and 43 written now, this waits for 15
    // records and returns the last three.
    const size_t expected = m_received + (Written() - m_written);
    const cModuleSim& sim = m_bench.Sim(m_channel);
    WaitUntil([&] { return sim.Records("RX").size() >= expected; }, std::chrono::seconds(10));
    // One copy supplies the size, begin and end, so they agree even if more frames are recorded
    // meanwhile. After a timeout it holds whatever has arrived.
    const std::vector<std::string> all = sim.Records("RX");
    return std::vector<std::string>(all.begin() + static_cast<long>(std::min(m_received, all.size())), all.end());
}

} // namespace SensorCommands
