// DQuartz lines on the remote road: the real remote manager, parser manager
// and DQuartz parser; remote ports standing in for the real ones; the sensor
// side on recording handlers and a per-channel QRY_PRESENT, the channel
// names as the instrument manager reads them; a hand-driven clock for the
// repeat.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "language/language.h"
#include "managers/parsermgr.h"
#include "managers/remotemgr.h"
#include "support/board-root.h"
#include "support/language-hook.h"
#include "support/pending-errors.h"
#include "support/recording-bus.h"
#include "support/remote-port.h"
#include "support/sensor-presence.h"
#include "utility/channel-names.h"
#include "utility/clock.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// The repeat period of DQuartz ports.
constexpr int64_t kRepeatPeriodUs = 144000;

class DQuartzRoad : public ::testing::Test {
protected:
    // The option, the ports and the reset parser manager are in place before the remote manager is
    // constructed, so it starts from a known state whatever ran before.
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        cLanguageTestHook::PutBuiltTables();
        InitUnitsDefaults();
        cError::ClearAll();
        // Flagged queries keep their values, formatted as the request asks.
        cCommand::SetUnitServices({[](int, int, int, double value) { return value; }, [](int, int) { return 0; }});
        if (WithOption())
            cOption::GetInstance()->Set(OPTION_DQUARTZ);
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, &m_ports[port]);
        // The parser manager lives for the program: back to its start.
        GetParserMgr()->Reset();
        m_remote = std::make_unique<cRemoteMgr>();
        m_presence = std::make_unique<cSensorPresence>();
        for (int channel : {kChannelA, kChannelB, kChannelBarometric})
            m_presence->Set(channel, true);
        m_bus.AnswerWith(QRY_CHAN_ENUM, [](const cMessage& m) { return std::to_string(ChannelFromName(m.GetParam())); });
        m_bus.Answer(CMD_DCODE, "");
        m_bus.Answer(QRY_DECPT, "2");
        // With the two decimals answered to QRY_DECPT this reading comes out as 14.70 in the
        // replies; the blank inside "K 1234" is there to show that replies lose it.
        m_bus.Answer(QRY_PRESSURE, "14.6959");
        m_bus.Answer(QRY_MSSN, "K 1234");
        m_bus.Answer(QRY_SBAUD, "9600");
        // This handler also changes the real unit table, so a test can check with GetActiveUnit
        // that a units line reached the right channel and not only that it was echoed.
        m_bus.Answer(CMD_UNITS, "", true, [](cMessage& message) {
            SetUnitFromKeyword(message.GetChannel(), 0, message.GetParam().c_str());
        });
    }
    // The remote manager goes first, while its ports are still registered. The ports are members
    // of this fixture, so their pointers must be withdrawn before it dies, and the program-wide
    // instances are deleted so that the option does not reach the next test.
    void TearDown() override
    {
        m_remote.reset();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, nullptr);
        InitUnitsDefaults();
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
        cError::ClearAll();
    }
    // Called from SetUp, not from a constructor, so the override of a derived fixture takes
    // effect.
    virtual bool WithOption() const { return true; }

    // One line on a port, one poll; what the port was sent.
    std::string Send(int port, const std::string& line)
    {
        m_ports[port].Send(line);
        return Poll(port);
    }
    std::string Poll(int port)
    {
        // The poll names no port: the manager works through its own, and only the output of the
        // port asked about is collected here.
        m_remote->Poll();
        return m_ports[port].TakeWritten();
    }

    // The channel of the last pressure query.
    int PressureChannel() const { return m_bus.CallsOf(QRY_PRESSURE).back().GetChannel(); }

    cBoardRoot m_board;
    cManualClock m_clock;
    // Indexed by port number, so every number in kPollOrder must be below kRows.
    cRemotePort m_ports[cRemoteMgr::kRows];
    cRecordingBus m_bus;
    // Held by pointer because it must be made in SetUp, after the ports are registered, and
    // dropped in TearDown before they are withdrawn.
    std::unique_ptr<cRemoteMgr> m_remote;
    std::unique_ptr<cSensorPresence> m_presence;
};

class DQuartzRoadWithoutOption : public DQuartzRoad {
protected:
    bool WithOption() const override { return false; }
};

