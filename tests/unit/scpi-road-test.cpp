// SCPI on the remote road: lines on stand-in remote ports, the real parser
// manager with the SCPI parser and command set, recording handlers on the
// real bus for the instrument's commands, the real units module.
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
#include "support/recording-bus.h"
#include "support/remote-port.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// Readings the modules give, in bar.
constexpr const char* kReadingA = "1.5";
constexpr const char* kReadingB = "2.5";

// Fixture for the plain SCPI command set: in-memory ports under the real remote manager, with
// prepared answers on the bus. Tests compare the bytes written to a port and the messages recorded
// on m_bus.
class ScpiRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        cLanguageTestHook::PutBuiltTables();
        cError::ClearAll();
        InitUnitsDefaults();
        // Channels start in psi while the modules read in bar, so the replies show the conversion
        // at work.
        ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));
        ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_PSI));
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, &m_ports[port]);
        // The parser manager lives for the program: back to its start.
        GetParserMgr()->Reset();
        // Made once the ports are in place and the parser manager is reset.
        m_remote = std::make_unique<cRemoteMgr>();
        m_bus.Answer(CMD_DCODE, "");
        m_bus.Answer(QRY_ID, "ZENTAR,KTR4700,1,1.29.0");
        m_bus.Answer(QRY_ACTIVE, "1");
        m_bus.Answer(QRY_PRESENT, "YES");
        // Each channel's reading, as the sensor manager answers it.
        m_bus.AnswerWith(QRY_SPECIFIC_READING, [](const cMessage& message) {
            // B differs from A, so a reply tells which channel was read.
            return message.GetChannel() == kChannelB ? kReadingB : kReadingA;
        });
        Send(REMOTE_ETHERNET, "CMDSET SCPI\r\n");
    }
    void TearDown() override
    {
        // The manager is destroyed before its ports are taken away. Those pointers lead to members
        // of this fixture and must be gone before it is.
        m_remote.reset();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, nullptr);
        cCommand::DeleteInstance();
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
        cError::ClearAll();
        cLog::QueueClear();
    }

    // One line on a port, one poll; what the port was sent.
    std::string Send(int port, const std::string& line)
    {
        // Queue, poll, collect: TakeWritten also empties the port, so the next call sees its own
        // reply alone.
        m_ports[port].Send(line);
        m_remote->Poll();
        return m_ports[port].TakeWritten();
    }
    std::string Tcp(const std::string& line) { return Send(REMOTE_ETHERNET, line + "\r\n"); }

    cBoardRoot m_board;
    cRemotePort m_ports[cRemoteMgr::kRows];
    cRecordingBus m_bus;
    std::unique_ptr<cRemoteMgr> m_remote;
};

} // namespace

TEST_F(ScpiRoad, ReadingsOfThePortsChannelInTheCurrentUnit)
{
    // 1.5 bar times 14.503774 is about 21.75566 psi, sent with a sign, seven decimals and a
    // three-digit exponent.
    const std::string psiA = "+2.1755662E+001\r\n";
    // A blank before "?" is accepted, and the 5 on PRES does not change the channel: the suffix on
    // MEAS selects it.
    for (const char* line : {"MEAS:PRES?", "MEASURE:PRESSURE?", "MEAS?", "MEAS:PRES ?", "MEAS:PRES5?"})
        EXPECT_EQ(Tcp(line), psiA) << line;
    // A chosen channel holds for the rest of the line.
    const std::string psiB = "+3.6259436E+001\r\n";
    // The second query starts again from the root and has no suffix, but still reads channel B.
    EXPECT_EQ(Tcp("MEAS2:PRES?;:MEAS:PRES?"), psiB + psiB);

    // A unit selected on one line reads in the next.
    m_bus.Answer(CMD_UNITS, "", true, [](cMessage& message) {
        // Changes the real units module, as the instrument's handler would; without this the next
        // line would still answer in psi.
        SetUnit(message.GetChannel(), 0, ParseUnitKeyword(message.GetParam().c_str()));
    });
    EXPECT_EQ(Tcp("UNIT:PRES BAR"), "");
    EXPECT_EQ(m_bus.CallsOf(CMD_UNITS).at(0).GetParam(), "BAR");
    EXPECT_EQ(Tcp("MEAS?"), "+1.5000000E+000\r\n");
    EXPECT_EQ(Tcp("UNIT?"), "\"bar\"\r\n");
    EXPECT_EQ(Tcp("UNIT:PRES?"), "\"bar\"\r\n");
    EXPECT_EQ(Tcp("UNIT:INDEX?"), "0\r\n");
    EXPECT_FALSE(cError::HasErrors());

    // The newest reading request: for MEAS? the sensor is selected in the message itself, unlike
    // the GPIB talk request in the last test.
    const cMessage reading = m_bus.CallsOf(QRY_SPECIFIC_READING).back();
    EXPECT_EQ(reading.GetSource(), REMOTE_ETHERNET);
    EXPECT_EQ(reading.GetSensor(), 0);
    EXPECT_TRUE(reading.IsSensorSelected());
}

