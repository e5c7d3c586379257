// Sensor-manager handlers: measure type and emulation; the display
// resolution that follows the range; the switch of display 0 between
// pressure and the air-data categories. Also QRY_MSPTYPE and QRY_EMULATION,
// which these handlers use.
//
// A module measures absolute, gauge or differential pressure natively; the
// other of absolute and gauge is emulated with the barometric reference.
#include "managers/senmgr.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "managers/senmgr-replies.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// Measure-type modes of a sensor.
enum eMeasureTypeMode {
    // The values 0, 1, 2 and 5 equal the module's own type codes, so NativeMode can return a type
    // as a mode and QueryEmulation can compare the two directly. Renumbering the modes would break
    // both.
    MODE_ABSOLUTE = 0,
    MODE_GAUGE = 1,
    MODE_DIFFERENTIAL = 2,
    MODE_EMULATED_ABSOLUTE = 3,
    MODE_EMULATED_GAUGE = 4,
    MODE_BAROMETRIC = 5,
};

// Native pressure types of a module (4 counts as gauge).
constexpr int kTypeAbsolute = 0;
constexpr int kTypeGauge = 1;
constexpr int kTypeGaugeToo = 4;

// Texts of the normalised parameters.
constexpr TextId kTextAbsolute = 236;
constexpr TextId kTextGauge = 237;

constexpr int kDisplayCodeMeasureType = 10;

// The menus of the calibration screens, during which a remote request may
// only choose a type the module measures itself.
constexpr int kFirstCalibrationMenu = 13;
constexpr int kLastCalibrationMenu = 16;

// Unit categories of display 0.
constexpr unsigned kCategoryPressure = 0;
constexpr unsigned kCategoryAltitude = 1;
constexpr unsigned kCategoryAirspeed = 2;

bool IsGaugeModule(int type) { return type == kTypeGauge || type == kTypeGaugeToo; }

// The type letter a parameter asks for, tested in the order G, A, D; 0 for none.
char RequestedLetter(const std::string& line)
{
    // G has to be tested before A because "GAUGE" contains both letters; tested the other way
    // round, a gauge request would select absolute.
    for (char letter : {'G', 'A', 'D'})
        if (line.find(letter) != std::string::npos)
            return letter;
    return 0;
}

// The mode a sensor takes back when it leaves emulation.
int NativeMode(int type) { return type == kTypeGaugeToo ? MODE_GAUGE : type; }

// The one character QRY_MSPTYPE answers for a native type.
char TypeLetter(int type)
{
    switch (type) {
    case 0:
        return 'A';
    case 1:
        return 'G';
    case 2:
        return 'D';
    case 5:
        return 'B';
    default:
        return '?';
    }
}

// The one-point offset on while the sensor emulates, off while it is native.
void FollowEmulation(cPSensor* sensor, bool emulated)
{
    // EnableOnePoint is called only on a change, so choosing the same measure type again does not
    // switch the offset anew.
    if (sensor->IsOnePointEnabled() != emulated)
        sensor->EnableOnePoint(emulated);
}

} // namespace

// CMD_ABSOLUTE
const cResponse* cSensorMgr::OnAbsolute(cMessage& message)
{
    message.SetParam("ABSOLUTE");
    return OnMeasureType(message);
}

// CMD_GAUGE
const cResponse* cSensorMgr::OnGauge(cMessage& message)
{
    message.SetParam("GAUGE");
    return OnMeasureType(message);
}

// True when the module itself measures the type named in the message. The parameter must already
// hold the normalised English text, which is why OnMeasureType passes m_message and not the
// message it received. A differential request matches neither text and gives false.
bool cSensorMgr::IsModuleMeasureType(const cMessage& message)
{
    const std::string types = Ask(QRY_MSPTYPE, message).GetRawText();
    const auto has = [](const std::string& text, const char* part) { return text.find(part) != std::string::npos; };
    const std::string& parameter = message.GetParam();
    return (has(types, "A") && has(parameter, cLanguage::EnglishText(kTextAbsolute))) ||
           (has(types, "G") && has(parameter, cLanguage::EnglishText(kTextGauge)));
}

