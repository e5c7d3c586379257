// The module command set of both protocols against the simulated module:
// one table over all its operations gives, per family, the frames on the wire
// (or none at all) and the operation's result; a second table plays the
// faults (silence, refusal prompts, a wrong keyword echo).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "communications/comm-rs232.h"
#include "communications/protocol-pell.h"
#include "communications/protocol-zentar.h"
#include "communications/unlock-sequence.h"
#include "support/log-queue.h"
#include "support/module-sim.h"
#include "support/pty.h"
#include "support/wait.h"
#include "tools/common/text-escape.h"
#include "utility/log.h"

namespace {

// The values index the two-element wire and result arrays of sRow through GetParam(), so they have
// to stay 0 and 1, in the order in which the table rows give their pairs.
enum eFamily { ADDRESSED = 0, KEYWORD = 1 };

// Replies come within milliseconds, later on a busy machine: the protocol
// waits patiently where an answer is expected, briefly where none comes.
constexpr int kPatientMicroseconds = 3000000;
// A tenth of the patient time-out. It still has to exceed the simulator's ordinary answer time: in
// the keyword row with the unanswered full-scale part, the first and third queries are answered
// while this short limit is in force.
constexpr int kQuiet = 300000;

// Short time-outs for one exchange that draws no answer.
class cQuiet {
public:
    // Shortens both time-outs from here to the end of the enclosing scope. The destructor sets the
    // patient values rather than those found here, so two of these must not be nested: the end of
    // the inner one would also end the quiet of the outer one.
    explicit cQuiet(cProtocol& protocol) : m_protocol(protocol) { Set(kQuiet); }
    ~cQuiet() { Set(kPatientMicroseconds); }
    // A copy would run the destructor a second time and bring the long time-outs back while the
    // original is still in scope.
    cQuiet(const cQuiet&) = delete;
    cQuiet& operator=(const cQuiet&) = delete;

private:
    // Sets the response and the ready time-out together, because the silent rows hold queries as
    // well as sets and neither kind may sit out the long wait.
    void Set(int microseconds)
    {
        m_protocol.SetResponseTimeout(microseconds);
        m_protocol.SetReadyTimeout(microseconds);
    }

