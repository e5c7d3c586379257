// Data logging on a stick while the main loop runs: the logs start once the
// loop has mounted the stick, records follow the interval, and pulling the
// stick closes both logs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "command/command.h"
#include "managers/screenmgr.h"
#include "support/instmgr-loop.h"
#include "support/pending-errors.h"
#include "support/usb-log.h"
#include "utility/error.h"
#include "utility/stand-in-journal.h"
#include "utility/usb-logfile.h"

namespace {

// The identity the logs' headers show.
class cIdentity {
public:
    const cResponse* Answer(cMessage&)
    {
        m_response.Clear();
        m_response.SetText("ZENTAR,KTR4700,41KTR470,1.29.0");
        m_response.SetOk(true);
        return &m_response;
    }

private:
    cResponse m_response;
};

class InstMgrLogging : public InstMgrStick {
protected:
    static cResponse Run(int id, const std::string& param = "", int source = SOURCE_LOCAL)
    {
        cMessage message;
        message.SetParam(param);
        message.SetSource(source);
        return *cCommand::Instance()->Execute(id, message);
    }
    std::string OnStick(const std::string& name) const { return m_sandbox.StickDir() + "/" + name; }
    std::string Read(const std::string& name) const { return cSandbox::ReadFile(OnStick(name)); }

    // Runs the loop, 100 ms a pass; the stick counts as mounted in pass 24,
    // the callback's pass 1 is the one after.
    void RunWithStick(int passes, std::function<void(int)> onMountedPass)
    {
        m_passMicroseconds = 100000;
        int mountedAt = 0;
        m_onPass = [&](int pass) {
            if (!mountedAt && !StandInJournal::EntriesStartingWith("cScreenMgr::OnDcode 52 ").empty())
                mountedAt = pass;
            if (mountedAt)
                onMountedPass(pass - mountedAt + 1);
        };
        EXPECT_FALSE(RunPasses(passes));
        EXPECT_EQ(mountedAt, 25);
    }

    cIdentity m_identity;
};

const char* const kEmptyCsvHeader = "DEVICE_ID,ZENTAR,KTR4700,41KTR470,1.29.0\r\n\r\n\r\n\r\n";

// Records of a log without channels: empty lines.
std::string EmptyRecords(int count)
{
    std::string records;
    for (int i = 0; i < count; ++i)
        records += "\r\n";
    return records;
}

} // namespace

TEST_F(InstMgrLogging, RemoteStartsAppendLocalStartsRefuseAndPullingTheStickClosesBoth)
{
    cCommand::Instance()->RegisterCmd(0, QRY_ID, &m_identity, &cIdentity::Answer);
    ASSERT_TRUE(cSandbox::WriteFile(OnStick("ZENTAR_DATA_LOG.csv"), "old record\r\n"));
    std::string dataAtRemoval;
    RunWithStick(45, [&](int pass) {
        if (pass == 1) {
            // A local start creates a new file: it refuses the existing one.
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_START).IsOk());
            EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "NO\r\n");
            ASSERT_EQ(cError::Count(), 1u);
            EXPECT_EQ(cError::PeekMessage(), "CANNOT OPEN FILE: UNABLE TO LOG DATA");
            cError::ClearAll();

            EXPECT_TRUE(Run(CMD_LOG_GRAPH_TIME_INTERVAL, "0").IsOk());
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_START, "", 6).IsOk());
            EXPECT_TRUE(Run(CMD_LOG_REMOTE_START, "", 6).IsOk());
            EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "YES\r\n");
            EXPECT_EQ(Run(QRY_LOG_REMOTE).GetRawText(), "YES\r\n");
            // Starting a running log changes nothing.
            StandInJournal::Clear();
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_START, "", 6).IsOk());
            EXPECT_TRUE(Calls("cAppLogging::").empty());
            EXPECT_EQ(cError::Count(), 0u);
            gRemoteLogFile.LogReceived(6, "instpw 4711\r\n");
        }
        // Pulled between the remote poll and the stick step of pass 11.
        if (pass == 11) {
            ASSERT_TRUE(m_sandbox.RemoveStick());
        }
        if (pass == 12) {
            EXPECT_FALSE(gGraphLogFile.IsOpen());
            EXPECT_FALSE(gRemoteLogFile.IsOpen());
            dataAtRemoval = Read("ZENTAR_DATA_LOG.csv");
        }
    });

    // A record on every pass with interval 0: passes 2 to 11.
    EXPECT_EQ(Read("ZENTAR_DATA_LOG.csv"), std::string("old record\r\n") + kEmptyCsvHeader + EmptyRecords(10));
    EXPECT_EQ(Read("ZENTAR_DATA_LOG.csv"), dataAtRemoval);
    const std::string remote = Read("ZENTAR_REMOTE_LOG.txt");
    EXPECT_EQ(RemoteLogRecords(remote), (tEntries{"RX ETHERNET instpw ****\r\n"}));
    EXPECT_EQ(RemoteLogStamps(remote), (tEntries{"000:00:00:00.000"}));
}

