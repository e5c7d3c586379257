// The SCPI command set in the real program: a TCP host selects it with
// "CMDSET SCPI" and drives it, with a simulated module on channel A only;
// the GPIB board's controller reads the replies that end in LF alone.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/module-sim.h"
#include "support/remote-host.h"
#include "support/wait.h"

namespace {

const std::string kScpiNoError = "0,\"No Error\"";
const std::string kSyntaxError = "-102,\"Syntax Error\"";
const std::string kOutOfRange = "-114,\"Parameter Out Of Range\"";
const std::string kSensorAbsent = "602, Sensor not available";

class ScpiHost : public RemoteHost {
protected:
    // The module of channel A, calibrated on 05/17/75 (absolute unless
    // gauge), then the program with every port on the SCPI set.
    void StartScpi(bool gauge = false)
    {
        cModuleSim::sConfig config;
        config.device = "/dev/ttyUSB1";
        config.extra = {"--value", "DC=051775"};
        if (gauge)
            config.extra.insert(config.extra.end(), {"--value", "T=G"});
        m_moduleA = std::make_unique<cModuleSim>(m_sandbox.Root(), config);
        ASSERT_TRUE(m_moduleA->Ok());
        Start();
        ASSERT_TRUE(m_host.Send("CMDSET SCPI\r\n"));
        Expect("CMD?", "SCPI TOVO");
    }

    // One line and its one-line reply. A line that answers nothing is sent
    // with Send: whatever it wrote would come before the next reply.
    void Expect(const std::string& line, const std::string& reply)
    {
        EXPECT_EQ(OverTcp(line + "\r\n", reply.size() + 2), reply + "\r\n") << line;
    }
    void Send(const std::string& line) { ASSERT_TRUE(m_host.Send(line + "\r\n")) << line; }
    // The error query takes the pending errors in order, then has none.
    void ExpectErrors(const std::vector<std::string>& replies, const std::string& after)
    {
        for (const std::string& reply : replies)
            Expect("SYST:ERR?", reply);
        Expect("SYST:ERR:NEXT?", kScpiNoError);
        EXPECT_FALSE(HasFailure()) << "after " << after;
    }

    std::unique_ptr<cModuleSim> m_moduleA;
};

} // namespace

TEST_F(ScpiHost, IdentityCommandSetAndCommonCommands)
{
    ASSERT_NO_FATAL_FAILURE(StartScpi());
    // A leading blank keeps the line from the remote manager's fast path.
    Expect(" *IDN?", "ZENTAR,KTR4700,00000000,1.29.0");

    // One pending error, which none of these lines answers or clears.
    Send("MEAS:PRES?;TEMP?");
    for (const char* line : {"*RST", "*CLS", "TEST:ELEC?"})
        Send(line);
    ExpectErrors({kSyntaxError}, "*CLS");

    // Back to the native set, on every port.
    Send("CMD ZENTAR");
    EXPECT_EQ(OverTcp("CMDSET?\r\n", 9), " ZENTAR\r\n");
    EXPECT_EQ(OverLine(*m_rs232, "CMDSET?\r\n", 9), " ZENTAR\r\n");
    EXPECT_EQ(OverLine(*m_usb, "CMDSET?\r\n", 9), " ZENTAR\r\n");
}

// Lines that write nothing and the errors the error query then answers.
TEST_F(ScpiHost, FailedLinesAndRefusedParametersLeaveTheirErrors)
{
    ASSERT_NO_FATAL_FAILURE(StartScpi());
    const struct {
        const char* line;
        std::vector<std::string> errors;
    } cases[] = {
        // A failed line runs none of its commands: one syntax error.
        {"MEAS:PRES?;TEMP?", {kSyntaxError}},
        {"MEAS:PRES?;", {kSyntaxError}},
        {"MEASU?", {kSyntaxError}},
        {"SENS:PRES:MODE XYZ", {kOutOfRange}},
        {"UNIT:FACT 42", {kOutOfRange}},
        {"UNIT:INDEX 43", {kOutOfRange}},
        // The handler's own record and the road's.
        {"CAL:PRES:DATE 19,05,17", {kOutOfRange, kOutOfRange}},
        // No module on B.
        {"MEAS2:PRES?", {kSensorAbsent}},
        {"CAL:PRES:DATE 2019,05,17", {}},
    };
    for (const auto& c : cases) {
        Send(c.line);
        ExpectErrors(c.errors, c.line);
    }
}

