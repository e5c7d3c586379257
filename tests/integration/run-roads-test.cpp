// ./run opens the RS-232 line and the USB device port to host programs and
// prints, for each, the serial device a host program opens, with a line to
// paste: pasted into a shell as the terminal shows it, the line asks the
// instrument for its identity on either road. The devices go when ./run
// ends. ./run runs in a checkout of its own (support/run-checkout.h).
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/sandbox.h"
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

// A start refused before the instrument runs leaves the kept board as it
// was: the stick's files parked in the board, nothing under /dev/shm. A port
// the instrument's port command would refuse is refused before anything
// starts, an empty or an endless one too, in ./run's own words; a port
// another program holds is refused by the port check.
TEST(RunRoads, ARefusedStartParksTheStick)
{
    cRunCheckout checkout;
    ASSERT_TRUE(checkout.Ok());
    const std::string board = checkout.Board();
    const std::string tool = checkout.Top() + "/tools/sandbox/make-sandbox";
    // A kept board whose stick holds a data log, parked as after a run.
    const auto make = [&](std::vector<std::string> argv) {
        cProcess::sOptions options;
        options.argv = std::move(argv);
        return RunToEnd(options, checkout.Top() + "/make.out").exitCode;
    };
    ASSERT_EQ(make({tool, board, "--stick"}), 0);
    const std::string stick = cSandbox::ReadFile(board + "/.stick-dir");
    constexpr const char* kLog = "TIME,A\r\n0.0,1.0\r\n";
    ASSERT_TRUE(cSandbox::WriteFile(stick.substr(0, stick.find('\n')) + "/ZENTAR_DATA_LOG.csv", kLog));
    ASSERT_EQ(make({tool, "--suspend", board}), 0);

    // A port of the system's choosing, held by "another program".
    const int holder = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(holder, 1), 0);
    ASSERT_EQ(getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const int held = ntohs(address.sin_port);

    constexpr const char* kOutOfRange = "run: the TCP port must be a number from 1024 to 65535";
    const struct {
        std::string port;
        int status;
        const char* said;
    } cases[] = {
        {"", 2, kOutOfRange},
        {"80", 2, kOutOfRange},
        {"abc", 2, kOutOfRange},
        {"65536", 2, kOutOfRange},
        {"4x700", 2, kOutOfRange},
        {"99999999999999999999", 2, kOutOfRange},
        {"000000000000000000065536", 2, kOutOfRange},
        {std::to_string(held), 1, "another program holds it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("--port \"" + c.port + "\"");
        cProcess::sOptions run;
        run.argv = {"/usr/bin/env", "-u", "KTR_ROOT", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY",
                    checkout.Top() + "/run", "--port", c.port};
        run.input = cProcess::eInput::Null;
        const sFinishedRun refused = RunToEnd(run, checkout.Top() + "/refused.out");
        EXPECT_EQ(refused.exitCode, c.status) << refused.output;
        EXPECT_EQ(refused.output.rfind("run: ", 0), 0u) << refused.output;
        EXPECT_NE(refused.output.find(c.said), std::string::npos) << refused.output;
        for (const char* foreign : {"make-sandbox", "line ", "integer expression"})
            EXPECT_EQ(refused.output.find(foreign), std::string::npos) << refused.output;
        EXPECT_TRUE(checkout.Leftovers().empty());
        // The stick parked: its folder gone, its files kept in the board.
        const std::string dir = cSandbox::ReadFile(board + "/.stick-dir");
        EXPECT_EQ(dir.rfind("/dev/shm/ktr-stick.", 0), 0u) << dir;
        EXPECT_FALSE(std::filesystem::exists(dir.substr(0, dir.find('\n')))) << dir;
        EXPECT_EQ(cSandbox::ReadFile(board + "/.stick-kept/ZENTAR_DATA_LOG.csv"), kLog);
    }
    close(holder);
}
