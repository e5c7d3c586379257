// Two rules of the sensor manager as tables: the computed channel's range
// by mode, and the text a module's serial number is kept as.
#include <gtest/gtest.h>

#include "managers/senmgr.h"

TEST(SensorMgrRules, ComputedRangeByMode)
{
    // A -1..7 bar, B 0..2 bar, C 0..20 bar.
    const double rangeMin[3] = {-1.0, 0.0, 0.0};
    const double rangeMax[3] = {7.0, 2.0, 20.0};
    const struct {
        int mode;
        double min;
        double max;
    } cases[] = {
        {0, 0.0, 1.0},     // off
        {1, -3.0, 7.0},    // A - B
        {2, -21.0, 7.0},   // A - C
        {3, -7.0, 3.0},    // B - A
        {4, -20.0, 2.0},   // B - C
        {5, -7.0, 21.0},   // C - A
        {6, -2.0, 20.0},   // C - B
        {7, -1.0, 9.0},    // A + B
        {8, -1.0, 27.0},   // A + C
        {9, 0.0, 22.0},    // B + C
        {10, 0.0, 1.0},    // beyond the modes
        {11, 0.0, 1.0},
        {-1, 0.0, 1.0},
    };
    for (const auto& c : cases) {
        const cSensorMgr::sComputedRange range = cSensorMgr::ComputedRange(c.mode, rangeMin, rangeMax);
        EXPECT_DOUBLE_EQ(range.min, c.min) << c.mode;
        EXPECT_DOUBLE_EQ(range.max, c.max) << c.mode;
    }

    // B -1..7 bar and C 0..20 bar: B - C spans -21..7.
    const double withB[3] = {0.0, -1.0, 0.0};
    const double withBMax[3] = {1.0, 7.0, 20.0};
    const cSensorMgr::sComputedRange bMinusC = cSensorMgr::ComputedRange(4, withB, withBMax);
    EXPECT_DOUBLE_EQ(bMinusC.min, -21.0);
    EXPECT_DOUBLE_EQ(bMinusC.max, 7.0);
}

TEST(SensorMgrRules, PrimarySerialText)
{
    const struct {
        const char* serial;
        const char* text;
    } cases[] = {
        {"41000123", "   123"},   // the 41 prefix goes
        {"00000123", "   123"},
        {"41234567", "234567"},
        {"00234567", "234567"},
        {"40999999", "409999"},   // not above 40 999 999: kept, cut to six
        {"41000000", "     0"},
        {"1234567", "123456"},    // seven digits are cut
        {"620123", "620123"},
        {"4100012399", "   123"}, // only the first eight characters count
        {"", "     0"},
        {"ABC", "     0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cSensorMgr::PrimarySerialText(c.serial), c.text) << c.serial;
}