TEST_F(InstMgrLogging, RecordsFollowTheIntervalAndStopsCloseTheLogs)
{
    const std::string identity = Run(QRY_ID).GetText();
    RunWithStick(45, [&](int pass) {
        if (pass == 1) {
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_TIME_INTERVAL, "250").IsOk());
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_START, "", 4).IsOk());
        }
        if (pass == 13) {
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_STOP, "", 4).IsOk());
            EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "NO\r\n");
        }
    });
    // 100 ms a pass, a record once 250 ms have passed since the last one
    // (the pass of the start): passes 4, 7, 10 and 13.
    const std::string log = Read("ZENTAR_DATA_LOG.csv");
    EXPECT_EQ(log, "DEVICE_ID," + identity + "\r\n\r\n\r\n\r\n" + EmptyRecords(4));
    EXPECT_EQ(cError::Count(), 0u);
}

// A stick that fills under a running log: the record that does not fit
// stops the log with its error in the same pass, the file keeps its whole
// records, and the screens hear of it (display code 24) at the end of that
// pass, as after a stop by command.
TEST_F(InstMgrLogging, AStickThatFillsStopsTheLogWithItsErrorAndTheScreensHearOfIt)
{
    std::string whole;
    RunWithStick(32, [&](int pass) {
        if (pass == 1) {
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_TIME_INTERVAL, "0").IsOk());
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_START, "", 6).IsOk());
        }
        if (pass == 5) {
            whole = Read("ZENTAR_DATA_LOG.csv");
            ASSERT_TRUE(m_sandbox.SetMedium("stick", "free 1"));
            StandInJournal::Clear();
        }
        if (pass == 6) {
            EXPECT_FALSE(gGraphLogFile.IsOpen());
            EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "NO\r\n");
            ASSERT_EQ(cError::Count(), 1u);
            EXPECT_EQ(cError::PeekMessage(), "DATA LOG STOPPED: USB STICK FULL");
        }
        if (pass == 7) {
            EXPECT_EQ(Calls("cScreenMgr::OnDcode 24 ").size(), 1u);
        }
    });
    EXPECT_EQ(Read("ZENTAR_DATA_LOG.csv"), whole);
    EXPECT_EQ(whole.substr(whole.size() - 4), "\r\n\r\n");
}