    // Held by reference: the protocol has to outlive this object. The users are locals of a test
    // body or of a row's call, which end before TearDown destroys the protocol.
    cProtocol& m_protocol;
};

// Results as text, so one table column holds every kind.
std::string Show(bool value) { return value ? "true" : "false"; }
// The overload follows from the operation's return type. A new result type needs its own overload:
// an unsigned long would be ambiguous between these, and a const char* would silently convert to
// bool and show as "true".
std::string Show(int value) { return std::to_string(value); }
// Kept apart from int for words above 2147483647: the pressure gain 4000000000 would not fit an
// int.
std::string Show(unsigned value) { return std::to_string(value); }
// A zero character is spelled out, which keeps "no answer kept" apart from the digit: GetTare
// gives "NUL" on the addressed family and "0", the character, on the keyword family.
std::string Show(char value) { return value ? std::string(1, value) : "NUL"; }
// The quotes make an empty text visible as '' and the escaping shows line ends, so a reply whose
// CR LF was left on reads '0715\r\n' and differs from the trimmed '0715'.
std::string Show(const std::string& value) { return "'" + EscapeBytes(value) + "'"; }
// Nine significant digits hide the binary rounding of a double: 1.0002 shows as 1.0002. %g drops
// trailing zeros and turns to an exponent below 1e-4, so 1.5e-4 shows as 0.00015 but -2e-5 as
// -2e-05; not-a-number shows as nan.
std::string Show(double value)
{
    // The longest text of this format takes 16 characters (sign, nine digits, point, e+308), so 32
    // leave room for the terminator.
    char text[32];
    snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A write-only operation returns before its reply: the protocol expects one
// that is not there yet. The reply is then collected, as callers must.
std::string Pending(cProtocol& p)
{
    // Leaves before the wait below, so an operation that sent nothing shows up as a wrong result
    // and not as a long time-out.
    if (!p.IsExpectingResponse())
        return "idle";
    // Sampled before the wait: afterwards the reply would be there and the state at the
    // operation's return would be lost.
    std::string state = p.IsResponseReady() ? "ready" : "expecting";
    // A reply left on the line could be taken for the answer to the next row's command, since the
    // rows share one protocol and one port.
    if (p.WaitResponse(p.GetResponseTimeout(), false))
        p.GetResponse();
    return state;
}

// Runs one protocol class against its own simulated module. googletest builds a new fixture for
// each test, so values set by one test do not reach another, while the rows within a test share
// the module and see what earlier rows wrote.
class ProtocolCommandsTest : public ::testing::TestWithParam<eFamily> {
protected:
    // Values the table reads before it writes them.
    const std::vector<std::string> kAddressedValues = {
        "QV=1", "DT=-12", "U=2", "FT=1", "C=0000803F 00000000 ", "LCC%[3]=2.5E-04", "LCM%[4]=-1.5",
        "LMXC=9", "ZDC=1.5e-4", "SDC=-2e-5", "OC=200", "SPD=4"};
    // The keyword counterpart of the list above, under this family's names and index forms:
    // ZEN_COEFF[0,7] is what GetCoefficient(7) asks for as "ZEN_COEFF? 0,7". The additive flag and
    // both percentages are non-zero, which makes IsTurndownAccuracy true. The -12 comes back from
    // GetTemperatureOffset as 4294967284, which is 2^32 - 12.
    const std::vector<std::string> kKeywordValues = {
        "ZEN_UNC_ADD=1", "ZEN_PCNTFS=0.0200", "ZEN_PCNTR=0.0100", "ZEN_ADT2=-12", "UNIT_INDEX=2",
        "ZEN_COEFF[0,7]=-2.5e-3", "LIN_COEFF[3]=2.5E-04", "ZEN_LIN_COEFF[4]=-1.5", "ZEN_ZDC=1.5e-4",
        "ZEN_SDC=-2e-5", "ZEN_SPD=4"};

    // The order matters: the simulator provides the device, then the port opens it, then the
    // protocol is built on the port. The ASSERTs stop at the first step that fails, so no protocol
    // talks to a line without a module.
    void SetUp() override
    {
        cModuleSim::sConfig config;
        // The device that port number 1 opens below; change the two together.
        config.device = "/dev/ttyO0";
        config.family = GetParam() == ADDRESSED ? "addressed" : "keyword";
        // How the simulator treats a command it does not know. The unlock test leans on this: the
        // keyword module has to answer the unknown sequence there for Unlock to give true.
        config.extra = {"--unknown", "reply"};
        // Each start value becomes two arguments, the option and its NAME=value text, so blanks
        // inside a value, as in the coefficient text of C, need no quoting.
        for (const std::string& value : GetParam() == ADDRESSED ? kAddressedValues : kKeywordValues) {
            config.extra.push_back("--value");
            config.extra.push_back(value);
        }
        m_sim = std::make_unique<cModuleSim>(m_root.Path(), config);
        ASSERT_TRUE(m_sim->Ok());
        ASSERT_TRUE(m_port.SetPortNumber(1));
        ASSERT_TRUE(m_port.ConnectDefault());
        if (GetParam() == ADDRESSED)
            m_protocol = std::make_unique<cProtocolZentar>(&m_port);
        else
            m_protocol = std::make_unique<cProtocolPell>(&m_port);
        // This is the 1 in the "#1" of the addressed frames. It also leads that family's replies:
        // GetCoefficientText, which hands the reply over whole, gives '10000803F ...', the address
        // followed by the stored 0000803F. Keyword frames carry no address.
        m_protocol->SetAddress('1');
        // The long limits are the normal state of the fixture; cQuiet puts exactly these values
        // back, so a change here has to be made there too.
        m_protocol->SetResponseTimeout(kPatientMicroseconds);
        m_protocol->SetReadyTimeout(kPatientMicroseconds);
        // Check takes an empty log queue as proof that the port was not touched. Without this
        // routing the queue would stay empty for each row, and the rows that expect no frame would
        // prove nothing.
        m_protocol->GetLog().SetOutput(LOG_QUEUE, kDiagnosticLogFile);
    }

    void TearDown() override
    {
        // The protocol holds a pointer to the port, so it goes first; the port then closes while
        // the simulator still holds the other end of the line.
        m_protocol.reset();
        m_port.Disconnect();
        m_sim.reset();
        // The queue is static, not part of the fixture, so lines left here would be found by the
        // next test in the same process.
        cLog::QueueClear();
    }

    // Runs one operation and checks its wire frames (nullptr: the port is
    // not touched, not even logged) and result.
    void Check(const std::string& label, const std::function<std::string(cProtocol&)>& call, const char* wire,
               const std::string& result)
    {
        // The simulator's records grow through the whole test. The count taken before the call
        // marks where this row's frames begin.
        const size_t before = m_sim->Records("RX").size();
        // Drops the lines of earlier rows, so what is queued after the call belongs to this
        // operation alone. It is not cleared again afterwards, which lets the unlock test read the
        // lines of its own call.
        cLog::QueueClear();
        EXPECT_EQ(call(*m_protocol), result) << label;
        if (!wire) {
            // The log is looked at instead of the simulator's records because it is filled on this
            // side of the line: there is no need to wait and see whether an unwanted frame still
            // arrives.
            EXPECT_EQ(cLog::QueueSize(), 0u) << label << " touched the port";
            return;
        }
        // Frames of one operation, each ending with its CR.
        std::vector<std::string> expected;
        // A working copy, cut from the front at each CR. "ZEN_UNC_ADD?\rZEN_PCNTFS?\rZEN_PCNTR?\r"
        // gives three entries, escaped because the simulator's records are compared as escaped
        // text. A trailing piece without a CR would be dropped, so each frame in the tables has to
        // end with one.
        std::string frames = wire;
        for (size_t end; (end = frames.find('\r')) != std::string::npos; frames.erase(0, end + 1))
            expected.push_back(EscapeBytes(frames.substr(0, end + 1)));
        std::vector<std::string> seen;
        // An operation may return before the simulator has recorded its frame. The result of the
        // wait is not checked: after a time-out the comparison below fails and shows which frames
        // did come.
        WaitUntil([&] { return m_sim->Records("RX").size() >= before + expected.size(); });
        std::vector<std::string> all = m_sim->Records("RX");
        // Takes everything since the call and not just the expected number, so a surplus frame
        // that is already recorded fails the row as well.
        seen.assign(all.begin() + static_cast<long>(before), all.end());
        EXPECT_EQ(seen, expected) << label;
    }

    // Declared first and therefore destroyed last: the simulator works in this directory.
    cTempBoardRoot m_root;
    std::unique_ptr<cModuleSim> m_sim;
    cCommRs232 m_port;
    std::unique_ptr<cProtocol> m_protocol;
};

// One operation with its expectations for both families, the addressed one first in each pair.
struct sRow {
    // The coverage check cuts the operation's name off at the first "(" or blank, so a label may
    // go on with arguments or a remark, but only after one of these.
    const char* label;  // the operation's name first
    std::function<std::string(cProtocol&)> call;
    // Per family: the frames written (nullptr: none) and the result.
    const char* wire[2];
    // The text that Show, Pending or the row's own lambda makes of the result, so a string needs
    // its inner quotes and a double its shortest form.
    const char* result[2];
};

// Delays the call until Check runs it, between its counting of frames and its comparison.
// OP(GetUnitIndex()) becomes Show(p.GetUnitIndex()), whose int result 2 matches "2". Commas within
// the operation's own parentheses do not split the macro argument.
#define OP(expression) [](cProtocol& p) { return Show(p.expression); }
// For operations that leave their reply to the caller: the row's result is the state Pending finds
// right after the call, "expecting" when the frame is out and no reply has come yet.
#define WRITE(expression) [](cProtocol& p) { p.expression; return Pending(p); }

// Addressed frames are "#", the address '1', the command and CR; keyword
// frames the command and CR. Sets run before the queries that read them back.
const sRow kRows[] = {
    {"RequestIdentity", WRITE(RequestIdentity()), {"#1ID?\r", "*IDN?\r"}, {"expecting", "expecting"}},
    {"RequestCommandSet", WRITE(RequestCommandSet()), {"#1CMD_SET?\r", "CMD_SET?\r"}, {"expecting", "expecting"}},
    // The addressed family does not know the command and stays silent.
    {"SetCommandSet(0)",
     [](cProtocol& p) {
         // Lives until the lambda returns, so the silence of the addressed module costs the short
         // time-out and the next row has the long one again.
         cQuiet quiet(p);
         p.SetCommandSet(0);
         // A placeholder equal to the one in the table: this row checks the frame, not a result.
         return std::string("-");
     },
     {"#1CMD_SET 0\r", "CMD_SET 0\r"}, {"-", "-"}},
    {"IsCommandSetValid(3)", OP(IsCommandSetValid(3)), {nullptr, nullptr}, {"false", "true"}},
    {"IsCommandSetValid(4)", OP(IsCommandSetValid(4)), {nullptr, nullptr}, {"false", "false"}},
    {"IsSupported", OP(IsSupported()), {nullptr, nullptr}, {"true", "true"}},
    {"RequestReading", WRITE(RequestReading()), {"#1?\r", "PRESS?\r"}, {"expecting", "expecting"}},
    {"Unlock", OP(Unlock()), {"#1^|\r", "^|\r"}, {"true", "true"}},
    {"Save", OP(Save()), {"#1SAVE\r", "SAVE\r"}, {"true", "true"}},
    {"SetCalDate(0715)", OP(SetCalDate("0715")), {"#1DC 0715\r", "CAL_DATE 0715\r"}, {"true", "true"}},
    {"GetCalDate short", OP(GetCalDate()), {"#1DC?\r", "CAL_DATE?\r"}, {"'0715'", "'0715\\r\\n'"}},
    {"SetCalDate(0715249)", OP(SetCalDate("0715249")), {"#1DC 0715249\r", "CAL_DATE 24,07,15\r"},
     {"true", "true"}},
    {"SetCalDate(071524)", OP(SetCalDate("071524")), {"#1DC 071524\r", "CAL_DATE 24,07,15\r"},
     {"true", "true"}},
    {"SetCalDate with CR", OP(SetCalDate("07\r524")), {nullptr, nullptr}, {"false", "false"}},
    {"GetCalDate", OP(GetCalDate()), {"#1DC?\r", "CAL_DATE?\r"}, {"'071524'", "'071524'"}},
    {"SetCalInterval(180)", OP(SetCalInterval(180)), {"#1CI 180\r", "CAL_INTERVAL 180\r"}, {"true", "true"}},
    {"GetCalInterval", OP(GetCalInterval()), {"#1CI?\r", "INTERVAL?\r"}, {"180", "180"}},
    {"SetCertificate", OP(SetCertificate("DKD-K 0815")), {"#1DKD DKD-K 0815\r", "STRING2 DKD-K 0815\r"},
     {"true", "true"}},
    {"SetCertificate with #", OP(SetCertificate("A#1SAVE")), {nullptr, nullptr}, {"false", "false"}},
    {"GetCertificate", OP(GetCertificate()), {"#1DKD?\r", "STRING2?\r"}, {"'DKD-K 0815'", "'DKD-K 0815\\r\\n'"}},
    {"SetAccuracyText", OP(SetAccuracyText("0.01%FS QV 10")), {"#1ACC 0.01%FS QV 10\r", "STRING1 0.01%FS QV 10\r"},
     {"true", "true"}},
    {"SetAccuracyText with LF", OP(SetAccuracyText("0.01\nSAVE")), {nullptr, nullptr}, {"false", "false"}},
    {"GetAccuracyText", OP(GetAccuracyText()), {"#1ACC?\r", "STRING1?\r"},
     {"'0.01%FS QV 10'", "'0.01%FS QV 10\\r\\n'"}},
    {"IsTurndownAccuracy", OP(IsTurndownAccuracy()), {"#1QV?\r", "ZEN_UNC_ADD?\rZEN_PCNTFS?\rZEN_PCNTR?\r"},
     {"true", "true"}},
    {"SetAccuracyFs(20)", OP(SetAccuracyFs(20)), {"#1FS 20\r", nullptr}, {"true", "false"}},
    // Written in thousandths of a percent, answered in percent.
    {"GetAccuracyFs", OP(GetAccuracyFs()), {"#1FS?\r", nullptr}, {"0.02", "0"}},
    {"GetUncertaintyAdditive", OP(GetUncertaintyAdditive()), {nullptr, "ZEN_UNC_ADD?\r"}, {"false", "true"}},
    {"GetUncertaintyFs", OP(GetUncertaintyFs()), {nullptr, "ZEN_PCNTFS?\r"}, {"0", "0.02"}},
    {"GetUncertaintyReading", OP(GetUncertaintyReading()), {nullptr, "ZEN_PCNTR?\r"}, {"0", "0.01"}},
    {"SetPressureGain", OP(SetPressureGain(4000000000u)), {"#1GP 4000000000\r", "ZEN_ADP1 4000000000\r"},
     {"true", "true"}},
    {"SetTemperatureGain", OP(SetTemperatureGain(30000)), {"#1GT 30000\r", "ZEN_ADT1 30000\r"}, {"true", "true"}},
    {"SetPressureOffset(-5)", OP(SetPressureOffset(static_cast<unsigned long>(-5L))),
     {"#1OP 4294967291\r", "ZEN_ADP2 4294967291\r"}, {"true", "true"}},
    {"GetPressureGain", OP(GetPressureGain()), {"#1GP?\r", "ZEN_ADP1?\r"}, {"4000000000", "4000000000"}},
    {"GetTemperatureGain", OP(GetTemperatureGain()), {"#1GT?\r", "ZEN_ADT1?\r"}, {"30000", "30000"}},
    {"GetPressureOffset", OP(GetPressureOffset()), {"#1OP?\r", "ZEN_ADP2?\r"}, {"4294967291", "4294967291"}},
    // Words are unsigned: a negative reply is taken in two's complement.
    {"GetTemperatureOffset", OP(GetTemperatureOffset()), {"#1DT?\r", "ZEN_ADT2?\r"}, {"4294967284", "4294967284"}},
    {"GetUnitIndex", OP(GetUnitIndex()), {"#1U?\r", "UNIT_INDEX?\r"}, {"2", "2"}},
    {"SetUnitIndex", OP(SetUnitIndex(5)), {"#1U 5\r", "UNIT_INDEX 5\r"}, {"true", "true"}},
    {"SetRangeMin", OP(SetRangeMin(-1.0)), {"#1R- -1.0000000e+00\r", "ZEN_RANGE_MIN -1.0000000e+00\r"},
     {"true", "true"}},
    {"SetRangeMax", OP(SetRangeMax(35.5)), {"#1R+ 3.5500000e+01\r", "ZEN_RANGE_MAX 3.5500000e+01\r"},
     {"true", "true"}},
    {"GetRangeMin", OP(GetRangeMin()), {"#1R-?\r", "RANGE_MIN?\r"}, {"-1", "-1"}},
    {"GetRangeMax", OP(GetRangeMax()), {"#1R+?\r", "RANGE_MAX?\r"}, {"35.5", "35.5"}},
    {"GetModuleRangeMin", OP(GetModuleRangeMin()), {"#1R-?\r", "RANGE_MIN?\r"}, {"-1", "-1"}},
    {"GetModuleRangeMax", OP(GetModuleRangeMax()), {"#1R+?\r", "RANGE_MAX?\r"}, {"35.5", "35.5"}},
    {"SetSerialNumber", OP(SetSerialNumber("600123")), {"#1SN 600123\r", "ZEN_SN 600123\r"}, {"true", "true"}},
    {"SetSerialNumber with ESC", OP(SetSerialNumber("600\x1b" "123")), {nullptr, nullptr}, {"false", "false"}},
    {"SetPressureType", OP(SetPressureType('G')), {"#1T G\r", "ZEN_TYPE G\r"}, {"true", "true"}},
    {"GetPressureType", OP(GetPressureType()), {"#1T?\r", "TYPE?\r"}, {"G", "G"}},
    {"SetWindow", OP(SetWindow(12)), {"#1W 12\r", "WINDOW 12\r"}, {"true", "true"}},
    {"GetFt", OP(GetFt()), {"#1FT?\r", nullptr}, {"'1'", "''"}},
    {"GetCoefficient(7)", OP(GetCoefficient(7)), {nullptr, "ZEN_COEFF? 0,7\r"}, {"0", "-0.0025"}},
    {"GetCoefficientText", OP(GetCoefficientText()), {"#1C?\r", nullptr}, {"'10000803F 00000000 \\r\\n'", "''"}},
    {"GetUserLinearityCoefficient(3)", OP(GetUserLinearityCoefficient(3)), {"#1LCC% 3?\r", "LIN_COEFF? 3\r"},
     {"0.00025", "0.00025"}},
    {"GetFactoryLinearityCoefficient(4)", OP(GetFactoryLinearityCoefficient(4)),
     {"#1LCM% 4?\r", "ZEN_LIN_COEFF? 4\r"}, {"-1.5", "-1.5"}},
    {"SetUserLinearityCoefficient", OP(SetUserLinearityCoefficient(2, 0.5)),
     {"#1LCC 2 5.0000000e-01\r", "CAL_LIN_COEFF 2 5.0000000e-01\r"}, {"true", "true"}},
    {"GetUserLinearityCoefficient(2)", OP(GetUserLinearityCoefficient(2)), {"#1LCC% 2?\r", "LIN_COEFF? 2\r"},
     {"0.5", "0.5"}},
    {"SetFactoryLinearityCoefficient", OP(SetFactoryLinearityCoefficient(10, 1.0)),
     {"#1LCM 10 1.0000000e+00\r", "ZEN_LIN_COEFF 10 1.0000000e+00\r"}, {"true", "true"}},
    {"SetUserLinearitySegments(9)", OP(SetUserLinearitySegments(9)), {nullptr, "CAL_LIN_SEGS 9\r"},
     {"true", "true"}},
    {"SetUserLinearitySegments(10)", OP(SetUserLinearitySegments(10)), {nullptr, "CAL_LIN_SEGS 10\r"},
     {"false", "true"}},
    {"SetFactoryLinearitySegments", OP(SetFactoryLinearitySegments(11)), {"#1LMX 11\r", "ZEN_SEGS 11\r"},
     {"true", "true"}},
    {"GetUserLinearitySegments", OP(GetUserLinearitySegments()), {"#1LMXC?\r", "LIN_SEGS?\r"}, {"9", "10"}},
    {"GetFactoryLinearitySegments", OP(GetFactoryLinearitySegments()), {"#1LMX?\r", "ZEN_SEGS?\r"}, {"11", "11"}},
    {"SetCm", OP(SetCm(3, -2.0)), {"#1CM 3 -2.0000000e+00\r", nullptr}, {"true", "false"}},
    {"GetCmText", OP(GetCmText()), {"#1CM?\r", nullptr},
     {"'1CM 0 0.0,CM 1 0.0,CM 2 0.0,CM 3 -2.0000000e+00,CM 4 0.0,CM 5 0.0,CM 6 0.0,CM 7 0.0,CM 8 0.0,CM 9 0.0\\r\\n'",
      "''"}},
    {"GetAnalogCoefficientText", OP(GetAnalogCoefficientText()), {"#1VC?\r", nullptr},
     {"'100000000 00000000 00000000 00000000 00000000 \\r\\n'", "''"}},
    {"SetM(0)", OP(SetM(0)), {nullptr, nullptr}, {"false", "false"}},
    {"SetM(3)", OP(SetM(3)), {"#1M 3\r", nullptr}, {"true", "false"}},
    {"SetUserZero", OP(SetUserZero(0.125)), {"#1ZC 1.2500000e-01\r", "CAL_ZERO 1.2500000e-01\r"}, {"true", "true"}},
    {"SetUserSpan", OP(SetUserSpan(1.0002)), {"#1SC 1.0002000e+00\r", "CAL_SPAN 1.0002000e+00\r"}, {"true", "true"}},
    {"SetFactoryZero", OP(SetFactoryZero(-0.25)), {"#1ZI -2.5000000e-01\r", "ZEN_ZERO -2.5000000e-01\r"},
     {"true", "true"}},
    {"SetFactorySpan", OP(SetFactorySpan(0.9998)), {"#1SI 9.9980000e-01\r", "ZEN_SPAN 9.9980000e-01\r"},
     {"true", "true"}},
    {"GetUserZero", OP(GetUserZero()), {"#1ZC?\r", "ZERO?\r"}, {"0.125", "0.125"}},
    {"GetUserSpan", OP(GetUserSpan()), {"#1SC?\r", "SPAN?\r"}, {"1.0002", "1.0002"}},
    {"GetFactoryZero", OP(GetFactoryZero()), {"#1ZI?\r", "ZEN_ZERO?\r"}, {"-0.25", "-0.25"}},
    {"GetFactorySpan", OP(GetFactorySpan()), {"#1SI?\r", "ZEN_SPAN?\r"}, {"0.9998", "0.9998"}},
    {"SetAnalogRangeMin", OP(SetAnalogRangeMin(-10.0)), {"#1V- -1.0000000e+01\r", nullptr}, {"true", "false"}},
    {"SetAnalogRangeMax", OP(SetAnalogRangeMax(10.0)), {"#1V+ 1.0000000e+01\r", nullptr}, {"true", "false"}},
    {"SetAnalogUserZero", OP(SetAnalogUserZero(0.01)), {"#1VZC 1.0000000e-02\r", nullptr}, {"true", "false"}},
    {"SetAnalogUserSpan", OP(SetAnalogUserSpan(1.01)), {"#1VSC 1.0100000e+00\r", nullptr}, {"true", "false"}},
    {"SetAnalogFactoryZero", OP(SetAnalogFactoryZero(0.02)), {"#1VZI 2.0000000e-02\r", nullptr},
     {"true", "false"}},
    {"SetAnalogFactorySpan", OP(SetAnalogFactorySpan(1.02)), {"#1VSI 1.0200000e+00\r", nullptr},
     {"true", "false"}},
    {"SetAnalogCoefficient", OP(SetAnalogCoefficient(4, 1.5)), {"#1VC 4 1.5000000e+00\r", nullptr},
     {"true", "false"}},
    {"GetAnalogRangeMin", OP(GetAnalogRangeMin()), {"#1V-?\r", nullptr}, {"-10", "0"}},
    {"GetAnalogRangeMax", OP(GetAnalogRangeMax()), {"#1V+?\r", nullptr}, {"10", "0"}},
    {"GetAnalogUserZero", OP(GetAnalogUserZero()), {"#1VZC?\r", nullptr}, {"0.01", "0"}},
    {"GetAnalogFactoryZero", OP(GetAnalogFactoryZero()), {"#1VZI?\r", nullptr}, {"0.02", "0"}},
    {"GetAnalogUserSpan", OP(GetAnalogUserSpan()), {"#1VSC?\r", nullptr}, {"1.01", "0"}},
    {"GetAnalogFactorySpan", OP(GetAnalogFactorySpan()), {"#1VSI?\r", nullptr}, {"1.02", "0"}},
    {"GetZdc", OP(GetZdc()), {"#1ZDC?\r", "ZEN_ZDC?\r"}, {"0.00015", "0.00015"}},
    {"GetSdc", OP(GetSdc()), {"#1SDC?\r", "ZEN_SDC?\r"}, {"-2e-05", "-2e-05"}},
    {"SetZdc", OP(SetZdc(0.5)), {"#1ZDC 5.0000000e-01\r", "ZEN_ZDC 5.0000000e-01\r"}, {"true", "true"}},
    {"SetSdc", OP(SetSdc(0.25)), {"#1SDC 2.5000000e-01\r", "ZEN_SDC 2.5000000e-01\r"}, {"true", "true"}},
    {"GetOc", OP(GetOc()), {"#1OC?\r", nullptr}, {"200", "0"}},
    {"SetOc", OP(SetOc(255)), {"#1OC 255\r", nullptr}, {"true", "false"}},
    {"SetFilter", OP(SetFilter(0)), {"#1FL 0\r", "FILTER 0\r"}, {"true", "true"}},
    {"GetWindow", OP(GetWindow()), {"#1W?\r", "WINDOW?\r"}, {"12", "12"}},
    {"GetSpeed", OP(GetSpeed()), {"#1SPD?\r", "ZEN_SPD?\r"}, {"4", "4"}},
    {"SetSpeed", OP(SetSpeed(2)), {"#1SPD 2\r", "ZEN_SPD 2\r"}, {"true", "true"}},
    {"SetTare(true)", OP(SetTare(true)), {nullptr, "TARE 1\r"}, {"false", "true"}},
    {"SetTare(false)", OP(SetTare(false)), {nullptr, "TARE 0\r"}, {"false", "true"}},
    {"GetTare", OP(GetTare()), {nullptr, "TARE?\r"}, {"NUL", "0"}},
    {"SetRateOn(true)", OP(SetRateOn(true)), {nullptr, "RATE_ON 1\r"}, {"false", "true"}},
    {"GetRateOn", OP(GetRateOn()), {nullptr, "RATE_ON?\r"}, {"NUL", "1"}},
    {"SetRateMode(1)", OP(SetRateMode(1)), {nullptr, "RATE_MODE 1\r"}, {"false", "true"}},
    {"SetRateMode(2)", OP(SetRateMode(2)), {nullptr, nullptr}, {"false", "false"}},
    {"GetRateMode", OP(GetRateMode()), {nullptr, "RATE_MODE?\r"}, {"0", "1"}},
    {"SetRateBase(3H)", OP(SetRateBase("3H")), {nullptr, "RATE_BASE 3H\r"}, {"false", "true"}},
    {"GetRateBase", OP(GetRateBase()), {nullptr, "RATE_BASE?\r"}, {"'S'", "'3H\\r\\n'"}},
    {"SetOutputMask(255)", OP(SetOutputMask(255)), {nullptr, "OUTPUT_MASK 255\r"}, {"false", "true"}},
    {"SetOutputMask(256)", OP(SetOutputMask(256)), {nullptr, nullptr}, {"false", "false"}},
    {"GetOutputMask", OP(GetOutputMask()), {nullptr, "OUTPUT_MASK?\r"}, {"0", "255"}},
    {"SetLinearityMode(2)", OP(SetLinearityMode(2)), {nullptr, "ZEN_LINF 2\r"}, {"false", "true"}},
    {"SetLinearityMode(3)", OP(SetLinearityMode(3)), {nullptr, nullptr}, {"false", "false"}},
    {"GetLinearityMode", OP(GetLinearityMode()), {nullptr, "ZEN_LINF?\r"}, {"0", "2"}},
};

// The operations of the module command set, from its list.
const std::set<std::string> kModuleOperations = {
#define KTR_MODULE_OPERATION(result, name, parameters) #name,
#include "communications/module-operations.def"
#undef KTR_MODULE_OPERATION
};

} // namespace

// Runs the rows in table order against one module, and the order is part of the test:
// SetRangeMax(35.5) sends 3.5500000e+01 and a later GetRangeMax has to read 35.5 back. It also
// compares the row labels with the operation list in both directions, so an operation added to the
// list fails here until it has a row.
TEST_P(ProtocolCommandsTest, EveryOperationWritesItsFrameAndGivesItsResult)
{
    std::set<std::string> operations;
    for (const sRow& row : kRows) {
        const std::string label = row.label;
        // "SetCalDate with CR" and "SetCalDate(0715)" both give SetCalDate. A label without "(" or
        // blank, such as "Save", is used whole, because substr accepts npos as its length.
        const std::string operation = label.substr(0, label.find_first_of("( "));
        EXPECT_TRUE(kModuleOperations.count(operation)) << label << " names no operation of the module command set";
        // A set, so several rows for one operation count once.
        operations.insert(operation);
        Check(label, row.call, row.wire[GetParam()], row.result[GetParam()]);
    }
    // Every operation of the module command set has its rows.
    for (const std::string& operation : kModuleOperations)
        EXPECT_TRUE(operations.count(operation)) << operation << " has no row";
}

// Runs each TEST_P of this fixture once per family, including those defined further down, since
// googletest expands the instantiations only when the program starts.
INSTANTIATE_TEST_SUITE_P(BothFamilies, ProtocolCommandsTest, ::testing::Values(ADDRESSED, KEYWORD),
                         [](const ::testing::TestParamInfo<eFamily>& info) {
                             // Becomes the last part of the test's name, for instance in a filter;
                             // googletest requires these names to be unique and without blanks.
                             return info.param == ADDRESSED ? "Addressed" : "Keyword";
                         });

namespace {

// Faults and edge cases: the simulator's keyword key answers with its own
// bytes (escaped; "silent": not at all) for the one row; key nullptr leaves
// the module as it is.
struct sFaultRow {
    // A row applies to one family only, so it holds a single wire and result instead of a pair.
    eFamily family;
    // The command word without address or arguments: "LCC%?" covers the frame "#1LCC% 3?". The
    // question mark belongs to it, so "ZC" overrides the set and "ZC?" the query.
    const char* key;
    // Must not be null when key is given, because the two are joined into one control line. The
    // backslashes are doubled so that the line carries the characters \r\n as text and stays a
    // single line.
    const char* reply;
    // Used for failure messages only; unlike in the first table, it is not matched against the
    // operation list.
    const char* label;
    std::function<std::string(cProtocol&)> call;
    // The frames are expected even where no answer comes: a silent module still receives the
    // command.
    const char* wire;
    const char* result;
};

// Rows that override one key rely on the fixture's start values for the others. With ZEN_PCNTFS?
// answering 0.0000, ZEN_UNC_ADD is still 1, so IsTurndownAccuracy gets as far as its second query
// and stops there. The sets in this table therefore must not change those values.
const sFaultRow kFaultRows[] = {
    // Silence: no number (NaN), the neutral whole values, and false for a set.
    {ADDRESSED, "GP?", "silent", "GetPressureGain", OP(GetPressureGain()), "#1GP?\r", "0"},
    {ADDRESSED, "CI?", "silent", "GetCalInterval", OP(GetCalInterval()), "#1CI?\r", "0"},
    {ADDRESSED, "ZC?", "silent", "GetUserZero", OP(GetUserZero()), "#1ZC?\r", "nan"},
    {ADDRESSED, "ZC", "silent", "SetUserZero", OP(SetUserZero(1.0)), "#1ZC 1.0000000e+00\r", "false"},
    {ADDRESSED, "LCC%?", "silent", "GetUserLinearityCoefficient", OP(GetUserLinearityCoefficient(3)),
     "#1LCC% 3?\r", "nan"},
    {ADDRESSED, "C?", "silent", "GetCoefficientText", OP(GetCoefficientText()), "#1C?\r", "''"},
    {KEYWORD, "INTERVAL?", "silent", "GetCalInterval", OP(GetCalInterval()), "INTERVAL?\r", "0"},
    {KEYWORD, "ZERO?", "silent", "GetUserZero", OP(GetUserZero()), "ZERO?\r", "nan"},
    {KEYWORD, "CAL_SPAN", "silent", "SetUserSpan", OP(SetUserSpan(1.0)), "CAL_SPAN 1.0000000e+00\r", "false"},
    {KEYWORD, "ZEN_COEFF?", "silent", "GetCoefficient", OP(GetCoefficient(29)), "ZEN_COEFF? 0,29\r", "nan"},
    {KEYWORD, "CAL_DATE?", "silent", "GetCalDate", OP(GetCalDate()), "CAL_DATE?\r", "''"},
    // A wrong keyword echo gives no value on the addressed family.
    {ADDRESSED, "DC?", "1 DX 071524\\r\\n", "GetCalDate", OP(GetCalDate()), "#1DC?\r", "''"},
    {ADDRESSED, "LCC%?", "1 LCM% 3 2.5E-04\\r\\n", "GetUserLinearityCoefficient",
     OP(GetUserLinearityCoefficient(3)), "#1LCC% 3?\r", "nan"},
    {ADDRESSED, "FT?", "1 F 1\\r\\n", "GetFt", OP(GetFt()), "#1FT?\r", "''"},
    // Refusal prompts end a keyword set as the ready prompt does.
    {KEYWORD, "CAL_ZERO", "Invalid Data\\r\\n", "SetUserZero", OP(SetUserZero(1.0)), "CAL_ZERO 1.0000000e+00\r",
     "true"},
    {KEYWORD, "ZEN_ZERO", "Zentar Password Needed\\r\\n", "SetFactoryZero", OP(SetFactoryZero(1.0)),
     "ZEN_ZERO 1.0000000e+00\r", "true"},
    {KEYWORD, "^|", "User Password Needed\\r\\n", "Unlock", OP(Unlock()), "^|\r", "true"},
    {KEYWORD, "SAVE", "Unknown command\\r\\n", "Save", OP(Save()), "SAVE\r", "true"},
    // Keyword date replies: trimmed, upper-cased, fields 2, 3, 1; fewer
    // than three fields come back as received.
    {KEYWORD, "CAL_DATE?", " 24,07,15,x \\r\\n", "GetCalDate four fields", OP(GetCalDate()), "CAL_DATE?\r",
     "'071524'"},
    {KEYWORD, "CAL_DATE?", "yy,mm,dd\\r\\n", "GetCalDate letters", OP(GetCalDate()), "CAL_DATE?\r", "'MMDDYY'"},
    {KEYWORD, "CAL_DATE?", "24,07\\r\\n", "GetCalDate two fields", OP(GetCalDate()), "CAL_DATE?\r",
     "'24,07\\r\\n'"},
    // The keyword turndown test stops at the first failing step; an
    // unanswered full-scale part counts as non-zero.
    {KEYWORD, "ZEN_UNC_ADD?", "0\\r\\n", "IsTurndownAccuracy not additive", OP(IsTurndownAccuracy()),
     "ZEN_UNC_ADD?\r", "false"},
    {KEYWORD, "ZEN_PCNTFS?", "0.0000\\r\\n", "IsTurndownAccuracy no full-scale part", OP(IsTurndownAccuracy()),
     "ZEN_UNC_ADD?\rZEN_PCNTFS?\r", "false"},
    {KEYWORD, "ZEN_PCNTR?", "0\\r\\n", "IsTurndownAccuracy no reading part", OP(IsTurndownAccuracy()),
     "ZEN_UNC_ADD?\rZEN_PCNTFS?\rZEN_PCNTR?\r", "false"},
    {KEYWORD, "ZEN_PCNTFS?", "silent", "IsTurndownAccuracy unanswered full-scale part", OP(IsTurndownAccuracy()),
     "ZEN_UNC_ADD?\rZEN_PCNTFS?\rZEN_PCNTR?\r", "true"},
    {ADDRESSED, "QV?", "1 QV 0\\r\\n", "IsTurndownAccuracy", OP(IsTurndownAccuracy()), "#1QV?\r", "false"},
    // The rate bases the keyword modules know, and texts that are refused.
    {KEYWORD, nullptr, nullptr, "SetRateBase(S)", OP(SetRateBase("S")), "RATE_BASE S\r", "true"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(M)", OP(SetRateBase("M")), "RATE_BASE M\r", "true"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(H)", OP(SetRateBase("H")), "RATE_BASE H\r", "true"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(MS)", OP(SetRateBase("MS")), nullptr, "false"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(3)", OP(SetRateBase("3")), nullptr, "false"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(HH)", OP(SetRateBase("HH")), nullptr, "false"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(3HX)", OP(SetRateBase("3HX")), nullptr, "false"},
    {KEYWORD, nullptr, nullptr, "SetRateBase(s)", OP(SetRateBase("s")), nullptr, "false"},
    {KEYWORD, nullptr, nullptr, "SetRateMode(0)", OP(SetRateMode(0)), "RATE_MODE 0\r", "true"},
    {KEYWORD, nullptr, nullptr, "SetOutputMask(46)", OP(SetOutputMask(46)), "OUTPUT_MASK 46\r", "true"},
};

} // namespace

// Each row installs its reply, runs its operation through Check and takes the reply away again, so
// the rows do not depend on each other's faults.
TEST_P(ProtocolCommandsTest, FaultsAndEdgeCasesReachTheCaller)
{
    for (const sFaultRow& row : kFaultRows) {
        if (row.family != GetParam())
            continue;
        // A string cannot be built from a null pointer, so a row without a key gets an empty one,
        // which is not used.
        const std::string key = row.key ? row.key : "";
        if (row.key) {
            // Fatal, because without the override the module would give its ordinary answer and
            // the row would test something else.
            ASSERT_TRUE(m_sim->Control("keyword-reply " + key + " " + row.reply)) << row.label;
        }
        {
            // Engaged only for silent rows; those that expect an answer keep the long limit for a
            // busy machine. The inner block ends the quiet period before the next exchange with
            // the simulator.
            std::optional<cQuiet> quiet;
            // Compared as text, since comparing the two pointers would not compare their
            // characters. The null test comes first for the rows that leave the module as it is.
            if (row.reply && std::string(row.reply) == "silent")
                quiet.emplace(*m_protocol);
            Check(row.label, row.call, row.wire, row.result);
        }
        if (row.key) {
            // An override stays in force until it is switched off. Were "0" left on ZEN_UNC_ADD?,
            // the next row would stop after one query instead of the two it expects.
            ASSERT_TRUE(m_sim->Control("keyword-reply " + key + " off")) << row.label;
        }
    }
}

// Checks both sides of Unlock: the module receives the real bytes while the log shows a
// placeholder, and this also holds after the sequence has been changed.
TEST_P(ProtocolCommandsTest, UnlockSequenceIsOneSettingAndNeverLogged)
{
    const bool addressed = GetParam() == ADDRESSED;
    cLog::QueueClear();
    Check("default", OP(Unlock()), addressed ? "#1^|\r" : "^|\r", "true");
    // Check cleared the queue before the call, so these are the lines of this one exchange.
    std::vector<std::string> lines = DrainLogQueue();
    // With an empty log the loop below would pass without having looked at a line.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("^|"), std::string::npos) << line;
    // The command and the framed literal both show the placeholder.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find(kUnlockPlaceholder) != std::string::npos; }),
              2);

