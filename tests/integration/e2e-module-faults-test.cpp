// End to end, faults of the sensor modules of channels A and B: a module
// stops answering, answers garbage or answers from another address; the
// instrument keeps serving its host and the channel its last reading, and
// once the module answers properly again its new pressure is read over TCP.
// Unplugged, the lost link is reported once; plugged in again, the module
// is read again.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/wait.h"

namespace {

// Readings are answered in the display unit, psi on a fresh board.
constexpr double kFaultsPsiPerBar = 14.503773773;

} // namespace

TEST_F(HostedInstrument, AFailingModuleIsReadAgainOnceItAnswers)
{
    // No reading comes of a fault: the channel keeps its last one. A module
    // that does not answer is in the error list once, from its third
    // unanswered request on, whatever it lasts; a reply that is no reading
    // (garbage, another address, a keyword reply of three commas or fewer)
    // is no silence. Once the module
    // answers properly again the channel reads its new pressure.
    const struct {
        eModule module;
        const char* fault;
        const char* end;
        const char* query;
        std::vector<std::string> errors;
    } faults[] = {
        {MODULE_A, "silent on", "silent off", "A?\r\n", {"CHANNEL A MODULE NOT ANSWERING\r\n"}},
        {MODULE_A, "keyword-reply ? 1 #GARBAGE#\\r\\n", "keyword-reply ? off", "A?\r\n", {}},
        {MODULE_A, "wrong-address 7", "wrong-address off", "A?\r\n", {}},
        {MODULE_B, "silent on", "silent off", "B?\r\n", {"CHANNEL B MODULE NOT ANSWERING\r\n"}},
        {MODULE_B, "keyword-reply PRESS? #GARBAGE#\\r\\n", "keyword-reply PRESS? off", "B?\r\n", {}},
        {MODULE_B, "keyword-reply PRESS? 1.0,0,0,20\\r\\n", "keyword-reply PRESS? off", "B?\r\n", {}},
    };
    // The pending errors without the error mark.
    auto pending = [&] {
        std::vector<std::string> taken = TakeErrors();
        for (std::string& error : taken)
            error.erase(0, 1);
        return taken;
    };
    cModuleSim& moduleA = Module(MODULE_A);
    double bar[kModules] = {20.0, 20.0, 0.0};
    for (const eModule module : {MODULE_A, MODULE_B})
        ASSERT_TRUE(Module(module).Control("pressure " + std::to_string(bar[module])));
    Start();
    for (const auto& fault : faults) {
        const cModuleSim& module = Module(fault.module);
        double& pressure = bar[fault.module];
        std::string reply;
        ASSERT_TRUE(WaitUntil(
            [&] {
                reply = Ask(fault.query, ReadingReply(pressure * kFaultsPsiPerBar));
                return reply == ReadingReply(pressure * kFaultsPsiPerBar);
            },
            std::chrono::seconds(20)))
            << fault.fault << ": " << reply;

        ASSERT_TRUE(module.Control(fault.fault)) << fault.fault;
        size_t requests = module.Records("RX").size();
        ASSERT_TRUE(WaitUntil([&] { return module.Records("RX").size() >= requests + 5; }, std::chrono::seconds(20)))
            << fault.fault;
        EXPECT_EQ(pending(), fault.errors) << fault.fault;
        requests = module.Records("RX").size();
        ASSERT_TRUE(WaitUntil([&] { return module.Records("RX").size() >= requests + 3; }, std::chrono::seconds(20)))
            << fault.fault;
        EXPECT_EQ(pending(), std::vector<std::string>()) << fault.fault;
        EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity) << fault.fault;
        EXPECT_EQ(Ask(fault.query, ReadingReply(pressure * kFaultsPsiPerBar)), ReadingReply(pressure * kFaultsPsiPerBar)) << fault.fault;

        ASSERT_TRUE(module.Control(fault.end)) << fault.end;
        pressure += 10.0;
        ASSERT_TRUE(module.Control("pressure " + std::to_string(pressure)));
        EXPECT_TRUE(WaitUntil(
            [&] {
                reply = Ask(fault.query, ReadingReply(pressure * kFaultsPsiPerBar));
                return reply == ReadingReply(pressure * kFaultsPsiPerBar);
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

// A module pulled out in the middle of a reply: its port finds the device
// gone at the next request, the loss reaches the error list once (not once
// per request while it is away, nor as a silence once it is back), and
// plugged in again the module is read with its new pressure. The other
// module, read all along, shows the time that passed.
TEST_F(HostedInstrument, AModuleUnpluggedMidReplyIsReadAgainOncePluggedIn)
{
    const struct {
        eModule module;
        eModule witness;
        const char* query;
        const char* partReply; // the reply's first bytes, no line end
        const char* lossError;
    } plugs[] = {
        {MODULE_A, MODULE_B, "A?\r\n", "1  1", "PUTCHAR ERROR DEVICE:/DEV/TTYUSB1 INPUT/OUTPUT ERROR\r\n"},
        {MODULE_B, MODULE_A, "B?\r\n", "1.2", "PUTCHAR ERROR DEVICE:/DEV/TTYUSB0 INPUT/OUTPUT ERROR\r\n"},
    };
    Start();
    double bar = 5.0;
    for (const auto& plug : plugs) {
        const cModuleSim& module = Module(plug.module);
        ASSERT_TRUE(module.Control("pressure " + std::to_string(bar)));
        std::string reply;
        ASSERT_TRUE(WaitUntil(
            [&] {
                reply = Ask(plug.query, ReadingReply(bar * kFaultsPsiPerBar));
                return reply == ReadingReply(bar * kFaultsPsiPerBar);
            },
            std::chrono::seconds(20)))
            << plug.query << reply;

        // Two requests go unanswered, half of a reply leaves, the module is
        // gone. The silence before the loss is no part of a silence after it.
        // The simulator counts the requests, so a late test cannot lengthen
        // the silence into one the instrument reports.
        const size_t unplugs = module.Records("UNPLUG").size();
        ASSERT_TRUE(module.Control(std::string("cut 2 ") + plug.partReply));
        ASSERT_TRUE(WaitUntil([&] { return module.Records("UNPLUG").size() > unplugs; }, std::chrono::seconds(20)));

        std::vector<std::string> errors;
        EXPECT_TRUE(WaitUntil(
            [&] {
                errors = TakeErrors();
                return !errors.empty();
            },
            std::chrono::seconds(20)))
            << plug.query;
        ASSERT_TRUE(WaitAnsweredReadings(Module(plug.witness), 40)); // many reading periods away
        for (const std::string& error : TakeErrors())
            errors.push_back(error);
        std::string listed;
        for (const std::string& error : errors)
            listed += error;
        ASSERT_EQ(errors.size(), 1u) << plug.query << listed;
        EXPECT_EQ(errors[0].substr(1), plug.lossError);
        // While the module is away the channel keeps its last reading.
        EXPECT_EQ(Ask(plug.query, ReadingReply(bar * kFaultsPsiPerBar)), ReadingReply(bar * kFaultsPsiPerBar)) << plug.query;

        bar += 10.0;
        ASSERT_TRUE(module.Control("pressure " + std::to_string(bar)));
        ASSERT_TRUE(module.Control("plug"));
        EXPECT_TRUE(WaitUntil(
            [&] {
                reply = Ask(plug.query, ReadingReply(bar * kFaultsPsiPerBar));
                return reply == ReadingReply(bar * kFaultsPsiPerBar);
            },
            std::chrono::seconds(20)))
            << plug.query << ": " << reply;
        EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError) << plug.query;
    }
}