// A log started on a stick that takes nothing more says so in the stick's
// words, started by a host and on the panel alike; no file is left behind
// that the start made. The host's start also says the log did not open; a
// name the panel finds taken only says so on the keyboard.
TEST_F(InstMgrLogging, ALogStartOnAStickThatTakesNothingNamesTheStick)
{
    const auto screen = [](const std::string& name) {
        cMessage message;
        message.SetParam(name);
        message.SetIndex(6);
        message.SetSource(SOURCE_LOCAL);
        return *cCommand::Instance()->Execute(CMD_APP_LOGGING_ALPHA_EX, message);
    };
    const auto messages = [] {
        std::vector<std::string> taken;
        for (const sPendingError& error : TakePendingErrors())
            taken.push_back(error.message);
        return taken;
    };
    ASSERT_TRUE(cSandbox::WriteFile(OnStick("TAKEN.csv"), "old\r\n"));
    RunWithStick(27, [&](int pass) {
        if (pass != 1)
            return;
        cError::ClearAll();
        const struct {
            const char* state;
            const char* said;
        } media[] = {{"full", "USB STICK FULL"}, {"read-only", "USB STICK READ-ONLY"}};
        for (const auto& medium : media) {
            SCOPED_TRACE(medium.state);
            ASSERT_TRUE(m_sandbox.SetMedium("stick", medium.state));
            EXPECT_TRUE(Run(CMD_LOG_GRAPH_START, "", 6).IsOk());
            EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "NO\r\n");
            EXPECT_EQ(messages(), (std::vector<std::string>{std::string("DATA LOG STOPPED: ") + medium.said,
                                                            "CANNOT OPEN FILE: UNABLE TO LOG DATA"}));
            EXPECT_FALSE(cSandbox::Exists(OnStick("ZENTAR_DATA_LOG.csv")));
            EXPECT_TRUE(Run(CMD_LOG_REMOTE_START, "", 6).IsOk());
            EXPECT_EQ(messages(), (std::vector<std::string>{std::string("REMOTE LOG STOPPED: ") + medium.said,
                                                            "CANNOT OPEN FILE: UNABLE TO LOG REMOTE"}));
            EXPECT_FALSE(cSandbox::Exists(OnStick("ZENTAR_REMOTE_LOG.txt")));

            const cResponse typed = screen("RUN1.csv");
            EXPECT_FALSE(typed.IsOk());
            EXPECT_EQ(messages(), std::vector<std::string>{std::string("DATA LOG STOPPED: ") + medium.said});
            EXPECT_FALSE(cSandbox::Exists(OnStick("RUN1.csv")));
            EXPECT_FALSE(screen("TAKEN.csv").IsOk());
            EXPECT_EQ(messages(), std::vector<std::string>{});
        }
        ASSERT_TRUE(m_sandbox.SetMedium("stick", "writable"));
    });
    EXPECT_EQ(Read("TAKEN.csv"), "old\r\n");
}

// An interval typed on the logging screen's keypad paces a log started
// from the screen: 5000 ms, a record every 5 s of the driven clock.
TEST_F(InstMgrLogging, AnIntervalTypedOnTheScreenPacesItsLog)
{
    const auto screen = [](int id, const std::string& param, int index) {
        cMessage message;
        message.SetParam(param);
        message.SetIndex(index);
        message.SetSource(SOURCE_LOCAL);
        return *cCommand::Instance()->Execute(id, message);
    };
    const std::string identity = Run(QRY_ID).GetText();
    RunWithStick(130, [&](int pass) {
        if (pass == 1) {
            EXPECT_TRUE(screen(CMD_APP_LOGGING_NUMERIC, "", 4).IsOk());
            EXPECT_FALSE(screen(CMD_APP_LOGGING_NUMERIC_EX, "10001", 4).IsOk());
            EXPECT_TRUE(screen(CMD_APP_LOGGING_NUMERIC_EX, "5000", 4).IsOk());
            EXPECT_EQ(Run(QRY_LOG_GRAPH_TIME_INTERVAL).GetText(), "5000");
            EXPECT_TRUE(screen(CMD_APP_LOGGING_INPUT_FILE, "", 6).IsOk());
            EXPECT_TRUE(screen(CMD_APP_LOGGING_ALPHA_EX, "RUN1.csv", 6).IsOk());
        }
        if (pass == 106) {
            EXPECT_TRUE(screen(CMD_APP_LOGGING_INPUT_FILE, "", 6).IsOk());
            EXPECT_EQ(Run(QRY_LOG_GRAPH).GetRawText(), "NO\r\n");
        }
    });
    // 100 ms a pass for 10.5 s after the start: records at 5 s and 10 s.
    EXPECT_EQ(Read("RUN1.csv"), "DEVICE_ID," + identity + "\r\n\r\n\r\n\r\n" + EmptyRecords(2));
}

