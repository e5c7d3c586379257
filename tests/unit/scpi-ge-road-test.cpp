// The PACE-emulation set on the remote road: lines on stand-in remote ports,
// the real parser manager with the PACE-emulation parser and command set,
// recording handlers on the real bus for the instrument's commands, the real
// units module. Replies as the host sees them (upper-cased, CR LF).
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
#include "support/log-queue.h"
#include "support/recording-bus.h"
#include "support/remote-port.h"
#include "utility/calibration-code.h"
#include "utility/option.h"
#include "utility/poweron.h"
#include "utility/units.h"

namespace {

// Fixture that puts in-memory ports under the real remote manager. Tests send a line through Tcp
// or Send, which polls once and returns the bytes written, then look at m_bus for the messages
// that reached the instrument side.
class ScpiGeRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_board.MakeDirectory(m_board.Path("/media/sdcard1/nvmem"));
        cLanguageTestHook::PutBuiltTables();
        // The error queue is static, so entries of an earlier test would upset the counts below.
        cError::ClearAll();
        InitUnitsDefaults();
        // Both channels show psi while the bus answers in bar, so a right reply proves the
        // conversion: 1.5 bar is 21.755661 psi.
        ASSERT_TRUE(SetUnit(kChannelA, 0, UNIT_PSI));
        ASSERT_TRUE(SetUnit(kChannelB, 0, UNIT_PSI));
        // Set before CMDSET PACE is sent below, which has to end in KIND_SCPI_GE.
        cOption::GetInstance()->Set(OPTION_SCPI_GE);
        // The manager gets plain pointers to members of this fixture; TearDown takes them back
        // before the members are destroyed.
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, &m_ports[port]);
        // The parser manager lives for the program: back to its start.
        GetParserMgr()->Reset();
        m_remote = std::make_unique<cRemoteMgr>();
        m_bus.Answer(CMD_DCODE, "");
        m_bus.Answer(QRY_ID, "ZENTAR,KTR4700,1,1.29.0");
        // m_absent is read at the time of the query, so a test can take a module away after SetUp.
        m_bus.AnswerWith(QRY_PRESENT, [this](const cMessage& m) { return m.GetChannel() == m_absent ? "NO" : "YES"; });
        // Plays back the line that Send noted, with its line end restored.
        m_bus.AnswerWith(QRY_LAST_INPUT, [this](const cMessage&) { return m_lastInput + "\r\n"; });
        // Each channel's reading in bar, converted by the bus.
        m_bus.AnswerWith(QRY_PRESSURE, [](const cMessage& m) { return m.GetChannel() == kChannelB ? "2.5" : "1.5"; });
        // The command set is chosen over the road itself, as a host would do it. The kind is
        // checked because the tests below mean nothing under another parser.
        Send(REMOTE_ETHERNET, "CMDSET PACE\r\n");
        ASSERT_EQ(GetParserMgr()->GetKind(REMOTE_ETHERNET), KIND_SCPI_GE);
    }
    void TearDown() override
    {
        // The manager goes first, since it works on the ports; then the ports are released, and
        // the singletons and static queues are emptied for the next test.
        m_remote.reset();
        for (int port : cRemoteMgr::kPollOrder)
            cRemoteMgr::UsePort(port, nullptr);
        cCommand::DeleteInstance();
        cOption::DeleteInstance();
        cPowerOn::DeleteInstance();
        cError::ClearAll();
        cLog::QueueClear();
    }

    // Runs one line to its end: a single poll reads it, carries it out and writes the reply. An
    // empty result means that nothing was sent.
    std::string Send(int port, const std::string& line)
    {
        // Noted before the poll because QRY_LAST_INPUT may be asked during it. The text stops at
        // the first CR or LF; without one, the whole line is kept.
        m_lastInput = line.substr(0, line.find_first_of("\r\n"));
        m_ports[port].Send(line);
        m_remote->Poll();
        return m_ports[port].TakeWritten();
    }
    std::string Tcp(const std::string& line) { return Send(REMOTE_ETHERNET, line + "\r\n"); }
    // Takes the oldest error off the queue, so a second call shows the next one or kNoError.
    std::string Error() { return Tcp("SYST:ERR?"); }

    cBoardRoot m_board;
    cRemotePort m_ports[cRemoteMgr::kRows];
    cRecordingBus m_bus;
    std::unique_ptr<cRemoteMgr> m_remote;
    // Channel whose module is reported missing; -1 matches none.
    int m_absent = -1;
    std::string m_lastInput;
};

constexpr const char* kNoError = ":SYST:ERR 0, NO ERROR\r\n";

} // namespace

