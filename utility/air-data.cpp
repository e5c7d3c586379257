// Standard-atmosphere and pitot formulas and their rate derivatives.
// Pressures in psi (inches of mercury inside), altitude in feet, speed in
// knots. The coefficients are fits; keep them exactly as they are.
#include <algorithm>
#include <cmath>

#include "utility/unit-tables.h"
#include "utility/units.h"

namespace {

constexpr double kInHgPerPsi = 2.036026;
constexpr double kPsiPerInHg = 0.4911528634703093;
constexpr double kSeaLevelInHg = 29.92126;
constexpr double kSeaLevelSoundKnots = 661.4748;
constexpr double kSupersonicKnots = 661.4749;  // threshold
constexpr double kSubsonicKnots = 1479.1026;   // 661.4748 / sqrt(0.2)
constexpr double kE = 2.718281828459045;
// Keeps the division by static pressure in TrueAirspeedFromQc finite when the sensor reads zero or
// less.
constexpr double kStaticFloorPsi = 0.0001;

// Mach polynomial rows above the subsonic ratio range.
struct MachRow {
    double below;  // upper ratio bound of the row
    double c[7];
};

// The pressure ratio at Mach 1, 1.2^3.5 = 1.89293: below it a closed formula gives Mach, from it
// on the polynomial rows do.
constexpr double kSubsonicRatio = 1.89293;

// Coefficients run from the constant term up to the sixth power of the ratio. The rows must stay
// in rising order of their bounds, because the first bound above the ratio decides.
const MachRow kMachRows[] = {
    {3.413275, {-3.662897303, 8.098654851, -6.383141232, 2.87487134, -0.741304703, 0.10273899, -0.005953868}},
    {5.640441, {-0.207402949, 1.021577695, -0.293819472, 0.063997478, -0.008595266, 0.000642772, -0.0000205276}},
    {INFINITY, {0.363512263, 0.445658399, -0.042535477, 0.003557575, -0.00019037, 0.0000057299, -0.0000000737}},
};

const MachRow& MachRowOf(double ratio)
{
    for (const MachRow& row : kMachRows)
        if (ratio < row.below)
            return row;
    // Reached for an infinite or NaN ratio, which is not less than even the INFINITY bound.
    return kMachRows[2];
}

}  // namespace

double StaticPressurePsi()
{
    return std::max(ConvertPressure(UNIT_BAR, UNIT_PSI, GetStaticPressure()), kStaticFloorPsi);
}

// Works down through pressure bands whose edges match the altitudes 36089, 65000 and 80000 feet in
// PressureFromAltitude; change both together. The result stays within -4000 to 100000 feet. Sea
// level, 29.92126 inHg, falls in the first formula: 29.92126^0.1902551 is about 1.90903, which
// times 76189.042 cancels 145447.2 and leaves about 0 feet.
double AltitudeFromPressure(double psi)
{
    const double p = psi * kInHgPerPsi;
    if (p > 34.50723)
        return -4000.0;
    if (p > 6.683306)
        return 145447.2 - 76189.042 * std::pow(p, 0.1902551);
    if (p > 1.6654)
        return 75612.1 - 20805.85 * std::log(p);
    if (p > 0.815527)
        return 705856.4 * std::pow(p, -0.0299) - 630173.3;
    if (p > 0.3218)
        return 715070.9 * std::pow(p, -0.0295) - 639385.5;
    return 100000.0;
}

// Inverts AltitudeFromPressure band by band, so each exponent is the reciprocal of the one there
// (5.2561 = 1 / 0.1902551). Beyond the end bands the pressure is held constant, which keeps it
// above zero.
double PressureFromAltitude(double h)
{
    double p;
    if (h < -4000.0)
        p = 34.50723;
    else if (h < 36089.0)
        p = std::pow((h - 145447.2) / -76189.042, 5.256100887702878);
    else if (h < 65000.0)
        p = std::pow(kE, (h - 75612.1) / -20805.85);
    else if (h < 80000.0)
        p = std::pow((h + 630173.3) / 705856.4, -33.44481605351171);
    else if (h < 100000.1)
        p = std::pow((h + 639385.5) / 715070.9, -33.898305084745765);
    else
        p = 0.3219;
    return kPsiPerInHg * p;
}

