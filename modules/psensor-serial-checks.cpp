// cPSensorSerial: the module's linearity correction read into the model,
// its plausibility check, and the check of keyword modules (uncertainty
// values against the accuracy text, linearity, reading output).
#include "modules/psensor-serial.h"

#include <cmath>
#include <iterator>

namespace {

constexpr unsigned kUserSegments = 9;
// Every report of these checks carries code 17.
constexpr int kCheckReport = ERR_STATUS_2;
constexpr double kUncertaintyTolerance = 1e-6;  // percent
// The reading reply the poll reads: pressure, rate (per second),
// uncertainty, temperature and two more.
constexpr unsigned kReadingOutputMask = 46;
constexpr const char* kRateBasePerSecond = "S";

// Plausibility limits of one kind of coefficient: the value lies within
// base + low x span and base + high x span, both ends allowed.
struct sLimits {
    const char* label;
    int first;
    int count;
    double lowSpans;
    double highSpans;
    bool fromRange;  // base: the range minimum (low) and maximum (high); else 0
    bool spanScaled; // the limits scale with the span; else they are fixed
};
constexpr sLimits kLinearityLimits[] = {
    {"Seg", 0, cPSensor::kLinearityPoints, -0.05, 0.05, true, true},
    {"Slp", cPSensorSerial::kFirstSlope, cPSensor::kLinearitySegments, 0.9, 1.1, false, false},
    {"Icp", cPSensorSerial::kFirstIntercept, cPSensor::kLinearitySegments, -0.05, 0.05, false, true},
};

} // namespace

bool cPSensorSerial::ReadLinearityInto(double (cProtocol::*getter)(int), bool factoryTables, bool stopOnTimeout,
                                       bool* complete)
{
    bool whole = true;
    for (int i = 0; i < kLinearityCoefficients; ++i) {
        const double value = (Active().*getter)(i);
        Active().TestTimeout();
        // A breakpoint not answered whole (silence, a reply that is no
        // number or one outside its field) ends it.
        const eModuleField field = i < kFirstSlope       ? eModuleField::kLinearityBreakpoint
                                   : i < kFirstIntercept ? eModuleField::kLinearitySlope
                                                         : eModuleField::kLinearityIntercept;
        const bool answered = Active().WasAnswered() && IsWithinModuleField(field, value);
        if (i < kFirstSlope && stopOnTimeout && !answered) {
            if (complete)
                *complete = false;
            return false;
        }
        whole = whole && answered;
        if (complete && !answered)
            continue;
        StoreLinearityCoefficient(factoryTables, i, value);
    }
    if (complete)
        *complete = whole;
    return true;
}

cPSensorSerial::sLinearityCheck cPSensorSerial::CheckLinearityReasonable()
{
    sLinearityCheck check;
    if (!m_capabilities.moduleLinearity)
        return check;
    if (!m_linearity.loadedFromModule)
        ReadLinearity();
    const double span = GetRangeSpan();
    check.withinLimits = true;
    for (const sLimits& limits : kLinearityLimits) {
        const double scale = limits.spanScaled ? span : 1.0;
        const double low = (limits.fromRange ? GetRangeMin() : 0.0) + limits.lowSpans * scale;
        const double high = (limits.fromRange ? GetRangeMax() : 0.0) + limits.highSpans * scale;
        for (int i = 0; i < limits.count; ++i) {
            const int index = limits.first + i;
            const unsigned entry = static_cast<unsigned>(i);
            const double value = index < kFirstSlope     ? GetLinearitySegment(entry)
                                 : index < kFirstIntercept ? GetLinearitySlope(entry)
                                                           : GetLinearityIntercept(entry);
            // Written so that NaN fails.
            const bool ok = value >= low && value <= high;
            KTR_DIAG(stderr, 1, "REASONABLE ch:%u %s%u val:%f min:%f max:%f Ok:%d", GetChannel(), limits.label,
                     static_cast<unsigned>(index), value, low, high, ok ? 1 : 0);
            check.withinLimits = check.withinLimits && ok;
        }
    }
    check.performed = true;
    return check;
}