TEST_F(ScpiRoad, IdentityCommandSetAndCommonCommands)
{
    // The leading blank takes the line past the remote manager, which answers a bare *IDN? itself,
    // with a blank in front of the text.
    EXPECT_EQ(Tcp(" *IDN?"), "ZENTAR,KTR4700,1,1.29.0\r\n");
    EXPECT_EQ(Tcp("CMD?"), "SCPI TOVO\r\n");
    m_bus.Clear();
    // An error is left waiting to show that *CLS does not remove it: the count is still 1 after
    // the three lines.
    cError error;
    error.SetCode(ERR_PARAMETER);
    error.SetMessage("pending");
    error.Push();
    for (const char* line : {"*RST", "*CLS", "TEST:ELEC?"})
        EXPECT_EQ(Tcp(line), "") << line;
    // Only the parser's choice of sensor ran.
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{QRY_ACTIVE}));
    EXPECT_EQ(cError::Count(), 1u);

    EXPECT_EQ(Tcp("CMD ZENTAR"), "");
    // One CMD sent over Ethernet switches the parser of all ports, not just its own.
    for (int row = 0; row < cParserMgr::kPortRows; ++row)
        EXPECT_EQ(GetParserMgr()->GetKind(row), KIND_ZENTAR);
}

TEST_F(ScpiRoad, FailedLinesRunNothingAndLeaveOneSyntaxError)
{
    // After "MEAS:PRES?;" the search goes on below MEAS, where TEMP? is not found at that place; a
    // ";" with nothing after it fails too.
    for (const char* line : {"MEAS:PRES?;TEMP?", "MEAS:PRES?;"}) {
        m_bus.Clear();
        EXPECT_EQ(Tcp(line), "") << line;
        // The line is converted as a whole before anything runs, so the valid first query does not
        // reach the sensor either.
        EXPECT_TRUE(m_bus.CallsOf(QRY_SPECIFIC_READING).empty()) << line;
        EXPECT_EQ(cError::Count(), 1u) << line;
        // Reading the error removes it, which is why the next query reports none.
        EXPECT_EQ(Tcp("SYST:ERR?"), "-102,\"Syntax Error\"\r\n") << line;
        EXPECT_EQ(Tcp("SYST:ERR:NEXT?"), "0,\"No Error\"\r\n") << line;
    }
}

TEST_F(ScpiRoad, ParameterErrorsAreAnsweredByTheErrorQuery)
{
    EXPECT_EQ(Tcp("SENS:PRES:MODE XYZ"), "");
    EXPECT_EQ(Tcp("SYST:ERR?"), "-114,\"Parameter Out Of Range\"\r\n");

    // The date handler's own error and the road's.
    m_bus.Answer(CMD_DOC, "");
    EXPECT_EQ(Tcp("CAL:PRES:DATE 2019,05,17"), "");
    // The parameter comes as year, month, day and is passed on as month/day/year without leading
    // zeros.
    EXPECT_EQ(m_bus.CallsOf(CMD_DOC).at(0).GetParam(), "5/17/2019");
    // A two-digit year is refused. This one line leaves two errors, so it takes two queries to
    // empty the queue.
    EXPECT_EQ(Tcp("CAL:PRES:DATE 19,05,17"), "");
    EXPECT_EQ(cError::Count(), 2u);
    EXPECT_EQ(Tcp("SYST:ERR?"), "-114,\"Parameter Out Of Range\"\r\n");
    EXPECT_EQ(Tcp("SYST:ERR?"), "-114,\"Parameter Out Of Range\"\r\n");
    EXPECT_EQ(Tcp("SYST:ERR?"), "0,\"No Error\"\r\n");

    // Unit table limits.
    EXPECT_EQ(Tcp("UNIT:FACT 4"), "+1.0132500E+000\r\n");
    // 42 lies outside the unit table for FACT and 43 for INDEX; each line leaves an error of its
    // own.
    EXPECT_EQ(Tcp("UNIT:FACT 42"), "");
    EXPECT_EQ(Tcp("UNIT:INDEX 43"), "");
    EXPECT_EQ(Tcp("SYST:ERR?"), "-114,\"Parameter Out Of Range\"\r\n");
    EXPECT_EQ(Tcp("SYST:ERR?"), "-114,\"Parameter Out Of Range\"\r\n");

    // An absent sensor chosen by a suffix.
    m_bus.Answer(QRY_PRESENT, "NO");
    // The bus does not note the line by itself in this fixture, so the text holding the suffix is
    // supplied by hand.
    m_bus.Answer(QRY_LAST_INPUT, "MEAS2:PRES?\r\n");
    EXPECT_EQ(Tcp("MEAS2:PRES?"), "");
    EXPECT_EQ(Tcp("SYST:ERR?"), "602, Sensor not available\r\n");
    EXPECT_EQ(Tcp("SYST:ERR?"), "0,\"No Error\"\r\n");
}

