// cPSensorSerial: the write operations. Single values and calibration sets
// go to the module; calibration changes of the model are mirrored to it.
// Each answers false when a write of it was refused or not acknowledged, so
// that nobody is told "saved" of a value the module does not keep, and a
// calibration change or module value the module did not take goes back in
// the model: the instrument and its module hold one calibration.
#include "modules/psensor-serial.h"

namespace {

// The segment count every linearity table is written with.
constexpr unsigned kLinearityTableSegments = 9;
constexpr size_t kWrittenCertificateLength = 16;

} // namespace

// ---------------------------------------------------------------------------
// Single values: SAVE only after a value the module took

bool cPSensorSerial::WriteFactoryZero()
{
    return WriteOne("factory zero", &cProtocol::SetFactoryZero, ToModule(GetFactoryZero()), true);
}

bool cPSensorSerial::WriteFactorySpan()
{
    return WriteOne("factory span", &cProtocol::SetFactorySpan, GetFactorySpan(), true);
}

bool cPSensorSerial::WriteZero() { return WriteOne("zero", &cProtocol::SetUserZero, ToModule(GetZero()), false); }

bool cPSensorSerial::WriteZeroAndSave()
{
    return WriteOne("zero", &cProtocol::SetUserZero, ToModule(GetZero()), true);
}

bool cPSensorSerial::WriteSpan() { return WriteOne("span", &cProtocol::SetUserSpan, GetSpan(), false); }
bool cPSensorSerial::WriteSpanAndSave() { return WriteOne("span", &cProtocol::SetUserSpan, GetSpan(), true); }

bool cPSensorSerial::WriteCalibrationDate()
{
    return WriteOne("calibration date", &cProtocol::SetCalDate, std::string(GetDateOfCalibration()), true);
}

bool cPSensorSerial::WriteCertificate()
{
    return WriteOne("certificate", &cProtocol::SetCertificate, std::string(GetCertificate()), true);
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
            Apply(&cProtocol::SetCertificate, Starred(GetCertificate(), kWrittenCertificateLength));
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
    const unsigned failuresBefore = GetFailedModuleWrites();
    if (!UnlockForSave()) {
        EndTransaction();
        return false;
    }
    EndTransaction();
    const sLines& lines = factory ? m_linearity.factory : m_linearity.user;
    Apply(factory ? &cProtocol::SetFactoryLinearitySegments : &cProtocol::SetUserLinearitySegments,
          kLinearityTableSegments);
    const auto coefficient =
        factory ? &cProtocol::SetFactoryLinearityCoefficient : &cProtocol::SetUserLinearityCoefficient;
    int index = 0;
    for (double breakpoint : lines.breakpoints)
        Apply(coefficient, index++, ToLinearityUnit(breakpoint));
    for (double slope : lines.slopes)
        Apply(coefficient, index++, slope);
    for (double intercept : lines.intercepts)
        Apply(coefficient, index++, ToLinearityUnit(intercept));
    if (factory) {
        Apply(&cProtocol::SetFactoryZero, ToModule(GetFactoryZero()));
        Apply(&cProtocol::SetFactorySpan, GetFactorySpan());
    } else {
        Apply(&cProtocol::SetUserZero, ToModule(GetZero()));
        Apply(&cProtocol::SetUserSpan, GetSpan());
    }
    SaveInModule();
    EndTransaction();
    // The module corrects from now on, once it holds the table; until then
    // the instrument's own correction stays as it was.
    const bool taken = GetFailedModuleWrites() == failuresBefore;
    if (taken)
        SetLinearityEnabled(false);
    return taken;
}

bool cPSensorSerial::WriteLinearity()
{
    if (!m_capabilities.moduleLinearity)
        return false;
    cWriteScope scope(*this, "linearity");
    return WriteLinearityTable(false);
}

bool cPSensorSerial::WriteFactoryLinearity()
{
    if (!m_capabilities.moduleLinearity)
        return false;
    cWriteScope scope(*this, "factory linearity");
    return WriteLinearityTable(true);
}

