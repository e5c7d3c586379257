// Head-pressure correction record, limits and gas densities.
#include <gtest/gtest.h>

#include <cmath>

#include "support/board-root.h"
#include "utility/head-correction.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

// The record reads option 27 from the option store: keep the store's files
// inside a temporary board.
class HeadCorrectionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
    }

    cBoardRoot board;
};

TEST_F(HeadCorrectionTest, ResetValuesAndTheMetricOption)
{
    cHeadCorrection head;
    EXPECT_EQ(head.GetMedia(), 0u);
    EXPECT_EQ(head.GetGasType(), 0u);
    EXPECT_FALSE(head.IsEnabled());
    EXPECT_EQ(head.GetHeight(), 0.0);
    EXPECT_EQ(head.GetDensity(), 1000.0);
    EXPECT_EQ(head.GetTemperature(), 20.0);
    EXPECT_EQ(head.GetMediaDensity(), 0.0);
    EXPECT_FALSE(head.IsMetric());

    cOption::GetInstance()->Set(OPTION_TOVO);
    head.SetMedia(1);
    head.SetHeight(2.0);
    head.SetDensity(800.0);
    EXPECT_TRUE(head.Reset());
    EXPECT_TRUE(head.IsMetric());
    EXPECT_EQ(head.GetMedia(), 0u);
    EXPECT_FALSE(head.IsEnabled());
    EXPECT_EQ(head.GetDensity(), 1000.0);
}

TEST_F(HeadCorrectionTest, SettersAndLimits)
{
    cHeadCorrection head;
    // Height limit 30.48 m, tolerance 60.96 x 1e-6 = 0.00006096.
    EXPECT_TRUE(head.SetHeight(30.48003));
    EXPECT_TRUE(head.IsEnabled());
    EXPECT_FALSE(head.SetHeight(30.5));
    EXPECT_FALSE(head.SetHeight(NAN));
    EXPECT_EQ(head.GetHeight(), 30.48003);
    EXPECT_TRUE(head.SetHeight(0.0));
    EXPECT_FALSE(head.IsEnabled());
    EXPECT_TRUE(head.SetHeight(-1.0));
    EXPECT_TRUE(head.IsEnabled());

    EXPECT_FALSE(head.SetDensity(249.9));
    EXPECT_TRUE(head.SetDensity(250.0));
    EXPECT_FALSE(head.SetTemperature(-0.5));
    EXPECT_FALSE(head.SetTemperature(100.5));
    EXPECT_TRUE(head.SetTemperature(100.0));

    EXPECT_FALSE(head.SetMedia(2));
    EXPECT_FALSE(head.SetGasType(2));
    EXPECT_FALSE(head.SetMetric(2));
    EXPECT_TRUE(head.SetMedia(1));
    EXPECT_EQ(head.GetMediaDensity(), 250.0);

    EXPECT_TRUE(SetLocalGravity(9.80665));
    EXPECT_FALSE(SetLocalGravity(9.7));
    EXPECT_FALSE(SetLocalGravity(9.9));
    EXPECT_EQ(GetLocalGravity(), 9.80665);

    EXPECT_EQ(GetHeadLimitMin(1), 250.0);
    EXPECT_EQ(GetHeadLimitMax(3), 9.87552);
    EXPECT_TRUE(std::isnan(GetHeadLimitMin(4)));
    EXPECT_TRUE(std::isnan(GetHeadLimitTolerance(9)));
}

TEST_F(HeadCorrectionTest, LiquidColumn)
{
    cHeadCorrection head;
    head.SetMedia(1);
    head.SetHeight(1.0);
    // Ambient 0: no air, 1000 x 9.80665 x 1 Pa = 0.0980665 bar.
    cHeadCorrection::sResult result = head.Compute(5.0, 0.0);
    EXPECT_EQ(result.error, 0u);
    EXPECT_NEAR(result.value, 0.0980665, 1e-12);
    // Dry air at 101325 Pa and 293.15 K: density row 0 x correction row 1 =
    // 1.294996 x 0.931680 = 1.20652 kg/m³; (1000 - 1.20652) x 9.80665 Pa.
    result = head.Compute(5.0, 1.01325);
    EXPECT_NEAR(result.value, 0.0979482, 1e-7);
    head.SetHeight(-2.0);
    EXPECT_NEAR(head.Compute(5.0, 1.01325).value, -0.195896, 1e-6);
}

