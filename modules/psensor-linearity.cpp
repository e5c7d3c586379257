// cPSensor: the linearity correction, a piecewise-linear function of 11
// breakpoints and 10 segments, its tables, and the calculation of new lines
// from entered points.
#include "modules/psensor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Unsigned like the indices, so a single upper check also refuses a negative argument, which
// converts to a huge number.
constexpr unsigned kPoints = cPSensor::kLinearityPoints;
constexpr unsigned kSegments = cPSensor::kLinearitySegments;
// Marks a bad index in the table getters. The getters of entered points return 0.0 instead, which
// looks the same as a stored zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kTrueMargin = 0.05;       // of the span beyond the range ends
constexpr double kActualBand = 0.0005;     // of the span around a new true pressure
constexpr double kEntryTolerance = 1e-6;   // of the span, widening the entry windows
// Lower limit of both divisors in ComputeCorrectedActual, which keeps zero and negative ones out.
constexpr double kMinCorrectionSlope = 0.9;
constexpr double kSegmentCheck = 0.01;     // of the span, allowed jump at a breakpoint

// A NaN fails both comparisons and so lies in no window.
bool IsWithin(double value, double low, double high) { return value >= low && value <= high; }
} // namespace

// ---- Table access ----

bool cPSensor::SetLinearityPoints(int count)
{
    // Three is also the least number of complete pairs CalculateLinearity accepts.
    if (count < 3 || count > kLinearityPoints)
        return false;
    m_linearity.points = count;
    return true;
}

bool cPSensor::SetFactoryLinearityPoints(int count)
{
    if (count < 3 || count > kLinearityPoints)
        return false;
    m_linearity.factoryPoints = count;
    return true;
}

bool cPSensor::SetLinearitySegment(unsigned index, double bar)
{
    return StoreField(m_linearity.user.breakpoints, index, eModuleField::kLinearityBreakpoint, bar);
}
double cPSensor::GetLinearitySegment(unsigned index) const { return ReadAt(m_linearity.user.breakpoints, index, kNaN); }

bool cPSensor::SetLinearitySegmentInDisplay(unsigned index, double value)
{
    // The tables hold bar, so a value in display-0 units is converted before it is stored.
    return StoreField(m_linearity.user.breakpoints, index, eModuleField::kLinearityBreakpoint, FromDisplay0(value));
}

double cPSensor::GetLinearitySegmentInDisplay(unsigned index) const
{
    return index < kPoints ? ToDisplay0(m_linearity.user.breakpoints[index]) : kNaN;
}

bool cPSensor::SetLinearitySlope(unsigned index, double slope)
{
    // A slope is a ratio without a unit and needs no display variant, unlike breakpoints and
    // intercepts.
    return StoreField(m_linearity.user.slopes, index, eModuleField::kLinearitySlope, slope);
}
double cPSensor::GetLinearitySlope(unsigned index) const { return ReadAt(m_linearity.user.slopes, index, kNaN); }
bool cPSensor::SetLinearityIntercept(unsigned index, double bar)
{
    return StoreField(m_linearity.user.intercepts, index, eModuleField::kLinearityIntercept, bar);
}
double cPSensor::GetLinearityIntercept(unsigned index) const
{
    return ReadAt(m_linearity.user.intercepts, index, kNaN);
}

bool cPSensor::SetLinearityInterceptInDisplay(unsigned index, double value)
{
    return StoreField(m_linearity.user.intercepts, index, eModuleField::kLinearityIntercept, FromDisplay0(value));
}

double cPSensor::GetLinearityInterceptInDisplay(unsigned index) const
{
    // There is one intercept fewer than breakpoints, so index 10 is already out of range here.
    return index < kSegments ? ToDisplay0(m_linearity.user.intercepts[index]) : kNaN;
}

