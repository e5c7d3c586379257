/*
 * Turns SCPI lines into codes with a parameter and hands them on through Convert. Parse runs the
 * scanner over the tree and the common commands, and the scanner calls back into this class:
 * StartLine, NextCommand and TakeSuffix keep the suffix state, then Complete or CompleteCommon
 * finishes a command. They share one message, m_message, whose channel starts as the port's and
 * may be moved by a suffix number. Queries about the channel, the sensor and the last input go
 * over the command bus.
 */
#include "command/parser-scpi.h"

#include <iterator>

#include "command/cmd-internal.h"
#include "command/command.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

constexpr const char* kScpiParserSource = "parser-scpi";

constexpr ScpiTreeRecord ScpiCommandTree[] = {
#define KTR_SCPI_NODE(l0, l1, l2, l3, longKeyword, shortKeyword, isDefault, code) \
    {{l0, l1, l2, l3, 0, 0}, longKeyword, shortKeyword, isDefault, code},
#include "command/scpi-tree.def"
#undef KTR_SCPI_NODE
};

// The IEEE-488.2 common commands: only "*IDN?" does something.
constexpr ScpiCommonRecord ScpiCommonCommands[] = {
    {"*AAD", 45},  {"*CAL?", 45}, {"*CLS", 45},  {"*DDT", 45},  {"*DDT?", 45}, {"*DLF", 45},  {"*DMC", 45},
    {"*EMC", 45},  {"*EMC?", 45}, {"*ESE", 45},  {"*ESE?", 45}, {"*ESR?", 45}, {"*GMC?", 45}, {"*IDN?", 48},
    {"*IST?", 45}, {"*LMC?", 45}, {"*LRN?", 45}, {"*OPC", 45},  {"*OPC?", 45}, {"*OPT?", 45}, {"*PCB", 45},
    {"*PMC", 45},  {"*PRE", 45},  {"*PRE?", 45}, {"*PSC", 45},  {"*PSC?", 45}, {"*PUD", 45},  {"*PUD?", 45},
    {"*RCL", 45},  {"*RDT", 45},  {"*RDT?", 45}, {"*RMC", 45},  {"*RST", 45},  {"*SAV", 45},  {"*SDS", 45},
    {"*SRE", 45},  {"*SRE?", 45}, {"*STB?", 45}, {"*TRG", 45},  {"*TST?", 45}, {"*WAI", 45},  {"", 0},
};
static_assert(ScpiCommonCommands[std::size(ScpiCommonCommands) - 1].keyword[0] == '\0',
              "the common commands end with their end row");

constexpr sScpiSyntax kSyntax = {5, true, false};

// The read-back commands keep the port's channel and check no sensor.
constexpr int kReadBack = 148;
// Longer suffixes are cut to seven characters, so "12345678" reads as 1234567, which fits a 32-bit
// int.
constexpr size_t kSuffixLimit = 7;

// Channels chosen by a suffix number; any other number keeps the channel.
struct sSuffixChannel {
    int number;
    int channel;
};
constexpr sSuffixChannel kSuffixChannels[] = {
    {1, kChannelA}, {2, kChannelB}, {3, kChannelC}, {4, kChannelComputed}, {6, kChannelBarometric},
};

const cResponse* RunOnBus(int id, const cMessage& message) { return cCommand::Instance()->Execute(id, message); }

} // namespace

const cScpiTree& cScpiParser::Tree()
{
    static const tcScpiTreeTable<ScpiTreeRecord, kTreeRows> tree(ScpiCommandTree);
    return tree;
}

const ScpiCommonRecord* cScpiParser::CommonCommands() { return ScpiCommonCommands; }

cScpiParser::cScpiParser() : m_scanner(Tree(), ScpiCommonCommands, kSyntax, *this, m_log)
{
    m_log.SetSource(kScpiParserSource);
    m_log.SetOutput(LOG_OFF, kDiagnosticLogFile);
    m_error.SetSource(kScpiParserSource);
}