// The logging screen's commands that the logging commands run, on a stick
// linked where the main loop would link it.
TEST_F(InstMgrLogging, LoggingScreenOpensAndClosesTheLogsAsItsCommandsAsk)
{
    ASSERT_EQ(symlink(m_sandbox.StickDir().c_str(), m_sandbox.Path("/media/sda1").c_str()), 0);
    const auto run = [](int id, const std::string& param, int index, int source, int channel = 0) {
        cMessage message;
        message.SetParam(param);
        message.SetIndex(index);
        message.SetSource(source);
        message.SetChannel(channel);
        return *cCommand::Instance()->Execute(id, message);
    };

    for (const char* format : {"csv", " dat ", "CSV"}) {
        const cResponse reply = run(CMD_APP_LOGGING_SET_GRAPH_FORMAT, format, 0, SOURCE_LOCAL);
        EXPECT_TRUE(reply.IsOk()) << format;
        EXPECT_EQ(reply.GetDCode(), 24) << format;
    }
    EXPECT_FALSE(run(CMD_APP_LOGGING_SET_GRAPH_FORMAT, "XLS", 0, SOURCE_LOCAL).IsOk());

    ASSERT_TRUE(cSandbox::WriteFile(OnStick("B.csv"), "old\r\n"));
    const struct {
        const char* name;
        int index;
        int source;
        bool ok;
        int number;  // of a refusal
    } cases[] = {
        {"A.cs", 6, SOURCE_LOCAL, false, 857},   // shorter than 5
        {"B.csv", 6, SOURCE_LOCAL, false, 856},  // exists: a local name makes a new file
        {"A.csv", 6, SOURCE_LOCAL, true, 0},
        {"B.csv", 6, 6, true, 0},  // a remote name appends
        {"R.txt", 2, SOURCE_LOCAL, true, 0},
        {"A.csv", 3, 6, false, 0},  // a host names no such log
        // One plain name only, from the panel and from a host.
        {"../up.csv", 6, SOURCE_LOCAL, false, 856},
        {"../up.csv", 6, 6, false, 0},
        {"sub/x.txt", 2, 6, false, 0},
        {"tab\t.csv", 6, SOURCE_LOCAL, false, 856},
    };
    for (const auto& c : cases) {
        const cResponse reply = run(CMD_APP_LOGGING_ALPHA_EX, c.name, c.index, c.source, 2);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.name;
        EXPECT_EQ(reply.GetNumber(), c.number) << c.name;
    }
    EXPECT_FALSE(cSandbox::Exists(m_sandbox.Path("/media/up.csv")));
    EXPECT_EQ(gGraphLogFile.GetFileName(), "B.csv");
    // The host's own channel (A), not the message's.
    EXPECT_EQ(gGraphLogFile.GetSelection(), 0);
    EXPECT_EQ(gRemoteLogFile.GetFileName(), "R.txt");

    // A local start shows the screen again with the menu over it; a remote
    // one only while it is on show.
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_MEASURE, cMessage())->IsOk());
    cResponse started = run(CMD_APP_LOGGING_ALPHA_EX, "C.csv", 6, 6);
    EXPECT_TRUE(started.IsOk());
    EXPECT_EQ(started.GetDCode(), 0);
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 0);
    ASSERT_TRUE(cCommand::Instance()->Execute(CMD_APP_LOGGING, cMessage())->IsOk());
    started = run(CMD_APP_LOGGING_ALPHA_EX, "D.csv", 6, 6);
    EXPECT_TRUE(started.IsOk());
    EXPECT_EQ(started.GetDCode(), 47);
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentScreen(), 8);

    const cResponse closed = run(CMD_APP_LOGGING_INPUT_FILE, "", 6, SOURCE_LOCAL);
    EXPECT_TRUE(closed.IsOk());
    EXPECT_EQ(closed.GetDCode(), 24);
    EXPECT_FALSE(gGraphLogFile.IsOpen());
    EXPECT_TRUE(gRemoteLogFile.IsOpen());
    // Closed, the row asks for a name: the keyboard opens.
    EXPECT_TRUE(run(CMD_APP_LOGGING_INPUT_FILE, "", 6, SOURCE_LOCAL).IsOk());
    EXPECT_EQ(cInstMgr::ScreenMgr()->GetCurrentInput(), 14);
    EXPECT_TRUE(run(CMD_APP_LOGGING_UNMOUNT_OK, "", 0, SOURCE_LOCAL).IsOk());
    EXPECT_FALSE(gRemoteLogFile.IsOpen());
    EXPECT_EQ(Read("B.csv").substr(0, 5), "old\r\n");
}
