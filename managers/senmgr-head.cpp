// Sensor-manager handlers: head-pressure correction.
//
// The record, its limits and arithmetic are cHeadCorrection's. Setters
// (but the enable switch and the gravity) go to this channel and, when the
// head channels are linked, to the other present head channels, each
// storing its accepted value. A host's requests go to the remote
// head-pressure channel, one for every host, unless that is ALL: then to
// the port's channel, and setters to every head channel. Local and
// internal messages give and take
// values in the record's base units; remote ones in the metric or imperial
// unit of the channel's unit system. Twin commands and queries use the
// imperial unit from any source.
#include "managers/senmgr.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <string>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "command/head-units.h"
#include "managers/senmgr-replies.h"
#include "utility/head-correction.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The units of the head quantities (the record's, a host's metric and
// imperial one).
const sHeadUnits kHeight = GetHeadUnits(HEAD_LIMIT_HEIGHT);
const sHeadUnits kDensity = GetHeadUnits(HEAD_LIMIT_DENSITY);
const sHeadUnits kTemperature = GetHeadUnits(HEAD_LIMIT_TEMPERATURE);
const sHeadUnits kGravity = GetHeadUnits(HEAD_LIMIT_GRAVITY);

// Words of the text commands, looked for anywhere in the upper-cased text;
// the first row with a word present decides.
struct sChoice {
    const char* words[2];
    unsigned value;
};
constexpr sChoice kMedia[] = {
    {{"L", "H"}, cHeadCorrection::MEDIA_LIQUID},
    {{"G", nullptr}, cHeadCorrection::MEDIA_GAS},
};
constexpr sChoice kGasTypes[] = {
    {{"D", "A"}, cHeadCorrection::GAS_DRY_AIR},
    {{"N", nullptr}, cHeadCorrection::GAS_NITROGEN},
};
// The gases a density command may name instead of a number.
constexpr sChoice kDensityGases[] = {
    {{"N", nullptr}, cHeadCorrection::GAS_NITROGEN},
    {{"D", nullptr}, cHeadCorrection::GAS_DRY_AIR},
};
constexpr unsigned kImperial = 0;
constexpr unsigned kMetric = 1;
constexpr sChoice kUnitSystems[] = {
    {{"MET", nullptr}, kMetric},
    {{"IMP", "ENG"}, kImperial},
};
constexpr sChoice kDensityUnitWords[] = {
    {{"KG", "MET"}, kMetric},
    {{"LB", "IMP"}, kImperial},
};
// Parameters of the unit-system command.
constexpr const char* kUnitSystemWords[] = {"IMPERIAL", "METRIC"};
// Texts of QRY_HEADUNITSCATEGORY by number.
constexpr const char* kCategoryTexts[] = {"IMPERIAL", "METRIC", "AIRDATA", "RATE", "TEMPERATURE"};
constexpr const char* kGasTypeTexts[] = {"NITROGEN", "DRY AIR"};

template <size_t N>
bool Choose(const sChoice (&table)[N], const std::string& text, unsigned& value)
{
    for (const sChoice& row : table)
        for (const char* word : row.words)
            if (word && text.find(word) != std::string::npos) {
                value = row.value;
                return true;
            }
    return false;
}

// A command's number converted into the base unit; NaN for a text without
// a digit.
double NumberIn(const cMessage& message, unsigned from, unsigned base)
{
    if (!cMessage::HasDigit(message.GetParam()))
        return kNaN;
    return ConvertUnits(message.GetChannel(), from, base, message.GetFieldDouble(0));
}

// A record value in the unit of a reply.
double ValueIn(const cMessage& message, unsigned base, unsigned to, double value)
{
    return ConvertUnits(message.GetChannel(), base, to, value);
}

// Byte getters of the record for the linked setters.
unsigned MetricOf(const cHeadCorrection& record) { return record.IsMetric() ? kMetric : kImperial; }

bool ApplyMedia(cSensorMgr& manager, const cMessage& request, unsigned media)
{
    return manager.ApplyToLinkedChannels(request, media, SETTING_HEAD_MEDIUM, &cHeadCorrection::SetMedia,
                                         &cHeadCorrection::GetMedia);
}

