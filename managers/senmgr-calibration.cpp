// Sensor-manager handlers: user calibration of a channel (zero, span,
// two-point entries and solution, one-point zero, tare, the computed
// one-point offset, the barometer calibration lock, the module saves) and
// the queries of its values and windows. Also QRY_TARE_EN, which these
// handlers use.
//
// The arithmetic and the module writes are the sensor's. Refusals a remote
// user must see go to the error lists (code 15 remote, 8 local); a write the
// module did not take is told by the module's own record (AnswerWrite).
#include "managers/senmgr.h"

#include "command/command.h"
#include "managers/senmgr-replies.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

// Part of the range span a two-point entry may lie beyond its window.
constexpr double kEntryTolerance = 1e-6;
constexpr double kOnePercent = 0.01;
constexpr double kHalf = 0.5;

constexpr unsigned kCalibrationAltitude = 1;

// The texts of the calibration refusals, remote and local.
struct sRefusal {
    int code;
    const char* text;
    bool calibrationLocked = false;  // the calibration lock refuses
};
constexpr sRefusal kZeroDisabled = {ERR_FAILED_COMMAND, "COMMAND ERROR: ZERO. SEE CALDISABLE", true};
constexpr sRefusal kZeroTare = {ERR_FAILED_COMMAND, "COMMAND ERROR: ZERO. TURN TARE OFF"};
constexpr sRefusal kSpanDisabled = {ERR_FAILED_COMMAND, "COMMAND ERROR: SPAN. SEE CALDISABLE", true};
constexpr sRefusal kStaleReadings = {ERR_FAILED_COMMAND, "Two-point readings taken under another calibration"};
constexpr sRefusal kSpanTare = {ERR_FAILED_COMMAND, "COMMAND ERROR: SPAN. TURN TARE OFF"};
// Local (0) and remote (1).
constexpr sRefusal kSpanLow[] = {{ERR_PARAMETER, "CAL ERROR: PRESSURE TOO LOW"},
                                 {ERR_FAILED_COMMAND, "COMMAND ERROR: SPAN. PRESSURE TOO LOW"}};
constexpr sRefusal kSpanRange[] = {{ERR_PARAMETER, "CAL ERROR: SPAN OUT OF RANGE"},
                                   {ERR_FAILED_COMMAND, "COMMAND ERROR: SPAN OUT OF RANGE"}};

bool IsResetRequest(const cMessage& message) { return message.Contains('?'); }

} // namespace

// ---------------------------------------------------------------------------
// Shared steps

cResponse cSensorMgr::Ask(int id, const cMessage& message)
{
    const cResponse kept = m_response;
    const cResponse answer = *cCommand::Instance()->Execute(id, message);
    m_response = kept;
    return answer;
}

void cSensorMgr::PushCalibrationError(int code, const char* text, bool calibrationLocked)
{
    m_error.SetChannel(m_channel);
    m_error.SetCode(code);
    m_error.SetMessage(text);
    if (calibrationLocked)
        m_error.PushCalibrationLocked();
    else
        m_error.Push();
}

// A remote port that speaks the native command set.
bool cSensorMgr::IsRemoteNative(const cMessage& message)
{
    if (!message.IsRemote())
        return false;
    const cResponse commandSet = Ask(QRY_CMDSET, m_message);
    return commandSet.IsOk() && commandSet.GetNumber() == 0;
}

void cSensorMgr::TareOffIfOn()
{
    if (!Ask(QRY_TARE_EN, m_message).GetFieldBool(0))
        return;
    m_message.SetParam("FALSE");
    Ask(CMD_TARE_EN, m_message);
}

// QRY_TARE_EN: the current sensor's pressure or altitude tare is on.
const cResponse* cSensorMgr::QueryTareEnable(cMessage&)
{
    cPSensor* sensor = GetCurrentSensor();
    return AnswerText(m_response, sensor->IsTareEnabled() || sensor->IsAltitudeTareEnabled());
}

// ---------------------------------------------------------------------------
// Zero and span