// The keyword module's check: its own uncertainty against its accuracy
// text, its linearity correction, and its reading output programmed last;
// one request a step, on the line's schedule within the transfer.
const cPSensorSerial::sJobStep cPSensorSerial::kCheckSteps[] = {
    {"tare", &cPSensorSerial::StepCheckTare, 0, &cPSensorSerial::IsKeywordModule, false},
    {"uncertainty", &cPSensorSerial::StepValue, MODULE_VALUE_UNCERTAINTY, &cPSensorSerial::IsKeywordModule, false},
    {"uncertainty against the text", &cPSensorSerial::StepCheckCompare, 0, &cPSensorSerial::IsKeywordModule, false},
    {"linearity mode", &cPSensorSerial::StepCheckMode, 0, &cPSensorSerial::IsKeywordModule, false},
    // A table found unreasonable is replaced by the default: a write of its own.
    {"linearity", &cPSensorSerial::StepCheckLinearity, 0, &cPSensorSerial::IsLinearityModeOther, true},
    {"linearity segments", &cPSensorSerial::StepCheckSegments, 0, &cPSensorSerial::IsLinearityModeOther, false},
    {"linearity segments set", &cPSensorSerial::StepCheckSegmentsWrite, 0, &cPSensorSerial::AreSegmentsToWrite,
     false},
    {"linearity mode set", &cPSensorSerial::StepCheckModeWrite, 0, &cPSensorSerial::IsLinearityModeToSet, false},
    {"rate on", &cPSensorSerial::StepCheckRateOn, 0, &cPSensorSerial::IsKeywordModule, false},
    {"rate mode", &cPSensorSerial::StepCheckRateMode, 0, &cPSensorSerial::IsKeywordModule, false},
    {"rate base", &cPSensorSerial::StepCheckRateBase, 0, &cPSensorSerial::IsKeywordModule, false},
    {"output mask", &cPSensorSerial::StepCheckOutputMask, 0, &cPSensorSerial::IsKeywordModule, false},
    {"saved", &cPSensorSerial::StepCheckSave, 0, &cPSensorSerial::IsKeywordModule, false},
};
const size_t cPSensorSerial::kCheckStepCount = std::size(cPSensorSerial::kCheckSteps);

bool cPSensorSerial::CheckUncertaintyInfo()
{
    if (!m_state.found || GetProtocolType() != 1)
        return false;
    // A job under way first.
    RunJobNow();
    BeginJob(CheckSteps(), "module check");
    RunJobNow();
    return !m_job.unlockFailed;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckTare(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetTare, false);
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckCompare(const sJobStep&)
{
    // The module's own uncertainty against its accuracy text, once both
    // were answered whole: terms in doubt match nothing and differ from nothing.
    const bool compared = AreModuleValuesKnown(MODULE_VALUE_UNCERTAINTY | MODULE_VALUE_ACCURACY_TEXT);
    const bool additive = m_uncertainty.additive;
    const double fullScale = m_uncertainty.fullScale;
    const double ofReading = m_uncertainty.reading;
    const sAccuracy& text = m_accuracy;
    bool differs = false;
    if (compared && text.additive != additive) {
        KTR_DIAG(stderr, 1, "Unc info doesn't match.  ch:%u additive string:%d internal:%d", GetChannel(),
                 text.additive ? 1 : 0, additive ? 1 : 0);
        differs = true;
    }
    if (compared && !(std::fabs(text.percentFullScale - fullScale) <= kUncertaintyTolerance)) {
        KTR_DIAG(stderr, 1, "Unc info doesn't match.  ch:%u fsErr string:%f internal:%f", GetChannel(),
                 text.percentFullScale, fullScale);
        differs = true;
    }
    if (compared && !(std::fabs(text.percentReading - ofReading) <= kUncertaintyTolerance)) {
        KTR_DIAG(stderr, 1, "Unc info doesn't match.  ch:%u RErr string:%f internal:%f", GetChannel(),
                 text.percentReading, ofReading);
        differs = true;
    }
    m_error.SetType(1);
    if (differs)
        PushError(kCheckReport, "Internal uncertainty does not match STRING1");
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckMode(const sJobStep&)
{
    m_job.linearityMode = Active().GetLinearityMode();
    return AwaitsAnswer() ? eStepDone::kAgain : eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckLinearity(const sJobStep&)
{
    const sLinearityCheck check = CheckLinearityReasonable();
    if (check.performed) {
        if (check.withinLimits) {
            PushError(kCheckReport, "Linearity correction enabled");
        } else {
            SetDefaultLinearity();
            PushError(kCheckReport, "Linearity correction set to default");
            WriteLinearity();
        }
        m_job.setLinearityMode = true;
    }
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckSegments(const sJobStep&)
{
    const int segments = Active().GetUserLinearitySegments();
    if (AwaitsAnswer())
        return eStepDone::kAgain;
    if (segments != static_cast<int>(kUserSegments)) {
        SetLinearityPoints(kLinearityPoints);
        m_job.writeSegments = true;
    }
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckSegmentsWrite(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetUserLinearitySegments, kUserSegments);
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckModeWrite(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetLinearityMode, static_cast<unsigned>(kModuleLinearityMode));
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckRateOn(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetRateOn, true);
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckRateMode(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetRateMode, 0u);
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckRateBase(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetRateBase, std::string(kRateBasePerSecond));
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckOutputMask(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::SetOutputMask, kReadingOutputMask);
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckSave(const sJobStep&)
{
    return JobWrite(nullptr, &cProtocol::Save);
}
