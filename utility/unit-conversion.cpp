// Conversion between unit codes, rate conversion and the unit keyword parser.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "utility/typed-number.h"
#include "utility/unit-tables.h"
#include "utility/units.h"

namespace {

// Standard sea level in bar.
constexpr double kStandardAtmosphereBar = 1.01325;

// Base unit of each kind (index = kind); 16 bar for the rest.
constexpr unsigned kBaseUnitOfKind[] = {
    UNIT_BAR,  UNIT_FEET, UNIT_KNOTS, UNIT_BAR,          UNIT_SEC, UNIT_CELSIUS,
    UNIT_METER, UNIT_BAR, UNIT_BAR,   UNIT_GRAMS_LITER,  UNIT_M_S2, UNIT_BAR,
};

// A kind past the end of the table gives bar instead of reading beyond it.
unsigned BaseUnitOfKind(unsigned kind)
{
    return kind < sizeof(kBaseUnitOfKind) / sizeof(kBaseUnitOfKind[0]) ? kBaseUnitOfKind[kind] : UNIT_BAR;
}

// Turns a display code into the unit that display shows now. The distance from UNIT_DISPLAY0 is
// the display number, so the three display codes must stay consecutive; other codes pass through.
unsigned DisplayUnit(int channel, unsigned code)
{
    return code >= UNIT_DISPLAY0 && code <= UNIT_DISPLAY2 ? GetActiveUnit(channel, code - UNIT_DISPLAY0) : code;
}

// x / factor(from) x factor(to) when both codes are rows of the kind.
double ConvertByFactor(unsigned kind, unsigned from, unsigned to, double x)
{
    const UnitRecord* a = FindUnitRecord(from);
    const UnitRecord* b = FindUnitRecord(to);
    if (!a || !b || a->kind != kind || b->kind != kind || !a->name || !b->name)
        return x;
    // A factor says how many of the unit make one base unit, so the division comes first. With
    // factors 1 and 1000, a value of 2 becomes 2 / 1 × 1000 = 2000.
    return x / a->factor * b->factor;
}

// The sea-level standard pressure in psi.
double StandardPressurePsi() { return ConvertUnits(0, UNIT_BAR, UNIT_PSI, kStandardAtmosphereBar); }

// A pressure in bar from a user unit's base value, and back.
bool IsUserUnitBaseConverted(unsigned base) { return base == UNIT_PASCAL || base == UNIT_PSI || base == UNIT_BAR; }

// Two codes below UNIT_USER1 need neither the channel nor a user setting, so their factors are
// enough. One code at or above it sends the pair through ConvertSpecialPressure.
double PressurePair(int channel, unsigned from, unsigned to, double x)
{
    if (from < UNIT_USER1 && to < UNIT_USER1)
        return ConvertPressure(from, to, x);
    return ConvertSpecialPressure(channel, from, to, x);
}

using tConverter = double (*)(int channel, unsigned from, unsigned to, double x);

// Gives a converter that needs no channel the signature of tConverter, so that it fits into
// kKindPairs. The function is a template argument, which makes each instance an ordinary function
// pointer.
template <double (*F)(unsigned, unsigned, double)>
double ChannelFree(int, unsigned from, unsigned to, double x)
{
    return F(from, to, x);
}

// A row holds for one direction only: pressure to altitude and altitude to pressure are two rows
// with two converters.
struct KindPair {
    unsigned from;
    unsigned to;
    tConverter convert;
};

// Tried in order; a pair that is not listed leaves the value unchanged.
const KindPair kKindPairs[] = {
    {UNIT_KIND_PRESSURE, UNIT_KIND_PRESSURE, PressurePair},
    {UNIT_KIND_TIME, UNIT_KIND_TIME, ChannelFree<ConvertTime>},
    {UNIT_KIND_ALTITUDE, UNIT_KIND_ALTITUDE, ChannelFree<ConvertAltitude>},
    {UNIT_KIND_SPEED, UNIT_KIND_SPEED, ChannelFree<ConvertSpeed>},
    {UNIT_KIND_PRESSURE, UNIT_KIND_ALTITUDE, ChannelFree<PressureToAltitude>},
    {UNIT_KIND_ALTITUDE, UNIT_KIND_PRESSURE, ChannelFree<AltitudeToPressure>},
    {UNIT_KIND_PRESSURE, UNIT_KIND_SPEED, ChannelFree<PressureToAirspeed>},
    {UNIT_KIND_SPEED, UNIT_KIND_PRESSURE, ChannelFree<AirspeedToPressure>},
    {UNIT_KIND_TEMPERATURE, UNIT_KIND_TEMPERATURE, ChannelFree<ConvertTemperature>},
    {UNIT_KIND_LENGTH, UNIT_KIND_LENGTH, ChannelFree<ConvertLength>},
    {UNIT_KIND_DENSITY, UNIT_KIND_DENSITY, ChannelFree<ConvertDensity>},
    {UNIT_KIND_ACCELERATION, UNIT_KIND_ACCELERATION, ChannelFree<ConvertAcceleration>},
};

// Kelvin offset: the single-precision 273.15 widened.
const double kKelvinOffset = static_cast<double>(273.15f);

}  // namespace

