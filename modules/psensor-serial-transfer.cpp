// cPSensorSerial: the unlock, the parameter transfer from the module, its
// coefficient blocks, the module speed and saving to the module.
#include "modules/psensor-serial.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "command/message.h"
#include "communications/comm.h"
#include "communications/unlock-sequence.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/units.h"

namespace {

// Module speed codes the transfer insists on.
constexpr uint32_t kBarometerSpeed = 12;
constexpr uint32_t kKeywordModuleSpeed = 5;
constexpr const char* kPsiSeriesAccuracy = "0.010% R";
constexpr const char* kReadingSeriesAccuracy = "0.40% R";
constexpr size_t kAccuracyTextLength = 14;
constexpr size_t kCertificateLength = 16;
constexpr size_t kCalibrationDateLength = 6;
constexpr int kModuleM = 3;

bool IsBarometricSeries(int series) { return series == 10 || series == 11 || series == 17; }

} // namespace

// ---------------------------------------------------------------------------
// Unlock

bool cPSensorSerial::IsReachable() { return m_state.found && Active().GetComm()->IsConnected(); }

bool cPSensorSerial::UnlockForSave()
{
    cWriteScope scope(*this, "unlock");
    m_writes.lastTaken = false;
    // Nothing goes out after a write that went unanswered but its read-back:
    // each unlock would wait out its own time-out.
    if (IsChecked() && m_writes.unanswered) {
        NoteWriteFailure(MODULE_WRITE_FAILED);
        return false;
    }
    // A module that cannot be reached or unlocked holds what it held; with
    // values of it in doubt, what it holds is not known.
    const int unreached = AreModuleValuesKnown() ? MODULE_WRITE_FAILED : MODULE_WRITE_UNKNOWN;
    if (!IsReachable()) {
        NoteWriteFailure(unreached);
        return false;
    }
    if (m_state.unlocked)
        return true;
    Active().Write(UnlockSequence());
    Active().ExpectReady();
    if (Active().WaitReady(Active().GetResponseTimeout())) {
        m_state.unlocked = true;
        return true;
    }
    KTR_DIAG(stderr, 1, "Module refused the unlock ch:%u\n", GetChannel());
    NoteWriteFailure(unreached);
    return false;
}

// ---------------------------------------------------------------------------
// Parameter transfer

bool cPSensorSerial::TransferData()
{
    if (!m_state.found)
        return false;
    cWriteScope scope(*this, "parameter transfer", eWriteCheck::kLenient);
    cProtocol& module = Active();
    module.DrainResponse();
    if (!UnlockForSave())
        return false;

    std::string reply;
    if (AskIdentity(reply)) {
        KTR_DIAG(stderr, 1, "TransferData ch:%u protocolType:%u idstr:__%s__", GetChannel(),
                 static_cast<unsigned>(GetProtocolType()), reply.c_str());
        ParseIdentity(reply);
    }
    const int series = GetModuleSeries();
    if (series == kPsiSeries)
        SetModuleUnits(UNIT_PSI);
    ReadValue(MODULE_VALUE_UNITS);
    m_accuracy.turndownPercent = sAccuracy().turndownPercent;
    // The keyword family keeps no accuracy word.
    if (GetProtocolType() != 0)
        SetAccuracy(0);
    ReadValue(MODULE_VALUE_ACCURACY);

    // The speed is set only from one the module answered.
    const bool speedKnown = ReadValue(MODULE_VALUE_SPEED);
    const uint32_t speed = GetModuleSpeed();
    if (speedKnown && IsBarometricSeries(series) && speed != kBarometerSpeed) {
        KTR_DIAG(stderr, 1, "Setting barometer speed to 12! ch:%u protocol:%u series:%u cs:%u currentSpeed:%u",
                 GetChannel(), static_cast<unsigned>(GetProtocolType()), static_cast<unsigned>(series), speed,
                 GetModuleSpeed());
        WriteModuleSpeed(kBarometerSpeed);
    } else if (speedKnown && GetProtocolType() == 1 && speed != kKeywordModuleSpeed) {
        KTR_DIAG(stderr, 1, "Setting sensor speed to 5! (pell) ch:%u protocol:%u series:%u cs:%u currentSpeed:%u",
                 GetChannel(), static_cast<unsigned>(GetProtocolType()), static_cast<unsigned>(series), speed,
                 GetModuleSpeed());
        WriteModuleSpeed(kKeywordModuleSpeed);
    }
    ReadAccuracy(GetAccuracy() / 1000.0);
    static constexpr tModuleValues kTypeAndRange[] = {MODULE_VALUE_TYPE, MODULE_VALUE_RANGE_MIN, MODULE_VALUE_RANGE_MAX};
    for (tModuleValues value : kTypeAndRange)
        ReadValue(value);
    ReadCalibrationRecord();
    ReadValue(MODULE_VALUE_LINEARITY);
    ReadModuleCoefficients();
    static constexpr tModuleValues kWords[] = {MODULE_VALUE_PRESSURE_GAIN, MODULE_VALUE_TEMPERATURE_GAIN,
                                          MODULE_VALUE_PRESSURE_OFFSET, MODULE_VALUE_TEMPERATURE_OFFSET,
                                          MODULE_VALUE_WINDOW};
    for (tModuleValues value : kWords)
        ReadValue(value);
    // The instrument filters; the module's own filter goes off.
    Apply(&cProtocol::SetFilter, 0u);

    ReadModuleValues();
    if (UsesCmValues())
        ReadCmValues();
    CheckUncertaintyInfo();
    SetModuleM();
    EndTransaction();
    return true;
}