bool ApplyGasType(cSensorMgr& manager, const cMessage& request, unsigned gas)
{
    return manager.ApplyToLinkedChannels(request, gas, SETTING_HEAD_GAS_TYPE, &cHeadCorrection::SetGasType,
                                         &cHeadCorrection::GetGasType);
}

// A density command: a gas by name makes the medium that gas; a number in
// the given unit makes it a liquid of that density. A density outside the
// limits changes nothing.
bool ApplyDensity(cSensorMgr& manager, const cMessage& message, unsigned from)
{
    unsigned gas = 0;
    if (Choose(kDensityGases, message.GetParamUpper(), gas)) {
        const bool gaseous = ApplyMedia(manager, message, cHeadCorrection::MEDIA_GAS);
        const bool typed = ApplyGasType(manager, message, gas);
        return gaseous && typed;
    }
    const double density = NumberIn(message, from, kDensity.base);
    if (!WithinHeadLimit(HEAD_LIMIT_DENSITY, density))
        return false;
    const bool liquid = ApplyMedia(manager, message, cHeadCorrection::MEDIA_LIQUID);
    const bool set = manager.ApplyToLinkedChannels(message, density, SETTING_MEDIUM_DENSITY,
                                                   &cHeadCorrection::SetDensity, &cHeadCorrection::GetDensity);
    return liquid && set;
}

// A gravity command: "S" for standard gravity, else a number in the given
// unit; kept for every channel and stored once.
bool ApplyGravity(const cMessage& message, unsigned from)
{
    const std::string text = message.GetParamUpper();
    const double gravity = text.find('S') != std::string::npos ? kStandardGravity : NumberIn(message, from, kGravity.base);
    if (!SetLocalGravity(gravity))
        return false;
    cPowerOn::GetInstance()->SetDouble(SETTING_LOCAL_GRAVITY, GetLocalGravity());
    return true;
}

// The head-correction values of a channel's record, set and asked: a host
// addresses them on the remote head-pressure channel.
constexpr int kHeadRequests[] = {
    CMD_HEADEN,       CMD_HEADHEIGHT, CMD_HHEIGHT,            CMD_HEADPRESSUREMED, CMD_HEADPRESSUREGASTYPE,
    CMD_MEDIADENSITY, CMD_GASDENSITY, CMD_MEDIADENSITY_UNITS, CMD_MEDIATEMP,       CMD_GASTEMP,
    CMD_HEADUNITSCATEGORY,
    QRY_HEADEN,       QRY_HEADHEIGHT, QRY_HHEIGHT,            QRY_HEADPRESSUREMED, QRY_HEADPRESSUREGASTYPE,
    QRY_MEDIADENSITY, QRY_GASDENSITY, QRY_MEDIADENSITY_UNITS, QRY_MEDIATEMP,       QRY_GASTEMP,
    QRY_HEADUNITSCATEGORY,
};
} // namespace

bool cSensorMgr::IsHeadRequest(int id)
{
    return std::find(std::begin(kHeadRequests), std::end(kHeadRequests), id) != std::end(kHeadRequests);
}

int cSensorMgr::HeadChannelOf(const cMessage& request)
{
    if (!request.IsRemote())
        return m_channel;
    cCommand* bus = cCommand::Instance();
    if (bus->Execute(QRY_HEADPRESS_CHAN_ALL, request)->GetFieldBool(0))
        return m_channel;
    const cResponse* selection = bus->Execute(QRY_HEADPRESS_CHAN, request);
    const int channel = selection->IsOk() ? selection->GetNumber() : m_channel;
    return channel >= kChannelA && channel <= kChannelC && GetManager(channel) ? channel : m_channel;
}

const cResponse* cSensorMgr::OnHeadRequest(cMessage& message)
{
    const int id = message.GetCommand();
    const int channel = HeadChannelOf(message);
    if (channel == m_channel)
        return IsCommandId(id) ? RunAfterPending(message) : (this->*HandlerOf(id))(message);
    // The bus has already converted the units this request carries.
    cMessage forwarded = message;
    forwarded.SetChannel(channel);
    forwarded.SetUnitsFrom(kUnitsNoConversion);
    forwarded.SetUnitsTo(kUnitsNoConversion);
    m_response = *cCommand::Instance()->Execute(id, forwarded);
    return &m_response;
}

