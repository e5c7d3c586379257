// The remote manager's commands and queries of a port row, its stored
// settings and their configuration copies, the port logs and the tunnel
// rules: remote ports standing in for the real ones, recording handlers on
// the real bus, the real parser manager and a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "communications/port-roles.h"
#include "language/language.h"
#include "managers/commgr.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "support/board-root.h"
#include "support/language-hook.h"
#include "support/recording-bus.h"
#include "support/remote-port.h"
#include "utility/channel-names.h"
#include "utility/clock.h"
#include "utility/error.h"
#include "utility/option.h"
#include "utility/poweron.h"

namespace {

// The sensor managers' presence queries for a set of channels.
class cPresence {
public:
    // The bus is handed a pointer to this object, so the object must live as long as the
    // registrations. The fixture keeps to that by deleting the cCommand instance in TearDown,
    // while its members still exist.
    void Register()
    {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            cCommand::Instance()->RegisterCmd(channel, QRY_PRESENT, this, &cPresence::Present);
            cCommand::Instance()->RegisterCmd(channel, QRY_BARO_PRESENT, this, &cPresence::BarometerPresent);
        }
    }
    // Answers for the channel the message carries, whereas the barometer query ignores that
    // channel and looks for kChannelBarometric in the set.
    const cResponse* Present(cMessage& message) { return Answer(channels.count(message.GetChannel()) > 0); }
    const cResponse* BarometerPresent(cMessage&) { return Answer(channels.count(kChannelBarometric) > 0); }

    // Empty at first, so no sensor is present until a test fills the set. The handlers read it at
    // each query, so a change takes effect at once.
    std::set<int> channels;

private:
    // The one response object is reused, so an answer holds only until the next query to this
    // object.
    const cResponse* Answer(bool yes)
    {
        m_response.Clear();
        m_response.SetText(yes);
        m_response.SetOk(true);
        return &m_response;
    }
    cResponse m_response;
};

