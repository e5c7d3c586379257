// The dwell leak test of a channel manager on a simulated module: readings
// scripted through module-sim, time on a manual clock (a new reading comes
// only after the clock moved on past the reading period), commands through
// the bus.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "command/command.h"
#include "managers/chanmgr.h"
#include "managers/instmgr.h"
#include "managers/screenmgr.h"
#include "screens/app/app-leaktest.h"
#include "support/sensor-bench.h"
#include "support/wait.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/clock.h"
#include "utility/error.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"
#include "utility/units.h"

namespace {

// The text of a double that reads back as the same double.
std::string Exact(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

class LeakTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
        ASSERT_TRUE(bench.Start());
        sensor = bench.Manager(kChannelA).GetCurrentSensor();
        // Readings pass the display filter unchanged.
        ASSERT_TRUE(sensor->SetFilterPercent(0, 0, 0.0));
        ASSERT_TRUE(bench.NextReading(kChannelA));
        ASSERT_TRUE(bench.NextReading(kChannelA));  // past the start-up gate
        const sTimeOfDay now = Clock::Now();
        clock = std::make_unique<cManualClock>(now.seconds, now.microseconds);
        bench.TakeDisplayCodes(kChannelA);
    }

    // The module's reading from its next answer on (bar).
    void Module(const std::string& value) { ASSERT_TRUE(bench.Sim(kChannelA).Control("value ? " + value + " ,+0.00000")); }
    // Time moves on (at least a reading period), then the channel's next
    // reading.
    void Reading(double seconds)
    {
        ASSERT_GE(seconds, 0.04);
        clock->AdvanceMicroseconds(static_cast<int64_t>(seconds * 1e6));
        ASSERT_TRUE(bench.NextReading(kChannelA));
    }
    // Passes of the channel, the clock 0.1 s on before each 20 of them,
    // until the condition holds (at most 10 s of the clock). The clock
    // moves on only once the module has answered what it was sent: a clock
    // that ran on meanwhile would time out a request the module had not yet
    // been given the processor to read.
    bool PassUntil(const std::function<bool()>& condition)
    {
        for (int step = 0; step < 100; ++step) {
            if (condition())
                return true;
            clock->AdvanceMicroseconds(100000);
            for (int pass = 0; pass < 20; ++pass)
                bench.Channel(kChannelA).Update();
            WaitUntil([&] { return bench.Sim(kChannelA).OwesNoReply(); });
        }
        return condition();
    }
    // The channel's pressure as the leak test takes it.
    double Pressure() { return ConvertUnits(kChannelA, UNIT_DISPLAY0, UNIT_BAR, sensor->GetDisplayReading()); }

    static cResponse Run(int id, const std::string& param = "", int channel = kChannelA, int source = SOURCE_LOCAL)
    {
        cMessage message;
        message.SetChannel(channel);
        message.SetParam(param);
        message.SetSource(source);
        message.SetNumericFormat(FORMAT_FULL);
        return *cCommand::Instance()->Execute(id, message);
    }
    static std::string Text(int id, int channel = kChannelA) { return Run(id, "", channel).GetText(); }
    static float Stored(int setting, int channel)
    {
        float value = -1.0f;
        EXPECT_TRUE(cPowerOn::GetInstance()->GetFloat(setting, value, channel));
        return value;
    }

    // A test of dwell 0 from 1.0 bar to the given pressure, which the
    // module answers from the start on; it ends with the first reading. The
    // change as the channel measured it.
    double Complete(const std::string& to)
    {
        Module("1.00000");
        Reading(1.0);
        EXPECT_TRUE(Run(CMD_LEAK_DWELL, "0").IsOk());
        const double from = Pressure();
        Module(to);
        EXPECT_TRUE(Run(CMD_LEAK_START).IsOk());
        Reading(0.05);
        EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
        return Pressure() - from;
    }

    cSensorBench bench;
    cPSensor* sensor = nullptr;
    std::unique_ptr<cManualClock> clock;
};

} // namespace

