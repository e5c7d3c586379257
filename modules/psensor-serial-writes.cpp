// cPSensorSerial: the write operations. Single values and calibration sets
// go to the module; calibration changes of the model are mirrored to it.
// Each answers false when a write of it was refused or not acknowledged, so
// that nobody is told "saved" of a value the module does not keep, and a
// calibration change or module value the module did not take goes back in
// the model, while one it took, acknowledged or not, stays: the instrument
// and its module hold one calibration.
#include "modules/psensor-serial.h"

#include <vector>

namespace {

// The segment count every linearity table is written with.
constexpr unsigned kLinearityTableSegments = 9;
constexpr unsigned kLinearityTableCoefficients = 31;

} // namespace

// ---------------------------------------------------------------------------
// Single values: SAVE only after a value the module took

bool cPSensorSerial::WriteFactoryZero()
{
    return WriteOne("factory zero", &cProtocol::SetFactoryZero, ToModule(GetFactoryZero()), true,
                    MODULE_VALUE_FACTORY_ZERO);
}

bool cPSensorSerial::WriteFactorySpan()
{
    return WriteOne("factory span", &cProtocol::SetFactorySpan, GetFactorySpan(), true, MODULE_VALUE_FACTORY_SPAN);
}

bool cPSensorSerial::WriteZero() { return WriteOne("zero", &cProtocol::SetUserZero, ToModule(GetZero()), false, 0); }

bool cPSensorSerial::WriteZeroAndSave()
{
    return WriteOne("zero", &cProtocol::SetUserZero, ToModule(GetZero()), true, 0);
}

bool cPSensorSerial::WriteSpan() { return WriteOne("span", &cProtocol::SetUserSpan, GetSpan(), false, 0); }
bool cPSensorSerial::WriteSpanAndSave() { return WriteOne("span", &cProtocol::SetUserSpan, GetSpan(), true, 0); }

bool cPSensorSerial::WriteCalibrationDate()
{
    return WriteOne("calibration date", &cProtocol::SetCalDate, std::string(GetDateOfCalibration()), true,
                    MODULE_VALUE_DATE);
}

bool cPSensorSerial::WriteCertificate()
{
    return WriteOne("certificate", &cProtocol::SetCertificate, std::string(GetCertificate()), true,
                    MODULE_VALUE_CERTIFICATE);
}

bool cPSensorSerial::SaveTaken(bool acknowledged)
{
    if (!acknowledged && !WasTaken())
        return false;
    // Read back taken: its SAVE is the one more write sent.
    m_writes.unanswered = false;
    if (SaveInModule())
        return true;
    SettleWriteOutcome(MODULE_WRITE_NOT_SAVED);
    return false;
}

// ---------------------------------------------------------------------------
// Calibration sets: once unlocked every value is sent and saved, and the
// set holds when the module took them all

bool cPSensorSerial::WriteFactoryCalibration()
{
    cWriteScope scope(*this, "factory calibration");
    const bool unlocked = UnlockForSave();
    if (unlocked) {
        Apply(&cProtocol::SetFactoryZero, ToModule(GetFactoryZero()));
        Apply(&cProtocol::SetFactorySpan, GetFactorySpan());
        Apply(&cProtocol::SetCalDate, std::string(GetDateOfCalibration()));
        if (m_capabilities.calibrationInterval)
            Apply(&cProtocol::SetCalInterval, static_cast<unsigned>(GetCalibrationInterval()));
        if (m_capabilities.certificate)
            Apply(&cProtocol::SetCertificate, std::string(GetCertificate()));
        SaveInModule();
    }
    EndTransaction();
    return unlocked && scope.Clean();
}

bool cPSensorSerial::WriteUserCalibration()
{
    cWriteScope scope(*this, "user calibration");
    const bool unlocked = UnlockForSave();
    if (unlocked) {
        Apply(&cProtocol::SetUserZero, ToModule(GetZero()));
        Apply(&cProtocol::SetUserSpan, GetSpan());
        if (m_capabilities.certificate)
            Apply(&cProtocol::SetCertificate, CertificateForModule());
        Apply(&cProtocol::SetCalDate, std::string(GetDateOfCalibration()));
        if (m_capabilities.calibrationInterval)
            Apply(&cProtocol::SetCalInterval, static_cast<unsigned>(GetCalibrationInterval()));
        SaveInModule();
    }
    EndTransaction();
    return unlocked && scope.Clean();
}

// ---------------------------------------------------------------------------
// Linearity tables