// Fixture for a remote manager whose ports are the fixture's own. The ports, the parser manager,
// the bus and the stores are reached through static calls and outlive a test, so SetUp and
// TearDown must bring each back to a known state.
class RemoteSettings : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        cLanguageTestHook::PutBuiltTables();
        cError::ClearAll();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, &m_ports[port]);
        // The parser manager lives for the program: back to its start.
        GetParserMgr()->Reset();
        m_remote = std::make_unique<cRemoteMgr>();
        // Channel names are turned into numbers by the real name table, sent back as text, so that
        // a request such as CHAN B can be resolved on this bus.
        m_bus.AnswerWith(QRY_CHAN_ENUM, [](const cMessage& m) { return std::to_string(ChannelFromName(m.GetParam())); });
        m_presence.Register();
        // Commands the manager may send on to others get an empty answer, and being on the
        // recording bus they can be counted afterwards.
        for (int id : {CMD_DCODE, CMD_KLOCK, CMD_APP_TUNNEL, CMD_APP_TUNNEL_SET_STRING, CMD_INPUT_MENU,
                       CMD_APP_MEASURE, CMD_CLEAR_PROTOCOL_TIMEOUTS})
            m_bus.Answer(id, "");
    }
    void TearDown() override
    {
        // The manager goes first, while the ports and the bus it uses are still there. Then the
        // ports are withdrawn, because the static table would otherwise keep pointers into a
        // fixture about to be destroyed.
        m_remote.reset();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, nullptr);
        cCommand::DeleteInstance();
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
        cError::ClearAll();
    }

    // One line on a port, one poll; what the port was sent.
    std::string Send(int port, const std::string& line)
    {
        // One poll handles the line, and TakeWritten empties what the port collected, so a reply
        // is not seen again by the next call. An empty result means that the port was sent
        // nothing.
        m_ports[port].Send(line);
        m_remote->Poll();
        return m_ports[port].TakeWritten();
    }
    // Goes straight to the bus, past the port and its parser. The source tells the handler which
    // port row is meant. The response is returned as a copy, since a handler may reuse its own
    // object for the next command.
    static cResponse Run(int id, int source, const std::string& param = "")
    {
        cMessage message;
        message.SetSource(source);
        message.SetParam(param);
        return *cCommand::Instance()->Execute(id, message);
    }
    static std::vector<std::string> PendingMessages()
    {
        std::vector<std::string> messages;
        // Each Pop takes one error off the queue and makes it the current one, so this also
        // empties the queue. Some tests call it for that alone.
        for (cError error; cError::HasErrors();) {
            error.Pop();
            messages.push_back(error.Current().message);
        }
        return messages;
    }
    // Writes the command set of one configuration and then selects configuration 0, the live one,
    // again. A failing ASSERT leaves this helper only, not the test, and skips the steps after it.
    static void SetStored(int configuration, uint8_t kind)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        ASSERT_TRUE(store->SetConfiguration(configuration));
        ASSERT_TRUE(store->SetByte(SETTING_COMMAND_SET, kind));
        ASSERT_TRUE(store->SetConfiguration(0));
    }
    static int Stored(int configuration)
    {
        cPowerOn* store = cPowerOn::GetInstance();
        // Starts from a value that the tests do not store, so that a failed read cannot pass for
        // an expected kind.
        uint8_t kind = 0xEE;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot be
        // used in a function that returns one.
        EXPECT_TRUE(store->SetConfiguration(configuration));
        EXPECT_TRUE(store->GetByte(SETTING_COMMAND_SET, kind));
        EXPECT_TRUE(store->SetConfiguration(0));
        return kind;
    }
    static std::vector<int> Kinds()
    {
        std::vector<int> kinds;
        for (int row = 0; row < cRemoteMgr::kRows; ++row)
            kinds.push_back(GetParserMgr()->GetKind(row));
        return kinds;
    }

    cBoardRoot m_board;
    cManualClock m_clock {1000, 0};
    cRemotePort m_ports[cRemoteMgr::kRows];
    cRecordingBus m_bus;
    cPresence m_presence;
    // Held by pointer so that SetUp decides when it is made, after the ports are registered, and
    // TearDown when it goes, before they are withdrawn.
    std::unique_ptr<cRemoteMgr> m_remote;
};

} // namespace

TEST_F(RemoteSettings, AChannelWithoutASensorIsRefusedAndTheRowKeepsItsChannel)
{
    m_bus.Answer(QRY_SEQSEL, "0");
    // No sensor is present yet. The refusal sends nothing back on the port and shows only as a
    // pending error that quotes the line.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CHAN B\r\n"), "");
    EXPECT_EQ(m_remote->GetChannel(REMOTE_ETHERNET), kChannelA);
    EXPECT_EQ(PendingMessages(), (std::vector<std::string>{"Parameter error: CHAN B"}));

    m_presence.channels = {kChannelB, kChannelBarometric};
    const cResponse reply = Run(CMD_CHAN, REMOTE_USB, "B");
    EXPECT_TRUE(reply.IsOk());
    EXPECT_EQ(reply.GetDCode(), cRemoteMgr::kDisplayChannel);
    // The bare channel name does the same as CHAN with the name.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "B\r\n"), "");
    EXPECT_EQ(m_remote->GetChannel(REMOTE_ETHERNET), kChannelB);
    EXPECT_TRUE(PendingMessages().empty());
    // The port's later requests go to B; the other ports keep A.
    Send(REMOTE_ETHERNET, "SEQSEL?\r\n");
    Send(REMOTE_RS232, "SEQSEL?\r\n");
    // The calls are recorded in the order sent, Ethernet first and then RS232, and each carries
    // the channel of the row it came in on.
    const std::vector<cMessage> calls = m_bus.CallsOf(QRY_SEQSEL);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].GetChannel(), kChannelB);
    EXPECT_EQ(calls[1].GetChannel(), kChannelA);
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CHAN BAR\r\n"), "");
    EXPECT_EQ(m_remote->GetChannel(REMOTE_ETHERNET), kChannelBarometric);
}