bool cPSensor::SetFactoryLinearitySegment(unsigned index, double bar)
{
    return StoreField(m_linearity.factory.breakpoints, index, eModuleField::kLinearityBreakpoint, bar);
}
double cPSensor::GetFactoryLinearitySegment(unsigned index) const
{
    return ReadAt(m_linearity.factory.breakpoints, index, kNaN);
}
bool cPSensor::SetFactoryLinearitySlope(unsigned index, double slope)
{
    return StoreField(m_linearity.factory.slopes, index, eModuleField::kLinearitySlope, slope);
}
double cPSensor::GetFactoryLinearitySlope(unsigned index) const
{
    return ReadAt(m_linearity.factory.slopes, index, kNaN);
}
bool cPSensor::SetFactoryLinearityIntercept(unsigned index, double bar)
{
    return StoreField(m_linearity.factory.intercepts, index, eModuleField::kLinearityIntercept, bar);
}
double cPSensor::GetFactoryLinearityIntercept(unsigned index) const
{
    return ReadAt(m_linearity.factory.intercepts, index, kNaN);
}

bool cPSensor::SetTruePressure(unsigned index, double bar)
{
    // For a range of 0 to 10 this accepts -0.5 to 10.5.
    const double margin = kTrueMargin * GetRangeSpan();
    if (index >= kPoints || !IsWithin(bar, m_range.min - margin, m_range.max + margin))
        return false;
    // GetLinearitySegmentFor takes the first point not below its argument and so needs rising
    // values. Just the point before is compared, so fill the table from index 0 upwards; equal
    // neighbours are accepted.
    if (index > 0 && !(bar >= m_linearity.truePressures[index - 1]))
        return false;
    m_linearity.truePressures[index] = bar;
    return true;
}

double cPSensor::GetTruePressure(unsigned index) const { return ReadAt(m_linearity.truePressures, index, kNaN); }

bool cPSensor::SetActualPressure(unsigned index, double bar)
{
    if (index >= kPoints)
        return false;
    // The window is centred on the true pressure of the same index, which therefore has to be set
    // first. A true pressure of 5 in a range of 0 to 10 allows 4.85 to 5.15.
    const double truePressure = m_linearity.truePressures[index];
    if (!IsWithin(bar, truePressure * 0.99 - OnePercentOfSpan(), truePressure * 1.01 + OnePercentOfSpan()))
        return false;
    m_linearity.actualPressures[index] = bar;
    return true;
}

double cPSensor::GetActualPressure(unsigned index) const { return ReadAt(m_linearity.actualPressures, index, kNaN); }
double cPSensor::GetCorrectedActualPressure(unsigned index) const
{
    // Holds the results of the last successful ComputeCorrectedActual.
    return ReadAt(m_linearity.correctedActual, index, kNaN);
}

// ---- Entered points ----

bool cPSensor::SetNewTruePressure(unsigned index, double bar)
{
    // Widens the window by 0.00001 for a span of 10, so that a value typed exactly at a limit is
    // not lost to rounding.
    const double tolerance = kEntryTolerance * GetRangeSpan();
    if (index >= kPoints
        || !IsWithin(bar, GetNewTruePressureLowerLimit(index) - tolerance,
                     GetNewTruePressureUpperLimit(index) + tolerance))
        return false;
    m_linearity.entries[index].truePressure = bar;
    // Storing a true pressure also marks it as entered.
    m_linearity.entries[index].trueEntered = true;
    return true;
}

bool cPSensor::SetNewTruePressureNominal(unsigned index, double bar)
{
    if (index >= kPoints)
        return false;
    // Skips the window of SetNewTruePressure but marks the point as entered all the same.
    m_linearity.entries[index].truePressure = bar;
    m_linearity.entries[index].trueEntered = true;
    return true;
}

bool cPSensor::SetNewTruePressureEntered(unsigned index, bool entered)
{
    if (index >= kPoints)
        return false;
    // Withdrawing the mark keeps the number; CalculateLinearity then ignores the pair.
    m_linearity.entries[index].trueEntered = entered;
    return true;
}