// Settles both codes to concrete units, then picks the converter by their two kinds. Nothing tells
// the caller that no conversion took place: with UNIT_NONE on either side, or a pair of kinds such
// as time and pressure, the value comes back as it went in.
double ConvertUnits(int channel, unsigned from, unsigned to, double value)
{
    if (from == UNIT_NONE || to == UNIT_NONE)
        return value;
    from = DisplayUnit(channel, from);
    to = DisplayUnit(channel, to);
    // UNIT_BASE has no kind of its own here and takes it from the opposite side. Display codes
    // must therefore be resolved first, or the base would be chosen for the display code and not
    // for the unit it stands for.
    if (from == UNIT_BASE)
        from = BaseUnitOfKind(GetUnitKind(to));
    if (to == UNIT_BASE)
        to = BaseUnitOfKind(GetUnitKind(from));
    const unsigned kindFrom = GetUnitKind(from);
    const unsigned kindTo = GetUnitKind(to);
    for (const KindPair& pair : kKindPairs)
        if (pair.from == kindFrom && pair.to == kindTo)
            return pair.convert(channel, from, to, value);
    return value;
}

// Converts only where no channel or user unit setting is needed, and answers NaN otherwise. That
// shuts out the display codes, which lie above 87, and the pressure codes after UNIT_KG_M2, such
// as user units and percentages. The channel 0 passed on is therefore never used to look anything
// up. Conversions between pressure and airspeed still follow the current airspeed mode and static
// pressure.
double ConvertFixedUnits(unsigned from, unsigned to, double value)
{
    auto needsChannel = [](unsigned code) {
        return code > 87 || (code > UNIT_KG_M2 && GetUnitKind(code) == UNIT_KIND_PRESSURE);
    };
    if (needsChannel(from) || needsChannel(to))
        return std::numeric_limits<double>::quiet_NaN();
    return ConvertUnits(0, from, to, value);
}

// Only scales, with no offset, so it suits a pressure rate or difference as well as a pressure.
double ConvertPressure(unsigned from, unsigned to, double value)
{
    return ConvertByFactor(UNIT_KIND_PRESSURE, from, to, value);
}

double ConvertTime(unsigned from, unsigned to, double value) { return ConvertByFactor(UNIT_KIND_TIME, from, to, value); }

// Also without an offset, which lets ConvertRate pass it a climb rate as well as a height.
double ConvertAltitude(unsigned from, unsigned to, double value)
{
    return ConvertByFactor(UNIT_KIND_ALTITUDE, from, to, value);
}

double ConvertLength(unsigned from, unsigned to, double value)
{
    return ConvertByFactor(UNIT_KIND_LENGTH, from, to, value);
}

double ConvertDensity(unsigned from, unsigned to, double value)
{
    return ConvertByFactor(UNIT_KIND_DENSITY, from, to, value);
}

double ConvertAcceleration(unsigned from, unsigned to, double value)
{
    return ConvertByFactor(UNIT_KIND_ACCELERATION, from, to, value);
}