// CMD_MTYPE: "G", "A" or "D" in the parameter, in this order of tests.
const cResponse* cSensorMgr::OnMeasureType(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    // A parameter with a D stays as it is. Otherwise a G selects the gauge text, and everything
    // else, an empty parameter included, becomes absolute: "X" is taken as a request for absolute.
    if (!m_message.Contains('D'))
        m_message.SetParam(cLanguage::EnglishText(m_message.Contains('G') ? kTextGauge : kTextAbsolute));

    if (message.IsRemote()) {
        // The air-data channels keep their type.
        if (cOption::GetInstance()->IsSet(OPTION_ADTS) && m_channel != kChannelC)
            return EndOk(m_response);
        const int menu = Ask(QRY_CURRENT_MENU, m_message).GetInt();
        // The refusal is reported through the calibration error; the reply itself still ends
        // normally and the measure type stays as it was.
        if (menu >= kFirstCalibrationMenu && menu <= kLastCalibrationMenu && !IsModuleMeasureType(m_message)) {
            PushCalibrationError(ERR_FAILED_COMMAND, "COMMAND NOT ALLOWED DURING CAL");
            // Cleared again because the type check asks QRY_MSPTYPE, whose handler writes its
            // letter into this same m_response.
            m_response.Clear();
            return EndOk(m_response);
        }
    }
    // While display 0 shows percent of range or a category other than pressure, only the module's
    // own type goes through. Other requests end normally without a change, for local callers as
    // well as remote ones.
    if ((GetActiveUnit(m_channel, 0) == UNIT_PERCENT_RANGE || GetUnitCategory(m_channel, 0) != kCategoryPressure) &&
        !IsModuleMeasureType(m_message))
        return EndOk(m_response);

    cPSensor* sensor = GetSensorForMessage(message);
    // The barometric channel keeps its one mode whatever letter was asked for, and returns before
    // the resolution, the peaks and the stored setting are touched.
    if (m_channel == kChannelBarometric)
        return AnswerResult(m_response, sensor->SetMeasureTypeMode(MODE_BAROMETRIC));

    const int type = sensor->GetSensorType();
    const char letter = RequestedLetter(m_message.GetParamLine());
    // The native mode is restored before the request is judged, so even a refused request ends
    // emulation. Example: type 0 in mode 4 with letter G goes back to mode 0 and the answer is a
    // failure. A request for the native type carries on below.
    if (!IsBarometerValid()) {
        // Without a reference nothing can be emulated.
        if (sensor->GetMeasureTypeMode() != NativeMode(type))
            sensor->SetMeasureTypeMode(NativeMode(type));
        if ((IsGaugeModule(type) && letter == 'A') || (type == kTypeAbsolute && letter == 'G'))
            return AnswerResult(m_response, false);
    }

    // Taken before the switch, so that the peaks are reset only if the current sensor's mode
    // differs afterwards.
    const int before = GetCurrentSensor()->GetMeasureTypeMode();
    bool ok = false;
    switch (letter) {
    // Types 1 and 4 give mode 1 with the one-point offset off. An absolute module, type 0, gives
    // mode 4 with the offset on.
    case 'G':
        ok = sensor->SetMeasureTypeMode(IsGaugeModule(type) ? MODE_GAUGE : MODE_EMULATED_GAUGE);
        FollowEmulation(sensor, !IsGaugeModule(type));
        break;
    case 'A':
        // The mirror case: type 0 gives mode 0 with the offset off, while a gauge module gives
        // mode 3 with it on.
        ok = sensor->SetMeasureTypeMode(type == kTypeAbsolute ? MODE_ABSOLUTE : MODE_EMULATED_ABSOLUTE);
        FollowEmulation(sensor, type != kTypeAbsolute);
        break;
    case 'D':
        ok = sensor->SetMeasureTypeMode(MODE_DIFFERENTIAL);
        break;
    default:
        break;
    }

    // Has to follow the mode change, because the full scale behind the resolution includes the
    // atmosphere that emulation adds or subtracts.
    UpdateResolution(message);
    const int decimals = DefaultDecimals(GetCurrentSensor());
    cResponse::SetDefaultNumericFormat(decimals);
    // Peaks taken in the old mode cannot be compared with new readings, since the zero point has
    // moved. They start again with the new number of decimals.
    if (GetCurrentSensor()->GetMeasureTypeMode() != before) {
        ResetPeaks();
        m_peakMaxDecimals = decimals;
        m_peakMinDecimals = decimals;
    }
    m_message.SetUnitsTo(kUnitsNoConversion);
    // Stores the mode the sensor holds now, not the one requested, so a mode the sensor did not
    // take is not stored.
    cPowerOn::GetInstance()->SetByte(SETTING_MEASURE_TYPE, static_cast<uint8_t>(sensor->GetMeasureTypeMode()),
                                     message.GetChannel());
    return AnswerResult(m_response, ok, kDisplayCodeMeasureType);
}