bool cPSensor::IsNewTruePressureEntered(unsigned index) const
{
    return index < kPoints && m_linearity.entries[index].trueEntered;
}
double cPSensor::GetNewTruePressure(unsigned index) const
{
    return index < kPoints ? m_linearity.entries[index].truePressure : 0.0;
}

double cPSensor::GetNewTruePressureInDisplay(unsigned index) const
{
    return index < kPoints ? ToDisplay0(m_linearity.entries[index].truePressure) : 0.0;
}

double cPSensor::GetNewTruePressureLowerLimit(unsigned index) const
{
    if (index >= kPoints)
        return 0.0;
    const double margin = kTrueMargin * GetRangeSpan();
    // The first and last points are tied to the range ends: for 0 to 10 the first may lie from
    // -0.5 to 0.5 and the last from 9.5 to 10.5. Which point is last depends on the point count,
    // so with 5 points it is index 4.
    if (index == 0)
        return m_range.min - margin;
    if (static_cast<int>(index) == m_linearity.points - 1)
        return m_range.min + 0.95 * GetRangeSpan();
    // An inner point may not pass its nearest entered neighbour below. Stopping at 1 keeps the
    // unsigned counter from wrapping; entry 0 is the fallback, entered or not.
    for (unsigned i = index - 1; i >= 1; --i)
        if (m_linearity.entries[i].trueEntered)
            return m_linearity.entries[i].truePressure;
    return m_linearity.entries[0].truePressure;
}

double cPSensor::GetNewTruePressureUpperLimit(unsigned index) const
{
    if (index >= kPoints)
        return 0.0;
    const double margin = kTrueMargin * GetRangeSpan();
    if (index == 0)
        return m_range.min + margin;
    if (static_cast<int>(index) == m_linearity.points - 1)
        return m_range.max + margin;
    // The same search upwards, with entry 10 as the fallback, entered or not.
    for (unsigned i = index + 1; i <= 9; ++i)
        if (m_linearity.entries[i].trueEntered)
            return m_linearity.entries[i].truePressure;
    return m_linearity.entries[10].truePressure;
}

bool cPSensor::SetNewActualPressure(unsigned index, double bar)
{
    const double tolerance = kEntryTolerance * GetRangeSpan();
    if (index >= kPoints
        || !IsWithin(bar, GetNewActualPressureLowerLimit(index) - tolerance,
                     GetNewActualPressureUpperLimit(index) + tolerance))
        return false;
    // Unlike SetNewTruePressure this leaves the mark alone; the pair counts only after
    // SetNewActualPressureEntered.
    m_linearity.entries[index].actual = bar;
    return true;
}

bool cPSensor::SetNewActualPressureEntered(unsigned index, bool entered)
{
    if (index >= kPoints)
        return false;
    m_linearity.entries[index].actualEntered = entered;
    return true;
}

bool cPSensor::IsNewActualPressureEntered(unsigned index) const
{
    return index < kPoints && m_linearity.entries[index].actualEntered;
}
double cPSensor::GetNewActualPressure(unsigned index) const
{
    return index < kPoints ? m_linearity.entries[index].actual : 0.0;
}

double cPSensor::GetNewActualPressureInDisplay(unsigned index) const
{
    return index < kPoints ? ToDisplay0(m_linearity.entries[index].actual) : 0.0;
}

double cPSensor::GetNewActualPressureLowerLimit(unsigned index) const
{
    // The window follows the entered true pressure, so that comes first: 5 with a span of 10
    // allows 4.995 to 5.005, plus the entry tolerance.
    return index < kPoints ? m_linearity.entries[index].truePressure - kActualBand * GetRangeSpan() : 0.0;
}

double cPSensor::GetNewActualPressureUpperLimit(unsigned index) const
{
    return index < kPoints ? m_linearity.entries[index].truePressure + kActualBand * GetRangeSpan() : 0.0;
}

