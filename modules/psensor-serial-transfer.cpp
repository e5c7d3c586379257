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
constexpr int kModuleM = 3;

bool IsBarometricSeries(int series) { return series == 10 || series == 11 || series == 17; }

} // namespace

// ---------------------------------------------------------------------------
// Unlock

bool cPSensorSerial::IsReachable() { return m_state.found && Active().GetComm()->IsConnected(); }

bool cPSensorSerial::SendUnlock()
{
    Active().Write(UnlockSequence());
    Active().ExpectReady();
    m_state.unlocked = Active().WaitReady(Active().GetResponseTimeout());
    return m_state.unlocked;
}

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
    if (m_state.unlocked || SendUnlock())
        return true;
    KTR_DIAG(stderr, 1, "Module refused the unlock ch:%u\n", GetChannel());
    NoteWriteFailure(unreached);
    return false;
}

// ---------------------------------------------------------------------------
// Jobs: the steps and how they are run

const cPSensorSerial::tJobSteps& cPSensorSerial::LoadSteps()
{
    static const tJobSteps steps = [] {
        tJobSteps all;
        for (size_t i = 0; i < kTransferStepCount; ++i)
            all.push_back(&kTransferSteps[i]);
        for (size_t i = 0; i < kCheckStepCount; ++i)
            all.push_back(&kCheckSteps[i]);
        for (size_t i = 0; i < kTransferEndStepCount; ++i)
            all.push_back(&kTransferEndSteps[i]);
        return all;
    }();
    return steps;
}

const cPSensorSerial::tJobSteps& cPSensorSerial::CheckSteps()
{
    static const tJobSteps steps = [] {
        tJobSteps all{&kUnlockStep};
        for (size_t i = 0; i < kCheckStepCount; ++i)
            all.push_back(&kCheckSteps[i]);
        return all;
    }();
    return steps;
}

void cPSensorSerial::BeginJob(const tJobSteps& steps, const char* name)
{
    // A job under way is given up where it stands (its request out first
    // answered or timed out).
    if (IsJobUnderWay())
        SettleOpenRequest();
    m_job = sJob();
    m_job.steps = &steps;
    m_job.name = name;
}

bool cPSensorSerial::SendJobStep()
{
    while (!m_job.open) {
        const sJobStep* wanted = WantedStep();
        if (!wanted)
            break;
        const sJobStep& step = *wanted;
        Active().TestTimeout();
        m_job.framesBefore = Active().GetFramesWritten();
        if (step.atOnce) {
            // A whole operation, waiting for its answers (a write may).
            m_job.begun = true;
            AdvanceJob((this->*step.run)(step));
            return true;
        }
        Active().SetQueryMode(cProtocol::eQueryMode::kSend);
        m_job.sending = true;
        const eStepDone done = (this->*step.run)(step);
        m_job.sending = false;
        Active().SetQueryMode(cProtocol::eQueryMode::kWait);
        if (Active().GetFramesWritten() != m_job.framesBefore) {
            m_job.open = true;
            return true;
        }
        m_job.begun = true;
        AdvanceJob(done);
    }
    return false;
}

void cPSensorSerial::TakeJobReply(const std::string* reply, bool silent)
{
    m_job.open = false;
    if (!IsJobUnderWay())
        return;
    const sJobStep& step = *(*m_job.steps)[m_job.at];
    if (reply)
        Active().SetQueryMode(cProtocol::eQueryMode::kReplay, *reply);
    else
        Active().ReplayNone(silent);
    m_job.replaying = true;
    const eStepDone done = (this->*step.run)(step);
    m_job.replaying = false;
    Active().SetQueryMode(cProtocol::eQueryMode::kWait);
    Active().TestTimeout();
    m_job.begun = true;
    AdvanceJob(done);
}

void cPSensorSerial::RunJobNow()
{
    // The request out first: the job's own, answered, is its step's.
    SettleOpenRequest();
    while (const sJobStep* wanted = WantedStep()) {
        const sJobStep& step = *wanted;
        Active().TestTimeout();
        m_job.framesBefore = Active().GetFramesWritten();
        const eStepDone done = (this->*step.run)(step);
        m_job.begun = true;
        AdvanceJob(done);
    }
}

const cPSensorSerial::sJobStep* cPSensorSerial::WantedStep()
{
    while (IsJobUnderWay()) {
        const sJobStep& step = *(*m_job.steps)[m_job.at];
        if (!step.when || (this->*step.when)())
            return &step;
        AdvanceJob(eStepDone::kNext);
    }
    return nullptr;
}