TEST_F(RemoteSettings, OutputFormatAndSrqMaskOfEachRow)
{
    // The rows run in order on one manager and build on each other: after OUTFORM 2, the refused 9
    // and 0 must still read back 2. A null line asks for the current value alone, which on a row's
    // first use is its default. The mask is read back in a fixed order whatever the order given,
    // and an unknown name leaves NONE without an error.
    const struct {
        const char* line;
        int port;
        const char* query;
        const char* reply;
        bool error;
    } cases[] = {
        {nullptr, REMOTE_ETHERNET, "OUTFORM?\r\n", " 1\r\n", false},
        {"OUTFORM 2\r\n", REMOTE_ETHERNET, "OUTFORM?\r\n", " 2\r\n", false},
        {"OUTFORM 9\r\n", REMOTE_ETHERNET, "OUTFORM?\r\n", " 2\r\n", true},
        {"OUTFORM 0\r\n", REMOTE_ETHERNET, "OUTFORM?\r\n", " 2\r\n", true},
        {"OUTFORM 7\r\n", REMOTE_ETHERNET, "OUTFORM?\r\n", " 7\r\n", false},
        {nullptr, REMOTE_USB, "OUTFORM?\r\n", " 1\r\n", false},
        {nullptr, REMOTE_RS232, "SRQMASK?\r\n", " ERROR\r\n", false},
        {"SRQMASK stable\r\n", REMOTE_RS232, "SRQMASK?\r\n", " STABLE\r\n", false},
        {"SRQMASK STABLE,ERROR\r\n", REMOTE_RS232, "SRQMASK?\r\n", " ERROR,STABLE\r\n", false},
        {"SRQMASK LOUD\r\n", REMOTE_RS232, "SRQMASK?\r\n", " NONE\r\n", false},
        {nullptr, REMOTE_GPIB, "SRQMASK?\r\n", " ERROR\r\n", false},
    };
    for (const auto& c : cases) {
        if (c.line) {
            EXPECT_EQ(Send(c.port, c.line), "") << c.line;
        }
        // Taken before the query is sent, so a pending error can only come from the line.
        EXPECT_EQ(PendingMessages().size(), c.error ? 1u : 0u) << (c.line ? c.line : c.query);
        EXPECT_EQ(Send(c.port, c.query), c.reply) << (c.line ? c.line : c.query);
    }
    // The format is set and shown from 1 to 7 but held from 0: format 7 reads 6 here, and format 1
    // reads 0 below.
    EXPECT_EQ(m_remote->GetOutputFormat(REMOTE_ETHERNET), 6);
    EXPECT_FALSE(m_remote->SetOutputFormat(REMOTE_ETHERNET, 8));
    EXPECT_TRUE(m_remote->SetOutputFormat(REMOTE_ETHERNET, 1));
    EXPECT_EQ(m_remote->GetOutputFormat(REMOTE_ETHERNET), 0);
}

TEST_F(RemoteSettings, RepeatResendsTheLastReadingOnTheClockUntilStopped)
{
    m_bus.Answer(QRY_STD, "1.5");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "?\r\n"), " 1.5\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "REPEAT\r\n"), "");
    // The answer changes after REPEAT was given, which shows that a resend runs the query again
    // and does not send the stored text.
    m_bus.Answer(QRY_STD, "2.5");
    std::string sent;
    // The gap has to be more than 50 ms, so with steps of 10 ms a resend comes on each sixth poll:
    // at 60, 120, 180, 240 and 300 ms, five in all.
    for (int poll = 0; poll < 30; ++poll) {  // 300 ms in steps of 10 ms
        m_clock.AdvanceMicroseconds(10000);
        m_remote->Poll();
        sent += m_ports[REMOTE_ETHERNET].TakeWritten();
    }
    // A resend once more than 50 ms have passed since the one before.
    EXPECT_EQ(sent, " 2.5\r\n 2.5\r\n 2.5\r\n 2.5\r\n 2.5\r\n");
    // Resends are not recorded as the last output, which is still the reply to the request itself.
    EXPECT_EQ(m_remote->LastOutput(REMOTE_ETHERNET), " 1.5\r\n");
    EXPECT_TRUE(m_ports[REMOTE_USB].TakeWritten().empty());

    EXPECT_EQ(Send(REMOTE_ETHERNET, "STOP\r\n"), "");
    // 100 ms is long enough for one more resend if the repeat were still running.
    for (int poll = 0; poll < 10; ++poll) {
        m_clock.AdvanceMicroseconds(10000);
        m_remote->Poll();
    }
    EXPECT_EQ(m_ports[REMOTE_ETHERNET].TakeWritten(), "");
}

