/*
 * Computes the pressure that a column of gas or liquid adds between two heights. The setters check
 * values against kHeadLimits and keep them in the base units. Compute converts its pressures to Pa
 * and the temperature to K, asks GasDensity for the medium and for the ambient air, and multiplies
 * their difference by height and gravity. Gas densities come from two range tables whose factors
 * are multiplied. NaN marks a failure throughout, so a result's value needs a test as well as its
 * error code. The local gravity is one variable shared by all objects.
 */
#include "utility/head-correction.h"

#include <cmath>
#include <limits>

#include "utility/option.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Meters. A height no larger than this, either way, counts as zero and switches the correction
// off.
constexpr double kEnableHeight = 0.000001;
constexpr double kAmbientKelvin = 293.15;  // ambient air: dry air at 20 °C

double g_localGravity = kStandardGravity;

struct HeadLimitRecord {
    uint32_t key;
    double minimum;
    double maximum;
    sHeadUnits units;
};

// Minimum and maximum are in the row's first unit, the one the setters take; the other two units
// only tell a host's side what to convert to. A new bound must be given in that first unit.
const HeadLimitRecord kHeadLimits[] = {
    {HEAD_LIMIT_HEIGHT, -30.48, 30.48, {UNIT_METER, UNIT_CENTIMETER, UNIT_INCH}},
    {HEAD_LIMIT_DENSITY, 250.0, 1750.0, {UNIT_GRAMS_LITER, UNIT_KG_M3, UNIT_LBS_CUFT}},
    {HEAD_LIMIT_TEMPERATURE, 0.0, 100.0, {UNIT_CELSIUS, UNIT_CELSIUS, UNIT_FAHRENHEIT}},
    {HEAD_LIMIT_GRAVITY, 9.7536, 9.87552, {UNIT_M_S2, UNIT_M_S2, UNIT_FT_S2}},
};

// Null for an unknown key; the callers turn that into NaN or UNIT_NONE.
const HeadLimitRecord* FindLimit(uint32_t key)
{
    for (const HeadLimitRecord& row : kHeadLimits)
        if (row.key == key)
            return &row;
    return nullptr;
}

// Gas density = f1(P) x f2(P, T), P in Pa, T in K, from the first row whose
// upper bound is greater than P.
struct DensityRow {  // f1 = c1 P³ + c2 P² + c3 P + c4
    // Exclusive: a pressure equal to it belongs to the next row, so the rows must stay in
    // ascending order.
    double upper;
    double c1, c2, c3, c4;
};

enum eForm { LINEAR = 0, LOGARITHMIC = 1 };

struct CorrectionRow {  // f2 = (a + b T + c P) / (d T + 1 + e P) + f, or with ln T, ln P
    double upper;
    double a, b, c, d, e, f;
    int32_t form;
};

struct GasTables {
    DensityRow density[7];
    CorrectionRow correction[6];
};

