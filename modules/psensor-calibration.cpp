// cPSensor: zero, span, one-point, two-point, factory values, tare and the
// checks of the calibration screens.
//
// A module reading is span factor x raw + zero, so a correction by gain g and
// offset o becomes span factor x g and zero x g + o. Windows are inclusive
// and in bar; 1 % of span is 0.01 x (range maximum - range minimum).
#include "modules/psensor.h"

#include <cmath>

// ---- Limits ----

double cPSensor::GetMinZeroAdjust() const { return -OnePercentOfSpan(); }
double cPSensor::GetMaxZeroAdjust() const { return OnePercentOfSpan(); }
double cPSensor::GetMinZeroPressure() const { return m_reading - OnePercentOfSpan(); }
double cPSensor::GetMaxZeroPressure() const { return m_reading + OnePercentOfSpan(); }
double cPSensor::GetMinLowPointAdjust() const { return m_rangeMin - m_zero - OnePercentOfSpan(); }
double cPSensor::GetMaxLowPointAdjust() const { return 0.5 * GetRangeSpan() + m_rangeMin - m_zero; }
double cPSensor::GetMinHighPointAdjust() const { return GetMaxLowPointAdjust(); }
double cPSensor::GetMaxHighPointAdjust() const { return m_rangeMax - m_zero + OnePercentOfSpan(); }
double cPSensor::GetTruePressureLowerLimit(unsigned index) const { return GetTruePressure(index) - OnePercentOfSpan(); }
double cPSensor::GetTruePressureUpperLimit(unsigned index) const { return GetTruePressure(index) + OnePercentOfSpan(); }

namespace {

bool Within(double value, double low, double high) { return value >= low && value <= high; }

} // namespace

// ---- User calibration ----

bool cPSensor::Zero(double target)
{
    if (!Within(target, GetMinZeroPressure(), GetMaxZeroPressure()))
        return false;
    m_zero += target - m_reading;
    return true;
}

bool cPSensor::OnePoint(double target)
{
    if (!Within(target, GetMinZeroPressure(), GetMaxZeroPressure()))
        return false;
    m_onePointOffset += target - m_reading;
    return true;
}

double cPSensor::PreviewZero(double target)
{
    if (!Within(target, GetMinZeroPressure(), GetMaxZeroPressure()))
        return 0.0;
    return m_zero + target - m_reading;
}

bool cPSensor::SetZero(double value)
{
    if (!Within(value, GetMinZeroAdjust(), GetMaxZeroAdjust()))
        return false;
    m_zero = value;
    return true;
}

bool cPSensor::ClearZero()
{
    m_zero = 0.0;
    return true;
}

bool cPSensor::ClearOnePoint()
{
    m_onePointOffset = 0.0;
    return true;
}

bool cPSensor::Span(double target)
{
    // Negative readings are refused too: a span needs a positive reading.
    if (!(m_reading >= kMinSpanReading))
        return false;
    const double gain = target / m_reading;
    if (!Within(m_span * gain, kMinSpanFactor, kMaxSpanFactor))
        return false;
    m_span *= gain;
    return true;
}

bool cPSensor::SetSpan(double factor)
{
    if (!Within(factor, kMinSpanFactor, kMaxSpanFactor))
        return false;
    m_span = factor;
    return true;
}

bool cPSensor::ResetSpan()
{
    m_span = 1.0;
    return true;
}

bool cPSensor::ShiftZero(double reference, double reading) { return SetZero(m_zero + reference - reading); }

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
    return TwoPointOn(m_zero, m_span, lowReference, lowReading, highReference, highReading);
}

// ---- Factory values ----

bool cPSensor::AdjustFactoryZero(double target)
{
    m_factoryZero += target - m_reading;
    return true;
}

bool cPSensor::SetFactoryZero(double value)
{
    m_factoryZero = value;
    return true;
}

bool cPSensor::ClearFactoryZero()
{
    m_factoryZero = 0.0;
    return true;
}

bool cPSensor::AdjustFactorySpan(double target)
{
    if (!(std::fabs(m_reading) >= kMinSpanReading))
        return false;
    m_factorySpan *= target / m_reading;
    return true;
}

bool cPSensor::SetFactorySpan(double value)
{
    m_factorySpan = value;
    return true;
}

bool cPSensor::ResetFactorySpan()
{
    m_factorySpan = 1.0;
    return true;
}

bool cPSensor::TwoPointCalFactory(double lowReference, double lowReading, double highReference, double highReading)
{
    return TwoPointOn(m_factoryZero, m_factorySpan, lowReference, lowReading, highReference, highReading);
}

// ---- Tare and computed offsets ----

bool cPSensor::TareToZero()
{
    m_tare = -m_reading;
    m_tareEnabled = true;
    return true;
}

bool cPSensor::SetTareValue(double value)
{
    m_tare = value;
    m_tareEnabled = true;
    return true;
}

bool cPSensor::SetTareTarget(double target)
{
    m_tare = m_tareEnabled ? m_tare - target : -target;
    m_tareEnabled = true;
    return true;
}

bool cPSensor::SetAltitudeTareTarget(double target)
{
    m_altitudeTare = m_altitudeTareEnabled ? m_altitudeTare - target : -target;
    m_altitudeTareEnabled = true;
    return true;
}

bool cPSensor::ClearTare()
{
    m_tare = 0.0;
    m_tareEnabled = false;
    m_altitudeTare = 0.0;
    m_altitudeTareEnabled = false;
    return true;
}

bool cPSensor::ComputedOnePoint(double target)
{
    m_reading -= m_computedOnePointOffset;
    m_computedOnePointOffset = target - m_reading;
    return true;
}

bool cPSensor::ClearComputedOnePoint()
{
    m_computedOnePointOffset = 0.0;
    return true;
}

// ---- Checks ----

bool cPSensor::IsLowPoint(double value) const { return value <= m_rangeMin + 0.2 * GetRangeSpan(); }

bool cPSensor::IsHighPoint(double value) const { return value >= m_rangeMin + 0.8 * GetRangeSpan(); }

bool cPSensor::CheckZeroShift(double truePressure, double reading) const
{
    return std::fabs(m_zero + reading - truePressure) <= OnePercentOfSpan();
}

bool cPSensor::CheckSpanRatio(double reading, double target) const
{
    return reading >= kMinSpanReading && Within(m_span * target / reading, kMinSpanFactor, kMaxSpanFactor);
}

bool cPSensor::CheckTruePressureZero(unsigned index) const { return CheckZeroShift(GetTruePressure(index), m_reading); }