// A TCP host's session is its connection, and its repeat ends with it; a
// serial line's session ends when its format is set anew, and its repeat
// goes on.
TEST_F(RemoteSettings, RepeatEndsWithTheTcpHostsConnectionNotWithASerialSession)
{
    m_bus.Answer(QRY_STD, "1.5");
    // Both ports go through the same steps, so the difference afterwards comes from the kind of
    // port alone.
    for (int port : {REMOTE_ETHERNET, REMOTE_RS232}) {
        EXPECT_EQ(Send(port, "?\r\n"), " 1.5\r\n");
        EXPECT_EQ(Send(port, "REPEAT\r\n"), "");
        m_ports[port].EndSession();
    }
    // 120 ms gives two resends, at 60 and 120 ms, on the port whose repeat goes on.
    for (int poll = 0; poll < 12; ++poll) {  // 120 ms in steps of 10 ms
        m_clock.AdvanceMicroseconds(10000);
        m_remote->Poll();
    }
    EXPECT_EQ(m_ports[REMOTE_ETHERNET].TakeWritten(), "");
    EXPECT_EQ(m_ports[REMOTE_RS232].TakeWritten(), " 1.5\r\n 1.5\r\n");
    // The next host asks for it again.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "REPEAT\r\n"), "");
    // One microsecond over the 50 ms. The new REPEAT needed no new query first: the one asked
    // before the session ended is still the one repeated.
    m_clock.AdvanceMicroseconds(50001);
    m_remote->Poll();
    EXPECT_EQ(m_ports[REMOTE_ETHERNET].TakeWritten(), " 1.5\r\n");
}

TEST_F(RemoteSettings, GoToLocalUnlocksTheKeypadAndEndsEveryPortsRemoteState)
{
    m_ports[REMOTE_RS232].SetRemote(true, true);
    m_ports[REMOTE_GPIB].SetRemote(true, false);
    // The manager learns of the ports' remote state in its poll, so the queries below depend on
    // this one.
    m_remote->Poll();
    EXPECT_EQ(Run(QRY_REMOTE_STATE, SOURCE_LOCAL).GetText(), "YES");
    // Reading the change flag clears it, so the second query answers NO although the remote state
    // is still on.
    EXPECT_EQ(Run(QRY_REMOTE_CHANGE, SOURCE_LOCAL).GetText(), "YES");
    EXPECT_EQ(Run(QRY_REMOTE_CHANGE, SOURCE_LOCAL).GetText(), "NO");

    // Forgets the calls made so far, so that the keypad command counted below is the one sent by
    // CMD_GTL.
    m_bus.Clear();
    const cResponse reply = Run(CMD_GTL, SOURCE_LOCAL);
    EXPECT_TRUE(reply.IsOk());
    EXPECT_EQ(reply.GetDCode(), cRemoteMgr::kDisplayRemoteSettings);
    EXPECT_EQ(Run(QRY_REMOTE_STATE, SOURCE_LOCAL).GetText(), "NO");
    ASSERT_EQ(m_bus.CallsOf(CMD_KLOCK).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK)[0].GetParam(), "FALSE");
    // Another poll reads the ports again. The answer stays NO only if their own remote state was
    // ended too, and not just the manager's record of it.
    m_remote->Poll();
    EXPECT_EQ(Run(QRY_REMOTE_STATE, SOURCE_LOCAL).GetText(), "NO");
}