// CMD_TOGGLE_MTYPE: absolute and gauge swap; the barometer stays.
const cResponse* cSensorMgr::OnToggleMeasureType(cMessage& message)
{
    m_response.Clear();
    m_response.SetText(false);
    const int mode = GetSensorForMessage(message)->GetMeasureTypeMode();
    if (mode == MODE_BAROMETRIC)
        return &m_response;
    // Modes 0 and 3 ask for gauge; the remaining modes, differential among them, ask for absolute.
    // An absolute module in mode 4 thus returns to mode 0.
    message.SetParam(mode == MODE_ABSOLUTE || mode == MODE_EMULATED_ABSOLUTE ? "G" : "A");
    return OnMeasureType(message);
}

// CMD_MEASURE_TYPE_NATIVE / CMD_MEASURE_TYPE_EMULATED: the type the module
// measures, or the other one, through CMD_MTYPE.
namespace {

const cResponse* SelectByModule(cMessage& work, cResponse& response, const cResponse& types, bool native)
{
    // Read before response is assigned below, since types may refer to that same object.
    const bool absolute = types.GetRawText().find('A') != std::string::npos;
    // The equality covers both commands: an absolute module gets absolute for native and gauge for
    // emulated, and a gauge module gets the reverse.
    work.SetParam(cLanguage::EnglishText(absolute == native ? kTextAbsolute : kTextGauge));
    response = *cCommand::Instance()->Execute(CMD_MTYPE, work);
    response.SetDCode(kDisplayCodeMeasureType);
    return &response;
}

} // namespace

const cResponse* cSensorMgr::OnMeasureTypeNative(cMessage& message)
{
    // The changes go into a copy, so the caller's message keeps its sensor selection and units.
    m_message = message;
    m_message.SetSensorSelected(false);
    m_message.SetUnitsTo(kUnitsNoConversion);
    return SelectByModule(m_message, m_response, Ask(QRY_MSPTYPE, m_message), true);
}

const cResponse* cSensorMgr::OnMeasureTypeEmulated(cMessage& message)
{
    m_message = message;
    m_message.SetSensorSelected(false);
    m_message.SetUnitsTo(kUnitsNoConversion);
    return SelectByModule(m_message, m_response, Ask(QRY_MSPTYPE, m_message), false);
}

// CMD_FORCE_TO_PRESSURE
const cResponse* cSensorMgr::OnForceToPressure(cMessage& message)
{
    // Takes the same steps as SelectPressureUnits, but for the message's sensor, without resetting
    // the peaks or writing SETTING_UNITS.
    GetSensorForMessage(message)->SetDisplayCategory(static_cast<int>(kCategoryPressure));
    SetUnitCategory(m_channel, 0, kCategoryPressure);
    SetUnit(m_channel, 0, GetUnit(m_channel, 0, UNIT_KIND_PRESSURE));
    m_response = RESPONSE_OK;
    return &m_response;
}

// QRY_MSPTYPE
const cResponse* cSensorMgr::QueryModulePressureType(cMessage& message)
{
    return AnswerText(m_response, TypeLetter(GetSensorForMessage(message)->GetSensorType()));
}

// QRY_EMULATION: channels A, B and C only; the others answer an empty text.
const cResponse* cSensorMgr::QueryEmulation(cMessage& message)
{
    const int channel = message.GetChannel();
    if (channel < kChannelA || channel > kChannelC) {
        m_response.Clear();
        return EndOk(m_response);
    }
    cPSensor* sensor = GetSensorForMessage(message);
    return AnswerText(m_response, sensor->GetMeasureTypeMode() != sensor->GetSensorType());
}

// ---------------------------------------------------------------------------
// Range and resolution

double cSensorMgr::ApplyMeasureTypeOffset(int sensorIndex, double pressure)
{
    // Shifts a range limit by the sensor's standard atmosphere, not by a live barometer reading.
    // The pressure must be in the unit of GetStandardAtmosphere; UpdateResolution passes bar.
    cPSensor* sensor = GetSensor(sensorIndex);
    switch (sensor->GetMeasureTypeMode()) {
    case MODE_EMULATED_ABSOLUTE:
        return pressure + sensor->GetStandardAtmosphere();
    case MODE_EMULATED_GAUGE:
        return pressure - sensor->GetStandardAtmosphere();
    default:
        return pressure;
    }
}

