// ./run opens the RS-232 line and the USB device port to host programs and
// prints, for each, the serial device a host program opens, with a line to
// paste: pasted into a shell as the terminal shows it, the line asks the
// instrument for its identity on either road. The devices go when ./run
// ends. ./run runs in a checkout of its own (support/run-checkout.h).
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/run-checkout.h"
#include "support/tcp-client.h"
#include "support/wait.h"

namespace {

// What the terminal shows after a banner line's label ("  RS-232  ..."),
// without the label's blanks; and the line below it, without its indent.
struct sBannerRow {
    std::string text;
    std::string next;
};

sBannerRow BannerRow(const std::string& shown, const std::string& label)
{
    std::istringstream lines(shown);
    std::string line;
    sBannerRow row;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("  " + label + " ", 0) != 0)
            continue;
        row.text = line.substr(line.find_first_not_of(' ', label.size() + 2));
        if (std::getline(lines, row.next)) {
            if (!row.next.empty() && row.next.back() == '\r')
                row.next.pop_back();
            row.next.erase(0, row.next.find_first_not_of(' '));
        }
        break;
    }
    return row;
}

} // namespace

TEST(RunRoads, TheSerialDevicesItPrintsAnswerAHostProgram)
{
    cRunCheckout checkout;
    ASSERT_TRUE(checkout.Ok());
    cRunTerminal terminal(checkout, FreeLoopbackPort());
    ASSERT_TRUE(terminal.Started());
    ASSERT_TRUE(terminal.WaitShown("ready         the instrument answers", std::chrono::seconds(120)))
        << terminal.Shown();

    const sBannerRow rs232 = BannerRow(terminal.Shown(), "RS-232");
    const sBannerRow usb = BannerRow(terminal.Shown(), "USB port");
    const std::string rs232Device = rs232.text.substr(0, rs232.text.find(", "));
    const std::string usbDevice = usb.text.substr(0, usb.text.find(", "));
    EXPECT_EQ(rs232Device, checkout.Board() + "/host/rs232") << terminal.Shown();
    EXPECT_EQ(usbDevice, checkout.Board() + "/host/usb") << terminal.Shown();
    const std::string pasted = rs232.next;
    ASSERT_NE(pasted.find(rs232Device), std::string::npos) << terminal.Shown();
    for (const std::string& device : {rs232Device, usbDevice}) {
        std::string line = pasted;
        line.replace(line.find(rs232Device), rs232Device.size(), device);
        cProcess::sOptions paste;
        paste.argv = {"/bin/bash", "-c", line};
        const sFinishedRun run = RunToEnd(paste, checkout.Top() + "/paste.out");
        EXPECT_EQ(run.exitCode, 0) << line << "\n" << run.output;
        EXPECT_EQ(run.output.rfind(" ZENTAR,KTR4700,", 0), 0u) << line << "\n" << run.output;
    }

    EXPECT_TRUE(terminal.Type("q"));
    EXPECT_TRUE(WaitUntil([&] { return terminal.Ended(); }, std::chrono::seconds(60))) << terminal.Shown();
    EXPECT_EQ(terminal.ExitCode(), 0) << terminal.Shown();
    EXPECT_TRUE(WaitUntil([&] { return checkout.Leftovers().empty(); }, std::chrono::seconds(10)));
    for (const std::string& device : {rs232Device, usbDevice})
        EXPECT_FALSE(std::filesystem::is_symlink(device)) << device;
}

// A port the instrument's port command would refuse is refused before
// anything starts, an empty one too: the board keeps the port it had.
TEST(RunRoads, APortTheInstrumentWouldRefuseIsRefused)
{
    cRunCheckout checkout;
    ASSERT_TRUE(checkout.Ok());
    for (const char* port : {"", "80", "abc", "65536", "4x700"}) {
        SCOPED_TRACE(std::string("--port \"") + port + "\"");
        cProcess::sOptions run;
        run.argv = {"/usr/bin/env", "-u", "KTR_ROOT", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                    checkout.Top() + "/run", "--port", port};
        run.input = cProcess::eInput::Null;
        const sFinishedRun refused = RunToEnd(run, checkout.Top() + "/refused.out");
        EXPECT_EQ(refused.exitCode, 2) << refused.output;
        EXPECT_NE(refused.output.find("the TCP port must be a number from 1024 to 65535"), std::string::npos)
            << refused.output;
        EXPECT_TRUE(checkout.Leftovers().empty());
    }
}
