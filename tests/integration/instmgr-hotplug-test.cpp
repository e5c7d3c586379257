// The hot plug of channel C in the running instrument: the speeds a peer on
// the channel's line sees, a module that answers at one speed only found
// there and pulled out again, and the speed of the remote sensor link under
// "BARATRON_ZERO".
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "command/command.h"
#include "communications/comm.h"
#include "managers/chanmgr.h"
#include "managers/senmgr.h"
#include "support/instrument-bench.h"
#include "support/pty.h"
#include "utility/channels.h"
#include "utility/option.h"
#include "utility/stand-in-journal.h"

namespace {

using tEntries = std::vector<std::string>;
using tClock = std::chrono::steady_clock;

constexpr int kNextSpeed[] = {1, 2, 4, 0, 3};

// Requests on a silent peer's line: the speed of the line when the bytes
// came and when. Bytes within 0.25 s of the last ones belong to the same
// request.
struct sRequests {
    std::vector<int> bauds;
    std::vector<tClock::time_point> times;
    tClock::time_point last{};

    void Watch(cPty& peer)
    {
        if (peer.ReceiveAvailable().empty())
            return;
        const tClock::time_point now = tClock::now();
        if (bauds.empty() || now - last > std::chrono::milliseconds(250)) {
            bauds.push_back(peer.Baud());
            times.push_back(now);
        }
        last = now;
    }
    // Every speed held for more than half a second. A pass sees the bytes
    // up to one idle wait of the loop (25 ms at most) after they came.
    bool Spaced() const
    {
        for (size_t i = 1; i < times.size(); ++i)
            if (times[i] - times[i - 1] <= std::chrono::milliseconds(500 - 25))
                return false;
        return true;
    }
};

bool Present(int channel) { return cInstrumentBench::Execute(QRY_PRESENT, channel).GetFieldBool(0); }

} // namespace

TEST(HotPlug, AnEmptyChannelCIsAskedAtOneSpeedAfterAnother)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    cPty peer(cInstrumentBench::kDevices[kChannelC]);
    ASSERT_TRUE(peer.IsOpen());
    bench.Build();
    ASSERT_FALSE(Present(kChannelC));
    peer.ReceiveAvailable();
    const int present = cInstrumentBench::PortC()->GetBaudIndex();
    ASSERT_GE(present, 0);
    ASSERT_LE(present, 4);

    sRequests requests;
    bench.OnPass([&] { requests.Watch(peer); });
    EXPECT_TRUE(bench.RunUntil([&] { return requests.bauds.size() >= 6; }, 30000));

    // From the speed after the port's own: 9600, 19200, 38400, 115200, 57600.
    std::vector<int> expected;
    for (int index = kNextSpeed[present]; expected.size() < 6; index = kNextSpeed[index])
        expected.push_back(kBaudRates[index]);
    EXPECT_EQ(requests.bauds, expected);
    EXPECT_TRUE(requests.Spaced());
}

