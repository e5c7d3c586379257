// The GPIB board's firmware download against the simulated board's
// bootloader on the board link: the bytes on the wire, the outcome for each
// way the board behaves, and the identity's 30 s limit on a driven clock.
#include <gtest/gtest.h>

#include <sys/time.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "communications/comm-gpib.h"
#include "communications/comm-rs232.h"
#include "communications/port-roles.h"
#include "communications/unlock-sequence.h"
#include "screens/app/app-upgrade-gpib.h"
#include "support/board-root.h"
#include "support/gpib-sim.h"
#include "utility/clock.h"

namespace {

// The board link as the download writes to it, each write stamped with the
// download's own clock. Objects of one port number share the line.
class cStampedLink : public cCommRs232 {
public:
    explicit cStampedLink(int number) { SetPortNumber(number); }
    bool WriteN(const char* data, int length) override
    {
        m_writes.emplace_back(Clock::NowMicroseconds(), std::string(data, static_cast<size_t>(length)));
        return cCommRs232::WriteN(data, length);
    }
    const std::vector<std::pair<int64_t, std::string>>& Writes() const { return m_writes; }

private:
    std::vector<std::pair<int64_t, std::string>> m_writes;
};

std::string HexRecord(unsigned address, unsigned type, const std::vector<unsigned>& data)
{
    unsigned sum = static_cast<unsigned>(data.size()) + (address >> 8) + (address & 0xFF) + type;
    char field[16];
    snprintf(field, sizeof field, ":%02X%04X%02X", static_cast<unsigned>(data.size()), address, type);
    std::string line = field;
    for (unsigned byte : data) {
        snprintf(field, sizeof field, "%02X", byte);
        line += field;
        sum += byte;
    }
    snprintf(field, sizeof field, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return line + field;
}

// Twelve records (zeros among the data) and the end record, CR LF lines.
std::string FirmwareFile()
{
    std::string text;
    for (unsigned i = 0; i < 12; ++i)
        text += HexRecord(i * 16, 0, {0x00, 0x0D, 0x0A, 0x3A, 0x23, i, 0xFF, 0x00, 0x10, 0x20, 0x30, 0x40}) + "\r\n";
    return text + ":00000001FF\r\n";
}

class GpibDownload : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_sim = std::make_unique<cGpibSim>(m_root.Root());
        ASSERT_TRUE(m_sim->Ready());
        ASSERT_TRUE(m_gpib.ConnectDefault());
        m_port = PortRoles::CommOf(ROLE_GPIB);
        ASSERT_NE(m_port, nullptr);
        std::filesystem::create_directories(m_root.Path("/media/sda1"));
        m_file = m_root.Path("/media/sda1/47163a.hex");
        m_root.WriteFile(m_file, FirmwareFile());
    }

    void TearDown() override
    {
        Clock::SetSource(nullptr);
        m_gpib.Disconnect();
        m_sim.reset();
    }

    // The download's outcome and every status text it gave.
    bool Run() { return Run(*m_port); }
    bool Run(cComm& port)
    {
        cGpibDownload download(
            port,
            [this](const std::string& text) {
                m_statuses.push_back(text);
                if (text == "Waiting for board to restart..." && m_jumpAfterRestart)
                    m_jumpAt = RealMicroseconds() + 3000000;
            },
            UnlockSequence(), BootloaderEntry());
        return download.Run(m_file);
    }

    // The clock: real time, 30 s ahead once the identity has been asked for
    // a second.
    void DriveIdentityLimit()
    {
        m_jumpAfterRestart = true;
        Clock::SetSource([this] {
            int64_t now = RealMicroseconds();
            if (m_jumpAt != 0 && now >= m_jumpAt)
                now += 30000000;
            return sTimeOfDay{static_cast<int32_t>(now / 1000000), static_cast<int32_t>(now % 1000000)};
        });
    }

    static int64_t RealMicroseconds()
    {
        timeval now {};
        gettimeofday(&now, nullptr);
        return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_usec;
    }

    std::string LastStatus() const { return m_statuses.empty() ? "" : m_statuses.back(); }

    cBoardRoot m_root;
    std::unique_ptr<cGpibSim> m_sim;
    cCommGpib m_gpib;
    cComm* m_port = nullptr;
    std::string m_file;
    std::vector<std::string> m_statuses;
    bool m_jumpAfterRestart = false;
    int64_t m_jumpAt = 0;
};

} // namespace

