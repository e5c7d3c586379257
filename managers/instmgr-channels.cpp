// The instrument manager's handlers: channel lists and head-pressure
// channels.
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/senmgr.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The listed channels' names; the computed channel is never listed.
constexpr const char* kListNames[] = {"A", "B", "C", "BARO"};
constexpr int kListedChannels = sizeof kListNames / sizeof kListNames[0];

constexpr int kHeadPressureChannelLength = 16;
constexpr int kDisplayCodeHeadPressureChannel = 24;
constexpr const char* kAll = "ALL";
constexpr const char* kNoSensors = "NO INSTALLED SENSORS";

// The first three letters of the English name of a sensor slot ("Pri").
std::string SlotName(cSensorMgr& manager, int slot)
{
    return std::string(cLanguage::EnglishText(manager.GetSensorNameTextId(slot))).substr(0, 3);
}

bool Has(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// Whether a head-pressure selection names a channel: the air-data names as
// the options allow them, else any text holding A, B or C.
bool NamesHeadPressureChannel(const std::string& text)
{
    const bool adts = cOption::IsInstalled(OPTION_ADTS);
    if (adts && Has(text, "PS") && !cOption::IsInstalled(OPTION_PTQCONLY))
        return true;
    if (adts && (Has(text, "PT") || Has(text, "QC")) && !cOption::IsInstalled(OPTION_PSONLY))
        return true;
    return Has(text, "A") || Has(text, "B") || Has(text, "C");
}

// A list without its final ";", or the text for nothing installed.
std::string Finished(std::string list, size_t minimum)
{
    if (list.size() <= minimum)
        return kNoSensors;
    list.pop_back();
    return list;
}

} // namespace

cSensorMgr* cInstMgr::SensorMgr(int channel) { return ChannelMgr(channel)->GetSensorMgr(); }

// CMD_HEADPRESS_CHAN: "ALL" or a channel with a sensor, kept for the
// request's source (the local user interface, or every other source).
const cResponse* cInstMgr::SetHeadPressureChannel(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const std::string selection = message.GetParamUpperTrimmed();
    bool ok = Has(selection, kAll);
    if (!ok && NamesHeadPressureChannel(selection)) {
        m_message.SetChannel(ChannelFromName(selection));
        ok = Execute(QRY_PRESENT, m_message)->GetFieldBool(0);
    }
    if (!ok)
        return &m_response;
    HeadPressureChannelText(message.GetSource()) = selection;
    m_powerOn->SetString(HeadPressureChannelSetting(message.GetSource()), selection, kHeadPressureChannelLength);
    m_response.SetDCode(kDisplayCodeHeadPressureChannel);
    m_response.SetOk(true);
    return &m_response;
}

// CMD_HEADPRESS_CHAN_ALL: "ALL", or back to the port's channel.
const cResponse* cInstMgr::SetHeadPressureChannelAll(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const bool wish = message.GetFieldBool(0);
    if (wish == IsHeadPressureChannelAll(message)->GetFieldBool(0)) {
        m_response = RESPONSE_OK;
        return &m_response;
    }
    std::string selection = kAll;
    if (!wish)
        selection = Execute(QRY_CHAN, m_message)->GetTextUpperTrimmed();
    m_message.SetParam(selection);
    return SetHeadPressureChannel(m_message);
}

// QRY_LIST: the channels whose sensor was found, "A;C;BARO".
const cResponse* cInstMgr::ListChannels(cMessage&)
{
    std::string list;
    for (int channel = 0; channel < kListedChannels; ++channel)
        if (SensorMgr(channel)->GetSensor(0)->IsFound())
            list += (list.empty() ? "" : ";") + std::string(kListNames[channel]);
    return AnswerText(list.empty() ? "NO INSTALLED CHANNELS" : list);
}