void cPSensorSerial::AdvanceJob(eStepDone done)
{
    if (done == eStepDone::kAgain)
        return;
    m_job.begun = false;
    if (done == eStepDone::kNext && ++m_job.at < m_job.steps->size())
        return;
    EndJob();
}

void cPSensorSerial::EndJob()
{
    const bool load = m_job.steps == &LoadSteps();
    const bool connect = m_job.steps == &ConnectSteps();
    m_job.steps = nullptr;
    EndTransaction();
    if (m_job.failed)
        PushWriteOutcome(m_job.outcome, m_job.name);
    if (connect) {
        // Found once read; polled from now.
        m_state.found = m_job.identified;
        if (m_state.found)
            KTR_DIAG(stderr, 1, "sensor found:%s ", GetIdentityText());
        StartPolling();
    }
    // A fit whose values came back known is settled now, as a write.
    if (load || (connect && m_state.found))
        SettleFit();
}

void cPSensorSerial::NoteJobFailure(int outcome)
{
    CountFailedModuleWrite();
    if (!m_job.failed || IsGraverOutcome(outcome, m_job.outcome))
        m_job.outcome = outcome;
    m_job.failed = true;
}

// ---------------------------------------------------------------------------
// The parameter transfer, in the order the module is read

bool cPSensorSerial::TransferData()
{
    if (!m_state.found)
        return false;
    BeginLoad();
    RunJobNow();
    return !m_job.unlockFailed;
}

void cPSensorSerial::BeginLoad()
{
    // Every value of the module is in doubt until the transfer reads it.
    Doubt(kTransferValues);
    BeginJob(LoadSteps(), "parameter transfer");
}

bool cPSensorSerial::IsLoadUnderWay() { return m_flags.loadRequested || m_job.steps == &LoadSteps(); }

const cPSensorSerial::sJobStep cPSensorSerial::kUnlockStep = {"unlock", &cPSensorSerial::StepUnlock, 0, nullptr,
                                                              false};

const cPSensorSerial::sJobStep cPSensorSerial::kTransferSteps[] = {
    {"unlock", &cPSensorSerial::StepUnlock, 0, nullptr, false},
    {"identity", &cPSensorSerial::StepIdentity, 0, nullptr, false},
    {"units", &cPSensorSerial::StepUnits, MODULE_VALUE_UNITS, nullptr, false},
    {"accuracy", &cPSensorSerial::StepAccuracyWord, MODULE_VALUE_ACCURACY, nullptr, false},
    {"speed", &cPSensorSerial::StepValue, MODULE_VALUE_SPEED, nullptr, false},
    {"speed set", &cPSensorSerial::StepSpeedWrite, 0, &cPSensorSerial::IsSpeedToSet, false},
    {"speed saved", &cPSensorSerial::StepSpeedSave, 0, &cPSensorSerial::WasSpeedTaken, false},
    {"accuracy text", &cPSensorSerial::StepAccuracyText, MODULE_VALUE_ACCURACY_TEXT, nullptr, false},
    // The module's turndown answer decides after its text.
    {"uncertainty", &cPSensorSerial::StepValue, MODULE_VALUE_UNCERTAINTY, &cPSensorSerial::HasOwnAccuracyText, false},
    {"type", &cPSensorSerial::StepValue, MODULE_VALUE_TYPE, nullptr, false},
    {"range minimum", &cPSensorSerial::StepValue, MODULE_VALUE_RANGE_MIN, nullptr, false},
    {"range maximum", &cPSensorSerial::StepValue, MODULE_VALUE_RANGE_MAX, nullptr, false},
    {"certificate", &cPSensorSerial::StepValue, MODULE_VALUE_CERTIFICATE, nullptr, false},
    {"calibration date", &cPSensorSerial::StepValue, MODULE_VALUE_DATE, nullptr, false},
    {"calibration interval", &cPSensorSerial::StepInterval, MODULE_VALUE_INTERVAL, nullptr, false},
    // As the module keeps them, without the limits of a user calibration.
    {"factory zero", &cPSensorSerial::StepValue, MODULE_VALUE_FACTORY_ZERO, nullptr, false},
    {"factory span", &cPSensorSerial::StepValue, MODULE_VALUE_FACTORY_SPAN, nullptr, false},
    {"zero", &cPSensorSerial::StepValue, MODULE_VALUE_ZERO, nullptr, false},
    {"span", &cPSensorSerial::StepValue, MODULE_VALUE_SPAN, nullptr, false},
    {"linearity", &cPSensorSerial::StepValue, MODULE_VALUE_LINEARITY, nullptr, false},
    {"coefficients", &cPSensorSerial::StepCoefficients, MODULE_VALUE_COEFFICIENTS, nullptr, false},
    {"pressure gain", &cPSensorSerial::StepValue, MODULE_VALUE_PRESSURE_GAIN, nullptr, false},
    {"temperature gain", &cPSensorSerial::StepValue, MODULE_VALUE_TEMPERATURE_GAIN, nullptr, false},
    {"pressure offset", &cPSensorSerial::StepValue, MODULE_VALUE_PRESSURE_OFFSET, nullptr, false},
    {"temperature offset", &cPSensorSerial::StepValue, MODULE_VALUE_TEMPERATURE_OFFSET, nullptr, false},
    {"window", &cPSensorSerial::StepValue, MODULE_VALUE_WINDOW, nullptr, false},
    // The instrument filters; the module's own filter goes off.
    {"filter", &cPSensorSerial::StepFilter, 0, nullptr, false},
    {"output code", &cPSensorSerial::StepValue, MODULE_VALUE_OUTPUT_CODE, nullptr, false},
    {"ZDC", &cPSensorSerial::StepValue, MODULE_VALUE_ZDC, nullptr, false},
    {"SDC", &cPSensorSerial::StepValue, MODULE_VALUE_SDC, nullptr, false},
    {"analog range minimum", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_MIN, nullptr, false},
    {"analog range maximum", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_MAX, nullptr, false},
    {"analog zero", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_ZERO, nullptr, false},
    {"analog factory zero", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_FACTORY_ZERO, nullptr, false},
    {"analog span", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_SPAN, nullptr, false},
    {"analog factory span", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_FACTORY_SPAN, nullptr, false},
    {"analog coefficients", &cPSensorSerial::StepValue, MODULE_VALUE_ANALOG_COEFFICIENTS, nullptr, false},
    {"CM values", &cPSensorSerial::StepValue, MODULE_VALUE_CM, nullptr, false},
};
const size_t cPSensorSerial::kTransferStepCount = std::size(cPSensorSerial::kTransferSteps);

