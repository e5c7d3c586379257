// cPSensor: zero, span, one-point, two-point, factory values, tare and the
// checks of the calibration screens.
//
// What is computed from the reading is computed from one made under the
// calibration in effect: a module is asked for one first (AwaitCurrentReading).
//
// A module reading is span factor x raw + zero, so a correction by gain g and
// offset o becomes span factor x g and zero x g + o. Windows are inclusive
// and in bar; 1 % of span is 0.01 x (range maximum - range minimum).
#include "modules/psensor.h"

#include <cmath>

// ---- Limits ----

double cPSensor::GetMinZeroAdjust() const { return -OnePercentOfSpan(); }
double cPSensor::GetMaxZeroAdjust() const { return OnePercentOfSpan(); }
double cPSensor::GetMinZeroPressure() const { return m_pressure.reading - OnePercentOfSpan(); }
double cPSensor::GetMaxZeroPressure() const { return m_pressure.reading + OnePercentOfSpan(); }
double cPSensor::GetMinLowPointAdjust() const { return m_range.min - m_calibration.zero - OnePercentOfSpan(); }
double cPSensor::GetMaxLowPointAdjust() const { return 0.5 * GetRangeSpan() + m_range.min - m_calibration.zero; }
double cPSensor::GetMinHighPointAdjust() const { return GetMaxLowPointAdjust(); }
double cPSensor::GetMaxHighPointAdjust() const { return m_range.max - m_calibration.zero + OnePercentOfSpan(); }
double cPSensor::GetTruePressureLowerLimit(unsigned index) const { return GetTruePressure(index) - OnePercentOfSpan(); }
double cPSensor::GetTruePressureUpperLimit(unsigned index) const { return GetTruePressure(index) + OnePercentOfSpan(); }

namespace {

bool Within(double value, double low, double high) { return value >= low && value <= high; }

} // namespace

// ---- User calibration ----

bool cPSensor::Zero(double target)
{
    if (!AwaitCurrentReading() || !Within(target, GetMinZeroPressure(), GetMaxZeroPressure()))
        return false;
    m_calibration.zero += target - m_pressure.reading;
    return true;
}

bool cPSensor::OnePoint(double target)
{
    if (!AwaitCurrentReading() || !Within(target, GetMinZeroPressure(), GetMaxZeroPressure()))
        return false;
    m_calibration.onePoint.value += target - m_pressure.reading;
    return true;
}

double cPSensor::PreviewZero(double target)
{
    if (!Within(target, GetMinZeroPressure(), GetMaxZeroPressure()))
        return 0.0;
    return m_calibration.zero + target - m_pressure.reading;
}

bool cPSensor::SetZero(double value)
{
    if (!Within(value, GetMinZeroAdjust(), GetMaxZeroAdjust()))
        return false;
    m_calibration.zero = value;
    return true;
}

bool cPSensor::ClearZero()
{
    m_calibration.zero = 0.0;
    return true;
}

bool cPSensor::ClearOnePoint()
{
    m_calibration.onePoint.value = 0.0;
    return true;
}

bool cPSensor::Span(double target)
{
    // Negative readings are refused too: a span needs a positive reading.
    if (!AwaitCurrentReading() || !(m_pressure.reading >= kMinSpanReading))
        return false;
    const double gain = target / m_pressure.reading;
    if (!Within(m_calibration.span * gain, kMinSpanFactor, kMaxSpanFactor))
        return false;
    m_calibration.span *= gain;
    return true;
}

bool cPSensor::SetSpan(double factor)
{
    if (!Within(factor, kMinSpanFactor, kMaxSpanFactor))
        return false;
    m_calibration.span = factor;
    return true;
}

bool cPSensor::ResetSpan()
{
    m_calibration.span = sCalibration().span;
    return true;
}

bool cPSensor::ShiftZero(double reference, double reading) { return SetZero(m_calibration.zero + reference - reading); }

bool cPSensor::TwoPointOn(double& zero, double& span, double a, double b, double c, double d) const
{
    if (!(std::fabs(d - b) >= kMinTwoPointSpread))
        return false;
    const double gain = (c - a) / (d - b);
    const double newSpan = span * gain;
    if (!Within(newSpan, kMinSpanFactor, kMaxSpanFactor))
        return false;
    const double newZero = zero * gain + (a - gain * b);
    if (!Within(newZero, GetMinZeroAdjust(), GetMaxZeroAdjust()))
        return false;
    zero = newZero;
    span = newSpan;
    return true;
}