TEST_F(ScpiHost, RepliesOfTheSetsOwnHandlersAndOfChannelA)
{
    ASSERT_NO_FATAL_FAILURE(StartScpi());
    const struct {
        const char* line;
        const char* reply;
    } cases[] = {
        // The SCPI unit table.
        {"UNIT:FACT 4", "+1.0132500E+000"},
        {"UNIT:NAME 3", "\"psi\""},
        {"UNIT:NAME 43", "\"?\""},
        // The current unit: channel A's.
        {"UNIT?", "\"psi\""},
        {"UNIT:PRES?", "\"psi\""},
        {"UNIT:INDEX?", "3"},
        // The module's date, year last, in SCPI order with its century.
        {"CAL:PRES:DATE?", "\"1975,05,17\""},
        {"SENS:PRES:MODE?", "\"ABSOLUTE\""},
        {"SYST:VERS?", "1994.0"},
        {"CAL:PRES:ZERO:INIT?", "\"0,0,0,0\""},
        {"MEAS:TEMP?", "+0.0000000E+000"},
    };
    for (const auto& c : cases)
        Expect(c.line, c.reply);
    ExpectErrors({}, "the queries");
}

// A unit selected on one line is the current unit of the next: by keyword
// or by SCPI index, for channel A.
TEST_F(ScpiHost, UnitsSelectedByKeywordOrIndex)
{
    ASSERT_NO_FATAL_FAILURE(StartScpi());
    const struct {
        const char* line;
        const char* name;
        const char* index;
    } cases[] = {{"UNIT:PRES BAR", "\"bar\"", "0"}, {"UNIT:INDEX 3", "\"psi\"", "3"}, {"UNIT KPA", "\"kPa\"", "7"}};
    for (const auto& c : cases) {
        Send(c.line);
        Expect("UNIT?", c.name);
        Expect("UNIT:PRES?", c.name);
        Expect("UNIT:INDEX?", c.index);
    }
    ExpectErrors({}, "the units");
}

// The medium and the head correction of channel A, set and read back.
TEST_F(ScpiHost, ReferenceModeSetsTheMediumAndHeadCorrection)
{
    ASSERT_NO_FATAL_FAILURE(StartScpi());
    const struct {
        const char* mode;
        const char* reply;
    } modes[] = {{"LIQ", "\"LIQUID\""}, {"GAS", "\"GAS\""}, {"OFF", "\"OFF\""}, {"liquid", "\"LIQUID\""}};
    for (const auto& m : modes) {
        Send(std::string("SENS:PRES:REF:MODE ") + m.mode);
        Expect("SENS:PRES:REF:MODE?", m.reply);
    }
    ExpectErrors({}, "the reference modes");
}

