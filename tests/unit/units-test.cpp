// Unit vocabulary, selections, user units, conversions and air data.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "language/language.h"
#include "language/unit-texts.h"
#include "support/board-root.h"
#include "support/language-hook.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

class UnitsTest : public ::testing::Test {
protected:
    void SetUp() override { InitUnitsDefaults(); }
};

TEST_F(UnitsTest, NamesOfSharedAndUnnamedCodes)
{
    const std::map<unsigned, std::string> names = {
        {0, "psi"},
        {7, "in H\x91O 4\xB0" "C"},
        {28, "\xB5Hg 0\xB0" "C"},
        {44, "% of Range"},
        {45, "% of Range"},
        {46, "% DUT Range"},
        {47, "Ratio"},
        {63, "\xC2\xB0" "C"},
        {70, "?"},
        {80, "kg/m\xB3"},
        {84, "?"},
        {88, "?"},
        {92, "M15S"},
        {93, "?"},
        {500, "?"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(GetUnitName(code), name) << "code " << code;
}

TEST_F(UnitsTest, KeywordsAreUpperCaseWithoutBlanksAndDegrees)
{
    EXPECT_STREQ(GetUnitKeyword(7), "INH2O4C");
    EXPECT_STREQ(GetUnitKeyword(18), "PASCAL");
    EXPECT_STREQ(GetUnitKeyword(44), "%OFRANGE");
    EXPECT_STREQ(GetUnitKeyword(22), "DYN/CM2");
    EXPECT_STREQ(GetUnitKeyword(92), "M15S");
    EXPECT_STREQ(GetUnitKeyword(28), "\xB5HG0C");
}

TEST_F(UnitsTest, KindsAndMetricFlags)
{
    struct Case {
        unsigned code;
        unsigned kind;
    };
    const Case cases[] = {{0, 0},  {47, 0}, {48, 1}, {51, 1}, {52, 2},  {57, 2},  {58, 4},  {61, 4},
                          {92, 4}, {62, 5}, {64, 5}, {65, 6}, {69, 6},  {70, 7},  {74, 8},  {78, 9},
                          {81, 10}, {84, 11}, {87, 11}, {88, 0}, {91, 0}, {93, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(GetUnitKind(c.code), c.kind) << "code " << c.code;
    EXPECT_TRUE(IsTimeUnit(92));
    EXPECT_TRUE(IsMetricUnit(16));
    EXPECT_FALSE(IsMetricUnit(0));
    EXPECT_FALSE(IsMetricUnit(50));  // metric row, but not a pressure code
}

TEST_F(UnitsTest, ScpiAndNativeLookups)
{
    EXPECT_EQ(FindScpiUnitIndex(42), 44u);
    EXPECT_EQ(FindScpiUnitIndex(16), 0u);
    EXPECT_EQ(FindScpiUnitIndex(38), 42u);
    EXPECT_EQ(GetScpiUnitCode(21), 93u);
    EXPECT_EQ(GetScpiUnitCode(20), 41u);
    EXPECT_DOUBLE_EQ(GetScpiUnitFactor(4), 1.01325);
    EXPECT_DOUBLE_EQ(GetScpiUnitFactor(24), 2.310814);
    EXPECT_DOUBLE_EQ(GetScpiUnitFactor(43), 1.0);
    EXPECT_STREQ(GetScpiUnitName(43), "?");
    EXPECT_STREQ(GetScpiUnitName(8), "cmH2O(4\xB0" "C)");

    EXPECT_EQ(GetUnitOfNativeNumber(31), 44u);
    EXPECT_EQ(GetUnitOfNativeNumber(14), 16u);
    EXPECT_EQ(GetUnitOfNativeNumber(49), 57u);
    EXPECT_EQ(GetUnitOfNativeNumber(50), 93u);
    EXPECT_EQ(GetNativeNumberOfUnit(48), 40u);
    EXPECT_EQ(GetNativeNumberOfUnit(38), 0u);
    EXPECT_EQ(GetNativeUnitNumber(0), 14u);  // bar after the defaults
    SetUnit(0, 0, 44);
    SetUnit(0, 0, 48);  // altitude shown, pressure word still % of Range
    EXPECT_EQ(GetNativeUnitNumber(0), 31u);
}

// Every code's keyword parses back to the code, but for the known
// exceptions; codes without a name ("?") give 93.
TEST_F(UnitsTest, KeywordRoundTripOverAllCodes)
{
    const std::map<unsigned, unsigned> exceptions = {
        {41, 39}, {42, 39}, {45, 44}, {68, 50}, {80, 38}, {81, 54}, {83, 55}, {49, 93}, {57, 93}, {62, 93},
        {63, 93}, {65, 93}, {66, 93}, {67, 93}, {69, 93}, {78, 93}, {79, 93}, {82, 93},
    };
    for (unsigned code = 0; code < UNIT_CODE_COUNT; ++code) {
        unsigned expected = code;
        if (auto it = exceptions.find(code); it != exceptions.end())
            expected = it->second;
        else if (std::string(GetUnitName(code)) == "?")
            expected = 93;
        EXPECT_EQ(ParseUnitKeyword(GetUnitKeyword(code)), expected)
            << "code " << code << " keyword " << GetUnitKeyword(code);
    }
}

TEST_F(UnitsTest, KeywordParserEdgeCases)
{
    const std::map<std::string, unsigned> cases = {
        {" PSI", 0},     {"IN H2O 4C", 7}, {"31", 44},   {"14", 16},        {"MACH", 93},
        {"psi", 93},     {"3HR", 61},      {"2", 5},     {"2HOUR", 61},     {"4HR", 93},
        {"", 93},        {"%DUT", 46},     {"%", 44},    {"INH\x91O20\xB0" "C", 8},
        {"C", 63},       {"F", 62},        {"K", 64},    {"LTM", 92},       {"99999999999999999999", 93},
        {"USER 2", 40},  {"UHG", 28},      {"\xB5", 28}, {"XYZ", 93},
        // A unit's number is digits and nothing else.
        {"14X", 93},     {"1E1", 93},      {"14.0", 93}, {"0X10", 93},      {"4 2 X", 93},
    };
    for (const auto& [keyword, code] : cases)
        EXPECT_EQ(ParseUnitKeyword(keyword.c_str()), code) << "keyword '" << keyword << "'";
    EXPECT_EQ(ParseUnitKeyword(nullptr), 93u);
}

TEST_F(UnitsTest, DefaultsSelectBarOnEveryDisplay)
{
    for (int channel = 0; channel < 5; ++channel)
        for (int display = 0; display < 3; ++display) {
            EXPECT_EQ(GetActiveUnit(channel, display), 16u);
            EXPECT_EQ(GetUnitCategory(channel, display), 0u);
            EXPECT_EQ(GetUnit(channel, display, 1), 48u);
            EXPECT_EQ(GetUnit(channel, display, 2), 52u);
            EXPECT_EQ(GetUnit(channel, display, 4), 58u);
            EXPECT_EQ(GetUnit(channel, display, 5), 63u);
        }
    EXPECT_FALSE(IsTrueAirspeedMode());
    EXPECT_DOUBLE_EQ(GetTasTemperature(), 273.1499938964844);
}

TEST_F(UnitsTest, SetUnitKeepsEachKindsWord)
{
    EXPECT_TRUE(SetUnit(0, 1, 50));
    EXPECT_EQ(GetActiveUnit(0, 1), 50u);
    EXPECT_EQ(GetUnitCategory(0, 1), 1u);
    EXPECT_TRUE(SetUnit(0, 1, 63));
    EXPECT_EQ(GetUnitCategory(0, 1), 1u);
    EXPECT_EQ(GetActiveUnit(0, 1), 50u);
    EXPECT_EQ(GetUnit(0, 1, 0), 16u);

    for (unsigned refused : {70u, 92u, 93u, 88u, 200u})
        EXPECT_FALSE(SetUnit(0, 1, refused)) << refused;
    EXPECT_EQ(GetActiveUnit(0, 1), 50u);
    EXPECT_EQ(GetUnit(0, 1, 4), 58u);

    EXPECT_TRUE(SetUnitFromKeyword(2, 0, "KNOTS"));
    EXPECT_EQ(GetUnitCategory(2, 0), 2u);
    EXPECT_FALSE(SetUnitFromKeyword(2, 0, "NONSENSE"));
    EXPECT_STREQ(GetActiveUnitName(2, 0), "Knots");
    EXPECT_STREQ(GetUnitKeywordOfKind(2, 0, 0), "BAR");

    // Places outside the tables read the defaults and refuse writes.
    EXPECT_FALSE(SetUnit(5, 0, 0));
    EXPECT_FALSE(SetUnit(0, 3, 0));
    EXPECT_EQ(GetActiveUnit(7, 0), 16u);
}

TEST_F(UnitsTest, RateUnitNames)
{
    SetUnit(0, 0, 0);
    EXPECT_STREQ(GetRateUnitName(0, 0), "psi/Sec");
    SetUnit(0, 1, 48);
    SetUnit(0, 1, 59);
    EXPECT_STREQ(GetRateUnitName(0, 1), "Feet/Min");
    SetUnit(0, 2, 61);
    EXPECT_STREQ(GetRateUnitName(0, 2), "bar/3 Hr");
    SetUnitCategory(1, 0, 5);  // temperature: not a rate unit
    EXPECT_STREQ(GetRateUnitName(1, 0), "?");
}

TEST_F(UnitsTest, UserUnitsAndTheirConversion)
{
    EXPECT_FALSE(SetUserUnitScale(1, 0.0000005));
    EXPECT_FALSE(SetUserUnitScale(0, 2.0));
    EXPECT_FALSE(SetUserUnitScale(3, 2.0));
    EXPECT_FALSE(SetUserUnitScale(1, 1000000.5));
    EXPECT_FALSE(SetUserUnitScale(1, NAN));
    EXPECT_TRUE(SetUserUnitScale(2, -3.5));
    EXPECT_DOUBLE_EQ(GetUserUnitScale(2), -3.5);
    EXPECT_DOUBLE_EQ(GetUserUnitScale(0), 0.0);

    const std::map<std::string, unsigned> bases = {{"kPa", 18}, {"mbar", 16}, {"inHg", 0}, {"PASCAL", 18}};
    for (const auto& [text, base] : bases) {
        EXPECT_TRUE(SetUserUnitBaseFromText(1, text.c_str()));
        EXPECT_EQ(GetUserUnitBase(1), base) << text;
    }
    EXPECT_FALSE(SetUserUnitBaseFromText(0, "bar"));

    EXPECT_EQ(GetUserUnitName(1), "UserUnit1");
    EXPECT_TRUE(SetUserUnitName(2, "Mine"));
    EXPECT_EQ(GetUserUnitName(2), "Mine");
    EXPECT_FALSE(SetUserUnitName(3, "x"));
    EXPECT_EQ(GetUserUnitName(3), "");

    // User unit 1: bar x 2. 16 is mbar, 1 mbar = 0.001 bar = 0.002 user.
    SetUserUnitBase(1, 16);
    SetUserUnitScale(1, 2.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 16, 39, 1.0), 2.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 39, 16, 2.0), 1.0);
    EXPECT_NEAR(ConvertUnits(0, 17, 39, 1.0), 0.002, 1e-12);
    // User unit 2 on psi, scale -3.5: 1 psi is -3.5 user units.
    EXPECT_NEAR(ConvertUnits(0, 0, 40, 1.0), -3.5, 1e-12);
}

TEST_F(UnitsTest, PercentOfRangeUnits)
{
    // Range -1 .. 9 bar: factor 100 / 10, offset -1.
    ASSERT_TRUE(SetPercentRangeFactor(1, 10.0));
    ASSERT_TRUE(SetPercentRangeOffset(1, -1.0));
    EXPECT_DOUBLE_EQ(ConvertUnits(1, 16, 44, -1.0), 0.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(1, 16, 44, 9.0), 100.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(1, 44, 16, 50.0), 4.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(1, 16, 45, 10.0), 100.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(1, 45, 16, 100.0), 10.0);
    // Another channel keeps its own factor.
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 16, 44, 9.0), 9.0);

    EXPECT_FALSE(SetPercentRangeFactor(1, 0.0));
    EXPECT_FALSE(SetPercentRangeFactor(1, NAN));
    EXPECT_DOUBLE_EQ(GetPercentRangeFactor(1), 10.0);

    EXPECT_TRUE(SetDutRangeMin(2, 2.0));
    EXPECT_TRUE(SetDutRangeMax(2, 2.0));
    EXPECT_DOUBLE_EQ(GetDutRangeFactor(2), 10000000.0);  // 100 / 0.00001
    EXPECT_TRUE(SetDutRangeMax(2, 4.0));
    EXPECT_DOUBLE_EQ(GetDutRangeFactor(2), 50.0);
    EXPECT_DOUBLE_EQ(GetDutRangeOffset(2), 2.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(2, 16, 46, 3.0), 50.0);
    EXPECT_FALSE(SetDutRangeFactor(2, 0.0));
}