// ---------------------------------------------------------------------------
// Resets: unlocked, the user calibration goes back to its defaults first;
// a reset holds when the module took every write of it. One the module did
// not take leaves the model as the module is: the zero and span it took,
// the linearity tables as they were.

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
    if (!m_capabilities.moduleLinearity)
        return false;
    cWriteScope scope(*this, "factory linearity load");
    return KeepingLinearityUnlessTaken([this, &scope] {
        if (!ResetUserCalibration())
            return false;
        if (!ReadLinearityInto(&cProtocol::GetFactoryLinearityCoefficient, false, true)) {
            EndTransaction();
            return false;
        }
        return WriteLinearity() && scope.Clean();
    });
}

bool cPSensorSerial::WriteDefaultLinearity()
{
    if (!m_capabilities.moduleLinearity)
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
// retry starts from what the module holds

bool cPSensorSerial::MirrorZero()
{
    cWriteScope scope(*this, "zero");
    return SaveValue(&cProtocol::SetUserZero, ToModule(GetZero()));
}

bool cPSensorSerial::MirrorSpan()
{
    cWriteScope scope(*this, "span");
    return SaveValue(&cProtocol::SetUserSpan, GetSpan());
}

void cPSensorSerial::RestoreUserCalibration(const sCalibration& before)
{
    m_calibration.zero = before.zero;
    m_calibration.span = before.span;
    m_calibration.onePoint = before.onePoint;
}

bool cPSensorSerial::Zero(double target)
{
    return Mirrored([&] { return cPSensor::Zero(target); }, &cPSensorSerial::MirrorZero);
}

bool cPSensorSerial::SetZero(double value)
{
    return Mirrored([&] { return cPSensor::SetZero(value); }, &cPSensorSerial::MirrorZero);
}

bool cPSensorSerial::ClearZero()
{
    return Mirrored(
        [this] {
            const bool cleared = cPSensor::ClearZero();
            const bool onePointCleared = ClearOnePoint();
            return cleared && onePointCleared;
        },
        &cPSensorSerial::MirrorZero);
}

bool cPSensorSerial::Span(double target)
{
    return Mirrored([&] { return cPSensor::Span(target); }, &cPSensorSerial::MirrorSpan);
}

bool cPSensorSerial::SetSpan(double factor)
{
    return Mirrored([&] { return cPSensor::SetSpan(factor); }, &cPSensorSerial::MirrorSpan);
}

bool cPSensorSerial::ResetSpan()
{
    return Mirrored([this] { return cPSensor::ResetSpan(); }, &cPSensorSerial::MirrorSpan);
}

// The fit's zero, then its span, unsaved: the fit lands whole or not at
// all. After a failure the model is as before the fit, so that a retry
// fits from the same zero and span; a module that took the zero and not
// the span gets the zero before the fit back (when it still answers: an
// unsaved zero it kept is gone at its next start, and a retry writes the
// fit's zero again).
bool cPSensorSerial::TwoPointCal(double lowReference, double lowReading, double highReference, double highReading)
{
    const sCalibration before = m_calibration;
    if (!cPSensor::TwoPointCal(lowReference, lowReading, highReference, highReading))
        return false;
    cWriteScope scope(*this, "two-point calibration");
    const bool zeroTaken = UnlockForSave() && Apply(&cProtocol::SetUserZero, ToModule(GetZero()));
    const bool taken = zeroTaken && Apply(&cProtocol::SetUserSpan, GetSpan());
    if (!taken) {
        RestoreUserCalibration(before);
        if (zeroTaken)
            Apply(&cProtocol::SetUserZero, ToModule(before.zero));
    }
    EndTransaction();
    return taken;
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
    const bool written = UnlockForSave() &&
                         Apply(&cProtocol::SetAnalogCoefficient, static_cast<int>(index), value) && SaveInModule();
    if (!written) {
        cPSensor::SetAnalogCoefficient(index, previous);
        return false;
    }
    EndTransaction();
    return true;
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