TEST_F(LeakTest, IdleAfterStartUpAndTheDwellTakesNoMoreThan3600Seconds)
{
    EXPECT_EQ(Text(QRY_LEAK_STATE), "IDLE");
    const cResponse taken = Run(CMD_LEAK_DWELL, "3600");
    EXPECT_TRUE(taken.IsOk());
    EXPECT_EQ(taken.GetDCode(), 49);
    EXPECT_EQ(bench.TakeDisplayCodes(kChannelA), (std::vector<int>{49}));
    EXPECT_EQ(Stored(SETTING_LEAK_DWELL, kChannelA), 3600.0f);
    for (const char* refused : {"3600.5", "-1"}) {
        const cResponse reply = Run(CMD_LEAK_DWELL, refused);
        EXPECT_FALSE(reply.IsOk()) << refused;
        EXPECT_EQ(reply.GetDCode(), 0) << refused;
        EXPECT_EQ(reply.GetRawText(), "") << refused;
        EXPECT_EQ(Stored(SETTING_LEAK_DWELL, kChannelA), 3600.0f) << refused;
        EXPECT_EQ(Run(QRY_LEAK_DWELL, "", kChannelA, SOURCE_ETHERNET).GetDouble(), 3600.0) << refused;
    }
    // The setting of the request's channel, whichever channel it is.
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "12.5", kChannelB).IsOk());
    EXPECT_EQ(Stored(SETTING_LEAK_DWELL, kChannelB), 12.5f);
    EXPECT_EQ(Stored(SETTING_LEAK_DWELL, kChannelA), 3600.0f);
}

TEST_F(LeakTest, WithDwell0TheFirstNewReadingCompletesTheTest)
{
    Module("1.00000");
    Reading(1.0);
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "0").IsOk());
    const double start = Pressure();
    Module("1.20000");
    const cResponse started = Run(CMD_LEAK_START);
    EXPECT_TRUE(started.IsOk());
    EXPECT_EQ(started.GetDCode(), 0);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "RUNNING");
    EXPECT_EQ(Run(QRY_LEAK_START_PRESS).GetNumber(), 1);
    EXPECT_EQ(Run(QRY_LEAK_END_PRESS).GetNumber(), 0);

    Reading(0.05);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
    const cResponse delta = Run(QRY_LEAK_DELTA);
    EXPECT_EQ(delta.GetNumber(), 1);
    EXPECT_NEAR(delta.GetDouble(), Pressure() - start, 1e-8);
    EXPECT_NEAR(delta.GetDouble(), 0.2, 1e-6);
    EXPECT_NEAR(Run(QRY_LEAK_END_PRESS).GetDouble(), Pressure(), 1e-8);
}

TEST_F(LeakTest, AChangeEqualToThePassRateFailsASmallerOnePasses)
{
    // The change of this test, as the channel measures it (the same each
    // time).
    const double change = Complete("1.25000");
    ASSERT_NEAR(change, 0.25, 1e-6);

    ASSERT_TRUE(Run(CMD_LEAK_PASS_RATE, Exact(change)).IsOk());
    ASSERT_EQ(Complete("1.25000"), change);
    EXPECT_EQ(Text(QRY_LEAK_PASS), "NO");

    ASSERT_TRUE(Run(CMD_LEAK_PASS_RATE, Exact(std::nextafter(change, 10.0))).IsOk());
    ASSERT_EQ(Complete("1.25000"), change);
    EXPECT_EQ(Text(QRY_LEAK_PASS), "YES");
    // A fall counts as its size.
    ASSERT_TRUE(Run(CMD_LEAK_PASS_RATE, "0.3").IsOk());
    EXPECT_LT(Complete("0.80000"), -0.19);
    EXPECT_EQ(Text(QRY_LEAK_PASS), "YES");
}

TEST_F(LeakTest, TheDeltaIsLiveWhileRunningAndFinalAfterTheDwell)
{
    Module("1.00000");
    Reading(1.0);
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "10").IsOk());
    ASSERT_TRUE(Run(CMD_LEAK_START).IsOk());
    const double start = Pressure();
    Module("1.10000");
    Reading(1.0);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "RUNNING");
    cResponse delta = Run(QRY_LEAK_DELTA);
    EXPECT_EQ(delta.GetNumber(), 0);
    EXPECT_NEAR(delta.GetDouble(), Pressure() - start, 1e-8);
    EXPECT_DOUBLE_EQ(Run(QRY_LEAK_TIME_ELAPSED).GetDouble(), 1.0);

    // Ten seconds are not more than the dwell; the reading after is.
    Module("1.15000");
    Reading(9.0);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "RUNNING");
    Reading(0.5);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
    delta = Run(QRY_LEAK_DELTA);
    EXPECT_EQ(delta.GetNumber(), 1);
    EXPECT_NEAR(delta.GetDouble(), Pressure() - start, 1e-8);
    EXPECT_DOUBLE_EQ(Run(QRY_LEAK_TIME_ELAPSED).GetDouble(), 10.5);
    EXPECT_EQ(Run(QRY_LEAK_END_PRESS).GetNumber(), 1);
    EXPECT_DOUBLE_EQ(Run(QRY_LEAK_DWELL_TEST_START).GetDouble(), 10.0);
}