TEST_F(ScpiHost, RepliesOnTheGpibBoardEndInLineFeed)
{
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    ASSERT_NO_FATAL_FAILURE(StartScpi());

    // Each controller line is answered once the controller listens: the
    // parser's replies end in LF, the remote manager's own in CR LF. The
    // board hands lines over without their leading blanks: ":" keeps the
    // identity from the fast path.
    const struct {
        const char* line;
        const char* delivered;
    } cases[] = {
        {"line UNIT:FACT 4\\n", "OK +1.0132500E+000\\n"},
        {"line CMD?\\n", "OK SCPI TOVO\\n"},
        {"line :*IDN?\\n", "OK ZENTAR,KTR4700,00000000,1.29.0\\n"},
        {"line *IDN?\\n", "OK  ZENTAR,KTR4700,00000000,1.29.0\\r\\n"},
        {"line CMDSET?\\n", "OK  SCPI TOVO\\r\\n"},
    };
    // The controller listens once the instrument has taken the line: a
    // talk request with no reply pending would be answered with a reading.
    const auto lineTaken = [&board] {
        const std::string status = board.Control("status");
        return status.size() > 3 && (std::stoul(status.substr(3), nullptr, 16) & 0x10) == 0;
    };
    int delivered = 0;
    for (const auto& c : cases) {
        ASSERT_TRUE(board.Ok(c.line)) << c.line;
        ASSERT_TRUE(WaitUntil(lineTaken, std::chrono::seconds(20))) << c.line;
        ASSERT_TRUE(board.Ok("output-ready on")) << c.line;
        const std::string count = "OK " + std::to_string(delivered + 1);
        ASSERT_TRUE(WaitUntil([&] { return board.Control("delivered") == count; }, std::chrono::seconds(20)))
            << c.line;
        EXPECT_EQ(board.Control("delivered " + std::to_string(delivered)), c.delivered) << c.line;
        ++delivered;
    }
}

// The instrument's readings, barometer, keypad lock, channel text and the
// auto-zero procedure's sequence.
TEST_F(ScpiHost, ReadingsAndInstrumentState)
{
    cModuleSim::sConfig configB;
    configB.device = "/dev/ttyUSB0";
    configB.extra = {"--value", "?=  20.00000 ,+0.00000"};
    cModuleSim moduleB(m_sandbox.Root(), configB);
    ASSERT_TRUE(moduleB.Ok());
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    // Gauge: without a barometer an absolute module refuses the auto-zero.
    ASSERT_NO_FATAL_FAILURE(StartScpi(true));

    // Numeric format 10, no leading blank.
    const std::regex format10("[+-][0-9]\\.[0-9]{7}E[+-][0-9]{3}\r\n");
    const std::string readingA = OverTcp("MEAS:PRES?\r\n", 17);
    ASSERT_TRUE(std::regex_match(readingA, format10)) << readingA;
    for (const char* line : {"MEASURE:PRESSURE?", "MEAS?", "MEAS:PRES ?", "MEAS:PRES5?"})
        Expect(line, readingA.substr(0, 15));
    const std::string readingB = OverTcp("MEAS2:PRES?\r\n", 17);
    ASSERT_TRUE(std::regex_match(readingB, format10)) << readingB;
    EXPECT_NE(readingB, readingA);
    EXPECT_EQ(OverTcp("MEAS2:PRES?;:MEAS:PRES?\r\n", 34), readingB + readingB);

    // A unit selected on one line reads in the next.
    Send("UNIT:PRES BAR");
    const std::string bar = OverTcp("MEAS?\r\n", 17);
    EXPECT_NEAR(std::stod(bar), std::stod(readingA) * 0.0689475729, 1e-5) << bar;

    // A controller that asks the instrument to talk with no reply pending
    // gets the reading of the port's channel, in format 10 ending in LF.
    Send("UNIT:PRES PSI");
    Expect("UNIT?", "\"psi\"");
    ASSERT_TRUE(board.Ok("output-ready on"));
    ASSERT_TRUE(WaitUntil([&] { return board.Control("delivered") == "OK 1"; }, std::chrono::seconds(20)));
    EXPECT_EQ(board.Control("delivered 0"), "OK " + readingA.substr(0, 15) + "\\n");

    Send("SYST:KLOC ON");
    Expect("SYST:KLOC?", "YES");
    Expect("SYST:CHAN?", "A");
    Expect("MEAS:BARO?", "\"Not available\"");

    // The auto-zero procedure runs as a temporary sequence of the channel,
    // two delays of 10 s around the zero.
    Expect("STAT:OPER:COND?", "18");
    Send("CAL:PRES:ZERO:RUN");
    Expect("STAT:OPER:COND?", "19");
    EXPECT_TRUE(WaitUntil([&] { return OverTcp("STAT:OPER:COND?\r\n", 4) == "18\r\n"; },
                          std::chrono::seconds(90)));
    ExpectErrors({}, "the readings");
}