TEST(HotPlug, AModuleIsFoundAtItsSpeedAndReportedWhenPulledOut)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.AddModule(kChannelA, cInstrumentBench::BarModule(2.0)));
    cInstrumentBench::sModule module = cInstrumentBench::BarModule(2.0, "620456");
    module.baud = 38400;
    ASSERT_TRUE(bench.AddModule(kChannelC, module));
    ASSERT_TRUE(bench.Sim(kChannelC).Control("unplug"));
    bench.Build();
    ASSERT_FALSE(Present(kChannelC));
    ASSERT_FALSE(cOption::IsInstalled(OPTION_DELTA));
    // The auxiliary lines the channel shows.
    const char* const lines[] = {"peak ", " rate", ""};
    for (int line = 0; line < 3; ++line)
        ASSERT_TRUE(cInstrumentBench::Execute(CMD_AUXDISP, kChannelC, lines[line], line).IsOk());
    StandInJournal::Clear();

    // Plugged in: found at 38400.
    enum { PLUG, FOUND, PULLED } phase = PLUG;
    tEntries atFound;
    tEntries atPulled;
    int speedAtFound = -1;
    int speedAtPulled = -1;
    bool deltaAtFound = false;
    bool deltaAtPulled = true;
    bool presentAtPulled = true;
    const bool ended = bench.RunUntil(
        [&] {
            switch (phase) {
            case PLUG:
                EXPECT_TRUE(bench.Sim(kChannelC).Control("plug"));
                phase = FOUND;
                return false;
            case FOUND:
                if (!cInstMgr::ChannelMgr(kChannelC)->GetSensorMgr()->GetCurrentSensor()->IsFound())
                    return false;
                atFound = StandInJournal::Entries();
                speedAtFound = cInstrumentBench::PortC()->GetBaudIndex();
                deltaAtFound = cOption::IsInstalled(OPTION_DELTA);
                StandInJournal::Clear();
                EXPECT_TRUE(bench.Sim(kChannelC).Control("unplug"));
                phase = PULLED;
                return false;
            case PULLED:
                if (StandInJournal::EntriesStartingWith("cScreenMgr::OnDcode 1 2").empty())
                    return false;
                atPulled = StandInJournal::Entries();
                speedAtPulled = cInstrumentBench::PortC()->GetBaudIndex();
                deltaAtPulled = cOption::IsInstalled(OPTION_DELTA);
                presentAtPulled = Present(kChannelC);
                return true;
            }
            return false;
        },
        60000);
    ASSERT_TRUE(ended) << phase;

    EXPECT_EQ(speedAtFound, 2);
    EXPECT_TRUE(deltaAtFound);
    tEntries found;
    for (const std::string& entry : atFound)
        if (entry.rfind("cAppMeasure::SetAuxiliary", 0) == 0 || entry.rfind("cScreenMgr::OnDcode", 0) == 0)
            found.push_back(entry);
    EXPECT_EQ(found, (tEntries{"cAppMeasure::SetAuxiliary 2 0 PEAK", "cAppMeasure::SetAuxiliary 2 1 RATE",
                               "cAppMeasure::SetAuxiliary 2 2 ", "cScreenMgr::OnDcode 3 2",
                               "cScreenMgr::OnDcode 1 2"}));

    // Pulled out: 3 and 1, option 17 off, the port at the speed it had.
    tEntries pulled;
    for (const std::string& entry : atPulled)
        if (entry.rfind("cScreenMgr::OnDcode", 0) == 0)
            pulled.push_back(entry);
    EXPECT_EQ(pulled, (tEntries{"cScreenMgr::OnDcode 3 2", "cScreenMgr::OnDcode 1 2"}));
    EXPECT_FALSE(deltaAtPulled);
    EXPECT_FALSE(presentAtPulled);
    EXPECT_EQ(speedAtPulled, 2);
}

TEST(HotPlug, UnderBaratronZeroEveryTryUsesTheRemoteSensorSpeed)
{
    cInstrumentBench bench;
    ASSERT_TRUE(bench.Ok());
    ASSERT_TRUE(bench.WriteOptions({OPTION_BARATRON_ZERO}));
    cPty peer(cInstrumentBench::kDevices[kChannelC]);
    ASSERT_TRUE(peer.IsOpen());
    bench.Build();
    ASSERT_TRUE(cInstrumentBench::Execute(CMD_REMOTE_SENSOR_BAUD, kChannelC, "19200").IsOk());
    peer.ReceiveAvailable();

    sRequests requests;
    bench.OnPass([&] { requests.Watch(peer); });
    EXPECT_TRUE(bench.RunUntil([&] { return requests.bauds.size() >= 3; }, 30000));
    EXPECT_EQ(requests.bauds, (std::vector<int>{19200, 19200, 19200}));
    EXPECT_TRUE(requests.Spaced());
}
