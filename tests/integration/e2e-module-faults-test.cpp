// End to end, faults of a sensor module: channel A's module stops answering,
// answers garbage or answers from another address; the instrument keeps
// serving its host, and once the module answers properly again its new
// pressure reaches the channel's peak, read over TCP. Unplugged, the lost
// link is reported.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/wait.h"

namespace {

// The peak query answers in the display unit, psi on a fresh board.
constexpr double kPsiPerBar = 14.503773773;

std::string PeakReply(double bar)
{
    char text[32];
    snprintf(text, sizeof text, " %+.5E\r\n", bar * kPsiPerBar);
    return text;
}

} // namespace

TEST_F(HostedInstrument, AFailingModuleIsReadAgainOnceItAnswers)
{
    const struct {
        const char* fault;
        const char* end;
    } faults[] = {
        {"silent on", "silent off"},
        {"keyword-reply ? 1 #GARBAGE#\\r\\n", "keyword-reply ? off"},
        {"wrong-address 7", "wrong-address off"},
    };
    cModuleSim& moduleA = Module(MODULE_A);
    Start();
    ASSERT_TRUE(WaitAnsweredReadings(moduleA, 1));
    double bar = 20.0;
    for (const auto& fault : faults) {
        ASSERT_TRUE(moduleA.Control(fault.fault)) << fault.fault;
        const size_t requests = moduleA.Records("RX").size();
        ASSERT_TRUE(WaitUntil([&] { return moduleA.Records("RX").size() >= requests + 5; }, std::chrono::seconds(20)))
            << fault.fault;
        EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity) << fault.fault;

        ASSERT_TRUE(moduleA.Control(fault.end)) << fault.end;
        bar += 10.0;
        ASSERT_TRUE(moduleA.Control("pressure " + std::to_string(bar)));
        const std::string peak = PeakReply(bar);
        std::string reply;
        EXPECT_TRUE(WaitUntil(
            [&] {
                reply = Ask("PEAKMAX?\r\n", peak);
                return reply == peak;
            },
            std::chrono::seconds(20)))
            << fault.fault << ": " << reply;
    }
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);

    // Unplugged: the lost link is in the error list and the host is served.
    ASSERT_TRUE(moduleA.Control("unplug"));
    std::vector<std::string> errors;
    EXPECT_TRUE(WaitUntil(
        [&] {
            errors = TakeErrors();
            return !errors.empty();
        },
        std::chrono::seconds(20)));
    for (const std::string& error : errors)
        EXPECT_EQ(error.substr(1).rfind("PUTCHAR ERROR DEVICE:/DEV/TTYUSB1 ", 0), 0u) << error;
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity).substr(1), kIdentity.substr(1));
}
