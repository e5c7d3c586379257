// The two calibration screens in the whole instrument, on module-sim: the
// screen's commands run as its rows and keypad run them, the sensor
// manager checking the values and fitting, and the module seeing the
// zero and span writes and the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "command/command.h"
#include "support/instrument-bench.h"
#include "support/serial-sensor-line.h"
#include "utility/channels.h"
#include "utility/error.h"

namespace {

using tBench = cInstrumentBench;

// The keypad opened on the row, the text typed key by key and confirmed:
// whether it was taken.
bool Enter(int openId, int row, const std::string& text)
{
    EXPECT_TRUE(tBench::Execute(openId, kChannelA, "", row).IsOk());
    for (char key : text)
        tBench::Execute(CMD_INPUT_NUMERIC_KEY_CHANGE, kChannelA, std::string(1, key));
    return tBench::Execute(CMD_INPUT_NUMERIC_KEY_OK, kChannelA).IsOk();
}

double Value(int query) { return tBench::Execute(query, kChannelA).GetDouble(); }

// The records the module received since the mark that begin with the frame
// of the command.
std::vector<size_t> Sent(cModuleSim& sim, size_t mark, const std::string& command)
{
    std::vector<size_t> at;
    const std::vector<std::string> records = sim.Records("RX");
    const std::string frame = AddressedFrame(command);
    for (size_t i = mark; i < records.size(); ++i)
        if (records[i].compare(0, frame.size() - 2, frame, 0, frame.size() - 2) == 0)
            at.push_back(i);
    return at;
}

bool Present(tBench& bench)
{
    return bench.RunUntil([] { return tBench::Execute(QRY_PRESENT, kChannelA).GetFieldBool(0); });
}

} // namespace

TEST(CalibrationScreens, ATwoPointCalibrationRefusalsTheFitAndTheSave)
{
    tBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, tBench::BarModule(10.0)));
    bench.Build();
    ASSERT_TRUE(Present(bench));
    cError::ClearAll();
    ASSERT_TRUE(tBench::Execute(CMD_APP_TWOPT_CHAN, kChannelA).IsOk());
    EXPECT_EQ(Value(QRY_LOW_POINT_REFERENCE), 0.0);
    EXPECT_EQ(Value(QRY_HIGH_POINT_REFERENCE), 10.0);

    // Outside the window of its set command: refused, nothing stored.
    EXPECT_FALSE(Enter(CMD_APP_TWOPT_NUMERIC, 1, "10.3"));
    EXPECT_FALSE(Enter(CMD_APP_TWOPT_NUMERIC, 3, "-0.2"));
    EXPECT_TRUE(Enter(CMD_APP_TWOPT_NUMERIC, 3, "0.02"));
    EXPECT_TRUE(Enter(CMD_APP_TWOPT_NUMERIC, 1, "10.02"));
    EXPECT_NEAR(Value(QRY_HIGH_POINT_READING), 10.02, 1e-9);

    cModuleSim& sim = bench.Sim(kChannelA);
    const size_t mark = sim.Records("RX").size();
    ASSERT_TRUE(tBench::Execute(CMD_APP_TWOPT_ADJ, kChannelA, "", 4).IsOk());
    std::vector<size_t> zero;
    std::vector<size_t> span;
    EXPECT_TRUE(bench.RunUntil([&] {
        zero = Sent(sim, mark, "ZC ");
        span = Sent(sim, mark, "SC ");
        return !zero.empty() && !span.empty();
    }));
    ASSERT_FALSE(zero.empty());
    ASSERT_FALSE(span.empty());
    // The unlock first, then the zero, then the span.
    EXPECT_GT(zero.front(), mark);
    EXPECT_LT(zero.front(), span.front());
    EXPECT_FALSE(cError::HasErrors());

    // Gain outside 0.99 to 1.01: refused, an error pending.
    EXPECT_TRUE(Enter(CMD_APP_TWOPT_NUMERIC, 3, "0"));
    EXPECT_TRUE(Enter(CMD_APP_TWOPT_NUMERIC, 1, "9.85"));
    EXPECT_FALSE(tBench::Execute(CMD_APP_TWOPT_ADJ, kChannelA, "", 4).IsOk());
    ASSERT_TRUE(cError::HasErrors());
    EXPECT_EQ(cError::PeekCode(), 8);
    EXPECT_EQ(cError::PeekMessage(), "OUT OF RANGE");
    cError::ClearAll();

    // Saved from the prompt's OK.
    ASSERT_TRUE(tBench::Execute(CMD_APP_TWOPT_SAVE_OK, kChannelA).IsOk());
    EXPECT_TRUE(sim.WaitRecord("RX", AddressedFrame("SAVE")));
}

TEST(CalibrationScreens, AOnePointZeroInsideTheWindowOfTheReading)
{
    tBench bench;
    ASSERT_TRUE(bench.Ok());
    tBench::sModule module = tBench::BarModule(12.5, "620124");
    module.values.back() = "?=  2.50000 ,+0.00000";
    ASSERT_TRUE(bench.AddModule(kChannelA, module));
    bench.Build();
    ASSERT_TRUE(Present(bench));
    ASSERT_TRUE(bench.RunUntil([] { return std::abs(Value(QRY_MIN_ZERO_PRESS) - 2.375) < 1e-9; }));
    ASSERT_TRUE(tBench::Execute(CMD_APP_ONEPT_CHAN, kChannelA).IsOk());

    cModuleSim& sim = bench.Sim(kChannelA);
    const size_t mark = sim.Records("RX").size();
    EXPECT_FALSE(Enter(CMD_APP_ONEPT_NUMERIC, 5, "2.6251"));
    EXPECT_FALSE(Enter(CMD_APP_ONEPT_NUMERIC, 5, "2.3749"));
    EXPECT_TRUE(Sent(sim, mark, "ZC ").empty());
    EXPECT_TRUE(Enter(CMD_APP_ONEPT_NUMERIC, 5, "2.625"));
    EXPECT_TRUE(bench.RunUntil([&] { return !Sent(sim, mark, "ZC ").empty(); }));

    ASSERT_TRUE(tBench::Execute(CMD_APP_ONEPT_SAVE_OK, kChannelA).IsOk());
    EXPECT_TRUE(sim.WaitRecord("RX", AddressedFrame("SAVE")));
}
