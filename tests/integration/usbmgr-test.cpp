// The USB-serial probe against simulated modules of both families on
// pseudo-terminals at the board's ttyUSB paths.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "communications/comm-usb.h"
#include "communications/protocol-zentar.h"
#include "hosted-board/board-path.h"
#include "hosted-board/serial-line.h"
#include "managers/commgr.h"
#include "managers/usbmgr.h"
#include "support/module-sim.h"
#include "support/process.h"
#include "support/pty.h"
#include "support/sandbox.h"
#include "support/wait.h"
#include "utility/clock.h"

namespace {

std::string DeviceOfPort(int port) { return "/dev/ttyUSB" + std::to_string(port - 17); }

// One module-sim on a USB-serial port of the board root, answering its
// identity query with the given text.
class cModuleOnPort {
public:
    cModuleOnPort(const std::string& root, int port, const std::string& family, const std::string& identity)
        : m_sim(root, Config(port, family, identity))
    {
    }

    bool Ready() const { return m_sim.Ok(); }

    // The frames the module received, escaped ("#*ID?\r").
    std::vector<std::string> Frames() const { return m_sim.Records("RX"); }

    // Waits until the transcript shows count frames (replies are written
    // while the probe still reads them).
    bool WaitFrames(size_t count) const
    {
        return WaitUntil([&] { return Frames().size() >= count; }, std::chrono::seconds(20));
    }

private:
    static cModuleSim::sConfig Config(int port, const std::string& family, const std::string& identity)
    {
        cModuleSim::sConfig config;
        config.device = DeviceOfPort(port);
        config.family = family;
        config.extra = {"--value", (family == "keyword" ? "*IDN=" : "ID=") + identity};
        return config;
    }

    cModuleSim m_sim;
};

std::vector<std::string> Repeat(const std::vector<std::string>& frames, int times)
{
    std::vector<std::string> all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), frames.begin(), frames.end());
    return all;
}

const std::vector<std::string> kAddressedQuery = {"#*ID?\\r"};
const std::vector<std::string> kBothQueries = {"#*ID?\\r", "*IDN?\\r"};

class UsbProbe : public ::testing::Test {
protected:
    cTempBoardRoot m_root;
};

TEST_F(UsbProbe, RepliesDecideTargetsAndTheirTexts)
{
    struct sCase {
        int port;
        const char* family;
        const char* identity;
        bool present;
        const char* text;
        std::vector<std::string> frames;
    };
    // Each port answers in its own way; one probe asks them all.
    const std::vector<sCase> cases = {
        // Four characters from three after the last comma.
        {17, "addressed", "ZENTAR,DPM100,600123,SW3.10", true, "3.10", kAddressedQuery},
        // Two commas only: three queries, then the port is given up.
        {18, "addressed", "ZENTAR,DPM100,600123", false, "Not present", Repeat(kAddressedQuery, 3)},
        // The keyword line is taken as received, with its CR LF.
        {19, "keyword", "ZENTAR,PTX100,950123,V1.20", true, ".20\r", kBothQueries},
        // The maker's word must be in capitals.
        {21, "keyword", "Zentar,PTX100,950123,V1.20", false, "Not present", Repeat(kBothQueries, 3)},
        // Accepted without a comma: present, with no version text.
        {22, "keyword", "ZENTAR PTX100 950123", true, "Not present", kBothQueries},
        // The reply ends sooner: a shorter (here empty) text.
        {25, "addressed", "ZENTAR,DPM,1,", true, "", kAddressedQuery},
    };
    std::vector<std::unique_ptr<cModuleOnPort>> modules;
    for (const sCase& c : cases) {
        modules.push_back(std::make_unique<cModuleOnPort>(m_root.Path(), c.port, c.family, c.identity));
        ASSERT_TRUE(modules.back()->Ready()) << c.port;
    }
    cPty silent(DeviceOfPort(24));
    cPty remotePort(DeviceOfPort(20));

    const auto start = std::chrono::steady_clock::now();
    cUsbMgr manager;
    const auto elapsed = std::chrono::steady_clock::now() - start;

    for (size_t i = 0; i < cases.size(); ++i) {
        const sCase& c = cases[i];
        SCOPED_TRACE(c.port);
        const int target = c.port - 17;
        EXPECT_EQ(cUsbMgr::IsPresent(target), c.present);
        EXPECT_EQ(cUsbMgr::TargetName(target), cMString(std::string(c.text)));
        ASSERT_TRUE(modules[i]->WaitFrames(c.frames.size()));
        EXPECT_EQ(modules[i]->Frames(), c.frames);
    }

    // Silence: one query, given up after the 200 ms of its reply time.
    EXPECT_EQ(silent.ReceiveAvailable(), "#*ID?\r");
    EXPECT_FALSE(cUsbMgr::IsPresent(7));
    EXPECT_EQ(cUsbMgr::TargetName(7), cMString("Not present"));
    EXPECT_GE(elapsed, std::chrono::milliseconds(200));

    // Port 20 is the RS-232 remote port's device: never opened.
    EXPECT_EQ(remotePort.ReceiveAvailable(), "");
    struct termios unused {};
    EXPECT_FALSE(ReadSerialAttributesRecord(DeviceOfPort(20), unused));
    EXPECT_FALSE(cUsbMgr::IsPresent(3));
}