TEST_F(LeakTest, ALongDwellIsTimedExactlyPast2100Seconds)
{
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "3000").IsOk());
    ASSERT_TRUE(Run(CMD_LEAK_START).IsOk());
    Reading(2999.5);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "RUNNING");
    EXPECT_DOUBLE_EQ(Run(QRY_LEAK_TIME_ELAPSED).GetDouble(), 2999.5);
    Reading(1.0);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
    EXPECT_DOUBLE_EQ(Run(QRY_LEAK_TIME_ELAPSED).GetDouble(), 3000.5);
}

TEST_F(LeakTest, AStopCompletesWithoutAResult)
{
    // Also from idle.
    EXPECT_TRUE(Run(CMD_LEAK_STOP).IsOk());
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");

    // A passing test, then one stopped while running: the pass was the
    // test before's, and goes with the start of the next.
    ASSERT_TRUE(Run(CMD_LEAK_PASS_RATE, "0.5").IsOk());
    Complete("1.01000");
    ASSERT_EQ(Text(QRY_LEAK_PASS), "YES");
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "60").IsOk());
    ASSERT_TRUE(Run(CMD_LEAK_START).IsOk());
    EXPECT_EQ(Text(QRY_LEAK_PASS), "NO");
    Module("1.90000");
    Reading(1.0);
    const cResponse stop = Run(CMD_LEAK_STOP);
    EXPECT_TRUE(stop.IsOk());
    EXPECT_EQ(stop.GetDCode(), 0);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
    const cResponse end = Run(QRY_LEAK_END_PRESS);
    EXPECT_EQ(end.GetNumber(), 0);
    EXPECT_EQ(end.GetDouble(), 0.0);
    EXPECT_EQ(Text(QRY_LEAK_PASS), "NO");
    // Nothing goes back to idle; later readings change nothing.
    Reading(100.0);
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
    EXPECT_EQ(Run(QRY_LEAK_DELTA).GetNumber(), 0);
}

TEST_F(LeakTest, ASilentModuleKeepsTheTestRunningAndItsTimeStill)
{
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "5").IsOk());
    ASSERT_TRUE(Run(CMD_LEAK_START).IsOk());
    Reading(1.0);
    ASSERT_TRUE(bench.Sim(kChannelA).Control("silent on"));
    for (int step = 0; step < 20; ++step) {
        clock->AdvanceMicroseconds(1000000);
        for (int pass = 0; pass < 50; ++pass)
            EXPECT_FALSE(bench.Channel(kChannelA).Update());
    }
    EXPECT_EQ(Text(QRY_LEAK_STATE), "RUNNING");
    EXPECT_DOUBLE_EQ(Run(QRY_LEAK_TIME_ELAPSED).GetDouble(), 1.0);
}