TEST_F(RemoteSettings, TrafficOfAPortIsReadByItsSource)
{
    m_bus.Answer(QRY_SEQSEL, "3");
    EXPECT_EQ(Send(REMOTE_USB, "instpw 1234\bx56\r\n"), "");
    // Discards any errors from the line before, so that they do not mix with what follows.
    PendingMessages();
    EXPECT_EQ(Send(REMOTE_USB, "SEQSEL?\r\n"), " 3\r\n");
    // The order matters, because the NEW and ACTIVITY queries answer YES once and then NO until
    // there is new traffic. The activity flag is separate: it still reads YES after both USB flags
    // were read. A local source has no traffic row, so it gets an empty text, but the command
    // still succeeds. The recorded texts come without their line ending.
    const struct {
        int id;
        int source;
        const char* reply;
    } cases[] = {
        {QRY_NEW_INPUT, SOURCE_USB, "YES"},
        {QRY_NEW_INPUT, SOURCE_USB, "NO"},
        {QRY_LAST_INPUT, SOURCE_USB, "SEQSEL?"},
        {QRY_NEW_OUTPUT, SOURCE_USB, "YES"},
        {QRY_NEW_OUTPUT, SOURCE_USB, "NO"},
        {QRY_LAST_OUTPUT, SOURCE_USB, " 3"},
        {QRY_NEW_INPUT, SOURCE_LOCAL, ""},
        {QRY_LAST_INPUT, SOURCE_LOCAL, ""},
        {QRY_LAST_OUTPUT, SOURCE_LOCAL, ""},
        {QRY_NEW_INPUT, SOURCE_ETHERNET, "NO"},
        {QRY_REMOTE_ACTIVITY, SOURCE_LOCAL, "YES"},
        {QRY_REMOTE_ACTIVITY, SOURCE_LOCAL, "NO"},
    };
    for (const auto& c : cases) {
        const cResponse reply = Run(c.id, c.source);
        EXPECT_TRUE(reply.IsOk()) << c.id;
        EXPECT_EQ(reply.GetText(), c.reply) << c.id << " " << c.source;
    }
    // The password of the line before is masked.
    EXPECT_EQ(Send(REMOTE_USB, "INSTPW 1234\bx56\r\n"), "");
    // The backspace in the line takes out one character and leaves six, and six stars are shown.
    // The command name stays readable.
    EXPECT_EQ(Run(QRY_LAST_INPUT, SOURCE_USB).GetText(), "INSTPW ******");
}

TEST_F(RemoteSettings, NotImplementedQueriesAnswerSoAndFail)
{
    // The refusal is in both parts of the response, and a caller that looks at the text alone
    // still gets a message.
    for (int id : {QRY_PROTOCOL, QRY_TERM, CMD_REMC, CMD_TERM}) {
        const cResponse reply = Run(id, SOURCE_LOCAL, "1");
        EXPECT_FALSE(reply.IsOk()) << id;
        EXPECT_EQ(reply.GetText(), "Not Implemented") << id;
    }
    // On a test port the serial and network settings have nothing to set.
    EXPECT_FALSE(Run(CMD_SBAUD, SOURCE_ETHERNET, "9600").IsOk());
    EXPECT_FALSE(Run(CMD_IP, SOURCE_ETHERNET, "10.0.0.5").IsOk());
    EXPECT_EQ(Run(QRY_SDATA, SOURCE_ETHERNET).GetText(), "?");
    // Remote installation is off unless its setting says otherwise.
    EXPECT_FALSE(Run(CMD_INSTALL, SOURCE_ETHERNET).IsOk());
}

