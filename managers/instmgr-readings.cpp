// The instrument manager's handlers: readings, rates and air-data values.
//
// Queries with the units flag answer in base units (bar, feet, knots, per
// second); the dispatcher converts them for the caller with the channel of
// the handler's copy of the request.
#include <cstdio>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "managers/instmgr.h"
#include "managers/senmgr.h"
#include "modules/psensor.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/display-field.h"
#include "utility/units.h"

namespace {

// A span below this counts as this, in bar.
constexpr double kMinimumSpan = 0.01;
// The module range maximum is widened by a tenth in output format 4.
constexpr double kRangeMargin = 1.1;

// Output formats of a remote port's standard reading.
enum eOutputFormat {
    OUTPUT_READING = 0,
    OUTPUT_UNITS = 1,
    OUTPUT_RATE = 2,
    OUTPUT_PEAKS = 3,
    OUTPUT_RANGE = 4,
    OUTPUT_BAROMETER = 6,
};
constexpr int kDialectWithRange = 1;

} // namespace

// "%8.Nf" of the value with the separator of the request's audience; a
// value too wide for the display field becomes its overflow mark,
// "++++++++" or "--------", never a number cut short. Pad puts blanks in
// front up to the field's width.
std::string cInstMgr::DisplayForm(const cMessage& message, int decimals, double value, bool pad)
{
    if (DisplayFieldOverflows(value, decimals))
        return DisplayOverflowMark(value);
    char text[400];
    std::snprintf(text, sizeof text, "%8.*f", decimals, value);
    std::string shown = text;
    if (!message.IsRemote()) {
        const char separator = static_cast<char>(cLanguage::GetDecimalSeparator() & 0xFF);
        const size_t point = shown.find('.');
        if (point != std::string::npos)
            shown[point] = separator;
    }
    if (pad && !message.IsRemote() && shown.size() < kDisplayFieldWidth)
        shown.insert(0, kDisplayFieldWidth - shown.size(), ' ');
    return shown;
}

const cResponse* cInstMgr::AnswerValue(const cMessage& message, double value)
{
    m_response.Clear();
    m_response.SetValue(message.GetSource(), message.GetNumericFormat(), value);
    m_response.SetOk(true);
    return &m_response;
}

cPSensor* cInstMgr::CurrentSensor(const cMessage& message)
{
    return SensorMgr(message.GetChannel())->GetCurrentSensor();
}

cPSensor* cInstMgr::MessageSensor(const cMessage& message)
{
    return SensorMgr(message.GetChannel())->GetSensorForMessage(message);
}

// The display form of a display's reading of the current sensor
// (cInstMgr::FormatDisplayReading).
const cResponse* cInstMgr::FormatDisplayReading(const cMessage& message, int display)
{
    cPSensor* sensor = CurrentSensor(message);
    double value = 0.0;
    switch (display) {
    case 0:
        value = sensor->GetDisplayReading();
        break;
    case 1:
        value = sensor->GetSecondaryDisplayReading();
        break;
    default:
        value = sensor->GetReadingInDisplayUnits(display);
        break;
    }
    return AnswerText(DisplayForm(message, sensor->GetDecimalPlaces(display), value, true));
}

// QRY_AR: display rate of sensor 0 of the channel the parameter names.
const cResponse* cInstMgr::GetNamedChannelRate(cMessage& message)
{
    message.SetChannel(ChannelFromName(message.GetParam()));
    return AnswerValue(message, SensorMgr(message.GetChannel())->GetSensor(0)->GetDisplayRate());
}