void cPSensorSerial::ReadCalibrationRecord()
{
    // The keyword protocol hands back the whole reply: its line end is no
    // part of the certificate.
    ReadValue(MODULE_VALUE_CERTIFICATE);
    ReadValue(MODULE_VALUE_DATE);
    // A module that does not answer "CI?" keeps no interval: 365 days, and
    // none is written. One that answers it with no interval has one in doubt.
    EndTransaction();
    m_capabilities.calibrationInterval = true;
    if (ReadRow(*RowOf(MODULE_VALUE_INTERVAL)) == eRead::kWhole) {
        Known(MODULE_VALUE_INTERVAL);
    } else if (Active().TestTimeout()) {
        Known(MODULE_VALUE_INTERVAL);
        SetCalibrationInterval(sIdentity().calibrationInterval);
        m_capabilities.calibrationInterval = false;
    } else {
        Doubt(MODULE_VALUE_INTERVAL);
    }
    // As the module keeps them, without the limits of a user calibration.
    ReadValue(MODULE_VALUE_FACTORY_ZERO);
    ReadValue(MODULE_VALUE_FACTORY_SPAN);
    ReadValue(MODULE_VALUE_ZERO);
    ReadValue(MODULE_VALUE_SPAN);
    EndTransaction();
}

void cPSensorSerial::ReadModuleValues()
{
    static constexpr tModuleValues kModuleValues[] = {
        MODULE_VALUE_OUTPUT_CODE,         MODULE_VALUE_ZDC,         MODULE_VALUE_SDC,
        MODULE_VALUE_ANALOG_MIN,          MODULE_VALUE_ANALOG_MAX,  MODULE_VALUE_ANALOG_ZERO,
        MODULE_VALUE_ANALOG_FACTORY_ZERO, MODULE_VALUE_ANALOG_SPAN, MODULE_VALUE_ANALOG_FACTORY_SPAN,
    };
    for (tModuleValues value : kModuleValues)
        ReadValue(value);
    if (m_capabilities.analogOutput)
        ReadAnalogCoefficients();
}

void cPSensorSerial::ReadAccuracy(double fullScale)
{
    if (HasAccuracyText()) {
        // The module's turndown answer decides after its text.
        ReadValue(MODULE_VALUE_ACCURACY_TEXT);
        ReadValue(MODULE_VALUE_UNCERTAINTY);
        return;
    }
    const int series = GetModuleSeries();
    if (series == kPsiSeries || series == kReadingAccuracySeries) {
        SetAccuracyString(series == kPsiSeries ? kPsiSeriesAccuracy : kReadingSeriesAccuracy);
        m_accuracy.turndown = false;
        return;
    }
    char fallback[64];
    std::snprintf(fallback, sizeof fallback, "%4.3f%% FS", fullScale);
    SetAccuracyString(std::string(fallback).substr(0, kAccuracyTextLength).c_str());
    m_accuracy.turndown = false;
}

bool cPSensorSerial::ReadModuleCoefficients()
{
    for (unsigned i = 0; i < static_cast<unsigned>(kModuleCoefficients); ++i)
        SetModuleCoefficient(i, 0.0);
    EndTransaction();
    return ReadValue(MODULE_VALUE_COEFFICIENTS);
}

bool cPSensorSerial::ReadCmValues()
{
    return m_capabilities.cmValues && GetProtocolType() == 0 && ReadValue(MODULE_VALUE_CM);
}