bool cScpiParser::Parse(const std::string& line, cMessage& message, int /*portValue*/)
{
    // StartLine and SelectChannel read the port's message through this pointer, so it must be set
    // before the scan; it is cleared after because the caller owns the message.
    m_incoming = &message;
    const bool accepted = m_scanner.Scan(line);
    m_incoming = nullptr;
    return accepted;
}

void cScpiParser::StartLine()
{
    m_suffix.clear();
    m_message.SetChannel(m_incoming->GetChannel());
}

void cScpiParser::NextCommand(bool fromRoot)
{
    // A command that does not start from the root keeps the suffix of the one before it.
    if (fromRoot)
        m_suffix.clear();
}

void cScpiParser::TakeSuffix(int /*level*/, const std::string& keyword)
{
    // Each call replaces the suffix, so a keyword without digits empties it. The cut at "?" keeps
    // the mark out: "PRES2?" leaves "2".
    const std::string header = keyword.substr(0, keyword.find('?'));
    const size_t digit = header.find_first_of("0123456789");
    m_suffix = digit == std::string::npos ? std::string() : header.substr(digit, kSuffixLimit);
}

cScpiScanner::eStep cScpiParser::Complete(const sScpiCommand& command)
{
    // The length is checked first, so an overlong parameter fails before any channel is chosen or
    // sensor error pushed.
    if (command.parameterLength > kScpiParameterLimit)
        return cScpiScanner::STEP_FAIL;
    if (command.code != kReadBack && !SelectChannel())
        return cScpiScanner::STEP_ACCEPT;
    HandOver(command.code, command.parameter);
    return cScpiScanner::STEP_ON;
}

// Common commands skip the length check and the channel choice made in Complete.
void cScpiParser::CompleteCommon(int code, const std::string& parameter) { HandOver(code, parameter); }

bool cScpiParser::SelectChannel()
{
    if (m_suffix.empty()) {
        // Without a suffix the sensor is the bus's answer for the port's message less one: an
        // answer of 2 selects sensor 1.
        m_message.SetSensor(RunOnBus(QRY_ACTIVE, *m_incoming)->GetInt() - 1);
        return true;
    }
    // "2" moves the message to kChannelB; "5" matches no entry, so the presence check below runs
    // on the channel already set.
    const int number = cMessage::ToInt(m_suffix);
    for (const sSuffixChannel& entry : kSuffixChannels)
        if (entry.number == number)
            m_message.SetChannel(entry.channel);
    m_message.SetSensor(0);
    m_message.SetSensorSelected(true);
    if (RunOnBus(QRY_PRESENT, m_message)->GetFieldBool(0))
        return true;
    // The port's last input without its line end, so the words stay in the
    // record.
    const std::string input = RunOnBus(QRY_LAST_INPUT, *m_incoming)->GetText();
    m_error.SetCode(ERR_PARAMETER);
    m_error.SetMessage("Parameter error:" + input + ": 602 Sensor not available");
    m_error.Push();
    m_log.Write(m_error.Current().message);
    return false;
}

void cScpiParser::HandOver(int code, const std::string& parameter)
{
    m_message.SetParam(parameter);
    if (m_log.Writes())
        m_log.Write("Add message " + parameter);
    Convert(code, m_message);
}

std::string cScpiParser::ResponseText(int /*id*/)
{
    static const std::string text = "Function not complete...";
    return text;
}

const cResponse* cScpiParser::DefaultReading(cMessage& message)
{
    message.SetNumericFormat(FORMAT_EXP_7);
    // The answer to QRY_CHAN becomes the parameter of the reading query, so it must be fetched
    // before that query runs. The caller's message is changed on the way.
    message.SetParam(RunOnBus(QRY_CHAN, message)->GetText());
    message.SetSensorSelected(false);
    message.SetUnitsTo(static_cast<int32_t>(UNIT_DISPLAY0));
    message.SetUnitsFrom(static_cast<int32_t>(UNIT_BASE));
    return RunOnBus(QRY_SPECIFIC_READING, message);
}