// The DQuartz set selected by its name on every port.
class DQuartzPort : public DQuartzRoad {
protected:
    // The line goes to Ethernet alone, yet it switches every port, which the first DQuartzPort
    // test checks. A fatal failure here keeps the test body from running under the wrong command
    // set.
    void SetUp() override
    {
        DQuartzRoad::SetUp();
        ASSERT_EQ(Send(REMOTE_ETHERNET, "CMDSET RWS\r\n"), "");
        ASSERT_TRUE(TakePendingErrors().empty());
    }
};

} // namespace

// The errors are taken only after the query, because the first character of its reply tells
// whether one is pending: "E" here, a blank in the " RWS6400" of the next test.
TEST_F(DQuartzRoadWithoutOption, TheNameSelectsNothingAndIsAParameterError)
{
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CMDSET RWS\r\n"), "");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CMDSET?\r\n"), "EZENTAR\r\n");  // "E": an error is pending
    const std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, ERR_PARAMETER);
    EXPECT_EQ(pending[0].message, "Parameter error: CMDSET RWS");
}

// The bare query is answered with a status character and no address, the addressed one with
// "*0001" and no status character. Address 99 comes back as it was sent, "*9900", instead of being
// turned into a reply address.
TEST_F(DQuartzPort, TheCommandSetAnswersOnTheFastPathAndThroughTheParser)
{
    for (int port : cRemoteMgr::kPollOrder)
        EXPECT_EQ(GetParserMgr()->GetKind(port), KIND_DQUARTZ) << port;
    EXPECT_EQ(Send(REMOTE_ETHERNET, "CMDSET?\r\n"), " RWS6400\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*0100CMDSET?\r\n"), "*0001RWS6400\r\n");
    EXPECT_EQ(Send(REMOTE_RS232, "*9900BR\r\n"), "*9900BR=9600\r\n");
    EXPECT_TRUE(TakePendingErrors().empty());
}

TEST_F(DQuartzPort, AddressesMoveThePortsChannelForThisAndLaterLines)
{
    // The rows depend on their order, since each port keeps the channel its last address chose.
    // Row 2 moves Ethernet to B, so row 3 reads B without an address, while USB in row 4 is still
    // on A. An address behind the command, as in row 5, already counts for its own line.
    const struct {
        int port;
        const char* line;
        const char* reply;
        int channel;  // of the pressure read
    } cases[] = {
        {REMOTE_ETHERNET, "P3\r\n", "*000114.70\r\n", kChannelA},
        {REMOTE_ETHERNET, "*0200P3\r\n", "*000214.70\r\n", kChannelB},
        {REMOTE_ETHERNET, "P3\r\n", "*000214.70\r\n", kChannelB},
        {REMOTE_USB, "P3\r\n", "*000114.70\r\n", kChannelA},  // every port has its own
        {REMOTE_ETHERNET, "P3*0100\r\n", "*000114.70\r\n", kChannelA},
        {REMOTE_ETHERNET, "*0500P3\r\n", "*000514.70\r\n", kChannelBarometric},
        {REMOTE_GPIB, "p3*0200\r\n", "*000214.70\r\n", kChannelB},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Send(c.port, c.line), c.reply) << c.line;
        // The address in the reply doesn't prove which sensor was read, so the channel of the
        // query itself is compared as well.
        EXPECT_EQ(PressureChannel(), c.channel) << c.line;
    }
    EXPECT_TRUE(TakePendingErrors().empty());
}

TEST_F(DQuartzPort, AnAbsentChannelRefusesTheLineAfterTheAddressesBeforeIt)
{
    m_presence->Set(kChannelB, false);
    // The port is put on the barometric channel first; otherwise finding it on A at the end would
    // prove nothing about "*0100".
    ASSERT_EQ(Send(REMOTE_ETHERNET, "*0500P3\r\n"), "*000514.70\r\n");
    // Clear drops the recorded calls but not the answers, so the check for no pressure query
    // concerns the refused line alone and the last read still gets its value.
    m_bus.Clear();
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*0200*0100P3\r\n"), "");
    EXPECT_TRUE(m_bus.CallsOf(QRY_PRESSURE).empty());
    const std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, ERR_SYNTAX);
    EXPECT_EQ(pending[0].type, REMOTE_ETHERNET);
    EXPECT_EQ(pending[0].message, "Syntax error:*0200*0100P3");
    // "*0100" came first in table order: the port is on A.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "P3\r\n"), "*000114.70\r\n");
}