TEST_F(RemoteSettings, TheStoredCommandSetIsAppliedByNameAndCopiedWithConfigurations)
{
    // The command set is one setting for the whole instrument, so each expectation is the same
    // kind repeated for every row.
    const std::vector<int> native(cRemoteMgr::kRows, KIND_ZENTAR);
    const std::vector<int> scpi(cRemoteMgr::kRows, KIND_SCPI);

    // At start: a kind the table does not name leaves every row native.
    for (uint8_t stored : {13, 255, 5}) {
        SetStored(0, stored);
        m_remote->ApplyStoredSettings();
        // Printed as a number, since a uint8_t would be streamed as a character.
        EXPECT_EQ(Kinds(), native) << int(stored);
    }
    SetStored(0, KIND_SCPI);
    m_remote->ApplyStoredSettings();
    EXPECT_EQ(Kinds(), scpi);

    // Loading configuration 2 selects its kind on every row; the store is
    // on the live configuration again, which now holds the kind.
    SetStored(0, KIND_ZENTAR);
    m_remote->ApplyStoredSettings();
    SetStored(2, KIND_SCPI);
    EXPECT_TRUE(m_remote->LoadConfiguration(2));
    EXPECT_EQ(Kinds(), scpi);
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
    EXPECT_EQ(Stored(0), KIND_SCPI);

    // A configuration holding no kind changes no row.
    SetStored(3, 13);
    // Loading still succeeds when the configuration holds no usable kind. The rows keep what they
    // had.
    EXPECT_TRUE(m_remote->LoadConfiguration(3));
    EXPECT_EQ(Kinds(), scpi);

    // Saving copies the live kind and changes no row.
    SetStored(0, KIND_ZENTAR);
    EXPECT_TRUE(m_remote->SaveConfiguration(4));
    EXPECT_EQ(Stored(4), KIND_ZENTAR);
    EXPECT_EQ(Kinds(), scpi);
    EXPECT_EQ(cPowerOn::GetInstance()->GetConfiguration(), 0);
}

TEST_F(RemoteSettings, APortLogTakesTheFirstDestinationAndPortNamed)
{
    // Where several words match, position in the text does not decide: STDERR wins over the FILE
    // before it, and REMOTE_GPIB over the REMOTE_RS232 before it. With REMOTE_WIFI named, no log
    // of these ports changes, not even that of REMOTE_USB after it, yet the request succeeds and
    // reports its mode.
    const struct {
        const char* param;
        int port;  // whose log changed (0: none)
        int mode;
    } cases[] = {
        {"QUEUE REMOTE_USB", REMOTE_USB, LOG_QUEUE},
        {"FILE STDERR REMOTE_RS232", REMOTE_RS232, LOG_STDERR},
        {"FILE REMOTE_RS232 REMOTE_GPIB", REMOTE_GPIB, LOG_FILE},
        {"NONE REMOTE_ETHERNET", REMOTE_ETHERNET, LOG_OFF},
        {"QUEUE REMOTE_WIFI REMOTE_USB", 0, LOG_QUEUE},
    };
    for (const auto& c : cases) {
        // Every log starts in a known state, so a change to the wrong port is noticed. LOG_FILE is
        // also one of the expected modes, and in that case the file name is what tells a changed
        // log from an untouched one.
        for (int port : cRemoteMgr::kPollOrder)
            m_ports[port].GetLog().SetOutput(LOG_FILE, "other.log");
        cMessage message;
        message.SetParam(c.param);
        // Called directly and not over the bus, because the mode chosen is read back from the
        // index of this very message.
        EXPECT_TRUE(m_remote->SetPortLog(message)->IsOk()) << c.param;
        EXPECT_EQ(message.GetIndex(), c.mode) << c.param;
        for (int port : cRemoteMgr::kPollOrder) {
            const cLog& log = m_ports[port].GetLog();
            EXPECT_EQ(log.GetMode(), port == c.port ? c.mode : LOG_FILE) << c.param << " " << port;
            // The name is set along with the mode, even for modes other than LOG_FILE.
            EXPECT_EQ(log.GetFileName(), port == c.port ? "hvb6113.log" : "other.log") << c.param << " " << port;
        }
    }
}