// QRY_LISTRNG: "Pri,1,min,max" in display 0's unit. The default numeric
// format becomes 10 for every later reply that asks for the default.
const cResponse* cInstMgr::ListRanges(cMessage& message)
{
    m_response.Clear();
    cResponse::SetDefaultNumericFormat(FORMAT_EXP_7);
    cMessage request = message;
    request.SetUnitsFrom(UNIT_BASE);
    request.SetSensorSelected(true);
    request.SetSensor(0);
    request.SetUnitsTo(kUnitsNoConversion);
    std::string list;
    if (Execute(QRY_PRESENT, request)->GetFieldBool(0)) {
        request.SetUnitsTo(UNIT_DISPLAY0);
        const std::string max = Execute(QRY_RANGEMAX, request)->GetText();
        const std::string min = Execute(QRY_RANGEMIN, request)->GetText();
        list = SlotName(*SensorMgr(request.GetChannel()), 0) + ",1," + min + "," + max + ";";
    }
    return AnswerText(Finished(list, 2));
}

// QRY_LISTSN, QRY_LISTCAL: serial numbers (and calibration dates) of the
// channel's sensors, answered whole.
const cResponse* cInstMgr::ListSensors(cMessage& message, bool withDates)
{
    cMessage request = message;
    request.SetSensorSelected(true);
    std::string list;
    cSensorMgr* manager = SensorMgr(request.GetChannel());
    if (manager->GetSensor(0)->IsFound()) {
        request.SetSensor(0);
        const std::string serial = Execute(QRY_MSSN, request)->GetText();
        if (withDates) {
            const std::string date = Execute(QRY_MSDOC, request)->GetText();
            list = SlotName(*manager, 0) + "," + serial + ",1," + date + ";";
        } else {
            list = SlotName(*manager, 0) + ",1," + serial + ";";
        }
    }
    return AnswerText(Finished(list, 0));
}

const cResponse* cInstMgr::ListCalibrations(cMessage& message) { return ListSensors(message, true); }

const cResponse* cInstMgr::ListSerialNumbers(cMessage& message) { return ListSensors(message, false); }

// QRY_CHAN_ENUM: the channel number as text; refused for a text that names
// no channel ("E", "9"), which no table maps to channel A.
const cResponse* cInstMgr::GetChannelNumberText(cMessage& message)
{
    const int channel = ChannelNamed(message.GetParam());
    if (channel == kNoChannelNamed) {
        m_response.Clear();
        return &m_response;
    }
    return AnswerText(std::to_string(channel));
}

// QRY_NAME_TO_CHAN: the channel number.
const cResponse* cInstMgr::GetChannelNumber(cMessage& message)
{
    m_response.Clear();
    m_response.SetNumber(ChannelFromName(message.GetParam()));
    m_response.SetOk(true);
    return &m_response;
}

// QRY_CHAN_TO_TEXT: the channel's label in capitals, with its text id.
const cResponse* cInstMgr::GetChannelText(cMessage& message)
{
    const int textId = ChannelNameTextId(message.GetChannel());
    AnswerText(cLanguage::EnglishTextUpper(textId));
    m_response.SetNumber(textId);
    return &m_response;
}

// QRY_HEADPRESS_CHAN: the source's selection; 0 for "ALL".
const cResponse* cInstMgr::GetHeadPressureChannel(cMessage& message)
{
    std::string& selection = HeadPressureChannelText(message.GetSource());
    selection = cMessage::Upper(selection);
    AnswerText(selection);
    m_response.SetNumber(Has(selection, kAll) ? 0 : ChannelFromName(selection));
    return &m_response;
}

// QRY_HEADPRESS_CHAN_ALL
const cResponse* cInstMgr::IsHeadPressureChannelAll(cMessage& message)
{
    const bool all = Has(GetHeadPressureChannel(message)->GetRawText(), kAll);
    return AnswerText(all ? "YES" : "NO");
}

// QRY_HEADEN_ANY_CHAN: a sensor channel with head correction on.
const cResponse* cInstMgr::IsHeadCorrectionOnAnyChannel(cMessage& message)
{
    cMessage request = message;
    bool any = false;
    for (int channel : {kChannelA, kChannelB, kChannelC}) {
        request.SetChannel(channel);
        if (Execute(QRY_PRESENT, request)->GetFieldBool(0) && Execute(QRY_HEADEN, request)->GetFieldBool(0))
            any = true;
    }
    return AnswerText(any ? "YES" : "NO");
}