TEST_F(UnitsTest, PressureConversionAndSpecialCodes)
{
    EXPECT_NEAR(ConvertUnits(0, 0, 16, 14.5037738), 1.0, 1e-7);  // 7-digit factor
    // 1 bar = 1000 mbar = 100 kPa = 100000 Pa (factors per psi).
    EXPECT_NEAR(ConvertUnits(0, 16, 17, 1.0), 1000.0, 1e-9);
    EXPECT_NEAR(ConvertUnits(0, 16, 18, 1.0), 100000.0, 1e-6);
    for (int channel = 0; channel < 5; ++channel) {
        EXPECT_EQ(ConvertUnits(channel, 16, 93, 1.2345), 1.2345);
        EXPECT_EQ(ConvertUnits(channel, 93, 16, 1.2345), 1.2345);
        EXPECT_EQ(ConvertUnits(channel, 91, 48, 1.2345), 1.2345);
        EXPECT_EQ(ConvertUnits(channel, 16, 91, 1.2345), 1.2345);
        EXPECT_EQ(ConvertUnits(channel, 84, 85, 1.2345), 1.2345);  // electrical: no path
        EXPECT_EQ(ConvertUnits(channel, 48, 52, 1.2345), 1.2345);  // altitude to airspeed: none
    }
    // 88..90 stand for the displays' units.
    SetUnit(3, 1, 0);
    EXPECT_NEAR(ConvertUnits(3, 89, 88, 14.5037738), 1.0, 1e-7);
    EXPECT_NEAR(ConvertUnits(3, 16, 89, 1.0), 14.5037738, 1e-6);
    // 91 takes the other side's base unit: mbar to base is bar.
    EXPECT_NEAR(ConvertUnits(0, 17, 91, 1000.0), 1.0, 1e-12);
}