bool cPSensorSerial::ReadAnalogCoefficients()
{
    return m_capabilities.analogOutput && GetProtocolType() == 0 && ReadValue(MODULE_VALUE_ANALOG_COEFFICIENTS);
}

bool cPSensorSerial::SetModuleM() { return SaveValue(&cProtocol::SetM, kModuleM); }

bool cPSensorSerial::WriteModuleSpeed(uint32_t index)
{
    cWriteScope scope(*this, "module speed", eWriteCheck::kLenient);
    const uint32_t previous = GetModuleSpeed();
    SetModuleSpeed(index);
    const bool accepted = UnlockForSave() && Apply(&cProtocol::SetSpeed, static_cast<unsigned>(index)) && SaveInModule();
    EndTransaction();
    if (!accepted)
        SetModuleSpeed(previous);
    return accepted;
}

// ---------------------------------------------------------------------------
// Saving to the module

std::string cPSensorSerial::Starred(const char* text, size_t length)
{
    std::string starred = std::string(text).substr(0, length);
    std::replace(starred.begin(), starred.end(), ' ', '*');
    return starred;
}

std::string cPSensorSerial::CertificateForModule()
{
    return GetProtocolType() == 1 ? std::string(GetCertificate()) : Starred(GetCertificate(), kCertificateLength);
}

// Every parameter into the module, then SAVE. A refused value is a failed
// save (the others still go out); after a value the module did not
// acknowledge nothing more is sent, so a module that stopped answering
// holds the instrument one time-out, not one a value.
bool cPSensorSerial::SaveToModule()
{
    cWriteScope scope(*this, "save to module");
    if (!UnlockForSave())
        return false;
    // The values are written as the module answers them now; those it does
    // not answer whole are not written.
    ReadAgain(MODULE_VALUES_ALL);
    const bool keyword = GetProtocolType() == 1;
    SaveValue(&cProtocol::SetCalDate, std::string(GetDateOfCalibration()));
    if (m_capabilities.calibrationInterval)
        SaveValue(&cProtocol::SetCalInterval, static_cast<unsigned>(GetCalibrationInterval()));
    if (m_capabilities.certificate)
        SaveValue(&cProtocol::SetCertificate, CertificateForModule());
    SaveValue(&cProtocol::SetAccuracyText,
              keyword ? std::string(GetAccuracyString()) : Starred(GetAccuracyString(), kAccuracyTextLength));
    SaveValue(&cProtocol::SetAccuracyFs, static_cast<unsigned>(GetAccuracy()));
    SaveValue(&cProtocol::SetPressureGain, static_cast<unsigned>(GetPGain()));
    SaveValue(&cProtocol::SetTemperatureGain, static_cast<unsigned>(GetTGain()));
    SaveValue(&cProtocol::SetPressureOffset, static_cast<unsigned long>(GetPROffset()));
    if (GetModuleSeries() != kPsiSeries)
        SaveValue(&cProtocol::SetUnitIndex, GetNativeNumberOfUnit(static_cast<unsigned>(GetModuleUnits())));
    SaveValue(&cProtocol::SetRangeMin, ToModule(GetRangeMin()));
    SaveValue(&cProtocol::SetRangeMax, ToModule(GetRangeMax()));
    SaveValue(&cProtocol::SetUserZero, ToModule(GetZero()));
    SaveValue(&cProtocol::SetUserSpan, GetSpan());
    SaveValue(&cProtocol::SetFactoryZero, ToModule(GetFactoryZero()));
    SaveValue(&cProtocol::SetFactorySpan, GetFactorySpan());
    SaveValue(&cProtocol::SetSerialNumber, std::string(GetSerialNumber()));
    SaveValue(&cProtocol::SetPressureType, GetSensorTypeChar());
    SaveValue(&cProtocol::SetWindow, static_cast<unsigned>(m_module.window));
    if (!m_options->IsSet(OPTION_VIRTUAL_QC) && m_capabilities.cmValues && GetChannel() == kChannelB)
        for (int i = 0; i < kCmValues; ++i)
            Apply(&cProtocol::SetCm, i, GetCmValue(static_cast<unsigned>(i)));
    SaveInModule();
    EndTransaction();
    return scope.Clean();
}

bool cPSensorSerial::LoadFromModule()
{
    const bool loaded = TransferData();
    SettleFit();
    return loaded;
}
bool cPSensorSerial::SaveAllToModule() { return SaveToModule(); }