bool cPSensorSerial::WriteLinearityTable(bool factory)
{
    if (!UnlockForSave()) {
        EndTransaction();
        return false;
    }
    EndTransaction();
    const sLines& lines = factory ? m_linearity.factory : m_linearity.user;
    std::vector<double> coefficients;
    for (double breakpoint : lines.breakpoints)
        coefficients.push_back(ToLinearityUnit(breakpoint));
    coefficients.insert(coefficients.end(), lines.slopes.begin(), lines.slopes.end());
    for (double intercept : lines.intercepts)
        coefficients.push_back(ToLinearityUnit(intercept));

    // Each write after the one before was acknowledged: a module that
    // refused a value gets no SAVE.
    bool acknowledged = Apply(factory ? &cProtocol::SetFactoryLinearitySegments : &cProtocol::SetUserLinearitySegments,
                              kLinearityTableSegments);
    const auto coefficient =
        factory ? &cProtocol::SetFactoryLinearityCoefficient : &cProtocol::SetUserLinearityCoefficient;
    unsigned taken = 0;
    for (int index = 0; acknowledged && index < static_cast<int>(coefficients.size()); ++index) {
        acknowledged = Apply(coefficient, index, coefficients[static_cast<size_t>(index)]);
        taken += acknowledged || WasTaken();
    }
    if (factory) {
        acknowledged = acknowledged && Apply(&cProtocol::SetFactoryZero, ToModule(GetFactoryZero()));
        acknowledged = acknowledged && Apply(&cProtocol::SetFactorySpan, GetFactorySpan());
    } else {
        acknowledged = acknowledged && Apply(&cProtocol::SetUserZero, ToModule(GetZero()));
        acknowledged = acknowledged && Apply(&cProtocol::SetUserSpan, GetSpan());
    }
    acknowledged = acknowledged && SaveInModule();
    EndTransaction();
    // The module corrects with the table it holds, saved or not; until it
    // holds it the instrument's own correction stays as it was. What failed
    // is the table, or what came after it: its zero, span or SAVE.
    m_writes.tableTaken = taken == kLinearityTableCoefficients;
    if (m_writes.tableTaken)
        SetLinearityEnabled(false);
    SettleWriteOutcome(m_writes.tableTaken ? MODULE_WRITE_NOT_SAVED : MODULE_WRITE_FAILED);
    return acknowledged;
}

// Without a linearity correction in the module the record says so, to a
// screen as to a host: nothing is sent.
bool cPSensorSerial::RefuseWithoutModuleLinearity()
{
    if (m_capabilities.moduleLinearity)
        return false;
    CountFailedModuleWrite();
    SetModuleWriteOutcome(MODULE_WRITE_FAILED);
    PushError(ERR_FAILED_COMMAND, kLinearityNotSupported);
    return true;
}

bool cPSensorSerial::WriteLinearity()
{
    if (RefuseWithoutModuleLinearity())
        return false;
    cWriteScope scope(*this, "linearity", eWriteCheck::kChecked, MODULE_VALUE_LINEARITY);
    return WriteLinearityTable(false);
}

bool cPSensorSerial::WriteFactoryLinearity()
{
    if (RefuseWithoutModuleLinearity())
        return false;
    cWriteScope scope(*this, "factory linearity", eWriteCheck::kChecked, MODULE_VALUE_LINEARITY);
    return WriteLinearityTable(true);
}

// ---------------------------------------------------------------------------
// Resets: unlocked, the user calibration goes back to its defaults first;
// a reset holds when the module took every write of it. One the module did
// not take leaves the model as the module is: the zero and span it took,
// the linearity tables as they were unless it took the table.

bool cPSensorSerial::ResetUserCalibration()
{
    cWriteScope scope(*this, "user calibration reset");
    if (!UnlockForSave()) {
        EndTransaction();
        return false;
    }
    EndTransaction();
    SetZero(sCalibration().zero);
    SetSpan(sCalibration().span);
    return scope.Clean();
}

bool cPSensorSerial::LoadFactoryLinearity()
{
    if (RefuseWithoutModuleLinearity())
        return false;
    cWriteScope scope(*this, "factory linearity load");
    return KeepingLinearityUnlessTaken([this, &scope] {
        if (!ResetUserCalibration())
            return false;
        // Only a table the module gave whole goes back into it.
        bool whole = false;
        if (!ReadLinearityInto(&cProtocol::GetFactoryLinearityCoefficient, false, true, &whole) || !whole) {
            EndTransaction();
            return false;
        }
        return WriteLinearity() && scope.Clean();
    });
}