TEST_F(UnitsTest, TemperatureLengthDensityAndAcceleration)
{
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 62, 63, -40.0), -40.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 62, 64, -40.0), 233.1499938964844);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 63, 62, 0.0), 32.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 63, 64, 0.0), 273.1499938964844);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 64, 63, 273.1499938964844), 0.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 64, 62, 273.1499938964844), 32.0);
    // Lengths by the inch's and the foot's definitions: 12 in are 304.8 mm.
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 68, 66, 0.3048), 1.0);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 65, 69, 12.0), 304.8);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 65, 67, 3.0), 7.62);
    EXPECT_NEAR(ConvertUnits(0, 78, 80, 0.062429767), 1.0, 1e-12);
    EXPECT_NEAR(ConvertUnits(0, 83, 81, 1.0), 3.2808399, 1e-12);
    EXPECT_DOUBLE_EQ(ConvertUnits(0, 58, 92, 1.0), 60.0);  // per second to per M15S (Min)
}

TEST_F(UnitsTest, FixedConversionRefusesChannelUnits)
{
    EXPECT_TRUE(std::isnan(ConvertFixedUnits(39, 16, 1.0)));
    EXPECT_TRUE(std::isnan(ConvertFixedUnits(16, 88, 1.0)));
    EXPECT_TRUE(std::isnan(ConvertFixedUnits(16, 93, 1.0)));
    EXPECT_TRUE(std::isnan(ConvertFixedUnits(88, 16, 1.0)));
    EXPECT_EQ(ConvertFixedUnits(87, 86, 1.0), 1.0);  // electrical: no path, but no channel needed
    EXPECT_NEAR(ConvertFixedUnits(16, 18, 1.0), 100000.0, 1e-6);
    EXPECT_DOUBLE_EQ(ConvertFixedUnits(63, 64, 20.0), 293.1499938964844);
}