TEST_F(GpibDownload, BinaryRecordsAndTheNewVersion)
{
    ASSERT_TRUE(m_sim->Ok("boot-catch cb"));
    ASSERT_TRUE(m_sim->Ok("id ID,KTR,FW 3.07a"));
    EXPECT_TRUE(Run());
    EXPECT_EQ(LastStatus(), "Upgrade success, 3.07");
    EXPECT_EQ(m_sim->Control("boot-records"), "OK 13 binary");
    EXPECT_EQ(m_sim->Control("boot-mode"), "OK firmware");

    // Unlock, reset, the entry string (the link may carry it in pieces),
    // the catch, "B", the records, the identity, unlock again.
    std::vector<std::string> wire;
    for (const std::string& line : m_sim->Transcript()) {
        const bool in = line.rfind("IN ", 0) == 0;
        if (in && !wire.empty() && wire.back().rfind("IN ", 0) == 0)
            wire.back() += line.substr(3);
        else if (in || line.rfind("RX #*", 0) == 0 || line.rfind("BOOT", 0) == 0)
            wire.push_back(line);
    }
    ASSERT_GE(wire.size(), 5u);
    EXPECT_EQ(wire[0], "RX #*" + UnlockSequence() + "\\r");
    EXPECT_EQ(wire[1], "RX #*RESET\\r");
    EXPECT_EQ(wire[2], "BOOT waiting for the entry string");
    EXPECT_EQ(wire[3], "IN " + BootloaderEntry());
    EXPECT_EQ(wire[4], "BOOT caught");
    EXPECT_EQ(wire.back(), "RX #*" + UnlockSequence() + "\\r");
    EXPECT_EQ(std::count(wire.begin(), wire.end(), "RX #*ID?\\r"), 1);
    const auto binary = std::find(wire.begin(), wire.end(), "BOOT binary");
    ASSERT_NE(binary, wire.end());
    EXPECT_EQ(*(binary - 1), "IN B");
}

// The entry strings go out every 75 ms from the reset until the board
// answers: the fourth is caught here. Timed on the download's own clock,
// which the link's stamps read: it steps a tenth of a millisecond at each
// reading and never runs ahead of real time (a reading waits for it), so a
// stalled test process shifts no entry and the simulated board still
// answers within the download's waits.
TEST_F(GpibDownload, EntryStringsFollowTheResetEvery75Milliseconds)
{
    ASSERT_TRUE(m_sim->Ok("boot-catch-entry 4"));
    cManualClock clock;
    clock.SetAutoStep(100);
    const sTimeOfDay begin = clock.Peek();
    const int64_t manualStart = int64_t{begin.seconds} * 1000000 + begin.microseconds;
    const auto realStart = std::chrono::steady_clock::now();
    clock.SetReadingObserver([&](int64_t now) {
        std::this_thread::sleep_until(realStart + std::chrono::microseconds(now - manualStart));
    });
    cStampedLink link(m_port->GetPortNumber());
    EXPECT_TRUE(Run(link));
    EXPECT_EQ(LastStatus(), "Upgrade success, 2.05");
    int64_t reset = 0;
    std::vector<int64_t> entries;
    for (const auto& [stamp, bytes] : link.Writes()) {
        if (bytes == "#*RESET\r")
            reset = stamp;
        else if (reset != 0 && bytes == BootloaderEntry())
            entries.push_back(stamp);
    }
    ASSERT_NE(reset, 0);
    ASSERT_EQ(entries.size(), 4u);
    // A loop round of the wait reads the clock a few times.
    for (size_t i = 0; i < entries.size(); ++i)
        EXPECT_NEAR(entries[i] - reset, static_cast<int64_t>(i + 1) * 75000, 1000) << i;
}

TEST_F(GpibDownload, EachWayTheBoardAnswers)
{
    struct sCase {
        const char* knobs;
        bool success;
        const char* status;
        const char* records;
    };
    const sCase cases[] = {
        {"boot-catch c", true, "Upgrade success, 2.05", "OK 13 text"},
        // A 'B' that comes after the 'C' was taken stays unread: text.
        {"boot-catch late-b", true, "Upgrade success, 2.05", "OK 13 text"},
        {"boot-stray on", true, "Upgrade success, 2.05", "OK 13 text"},
        {"boot-no-ready 1", true, "Timed out on line 1", "OK 0 text"},
        {"boot-no-ready 5", true, "Timed out on line 5", "OK 4 text"},
        {"id V3.07", true, "Could not read new version number", "OK 13 text"},
        {"boot-catch none", true, "Didn't catch bootloader", "OK 0 text"},
    };
    for (const sCase& c : cases) {
        m_statuses.clear();
        ASSERT_TRUE(m_sim->Ok(c.knobs)) << c.knobs;
        EXPECT_EQ(Run(), c.success) << c.knobs;
        EXPECT_EQ(LastStatus(), c.status) << c.knobs;
        EXPECT_EQ(m_sim->Control("boot-records"), c.records) << c.knobs;
        // A board left waiting in its bootloader starts its firmware again.
        for (const char* knob : {"boot-abort", "boot-catch c", "boot-catch-entry 1", "boot-no-ready 0", "boot-stray off",
                                 "id ZENTAR,GPIB-488 INTERFACE,0001,V2.05"})
            ASSERT_TRUE(m_sim->Ok(knob)) << knob;
    }
}

TEST_F(GpibDownload, SilentBoardAfterTheRestartOnADrivenClock)
{
    ASSERT_TRUE(m_sim->Ok("id off"));
    DriveIdentityLimit();
    EXPECT_TRUE(Run());
    EXPECT_EQ(LastStatus(), "Could not read new version number");
}

TEST_F(GpibDownload, AFileThatFailsItsCheckSendsNothing)
{
    m_root.WriteFile(m_file, "\n\n" + FirmwareFile().replace(1, 1, "G"));
    const size_t frames = m_sim->Frames().size();
    EXPECT_FALSE(Run());
    EXPECT_EQ(m_statuses, (std::vector<std::string>{"Checking upgrade file validity", "Line 1 is corrupt"}));
    EXPECT_EQ(m_sim->Frames().size(), frames);
}