bool cPSensorSerial::WriteDefaultLinearity()
{
    if (RefuseWithoutModuleLinearity())
        return false;
    cWriteScope scope(*this, "default linearity");
    return KeepingLinearityUnlessTaken([this, &scope] {
        if (!ResetUserCalibration())
            return false;
        SetDefaultLinearity();
        for (unsigned i = 0; i < static_cast<unsigned>(kLinearityPoints); ++i) {
            SetTruePressure(i, GetLinearitySegment(i));
            SetActualPressure(i, GetLinearitySegment(i));
        }
        return WriteLinearity() && scope.Clean();
    });
}

// ---------------------------------------------------------------------------
// Calibration mirrored to the module, unsaved: a change the module does not
// take leaves the zero, span and one-point offset as they were, so that a
// retry starts from what the module holds; one it took without a word
// stays

bool cPSensorSerial::MirrorZero() { return SaveValue(&cProtocol::SetUserZero, ToModule(GetZero())); }
bool cPSensorSerial::MirrorSpan() { return SaveValue(&cProtocol::SetUserSpan, GetSpan()); }

void cPSensorSerial::RestoreUserCalibration(const sCalibration& before)
{
    m_calibration.zero = before.zero;
    m_calibration.span = before.span;
    m_calibration.onePoint = before.onePoint;
}

bool cPSensorSerial::Zero(double target)
{
    return Mirrored("zero", [&] { return cPSensor::Zero(target); }, &cPSensorSerial::MirrorZero, MODULE_VALUE_ZERO,
                    MODULE_VALUE_ZERO);
}

bool cPSensorSerial::SetZero(double value)
{
    return Mirrored("zero", [&] { return cPSensor::SetZero(value); }, &cPSensorSerial::MirrorZero, MODULE_VALUE_ZERO);
}

bool cPSensorSerial::ClearZero()
{
    return Mirrored(
        "zero",
        [this] {
            const bool cleared = cPSensor::ClearZero();
            const bool onePointCleared = ClearOnePoint();
            return cleared && onePointCleared;
        },
        &cPSensorSerial::MirrorZero, MODULE_VALUE_ZERO);
}

bool cPSensorSerial::Span(double target)
{
    return Mirrored("span", [&] { return cPSensor::Span(target); }, &cPSensorSerial::MirrorSpan, MODULE_VALUE_SPAN,
                    MODULE_VALUE_SPAN);
}

bool cPSensorSerial::SetSpan(double factor)
{
    return Mirrored("span", [&] { return cPSensor::SetSpan(factor); }, &cPSensorSerial::MirrorSpan, MODULE_VALUE_SPAN);
}

bool cPSensorSerial::ResetSpan()
{
    return Mirrored("span", [this] { return cPSensor::ResetSpan(); }, &cPSensorSerial::MirrorSpan, MODULE_VALUE_SPAN);
}

// The fit's zero, then its span, unsaved: the fit lands whole or not at
// all. After a failure the model is as the module is: a module that took
// the zero and refused the span (or answered that it kept its own) gets the
// zero before the fit back, when it still answers; one whose answer about
// the span was lost keeps the fit's zero until its span is known again,
// and then holds the whole fit or gets the zero before it back (SettleFit).
// A span taken without a word is a fit landed whole.
bool cPSensorSerial::TwoPointCal(double lowReference, double lowReading, double highReference, double highReading)
{
    cWriteScope scope(*this, "two-point calibration", eWriteCheck::kChecked, MODULE_VALUE_ZERO | MODULE_VALUE_SPAN);
    if (!RequireKnown(MODULE_VALUE_ZERO | MODULE_VALUE_SPAN))
        return false;
    const sCalibration before = m_calibration;
    if (!cPSensor::TwoPointCal(lowReference, lowReading, highReference, highReading))
        return false;
    const double fitZero = m_calibration.zero;
    const double fitSpan = m_calibration.span;
    bool zeroTaken = false;
    bool spanTaken = false;
    if (UnlockForSave()) {
        zeroTaken = Apply(&cProtocol::SetUserZero, ToModule(fitZero)) || WasTaken();
        spanTaken = zeroTaken && (Apply(&cProtocol::SetUserSpan, fitSpan) || WasTaken());
    }
    if (!spanTaken) {
        RestoreUserCalibration(before);
        // The zero's own answer lost: the module holds the zero of the fit or
        // the one before, with the span before; settled once it answers.
        if (!zeroTaken && !AreModuleValuesKnown(MODULE_VALUE_ZERO))
            m_fit = {true, before.zero, before.span, fitZero, fitSpan};
        if (zeroTaken) {
            m_calibration.zero = fitZero;
            if (!AreModuleValuesKnown(MODULE_VALUE_SPAN)) {
                m_fit = {true, before.zero, before.span, fitZero, fitSpan};
            } else {
                m_writes.unanswered = false;
                if (Apply(&cProtocol::SetUserZero, ToModule(before.zero)) || WasTaken())
                    m_calibration.zero = before.zero;
            }
        }
        SettleWriteOutcome(MODULE_WRITE_FAILED);
    }
    EndTransaction();
    return scope.Clean();
}