TEST_F(RemoteSettings, TunnelRequestsOpenOnlyToAPresentModule)
{
    m_presence.channels = {kChannelA, kChannelB, kChannelBarometric};
    // The GPIB far end is looked up by its port number and the others by their role, so the number
    // is kept for the comparison below.
    const int gpibLink = m_ports[REMOTE_GPIB].GetPortNumber();
    // A true ok means that the request was accepted, not that a tunnel was opened: an unmatched
    // name, or a port asking for itself, succeeds with role 0 and no text. An empty request or a
    // local source fails outright. Case, blanks and a trailing return are ignored, as " a\r"
    // shows.
    const struct {
        const char* param;
        int source;
        bool ok;
        int role;  // of the far end (0: no tunnel)
        const char* text;
    } cases[] = {
        {"SENSOR B", REMOTE_ETHERNET, true, ROLE_SENSOR_B, "Tunnel active from\nETHERNET to SENSOR 2"},
        {"SENSOR A", REMOTE_ETHERNET, true, 0, nullptr},
        {"SENA", REMOTE_USB, true, ROLE_SENSOR_A, "Tunnel active from\nUSB to SENSOR 1"},
        {" a\r", REMOTE_RS232, true, ROLE_SENSOR_A, "Tunnel active from\nRS232 to SENSOR 1"},
        {"SEN", REMOTE_ETHERNET, true, ROLE_SENSOR_A, "Tunnel active from\nETHERNET to SENSOR 1"},
        {"SENSOR 3", REMOTE_ETHERNET, true, 0, nullptr},
        {"C", REMOTE_ETHERNET, true, 0, nullptr},
        {"AB", REMOTE_ETHERNET, true, 0, nullptr},
        {"BARO", REMOTE_ETHERNET, true, ROLE_BAROMETER, "Tunnel active from\nETHERNET to BAROMETER"},
        {"GPIB", REMOTE_ETHERNET, true, ROLE_GPIB, "Tunnel active from\nETHERNET to GPIB"},
        {"GPIB", REMOTE_GPIB, true, 0, nullptr},
        {"", REMOTE_ETHERNET, false, 0, nullptr},
        {"SENSOR B", SOURCE_LOCAL, false, 0, nullptr},
    };
    for (const auto& c : cases) {
        m_bus.Clear();
        {
            // A new port for each case, in a scope of its own: its destruction at the closing
            // brace is what ends the tunnel.
            cRemotePort near;
            if (c.source != SOURCE_LOCAL)
                cRemoteMgr::UsePort(c.source, &near);
            const cResponse reply = Run(CMD_TUNNEL, c.source, c.param);
            EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
            EXPECT_EQ(m_remote->GetTunnelTarget(), c.role) << c.param;
            cComm* far = c.role == ROLE_GPIB ? cCommunicationsMgr::GetPort(gpibLink) : cCommunicationsMgr::GetComm(c.role);
            // The near port must be joined to the far end itself, or to nothing when no tunnel was
            // opened.
            EXPECT_EQ(near.GetTunnelPartner(), c.role ? far : nullptr) << c.param;
            const std::vector<cMessage> texts = m_bus.CallsOf(CMD_APP_TUNNEL_SET_STRING);
            // Ends the test if the count is wrong, since the first element is read next.
            ASSERT_EQ(texts.size(), c.text ? 1u : 0u) << c.param;
            if (c.text) {
                EXPECT_EQ(texts[0].GetParam(), c.text);
                // Another request while one is recorded fails.
                EXPECT_FALSE(Run(CMD_TUNNEL, c.source, "SENSOR B").IsOk()) << c.param;
            }
            m_remote->Poll();
        }
        // The table still points to the port just destroyed, so the fixture's port has to be put
        // back before the next poll uses the entry.
        cRemoteMgr::UsePort(c.source, &m_ports[c.source]);
        // The closed tunnel is noticed: its stop runs and clears the record.
        m_remote->Poll();
        EXPECT_EQ(m_remote->GetTunnelTarget(), 0) << c.param;
        // The counts cover the whole case, from the Clear at its start: one clearing of the
        // timeouts, and two keypad commands over the opening and closing of the tunnel. Where none
        // was opened there must be neither, so a refused request leaves the keypad alone.
        EXPECT_EQ(m_bus.CallsOf(CMD_CLEAR_PROTOCOL_TIMEOUTS).size(), c.role ? 1u : 0u) << c.param;
        EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK).size(), c.role ? 2u : 0u) << c.param;
    }
}