bool cPSensor::ClearLinearityEntries()
{
    // Drops the numbers and both marks of the entries; the tables in use stay as they are.
    m_linearity.entries = {};
    return true;
}

// ---- Operations ----

unsigned cPSensor::GetLinearitySegmentFor(double x) const
{
    // The search runs over the true pressures, not the breakpoints. With points 0, 1, ... 10, an x
    // of 2.5 stops at index 3. Anything above the last point, and a NaN, gets the last segment, so
    // the result is always a valid segment index.
    for (unsigned i = 0; i < kPoints; ++i)
        if (x <= m_linearity.truePressures[i])
            return i < kSegments ? i : kSegments - 1;
    return kSegments - 1;
}

double cPSensor::GetLinearitySlopeAt(double x) const { return m_linearity.user.slopes[GetLinearitySegmentFor(x)]; }
double cPSensor::GetLinearityInterceptAt(double x) const
{
    return m_linearity.user.intercepts[GetLinearitySegmentFor(x)];
}

namespace {

// Evenly spaced breakpoints over the range, identity lines.
template <typename tLines>
void SetIdentity(tLines& lines, double rangeMin, double span)
{
    // A fresh object resets the slopes and intercepts; the breakpoints are then spread over the
    // range, for 0 to 20 at 0, 2, ... 20.
    lines = tLines();
    for (unsigned i = 0; i < kPoints; ++i)
        lines.breakpoints[i] = rangeMin + i * span / 10.0;
}

} // namespace

bool cPSensor::SetDefaultLinearity()
{
    // The point count, the true and actual pressures and the entries are not touched.
    SetIdentity(m_linearity.user, m_range.min, GetRangeSpan());
    return true;
}

bool cPSensor::SetDefaultFactoryLinearity()
{
    SetIdentity(m_linearity.factory, m_range.min, GetRangeSpan());
    return true;
}

bool cPSensor::TransferFactoryToLinearity()
{
    m_linearity.points = m_linearity.factoryPoints;
    for (unsigned i = 0; i < kPoints; ++i) {
        const double breakpoint = m_linearity.factory.breakpoints[i];
        m_linearity.user.breakpoints[i] = breakpoint;
        // The true pressure goes in before the actual one, whose window is built around it. Both
        // results are ignored: a refused breakpoint leaves the old pressure in that place, though
        // the line table has already taken it.
        SetTruePressure(i, breakpoint);
        SetActualPressure(i, breakpoint);
    }
    m_linearity.user.slopes = m_linearity.factory.slopes;
    m_linearity.user.intercepts = m_linearity.factory.intercepts;
    // Zero and span are limited to the user windows. Both calls run before the results are
    // combined, so a refused zero does not stop the span. On false the lines are already copied
    // and stay so.
    const bool zero = SetZero(m_calibration.factoryZero);
    const bool span = SetSpan(m_calibration.factorySpan);
    return zero && span;
}

bool cPSensor::TransferLinearityToFactory()
{
    m_linearity.factoryPoints = m_linearity.points;
    m_linearity.factory = m_linearity.user;
    // Assigned directly, without the window checks of the opposite direction, so this transfer
    // cannot be refused.
    m_calibration.factoryZero = m_calibration.zero;
    m_calibration.factorySpan = m_calibration.span;
    return true;
}

bool cPSensor::CopySegmentsToTruePoints()
{
    m_linearity.points = kLinearityPoints;
    for (unsigned i = 0; i < kPoints; ++i) {
        // True and actual start out equal, so the points show no deviation. The values are written
        // directly, without the order and window checks of the setters.
        m_linearity.truePressures[i] = m_linearity.user.breakpoints[i];
        m_linearity.actualPressures[i] = m_linearity.user.breakpoints[i];
    }
    return true;
}