TEST_F(HeadCorrectionTest, NitrogenColumn)
{
    cHeadCorrection head;
    head.SetHeight(10.0);
    // Nitrogen at 101325 Pa, 293.15 K: f1 = 5.2310e-14 P² + 1.23355e-5 P =
    // 1.250428; f2 (correction row 1) = -0.436019 + 1.367588 = 0.931569.
    head.Compute(1.01325, 1.01325);
    EXPECT_NEAR(head.GetMediaDensity(), 1.16486, 1e-5);
    head.Reset();  // keeps the last medium density
    EXPECT_NEAR(head.GetMediaDensity(), 1.16486, 1e-5);
    head.SetHeight(10.0);
    // 100 bar is a row bound: density row 2 and correction row 3 (logarithmic)
    // give 114.78304 kg/m³; (114.78304 - 1.20652) x 10 x 9.80665 Pa.
    const cHeadCorrection::sResult result = head.Compute(100.0, 1.01325);
    EXPECT_EQ(result.error, 0u);
    EXPECT_NEAR(head.GetMediaDensity(), 114.78304, 1e-4);
    EXPECT_NEAR(result.value, 0.1113805, 1e-6);
    // A negative gauge-like pressure counts as 0 Pa: no medium, only air.
    EXPECT_NEAR(head.Compute(-1.0, 1.01325).value, -1.20652 * 10 * 9.80665 / 1e5, 1e-7);
}

TEST_F(HeadCorrectionTest, GasFailures)
{
    cHeadCorrection head;
    head.SetHeight(1.0);
    head.Compute(1.0, 1.0);
    const double lastDensity = head.GetMediaDensity();

    // Exactly 2000 bar: no correction row lies above it.
    cHeadCorrection::sResult result = head.Compute(2000.0, 1.01325);
    EXPECT_TRUE(std::isnan(result.value));
    EXPECT_EQ(result.error, 0u);
    result = head.Compute(2000.1, 1.01325);
    EXPECT_TRUE(std::isnan(result.value));
    EXPECT_EQ(result.error, 2u);
    EXPECT_EQ(head.GetMediaDensity(), lastDensity);  // failures keep the last density

    struct Case {
        unsigned gas;
        double pascal;
        double kelvin;
        uint32_t error;
    };
    const Case cases[] = {
        {2, 3e8, 100.0, 1},      // gas type first
        {0, 2.1e8, 100.0, 2},    // then pressure
        {1, 1e5, 272.0, 3},      // below 1 °C
        {1, 1e5, 374.2, 4},      // above 101 °C
        {0, 1e5, 373.15, 0},     // 100 °C is within range
    };
    for (const Case& c : cases) {
        result = head.GasDensity(0, c.gas, c.pascal, c.kelvin);
        EXPECT_EQ(result.error, c.error) << c.gas << " " << c.pascal << " " << c.kelvin;
        EXPECT_EQ(std::isnan(result.value), c.error != 0);
    }
    // Liquid answers the stored density whatever the other arguments.
    EXPECT_EQ(head.GasDensity(1, 7, 1e12, 0.0).value, 1000.0);
    // An ambient of 2000.1 bar fails on the air side.
    head.SetMedia(1);
    EXPECT_EQ(head.Compute(1.0, 2000.1).error, 2u);
}

TEST(HeadMediaTypes, NamesAndTextIds)
{
    EXPECT_EQ(kHeadMediaTypes[1].name, cMString("LIQUID"));
    EXPECT_EQ(kHeadMediaTypes[1].textId, 605);
    EXPECT_EQ(kHeadGasTypes[1].name, cMString("DRY AIR"));
    EXPECT_EQ(kHeadGasTypes[0].textId, 615);
}

}  // namespace