// Works in two steps with bar in between: the first switch brings the value to bar, the second
// takes bar to the target. A new special unit needs a case in both, each the inverse of the other,
// or values will not convert back.
double ConvertSpecialPressure(int channel, unsigned from, unsigned to, double value)
{
    double bar = value;
    switch (from) {
    case UNIT_USER1:
    case UNIT_USER2: {
        // User units are numbered from 1: UNIT_USER1 gives 1 and UNIT_USER2 gives 2.
        const unsigned index = from - UNIT_USER1 + 1;
        const unsigned base = GetUserUnitBase(index);
        // The scale counts user units per base unit, so at a scale of 4 a reading of 20 is 5 base
        // units. Only a base of pascal, psi or bar is then converted; with any other base the
        // result is taken as bar already.
        bar = value / GetUserUnitScale(index);
        if (IsUserUnitBaseConverted(base))
            bar = ConvertPressure(base, UNIT_BAR, bar);
        break;
    }
    case UNIT_PERCENT_RANGE:
        // The factor is percent per bar and the offset the pressure at 0 %. With factor 5 and
        // offset -1, 50 % is 50 / 5 - 1 = 9 bar.
        bar = value / GetPercentRangeFactor(channel) + GetPercentRangeOffset(channel);
        break;
    case UNIT_PERCENT_SPAN:
        // A percentage of span is a width, not a position in the range, so no offset is added and
        // 0 % is 0 bar wherever the range starts.
        bar = value / GetPercentRangeFactor(channel);
        break;
    case UNIT_PERCENT_DUT:
        bar = value / GetDutRangeFactor(channel) + GetDutRangeOffset(channel);
        break;
    default:
        // 0..38 by factor; user units 3 and 4, counts and ratio are bar.
        if (from <= UNIT_KG_M2)
            bar = ConvertPressure(from, UNIT_BAR, value);
        break;
    }

    switch (to) {
    case UNIT_USER1:
    case UNIT_USER2: {
        const unsigned index = to - UNIT_USER1 + 1;
        const unsigned base = GetUserUnitBase(index);
        const double inBase = IsUserUnitBaseConverted(base) ? ConvertPressure(UNIT_BAR, base, bar) : bar;
        return inBase * GetUserUnitScale(index);
    }
    case UNIT_PERCENT_RANGE:
        // The offset comes off before the scaling, in the reverse order of the first switch: 9 bar
        // with the same numbers is (9 + 1) × 5 = 50 %.
        return (bar - GetPercentRangeOffset(channel)) * GetPercentRangeFactor(channel);
    case UNIT_PERCENT_SPAN:
        return bar * GetPercentRangeFactor(channel);
    case UNIT_PERCENT_DUT:
        return (bar - GetDutRangeOffset(channel)) * GetDutRangeFactor(channel);
    default:
        return to <= UNIT_KG_M2 ? ConvertPressure(UNIT_BAR, to, bar) : bar;
    }
}

// Mach has no fixed factor to the other speed units, so it goes by way of the impact pressure at
// standard sea level, whatever the current static pressure is. The calls to PressureToAirspeed and
// AirspeedToPressure come back into this function, but with knots on one side and no Mach on the
// other, so they end at the factor step.
double ConvertSpeed(unsigned from, unsigned to, double value)
{
    if (!IsSpeedUnit(from) || !IsSpeedUnit(to) || from == to)
        return value;
    const double p0 = StandardPressurePsi();
    if (from == UNIT_MACH) {
        // The ratio is total over static pressure; taking p0 off leaves the impact pressure alone.
        // A ratio of 1.5 at 14.696 psi gives 7.348 psi, and a ratio of 1 gives 0.
        const double qc = PressureRatioFromMach(value) * p0 - p0;
        return PressureToAirspeed(UNIT_PSI, to, qc);
    }
    if (to == UNIT_MACH)
        return MachFromPressureRatio((p0 + AirspeedToPressure(from, UNIT_PSI, value)) / p0);
    return ConvertByFactor(UNIT_KIND_SPEED, from, to, value);
}

// The atmosphere formula takes psi and gives feet, so the units are scaled on both sides of it.
double PressureToAltitude(unsigned from, unsigned to, double value)
{
    return ConvertAltitude(UNIT_FEET, to, AltitudeFromPressure(ConvertPressure(from, UNIT_PSI, value)));
}

// The inverse path: feet go into the formula and psi come out.
double AltitudeToPressure(unsigned from, unsigned to, double value)
{
    return ConvertPressure(UNIT_PSI, to, PressureFromAltitude(ConvertAltitude(from, UNIT_FEET, value)));
}

// The value is an impact pressure, the excess over static pressure, not a total pressure. For Mach
// it is set against the current static pressure, so the same reading gives more Mach higher up: 5
// psi over a static 10 psi is a ratio of 1.5, over 5 psi a ratio of 2.
double PressureToAirspeed(unsigned from, unsigned to, double value)
{
    const double qc = ConvertPressure(from, UNIT_PSI, value);
    if (to == UNIT_MACH) {
        const double ps = StaticPressurePsi();
        return MachFromPressureRatio((ps + qc) / ps);
    }
    // AirspeedToPressure makes the same choice by mode; the two must agree, or a speed would not
    // convert back to its pressure.
    const double knots = IsTrueAirspeedMode() ? TrueAirspeedFromQc(qc) : CalibratedAirspeedFromQc(qc);
    return ConvertSpeed(UNIT_KNOTS, to, knots);
}