    // Another sequence from the settings: the module here does not know it.
    ASSERT_TRUE(SetUnlockSequence("~~"));
    // In force to the end of the test, as the addressed module does not answer the unknown
    // sequence. It is destroyed before TearDown, while the protocol still exists.
    cQuiet quiet(*m_protocol);
    // Silence makes the addressed Unlock false. The keyword one is true because a refusal prompt
    // ends the wait just as the ready prompt does, so true there does not mean that the module
    // accepted the sequence.
    Check("replaced", OP(Unlock()), addressed ? "#1~~\r" : "~~\r", addressed ? "false" : "true");
    for (const std::string& line : DrainLogQueue())
        EXPECT_EQ(line.find("~~"), std::string::npos) << line;
    // An empty sequence and one with a CR are refused; the CR would end the frame early and leave
    // the rest to be read as another command.
    EXPECT_FALSE(SetUnlockSequence(""));
    EXPECT_FALSE(SetUnlockSequence("^\r"));
    // A refused sequence leaves the current one in place.
    EXPECT_EQ(UnlockSequence(), "~~");
    // The sequence is not part of the fixture and outlives it, so the default has to be put back:
    // the first table expects "#1^|" and "^|" on the wire, whatever the order of the tests.
    ASSERT_TRUE(SetUnlockSequence(kDefaultUnlockSequence));
}
