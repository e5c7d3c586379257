// The display form of readings and rates, and the percentage of full scale.
#include <gtest/gtest.h>

#include "command/message.h"
#include "managers/instmgr.h"

TEST(InstMgrDisplayForm, FitsTheNineCharacterField)
{
    // Text too long for the field becomes eight marks of the value's sign: 345678.901 needs ten
    // characters and shows as plus signs.
    const struct {
        double value;
        int decimals;
        int source;
        // Adds one leading blank to a local reading that fits: 12.346 fills nine characters
        // locally, eight for Ethernet.
        bool pad;
        const char* shown;
    } cases[] = {
        {12.3456, 3, SOURCE_LOCAL, true, "   12.346"},
        {12.3456, 3, SOURCE_ETHERNET, true, "  12.346"},
        {345678.901, 3, SOURCE_LOCAL, true, "++++++++"},
        {-2345678.9, 1, SOURCE_LOCAL, true, "--------"},
        // The rate form: 11 characters, never padded.
        {static_cast<float>(-0.00001234), 8, SOURCE_LOCAL, false, "--------"},
        {1.5, 2, SOURCE_LOCAL, false, "    1.50"},
    };
    for (const auto& c : cases) {
        cMessage message;
        message.SetSource(c.source);
        EXPECT_EQ(cInstMgr::DisplayForm(message, c.decimals, c.value, c.pad), c.shown) << c.value;
    }
}

TEST(InstMgrDisplayForm, PercentOfFullScaleHasASpanFloor)
{
    // Arguments are low end, high end and value; the zero span is taken as 0.01, so 0.001 gives 10
    // %.
    EXPECT_DOUBLE_EQ(cInstMgr::PercentOfFullScale(0.0, 0.0, 0.001), 10.0);
    // Measured from the low end: 1 / 11.
    EXPECT_NEAR(cInstMgr::PercentOfFullScale(-1.0, 10.0, 0.0), 9.0909, 1e-4);
    EXPECT_DOUBLE_EQ(cInstMgr::PercentOfFullScale(0.0, 10.0, 5.0), 50.0);
}
