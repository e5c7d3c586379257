#include "managers/datalog-queries.h"

#include "command/command.h"
#include "language/unit-texts.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

// The port kind whose reading of a reply the logs take: '.' decimals.
constexpr int kUsbPortSource = 5;

const cResponse& Ask(int id, const cMessage& request) { return *cCommand::Instance()->Execute(id, request); }

// Readies the request for the channel: true when the channel is present,
// then its name is the request's parameter and is given back.
bool PrepareChannel(cMessage& request, int channel, std::string& name)
{
    request.SetChannel(channel);
    request.SetParam("");
    if (!Ask(QRY_PRESENT, request).GetFieldBool(0))
        return false;
    name = Ask(QRY_CHAN_TO_TEXT, request).GetText();
    request.SetParam(name);
    return true;
}

// The channel's numeric format for the units the request now converts to.
void TakeNumericFormat(cMessage& request) { request.SetNumericFormat(Ask(QRY_DECPT, request).GetInt()); }

} // namespace

std::string cDataLogQueries::Identity()
{
    cMessage request;
    return Ask(QRY_ID, request).GetText();
}

std::vector<sLogChannel> cDataLogQueries::Channels()
{
    std::vector<sLogChannel> channels;
    cMessage request;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        sLogChannel row;
        if (!PrepareChannel(request, channel, row.name))
            continue;
        const int source = request.GetSource();
        request.SetSource(kUsbPortSource);
        request.SetUnitsFrom(UNIT_BAR);
        request.SetUnitsTo(UNIT_DISPLAY0);
        TakeNumericFormat(request);
        // The dispatcher's reply is overwritten by the next query: one at a time.
        const std::string low = Ask(QRY_RANGEMIN, request).GetTrimmedText();
        row.range = low + " ... " + Ask(QRY_RANGEMAX, request).GetTrimmedText();
        row.units = GetActiveUnitText(channel, 0).ToBytes();
        row.measureType = Ask(QRY_MTYPE, request).GetText();
        if (channel != kChannelComputed)
            row.moduleId = Ask(QRY_MSID, request).GetText();
        request.SetSource(source);
        channels.push_back(row);
    }
    return channels;
}

std::vector<sDataRecord> cDataLogQueries::Records()
{
    std::vector<sDataRecord> records;
    cMessage request;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        sDataRecord record;
        if (!PrepareChannel(request, channel, record.name))
            continue;
        request.SetUnitsFrom(UNIT_BASE);
        request.SetUnitsTo(UNIT_DISPLAY0);
        TakeNumericFormat(request);
        record.pressure = Ask(QRY_PRESSURE, request).GetDouble();
        record.rate = Ask(QRY_RATE, request).GetDouble();
        const int source = request.GetSource();
        request.SetSource(kUsbPortSource);
        record.pressureText = Ask(QRY_PRESSURE, request).GetTrimmedText();
        record.rateText = Ask(QRY_RATE, request).GetTrimmedText();
        request.SetSource(source);
        records.push_back(record);
    }
    return records;
}

int cDataLogQueries::GpibAddress()
{
    cMessage request;
    return Ask(QRY_ADDR, request).GetInt();
}