// Computes on the magnitude and puts the sign back at the end, so a negative qc gives a negative
// speed. At the branch limit, 26.7176 / 29.92126 + 1 is 1.89293; its 2/7 power is 1.2, and
// 1479.1026 * sqrt(0.2) gives 661.4748 knots, the speed of sound at sea level.
double CalibratedAirspeedFromQc(double qc)
{
    double a = std::fabs(qc * kInHgPerPsi);
    if (a < 4.78686e-7)
        return 0.0;
    a = std::min(a, 456.0610163);
    double v;
    if (a < 26.7176) {
        v = kSubsonicKnots * std::sqrt(std::pow(a / kSeaLevelInHg + 1.0, 0.2857142857142857) - 1.0);
    } else {
        static const double kC[7] = {-1228.225, 1173.8755, -350.57785, 61.34669, -6.0764471, 0.32277753, -0.007172018};
        const double s = std::sqrt(a);
        v = kC[6];
        // Horner's scheme from the highest coefficient down; the variable is the square root of
        // the pressure, not the pressure itself.
        for (int i = 5; i >= 0; --i)
            v = v * s + kC[i];
    }
    return qc < 0 ? -v : v;
}

double QcFromCalibratedAirspeed(double knots)
{
    double a = std::fabs(knots);
    if (a < 0.1)
        a = 0.0;
    a = std::min(a, 2315.0);
    double qc;
    if (a < kSupersonicKnots) {
        const double x = a / kSubsonicKnots;
        qc = (std::pow(x * x + 1.0, 3.5) - 1.0) * kSeaLevelInHg * kPsiPerInHg;
    } else {
        const double m = a / kSeaLevelSoundKnots;
        const double c = std::pow(6.0 / (7.0 * m * m - 1.0), 2.5);
        qc = (c * std::pow(a / 603.8411, 7.0) - 1.0) * kSeaLevelInHg * kPsiPerInHg;
    }
    return knots < 0 ? -qc : qc;
}

double MachFromPressureRatio(double r)
{
    bool negative = false;
    // A ratio between 0 and 1 is turned over and the Mach number negated: 0.5 becomes 2, and the
    // result is about -1.047.
    if (r < 1.0) {
        negative = true;
        if (r > 0.0)
            r = 1.0 / r;
        else if (r < -1.0)
            r = -r;
        else if (r < 0.0)
            r = -1.0 / r;
        else
            r = 0.0001;
    }
    double mach;
    if (r < kSubsonicRatio) {
        mach = std::sqrt(5.0 * (std::pow(r, 0.285714286) - 1.0));
    } else {
        const MachRow& row = MachRowOf(r);
        mach = 0.0;
        double power = 1.0;
        for (double c : row.c) {
            mach += c * power;
            power *= r;
        }
    }
    return negative ? -mach : mach;
}

// Squaring drops the sign, so a negative Mach number returns the reciprocal ratio, mirroring
// MachFromPressureRatio. Both formulas give 1.2^3.5 at Mach 1, so the switch makes no jump.
double PressureRatioFromMach(double mach)
{
    const double q = mach * mach;
    double r;
    if (std::fabs(mach) < 1.0)
        r = std::pow(q / 5.0 + 1.0, 3.5);
    else
        r = 1.2 * q * std::pow(7.2 * q / (7.0 * q - 1.0), 2.5);
    return mach < 0 ? 1.0 / std::max(r, 0.0001) : r;
}

double TrueAirspeedFromQc(double qc)
{
    const double ps = StaticPressurePsi();
    const double mach = MachFromPressureRatio((ps + qc) / ps);
    // Dividing by 0.2 * mach^2 + 1 turns the measured total temperature into the static one;
    // 38.96695 * sqrt(kelvin) is then the speed of sound in knots, about 661 at 288.15 K.
    return mach * 38.96695 * std::sqrt(GetTasTemperature() / (0.2 * mach * mach + 1.0));
}

double QcFromTrueAirspeed(double knots)
{
    // TrueAirspeedFromQc's formula solved for Mach: mach^2 = knots^2 / (38.967^2 * T - 0.2 *
    // knots^2), with this denominator in a.
    double a = GetTasTemperature() * 1518.432192 - 0.2 * knots * knots;
    // Keeps the division below finite while preserving the sign.
    if (std::fabs(a) < 0.0001)
        a = a < 0 ? -0.0001 : 0.0001;
    const double mach = knots * std::sqrt(1.0 / a);
    // No floor on the static pressure here.
    const double ps = ConvertPressure(UNIT_BAR, UNIT_PSI, GetStaticPressure());
    return PressureRatioFromMach(mach) * ps - ps;
}