TEST_F(ScpiRoad, InstrumentStateThroughTheHandlers)
{
    // The module stores month, day and a two-digit year. Years from 75 up belong to the 1900s and
    // lower ones to the 2000s: 75 gives 1975, 74 gives 2074.
    m_bus.Answer(QRY_MSDOC, "051775");
    EXPECT_EQ(Tcp("CAL:PRES:DATE?"), "\"1975,05,17\"\r\n");
    m_bus.Answer(QRY_MSDOC, "051774");
    EXPECT_EQ(Tcp("CAL:PRES:DATE?"), "\"2074,05,17\"\r\n");

    // The auto-zero procedure runs as a temporary sequence.
    std::string sequence;
    // Reads the variable at each query, so the state can change between two lines.
    m_bus.AnswerWith(QRY_SEQNAME, [&](const cMessage&) { return sequence; });
    m_bus.Answer(QRY_CALDISABLE, "NO");
    m_bus.Answer(CMD_AZERO, "", true, [&](cMessage&) { sequence = "AUTOZERO-INTERNAL"; });
    EXPECT_EQ(Tcp("STAT:OPER:COND?"), "18\r\n");
    EXPECT_EQ(Tcp("CAL:PRES:ZERO:RUN"), "");
    // While the auto-zero sequence is active, 1 is added to the condition: 18 becomes 19, and it
    // drops back to 18 afterwards.
    EXPECT_EQ(Tcp("STAT:OPER:COND?"), "19\r\n");
    sequence = "";
    EXPECT_EQ(Tcp("STAT:OPER:COND?"), "18\r\n");

    m_bus.Answer(QRY_BARO, "NO BAROMETER");
    // A missing barometer is reported as text in the reply and not as an error; the check at the
    // end of the test relies on this.
    EXPECT_EQ(Tcp("MEAS:BARO?"), "\"Not available\"\r\n");

    // Reference mode: medium, then head correction on.
    std::string medium = "GAS";
    // Medium and correction together stand for the reference mode. They start as GAS and off, so
    // LIQ, the first mode tried, has to change both.
    std::string correction = "NO";
    m_bus.Answer(CMD_HEADPRESSUREMED, "", true, [&](cMessage& message) { medium = message.GetParam(); });
    m_bus.AnswerWith(QRY_HEADPRESSUREMED, [&](const cMessage&) { return medium; });
    m_bus.Answer(CMD_HEADEN, "", true,
                 [&](cMessage& message) { correction = message.GetParam() == "ON" ? "YES" : "NO"; });
    m_bus.AnswerWith(QRY_HEADEN, [&](const cMessage&) { return correction; });
    const struct {
        const char* mode;
        const char* reply;
    } modes[] = {{"LIQ", "\"LIQUID\"\r\n"}, {"GAS", "\"GAS\"\r\n"}, {"OFF", "\"OFF\"\r\n"}};
    for (const auto& mode : modes) {
        EXPECT_EQ(Tcp(std::string("SENS:PRES:REF:MODE ") + mode.mode), "") << mode.mode;
        // Asked back through the bus, so the reply shows what the handlers stored and not what was
        // typed.
        EXPECT_EQ(Tcp("SENS:PRES:REF:MODE?"), mode.reply) << mode.mode;
    }

    m_bus.Answer(CMD_KLOCK, "");
    m_bus.Answer(QRY_KLOCK, "YES");
    EXPECT_EQ(Tcp("SYST:KLOC ON"), "");
    EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK).at(0).GetParam(), "ON");
    // The handler's YES is passed on as it is, while the PACE emulation turns it into 1.
    EXPECT_EQ(Tcp("SYST:KLOC?"), "YES\r\n");
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(ScpiRoad, GpibRepliesEndInLineFeedAlone)
{
    // GPIB lines arrive with LF alone, and the SCPI parser's replies end the same way.
    EXPECT_EQ(Send(REMOTE_GPIB, "MEAS?\n"), "+2.1755662E+001\n");
    EXPECT_EQ(Send(REMOTE_GPIB, " *IDN?\n"), "ZENTAR,KTR4700,1,1.29.0\n");
    // The remote manager's own replies keep CR LF.
    EXPECT_EQ(Send(REMOTE_GPIB, "*IDN?\n"), " ZENTAR,KTR4700,1,1.29.0\r\n");
    EXPECT_EQ(Send(REMOTE_GPIB, "CMDSET?\n"), " SCPI TOVO\r\n");

    // A talk request with no reply pending: the reading of the port's
    // channel.
    m_bus.Answer(QRY_CHAN, "A");
    m_ports[REMOTE_GPIB].RequestOutput();
    m_remote->Poll();
    EXPECT_EQ(m_ports[REMOTE_GPIB].TakeWritten(), "+2.1755662E+001\n");
    // The newest request belongs to the talk request; the MEAS? above has recorded one as well. It
    // names its channel as a parameter, taken from QRY_CHAN, and selects no sensor.
    const cMessage reading = m_bus.CallsOf(QRY_SPECIFIC_READING).back();
    EXPECT_EQ(reading.GetParam(), "A");
    EXPECT_EQ(reading.GetUnitsFrom(), 91);
    EXPECT_EQ(reading.GetUnitsTo(), 88);
    EXPECT_FALSE(reading.IsSensorSelected());
}
