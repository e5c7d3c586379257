// End to end, the road of a reading: simulated modules on the serial links,
// the instrument's reading pipeline, a host asking over TCP. Readings of
// every channel in the display unit and another one, a changed pressure, a
// ramp's rate and peak, the hot plug of channel C at two speeds, and a leak
// test that fails on a leaking module and passes on a steady one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/hosted-instrument.h"
#include "support/module-sim.h"
#include "support/wait.h"

namespace {

constexpr double kReadingPsiPerBar = 14.503773773;
constexpr double kBarPerBar = 1.0;

// The value of a numeric reply (" +1.23456E+01\r\n", an error mark "E" in
// place of the blank); NAN when there is none.
double ReplyValue(const std::string& reply)
{
    if (reply.size() < 2)
        return NAN;
    char* end = nullptr;
    const double value = std::strtod(reply.c_str() + 1, &end);
    return end == reply.c_str() + 1 ? NAN : value;
}

} // namespace

class E2eReading : public HostedInstrument {
protected:
    double AskValue(const std::string& query) { return ReplyValue(m_host.Send(query) ? m_host.ReceiveLine(10000) : ""); }
};

TEST_F(E2eReading, EveryChannelReadsItsModuleAndFollowsItsChanges)
{
    const struct {
        eModule module;
        const char* query;
        double bar;
    } channels[] = {{MODULE_A, "A?\r\n", 20.0}, {MODULE_B, "B?\r\n", 5.0}, {MODULE_BAROMETER, "CHAN BARO\r\n?\r\n", 1.01325}};
    for (const auto& channel : channels)
        ASSERT_TRUE(Module(channel.module).Control("pressure " + std::to_string(channel.bar)));
    Start();
    for (const auto& channel : channels) {
        const std::string expected = ReadingReply(channel.bar * kReadingPsiPerBar);
        EXPECT_EQ(WaitReply(channel.query, expected), expected) << channel.query;
    }

    // Another display unit on each channel (the port's channel takes the
    // unit): the same pressures in bar.
    ASSERT_TRUE(m_host.Send("CHAN A\r\nUNITS BAR\r\nCHAN B\r\nUNITS BAR\r\nCHAN BARO\r\nUNITS BAR\r\n"));
    for (const auto& channel : channels) {
        const std::string expected = ReadingReply(channel.bar * kBarPerBar);
        EXPECT_EQ(WaitReply(channel.query, expected), expected) << channel.query;
    }

    // A changed pressure shows in the next readings.
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 35"));
    EXPECT_EQ(WaitReply("A?\r\n", ReadingReply(35.0 * kBarPerBar)), ReadingReply(35.0 * kBarPerBar));

    // A ramp of 0.5 bar/s: the rate follows it, the peak keeps the highest.
    ASSERT_TRUE(m_host.Send("CHAN A\r\n"));
    ASSERT_TRUE(Module(MODULE_A).Control("pressure ramp 10 0.5 90"));
    const double rate = 0.5 * kBarPerBar;
    double lastRate = NAN;
    EXPECT_TRUE(WaitUntil(
        [&] {
            lastRate = AskValue("RATE?\r\n");
            return std::fabs(lastRate - rate) < 0.02 * rate;
        },
        std::chrono::seconds(30)))
        << lastRate;
    ASSERT_TRUE(WaitAnsweredReadings(Module(MODULE_A), 10));
    const double peak = AskValue("PEAKMAX?\r\n");
    EXPECT_GE(peak, 35.0 * kBarPerBar); // the step to 35 bar before the ramp
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 60"));
    EXPECT_EQ(WaitReply("PEAKMAX?\r\n", ReadingReply(60.0 * kBarPerBar)), ReadingReply(60.0 * kBarPerBar));
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}

// Channel C searches one speed after another: a module linked in at 9600 is
// found and read; pulled out, the channel reads nothing and the lost link is
// in the error list; linked in again at 115200 it is found again.
TEST_F(E2eReading, AModuleHotPluggedIntoChannelCIsFoundAtItsSpeedAndItsLossReported)
{
    cModuleSim::sConfig config;
    config.device = "/dev/ttyUSB2";
    config.extra = {"--unplugged"};
    cModuleSim moduleC(m_sandbox.Root(), config);
    ASSERT_TRUE(moduleC.Ok());
    Start();
    EXPECT_EQ(WaitReply("C?\r\n", ReadingReply(0.0)), ReadingReply(0.0));

    const struct {
        const char* speed;
        double bar;
    } plugs[] = {{"speed 9600", 3.0}, {"speed 115200", 4.0}};
    for (const auto& plug : plugs) {
        TakeErrors();
        ASSERT_TRUE(moduleC.Control(plug.speed));
        ASSERT_TRUE(moduleC.Control("pressure " + std::to_string(plug.bar)));
        ASSERT_TRUE(moduleC.Control("plug"));
        const std::string expected = ReadingReply(plug.bar * kReadingPsiPerBar);
        EXPECT_EQ(WaitReply("C?\r\n", expected), expected) << plug.speed;

        ASSERT_TRUE(moduleC.Control("unplug"));
        double reading = NAN;
        EXPECT_TRUE(WaitUntil(
            [&] {
                reading = AskValue("C?\r\n");
                return reading == 0.0;
            },
            std::chrono::seconds(30)))
            << plug.speed << ": " << reading;
        EXPECT_FALSE(TakeErrors().empty()) << plug.speed;
    }
}

TEST_F(E2eReading, ALeakTestFailsOnALeakingModuleAndPassesOnASteadyOne)
{
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 10"));
    Start();
    ASSERT_TRUE(m_host.Send("CHAN A\r\nLEAK_DWELL 2\r\nLEAK_PASS_RATE 1\r\n"));
    EXPECT_EQ(WaitReply("A?\r\n", ReadingReply(10.0 * kReadingPsiPerBar)), ReadingReply(10.0 * kReadingPsiPerBar));
    const struct {
        const char* pressure;
        std::string pass;
    } runs[] = {{"pressure 10", " YES\r\n"}, {"pressure leak 10 1 5", " NO\r\n"}};
    for (const auto& run : runs) {
        ASSERT_TRUE(Module(MODULE_A).Control(run.pressure));
        ASSERT_TRUE(m_host.Send("LEAK_START\r\n"));
        EXPECT_EQ(WaitReply("LEAK_STATE?\r\n", " COMPLETE\r\n"), " COMPLETE\r\n") << run.pressure;
        EXPECT_EQ(Ask("LEAK_PASS?\r\n", run.pass), run.pass) << run.pressure;
    }
    // The leaking run fell by more than the pass rate, in the display unit.
    EXPECT_LT(AskValue("LEAK_DELTA?\r\n"), -1.0);
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}