// clang-format off
const GasTables kGasTables[2] = {
    // Nitrogen.
    {{
        {1000000.0,    0.0,               5.2310192626e-14,   1.233546498e-05,  0.0},
        {10000000.0,   -4.2716253815e-21, 6.345060624e-14,    1.2316125057e-05, 0.014483693206},
        {30000000.0,   -1.0545983601e-21, -5.9082638979e-14,  1.3848295605e-05, -6.2753992228},
        {100000000.0,  3.8006060606e-22,  -1.0890919913e-13,  1.2795388312e-05, 31.941857143},
        {200000000.0,  2.5847513597e-23,  -1.6790949883e-14,  4.689599223e-06,  275.21833566},
        {300000000.0,  4.677156177e-24,   -5.1557925407e-15,  2.5422750582e-06, 408.55717483},
        {1000000000.0, 2.9984097555e-25,  -8.5167743901e-16,  1.0816680136e-06, 579.06048217},
    }, {
        {100000.0,    83125.18521236876, -5.795452465875, -0.002101266961591665, 304.340433395572,
                      -0.0021210807203115006, 0.019116587001226995, LINEAR},
        {1000000.0,   101431092.5590058, -508048.82207449025, 0.9171682681586204, 371795.2842055544,
                      -2.536712981111212, 1.3675881657921456, LINEAR},
        {10000000.0,  8465028.57934092, -69.59212407136548, -0.1351401044794181, 30920.98154052944,
                      -0.1327327959589919, 0.0, LINEAR},
        {20000000.0,  4008139.0416310653, -615641.2894889361, -9434.846472995061, 3066.7495330322017,
                      -0.0014620438099384604, 0.5107667992849138, LOGARITHMIC},
        {20000000.0,  4008139.0416310653, -615641.2894889361, -9434.846472995061, 3066.7495330322017,
                      -0.0014620438099384604, 0.5107667992849138, LOGARITHMIC},
        {200000000.0, 22.888739783761554, -4.2006059870110874, 0.03855457911731447, 0.006933678265349595,
                      3.612398965463841e-08, 1.0014969886180112, LOGARITHMIC},
    }},
    // Dry air.
    {{
        {1000000.0,    -3.807923479415843e-21,  3.656076933208365e-14,  1.2776946473628044e-05, 0.0},
        {10000000.0,   -4.3234627799629464e-21, 8.428363661941073e-14,  1.2729199318173917e-05, 0.018863152447994004},
        {30000000.0,   -1.2576219057007499e-21, -5.1923809989260804e-14, 1.4682848772869106e-05, -9.018069039193538},
        {100000000.0,  4.0549210991133673e-22,  -1.1805421096620143e-13, 1.3912913042310823e-05, 29.720415178977625},
        {200000000.0,  2.7250606114442894e-23,  -1.781337430503822e-14,  4.983816953023059e-06,  299.21930722612603},
        {300000000.0,  4.942228372831357e-24,   -5.455403090706545e-15,  2.6896518026858224e-06, 442.24940933217397},
        {1000000000.0, 3.009036962388376e-25,   -8.878192385488955e-16,  1.1446713460936647e-06, 620.8617287016932},
    }, {
        {100000.0,    220093.63135799317, 44.43894556523942, -0.006273491780261134, 805.8135536607974,
                      -0.005945849211430786, -0.055102627970337985, LINEAR},
        {1000000.0,   1847421.0635227002, 4314.2684355601195, -0.08011930099090625, 6767.727962852376,
                      -0.048615159836849005, -0.6367770640918493, LINEAR},
        {10000000.0,  5249731.690645523, 9056.5467371152, -0.12824502434982799, 19167.72776404981,
                      -0.08693541893899948, -0.47824001363937707, LINEAR},
        {20000000.0,  1.2629020682680503, -0.7008612160297105, 0.07477036990290949, -0.009013499432530027,
                      4.99948089174647e-09, -0.03504143776152928, LOGARITHMIC},
        {40000000.0,  -3984634.739073159, 673215.1256397684, 15509.67936255235, -1379.9926663988472,
                      -0.004812017132414484, 1.1145952149822018, LOGARITHMIC},
        {200000000.0, 12.75687577557181, -2.4986457090254817, 0.07632895107667391, 0.002292004312344796,
                      2.561544525357114e-08, 0.968246727319275, LOGARITHMIC},
    }},
};
// clang-format on

double DensityFactor(const GasTables& gas, double p)
{
    // The first match wins: 500000 Pa takes the first row, 1000000 Pa the second. A NaN pressure
    // matches no row and ends in the NaN below.
    for (const DensityRow& row : gas.density)
        if (row.upper > p)
            return row.c1 * p * p * p + row.c2 * p * p + row.c3 * p + row.c4;
    return kNaN;
}

// The correction rows have their own bounds, so one pressure can use different row numbers in the
// two tables. They end below 200000000 Pa; at exactly that pressure no row matches and the result
// is NaN.
double CorrectionFactor(const GasTables& gas, double p, double t)
{
    for (const CorrectionRow& row : gas.correction) {
        if (row.upper > p) {
            // The logarithms enter the numerator only; the denominator keeps plain T and P.
            // Logarithmic rows start at 10000000 Pa, so ln never meets the zero pressure that
            // GasDensity lets through.
            const double x = row.form == LOGARITHMIC ? std::log(t) : t;
            const double y = row.form == LOGARITHMIC ? std::log(p) : p;
            return (row.a + row.b * x + row.c * y) / (row.d * t + 1.0 + row.e * p) + row.f;
        }
    }
    return kNaN;
}

}  // namespace

