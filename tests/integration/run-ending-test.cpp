// ./run in its terminal ended by the key q, by Ctrl-C, by SIGTERM and by a
// terminal that hangs up: each ends the instrument as q does, with the data
// log a host started written whole, the USB stick parked, the simulators
// ended and status 0, and the terminal says so. A second Ctrl-C during the
// clean-up lets it finish; two in a hold of the instrument stop it at once,
// and the terminal says how it ended; so it does when the instrument is
// killed, in ./run's words alone. ./run runs in a checkout of its own
// (support/run-checkout.h).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "hosted-board/touch-pace.h"
#include "support/run-checkout.h"
#include "support/sandbox.h"
#include "support/tcp-client.h"
#include "support/usb-log.h"
#include "support/wait.h"

namespace {

namespace fs = std::filesystem;

// Module A's answered readings in its transcript: the instrument's passes,
// counted where they can be seen from outside.
size_t AnsweredReadings(const cRunCheckout& checkout)
{
    const std::string transcript = cSandbox::ReadFile(checkout.Board() + "/module-2.log");
    size_t count = 0;
    for (size_t at = transcript.find(" NOTE query"); at != std::string::npos;
         at = transcript.find(" NOTE query", at + 1))
        ++count;
    return count;
}

// A native query's reply line, without its leading blank.
std::string Ask(cTcpClient& host, const std::string& line)
{
    if (!host.Send(line + "\r\n"))
        return "";
    const std::string reply = host.ReceiveLine(10000);
    return reply.empty() ? reply : reply.substr(1);
}

// The data log as a run left it: its header (up to the column names) and
// its records, without line ends; every line must end in CR LF.
struct sDataLog {
    std::vector<std::string> header;
    std::vector<std::string> records;
    bool whole = true;
};

sDataLog ReadDataLog(const std::string& path)
{
    sDataLog log;
    const std::string text = cSandbox::ReadFile(path);
    size_t at = 0;
    bool inRecords = false;
    while (at < text.size()) {
        const size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            log.whole = false;
            break;
        }
        const std::string line = text.substr(at, end - at);
        at = end + 2;
        if (inRecords) {
            log.records.push_back(line);
        } else {
            log.header.push_back(line);
            inRecords = line.rfind("TIME,", 0) == 0;
        }
    }
    return log;
}

size_t Fields(const std::string& line) { return static_cast<size_t>(std::count(line.begin(), line.end(), ',')) + 1; }

// The process of the checkout whose command line holds the name.
pid_t ProcessOf(const cRunCheckout& checkout, const std::string& name)
{
    for (const pid_t pid : checkout.Leftovers())
        if (cSandbox::ReadFile("/proc/" + std::to_string(pid) + "/cmdline").find(name) != std::string::npos)
            return pid;
    return -1;
}

// The instrument's own process: the program the board runs.
pid_t InstrumentOf(const cRunCheckout& checkout)
{
    for (const pid_t pid : checkout.Leftovers())
        if (cSandbox::ReadFile("/proc/" + std::to_string(pid) + "/cmdline").rfind("./ktr4700ii", 0) == 0)
            return pid;
    return -1;
}

// The instrument's touch calibration runs: its pace says so.
bool Calibrating(const cRunCheckout& checkout)
{
    sTouchPace pace;
    return ParseTouchPace(cSandbox::ReadFile(checkout.Board() + "/dev/input/event0" + kTouchPaceSuffix), pace) &&
           pace.calibrating;
}

enum class eEnding { KeyQ, CtrlC, Sigterm, HangUp, CtrlCInTheCleanUp, CtrlCTwiceInAHold, KillNine };

struct sEndingCase {
    eEnding ending;
    const char* name;
    // What the terminal says of the ending, before the instrument's end.
    const char* said;
    // ./run's exit status and its last line.
    int status;
    const char* ended;
    // The data log was written and closed.
    bool logWritten;
};