// A module that stops answering in a test (silent, or its link gone) spoils
// it: the test waits, the state's number saying so and the screen told at
// once (event 49 on the channel); back, or stopped, it ends without a pass
// and without an end pressure. The next test passes as before.
TEST_F(LeakTest, ATestWhoseModuleStopsAnsweringEndsWithoutAPass)
{
    const struct {
        const char* fault;
        const char* mend;
        bool stopped;  // stopped while it waits, else ended by the module back
    } faults[] = {
        {"silent on", "silent off", false},
        {"unplug", "plug", false},
        {"silent on", "silent off", true},
    };
    ASSERT_TRUE(Run(CMD_LEAK_PASS_RATE, "0.5").IsOk());
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.fault + std::string(fault.stopped ? ", stopped" : ", back"));
        Complete("1.01000");
        ASSERT_EQ(Text(QRY_LEAK_PASS), "YES");
        ASSERT_TRUE(Run(CMD_LEAK_DWELL, "5").IsOk());
        ASSERT_TRUE(Run(CMD_LEAK_START).IsOk());
        Reading(1.0);
        ASSERT_EQ(Run(QRY_LEAK_STATE).GetNumber(), 0);
        bench.TakeDisplayCodes(kChannelA);

        ASSERT_TRUE(bench.Sim(kChannelA).Control(fault.fault));
        // Past the dwell, the module's time-outs on the clock.
        PassUntil([] { return Run(QRY_LEAK_STATE).GetNumber() != 0; });
        clock->AdvanceMicroseconds(10000000);
        bench.Channel(kChannelA).Update();
        const cResponse waiting = Run(QRY_LEAK_STATE);
        EXPECT_EQ(waiting.GetText(), "RUNNING");
        EXPECT_EQ(waiting.GetNumber(), 1);
        EXPECT_EQ(bench.TakeDisplayCodes(kChannelA), (std::vector<int>{49}));
        EXPECT_EQ(Text(QRY_LEAK_PASS), "NO");

        if (fault.stopped) {
            ASSERT_TRUE(Run(CMD_LEAK_STOP).IsOk());
        }
        ASSERT_TRUE(bench.Sim(kChannelA).Control(fault.mend));
        // Readings again (a port whose device came back opens again on its
        // own): the first ends a test still waiting.
        const size_t answered = bench.Sim(kChannelA).Records("TX").size();
        ASSERT_TRUE(PassUntil([&] { return bench.Sim(kChannelA).Records("TX").size() > answered + 2; }));
        const cResponse ended = Run(QRY_LEAK_STATE);
        EXPECT_EQ(ended.GetText(), "COMPLETE");
        EXPECT_EQ(ended.GetNumber(), 0);
        EXPECT_EQ(Text(QRY_LEAK_PASS), "NO");
        EXPECT_EQ(Run(QRY_LEAK_END_PRESS).GetNumber(), 0);
        EXPECT_EQ(Run(QRY_LEAK_DELTA).GetNumber(), 0);
    }
    Complete("1.01000");
    EXPECT_EQ(Text(QRY_LEAK_PASS), "YES");
}

TEST_F(LeakTest, ThePassRateIsHeldInBarAndLimitedToTheSpan)
{
    cMessage psi;
    psi.SetChannel(kChannelA);
    psi.SetUnitsFrom(UNIT_PSI);
    psi.SetUnitsTo(UNIT_BAR);
    psi.SetParam(Exact(ConvertUnits(kChannelA, UNIT_BAR, UNIT_PSI, 1.0)));
    const cResponse taken = *cCommand::Instance()->Execute(CMD_LEAK_PASS_RATE, psi);
    EXPECT_TRUE(taken.IsOk());
    EXPECT_EQ(taken.GetDCode(), 49);
    EXPECT_NEAR(Run(QRY_LEAK_PASS_RATE).GetDouble(), 1.0, 1e-8);
    EXPECT_NEAR(Stored(SETTING_LEAK_PASS_RATE, kChannelA), 1.0f, 1e-6);
    // The span of a 0..2 bar module is 2 bar, about 29 psi.
    psi.SetParam("30");
    EXPECT_FALSE(cCommand::Instance()->Execute(CMD_LEAK_PASS_RATE, psi)->IsOk());
    EXPECT_FALSE(Run(CMD_LEAK_PASS_RATE, "-0.1").IsOk());
    EXPECT_TRUE(Run(CMD_LEAK_PASS_RATE, "2").IsOk());
    EXPECT_NEAR(Stored(SETTING_LEAK_PASS_RATE, kChannelA), 2.0f, 1e-6);
}