TEST_F(UsbProbe, ModulesBeyondTheTargetTablesAreNotRecorded)
{
    cModuleOnPort port26(m_root.Path(), 26, "addressed", "ZENTAR,DPM100,600123,SW3.10");
    cModuleOnPort port32(m_root.Path(), 32, "keyword", "ZENTAR,PTX100,950123,V1.20");
    ASSERT_TRUE(port26.Ready());
    ASSERT_TRUE(port32.Ready());
    cUsbMgr manager;
    ASSERT_TRUE(port26.WaitFrames(1));
    EXPECT_EQ(port26.Frames(), kAddressedQuery); // asked and accepted once
    ASSERT_TRUE(port32.WaitFrames(2));
    EXPECT_EQ(port32.Frames(), kBothQueries);
    for (int target = 0; target < cUsbMgr::kTargets; ++target)
        EXPECT_FALSE(cUsbMgr::IsPresent(target)) << target;
    for (int target : {-1, 9, 15, 100}) {
        EXPECT_FALSE(cUsbMgr::IsPresent(target));
        EXPECT_EQ(cUsbMgr::TargetName(target), cMString("Unknown target"));
        EXPECT_EQ(cUsbMgr::GetUsbComm(target), cUsbMgr::GetUsbComm(0));
    }
}

TEST_F(UsbProbe, PresentTargetGetsOneLongLivedConnectedPort)
{
    cModuleOnPort barometer(m_root.Path(), 21, "addressed", "ZENTAR,DPM100,600123,SW3.10");
    ASSERT_TRUE(barometer.Ready());
    cUsbMgr manager;
    ASSERT_TRUE(cUsbMgr::IsPresent(4));
    EXPECT_EQ(cUsbMgr::TargetName(4), cMString("3.10"));

    cCommUsb* port = manager.GetUsbComm(4);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->GetDeviceName(), "/dev/ttyUSB4");
    EXPECT_EQ(port->GetPortNumber(), 21);
    ASSERT_TRUE(port->IsConnected());
    struct termios line {};
    ASSERT_TRUE(ReadSerialAttributesRecord("/dev/ttyUSB4", line));
    EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B57600));
    EXPECT_EQ(line.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(line.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(port->GetAddressChar(), '*');

    port->ConnectionChanged();
    EXPECT_EQ(cUsbMgr::GetUsbComm(4), port);
    EXPECT_FALSE(port->ConnectionChanged()); // not reconnected

    // The module answers through it.
    cProtocolZentar protocol(port);
    EXPECT_EQ(protocol.Query("ID?"), "ZENTAR,DPM100,600123,SW3.10");

    // Absent targets share the spare object, never connected.
    cCommUsb* spare = cUsbMgr::GetUsbComm(0);
    EXPECT_NE(spare, port);
    EXPECT_FALSE(spare->IsConnected());
    EXPECT_EQ(cUsbMgr::GetUsbComm(8), spare);
}

TEST_F(UsbProbe, WithoutAdaptorsEveryTargetIsAbsentAndTheStartIsQuick)
{
    {
        // No port was there to wait for a reply: on a clock that moves 1 µs
        // per reading, one 200 ms reply wait alone would show.
        cManualClock clock;
        clock.SetAutoStep(1);
        const int64_t start = Clock::NowMicroseconds();
        cUsbMgr manager;
        EXPECT_LT(Clock::NowMicroseconds() - start, 200000);
    }
    for (int target = 0; target < cUsbMgr::kTargets; ++target) {
        EXPECT_FALSE(cUsbMgr::IsPresent(target));
        EXPECT_EQ(cUsbMgr::TargetName(target), cMString("Not present"));
    }
    cCommUsb* spare = cUsbMgr::GetUsbComm(4);
    EXPECT_FALSE(spare->IsConnected());
    EXPECT_EQ(cUsbMgr::GetUsbComm(4), spare);

    // A module plugged in later is not probed again.
    cModuleOnPort late(m_root.Path(), 21, "addressed", "ZENTAR,DPM100,600123,SW3.10");
    ASSERT_TRUE(late.Ready());
    cUsbMgr again;
    EXPECT_FALSE(cUsbMgr::IsPresent(4));
    EXPECT_TRUE(late.Frames().empty());
}

TEST_F(UsbProbe, OnlyTheFirstConstructionProbes)
{
    cModuleOnPort module(m_root.Path(), 23, "addressed", "ZENTAR,DPM100,600123,SW3.10");
    ASSERT_TRUE(module.Ready());
    {
        cUsbMgr first;
    }
    cCommunicationsMgr communications;
    cUsbMgr later;
    EXPECT_TRUE(cUsbMgr::IsPresent(6)); // results outlive the objects
    ASSERT_TRUE(module.WaitFrames(1));
    EXPECT_EQ(module.Frames(), kAddressedQuery);
}

// The real program probes once at start-up, whatever else constructs the
// manager later (the communications and instrument managers).
TEST(UsbProbeInProgram, OneRoundOfIdentityQueries)
{
    cSandbox sandbox;
    ASSERT_TRUE(sandbox.Ok());
    // A port no channel uses, so only the probe talks to it.
    cModuleOnPort module(sandbox.Root(), 24, "addressed", "ZENTAR,DPM100,600123,SW3.10");
    ASSERT_TRUE(module.Ready());

    cProcess::sOptions options = sandbox.Launch({ProgramPath()});
    options.outputFile = sandbox.Path("/tmp/output.txt");
    cProcess program(options);
    ASSERT_TRUE(program.Started());
    ASSERT_TRUE(module.WaitFrames(1));

    // The main loop runs once it has cleared a remote-view touch.
    const std::string feed = sandbox.Path("/dev/http_xy");
    ASSERT_TRUE(cSandbox::WriteFile(feed, "10,10\n"));
    ASSERT_TRUE(WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; }));
    ASSERT_TRUE(program.Write("q"));
    ASSERT_TRUE(program.WaitExit());
    EXPECT_EQ(program.ExitCode(), 0);
    EXPECT_EQ(module.Frames(), kAddressedQuery);
}

} // namespace