// QRY_STD: display 0's reading, with what the port's output format adds.
const cResponse* cInstMgr::GetStandardReading(cMessage& message)
{
    cPSensor* sensor = CurrentSensor(message);
    const int source = message.GetSource();
    const int format = message.GetNumericFormat();
    const std::string reading = cResponse::FormatNumber(source, format, sensor->GetDisplayReading());
    std::string reply = reading;

    cMessage request = message;
    switch (Execute(QRY_OUTFORM, request)->GetInt() - 1) {
    case OUTPUT_UNITS:
        reply += "," + Execute(QRY_UNITS, request)->GetText();
        break;
    case OUTPUT_RATE:
        reply += "," + cResponse::FormatNumber(source, format, sensor->GetDisplayRate());
        break;
    case OUTPUT_PEAKS: {
        request.SetUnitsFrom(UNIT_BASE);
        request.SetUnitsTo(UNIT_DISPLAY0);
        const std::string low = Execute(QRY_PEAKMIN, request)->GetText();
        reply += "," + low + "," + Execute(QRY_PEAKMAX, request)->GetText();
        break;
    }
    case OUTPUT_RANGE:
        if (Execute(QRY_SUBCMDSET, request)->GetNumber() == kDialectWithRange) {
            request.SetSensorSelected(true);
            request.SetSensor(0);
            request.SetUnitsTo(kUnitsNoConversion);
            const double maximum = Execute(QRY_MSRNGMAX, request)->GetDouble();
            reply += "," + cResponse::FormatNumber(source, format, maximum * kRangeMargin);
        } else if (SensorMgr(message.GetChannel())->GetCurrentSensorIndex() == 0) {
            reply += ",P,1";
        }
        break;
    case OUTPUT_BAROMETER: {
        cSensorMgr* manager = SensorMgr(message.GetChannel());
        reply += manager->IsBarometerValid()
                     ? "," + cResponse::FormatNumber(source, format, manager->GetBarometricReading())
                     : std::string(",NO BAROMETER");
        break;
    }
    default:
        break;
    }
    return AnswerText(reply);
}