bool cPSensor::TwoPointCal(double lowReference, double lowReading, double highReference, double highReading)
{
    return TwoPointOn(m_calibration.zero, m_calibration.span, lowReference, lowReading, highReference, highReading);
}

// ---- Factory values ----

bool cPSensor::AdjustFactoryZero(double target)
{
    // Nothing is computed from a value the module may no longer hold.
    if (!AreModuleValuesKnown(MODULE_VALUE_FACTORY_ZERO) || !AwaitCurrentReading())
        return false;
    return SetFactoryZero(m_calibration.factoryZero + target - m_pressure.reading);
}

bool cPSensor::SetFactoryZero(double value)
{
    if (!FitsModuleField(eModuleField::kFactoryZero, value))
        return false;
    m_calibration.factoryZero = value;
    return true;
}

bool cPSensor::ClearFactoryZero()
{
    m_calibration.factoryZero = 0.0;
    return true;
}

bool cPSensor::AdjustFactorySpan(double target)
{
    if (!AreModuleValuesKnown(MODULE_VALUE_FACTORY_SPAN) || !AwaitCurrentReading() ||
        !(std::fabs(m_pressure.reading) >= kMinSpanReading))
        return false;
    return SetFactorySpan(m_calibration.factorySpan * target / m_pressure.reading);
}

bool cPSensor::SetFactorySpan(double value)
{
    if (!FitsModuleField(eModuleField::kFactorySpan, value))
        return false;
    m_calibration.factorySpan = value;
    return true;
}

bool cPSensor::ResetFactorySpan()
{
    m_calibration.factorySpan = sCalibration().factorySpan;
    return true;
}

bool cPSensor::TwoPointCalFactory(double lowReference, double lowReading, double highReference, double highReading)
{
    return TwoPointOn(m_calibration.factoryZero, m_calibration.factorySpan, lowReference, lowReading, highReference,
                      highReading);
}

// ---- Tare and computed offsets ----

namespace {

// With the offset on, the shown value falls by the target; off, the offset
// becomes minus the target. Either way it ends up on.
void ApplyTarget(double& value, bool& enabled, double target)
{
    value = enabled ? value - target : -target;
    enabled = true;
}

} // namespace

bool cPSensor::TareToZero() { return SetTareValue(-m_pressure.reading); }

bool cPSensor::SetTareValue(double value)
{
    m_calibration.tare = {value, true};
    return true;
}

bool cPSensor::SetTareTarget(double target)
{
    ApplyTarget(m_calibration.tare.value, m_calibration.tare.enabled, target);
    return true;
}

bool cPSensor::SetAltitudeTareTarget(double target)
{
    ApplyTarget(m_altitudeTare.value, m_altitudeTare.enabled, target);
    return true;
}

bool cPSensor::ClearTare()
{
    m_calibration.tare = {};
    m_altitudeTare = {};
    return true;
}

bool cPSensor::ComputedOnePoint(double target)
{
    m_pressure.reading -= m_calibration.computedOnePoint.value;
    m_calibration.computedOnePoint.value = target - m_pressure.reading;
    return true;
}

bool cPSensor::ClearComputedOnePoint()
{
    m_calibration.computedOnePoint.value = 0.0;
    return true;
}

// ---- Checks ----

bool cPSensor::IsLowPoint(double value) const { return value <= m_range.min + 0.2 * GetRangeSpan(); }

bool cPSensor::IsHighPoint(double value) const { return value >= m_range.min + 0.8 * GetRangeSpan(); }

bool cPSensor::CheckZeroShift(double truePressure, double reading) const
{
    return std::fabs(m_calibration.zero + reading - truePressure) <= OnePercentOfSpan();
}

bool cPSensor::CheckSpanRatio(double reading, double target) const
{
    return reading >= kMinSpanReading && Within(m_calibration.span * target / reading, kMinSpanFactor, kMaxSpanFactor);
}

bool cPSensor::CheckTruePressureZero(unsigned index) const
{
    return CheckZeroShift(GetTruePressure(index), m_pressure.reading);
}