// Chain rule: the slope of AltitudeFromPressure at this pressure times the pressure rate, so
// falling pressure gives a climb. Each factor is that band's derivative, for example -76189.042 *
// 0.1902551 = -14495.35. Outside the clamp the slope at the edge applies, so the rate does not
// drop to zero although the altitude itself stops there.
double AltitudeRateFromPressureRate(double psi, double psiRate)
{
    const double p = std::clamp(psi * kInHgPerPsi, 0.3219, 34.50723);
    double slope;
    if (p > 6.683306)
        slope = -14495.3538 * std::pow(p, -0.8097449);
    else if (p > 1.6654)
        slope = -20805.85 / p;
    else if (p > 0.815527)
        slope = -21105.10636 * std::pow(p, -1.0299);
    else
        slope = -21094.59155 * std::pow(p, -1.0295);
    return psiRate * kInHgPerPsi * slope;
}

// The same for PressureFromAltitude: every exponent is one less than there, and the leading factor
// carries the old exponent, as in 5.2561 / -76189.042 = -0.0000689876.
double PressureRateFromAltitudeRate(double feet, double feetRate)
{
    const double h = std::clamp(feet, -4000.0, 100000.0);
    double slope;
    if (h < 36089.0)
        slope = -0.00006898762275686415 * std::pow((h - 145447.2) / -76189.042, 4.256100887702878);
    else if (h < 65000.0)
        slope = -0.00004806340524419815 * std::pow(kE, (h - 75612.1) / -20805.85);
    else if (h < 80000.0)
        slope = -0.00004738189815026357 * std::pow((h + 630173.3) / 705856.4, -34.44481605351171);
    else
        slope = -0.000047405516130981925 * std::pow((h + 639385.5) / 715070.9, -34.898305084745765);
    return slope * feetRate * kPsiPerInHg;
}

double AirspeedRateFromQcRate(double qc, double qcRate)
{
    // Works in millibars (68.94759 per psi). The lower limit keeps the power of -0.5 below finite
    // at zero qc; the sign can go because the slope is the same for qc and -qc.
    const double a = std::clamp(std::fabs(qc * 68.94759), 0.00001621013, 3106.124);
    if (a < 904.747) {
        const double b = a / 1013.25 + 1.0;
        return std::pow(b, -0.7142857143) * 308.4515456 *
               std::pow((std::pow(b, 0.2857142857) - 1.0) * 2187769.7, -0.5) * qcRate * 68.94759;
    }
    // Back to inches of mercury, since this differentiates the square-root polynomial of
    // CalibratedAirspeedFromQc term by term. New coefficients there need new ones here: 184.04007
    // is 3 * 61.34669.
    const double d = a * 0.01450377 * kInHgPerPsi;
    const double s = std::sqrt(d);
    return (1173.8755 / (2.0 * s) - 350.57785 + 184.04007 * s / 2.0 - 12.1528942 * d +
            1.61388765 * s * s * s / 2.0 - 0.021516054 * d * d) *
           qcRate * kInHgPerPsi;
}

double QcRateFromAirspeedRate(double knots, double knotsRate)
{
    const double a = std::clamp(std::fabs(knots), 0.1, 1150.0);
    if (a < kSupersonicKnots)
        return std::pow(0.0000004570865 * a * a + 1.0, 2.5) * 0.003242 * a * knotsRate * 0.01450377;
    // This is 7 * m * m - 1 of QcFromCalibratedAirspeed, with m the speed over 661.4748 knots.
    const double c = 0.000015998211453529188 * a * a - 1.0;
    const double n = a / 603.8411;
    // Product rule on (6 / c)^2.5 * n^7, with the common factor (6 / c)^1.5 * n^6 taken out of
    // both terms.
    return (-420.0 * n * a / (875097.8220700799 * c * c) + (6.0 / c) * 7.0 / 603.8411) * std::pow(6.0 / c, 1.5) *
           std::pow(n, 6.0) * kSeaLevelInHg * knotsRate * kPsiPerInHg;
}

double MachRateFromRatioRate(double r, double ratioRate)
{
    r = std::max(r, 1.0);
    if (r < kSubsonicRatio)
        return std::pow(5.0 * std::pow(r, 0.285714286), -0.5) * 0.5 * 1.428571429 * std::pow(r, -0.714285714) *
               ratioRate;
    const MachRow& row = MachRowOf(r);
    double sum = 0.0;
    for (int k = 1; k <= 6; ++k)
        sum += row.c[k] * std::pow(r, k);
    return sum * 0.5 * std::pow(r, -0.5) * ratioRate;
}

double RatioRateFromMachRate(double mach, double machRate)
{
    const double q = mach * mach;
    if (mach < 1.0)
        return std::pow(q / 5.0 + 1.0, 2.5) * 3.5 * 0.4 * mach * machRate;
    return 1209.6 * q * mach * std::pow(7.2 * q / (7.0 * q - 1.0), 1.5) * machRate;
}