TEST_F(UnitsTest, StandardAtmosphereAltitude)
{
    // 1.01325 bar (29.92 inHg) is sea level.
    EXPECT_NEAR(ConvertUnits(0, 16, 48, 1.01325), 0.0, 1.0);
    // ((10000 - 145447.2) / -76189.042)^5.2561009 inHg x 0.49115286 = 10.10644 psi.
    const double psi = ConvertUnits(0, 48, 0, 10000.0);
    EXPECT_NEAR(psi, 10.1064, 1e-4);
    EXPECT_NEAR(ConvertUnits(0, 0, 48, psi), 10000.0, 1e-6);
    EXPECT_NEAR(ConvertUnits(0, 50, 0, 3048.0061), 10.1064, 1e-4);  // 10000 ft in meters
    EXPECT_DOUBLE_EQ(AltitudeFromPressure(34.6 / 2.036026), -4000.0);
    EXPECT_DOUBLE_EQ(AltitudeFromPressure(0.3 / 2.036026), 100000.0);
    EXPECT_DOUBLE_EQ(PressureFromAltitude(-5000.0), 34.50723 * 0.4911528634703093);
    EXPECT_DOUBLE_EQ(PressureFromAltitude(200000.0), 0.3219 * 0.4911528634703093);
    // The upper layers are monotonic and meet near their bounds.
    for (double h : {36089.0, 65000.0, 80000.0})
        EXPECT_NEAR(AltitudeFromPressure(PressureFromAltitude(h)), h, 20.0) << h;
}