double cSensorMgr::ApplyMeasureTypeOffset(const cMessage& message, double pressure)
{
    return ApplyMeasureTypeOffset(message.IsSensorSelected() ? message.GetSensor() : m_currentSensor, pressure);
}

bool cSensorMgr::UpdateResolution(const cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const double high = ApplyMeasureTypeOffset(message, sensor->GetRangeMax());
    // The lower limit can be the larger in size. With an atmosphere of 1 bar, an absolute range of
    // 0 to 1.5 bar emulating gauge becomes -1 to 0.5, so the full scale is 1 bar, not 0.5.
    const double low = std::fabs(ApplyMeasureTypeOffset(message, sensor->GetRangeMin()));
    const double fullScale = std::max(high, low);
    sensor->ComputeResolution(0, UNIT_KIND_PRESSURE, ConvertUnits(m_channel, UNIT_BAR, UNIT_DISPLAY0, fullScale));
    sensor->ComputeResolution(
        1, UNIT_KIND_PRESSURE, ConvertUnits(m_channel, UNIT_BAR, GetUnit(m_channel, 1, UNIT_KIND_PRESSURE), fullScale));
    const cOption* options = cOption::GetInstance();
    if (options->IsSet(OPTION_ADTS) || options->IsSet(OPTION_AVIONIC_UNITS)) {
        // Altitude and speed get a fixed full scale of 1.0 in place of the pressure range, and on
        // display 0 only.
        sensor->ComputeResolution(0, UNIT_KIND_ALTITUDE, 1.0);
        sensor->ComputeResolution(0, UNIT_KIND_SPEED, 1.0);
    }
    // The default format is shared by all responses, so it follows the current sensor even when
    // the message addressed another one.
    cResponse::SetDefaultNumericFormat(DefaultDecimals(GetCurrentSensor()));
    return true;
}

// ---------------------------------------------------------------------------
// Instrument mode

bool cSensorMgr::SelectAirdataUnits()
{
    const cOption* options = cOption::GetInstance();
    cPSensor* sensor = GetCurrentSensor();
    if (options->IsSet(OPTION_ADTS)) {
        const bool virtualQc = options->IsSet(OPTION_VIRTUAL_QC);
        // Stays -1 for channels without an air-data role, which then keep their mode and category.
        int category = -1;
        switch (m_channel) {
        case kChannelA:
            sensor->SetMeasureTypeMode(MODE_ABSOLUTE);
            category = kCategoryAltitude;
            break;
        case kChannelB:
            // The virtual Qc option moves airspeed and gauge mode from channel B to the computed
            // channel. The channel left showing pressure keeps its measure type.
            if (!virtualQc)
                sensor->SetMeasureTypeMode(MODE_GAUGE);
            category = virtualQc ? kCategoryPressure : kCategoryAirspeed;
            break;
        case kChannelComputed:
            if (virtualQc)
                sensor->SetMeasureTypeMode(MODE_GAUGE);
            category = virtualQc ? kCategoryAirspeed : kCategoryPressure;
            break;
        default:
            break;
        }
        if (category >= 0) {
            sensor->SetDisplayCategory(category);
            SetUnitCategory(m_channel, 0, static_cast<unsigned>(category));
        }
    }
    // Read back after the switch, so without the air-data option the channel simply reselects the
    // unit of the category it already had.
    const unsigned category = GetUnitCategory(m_channel, 0);
    SetUnit(m_channel, 0, GetUnit(m_channel, 0, category));
    cPowerOn::GetInstance()->SetByte(SETTING_UNITS, static_cast<uint8_t>(category), m_channel);
    return true;
}

bool cSensorMgr::SelectPressureUnits()
{
    // The peaks are reset even with the avionic option, which then leaves category, unit and
    // stored setting alone.
    ResetPeaks();
    if (cOption::GetInstance()->IsSet(OPTION_AVIONIC_UNITS))
        return true;
    GetCurrentSensor()->SetDisplayCategory(static_cast<int>(kCategoryPressure));
    SetUnitCategory(m_channel, 0, kCategoryPressure);
    SetUnit(m_channel, 0, GetUnit(m_channel, 0, UNIT_KIND_PRESSURE));
    cPowerOn::GetInstance()->SetByte(SETTING_UNITS, static_cast<uint8_t>(kCategoryPressure), m_channel);
    return true;
}