// QRY_AB, QRY_ABCBARO: display 0's readings of several channels.
const cResponse* cInstMgr::GetReadingsAB(cMessage& message)
{
    m_response.Clear();
    m_response.SetValue(message.GetSource(), message.GetNumericFormat(),
                        SensorMgr(kChannelA)->GetCurrentSensor()->GetDisplayReading(),
                        SensorMgr(kChannelB)->GetCurrentSensor()->GetDisplayReading());
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInstMgr::GetReadingsABCBaro(cMessage& message)
{
    m_response.Clear();
    m_response.SetValue(message.GetSource(), message.GetNumericFormat(),
                        SensorMgr(kChannelA)->GetCurrentSensor()->GetDisplayReading(),
                        SensorMgr(kChannelB)->GetCurrentSensor()->GetDisplayReading(),
                        SensorMgr(kChannelC)->GetCurrentSensor()->GetDisplayReading(),
                        SensorMgr(kChannelBarometric)->GetCurrentSensor()->GetDisplayReading());
    m_response.SetOk(true);
    return &m_response;
}

// QRY_AMINUSB, QRY_BMINUSC: differences of the readings in bar.
const cResponse* cInstMgr::GetAMinusB(cMessage& message)
{
    return AnswerValue(message, SensorMgr(kChannelA)->GetCurrentSensor()->GetReading() -
                                    SensorMgr(kChannelB)->GetCurrentSensor()->GetReading());
}

const cResponse* cInstMgr::GetBMinusC(cMessage& message)
{
    return AnswerValue(message, SensorMgr(kChannelB)->GetCurrentSensor()->GetReading() -
                                    SensorMgr(kChannelC)->GetCurrentSensor()->GetReading());
}

// QRY_READING: in the base unit of display 0's category.
const cResponse* cInstMgr::GetReading(cMessage& message)
{
    return AnswerValue(message, CurrentSensor(message)->GetBaseReading());
}

// QRY_DISPLAY_READING, QRY_AUXILIARY_DISPLAY_READING
const cResponse* cInstMgr::GetDisplayReading(cMessage& message) { return FormatDisplayReading(message, 0); }

const cResponse* cInstMgr::GetAuxiliaryDisplayReading(cMessage& message) { return FormatDisplayReading(message, 1); }

// QRY_SPECIFIC_READING: the channel the parameter names (an empty one keeps
// the request's), the sensor the message carries.
const cResponse* cInstMgr::GetSpecificReading(cMessage& message)
{
    if (!message.GetParam().empty())
        message.SetChannel(ChannelFromName(message.GetParam()));
    return AnswerValue(message, SensorMgr(message.GetChannel())->GetSensor(message.GetSensor())->GetBaseReading());
}

// QRY_RATE: per the rate-time unit of display 0.
const cResponse* cInstMgr::GetRate(cMessage& message)
{
    const int channel = message.GetChannel();
    const double rate = MessageSensor(message)->GetBaseRate();
    return AnswerValue(message, ConvertUnits(channel, UNIT_SEC, GetUnit(channel, 0, UNIT_KIND_TIME), rate));
}

// QRY_RATE_SEC
const cResponse* cInstMgr::GetRatePerSecond(cMessage& message)
{
    return AnswerValue(message, ConvertUnits(message.GetChannel(), UNIT_SEC, UNIT_SEC, MessageSensor(message)->GetBaseRate()));
}

// QRY_RATE_LTM: change per minute over 15-second windows.
const cResponse* cInstMgr::GetWindowRate(cMessage& message)
{
    return AnswerValue(message, MessageSensor(message)->GetWindowRate());
}

// QRY_DISPLAY_RATE: in single precision, with the rate's decimal places.
const cResponse* cInstMgr::GetDisplayRate(cMessage& message)
{
    const double rate = static_cast<float>(CurrentSensor(message)->GetDisplayRate());
    cMessage request = message;
    const int decimals = Execute(QRY_RDECPT, request)->GetInt();
    return AnswerText(DisplayForm(message, decimals, rate, false));
}

// QRY_SPECIFIC_RATE: the channel the parameter names (channel 0 for none).
const cResponse* cInstMgr::GetSpecificRate(cMessage& message)
{
    message.SetChannel(ChannelFromName(message.GetParam()));
    return AnswerValue(message, MessageSensor(message)->GetDisplayRate());
}

// QRY_PRESSURE, QRY_PRESSURE_RATE
const cResponse* cInstMgr::GetPressure(cMessage& message)
{
    return AnswerValue(message, MessageSensor(message)->GetReading());
}

const cResponse* cInstMgr::GetPressureRate(cMessage& message)
{
    return AnswerValue(message, CurrentSensor(message)->GetFilteredRate());
}

// QRY_ALTITUDE, QRY_ALTITUDE_RATE, QRY_AIRSPEED, QRY_AIRSPEED_RATE
const cResponse* cInstMgr::GetAltitude(cMessage& message)
{
    return AnswerValue(message, CurrentSensor(message)->GetAltitude());
}

const cResponse* cInstMgr::GetAltitudeRate(cMessage& message)
{
    return AnswerValue(message, CurrentSensor(message)->GetVerticalSpeed());
}

const cResponse* cInstMgr::GetAirspeed(cMessage& message)
{
    return AnswerValue(message, CurrentSensor(message)->GetAirspeed());
}

const cResponse* cInstMgr::GetAirspeedRate(cMessage& message)
{
    return AnswerValue(message, CurrentSensor(message)->GetAirspeedRate());
}

double cInstMgr::PercentOfFullScale(double minimum, double maximum, double value)
{
    double span = maximum - minimum;
    if (span < kMinimumSpan)
        span = kMinimumSpan;
    return (value - minimum) * 100.0 / span;
}

double cInstMgr::PercentOfFullScale(const cMessage& message, double value)
{
    cPSensor* range = SensorMgr(message.GetChannel())->GetSensor(0);
    return PercentOfFullScale(range->GetRangeMin(), range->GetRangeMax(), value);
}

// QRY_PFS, QRY_PFSR: the reading and the filtered rate as percentages of
// sensor 0's range.
const cResponse* cInstMgr::GetPercentFullScale(cMessage& message)
{
    return AnswerValue(message, PercentOfFullScale(message, MessageSensor(message)->GetReading()));
}

const cResponse* cInstMgr::GetRatePercentFullScale(cMessage& message)
{
    return AnswerValue(message, PercentOfFullScale(message, MessageSensor(message)->GetFilteredRate()));
}

// QRY_BARO: the barometric reading in bar, or "NO BAROMETER".
const cResponse* cInstMgr::GetBarometricReading(cMessage& message)
{
    cSensorMgr* manager = SensorMgr(message.GetChannel());
    m_response.Clear();
    if (manager->IsBarometerValid())
        m_response.SetText(manager->GetBarometricReading());
    else
        m_response.SetText("NO BAROMETER");
    m_response.SetOk(true);
    return &m_response;
}

// QRY_ACTIVE: the current sensor's slot, counted from 1.
const cResponse* cInstMgr::GetActiveSensor(cMessage& message)
{
    return AnswerText(std::to_string(SensorMgr(message.GetChannel())->GetCurrentSensorIndex() + 1));
}