bool cPSensor::ComputeCorrectedActual()
{
    // Works on a copy, so a refusal at a later point leaves the old results whole. Places beyond
    // the point count keep their old values.
    double corrected[kPoints];
    std::copy(std::begin(m_linearity.correctedActual), std::end(m_linearity.correctedActual), corrected);
    const int count = std::min(m_linearity.points, kLinearityPoints);
    for (int i = 0; i < count; ++i) {
        if (!(m_calibration.span >= kMinCorrectionSlope))
            return false;
        // Takes the user zero and span out of the reading: 5.05 with zero 0.05 and span 1 gives
        // 5.0.
        const double a = (m_linearity.actualPressures[i] - m_calibration.zero) / m_calibration.span;
        unsigned segment = GetLinearitySegmentFor(a);
        // n points bound n - 1 segments, so with 5 points segment 3 is the highest used.
        if (count >= 2)
            segment = std::min(segment, static_cast<unsigned>(count - 2));
        if (!(m_linearity.user.slopes[segment] >= kMinCorrectionSlope))
            return false;
        // Solves the segment's line for its input: 5.0 with intercept 0.1 and slope 0.98 gives
        // 5.0.
        corrected[i] = (a - m_linearity.user.intercepts[segment]) / m_linearity.user.slopes[segment];
    }
    std::copy(std::begin(corrected), std::end(corrected), m_linearity.correctedActual);
    return true;
}

bool cPSensor::AdjustSegmentTwoPoint(double lowReference, double lowReading, double highReference, double highReading)
{
    const unsigned segment = GetLinearitySegmentFor(highReference);
    // Rules out a division by a tiny or zero spread; the negated test refuses a NaN too.
    if (!(std::fabs(highReading - lowReading) >= kMinTwoPointSpread))
        return false;
    const double gain = (highReference - lowReference) / (highReading - lowReading);
    const double intercept = m_linearity.user.intercepts[segment] * gain + (lowReference - gain * lowReading);
    // For a range of 0 to 10 the intercept may reach 0.1 either way. Nothing is stored before this
    // check has passed.
    if (!IsWithin(intercept, -OnePercentOfSpan(), OnePercentOfSpan()))
        return false;
    m_linearity.user.intercepts[segment] = intercept;
    m_linearity.user.slopes[segment] = gain;
    return true;
}

// ---- The calculation ----

bool cPSensor::FailLinearity(const char* message)
{
    // Always false, so a caller can report and leave in one statement.
    PushError(ERR_FAILED_COMMAND, message);
    return false;
}