// One run of ./run on the port, its data log started by a host and the run
// ended so; the data log it left.
sDataLog RunAndEnd(const sEndingCase& c, const cRunCheckout& checkout, int port)
{
    SCOPED_TRACE(c.name);
    sDataLog log;
    cRunTerminal terminal(checkout, port);
    if (!terminal.Started()) {
        ADD_FAILURE() << "./run did not start";
        return log;
    }
    if (!terminal.WaitShown("ready         the instrument answers", std::chrono::seconds(120))) {
        ADD_FAILURE() << terminal.Shown();
        return log;
    }

    // A host starts the data log (the stick settles a second after the
    // start) and it runs while module A answers a number of readings.
    cTcpClient host;
    EXPECT_TRUE(host.Connect(port));
    EXPECT_TRUE(host.Send("LOG_TIME_INTERVAL 100\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return host.Send("LOG_GRAPH_START\r\n") && Ask(host, "LOG_GRAPH?") == "YES\r\n"; }));
    const auto logged = std::chrono::steady_clock::now();
    const size_t target = AnsweredReadings(checkout) + 30;
    EXPECT_TRUE(WaitUntil([&] { return AnsweredReadings(checkout) >= target; }));
    host.Close();

    const double loggedFor = std::chrono::duration<double>(std::chrono::steady_clock::now() - logged).count();
    // A hold: the touch calibration waits for its targets, reading the
    // panel only, up to 10 s.
    cTcpClient calibrating;
    // The clean-up waits for a simulator the test has stopped.
    const pid_t held = c.ending == eEnding::CtrlCInTheCleanUp ? ProcessOf(checkout, "host-lines") : -1;
    switch (c.ending) {
    case eEnding::KeyQ:
        EXPECT_TRUE(terminal.Type("q"));
        break;
    case eEnding::CtrlC:
        EXPECT_TRUE(terminal.Type("\x03"));
        break;
    case eEnding::Sigterm:
        EXPECT_EQ(kill(terminal.Pid(), SIGTERM), 0);
        break;
    case eEnding::HangUp:
        terminal.HangUp();
        break;
    case eEnding::CtrlCInTheCleanUp:
        // Never kill(-1, ...): that would reach every process of the user.
        if (held <= 0) {
            ADD_FAILURE() << "no host-lines";
            break;
        }
        EXPECT_EQ(kill(held, SIGSTOP), 0);
        EXPECT_TRUE(terminal.Type("\x03"));
        EXPECT_TRUE(terminal.WaitShown("instrument ended with status 0", std::chrono::seconds(60)));
        EXPECT_TRUE(terminal.Type("\x03"));
        EXPECT_TRUE(terminal.WaitShown("run: Ctrl-C: ./run is ending already", std::chrono::seconds(10)));
        EXPECT_EQ(kill(held, SIGCONT), 0);
        break;
    case eEnding::CtrlCTwiceInAHold:
        EXPECT_TRUE(calibrating.Connect(port));
        EXPECT_TRUE(calibrating.Send("TOUCHCAL\r\n"));
        EXPECT_TRUE(WaitUntil([&] { return Calibrating(checkout); }));
        EXPECT_TRUE(terminal.Type("\x03"));
        EXPECT_TRUE(terminal.WaitShown("run: Ctrl-C: the instrument ends", std::chrono::seconds(10)));
        EXPECT_TRUE(terminal.Type("\x03"));
        break;
    case eEnding::KillNine: {
        const pid_t instrument = InstrumentOf(checkout);
        EXPECT_GT(instrument, 0) << "no instrument";
        if (instrument > 0) {
            EXPECT_EQ(kill(instrument, SIGKILL), 0);
        }
        break;
    }
    }
    EXPECT_TRUE(WaitUntil([&] { return terminal.Ended(); }, std::chrono::seconds(60))) << terminal.Shown();
    EXPECT_EQ(terminal.ExitCode(), c.status) << terminal.Shown();
    if (c.ending != eEnding::HangUp) {
        const std::string shown = terminal.Shown();
        EXPECT_NE(shown.find(c.ended), std::string::npos) << shown;
        if (c.said) {
            EXPECT_NE(shown.find(c.said), std::string::npos) << shown;
        }
        if (c.logWritten) {
            EXPECT_EQ(shown.find("error! "), std::string::npos) << shown;
        }
        // The ending is told by ./run alone, never by the shell's report
        // of a job with its command line.
        EXPECT_EQ(shown.find("ktr4700ii"), std::string::npos) << shown;
    }

    // The simulators and helpers ended; the stick's files are parked in
    // the board and its folder is gone.
    EXPECT_TRUE(WaitUntil([&] { return checkout.Leftovers().empty(); }, std::chrono::seconds(10)));
    const std::string stick = cSandbox::ReadFile(checkout.Board() + "/.stick-dir");
    EXPECT_FALSE(stick.empty());
    EXPECT_FALSE(fs::exists(stick.substr(0, stick.find('\n'))));

    // The data log is whole: its header, then records up to the ending,
    // each with a field per column.
    if (!c.logWritten)
        return log;
    log = ReadDataLog(checkout.Board() + "/.stick-kept/ZENTAR_DATA_LOG.csv");
    EXPECT_TRUE(log.whole);
    if (log.header.empty() || log.records.empty()) {
        ADD_FAILURE() << "no data log";
        return log;
    }
    EXPECT_EQ(log.header.back().rfind("TIME,A,A_RATE,B,B_RATE,BAROMETER,BAROMETER_RATE", 0), 0u) << log.header.back();
    for (const std::string& record : log.records)
        EXPECT_EQ(Fields(record), Fields(log.header.back())) << record;
    EXPECT_GE(DataLogSeconds(log.records.back()), loggedFor - 0.5) << log.records.back();
    return log;
}

} // namespace

// Each ending on a ./run of its own, all at once; the data logs written
// have the same header.
TEST(RunEnding, CtrlCSigtermAndAHangUpEndTheInstrumentAsTheKeyQDoes)
{
    constexpr const char* kEndedWell = "instrument ended with status 0";
    const sEndingCase cases[] = {
        {eEnding::KeyQ, "q", nullptr, 0, kEndedWell, true},
        {eEnding::CtrlC, "Ctrl-C", "run: Ctrl-C: the instrument ends as with the key q", 0, kEndedWell, true},
        {eEnding::Sigterm, "SIGTERM", "run: SIGTERM: the instrument ends as with the key q", 0, kEndedWell, true},
        {eEnding::HangUp, "hang-up", nullptr, 0, kEndedWell, true},
        {eEnding::CtrlCInTheCleanUp, "Ctrl-C in the clean-up", "the simulators end and the USB stick is parked", 0,
         kEndedWell, true},
        {eEnding::CtrlCTwiceInAHold, "Ctrl-C twice in a hold",
         "run: Ctrl-C again: the instrument is stopped at once, its data log is not written", 255,
         "instrument ended with status 255: stopped at once by the second Ctrl-C, its data log not written", false},
        {eEnding::KillNine, "kill -9 of the instrument", nullptr, 137, "instrument ended with status 137", false},
    };
    constexpr size_t kCases = sizeof cases / sizeof cases[0];
    // A port for each, all different.
    std::vector<int> ports;
    while (ports.size() < kCases) {
        const int port = FreeLoopbackPort();
        ASSERT_GT(port, 1023);
        if (std::find(ports.begin(), ports.end(), port) == ports.end())
            ports.push_back(port);
    }
    // Each checkout's files are written before any run starts: a file still
    // open for writing in a child forked meanwhile could not be run.
    std::vector<std::unique_ptr<cRunCheckout>> checkouts;
    for (size_t i = 0; i < kCases; ++i) {
        checkouts.push_back(std::make_unique<cRunCheckout>());
        ASSERT_TRUE(checkouts.back()->Ok());
    }
    std::vector<sDataLog> logs(kCases);
    std::vector<std::thread> runs;
    for (size_t i = 0; i < kCases; ++i)
        runs.emplace_back([&, i] { logs[i] = RunAndEnd(cases[i], *checkouts[i], ports[i]); });
    for (std::thread& run : runs)
        run.join();
    for (size_t i = 1; i < kCases; ++i)
        if (cases[i].logWritten) {
            EXPECT_EQ(logs[i].header, logs[0].header) << cases[i].name;
        }
}