double AirspeedToPressure(unsigned from, unsigned to, double value)
{
    double qc;
    if (from == UNIT_MACH) {
        const double ps = StaticPressurePsi();
        // Undoes the Mach step of PressureToAirspeed with the same static pressure: a ratio of 1.5
        // at 10 psi gives back 5 psi.
        qc = PressureRatioFromMach(value) * ps - ps;
    } else {
        const double knots = ConvertSpeed(from, UNIT_KNOTS, value);
        qc = IsTrueAirspeedMode() ? QcFromTrueAirspeed(knots) : QcFromCalibratedAirspeed(knots);
    }
    return ConvertPressure(UNIT_PSI, to, qc);
}

// Goes through Celsius, so each unit needs only its own step in and out: 212 °F becomes (212 - 32)
// × 5 / 9 = 100 °C and then 373.15 K. The offsets make this right for temperatures, not for
// differences between them.
double ConvertTemperature(unsigned from, unsigned to, double value)
{
    if (from == to || !IsTemperatureUnit(from) || !IsTemperatureUnit(to))
        return value;
    double celsius = value;
    if (from == UNIT_KELVIN)
        celsius = value - kKelvinOffset;
    else if (from == UNIT_FAHRENHEIT)
        celsius = (value - 32.0) * 5.0 / 9.0;
    if (to == UNIT_KELVIN)
        return celsius + kKelvinOffset;
    if (to == UNIT_FAHRENHEIT)
        return celsius * 9.0 / 5.0 + 32.0;
    return celsius;
}

// Converts a rate of change. Between pressure and altitude or airspeed the curve is not straight,
// so the same rate means something else at each working point, and `value` supplies that point.
// When both units are of one kind, `value` plays no part and the rate goes straight to
// ConvertUnits.
double ConvertRate(int channel, unsigned from, unsigned to, double value, double rate)
{
    // The display whose unit stands for 88 and 91: 1 when 89 is involved.
    const int display = from == UNIT_DISPLAY1 || to == UNIT_DISPLAY1 ? 1 : 0;
    const unsigned active = GetActiveUnit(channel, display);
    auto resolve = [&](unsigned code) -> unsigned {
        if (code == UNIT_DISPLAY0)
            return active;
        // 89 and 90 name their own display (resolved here so that the kind
        // below is the display's, not pressure).
        if (code == UNIT_DISPLAY1 || code == UNIT_DISPLAY2)
            return GetActiveUnit(channel, code - UNIT_DISPLAY0);
        if (code == UNIT_M15S)
            return UNIT_MIN;
        // The base follows the unit on the display: feet for an altitude, knots for a speed, bar
        // for everything else.
        if (code == UNIT_BASE)
            return IsAltitudeUnit(active) ? UNIT_FEET : IsSpeedUnit(active) ? UNIT_KNOTS : UNIT_BAR;
        return code;
    };
    from = resolve(from);
    to = resolve(to);
    const unsigned kindFrom = GetUnitKind(from);
    const unsigned kindTo = GetUnitKind(to);
    // Both helpers hold `from` by reference, so a branch must call them before it gives `from` its
    // new unit; afterwards they would convert from the wrong one.
    auto psi = [&](double x) { return ConvertUnits(channel, from, UNIT_PSI, x); };
    auto knots = [&](double x) { return ConvertSpeed(from, UNIT_KNOTS, x); };

    double converted = rate;
    if (kindFrom == UNIT_KIND_PRESSURE && kindTo == UNIT_KIND_ALTITUDE) {
        converted = AltitudeRateFromPressureRate(psi(value), psi(rate));
        // The rate is now in feet, so `from` has to say so for the closing ConvertUnits, which
        // then only scales. The branches that set UNIT_PSI or UNIT_KNOTS do it for the same
        // reason.
        from = UNIT_FEET;
    } else if (kindFrom == UNIT_KIND_ALTITUDE && kindTo == UNIT_KIND_PRESSURE) {
        converted = PressureRateFromAltitudeRate(ConvertAltitude(from, UNIT_FEET, value),
                                                 ConvertAltitude(from, UNIT_FEET, rate));
        from = UNIT_PSI;
    } else if (kindFrom == UNIT_KIND_PRESSURE && kindTo == UNIT_KIND_SPEED && to == UNIT_MACH) {
        const double ps = StaticPressurePsi();
        const double psRate = ConvertPressure(UNIT_BAR, UNIT_PSI, GetStaticPressureRate());
        return MachRateFromRatioRate((ps + psi(value)) / ps, (psRate + psi(rate)) / ps);
    } else if (kindFrom == UNIT_KIND_PRESSURE && kindTo == UNIT_KIND_SPEED) {
        converted = AirspeedRateFromQcRate(psi(value), psi(rate));
        from = UNIT_KNOTS;
    } else if (kindFrom == UNIT_KIND_SPEED && kindTo == UNIT_KIND_PRESSURE && from == UNIT_MACH) {
        return RatioRateFromMachRate(value, rate);
    } else if (kindFrom == UNIT_KIND_SPEED && kindTo == UNIT_KIND_PRESSURE) {
        converted = QcRateFromAirspeedRate(knots(value), knots(rate));
        from = UNIT_PSI;
    }
    return ConvertUnits(channel, from, to, converted);
}

