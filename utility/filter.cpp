#include "utility/filter.h"

#include <algorithm>
#include <cmath>

namespace {
// Start values held as single-precision constants.
const double kDefaultBand = static_cast<double>(0.001f);
const double kDefaultSamplePeriod = static_cast<double>(0.03f);
constexpr double kDefaultPercent = 90.0;
constexpr double kDefaultCutoff = 8.0;
constexpr double kTwoPi = 6.2831852;
constexpr double kMinimumCutoff = 1e-4;
constexpr double kMaxSamplePeriod = 5.0;
constexpr int kMaxLength = 1023;
// A window within a thousandth of a step of a whole step is that step: the
// quotient of 1.1 by 0.1 is 11.000000000000002, a float's 1.1 a little more.
constexpr double kStepTolerance = 1e-3;

// The boxcar values a window in 0..kMaxWindow takes.
int WindowSteps(double seconds)
{
    const double steps = seconds / cFilter::kWindowStep;
    const double nearest = std::round(steps);
    return static_cast<int>(std::fabs(steps - nearest) < kStepTolerance ? nearest : std::ceil(steps));
}
}  // namespace

cFilter::cFilter() { Reset(); }

bool cFilter::Reset()
{
    m_type = EXPONENTIAL;
    m_band = kDefaultBand;
    m_percent = kDefaultPercent;
    m_lastOutput = 0.0;
    m_samplePeriod = kDefaultSamplePeriod;
    ComputeButterworth(kDefaultCutoff);
    for (int i = 0; i < 4; ++i)
        m_x[i] = m_y[i] = 0.0;
    m_window = 0.0;
    m_length = 1;
    m_ringIndex = 0;
    m_ring.clear();
    return true;
}

void cFilter::Rescale(double gain, double offset)
{
    const auto scaled = [gain, offset](double& value) { value = gain * value + offset; };
    scaled(m_lastOutput);
    for (int i = 0; i < 4; ++i) {
        scaled(m_x[i]);
        scaled(m_y[i]);
    }
    for (double& value : m_ring)
        scaled(value);
}

double cFilter::Apply(double value)
{
    switch (m_type) {
    case EXPONENTIAL:
        return ApplyExponential(value);
    case BUTTERWORTH:
        return ApplyButterworth(value);
    case BOXCAR:
        return ApplyBoxcar(value);
    default:
        return value;
    }
}

bool cFilter::SetType(int type)
{
    m_type = type;
    return true;
}

bool cFilter::SetBand(double band)
{
    m_band = band;
    return true;
}

bool cFilter::SetPercent(double percent)
{
    m_percent = percent;
    m_type = EXPONENTIAL;
    return true;
}

bool cFilter::SetLastOutput(double value)
{
    m_lastOutput = value;
    return true;
}

bool cFilter::SetCutoff(double hertz)
{
    m_type = BUTTERWORTH;
    ComputeButterworth(hertz);
    return true;
}

bool cFilter::SetSamplePeriod(double seconds)
{
    // The coefficients follow at the next SetCutoff.
    if (!(seconds > 0.0 && seconds < kMaxSamplePeriod))
        return false;
    m_samplePeriod = seconds;
    return true;
}

bool cFilter::SetLength(int length)
{
    if (length < 1 || length > kMaxLength)
        return false;
    m_type = BOXCAR;
    m_ring.clear();
    // Room for the whole ring now: filling it on the reading road allocates nothing.
    m_ring.reserve(static_cast<size_t>(length));
    m_length = length;
    return true;
}

bool cFilter::SetWindow(double seconds)
{
    if (!(seconds >= 0.0 && seconds <= kMaxWindow))
        return false;
    if (!SetLength(std::max(1, WindowSteps(seconds))))
        return false;
    m_window = seconds;
    return true;
}

double cFilter::StepWindow(double seconds)
{
    if (!(seconds >= 0.0 && seconds <= kMaxWindow))
        return seconds;
    return WindowSteps(seconds) * kWindowStep;
}

cFilter::sAverage cFilter::GetAverage() const { return {Mean(), !m_ring.empty()}; }

bool cFilter::Prime(double value)
{
    m_ringIndex = 0;
    m_ring.assign(static_cast<size_t>(m_length), value);
    return true;
}

double cFilter::ApplyExponential(double x)
{
    double y = x;
    // A NaN difference filters as well.
    if (!(std::fabs(x - m_lastOutput) > m_band)) {
        if (m_percent < 0.0)
            m_percent = 0.0;
        else if (m_percent > 100.0)
            m_percent = 100.0;
        y = m_lastOutput * m_percent * 0.01 + (100.0 - m_percent) * x * 0.01;
    }
    m_lastOutput = y;
    return y;
}

double cFilter::ApplyButterworth(double x)
{
    m_x[0] = x;
    if (m_bypass == 0.0)
        m_y[0] = m_gain * (m_x[0] + 3.0 * m_x[1] + 3.0 * m_x[2] + m_x[3]) -
                 (m_a1 * m_y[3] + m_a2 * m_y[2] + m_a3 * m_y[1]);
    else
        m_y[0] = m_x[0];
    for (int i = 3; i > 0; --i) {
        m_x[i] = m_x[i - 1];
        m_y[i] = m_y[i - 1];
    }
    return m_y[0];
}

double cFilter::ApplyBoxcar(double x)
{
    // The length is always 1..1023 (SetLength refuses the rest) and the ring
    // never holds more than the length, so a full ring has a slot at the index.
    if (m_ringIndex >= m_length)
        m_ringIndex = 0;
    if (m_ring.size() < static_cast<size_t>(m_length))
        m_ring.push_back(x);
    else
        m_ring[static_cast<size_t>(m_ringIndex)] = x;
    const double mean = Mean();
    ++m_ringIndex;
    return mean;
}

// Third-order Butterworth, tau = 1 / (2 pi fc), bilinear transform without
// pre-warping. Computed even when the stage passes values through.
void cFilter::ComputeButterworth(double hertz)
{
    const double t = m_samplePeriod;
    if (hertz > 1.0 / (2.0 * t)) {
        m_bypass = 1.0;
    } else if (hertz < kMinimumCutoff) {
        hertz = kMinimumCutoff;
        m_bypass = 1.0;
    } else {
        m_bypass = 0.0;
    }
    m_cutoff = hertz;

    const double c = t * t * t;
    const double d = 1.0 / (kTwoPi * hertz);
    const double e = 4.0 * d * t * t;
    const double f = 8.0 * d * d * t;
    const double g3 = 8.0 * d * d * d;
    const double g = c + e + f + g3;
    m_gain = c / g;
    m_a1 = (c - e + f - g3) / g;
    m_a2 = (3.0 * c - e - f + 3.0 * g3) / g;
    m_a3 = (3.0 * c + e - f - 3.0 * g3) / g;
}

double cFilter::Mean() const
{
    if (m_ring.empty())
        return 0.0;
    double sum = 0.0;
    for (double value : m_ring)
        sum += value;
    return sum / static_cast<double>(m_ring.size());
}