// The remote start drives the leak-test screen, which starts the test of
// the port's channel with a local source.
TEST_F(LeakTest, ARemoteStartGoesThroughTheLeakTestScreen)
{
    // The port's channel: what the remote manager would answer.
    struct sPortChannel {
        std::string name;
        cResponse response;
        const cResponse* Channel(cMessage&)
        {
            response.Clear();
            response.SetText(name);
            response.SetOk(true);
            return &response;
        }
        const cResponse* Number(cMessage& message)
        {
            response.Clear();
            response.SetText(std::to_string(ChannelFromName(message.GetParam())));
            response.SetOk(true);
            return &response;
        }
    } port{"B", {}};
    cInstMgr::ScreenMgr();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        cCommand::Instance()->RegisterCmd(channel, QRY_CHAN, &port, &sPortChannel::Channel);
        cCommand::Instance()->RegisterCmd(channel, QRY_CHAN_ENUM, &port, &sPortChannel::Number);
    }
    StandInJournal::Enable(true);
    cError::ClearAll();

    // Channel B has no module: ok, and the error for the host.
    const cResponse refused = Run(CMD_LEAK_START, "", kChannelA, SOURCE_ETHERNET);
    EXPECT_TRUE(refused.IsOk());
    ASSERT_EQ(cError::Count(), 1u);
    cError reader;
    ASSERT_TRUE(reader.Peek());
    EXPECT_EQ(reader.Current().code, 15);
    EXPECT_EQ(reader.Current().message, "Leak Test: Invalid channel");
    EXPECT_EQ(Text(QRY_LEAK_STATE), "IDLE");
    EXPECT_FALSE(cInstMgr::ScreenMgr()->GetAppLeakTest()->IsRunning());

    port.name = "A";
    EXPECT_TRUE(Run(CMD_LEAK_START, "", kChannelB, SOURCE_ETHERNET).IsOk());
    EXPECT_EQ(Text(QRY_LEAK_STATE), "RUNNING");
    EXPECT_EQ(Text(QRY_LEAK_STATE, kChannelB), "IDLE");
    // The screen shows the test on the port's channel, running.
    const cAppLeakTest* screen = cInstMgr::ScreenMgr()->GetAppLeakTest();
    EXPECT_EQ(screen->GetChannel(), kChannelA);
    EXPECT_TRUE(screen->IsRunning());
    EXPECT_EQ(Text(QRY_CURRENT_APP), "6");
    EXPECT_EQ(cError::Count(), 1u);

    // A remote stop ends the test; the screen sees it complete at its next
    // reading.
    EXPECT_TRUE(Run(CMD_LEAK_STOP, "", kChannelA, SOURCE_ETHERNET).IsOk());
    EXPECT_EQ(Text(QRY_LEAK_STATE), "COMPLETE");
}

// The loop's end deletes the settings store (as the bench does after each
// test), and the next start makes it anew: the channel manager, built once,
// writes its settings into the store in use.
TEST_F(LeakTest, TheSettingsGoToTheStoreInUse)
{
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "7").IsOk());
    cPowerOn::DeleteInstance();
    ASSERT_TRUE(Run(CMD_LEAK_DWELL, "9").IsOk());
    EXPECT_EQ(Stored(SETTING_LEAK_DWELL, kChannelA), 9.0f);
    ASSERT_TRUE(Run(CMD_LEAK_PASS_RATE, "0.5").IsOk());
    EXPECT_EQ(Stored(SETTING_LEAK_PASS_RATE, kChannelA), 0.5f);
}

TEST(LeakSettings, AStoredPassRateAboveTheModulesRangeReadsZero)
{
    cSensorBench bench;
    ASSERT_TRUE(bench.AddModule(kChannelA, cSensorBench::BarModule(2.0)));
    cPowerOn* store = cPowerOn::GetInstance();
    ASSERT_TRUE(store->SetFloat(SETTING_LEAK_PASS_RATE, 5.0f, kChannelA));
    ASSERT_TRUE(store->SetFloat(SETTING_LEAK_PASS_RATE, 0.25f, kChannelB));
    ASSERT_TRUE(store->SetFloat(SETTING_LEAK_DWELL, 4000.0f, kChannelA));
    ASSERT_TRUE(store->SetFloat(SETTING_LEAK_DWELL, 30.0f, kChannelB));
    ASSERT_TRUE(bench.Start());
    EXPECT_EQ(cSensorBench::Execute(QRY_LEAK_PASS_RATE, kChannelA).GetDouble(), 0.0);
    EXPECT_EQ(cSensorBench::Execute(QRY_LEAK_DWELL, kChannelA).GetDouble(), 0.0);
    float value = -1.0f;
    ASSERT_TRUE(store->GetFloat(SETTING_LEAK_PASS_RATE, value, kChannelA));
    EXPECT_EQ(value, 0.0f);
    ASSERT_TRUE(store->GetFloat(SETTING_LEAK_DWELL, value, kChannelA));
    EXPECT_EQ(value, 0.0f);
    // Channel B without a module keeps its dwell.
    EXPECT_EQ(cSensorBench::Execute(QRY_LEAK_DWELL, kChannelB).GetDouble(), 30.0);
}