// Collects the complete pairs, fits lines between them, matches points to the old breakpoints and
// combines old and new lines. It works on local copies and writes the tables after the last check,
// so a failure leaves the correction in use unchanged.
bool cPSensor::CalculateLinearity()
{
    static const char* const kEnterAll = "Linearity Correction Failure: Enter all data first";
    static const char* const kRestoreFactory = "Linearity Correction Failure: restore factory";
    static const char* const kSegmentFailure = "Linearity Correction Failure: segment check";

    // The complete pairs, in display-0 units.
    double trueValues[kPoints];
    double actualValues[kPoints];
    // Complete pairs are packed: if entries 0, 3 and 10 are complete they become points 0, 1 and
    // 2. Every point number below is such a packed one, not an entry index.
    unsigned count = 0;
    for (unsigned i = 0; i < kPoints; ++i)
        if (m_linearity.entries[i].trueEntered && m_linearity.entries[i].actualEntered) {
            trueValues[count] = ToDisplay0(m_linearity.entries[i].truePressure);
            actualValues[count] = ToDisplay0(m_linearity.entries[i].actual);
            ++count;
        }
    if (count < 3)
        return FailLinearity(kEnterAll);

    // The lines in use, in display-0 units.
    sLines previous;
    for (unsigned s = 0; s < kPoints; ++s)
        previous.breakpoints[s] = ToDisplay0(m_linearity.user.breakpoints[s]);
    for (unsigned s = 0; s < kSegments; ++s) {
        previous.slopes[s] = m_linearity.user.slopes[s];
        previous.intercepts[s] = ToDisplay0(m_linearity.user.intercepts[s]);
    }

    // The entered readings with the old correction taken out.
    auto line = [&previous](unsigned s, double x) { return x * previous.slopes[s] + previous.intercepts[s]; };
    double raw[kPoints];
    for (unsigned p = 0; p < count; ++p) {
        const double v = actualValues[p];
        // A reading that stays below no line end belongs to the last segment.
        unsigned used = kSegments - 1;
        // Neighbouring lines may differ slightly at their common breakpoint, so the reading counts
        // as below it when it is below either line there. The first breakpoint found decides.
        for (unsigned j = 0; j + 1 < kSegments; ++j)
            if (v < line(j, previous.breakpoints[j + 1]) || v < line(j + 1, previous.breakpoints[j + 1])) {
                used = j + 1;
                break;
            }
        // 5.1 on a line of slope 1.02 and intercept 0 gives 5.0. A slope of 0 gives no finite
        // value; every raw value becomes a breakpoint later and is refused by the finite check
        // there.
        raw[p] = (v - previous.intercepts[used]) / previous.slopes[used];
    }

    // The line through each pair of neighbouring points. Two points with
    // the same reading give no line.
    double pairSlope[kPoints - 1];
    double pairIntercept[kPoints - 1];
    for (unsigned k = 0; k + 1 < count; ++k) {
        const double rise = actualValues[k + 1] - actualValues[k];
        // Exact zero is tested because it is the divisor of the next step.
        if (rise == 0.0)
            return FailLinearity(kSegmentFailure);
        // The line leads from reading to true pressure: readings 0.1 and 10.1 for 0 and 10 give
        // slope 1 and intercept -0.1. It uses the readings as entered, with the old correction
        // still in them.
        pairSlope[k] = (trueValues[k + 1] - trueValues[k]) / rise;
        pairIntercept[k] = trueValues[k] - actualValues[k] * pairSlope[k];
    }

    // Every segment against every point by distance, nearest first; the
    // exchange sort keeps equal distances in segment, point order.
    struct sMatch {
        // Counts breakpoints here, 0 to 10, one more than there are lines.
        unsigned segment;
        unsigned point;
        double distance;
    };
    sMatch matches[kPoints * kPoints];
    unsigned matchCount = 0;
    for (unsigned s = 0; s < kPoints; ++s)
        for (unsigned p = 0; p < count; ++p)
            matches[matchCount++] = {s, p, std::fabs(previous.breakpoints[s] - raw[p])};
    // At most 121 matches, so about 7260 comparisons. Swapping on strictly greater alone is what
    // keeps ties in order.
    for (unsigned pass = 0; pass + 1 < matchCount; ++pass)
        for (unsigned i = 0; i + 1 < matchCount - pass; ++i)
            if (matches[i].distance > matches[i + 1].distance)
                std::swap(matches[i], matches[i + 1]);

    // Each point in turn takes its nearest free segment.
    double breakpoints[kPoints];
    // Breakpoints that no point takes keep their old place.
    std::copy(std::begin(previous.breakpoints), std::end(previous.breakpoints), breakpoints);
    int map[kPoints];
    // -1 marks a breakpoint still free.
    std::fill(std::begin(map), std::end(map), -1);
    bool pointTaken[kPoints] = {};
    // Earlier points choose first. With breakpoints at 0, 1, ... 10, raw values 2.1 and 2.4 both
    // lie nearest to 2; the first takes it and the second moves on to 3.
    for (unsigned p = 0; p < count; ++p)
        for (unsigned m = 0; m < matchCount; ++m) {
            const sMatch& match = matches[m];
            if (match.point == p && map[match.segment] < 0 && !pointTaken[p]) {
                breakpoints[match.segment] = raw[p];
                map[match.segment] = static_cast<int>(p);
                pointTaken[p] = true;
                break;
            }
        }
    // Noted now, because the filling below overwrites the -1 that marks a free breakpoint.
    bool assigned[kPoints];
    for (unsigned s = 0; s < kPoints; ++s)
        assigned[s] = map[s] >= 0;

    // Free segments take the line of the point below the next assigned one.
    int current = -1;
    // Starts from the point on the highest taken breakpoint; free ones above it get that same
    // point.
    for (int s = kPoints - 1; s >= 0; --s)
        if (assigned[s]) {
            current = map[s];
            break;
        }
    // With three points on breakpoints 0, 5 and 10 the map becomes 0,0,0,0,0,1,1,1,1,1,2. Passing
    // a taken breakpoint lowers current by one; the floor of 0 serves free breakpoints below the
    // first point.
    for (int s = kPoints - 1; s >= 0; --s) {
        if (assigned[s])
            --current;
        else
            map[s] = std::max(current, 0);
    }

    // The map must rise with the segments.
    for (unsigned s = 0; s < kSegments; ++s)
        if (map[s] < 0 || map[s + 1] < map[s])
            return FailLinearity(kRestoreFactory);
    if (map[kSegments] < 0 || map[kSegments] > static_cast<int>(kSegments))
        return FailLinearity(kRestoreFactory);

    // New lines. A segment mapped to the last point has no pair above it
    // and continues the last pair's line.
    const int lastPair = static_cast<int>(count) - 2;
    double slopes[kSegments];
    double intercepts[kSegments];
    for (unsigned s = 0; s < kSegments; ++s) {
        // Three points make pairs 0 and 1, so a segment mapped to point 2 uses pair 1.
        const int pair = std::min(map[s], lastPair);
        // The pair's line corrects readings that already went through the old line, so the slopes
        // multiply: 1.01 and 0.99 give 0.9999.
        slopes[s] = previous.slopes[s] * pairSlope[pair];
        intercepts[s] = previous.intercepts[s] + pairIntercept[pair];
    }

    // Neighbouring lines meet within 1 % of span at each breakpoint, and
    // nothing infinite or not-a-number goes into the tables.
    const double limit = kSegmentCheck * (ToDisplay0(m_range.max) - ToDisplay0(m_range.min));
    for (unsigned s = 0; s < kPoints; ++s)
        if (!std::isfinite(breakpoints[s]))
            return FailLinearity(kSegmentFailure);
    for (unsigned s = 0; s < kSegments; ++s)
        if (!std::isfinite(slopes[s]) || !std::isfinite(intercepts[s]))
            return FailLinearity(kSegmentFailure);
    // Covers the nine inner breakpoints, 1 to 9; the two outer ones have a line on one side only.
    for (unsigned i = 0; i + 1 < kSegments; ++i) {
        const double x = breakpoints[i + 1];
        // Slopes 1.00 and 1.01 without intercepts differ by 0.05 at x = 5, which passes for a
        // limit of 0.1.
        const double jump = (slopes[i] * x + intercepts[i]) - (slopes[i + 1] * x + intercepts[i + 1]);
        // Written as a negated comparison so that a NaN jump fails as well.
        if (!(std::fabs(jump) <= limit))
            return FailLinearity(kSegmentFailure);
    }

    // Store in bar.
    m_linearity.previous = previous;
    for (unsigned s = 0; s < kPoints; ++s)
        m_linearity.user.breakpoints[s] = FromDisplay0(breakpoints[s]);
    for (unsigned s = 0; s < kSegments; ++s) {
        // Slopes have no unit and go back unconverted.
        m_linearity.user.slopes[s] = slopes[s];
        m_linearity.user.intercepts[s] = FromDisplay0(intercepts[s]);
    }
    return true;
}