// CMD_HEADEN: this channel's record only.
const cResponse* cSensorMgr::OnHeadEnable(cMessage& message)
{
    if (!IsSensorChannel())
        return AnswerResult(m_response, false);
    cHeadCorrection& record = GetSensor(0)->GetHeadCorrection();
    const bool ok = record.SetEnabled(message.GetFieldBool(0));
    if (ok)
        cPowerOn::GetInstance()->SetByte(SETTING_HEAD_ENABLE, record.IsEnabled() ? 1 : 0, m_channel);
    return AnswerResult(m_response, ok, ok ? kDisplayCodeCalibration : 0);
}

// CMD_HEADHEIGHT
const cResponse* cSensorMgr::OnHeadHeight(cMessage& message)
{
    const double meters = NumberIn(message, HeadUnitOf(message, HEAD_LIMIT_HEIGHT), kHeight.base);
    const bool ok = std::isfinite(meters) && ApplyToLinkedChannels(message, meters, SETTING_HEAD_HEIGHT,
                                                                   &cHeadCorrection::SetHeight,
                                                                   &cHeadCorrection::GetHeight);
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_HHEIGHT: inches.
const cResponse* cSensorMgr::OnHeadHeightInches(cMessage& message)
{
    const double meters = NumberIn(message, kHeight.imperial, kHeight.base);
    const bool ok = std::isfinite(meters) && ApplyToLinkedChannels(message, meters, SETTING_HEAD_HEIGHT,
                                                                   &cHeadCorrection::SetHeight,
                                                                   &cHeadCorrection::GetHeight);
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_HEADPRESSUREMED: liquid or gas.
const cResponse* cSensorMgr::OnHeadMedium(cMessage& message)
{
    unsigned media = 0;
    const bool ok = Choose(kMedia, message.GetParamUpper(), media) && ApplyMedia(*this, message, media);
    return AnswerResult(m_response, ok, kDisplayCodeHeadMedium);
}

// CMD_HEADPRESSUREGASTYPE: the gas, and the medium becomes gas.
const cResponse* cSensorMgr::OnHeadGasType(cMessage& message)
{
    unsigned gas = 0;
    bool ok = Choose(kGasTypes, message.GetParamUpper(), gas);
    if (ok) {
        const bool typed = ApplyGasType(*this, message, gas);
        const bool gaseous = ApplyMedia(*this, message, cHeadCorrection::MEDIA_GAS);
        ok = typed && gaseous;
    }
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_MEDIADENSITY: a gas by name, or a liquid by its density.
const cResponse* cSensorMgr::OnMediumDensity(cMessage& message)
{
    return AnswerResult(m_response, ApplyDensity(*this, message, HeadUnitOf(message, HEAD_LIMIT_DENSITY)), kDisplayCodeCalibration);
}

// CMD_GASDENSITY: as CMD_MEDIADENSITY, a number in lbs/cuft.
const cResponse* cSensorMgr::OnGasDensity(cMessage& message)
{
    return AnswerResult(m_response, ApplyDensity(*this, message, kDensity.imperial), kDisplayCodeCalibration);
}

// CMD_MEDIADENSITY_UNITS: the unit system named by a density unit.
const cResponse* cSensorMgr::OnMediumDensityUnits(cMessage& message)
{
    unsigned system = kImperial;
    if (!Choose(kDensityUnitWords, message.GetParamUpperTrimmed(), system))
        return AnswerResult(m_response, false);
    m_message = message;
    m_message.SetParam(kUnitSystemWords[system]);
    return OnHeadUnitsCategory(m_message);
}

// CMD_MEDIATEMP
const cResponse* cSensorMgr::OnMediumTemperature(cMessage& message)
{
    const double celsius = NumberIn(message, HeadUnitOf(message, HEAD_LIMIT_TEMPERATURE), kTemperature.base);
    const bool ok = std::isfinite(celsius) &&
                    ApplyToLinkedChannels(message, celsius, SETTING_MEDIUM_TEMPERATURE,
                                          &cHeadCorrection::SetTemperature,
                                          &cHeadCorrection::GetTemperature);
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_GASTEMP: degrees Fahrenheit.
const cResponse* cSensorMgr::OnGasTemperature(cMessage& message)
{
    const double celsius = NumberIn(message, kTemperature.imperial, kTemperature.base);
    const bool ok = std::isfinite(celsius) &&
                    ApplyToLinkedChannels(message, celsius, SETTING_MEDIUM_TEMPERATURE,
                                          &cHeadCorrection::SetTemperature,
                                          &cHeadCorrection::GetTemperature);
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// CMD_LGRAVITY: shared by every channel.
const cResponse* cSensorMgr::OnLocalGravity(cMessage& message)
{
    return AnswerResult(m_response, ApplyGravity(message, HeadUnitOf(message, HEAD_LIMIT_GRAVITY)), kDisplayCodeCalibration);
}

// CMD_LOCALGRAVITY: ft/s².
const cResponse* cSensorMgr::OnLocalGravityImperial(cMessage& message)
{
    return AnswerResult(m_response, ApplyGravity(message, kGravity.imperial), kDisplayCodeCalibration);
}

// CMD_HEADUNITSCATEGORY: metric or imperial.
const cResponse* cSensorMgr::OnHeadUnitsCategory(cMessage& message)
{
    unsigned system = kImperial;
    const bool ok = Choose(kUnitSystems, message.GetParamUpper(), system) &&
                    ApplyToLinkedChannels(message, system, SETTING_HEAD_UNITS_CATEGORY, &cHeadCorrection::SetMetric,
                                          MetricOf);
    return AnswerResult(m_response, ok, kDisplayCodeCalibration);
}

// QRY_HEADEN
const cResponse* cSensorMgr::QueryHeadEnable(cMessage&)
{
    return AnswerText(m_response, GetCurrentSensor()->GetHeadCorrection().IsEnabled());
}

// QRY_HEADHEIGHT
const cResponse* cSensorMgr::QueryHeadHeight(cMessage& message)
{
    const double height = GetCurrentSensor()->GetHeadCorrection().GetHeight();
    return AnswerValue(m_response, message,
                       ValueIn(message, kHeight.base, HeadUnitOf(message, HEAD_LIMIT_HEIGHT), height));
}

// QRY_HHEIGHT
const cResponse* cSensorMgr::QueryHeadHeightInches(cMessage& message)
{
    const double height = GetCurrentSensor()->GetHeadCorrection().GetHeight();
    return AnswerValue(m_response, message, ValueIn(message, kHeight.base, kHeight.imperial, height));
}

// QRY_HEADHEIGHT_LOWERLIMIT
const cResponse* cSensorMgr::QueryHeadHeightLowerLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMin(HEAD_LIMIT_HEIGHT));
}

// QRY_HEADHEIGHT_UPPERLIMIT
const cResponse* cSensorMgr::QueryHeadHeightUpperLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMax(HEAD_LIMIT_HEIGHT));
}

// QRY_HEADPRESSUREMED
const cResponse* cSensorMgr::QueryHeadMedium(cMessage&)
{
    const bool liquid = GetCurrentSensor()->GetHeadCorrection().GetMedia() == cHeadCorrection::MEDIA_LIQUID;
    AnswerText(m_response, liquid ? "LIQUID" : "GAS");
    m_response.SetNumber(liquid ? cHeadCorrection::MEDIA_LIQUID : cHeadCorrection::MEDIA_GAS);
    return &m_response;
}

// QRY_HEADPRESSUREGASTYPE
const cResponse* cSensorMgr::QueryHeadGasType(cMessage&)
{
    const unsigned gas = GetCurrentSensor()->GetHeadCorrection().GetGasType() == cHeadCorrection::GAS_DRY_AIR
                             ? cHeadCorrection::GAS_DRY_AIR
                             : cHeadCorrection::GAS_NITROGEN;
    AnswerText(m_response, kGasTypeTexts[gas]);
    m_response.SetNumber(static_cast<int32_t>(gas));
    return &m_response;
}

// QRY_MEDIADENSITY: the liquid's, or the gas density of the last correction.
const cResponse* cSensorMgr::QueryMediumDensity(cMessage& message)
{
    const double density = GetCurrentSensor()->GetHeadCorrection().GetMediaDensity();
    return AnswerValue(m_response, message,
                       ValueIn(message, kDensity.base, HeadUnitOf(message, HEAD_LIMIT_DENSITY), density));
}

// QRY_GASDENSITY
const cResponse* cSensorMgr::QueryGasDensity(cMessage& message)
{
    const double density = GetCurrentSensor()->GetHeadCorrection().GetMediaDensity();
    return AnswerValue(m_response, message, ValueIn(message, kDensity.base, kDensity.imperial, density));
}

// QRY_MEDIADENSITY_LOWERLIMIT
const cResponse* cSensorMgr::QueryMediumDensityLowerLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMin(HEAD_LIMIT_DENSITY));
}