TEST_F(UnitsTest, CalibratedAirspeed)
{
    // ((100 / 1479.1026)^2 + 1)^3.5 - 1) x 29.92126 x 0.49115286 = 0.2364547 psi.
    const double qc = ConvertUnits(0, 52, 0, 100.0);
    EXPECT_NEAR(qc, 0.236455, 1e-6);
    EXPECT_NEAR(ConvertUnits(0, 0, 52, qc), 100.0, 1e-6);
    EXPECT_EQ(QcFromCalibratedAirspeed(0.05), 0.0);
    EXPECT_LT(QcFromCalibratedAirspeed(-100.0), 0.0);
    EXPECT_DOUBLE_EQ(QcFromCalibratedAirspeed(-100.0), -QcFromCalibratedAirspeed(100.0));
    EXPECT_LT(CalibratedAirspeedFromQc(-qc), 0.0);
    EXPECT_EQ(CalibratedAirspeedFromQc(1e-8), 0.0);
    // Supersonic branch: 800 knots and back, through the polynomial.
    EXPECT_NEAR(CalibratedAirspeedFromQc(QcFromCalibratedAirspeed(800.0)), 800.0, 1.0);
}

TEST_F(UnitsTest, MachNumbers)
{
    EXPECT_EQ(MachFromPressureRatio(1.0), 0.0);
    EXPECT_DOUBLE_EQ(MachFromPressureRatio(0.5), -MachFromPressureRatio(2.0));
    EXPECT_DOUBLE_EQ(MachFromPressureRatio(-4.0), -MachFromPressureRatio(4.0));
    EXPECT_DOUBLE_EQ(MachFromPressureRatio(-0.25), -MachFromPressureRatio(4.0));
    // Subsonic: sqrt(5 x (1.2^0.285714286 - 1)) = sqrt(5 x 0.053472) = 0.51707.
    EXPECT_NEAR(MachFromPressureRatio(1.2), 0.51707, 1e-4);
    // (0.5^2 / 5 + 1)^3.5 = 1.18621.
    EXPECT_NEAR(PressureRatioFromMach(0.5), 1.186212, 1e-6);
    EXPECT_NEAR(MachFromPressureRatio(PressureRatioFromMach(0.5)), 0.5, 1e-4);
    EXPECT_NEAR(MachFromPressureRatio(PressureRatioFromMach(2.0)), 2.0, 1e-2);
    EXPECT_NEAR(PressureRatioFromMach(-0.5), 1.0 / 1.186212, 1e-6);
    // Mach 0 from knots at sea level, and Mach to knots at the speed of sound.
    EXPECT_NEAR(ConvertUnits(0, 52, 57, 0.0), 0.0, 1e-9);
    EXPECT_NEAR(ConvertUnits(0, 52, 57, 661.4748), 1.0, 1e-3);
    EXPECT_NEAR(ConvertUnits(0, 57, 52, 1.0), 661.4748, 0.5);
    EXPECT_NEAR(ConvertUnits(0, 52, 53, 100.0), 115.0779449, 1e-9);
}

