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
    {"linearity owed", &cPSensorSerial::StepCheckOwed, 0, nullptr, false},
    {"tare", &cPSensorSerial::StepCheckTare, 0, &cPSensorSerial::IsKeywordModule, false},
    {"uncertainty", &cPSensorSerial::StepValue, MODULE_VALUE_UNCERTAINTY, &cPSensorSerial::IsKeywordModule, false},
    {"uncertainty against the text", &cPSensorSerial::StepCheckCompare, 0, &cPSensorSerial::IsKeywordModule, false},
    {"linearity mode", &cPSensorSerial::StepValue, MODULE_VALUE_LINEARITY_MODE, &cPSensorSerial::IsKeywordModule,
     false},
    // The tables, the segment count and the mode, as far as the values
    // known allow: whole writes of their own (a table found unreasonable
    // is replaced by the default).
    {"linearity", &cPSensorSerial::StepCheckLinearity, 0, &cPSensorSerial::IsKeywordModule, true},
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

cPSensorSerial::eStepDone cPSensorSerial::StepCheckOwed(const sJobStep&)
{
    // The linearity: its mode, then its tables and segment count, each
    // checked once the module has answered it whole.
    m_moduleLinearity = sModuleLinearity();
    if (IsKeywordModule())
        m_moduleLinearity.checkTables = m_moduleLinearity.checkSegments = true;
    return eStepDone::kNext;
}

cPSensorSerial::eStepDone cPSensorSerial::StepCheckLinearity(const sJobStep&)
{
    cWriteScope scope(*this, "module check", eWriteCheck::kLenient);
    CheckModuleLinearity();
    return eStepDone::kNext;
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

bool cPSensorSerial::IsLinearityCheckOwed() const
{
    const sModuleLinearity& owed = m_moduleLinearity;
    return owed.checkTables || owed.checkSegments || owed.setMode;
}

bool cPSensorSerial::IsLinearityCheckDue() const
{
    if (!IsLinearityCheckOwed() || !AreModuleValuesKnown(MODULE_VALUE_LINEARITY_MODE))
        return false;
    // The module corrects with its own tables: nothing to do but forget it.
    if (m_moduleLinearity.mode == kModuleLinearityMode)
        return true;
    if (m_moduleLinearity.checkTables)
        return AreModuleValuesKnown(MODULE_VALUE_RANGE_MIN | MODULE_VALUE_RANGE_MAX | MODULE_VALUE_LINEARITY);
    return AreModuleValuesKnown(MODULE_VALUE_LINEARITY_SEGMENTS);
}

void cPSensorSerial::SettleLinearityCheck()
{
    if (!IsLinearityCheckDue())
        return;
    if (m_moduleLinearity.mode == kModuleLinearityMode) {
        m_moduleLinearity = sModuleLinearity();
        return;
    }
    cWriteScope scope(*this, "module check", eWriteCheck::kLenient);
    if (UnlockForSave()) {
        CheckModuleLinearity();
        SaveInModule();
    }
    EndTransaction();
}

void cPSensorSerial::CheckModuleLinearity()
{
    sModuleLinearity& owed = m_moduleLinearity;
    if (!IsLinearityCheckDue())
        return;
    if (owed.mode == kModuleLinearityMode) {
        owed = sModuleLinearity();
        return;
    }
    if (owed.checkTables) {
        owed.checkTables = false;
        m_error.SetType(1);
        const sLinearityCheck check = CheckLinearityReasonable();
        if (check.performed) {
            if (check.withinLimits) {
                PushError(kCheckReport, "Linearity correction enabled");
            } else {
                SetDefaultLinearity();
                PushError(kCheckReport, "Linearity correction set to default");
                WriteLinearity();
            }
            owed.setMode = true;
        }
    }
    // The segment count read now, unless the module left it in doubt (the
    // poll asks for it then, and this goes on once it has answered).
    if (owed.checkSegments) {
        if (!AreModuleValuesKnown(MODULE_VALUE_LINEARITY_SEGMENTS) || !ReadValue(MODULE_VALUE_LINEARITY_SEGMENTS))
            return;
        owed.checkSegments = false;
        if (owed.segments != static_cast<int>(kUserSegments)) {
            SetLinearityPoints(kLinearityPoints);
            Apply(&cProtocol::SetUserLinearitySegments, kUserSegments);
        }
    }
    if (owed.setMode) {
        owed.setMode = false;
        Apply(&cProtocol::SetLinearityMode, static_cast<unsigned>(kModuleLinearityMode));
    }
}