// ---- Keyword parser ----

namespace {

// "\x91" is the fonts' subscript two, "\xB0" the degree sign.
struct KeywordTest {
    char first;          // the keyword's first character
    const char* has[2];  // every non-null needle must occur
    bool exact;          // has[0] must equal the whole keyword
    unsigned code;
};

// KT_H1 looks for one needle, KT_H2 for two, and KT_IS compares the whole keyword. In the table a
// literal is split after \xB0 because C and F are hexadecimal digits: written together, they would
// be read as part of the escape.
#define KT_H1(c, a, code) {c, {a, nullptr}, false, code}
#define KT_H2(c, a, b, code) {c, {a, b}, false, code}
#define KT_IS(c, a, code) {c, {a, nullptr}, true, code}

// clang-format off
const KeywordTest kKeywordTests[] = {
    KT_H1('%', "DUT", 46), KT_H1('%', "", 44),
    KT_H1('A', "ATM", 15),
    KT_H1('B', "BAR", 16),
    KT_H1('C', "COUNTS", 43),
    KT_H2('C', "CMH2O", "20C", 33), KT_H1('C', "CMH2O", 30),
    KT_H2('C', "CMH\x91O", "20\xB0" "C", 33), KT_H1('C', "CMH\x91O", 30),
    KT_H1('C', "CMHG", 24), KT_IS('C', "C", 63),
    KT_H1('D', "DY", 22),
    KT_H2('F', "FTH2O", "4C", 10), KT_H2('F', "FTH2O", "20C", 11), KT_H2('F', "FTH2O", "60F", 12),
    KT_H1('F', "FTH2O", 11),
    KT_H2('F', "FTH\x91O", "4\xB0" "C", 10), KT_H2('F', "FTH\x91O", "20\xB0" "C", 11),
    KT_H2('F', "FTH\x91O", "60\xB0" "F", 12), KT_H1('F', "FTH\x91O", 11),
    KT_H1('F', "FTSW", 14), KT_H1('F', "FT/S", 54), KT_H1('F', "FEET", 48), KT_IS('F', "F", 62),
    KT_H1('G', "CM", 36),
    KT_H1('H', "HPA", 19), KT_H1('H', "HR", 60), KT_H1('H', "HOUR", 60),
    KT_H2('I', "INHG", "0C", 5), KT_H2('I', "INHG", "60F", 6),
    KT_H2('I', "INHG", "0\xB0" "C", 5), KT_H2('I', "INHG", "60\xB0" "F", 6), KT_H1('I', "INHG", 5),
    KT_H2('I', "INH2O", "4C", 7), KT_H2('I', "INH2O", "20C", 8), KT_H2('I', "INH2O", "60F", 9),
    KT_H1('I', "INH2O", 8),
    KT_H2('I', "INH\x91O", "4\xB0" "C", 7), KT_H2('I', "INH\x91O", "20\xB0" "C", 8),
    KT_H2('I', "INH\x91O", "60\xB0" "F", 9), KT_H1('I', "INH\x91O", 8),
    KT_H1('I', "INSW", 13),
    KT_H1('K', "KPA", 20), KT_H1('K', "CM", 37), KT_H1('K', "KNOT", 52), KT_H1('K', "H", 56),
    KT_H1('K', "KM", 51), KT_H1('K', "M", 38), KT_IS('K', "K", 64),
    KT_H1('L', "LTM", 92),
    KT_H1('M', "MTORR", 27), KT_H1('M', "MBAR", 17),
    KT_H2('M', "MMH2O", "20C", 32), KT_H1('M', "MMH2O", 29),
    KT_H2('M', "MH2O", "20C", 34), KT_H1('M', "MH2O", 31),
    KT_H2('M', "MMH\x91O", "20\xB0" "C", 32), KT_H1('M', "MMH\x91O", 29),
    KT_H2('M', "MH\x91O", "20\xB0" "C", 34), KT_H1('M', "MH\x91O", 31),
    KT_H1('M', "MMHG", 23), KT_H1('M', "MHG", 25), KT_H1('M', "MSW", 35), KT_H1('M', "MPA", 21),
    KT_H1('M', "MIN", 59), KT_H1('M', "METER", 50), KT_H1('M', "MPH", 53), KT_H1('M', "MS2", 83),
    KT_H1('M', "M/S", 55), KT_H1('M', "M15S", 92),
    KT_H1('O', "OSI", 2),
    KT_H1('P', "PSI", 0), KT_H1('P', "PSF", 1), KT_H1('P', "PA", 18),
    KT_H1('R', "RATIO", 47),
    KT_H1('S', "SEC", 58),
    KT_H1('T', "TORR", 26), KT_H1('T', "TSF", 4), KT_H1('T', "TSI", 3),
    KT_H2('U', "USER", "2", 40), KT_H1('U', "USER", 39), KT_H1('U', "HG", 28),
    KT_H1('\xB5', "", 28),
};
// clang-format on

#undef KT_H1
#undef KT_H2
#undef KT_IS

// The caller has already compared the first character. Needles may stand anywhere and in any
// order, so text between them does no harm. Single letters need the exact form: as a needle, "C"
// would accept every keyword beginning with C that no earlier row had taken.
bool Holds(const KeywordTest& test, const std::string& keyword)
{
    if (test.exact)
        return keyword == test.has[0];
    for (const char* needle : test.has)
        if (needle && keyword.find(needle) == std::string::npos)
            return false;
    return true;
}

// Digits: a leading 0..3 with HR or HOUR is 3 Hr; otherwise the keyword is
// a native unit number, digits and nothing else (31 is % of Range).
unsigned ParseNativeNumber(const std::string& keyword)
{
    const bool hours = keyword.find("HR") != std::string::npos || keyword.find("HOUR") != std::string::npos;
    if (keyword[0] <= '3' && hours)
        return 61;
    unsigned long number = 0;
    // Anything but plain digits is refused, so "5HR" ends here as UNIT_NONE. The limit of 32 bits
    // keeps the cast below from cutting a larger number down to some valid unit.
    if (!ReadTypedDigits(keyword, 0xFFFFFFFFul, number))
        return UNIT_NONE;
    if (number == 31)
        return UNIT_PERCENT_RANGE;
    return GetUnitOfNativeNumber(static_cast<unsigned>(number));
}

}  // namespace