// The steps share the port's channel: the first lines work on A, then the line with two addresses
// ends on B, sets B's unit and leaves the port there, so "sn" and "PR" answer as "*0002".
// "PR=0100" also shows a number losing its leading zero.
TEST_F(DQuartzPort, RepliesLoseTheirBlanksAndTheNoOpAnswersNothing)
{
    EXPECT_EQ(Send(REMOTE_ETHERNET, "UN=3\r\n"), "*0001UN=3\r\n");
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_BAR);
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*0100\r\n"), "");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*0100EW*0200UN=2\r\n"), "*0002UN=2\r\n");
    EXPECT_EQ(GetActiveUnit(kChannelB, 0), UNIT_MBAR);
    EXPECT_EQ(Send(REMOTE_ETHERNET, "sn\r\n"), "*0002SN=K1234\r\n");
    EXPECT_EQ(Send(REMOTE_ETHERNET, "PR=0100\r\n"), "*0002PR=100\r\n");
    EXPECT_TRUE(TakePendingErrors().empty());
}

// Both lines leave the port silent, so only the pending list tells them apart: nothing for the
// blank line, one syntax error for "XX".
TEST_F(DQuartzPort, BlankLinesPushNothingAndUnknownKeywordsAreSyntaxErrors)
{
    EXPECT_EQ(Send(REMOTE_RS232, "   \r\n"), "");
    EXPECT_TRUE(TakePendingErrors().empty());
    EXPECT_EQ(Send(REMOTE_RS232, "XX\r\n"), "");
    const std::vector<sPendingError> pending = TakePendingErrors();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].code, ERR_SYNTAX);
    EXPECT_EQ(pending[0].message, "Syntax error:XX");
}

TEST_F(DQuartzPort, TheContinuousReadingRepeatsEvery144MillisecondsUntilAnotherCommand)
{
    // The repeat timer runs since the manager was made: let a period pass
    // first, so that the first repeat is due at the next poll.
    m_clock.AdvanceMicroseconds(kRepeatPeriodUs + 1);
    // The command itself answers nothing; the first reading comes with the next poll. Clearing the
    // bus in between makes sure that the query examined below is the repeat's own.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "*0200P4\r\n"), "");
    m_bus.Clear();
    EXPECT_EQ(Poll(REMOTE_ETHERNET), "*000214.70\r\n");
    const cMessage repeat = m_bus.CallsOf(QRY_PRESSURE).back();
    EXPECT_EQ(repeat.GetChannel(), kChannelB);
    EXPECT_EQ(repeat.GetUnitsFrom(), static_cast<int>(UNIT_BAR));
    EXPECT_EQ(repeat.GetUnitsTo(), static_cast<int>(UNIT_DISPLAY0));

    // The period must be exceeded, not just reached: 144000 us after the last repeat nothing is
    // sent, at 144001 us the next reading is.
    m_clock.AdvanceMicroseconds(kRepeatPeriodUs);
    EXPECT_EQ(Poll(REMOTE_ETHERNET), "");
    m_clock.AdvanceMicroseconds(1);
    EXPECT_EQ(Poll(REMOTE_ETHERNET), "*000214.70\r\n");
    EXPECT_EQ(Poll(REMOTE_USB), "");  // the other ports do not repeat

    // Another command ends the repeat for good, so even ten periods later the port stays silent.
    EXPECT_EQ(Send(REMOTE_ETHERNET, "SN\r\n"), "*0002SN=K1234\r\n");
    m_clock.AdvanceMicroseconds(10 * kRepeatPeriodUs);
    EXPECT_EQ(Poll(REMOTE_ETHERNET), "");
}

// No line is sent for this reading; the talk request alone triggers it. The query goes to B, where
// the port was moved, but the reply still carries "*0001". The value is asked for without unit
// conversion, and its blanks are removed: " 1.4696E+01 PSI" becomes "1.4696E+01PSI".
TEST_F(DQuartzPort, AGpibTalkRequestGetsTheStandardReadingFromChannelAsAddress)
{
    m_bus.Answer(QRY_STD, " 1.4696E+01 PSI");
    ASSERT_EQ(Send(REMOTE_GPIB, "*0200P3\r\n"), "*000214.70\r\n");
    m_ports[REMOTE_GPIB].RequestOutput();
    EXPECT_EQ(Poll(REMOTE_GPIB), "*00011.4696E+01PSI\r\n");
    const cMessage reading = m_bus.CallsOf(QRY_STD).back();
    EXPECT_EQ(reading.GetChannel(), kChannelB);
    EXPECT_EQ(reading.GetUnitsTo(), kUnitsNoConversion);
    EXPECT_EQ(reading.GetNumericFormat(), FORMAT_EXP_5);
}