TEST_F(UnitsTest, TrueAirspeedSettings)
{
    EXPECT_FALSE(SetTasTemperature(373.16));  // 100.01 C
    EXPECT_FALSE(SetTasTemperature(173.0));   // -100.15 C
    EXPECT_TRUE(SetTasTemperature(300.0));
    EXPECT_DOUBLE_EQ(GetTasTemperature(), 300.0);
    EXPECT_TRUE(SetTrueAirspeedMode(true));
    // With the static pressure at 0 the floor 0.0001 psi makes a small qc
    // a large Mach number; the result is finite and positive.
    const double knots = ConvertUnits(0, 0, 52, 0.00001);
    EXPECT_GT(knots, 0.0);
    EXPECT_TRUE(std::isfinite(knots));
    // Static pressure 0 and no floor in the reverse formula: qc is 0.
    EXPECT_EQ(ConvertUnits(0, 52, 0, 100.0), 0.0);
}

TEST_F(UnitsTest, RateConversions)
{
    // Seconds to minutes: a rate per second x 60.
    EXPECT_DOUBLE_EQ(ConvertRate(0, 58, 59, 0.0, 1.0), 60.0);
    EXPECT_DOUBLE_EQ(ConvertRate(0, 58, 92, 0.0, 1.0), 60.0);
    // Pressure to Mach goes through the ratio rate at Ps = 0.0001 psi.
    const double ratio = (0.0001 + ConvertUnits(0, 16, 0, 0.001)) / 0.0001;
    const double ratioRate = ConvertUnits(0, 16, 0, 0.0001) / 0.0001;
    EXPECT_DOUBLE_EQ(ConvertRate(0, 16, 57, 0.001, 0.0001), MachRateFromRatioRate(ratio, ratioRate));
    // Altitude rate near sea level: dh/dp = -14495.3538 x 29.92^-0.8097 x 2.036 = -1860 ft per psi.
    EXPECT_NEAR(ConvertRate(0, 0, 48, 14.69595, -0.001), 0.001 * 14495.3538 * std::pow(29.9213, -0.8097449) * 2.036026,
                0.01);
    // Back again: feet per time to psi per time.
    const double dp = ConvertRate(0, 48, 0, 0.0, 1.0);
    EXPECT_NEAR(dp * ConvertRate(0, 0, 48, 14.69595, 1.0), 1.0, 1e-3);
    // A display whose unit is altitude converts a pressure rate to feet (89 resolves first).
    SetUnit(0, 1, 48);
    EXPECT_NEAR(ConvertRate(0, 0, 89, 14.69595, -0.001), ConvertRate(0, 0, 48, 14.69595, -0.001), 1e-12);
    // 88 with the default (bar) display: psi rate to bar rate.
    EXPECT_NEAR(ConvertRate(0, 0, 88, 14.0, 14.5037738), 1.0, 1e-7);
}