// CMD_ZERO: the user zero to a target within 1 % of the span of the
// reading ("?" clears it). A zero from a remote port, or a cleared one, is
// saved in the module; under emulation the one-point offset moves instead.
const cResponse* cSensorMgr::OnZero(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const bool remote = message.IsRemote();
    const bool reset = IsResetRequest(message);
    const double target = message.GetFieldDouble(0);
    if (IsRemoteNative(message)) {
        if (Ask(QRY_CALDISABLE, m_message).GetFieldBool(0)) {
            PushCalibrationError(kZeroDisabled.code, kZeroDisabled.text, kZeroDisabled.calibrationLocked);
            return &RESPONSE_OK;
        }
        if (Ask(QRY_TARE_EN, m_message).GetFieldBool(0)) {
            PushCalibrationError(kZeroTare.code, kZeroTare.text);
            return &RESPONSE_OK;
        }
    }
    const bool emulated = Ask(QRY_EMULATION, m_message).GetFieldBool(0);
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    bool accepted = false;
    if (reset) {
        accepted = sensor->ClearZero();
    } else {
        TareOffIfOn();
        m_message.SetParam(target);
        if (emulated) {
            AnswerResult(m_response, sensor->OnePoint(target), kDisplayCodeCalibration);
            m_response.SetText("");
            return &m_response;
        }
        accepted = sensor->Zero(target);
    }
    m_response.Clear();
    if (!accepted)
        return AnswerWrite(m_response, message, writes, false);
    const bool written = reset || remote ? sensor->WriteZeroAndSave() : sensor->WriteZero();
    return AnswerWrite(m_response, message, writes, written, kDisplayCodeCalibration);
}

// CMD_ZERO_AND_SAVE: a zero from the screen, then saved in the module; a
// zero whose SAVE the module refused is no zero done.
const cResponse* cSensorMgr::OnZeroAndSave(cMessage& message)
{
    m_response.Clear();
    cMessage work = message;
    const cResponse zeroed = *OnZero(work);
    m_response = zeroed;
    const bool local = message.GetSource() == SOURCE_INTERNAL || message.GetSource() == SOURCE_LOCAL;
    if (!zeroed.IsOk() || !local || Ask(QRY_EMULATION, message).GetFieldBool(0))
        return &m_response;
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    if (!sensor->WriteZeroAndSave())
        return AnswerWrite(m_response, message, writes, false);
    return &m_response;
}

// CMD_ZEROA: the user zero itself, within 1 % of the span.
const cResponse* cSensorMgr::OnZeroValue(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    const bool accepted = IsResetRequest(message) ? sensor->ClearZero() : sensor->SetZero(message.GetFieldDouble(0));
    return AnswerWrite(m_response, message, writes, accepted && sensor->WriteZeroAndSave(), kDisplayCodeCalibration);
}

// CMD_SPAN: the user span so that the reading becomes the target, within
// 0.99 to 1.01; only from half the range up ("?" back to 1).
const cResponse* cSensorMgr::OnSpan(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    const bool remote = message.IsRemote();
    const double target = message.GetFieldDouble(0);
    if (IsRemoteNative(message)) {
        if (Ask(QRY_CALDISABLE, m_message).GetFieldBool(0)) {
            PushCalibrationError(kSpanDisabled.code, kSpanDisabled.text, kSpanDisabled.calibrationLocked);
            return &RESPONSE_OK;
        }
        if (Ask(QRY_TARE_EN, m_message).GetFieldBool(0)) {
            PushCalibrationError(kSpanTare.code, kSpanTare.text);
            return &RESPONSE_OK;
        }
    }
    // A refusal the user must see: remote ports answer ok and read the error.
    const auto refuse = [&](const sRefusal (&refusals)[2]) {
        PushCalibrationError(refusals[remote].code, refusals[remote].text);
        m_response = remote ? RESPONSE_OK : RESPONSE_FAIL;
        return &m_response;
    };
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    bool accepted = false;
    if (IsResetRequest(message)) {
        accepted = sensor->ResetSpan();
    } else {
        TareOffIfOn();
        m_message.SetParam(target);
        if (sensor->GetReading() < sensor->GetRangeMin() + kHalf * sensor->GetRangeSpan())
            return refuse(kSpanLow);
        accepted = sensor->Span(target);
    }
    if (!accepted && !writes.Failed())
        return refuse(kSpanRange);
    return AnswerWrite(m_response, message, writes, accepted && sensor->WriteSpanAndSave(), kDisplayCodeCalibration);
}

// CMD_SPANA: the user span itself, within 0.99 to 1.01.
const cResponse* cSensorMgr::OnSpanValue(cMessage& message)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    const bool accepted = IsResetRequest(message) ? sensor->ResetSpan() : sensor->SetSpan(message.GetFieldDouble(0));
    return AnswerWrite(m_response, message, writes, accepted && sensor->WriteSpanAndSave(), kDisplayCodeCalibration);
}