// QRY_MEDIADENSITY_UPPERLIMIT
const cResponse* cSensorMgr::QueryMediumDensityUpperLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMax(HEAD_LIMIT_DENSITY));
}

// QRY_MEDIADENSITY_UNITS: "KG/M3" or "LBS/CUFT", with the unit code.
const cResponse* cSensorMgr::QueryMediumDensityUnits(cMessage&)
{
    const unsigned unit = GetCurrentSensor()->GetHeadCorrection().IsMetric() ? UNIT_KG_M3 : UNIT_LBS_CUFT;
    std::string name = cMessage::Upper(GetUnitName(unit));
    const size_t cubed = name.find('\xB3');
    if (cubed != std::string::npos)
        name[cubed] = '3';
    AnswerText(m_response, name);
    m_response.SetNumber(static_cast<int32_t>(unit));
    return &m_response;
}

// QRY_MEDIATEMP
const cResponse* cSensorMgr::QueryMediumTemperature(cMessage& message)
{
    const double celsius = GetCurrentSensor()->GetHeadCorrection().GetTemperature();
    return AnswerValue(m_response, message,
                       ValueIn(message, kTemperature.base, HeadUnitOf(message, HEAD_LIMIT_TEMPERATURE), celsius));
}

// QRY_GASTEMP
const cResponse* cSensorMgr::QueryGasTemperature(cMessage& message)
{
    const double celsius = GetCurrentSensor()->GetHeadCorrection().GetTemperature();
    return AnswerValue(m_response, message, ValueIn(message, kTemperature.base, kTemperature.imperial, celsius));
}