// Unit texts come from the catalogue; a board root keeps its settings
// reads inside a temporary folder.
class UnitTextsTest : public UnitsTest {
protected:
    void SetUp() override
    {
        UnitsTest::SetUp();
        cLanguageTestHook::PutBuiltTables();
        cLanguage language;
        cLanguage::SetLanguage(0);
    }
    void TearDown() override { cPowerOn::DeleteInstance(); }

    cBoardRoot board;
};

TEST_F(UnitTextsTest, TextsByTextId)
{
    EXPECT_EQ(GetUnitText(45), cLanguage::Text(807));
    EXPECT_EQ(GetUnitText(94), cLanguage::Text(854));
    EXPECT_EQ(GetUnitText(92), cMString("M15S"));
    EXPECT_EQ(GetUnitTextInLanguage(3, 1000), cLanguage::TextIn(3, 854));
    EXPECT_EQ(GetUnitTextInLanguage(3, 16), cLanguage::TextIn(3, 779));
    EXPECT_EQ(GetActiveUnitText(0, 0), cMString("bar"));
    SetUnit(1, 2, 52);
    EXPECT_EQ(GetActiveUnitText(1, 2), cMString("Knots"));
    EXPECT_EQ(GetUnitTextOfKind(1, 2, 0), cMString("bar"));
}

TEST_F(UnitTextsTest, ShortTexts)
{
    EXPECT_EQ(GetUnitShortText(10), cMString("ft H\xE2\x82\x82O"));  // UTF-8 subscript two
    EXPECT_EQ(GetUnitShortText(44), cMString("%"));
    EXPECT_EQ(GetUnitShortText(45), cMString("%"));
    EXPECT_EQ(GetUnitShortText(16), cMString("bar"));  // no blank: the whole text
    EXPECT_EQ(GetUnitShortText(94), cLanguage::Text(854));  // not cut at its blank
    SetUnit(0, 0, 7);
    EXPECT_EQ(GetActiveUnitShortText(0, 0), cMString("in H\xE2\x82\x82O"));
}

TEST_F(UnitTextsTest, AsianLanguagesGetPlainGlyphsInNames)
{
    for (int language : {LANGUAGE_CHINESE, LANGUAGE_KOREAN, LANGUAGE_JAPANESE}) {
        ASSERT_TRUE(cLanguage::SetLanguage(language));
        EXPECT_STREQ(GetUnitName(7), "in H2O 4 C") << language;
        EXPECT_STREQ(GetUnitKeyword(7), "INH2O4C") << language;
    }
    ASSERT_TRUE(cLanguage::SetLanguage(LANGUAGE_RUSSIAN));
    EXPECT_STREQ(GetUnitName(7), "in H\x91O 4\xB0" "C");
}

}  // namespace