// CMD_SENDZERO, CMD_SENDSPAN: the user values into the module, unsaved.
const cResponse* cSensorMgr::OnSendZero(cMessage& message) { return WriteToModule(message, &cPSensor::WriteZero); }
const cResponse* cSensorMgr::OnSendSpan(cMessage& message) { return WriteToModule(message, &cPSensor::WriteSpan); }

const cResponse* cSensorMgr::WriteToModule(cMessage& message, bool (cPSensor::*write)(), int displayCode)
{
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    return AnswerWrite(m_response, message, writes, (sensor->*write)(), displayCode);
}

// ---------------------------------------------------------------------------
// Two-point calibration: the four entries, each in its window, then the
// solution. The windows do not involve the user zero.

const cResponse* cSensorMgr::SetTwoPointEntry(cMessage& message, double lower, double upper, double& entry)
{
    m_response.Clear();
    const double tolerance = kEntryTolerance * GetSensorForMessage(message)->GetRangeSpan();
    const double value = message.GetFieldDouble(0);
    const bool inside = value >= lower - tolerance && value <= upper + tolerance;
    if (inside)
        entry = value;
    return AnswerResult(m_response, inside, inside ? kDisplayCodeCalibration : 0);
}

// CMD_LOW_POINT_REFERENCE: from 1 % of the span below the range minimum up
// to the middle of the range.
const cResponse* cSensorMgr::OnLowPointReference(cMessage& message)
{
    const cPSensor* sensor = GetSensorForMessage(message);
    const double min = sensor->GetRangeMin();
    const double span = sensor->GetRangeSpan();
    return SetTwoPointEntry(message, min - kOnePercent * span, min + kHalf * span, m_twoPoint.lowReference);
}

// CMD_HIGH_POINT_REFERENCE: from the middle of the range up to 1 % of the
// span above its maximum.
const cResponse* cSensorMgr::OnHighPointReference(cMessage& message)
{
    const cPSensor* sensor = GetSensorForMessage(message);
    const double span = sensor->GetRangeSpan();
    return SetTwoPointEntry(message, sensor->GetRangeMin() + kHalf * span, sensor->GetRangeMax() + kOnePercent * span,
                            m_twoPoint.highReference);
}

// CMD_LOW_POINT_READING, CMD_HIGH_POINT_READING: within 1 % of the
// reference entered, and 1 % of the span.
// Each reading keeps what the sensor's reading was made under when it was
// entered: the fit is refused once the calibration is another.
const cResponse* cSensorMgr::OnLowPointReading(cMessage& message)
{
    const cPSensor* sensor = GetSensorForMessage(message);
    const double span = sensor->GetRangeSpan();
    const double reference = m_twoPoint.lowReference;
    const cResponse* entered = SetTwoPointEntry(message, (1.0 - kOnePercent) * reference - kOnePercent * span,
                                                (1.0 + kOnePercent) * reference + kOnePercent * span,
                                                m_twoPoint.lowReading);
    if (entered->IsOk()) {
        m_twoPoint.lowBasis = sensor->GetReadingBasis();
        m_twoPoint.lowEntered = true;
    }
    return entered;
}

const cResponse* cSensorMgr::OnHighPointReading(cMessage& message)
{
    const cPSensor* sensor = GetSensorForMessage(message);
    const double span = sensor->GetRangeSpan();
    const double reference = m_twoPoint.highReference;
    const cResponse* entered = SetTwoPointEntry(message, (1.0 - kOnePercent) * reference - kOnePercent * span,
                                                (1.0 + kOnePercent) * reference + kOnePercent * span,
                                                m_twoPoint.highReading);
    if (entered->IsOk()) {
        m_twoPoint.highBasis = sensor->GetReadingBasis();
        m_twoPoint.highEntered = true;
    }
    return entered;
}

// CMD_2PT: low reference, low reading, high reference, high reading in the
// unit of display 0. The fit goes into the module unsaved, whole or not at
// all; CMD_SAVE_CAL saves it. Readings entered under another calibration
// than the one in effect are refused, with the record that says so.
const cResponse* cSensorMgr::OnTwoPoint(cMessage& message)
{
    m_response.Clear();
    double bar[4];
    for (int i = 0; i < 4; ++i)
        bar[i] = ConvertUnits(m_channel, UNIT_DISPLAY0, UNIT_BAR, message.GetFieldDouble(i));
    cPSensor* sensor = GetSensorForMessage(message);
    const sReadingBasis now = sensor->CurrentBasis();
    if ((m_twoPoint.lowEntered && m_twoPoint.lowBasis != now) ||
        (m_twoPoint.highEntered && m_twoPoint.highBasis != now)) {
        PushCalibrationError(kStaleReadings.code, kStaleReadings.text);
        m_response = RESPONSE_FAIL;
        m_response.SetErrorCode(kStaleReadings.code);
        return &m_response;
    }
    const cModuleWriteWatch writes(*sensor);
    return AnswerWrite(m_response, message, writes, sensor->TwoPointCal(bar[0], bar[1], bar[2], bar[3]));
}

