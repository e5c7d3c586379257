// The one-shot zero in the whole instrument: the instrument manager builds
// it as temporary sequence 20 on the request's channel, the channel's
// sequence manager runs it on the module's readings, and the user's
// selection comes back without ever being stored over.
#include <gtest/gtest.h>

#include <string>

#include "command/command.h"
#include "support/instrument-bench.h"
#include "support/serial-sensor-line.h"
#include "utility/channels.h"
#include "utility/poweron.h"

namespace {

std::string Text(int id, int channel = kChannelA) { return cInstrumentBench::Execute(id, channel).GetText(); }

} // namespace

TEST(SequenceInInstrument, AOneShotZeroRunsAsATemporarySequenceAndGivesTheSelectionBack)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(200.0)));
    bench.Build();
    ASSERT_TRUE(cInstrumentBench::Execute(CMD_SEQSEL, kChannelA, "3").IsOk());
    ASSERT_TRUE(cInstrumentBench::Execute(CMD_CALDISABLE, kChannelA, "FALSE").IsOk());
    ASSERT_TRUE(cInstrumentBench::Execute(CMD_ZERO_ONE, kChannelA, "0").IsOk());
    EXPECT_EQ(Text(QRY_SEQSEL), "20");

    // The loop ends the stores with it: what is checked is read in a pass.
    std::string state;
    std::string locked;
    int stored = -1;
    EXPECT_TRUE(bench.RunUntil([&] {
        if (Text(QRY_SEQSEL) != "3")
            return false;
        state = Text(QRY_SEQSTATE);
        locked = Text(QRY_KLOCK);
        cPowerOn::GetInstance()->GetUShort(SETTING_SELECTED_SEQUENCE, stored, kChannelA);
        return true;
    }));
    EXPECT_EQ(state, "Complete");
    EXPECT_EQ(locked, "NO");
    EXPECT_EQ(stored, 3);
    // The zero reached the module: its reading of 1 bar becomes 0.
    EXPECT_TRUE(bench.Sim(kChannelA).WaitRecord("RX", AddressedFrame("ZC -1.0000000e+00")));
}