// Drops the blanks, then reads a keyword with a leading digit as a native number and looks up the
// others in kKeywordTests. "INH2O 4C" becomes "INH2O4C", holds both "INH2O" and "4C", and gives 7.
// Letter case is not folded, so "psi" finds no row. Null counts as empty text and gives UNIT_NONE.
unsigned ParseUnitKeyword(const char* text)
{
    std::string keyword;
    for (const char* in = text ? text : ""; *in; ++in) {
        const unsigned char byte = static_cast<unsigned char>(*in);
        // isspace is asked about ASCII bytes only, since a locale may count higher ones as blanks;
        // the fonts' degree sign and subscript two have to survive for the table.
        if (!(byte < 0x80 && std::isspace(byte)))
            keyword += *in;
    }
    if (keyword.empty())
        return UNIT_NONE;
    if (std::isdigit(static_cast<unsigned char>(keyword[0])))
        return ParseNativeNumber(keyword);
    // The first row that fits wins, so the order of the table matters. "MMH2O" also contains
    // "MH2O" and must be tested before it, and a row that names a temperature must precede the
    // plain one for the same unit, which would otherwise take its keywords.
    for (const KeywordTest& test : kKeywordTests)
        if (test.first == keyword[0] && Holds(test, keyword))
            return test.code;
    return UNIT_NONE;
}