// CMD_1PT: true value and reading, both in the message's units; the user
// zero moves by their difference and is saved in the module. A parameter
// without its reading is refused.
const cResponse* cSensorMgr::OnSetZero(cMessage& message)
{
    m_response.Clear();
    if (message.GetParamField(1).empty())
        return &m_response;
    const auto toBar = [&](int field) {
        return ConvertUnits(message.GetChannel(), static_cast<unsigned>(message.GetUnitsFrom()), UNIT_BAR,
                            message.GetFieldDouble(field));
    };
    cPSensor* sensor = GetSensorForMessage(message);
    const cModuleWriteWatch writes(*sensor);
    const bool accepted = sensor->ShiftZero(toBar(0), toBar(1));
    return AnswerWrite(m_response, message, writes, accepted && sensor->WriteZeroAndSave());
}

// ---------------------------------------------------------------------------
// Tare: on the channel's current sensor, whatever sensor the message names

const cResponse* cSensorMgr::ChangeTare(cMessage& message, bool newTare)
{
    m_response.Clear();
    m_message = message;
    const bool on = message.GetFieldBool(0);
    bool result = true;
    if (m_channel == kChannelBarometric) {
        result = false;
    } else {
        cPSensor* sensor = GetCurrentSensorIfAny();
        const cOption* options = cOption::GetInstance();
        const bool altitude = options->IsSet(OPTION_ADTS) && m_channel == ChannelFromName("PS") &&
                              GetUnitCategory(m_channel, 0) == kCalibrationAltitude;
        if (!on) {
            sensor->ClearTare();
        } else if (altitude) {
            // Feet tare: from the present altitude; else a pressure tare
            // against the standard atmosphere.
            if (options->IsSet(OPTION_FEETTARE)) {
                if (newTare)
                    sensor->SetAltitudeTareTarget(sensor->GetAltitude());
            } else if (newTare) {
                sensor->SetTareValue(sensor->GetReading() - sensor->GetStandardAtmosphere());
            } else {
                sensor->SetTareEnabled(true);
            }
        } else {
            const bool set = newTare ? sensor->TareToZero() : sensor->SetTareEnabled(true);
            if (set) {
                m_message.SetParam("TARE");
                result = Ask(CMD_CALDISP, m_message).IsOk();
            } else {
                result = false;
            }
        }
        sensor->ProcessReading();
        ResetPeaks();
    }
    if (result) {
        m_message.SetParam(on);
        Ask(CMD_APP_MEASURE_TARE, m_message);
    }
    return AnswerResult(m_response, result, kDisplayCodeCalibration);
}

// CMD_TARE, CMD_TARE_VALUE: a new tare from the present reading, or off.
const cResponse* cSensorMgr::OnTare(cMessage& message) { return ChangeTare(message, true); }
const cResponse* cSensorMgr::OnTareValue(cMessage& message) { return ChangeTare(message, true); }

// CMD_TARE_EN: the stored tare on or off.
const cResponse* cSensorMgr::OnTareEnable(cMessage& message) { return ChangeTare(message, false); }

// ---------------------------------------------------------------------------
// Computed one-point offset, barometer lock, module saves

// CMD_ONEPT: sensor 0's computed offset so that the reading becomes the value.
const cResponse* cSensorMgr::OnOnePoint(cMessage& message)
{
    GetSensor(0)->ComputedOnePoint(message.GetFieldDouble(0));
    return AnswerResult(m_response, true);
}

// CMD_ONEPTEN
const cResponse* cSensorMgr::OnOnePointEnable(cMessage& message)
{
    GetSensorForMessage(message)->SetComputedOnePointEnabled(message.GetFieldBool(0));
    return AnswerResult(m_response, true);
}

// CMD_CALRESET: zero 0 and span 1, written to the module.
const cResponse* cSensorMgr::OnCalibrationReset(cMessage& message)
{
    return WriteToModule(message, &cPSensor::ResetUserCalibration, kDisplayCodeCalibration);
}