// QRY_MEDIATEMP_LOWERLIMIT
const cResponse* cSensorMgr::QueryMediumTemperatureLowerLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMin(HEAD_LIMIT_TEMPERATURE));
}

// QRY_MEDIATEMP_UPPERLIMIT
const cResponse* cSensorMgr::QueryMediumTemperatureUpperLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMax(HEAD_LIMIT_TEMPERATURE));
}

// QRY_LGRAVITY
const cResponse* cSensorMgr::QueryLocalGravity(cMessage& message)
{
    return AnswerValue(m_response, message,
                       ValueIn(message, kGravity.base, HeadUnitOf(message, HEAD_LIMIT_GRAVITY), GetLocalGravity()));
}

// QRY_LOCALGRAVITY
const cResponse* cSensorMgr::QueryLocalGravityImperial(cMessage& message)
{
    return AnswerValue(m_response, message, ValueIn(message, kGravity.base, kGravity.imperial, GetLocalGravity()));
}

// QRY_LGRAVITY_LOWERLIMIT
const cResponse* cSensorMgr::QueryLocalGravityLowerLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMin(HEAD_LIMIT_GRAVITY));
}

// QRY_LGRAVITY_UPPERLIMIT
const cResponse* cSensorMgr::QueryLocalGravityUpperLimit(cMessage& message)
{
    return AnswerValue(m_response, message, GetHeadLimitMax(HEAD_LIMIT_GRAVITY));
}

// QRY_HEADUNITSCATEGORY: the unit system as number and text.
const cResponse* cSensorMgr::QueryHeadUnitsCategory(cMessage&)
{
    const unsigned system = MetricOf(GetCurrentSensor()->GetHeadCorrection());
    m_response.Clear();
    if (system < std::size(kCategoryTexts))
        m_response.SetText(kCategoryTexts[system]);
    m_response.SetNumber(static_cast<int32_t>(system));
    return EndOk(m_response);
}