const MediaType kHeadMediaTypes[2] = {{0, "GAS", 603}, {1, "LIQUID", 605}};
const MediaType kHeadGasTypes[2] = {{0, "NITROGEN", 615}, {1, "DRY AIR", 616}};

double GetHeadLimitMin(uint32_t key)
{
    const HeadLimitRecord* row = FindLimit(key);
    return row ? row->minimum : kNaN;
}

double GetHeadLimitMax(uint32_t key)
{
    const HeadLimitRecord* row = FindLimit(key);
    return row ? row->maximum : kNaN;
}

// For the height: (30.48 + 30.48) x 0.000001 = 0.00006096 m. An unknown key gives NaN, which makes
// WithinHeadLimit refuse every value.
double GetHeadLimitTolerance(uint32_t key) { return (GetHeadLimitMax(key) - GetHeadLimitMin(key)) * 0.000001; }

sHeadUnits GetHeadUnits(uint32_t key)
{
    const HeadLimitRecord* row = FindLimit(key);
    return row ? row->units : sHeadUnits{UNIT_NONE, UNIT_NONE, UNIT_NONE};
}

bool WithinHeadLimit(uint32_t key, double value)
{
    const double tolerance = GetHeadLimitTolerance(key);
    // Written so that NaN is refused.
    return value >= GetHeadLimitMin(key) - tolerance && value <= GetHeadLimitMax(key) + tolerance;
}

// Takes effect for every cHeadCorrection at its next Compute; a refused value leaves the old
// gravity in place.
bool SetLocalGravity(double metersPerSecond2)
{
    if (!WithinHeadLimit(HEAD_LIMIT_GRAVITY, metersPerSecond2))
        return false;
    g_localGravity = metersPerSecond2;
    return true;
}

double GetLocalGravity() { return g_localGravity; }

// m_options has to be set before Reset runs, because Reset reads the option through it.
cHeadCorrection::cHeadCorrection() : m_options(cOption::GetInstance()) { Reset(); }

bool cHeadCorrection::Reset()
{
    m_media = MEDIA_GAS;
    m_gasType = GAS_NITROGEN;
    m_enabled = 0;
    m_height = 0.0;
    m_density = 1000.0;
    m_temperature = 20.0;
    // The option is read only here; a later SetMetric holds until the next Reset.
    m_metric = m_options->IsSet(OPTION_TOVO) ? 1 : 0;
    return true;
}

bool cHeadCorrection::SetMedia(unsigned media)
{
    if (media > MEDIA_LIQUID)
        return false;
    m_media = static_cast<uint8_t>(media);
    return true;
}

bool cHeadCorrection::SetGasType(unsigned gas)
{
    // This bound also keeps m_gasType a valid index into the two entries of kGasTables.
    if (gas > GAS_DRY_AIR)
        return false;
    m_gasType = static_cast<uint8_t>(gas);
    return true;
}

bool cHeadCorrection::SetEnabled(bool enabled)
{
    m_enabled = enabled ? 1 : 0;
    return true;
}

bool cHeadCorrection::SetMetric(unsigned metric)
{
    if (metric > 1)
        return false;
    m_metric = static_cast<uint8_t>(metric);
    return true;
}

// A refused height changes neither the height nor the enabled state. An accepted one overrides an
// earlier SetEnabled: 0.5 m switches the correction on, 0 m off. To keep a height but not use it,
// call SetEnabled(false) afterwards.
bool cHeadCorrection::SetHeight(double meters)
{
    if (!WithinHeadLimit(HEAD_LIMIT_HEIGHT, meters))
        return false;
    m_height = meters;
    m_enabled = std::fabs(meters) > kEnableHeight ? 1 : 0;
    return true;
}