// CMD_BAROCALDISABLE
const cResponse* cSensorMgr::OnBarometerCalibrationDisable(cMessage& message)
{
    m_baroCalDisabled = message.GetFieldBool(0);
    return AnswerResult(m_response, true);
}

// CMD_SAVE_FACTORY, CMD_SAVE_CAL: the factory or the user calibration into
// the module, saved.
const cResponse* cSensorMgr::OnSaveFactory(cMessage& message)
{
    return WriteToModule(message, &cPSensor::WriteFactoryCalibration);
}

const cResponse* cSensorMgr::OnSaveCalibration(cMessage& message)
{
    return WriteToModule(message, &cPSensor::WriteUserCalibration);
}

// ---------------------------------------------------------------------------
// Queries (bar where the id converts)

// QRY_MSPAN, QRY_MZERO: the factory values.
const cResponse* cSensorMgr::QueryFactorySpan(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetFactorySpan());
}

const cResponse* cSensorMgr::QueryFactoryZero(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetFactoryZero());
}

// QRY_ZERO: under emulation the one-point offset, else the user zero.
const cResponse* cSensorMgr::QueryZero(cMessage& message)
{
    const cPSensor* sensor = GetSensorForMessage(message);
    const bool emulated = Ask(QRY_EMULATION, message).GetFieldBool(0);
    return AnswerValue(m_response, message, emulated ? sensor->GetOnePointOffset() : sensor->GetZero());
}

// QRY_MSZERO
const cResponse* cSensorMgr::QueryUserZero(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetZero());
}

// QRY_MIN_ZERO_ADJ, QRY_MAX_ZERO_ADJ: 1 % of the span either side of 0.
const cResponse* cSensorMgr::QueryMinZeroAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMinZeroAdjust());
}

const cResponse* cSensorMgr::QueryMaxZeroAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMaxZeroAdjust());
}

// QRY_MIN_ZERO_PRESS, QRY_MAX_ZERO_PRESS: 1 % of the span either side of the reading.
const cResponse* cSensorMgr::QueryMinZeroPressure(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMinZeroPressure());
}

const cResponse* cSensorMgr::QueryMaxZeroPressure(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMaxZeroPressure());
}

// QRY_SPAN, QRY_MIN_SPAN_ADJ, QRY_MAX_SPAN_ADJ
const cResponse* cSensorMgr::QuerySpan(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetSpan());
}

const cResponse* cSensorMgr::QueryMinSpanAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMinSpanAdjust());
}

const cResponse* cSensorMgr::QueryMaxSpanAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMaxSpanAdjust());
}

// QRY_MIN/MAX_LOW/HIGH_POINT_ADJ: the two-point windows less the user zero.
const cResponse* cSensorMgr::QueryMinLowPointAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMinLowPointAdjust());
}

const cResponse* cSensorMgr::QueryMaxLowPointAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMaxLowPointAdjust());
}

const cResponse* cSensorMgr::QueryMinHighPointAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMinHighPointAdjust());
}

const cResponse* cSensorMgr::QueryMaxHighPointAdjust(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetMaxHighPointAdjust());
}

// QRY_LOW/HIGH_POINT_REFERENCE/READING: the manager's two-point entries.
const cResponse* cSensorMgr::QueryLowPointReference(cMessage& message)
{
    return AnswerValue(m_response, message, m_twoPoint.lowReference);
}

const cResponse* cSensorMgr::QueryLowPointReading(cMessage& message)
{
    return AnswerValue(m_response, message, m_twoPoint.lowReading);
}

const cResponse* cSensorMgr::QueryHighPointReference(cMessage& message)
{
    return AnswerValue(m_response, message, m_twoPoint.highReference);
}

const cResponse* cSensorMgr::QueryHighPointReading(cMessage& message)
{
    return AnswerValue(m_response, message, m_twoPoint.highReading);
}

// QRY_TARE
const cResponse* cSensorMgr::QueryTare(cMessage& message)
{
    return AnswerValue(m_response, message, GetSensorForMessage(message)->GetTareValue());
}

// QRY_ONEPTEN: the computed one-point offset is on.
const cResponse* cSensorMgr::QueryOnePointEnable(cMessage& message)
{
    return AnswerText(m_response, GetSensorForMessage(message)->IsComputedOnePointEnabled());
}

// QRY_BAROCALDISABLE
const cResponse* cSensorMgr::QueryBarometerCalibrationDisable(cMessage&)
{
    return AnswerText(m_response, m_baroCalDisabled);
}
