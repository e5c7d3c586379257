#include "support/sensor-commands.h"

#include <cmath>

#include "command/command.h"
#include "language/language.h"
#include "support/serial-sensor-line.h"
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
    static sHeadLink link;
    return link;
}

} // namespace

void BuildTexts() { cLanguage::BuildTables(); }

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

unsigned StoredByte(int id, int channel)
{
    uint8_t value = 0;
    return cPowerOn::GetInstance()->GetByte(id, value, channel) ? value : 255u;
}

std::vector<std::string> TakeErrors() { return cSerialSensorLine::TakeErrors(); }

void LinkHeadChannels(bool linked)
{
    HeadLink().linked = linked;
    for (int channel = 0; channel < kChannelCount; ++channel)
        cCommand::Instance()->RegisterCmd(channel, QRY_HEADPRESS_CHAN_ALL, &HeadLink(), &sHeadLink::Answer);
}

} // namespace SensorCommands