// The factory tables and the factory zero and span as the user's: one
// record when the module does not take the zero or the span, and the user
// tables as they were.
bool cPSensorSerial::TransferFactoryToLinearity()
{
    cWriteScope scope(*this, "factory linearity transfer");
    return KeepingLinearityUnlessTaken(
        [this, &scope] { return cPSensor::TransferFactoryToLinearity() && scope.Clean(); });
}

// The one-point offset is the instrument's own: nothing goes to the module.
bool cPSensorSerial::OnePoint(double target) { return cPSensor::OnePoint(target) && EnableOnePoint(true); }
bool cPSensorSerial::ClearOnePoint() { return cPSensor::ClearOnePoint() && EnableOnePoint(false); }

// ---------------------------------------------------------------------------
// Module values with restore

bool cPSensorSerial::SetAnalogRangeMin(double value)
{
    return WriteWithRestore("analog range minimum", GetAnalogRangeMin(), value,
                            [this](double v) { cPSensor::SetAnalogRangeMin(v); }, &cProtocol::SetAnalogRangeMin);
}

bool cPSensorSerial::SetAnalogRangeMax(double value)
{
    return WriteWithRestore("analog range maximum", GetAnalogRangeMax(), value,
                            [this](double v) { cPSensor::SetAnalogRangeMax(v); }, &cProtocol::SetAnalogRangeMax);
}

bool cPSensorSerial::SetAnalogZero(double value)
{
    return WriteWithRestore("analog zero", GetAnalogZero(), value,
                            [this](double v) { cPSensor::SetAnalogZero(v); }, &cProtocol::SetAnalogUserZero);
}

bool cPSensorSerial::SetAnalogSpan(double value)
{
    return WriteWithRestore("analog span", GetAnalogSpan(), value,
                            [this](double v) { cPSensor::SetAnalogSpan(v); }, &cProtocol::SetAnalogUserSpan);
}

bool cPSensorSerial::SetAnalogFactoryZero(double value)
{
    return WriteWithRestore("analog factory zero", GetAnalogFactoryZero(), value,
                            [this](double v) { cPSensor::SetAnalogFactoryZero(v); }, &cProtocol::SetAnalogFactoryZero);
}

bool cPSensorSerial::SetAnalogFactorySpan(double value)
{
    return WriteWithRestore("analog factory span", GetAnalogFactorySpan(), value,
                            [this](double v) { cPSensor::SetAnalogFactorySpan(v); }, &cProtocol::SetAnalogFactorySpan);
}

bool cPSensorSerial::SetZdc(double value)
{
    return WriteWithRestore("ZDC", GetZdc(), value, [this](double v) { cPSensor::SetZdc(v); }, &cProtocol::SetZdc);
}

bool cPSensorSerial::SetSdc(double value)
{
    return WriteWithRestore("SDC", GetSdc(), value, [this](double v) { cPSensor::SetSdc(v); }, &cProtocol::SetSdc);
}

bool cPSensorSerial::SetAnalogCoefficient(unsigned index, double value)
{
    const double previous = GetAnalogCoefficient(index);
    if (!cPSensor::SetAnalogCoefficient(index, value))
        return false;
    cWriteScope scope(*this, "analog coefficient");
    bool written = false;
    bool taken = false;
    if (UnlockForSave()) {
        written = Apply(&cProtocol::SetAnalogCoefficient, static_cast<int>(index), value);
        taken = written || WasTaken();
        written = SaveTaken(written) && written;
    }
    if (!taken)
        cPSensor::SetAnalogCoefficient(index, previous);
    if (written)
        EndTransaction();
    return written;
}

bool cPSensorSerial::SetOutputCode(uint32_t value)
{
    const uint32_t previous = GetOutputCode();
    // Refused above 255; a keyword module has no output code (stored, false).
    if (!cPSensor::SetOutputCode(value))
        return false;
    return WriteWithRestore("output code", static_cast<unsigned>(previous), static_cast<unsigned>(value),
                            [this](unsigned v) { cPSensor::SetOutputCode(v); }, &cProtocol::SetOc);
}
