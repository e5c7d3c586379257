// End to end, media that take nothing more: the USB stick full or read-only
// under the data log and the remote log, the SD card full or read-only under
// the settings and the options (the sandbox's medium states,
// hosted-board/board-media.h). What could not be written is told, a log
// that cannot write stops, what was written stays whole, and nothing is
// shown that the next start would not find.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "support/remote-host.h"
#include "support/tcp-client.h"
#include "support/wait.h"

namespace {

constexpr const char* kNoErrorReply = " NO ERROR OCCURRED\r\n";
constexpr const char* kDataLogFile = "ZENTAR_DATA_LOG.csv";
constexpr const char* kRemoteLogFile = "ZENTAR_REMOTE_LOG.txt";

class E2eFullMedia : public RemoteHost {
protected:
    E2eFullMedia() : RemoteHost({"--stick"}) {}

    // The reply's text, without the native set's marker and line end.
    std::string Value(const std::string& query)
    {
        const std::string reply = TcpReply(query + "\r\n");
        return reply.size() >= 3 ? reply.substr(1, reply.size() - 3) : reply;
    }
    // Every pending error, oldest first, as ERRORNO? answers them.
    std::vector<std::string> TakeErrors()
    {
        std::vector<std::string> errors;
        for (int i = 0; i <= 200; ++i) {
            const std::string reply = TcpReply("ERRORNO?\r\n");
            if (reply == kNoErrorReply || reply.size() < 3)
                break;
            errors.push_back(reply.substr(1, reply.size() - 3));
        }
        return errors;
    }
    std::string OnStick(const std::string& name) const
    {
        return cSandbox::ReadFile(m_sandbox.StickDir() + "/" + name);
    }
    // Starts a log ("GRAPH" or "REMOTE") until it runs: the instrument
    // takes the stick as mounted a second after it came.
    bool StartLog(const std::string& log)
    {
        return WaitUntil([&] { return m_host.Send("LOG_" + log + "_START\r\n") && Value("LOG_" + log + "?") == "YES"; },
                         std::chrono::seconds(30));
    }
    // Every line of a log file ends with CR LF: no record was cut.
    static bool WholeLines(const std::string& file)
    {
        return !file.empty() && file.size() >= 2 && file.compare(file.size() - 2, 2, "\r\n") == 0;
    }
};

} // namespace

// The stick fills up under both logs: each log stops with its error at the
// record that did not fit, LOG_GRAPH? and LOG_REMOTE? answer NO, and the
// files hold whole records only; a log started again on room appends after
// them. A stick that turns read-only stops a log the same way; on a
// read-only or full stick a log does not start, and the file stays as it was.
TEST_F(E2eFullMedia, AStickThatTakesNoMoreStopsEachLogWithItsErrorAndKeepsWhatWasWritten)
{
    Start();
    ASSERT_TRUE(m_host.Send("LOG_TIME_INTERVAL 50\r\n"));
    ASSERT_TRUE(StartLog("GRAPH"));
    ASSERT_TRUE(StartLog("REMOTE"));
    for (const std::string& error : TakeErrors())
        EXPECT_EQ(error.substr(0, 16), "NO USB DETECTED:") << error;
    ASSERT_TRUE(WaitUntil([&] { return OnStick(kDataLogFile).size() > 200; }));

    // Room for a few records: a record that only partly fits goes whole.
    ASSERT_TRUE(m_sandbox.SetMedium("stick", "free 150"));
    EXPECT_TRUE(WaitUntil([&] { return Value("LOG_GRAPH?") == "NO" && Value("LOG_REMOTE?") == "NO"; }));
    const std::vector<std::string> errors = TakeErrors();
    EXPECT_EQ(std::multiset<std::string>(errors.begin(), errors.end()),
              (std::multiset<std::string>{"DATA LOG STOPPED: USB STICK FULL", "REMOTE LOG STOPPED: USB STICK FULL"}));
    const std::string data = OnStick(kDataLogFile);
    const std::string remote = OnStick(kRemoteLogFile);
    EXPECT_TRUE(WholeLines(data));
    EXPECT_TRUE(WholeLines(remote));
    EXPECT_EQ(remote.compare(remote.size() - 7, 7, "</RX>\r\n") == 0 ||
                  remote.compare(remote.size() - 7, 7, "</TX>\r\n") == 0,
              true)
        << remote.substr(remote.size() - 40);
    // Nothing more reaches the files once they stopped.
    EXPECT_EQ(Value("ERRORNO?"), "NO ERROR OCCURRED");
    EXPECT_EQ(OnStick(kDataLogFile), data);
    EXPECT_EQ(OnStick(kRemoteLogFile), remote);

    // Room again: the log starts and appends after the records kept.
    ASSERT_TRUE(m_sandbox.SetMedium("stick", "writable"));
    ASSERT_TRUE(StartLog("GRAPH"));
    ASSERT_TRUE(WaitUntil([&] { return OnStick(kDataLogFile).size() > data.size() + 100; }));
    EXPECT_EQ(OnStick(kDataLogFile).compare(0, data.size(), data), 0);

    // Turned read-only under the log.
    ASSERT_TRUE(m_sandbox.SetMedium("stick", "read-only"));
    EXPECT_TRUE(WaitUntil([&] { return Value("LOG_GRAPH?") == "NO"; }));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{"DATA LOG STOPPED: USB STICK READ-ONLY"});
    const std::string kept = OnStick(kDataLogFile);
    EXPECT_TRUE(WholeLines(kept));

    // A log that cannot write its header does not start, and says why; a
    // file the start made goes.
    ASSERT_TRUE(m_sandbox.SetMedium("stick", "writable"));
    ASSERT_EQ(std::remove((m_sandbox.StickDir() + "/" + kRemoteLogFile).c_str()), 0);
    for (const char* state : {"read-only", "full"}) {
        SCOPED_TRACE(state);
        const std::string said = state[0] == 'f' ? "USB STICK FULL" : "USB STICK READ-ONLY";
        ASSERT_TRUE(m_sandbox.SetMedium("stick", state));
        ASSERT_TRUE(m_host.Send("LOG_GRAPH_START\r\n"));
        EXPECT_EQ(Value("LOG_GRAPH?"), "NO");
        EXPECT_EQ(TakeErrors(),
                  (std::vector<std::string>{"DATA LOG STOPPED: " + said, "CANNOT OPEN FILE: UNABLE TO LOG DATA"}));
        EXPECT_EQ(OnStick(kDataLogFile), kept);
        ASSERT_TRUE(m_host.Send("LOG_REMOTE_START\r\n"));
        EXPECT_EQ(Value("LOG_REMOTE?"), "NO");
        EXPECT_EQ(TakeErrors(),
                  (std::vector<std::string>{"REMOTE LOG STOPPED: " + said, "CANNOT OPEN FILE: UNABLE TO LOG REMOTE"}));
        EXPECT_FALSE(cSandbox::Exists(m_sandbox.StickDir() + "/" + kRemoteLogFile));
    }
}