TEST_F(ScpiGeRoad, ReadingsCarryTheShortHeader)
{
    const std::string psiA = ":SENS:PRES 21.755661\r\n";
    // Whatever spelling the host uses, the reply has the short header, and suffix 1 is left out of
    // it.
    for (const char* line : {"SENS:PRES?", "SENSE:PRESSURE?", "SENS?", ":SENS:PRES?", "SENS1:PRES?"})
        EXPECT_EQ(Tcp(line), psiA) << line;
    EXPECT_EQ(Tcp("SENS2:PRES?"), ":SENS2:PRES 36.259436\r\n");
    // A suffix holds for the rest of the line: the second query names no channel, yet reads B and
    // answers with the SENS2 header.
    EXPECT_EQ(Tcp("SENS2:PRES?;SENS:PRES?"), ":SENS2:PRES 36.259436\r\n:SENS2:PRES 36.259436\r\n");
    EXPECT_EQ(Tcp("SENS:PRES?;SYST:ERR?"), psiA + kNoError);
    const cMessage reading = m_bus.CallsOf(QRY_PRESSURE).back();
    // The reading is asked for in bar, whatever unit is selected; conversion to psi comes after
    // that.
    EXPECT_EQ(reading.GetUnitsFrom(), static_cast<int>(UNIT_BAR));

    // The unit selected on one line reads in the next.
    m_bus.Answer(CMD_UNITS, "", true,
                 [](cMessage& m) { SetUnit(m.GetChannel(), 0, ParseUnitKeyword(m.GetParam().c_str())); });
    // Together with the CMD_UNITS handler above, which changes the real units module, this lets
    // the next lines see BAR. The reading is then 1.5 with no conversion.
    m_bus.AnswerWith(QRY_UNITS, [](const cMessage& m) { return GetActiveUnitName(m.GetChannel(), 0); });
    EXPECT_EQ(Tcp("UNIT:PRES BAR"), "");
    EXPECT_EQ(m_bus.CallsOf(CMD_UNITS).at(0).GetParam(), "BAR");
    EXPECT_EQ(Tcp("SENS:PRES?"), ":SENS:PRES 1.5000000\r\n");
    EXPECT_EQ(Tcp("UNIT?"), ":UNIT:PRES BAR\r\n");
    EXPECT_EQ(Tcp("STAT:QUES?"), ":STAT:QUES:EVEN 0\r\n");
    EXPECT_EQ(Tcp("STAT:OPER:PRES:COND?"), ":STAT:OPER:PRES:COND 256\r\n");
    // Replies to common commands start with the command name, without a colon.
    EXPECT_EQ(Tcp("*STB?"), "*STB 0\r\n");
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(ScpiGeRoad, FastPathAndMappedCommands)
{
    EXPECT_EQ(Tcp("*IDN?"), "*IDN ZENTAR,KTR4700,1,1.29.0\r\n");
    m_bus.Answer(CMD_KLOCK, "");
    m_bus.Answer(QRY_KLOCK, "YES");
    EXPECT_EQ(Tcp("SYST:KLOC 1"), "");
    EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK).at(0).GetParam(), "1");
    // The bus answers YES, and this command set turns it into 1.
    EXPECT_EQ(Tcp("SYST:KLOC?"), ":SYST:KLOC 1\r\n");
    m_bus.Answer(CMD_TARE_VALUE, "");
    // This set command does answer: its header, a blank and the handler's empty text.
    EXPECT_EQ(Tcp("SENS:PRES:CORR:OFFS 1"), ":SENS:PRES:CORR:OFFS \r\n");
    // REMote locks the keypad; LOCal is the bus's go-to-local.
    EXPECT_EQ(Tcp("REM"), "");
    // The newest call is taken, because SYST:KLOC 1 above has already recorded one.
    EXPECT_EQ(m_bus.CallsOf(CMD_KLOCK).back().GetParam(), "TRUE");
    m_bus.Answer(CMD_GTL, "");
    EXPECT_EQ(Tcp("LOC"), "");
    EXPECT_EQ(m_bus.CallsOf(CMD_GTL).size(), 1u);
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(ScpiGeRoad, InstrumentQueries)
{
    m_bus.Answer(QRY_MSSN, "12345");
    // The 0 is not the serial number that QRY_MSSN would give; the next query, with its suffix on
    // SENS, gets that from channel B.
    EXPECT_EQ(Tcp("INST:SN2?"), ":INST:SN2 0\r\n");
    EXPECT_EQ(Tcp("INST:SENS2:SN?"), ":INST:SENS2:SN 12345\r\n");
    EXPECT_EQ(m_bus.CallsOf(QRY_MSSN).back().GetChannel(), kChannelB);
    // The version is the last field of the QRY_ID answer with a V before it.
    EXPECT_EQ(Tcp("INST:VERS1?"), ":INST:VERS \"V1.29.0\"\r\n");

    // Modules on A and C: the catalogue lists A alone.
    m_absent = kChannelB;
    // The catalogue entry joins three answers, range, unit and type: "100", "PSI" and "A" make
    // 100PSIA.
    m_bus.Answer(QRY_MSRNGMAX, "100");
    m_bus.Answer(QRY_MSUNITS, "PSI");
    m_bus.Answer(QRY_MSPTYPE, "A");
    m_bus.Answer(QRY_BARO_PRESENT, "NO");
    EXPECT_EQ(Tcp("INST:CAT:ALL?"), ":INST:CAT:ALL \"100PSIA\"\r\n");
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(ScpiGeRoad, FailuresLeaveOneScpiError)
{
    // Channel C exists but has no module, so suffix 3 fails on presence. Suffix 4 is refused
    // earlier, as out of range.
    m_absent = kChannelC;
    // The parameter number in a message is the position of the offending one: "VENT,1" has one too
    // many and names parameter 2. A common command after ";" is a syntax error that also holds
    // back the reply of the reading before it.
    const struct {
        const char* line;
        const char* error;
    } cases[] = {
        {"SENS3:PRES?", ":SYST:ERR 601,\"MODULE NOT AVAILABLE\"\r\n"},
        {"INST:SENS3:SN?", ":SYST:ERR 602,\"SENSOR NOT AVAILABLE\"\r\n"},
        {"SENS4:PRES?", ":SYST:ERR -114,\"HEADER SUFFIX OUT OF RANGE\"\r\n"},
        {"INST:VERS16?", ":SYST:ERR -114,\"HEADER SUFFIX OUT OF RANGE\"\r\n"},
        {"SYST:SET VENT,1", ":SYST:ERR -105,\"PARAMETER NOT SUPPORTED, PARAMETER 2\"\r\n"},
        {"SYST:COMM:SER:CONT 1", ":SYST:ERR -105,\"PARAMETER NOT SUPPORTED, PARAMETER 1\"\r\n"},
        {"SYST:AREA EUROPEAN", ":SYST:ERR -200,\"EXECUTION ERROR;TYPE MISMATCHED, PARAMETER 1\"\r\n"},
        {"SENS:PRES:CORR:HEAD 5,10", ":SYST:ERR 207,\"ENUMERIC VALUE NOT IN UNION\"\r\n"},
        {"SYST:USB?", ":SYST:ERR -113,\"UNDEFINED HEADER\"\r\n"},
        {"SENS:PRES?;*STB?", ":SYST:ERR -102,\"SYNTAX ERROR\"\r\n"},
        {"BOGUS?", ":SYST:ERR -102,\"SYNTAX ERROR\"\r\n"},
    };
    for (const auto& c : cases) {
        // Drops the recorded calls; the prepared answers stay in place.
        m_bus.Clear();
        EXPECT_EQ(Tcp(c.line), "") << c.line;
        EXPECT_EQ(cError::Count(), 1u) << c.line;
        // The first query takes the single error away, so the second must find the queue empty.
        EXPECT_EQ(Error(), c.error) << c.line;
        EXPECT_EQ(Error(), kNoError) << c.line;
    }
    // The failed line ran nothing of what it converted.
    EXPECT_TRUE(m_bus.CallsOf(QRY_PRESSURE).empty());
}

TEST_F(ScpiGeRoad, CalibrationEnableCode)
{
    // Stands for the instrument's calibration lock. Both handlers hold it by reference, so what
    // the command sets is what the next query reports.
    bool locked = true;
    m_bus.AnswerWith(QRY_CALDISABLE, [&](const cMessage&) { return locked ? "YES" : "NO"; });
    m_bus.Answer(CMD_CALDISABLE, "", true, [&](cMessage& m) { locked = m.GetFieldBool(0); });
    m_bus.Answer(QRY_LINEARITY_POINTS, "3");
    // While locked, the query gives no reply and leaves an access error; after unlocking, the same
    // line answers 3.
    EXPECT_EQ(Tcp("CAL:PRES:POIN?"), "");
    EXPECT_EQ(Error(), ":SYST:ERR -203,\"ACCESS ERROR; INCORRECT PASSWORD\"\r\n");

    // Another number, the right code with a digit added, and no code at all. They leave the lock
    // closed without queueing an error, as the check for errors further down confirms.
    for (const char* wrong : {"SYST:PASS:CEN 1234567", "SYST:PASS:CEN 49582630", "SYST:PASS:CEN"})
        EXPECT_EQ(Tcp(wrong), "") << wrong;
    EXPECT_TRUE(locked);
    EXPECT_EQ(Tcp("SYST:PASS:CEN:STAT?"), ":SYST:PASS:CEN:STAT 0\r\n");
    EXPECT_EQ(Tcp("system:password:cenable 4958263"), "");
    EXPECT_FALSE(locked);
    EXPECT_EQ(Tcp("SYST:PASS:CEN:STAT?"), ":SYST:PASS:CEN:STAT 1\r\n");
    EXPECT_EQ(Tcp("CAL:PRES:POIN?"), ":CAL:PRES:POIN 3\r\n");
    EXPECT_FALSE(cError::HasErrors());

    // After the code is changed the default no longer unlocks.
    locked = true;
    ASSERT_TRUE(CalibrationEnableCode::Set("1234567"));
    EXPECT_EQ(Tcp("SYST:PASS:CEN 4958263"), "");
    EXPECT_TRUE(locked);
    EXPECT_EQ(Tcp("SYST:PASS:CEN 1234567"), "");
    EXPECT_FALSE(locked);

    // The code is never shown: not in the last input, not in the logs.
    EXPECT_EQ(Tcp("UNIT:PRES PSI;SYST:PASS:CEN 7654321;BOGUS"), "");
    // The unknown last command makes the whole line fail, which is when its text could end up in
    // the error message or the log.
    EXPECT_EQ(cError::Count(), 1u);
    EXPECT_EQ(cError::PeekMessage().find("7654321"), std::string::npos);
    for (const std::string& line : DrainLogQueue())
        EXPECT_EQ(line.find("7654321"), std::string::npos) << line;
}

TEST_F(ScpiGeRoad, AreaSetsLanguageThenArea)
{
    int language = 0;
    // The lambda is called on the spot, so the bus holds one ready response with number 0;
    // changing the variable later would not alter the answer.
    m_bus.Answer(QRY_LANGUAGE_ENUM, [&] {
        cResponse r(true);
        r.SetNumber(language);
        return r;
    }());
    m_bus.Answer(CMD_LANGUAGE, "");
    m_bus.Answer(CMD_LOCALE_AREA, "");
    // Forgets the calls made in SetUp, since the list of ids is compared as a whole.
    m_bus.Clear();
    EXPECT_EQ(Tcp("SYST:AREA EUROPE"), "");
    // The order matters: the current language is asked, the language is set, and the area comes
    // last.
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{QRY_LANGUAGE_ENUM, CMD_LANGUAGE, CMD_LOCALE_AREA}));
    EXPECT_EQ(m_bus.CallsOf(CMD_LANGUAGE).at(0).GetParam(), "ENGLGB");
    EXPECT_EQ(m_bus.CallsOf(CMD_LOCALE_AREA).at(0).GetParam(), "EUR");
    EXPECT_EQ(m_bus.CallsOf(CMD_LOCALE_AREA).at(0).GetIndex(), 1);
    cResponse area(true);
    // The way back: area number 1 reads as EUR, matching the index sent above.
    area.SetNumber(1);
    m_bus.Answer(QRY_LOCALE_AREA, area);
    EXPECT_EQ(Tcp("SYST:AREA?"), ":SYST:AREA EUR\r\n");
}

TEST_F(ScpiGeRoad, GpibTalkRequestReadsThePortsChannel)
{
    Send(REMOTE_GPIB, "CMDSET PACE\n");
    m_bus.Answer(QRY_CHAN, "A");
    m_bus.Answer(QRY_SPECIFIC_READING, "1.5");
    // The host asks for output without having sent a query, so the reading has to come from the
    // port's own channel, given by QRY_CHAN.
    m_ports[REMOTE_GPIB].RequestOutput();
    m_remote->Poll();
    const std::string reply = m_ports[REMOTE_GPIB].TakeWritten();
    // Guards the substr below: with fewer than two characters, size() - 2 would wrap around.
    ASSERT_GE(reply.size(), 2u);
    // No header here, unlike the replies to queries.
    EXPECT_EQ(reply.find(':'), std::string::npos) << reply;
    EXPECT_EQ(reply.substr(reply.size() - 2), "\r\n") << reply;
    const cMessage reading = m_bus.CallsOf(QRY_SPECIFIC_READING).back();
    EXPECT_EQ(reading.GetParam(), "A");
}