// After the keyword module's check.
const cPSensorSerial::sJobStep cPSensorSerial::kTransferEndSteps[] = {
    {"M", &cPSensorSerial::StepModuleM, 0, nullptr, false},
};
const size_t cPSensorSerial::kTransferEndStepCount = std::size(cPSensorSerial::kTransferEndSteps);

cPSensorSerial::eStepDone cPSensorSerial::StepUnlock(const sJobStep&)
{
    const bool unlocked = m_state.unlocked || SendUnlock();
    if (AwaitsAnswer() || unlocked)
        return eStepDone::kNext;
    // Nothing is read: every value stays in doubt, read again once the
    // module answers.
    KTR_DIAG(stderr, 1, "Module refused the unlock ch:%u\n", GetChannel());
    m_job.unlockFailed = true;
    NoteJobFailure(AreModuleValuesKnown() ? MODULE_WRITE_FAILED : MODULE_WRITE_UNKNOWN);
    return eStepDone::kEnd;
}

cPSensorSerial::eStepDone cPSensorSerial::StepIdentity(const sJobStep&)
{
    std::string reply;
    const bool answered = Active().AskAnswer(&cProtocol::RequestIdentity, reply);
    if (AwaitsAnswer() || !answered)
        return eStepDone::kNext;
    KTR_DIAG(stderr, 1, "TransferData ch:%u protocolType:%u idstr:__%s__", GetChannel(),
             static_cast<unsigned>(GetProtocolType()), reply.c_str());
    ParseIdentity(reply);
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepUnits(const sJobStep& step)
{
    // The series that keeps psi has no unit of its own.
    if (GetModuleSeries() == kPsiSeries)
        SetModuleUnits(UNIT_PSI);
    return StepValue(step);
}

cPSensorSerial::eStepDone cPSensorSerial::StepAccuracyWord(const sJobStep& step)
{
    m_accuracy.turndownPercent = sAccuracy().turndownPercent;
    // The keyword family keeps no accuracy word.
    if (GetProtocolType() != 0)
        SetAccuracy(0);
    return StepValue(step);
}

cPSensorSerial::eStepDone cPSensorSerial::StepValue(const sJobStep& step)
{
    const sValueRow* row = RowOf(step.value);
    if (!row || !row->has(*this)) {
        Known(step.value);
        return eStepDone::kNext;
    }
    // A value of several queries is read from its first.
    if (!m_job.begun)
        NextEntry(*row) = 0;
    // Nothing is read in a unit not known.
    if ((row->needs & m_moduleDoubt) != 0) {
        Doubt(step.value);
        return eStepDone::kNext;
    }
    const eRead read = row->read(*this);
    if (AwaitsAnswer() || read == eRead::kMore)
        return eStepDone::kAgain;
    if (read == eRead::kWhole)
        Known(step.value);
    else
        Doubt(step.value);
    return eStepDone::kNext;
}

uint32_t cPSensorSerial::NeededSpeed() const
{
    if (IsBarometricSeries(GetModuleSeries()))
        return kBarometerSpeed;
    return GetProtocolType() == 1 ? kKeywordModuleSpeed : 0;
}

bool cPSensorSerial::IsSpeedToSet() const
{
    // Only from a speed the module answered.
    const uint32_t needed = NeededSpeed();
    return needed != 0 && AreModuleValuesKnown(MODULE_VALUE_SPEED) && m_link.speedIndex != needed;
}

cPSensorSerial::eStepDone cPSensorSerial::StepSpeedWrite(const sJobStep&)
{
    const uint32_t needed = NeededSpeed();
    const unsigned protocol = static_cast<unsigned>(GetProtocolType());
    const unsigned series = static_cast<unsigned>(GetModuleSeries());
    if (!m_job.begun && !m_job.replaying) {
        if (needed == kBarometerSpeed)
            KTR_DIAG(stderr, 1, "Setting barometer speed to 12! ch:%u protocol:%u series:%u cs:%u currentSpeed:%u",
                     GetChannel(), protocol, series, GetModuleSpeed(), GetModuleSpeed());
        else
            KTR_DIAG(stderr, 1, "Setting sensor speed to 5! (pell) ch:%u protocol:%u series:%u cs:%u currentSpeed:%u",
                     GetChannel(), protocol, series, GetModuleSpeed(), GetModuleSpeed());
    }
    return JobWrite(&m_job.speedTaken, &cProtocol::SetSpeed, static_cast<unsigned>(needed));
}

cPSensorSerial::eStepDone cPSensorSerial::StepSpeedSave(const sJobStep&)
{
    bool saved = false;
    const eStepDone done = JobWrite(&saved, &cProtocol::Save);
    // The module keeps the speed the family needs once it took it and saved it.
    if (!AwaitsAnswer() && done == eStepDone::kNext && saved)
        SetModuleSpeed(NeededSpeed());
    return done;
}

cPSensorSerial::eStepDone cPSensorSerial::StepAccuracyText(const sJobStep& step)
{
    if (HasAccuracyText())
        return StepValue(step);
    const int series = GetModuleSeries();
    if (series == kPsiSeries || series == kReadingAccuracySeries) {
        SetAccuracyString(series == kPsiSeries ? kPsiSeriesAccuracy : kReadingSeriesAccuracy);
    } else {
        // From the accuracy word.
        char fallback[64];
        std::snprintf(fallback, sizeof fallback, "%4.3f%% FS", GetAccuracy() / 1000.0);
        SetAccuracyString(std::string(fallback).substr(0, kAccuracyTextLength).c_str());
    }
    m_accuracy.turndown = false;
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepInterval(const sJobStep& step)
{
    // A module that does not answer "CI?" keeps no interval: 365 days, and
    // none is written. One that answers it with no interval has one in doubt.
    m_capabilities.calibrationInterval = true;
    const sValueRow& row = *RowOf(step.value);
    const eRead read = row.read(*this);
    if (AwaitsAnswer())
        return eStepDone::kAgain;
    if (read == eRead::kWhole) {
        Known(step.value);
    } else if (Active().TestTimeout()) {
        Known(step.value);
        SetCalibrationInterval(sIdentity().calibrationInterval);
        m_capabilities.calibrationInterval = false;
    } else {
        Doubt(step.value);
    }
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCoefficients(const sJobStep& step)
{
    if (!m_job.begun)
        for (unsigned i = 0; i < static_cast<unsigned>(kModuleCoefficients); ++i)
            SetModuleCoefficient(i, 0.0);
    return StepValue(step);
}

cPSensorSerial::eStepDone cPSensorSerial::StepFilter(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetFilter, 0u);
}

cPSensorSerial::eStepDone cPSensorSerial::StepModuleM(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetM, kModuleM);
}

bool cPSensorSerial::ReadModuleCoefficients()
{
    for (unsigned i = 0; i < static_cast<unsigned>(kModuleCoefficients); ++i)
        SetModuleCoefficient(i, 0.0);
    EndTransaction();
    return ReadValue(MODULE_VALUE_COEFFICIENTS);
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

// On the line's schedule, between the readings; the values are in doubt
// until it reads them.
bool cPSensorSerial::LoadFromModule()
{
    if (!m_state.found)
        return false;
    BeginLoad();
    return true;
}
bool cPSensorSerial::SaveAllToModule() { return SaveToModule(); }