// A read-only card: each setting a host changes is in effect and told as
// not saved; the next start shows what the card holds, the values stored
// before it turned read-only. A full card takes a setting over bytes it
// holds, but not a new option file: the option is not installed; nor a
// new network settings file, on either: the TCP port stays.
TEST_F(E2eFullMedia, ACardThatTakesNoMoreTellsEachSettingNotSavedAndInstallsNoOption)
{
    Start();
    const struct {
        const char* command;
        const char* query;
        const char* stored;   // set while the card takes writes
        const char* refused;  // set on the read-only card
        bool restored;        // the start takes it from the card (a unit
                              // follows the channel's module: none here)
    } settings[] = {
        {"BRIGHTNESS", "BRIGHTNESS?", "70", "40", true},
        {"ASSET_TAG", "ASSET_TAG?", "LAB-16", "LAB-17", true},
        {"UNITS", "UNITS?", "PSI", "KPA", false},
        {"LOG_TIME_INTERVAL", "LOG_TIME_INTERVAL?", "900", "700", true},
        {"SBAUD", "SBAUD?", "9600", "19200", true},
    };
    for (const auto& s : settings)
        ASSERT_TRUE(m_host.Send(std::string(s.command) + " " + s.stored + "\r\n"));
    EXPECT_EQ(TakeErrors(), std::vector<std::string>{});

    ASSERT_TRUE(m_sandbox.SetMedium("card", "full"));
    ASSERT_TRUE(m_host.Send("OPTION_ADD HIGHRES\r\n"));
    EXPECT_EQ(TakeErrors(),
              (std::vector<std::string>{"SETTING NOT SAVED: SD CARD FULL", "PARAMETER ERROR: OPTION_ADD HIGHRES"}));
    EXPECT_EQ(Value("OPTIONS?").find("HIGHRES"), std::string::npos);
    // The TCP port's setting is the card's like any other: refused, the
    // server stays where it is.
    const std::string port = Value("PORT?");
    const std::string other = std::to_string(FreeLoopbackPort());
    for (const char* state : {"full", "read-only"}) {
        SCOPED_TRACE(state);
        ASSERT_TRUE(m_sandbox.SetMedium("card", state));
        ASSERT_TRUE(m_host.Send("PORT " + other + "\r\n"));
        EXPECT_EQ(TakeErrors(), (std::vector<std::string>{std::string("SETTING NOT SAVED: SD CARD ") +
                                                              (state[0] == 'f' ? "FULL" : "READ-ONLY"),
                                                          "PARAMETER ERROR: PORT " + other}));
        EXPECT_EQ(Value("PORT?"), port);
    }

    ASSERT_TRUE(m_sandbox.SetMedium("card", "read-only"));
    for (const auto& s : settings) {
        SCOPED_TRACE(s.command);
        ASSERT_TRUE(m_host.Send(std::string(s.command) + " " + s.refused + "\r\n"));
        EXPECT_EQ(TakeErrors(), std::vector<std::string>{"SETTING NOT SAVED: SD CARD READ-ONLY"});
        EXPECT_EQ(Value(s.query), s.refused);
    }

    // The next start, the card still read-only: what it holds.
    Stop();
    Start();
    for (const auto& s : settings)
        if (s.restored) {
            EXPECT_EQ(Value(s.query), s.stored) << s.query;
        }
    for (const std::string& error : TakeErrors())
        EXPECT_EQ(error, "SETTING NOT SAVED: SD CARD READ-ONLY");
}