bool cHeadCorrection::SetDensity(double kgPerM3)
{
    if (!WithinHeadLimit(HEAD_LIMIT_DENSITY, kgPerM3))
        return false;
    m_density = kgPerM3;
    return true;
}

// For gas this is 0 until a Compute has succeeded, since Reset and the setters do not calculate a
// density.
double cHeadCorrection::GetMediaDensity() const
{
    return m_media == MEDIA_LIQUID ? m_density : m_lastMediumDensity;
}

bool cHeadCorrection::SetTemperature(double celsius)
{
    if (!WithinHeadLimit(HEAD_LIMIT_TEMPERATURE, celsius))
        return false;
    m_temperature = celsius;
    return true;
}

// Works on its arguments; of the object it reads only the liquid density. That lets Compute ask
// for the ambient air through the same method, whatever medium is set.
cHeadCorrection::sResult cHeadCorrection::GasDensity(unsigned media, unsigned gas, double pascal,
                                                     double kelvin) const
{
    // Comes before the other tests: a liquid's density does not depend on pressure or temperature
    // here, so no range applies to it.
    if (media == MEDIA_LIQUID)
        return {m_density, HEAD_OK};
    if (gas > GAS_DRY_AIR)
        return {kNaN, HEAD_UNKNOWN_GAS};
    if (pascal > 200000000.0)
        return {kNaN, HEAD_ABOVE_2000_BAR};
    // 272.15 K is -1 °C and 374.15 K is 101 °C, one degree beyond what SetTemperature takes, so a
    // temperature accepted through its tolerance is not refused here.
    if (kelvin < 272.15)
        return {kNaN, HEAD_BELOW_1C};
    if (kelvin > 374.15)
        return {kNaN, HEAD_ABOVE_101C};
    // Below zero the first row's polynomial would give a negative density; at zero it gives 0 for
    // both gases.
    if (pascal < 0.0)
        pascal = 0.0;
    const GasTables& tables = kGasTables[gas];
    // Nitrogen at 100000 Pa and 293.15 K: the first density row gives about 1.2341, the second
    // correction row about 0.9316, together about 1.150 kg/m³.
    return {DensityFactor(tables, pascal) * CorrectionFactor(tables, pascal, kelvin), HEAD_OK};
}

// Does not look at the enabled flag; the caller asks IsEnabled. Example: a liquid of 1000 kg/m³, 1
// m, standard gravity and 1 bar ambient: air is about 1.19 kg/m³, so 998.81 x 9.80665 is about
// 9795 Pa, or 0.09795 bar. A negative height turns the sign.
cHeadCorrection::sResult cHeadCorrection::Compute(double mediumBar, double ambientBar)
{
    const double medium = ConvertFixedUnits(UNIT_BAR, UNIT_PASCAL, mediumBar);
    const double ambient = ConvertFixedUnits(UNIT_BAR, UNIT_PASCAL, ambientBar);
    const double kelvin = ConvertFixedUnits(UNIT_CELSIUS, UNIT_KELVIN, m_temperature);

    const sResult mediumDensity = GasDensity(m_media, m_gasType, medium, kelvin);
    // Both tests are needed: a NaN input, or a pressure that matches no table row, comes back as
    // NaN with HEAD_OK.
    if (mediumDensity.error != HEAD_OK || std::isnan(mediumDensity.value))
        return mediumDensity;
    // The air's temperature is fixed; m_temperature belongs to the medium alone.
    const sResult airDensity = GasDensity(MEDIA_GAS, GAS_DRY_AIR, ambient, kAmbientKelvin);
    if (airDensity.error != HEAD_OK || std::isnan(airDensity.value))
        return airDensity;

    // Stored only once both densities are good, so a failed call leaves GetMediaDensity at the
    // last good value.
    m_lastMediumDensity = mediumDensity.value;
    const double pascal = (mediumDensity.value - airDensity.value) * m_height * g_localGravity;
    return {ConvertFixedUnits(UNIT_PASCAL, UNIT_BAR, pascal), HEAD_OK};
}
