// The custom handlers of the native command set. Unless said otherwise a
// handler clears the command set's response, copies the result of the
// internal commands it runs into it, reshapes the text and returns it.
#include <climits>
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-zentar.h"
#include "command/command.h"
#include "utility/channel-names.h"
#include "utility/channels.h"
#include "utility/units.h"

namespace {

constexpr int kZentarNoConversion = static_cast<int>(UNIT_NONE);
constexpr int kZentarBar = static_cast<int>(UNIT_BAR);
constexpr int kZentarDisplayUnit = static_cast<int>(UNIT_DISPLAY0);
constexpr int kZentarBaseUnit = static_cast<int>(UNIT_BASE);

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A text of digits only naming 1, 2 or 3: that number, else 0.
int DisplayNumber(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    const int number = cMessage::ToInt(text);
    return number >= 1 && number <= 3 ? number : 0;
}

// The first of the rows whose word the text holds gives the reply.
struct sWordReply {
    const char* word;
    const char* reply;
};

template <size_t N>
const char* ReplyOf(const sWordReply (&rows)[N], const std::string& text, const char* otherwise)
{
    for (const sWordReply& row : rows)
        if (Contains(text, row.word))
            return row.reply;
    return otherwise;
}

// Active sensor number (1-based) to the emulated sensor name.
constexpr const char* kSensorNames[] = {"PRIMARY,1", "SECONDARY,1", "TERTIARY,1"};

constexpr sWordReply kPeakUnitParameters[] = {{"0", "NONE"}, {"1", "PEAK"}, {"2", "PEAK"}};
constexpr sWordReply kRateUnitParameters[] = {{"1", "MIN"}, {"2", "SEC"}, {"3", "HR"}, {"4", "3HR"}};
constexpr sWordReply kRateUnitReplies[] = {{"S", "2,/SEC"}, {"M", "1,/MIN"}, {"H", "3,/HR"}};
constexpr sWordReply kMeasureTypeLetters[] = {{"ABS", "A"}, {"GAU", "G"}, {"DI", "D"}};

// The letter of a channel text to the channel whose native unit number
// stands for it in the unit line.
struct sChannelLetter {
    const char* letter;
    int channel;
};
constexpr sChannelLetter kUnitLineChannels[] = {{"A", kChannelA}, {"B", kChannelB}, {"D", kChannelComputed}};

// The identity's fields from the second comma on (the comma included);
// empty when it has fewer than two commas.
std::string FromSecondComma(const std::string& text)
{
    const size_t first = text.find(',');
    if (first == std::string::npos)
        return "";
    const size_t second = text.find(',', first + 1);
    return second == std::string::npos ? "" : text.substr(second);
}

} // namespace

const cResponse* cZentarCommand::Nothing(cMessage& /*message*/)
{
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cZentarCommand::AuxiliaryDisplay(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    std::string param = message.GetParamUpperTrimmed();
    const size_t blank = param.find(' ');
    if (blank != std::string::npos)
        param[blank] = ',';
    const int display = DisplayNumber(cMessage::Field(param, 0, ','));
    if (display == 0)
        return &m_response;
    message.SetIndex(display - 1);
    std::string function = cMessage::Field(param, 1, ',');
    if (Contains(function, "PRESS"))
        function = "UNITS";
    message.SetParam(function);
    return &Run(CMD_AUXDISP, message);
}

const cResponse* cZentarCommand::Address(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    const int32_t source = message.GetSource();
    message.SetSource(SOURCE_GPIB);
    Run(CMD_ADDR, message);
    message.SetSource(source);
    return &m_response;
}

const cResponse* cZentarCommand::LeakChannel(cMessage& message)
{
    m_response.Clear();
    // A text that names no channel moves neither the test nor the port.
    const std::string line = message.GetParamLine();
    const int channel = ChannelNamed(line);
    if (channel == kNoChannelNamed)
        return &m_response;
    m_work = message;
    cCommand::Instance()->Execute(CMD_CHAN, m_work);
    message.SetChannel(channel);
    message.SetParam(line);
    Run(CMD_APP_LEAKTEST_CHAN, message);
    m_response.SetText("");
    return &m_response;
}

const cResponse* cZentarCommand::ChannelQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    Run(QRY_CHAN, message).SetOk(true);
    return &m_response;
}

const cResponse* cZentarCommand::AuxiliaryDisplayQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    const int display = DisplayNumber(message.GetParam());
    if (display == 0)
        return &m_response;
    message.SetIndex(display - 1);
    if (Contains(Run(QRY_AUXDISP, message).GetRawText(), "UNITS"))
        m_response.SetText("PRESS");
    return &m_response;
}

const cResponse* cZentarCommand::List(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    return &Run(QRY_LIST, message);
}

const cResponse* cZentarCommand::AddressQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    const int32_t source = message.GetSource();
    message.SetSource(SOURCE_GPIB);
    const int address = Run(QRY_ADDR, message).GetInt();
    m_response.SetText((address >= 0 && address <= 9 ? "0" : "") + std::to_string(address));
    message.SetSource(source);
    return &m_response;
}

const cResponse* cZentarCommand::LeakChannelQuery(cMessage& message)
{
    m_response.Clear();
    Run(QRY_APP_LEAKTEST_CHAN, message);
    message.SetParam(m_response.GetRawText());
    // The port's channel follows the leak-test channel; the reply is the
    // leak-test channel's.
    const cResponse kept = m_response;
    cCommand::Instance()->Execute(CMD_CHAN, message);
    m_response = kept;
    return &m_response;
}

const cResponse* cZentarCommand::SensorQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    const int active = Run(QRY_ACTIVE, message).GetInt();
    m_response.SetText(active >= 1 && active <= 3 ? kSensorNames[active - 1] : "BAROMETER,1");
    return &m_response;
}

const cResponse* cZentarCommand::ToggleMeasureType(cMessage& message)
{
    m_response.Clear();
    message.SetChannel(kChannelBarometric);
    message.SetSensorSelected(true);
    message.SetSensor(0);
    message.SetUnitsTo(kZentarNoConversion);
    if (cCommand::Instance()->Execute(QRY_PRESENT, message)->GetFieldBool(0))
        Run(CMD_TOGGLE_MTYPE, message);
    return &m_response;
}

const cResponse* cZentarCommand::PeakUnit(cMessage& message)
{
    m_response.Clear();
    message.SetIndex(0);
    const std::string param = message.GetParam();
    message.SetParam(ReplyOf(kPeakUnitParameters, param, param.c_str()));
    return &Run(CMD_GUI_AUXILIARY_DISPLAY, message);
}

const cResponse* cZentarCommand::PeakUnitQuery(cMessage& message)
{
    m_response.Clear();
    message.SetIndex(0);
    message.SetUnitsTo(kZentarNoConversion);
    // The id counts as a command, whose text never reaches a remote caller:
    // the line is read as the instrument itself reads it.
    const int32_t source = message.GetSource();
    message.SetSource(SOURCE_INTERNAL);
    const bool peak = Contains(Run(QRY_GUI_AUXILIARY_DISPLAY, message).GetTextUpper(), "PEAK");
    message.SetSource(source);
    m_response.SetText(peak ? "1,PEAK+" : "0,NONE");
    return &m_response;
}

const cResponse* cZentarCommand::RateUnit(cMessage& message)
{
    m_response.Clear();
    const char* unit = ReplyOf(kRateUnitParameters, message.GetParam(), nullptr);
    if (unit == nullptr)
        return &m_response;
    message.SetParam(unit);
    return &Run(CMD_RATE_UNITS, message);
}

const cResponse* cZentarCommand::RateUnitQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    m_response.SetText(ReplyOf(kRateUnitReplies, Run(QRY_RATE_UNITS, message).GetRawText(), "0, NONE"));
    return &m_response;
}

const cResponse* cZentarCommand::RangeMinQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    FormatFromDecimalPoint(message);
    message.SetSensorSelected(false);
    message.SetUnitsFrom(kZentarBar);
    message.SetUnitsTo(kZentarDisplayUnit);
    Run(QRY_RANGEMIN, message);
    return AnswerLine();
}

const cResponse* cZentarCommand::RangeMaxQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    FormatFromDecimalPoint(message);
    message.SetSensorSelected(false);
    message.SetUnitsFrom(kZentarBar);
    message.SetUnitsTo(kZentarDisplayUnit);
    Run(QRY_RANGEMAX, message);
    return AnswerLine();
}

// The emulated transducer number counts from 0; a parameter that is no
// such number is refused.
const cResponse* cZentarCommand::Transducer(cMessage& message)
{
    m_response.Clear();
    long number = 0;
    if (!message.ReadFieldWhole(0, 0, INT_MAX - 1, number))
        return &m_response;
    message.SetParam(number + 1);
    return &Run(CMD_ACTIVE, message);
}

const cResponse* cZentarCommand::IdentityQuery(cMessage& message)
{
    m_response.Clear();
    const std::string rest = FromSecondComma(Run(QRY_ID, message).GetText());
    if (rest.empty())
        return &RESPONSE_FAIL;
    m_response.SetText("ZENTAR,TMQ-700" + rest);
    return &m_response;
}

const cResponse* cZentarCommand::EmulationQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    m_response.SetText(Contains(Run(QRY_MTYPE, message).GetTextUpper(), "EMUL") ? "1" : "0");
    return &m_response;
}

const cResponse* cZentarCommand::FilterWindowQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    FormatFromDecimalPoint(message);
    return &Run(QRY_WINDOW, message);
}

// The whole percent of the reply's value: the port's numeric format may
// write it as "+9.00000E+01", whose leading digits are no integer of it.
const cResponse* cZentarCommand::FilterSettingQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    m_response.SetText(static_cast<int>(Run(QRY_FILTER, message).GetDouble()));
    return &m_response;
}

const cResponse* cZentarCommand::ReadingQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    FormatFromDecimalPoint(message);
    message.SetUnitsFrom(kZentarBaseUnit);
    message.SetUnitsTo(kZentarDisplayUnit);
    // The reading comes in the base unit of display 0's kind and the bus
    // leaves it so: it is answered in the display unit, as "UNIT?" names it.
    const int format = message.GetNumericFormat();
    message.SetNumericFormat(FORMAT_FULL);
    Run(QRY_READING, message);
    message.SetNumericFormat(format);
    if (m_response.IsOk())
        m_response.SetValue(message.GetSource(), format,
                            cCommand::ConvertUnits(message.GetChannel(), kZentarBaseUnit, kZentarDisplayUnit,
                                                   m_response.GetDouble()));
    return &m_response;
}

const cResponse* cZentarCommand::UnitQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    std::string line = Run(QRY_CHAN, message).GetText();
    for (const sChannelLetter& entry : kUnitLineChannels) {
        if (Contains(line, entry.letter)) {
            line = std::to_string(GetNativeUnitNumber(entry.channel));
            break;
        }
    }
    line += "," + Run(QRY_UNITS, message).GetText();
    line += ",";
    line += ReplyOf(kMeasureTypeLetters, Run(QRY_MTYPE, message).GetRawText(), "UNKNOWN SENSOR TYPE");
    m_response.SetText(line);
    return &m_response;
}

const cResponse* cZentarCommand::ZeroQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    FormatFromDecimalPoint(message);
    message.SetUnitsFrom(kZentarBar);
    message.SetUnitsTo(kZentarDisplayUnit);
    message.SetSensorSelected(false);
    Run(QRY_ZERO, message);
    message.SetUnitsTo(kZentarNoConversion);
    return AnswerLine();
}

const cResponse* cZentarCommand::SpanQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    FormatFromDecimalPoint(message);
    Run(QRY_SPAN, message);
    return AnswerLine();
}

// A query answered without a value (one in doubt: the query left its error)
// still answers its line, as the native query does: the line that says an
// error waits.
const cResponse* cZentarCommand::AnswerLine()
{
    if (m_response.IsOk() && m_response.GetRawText().empty())
        m_response.SetText(" ");
    return &m_response;
}

const cResponse* cZentarCommand::TransducerQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    const int active = Run(QRY_ACTIVE, message).GetInt();
    if (active != 0)
        m_response.SetText(active - 1);
    return &m_response;
}

const cResponse* cZentarCommand::TransducerIdQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kZentarNoConversion);
    message.SetSensorSelected(false);
    std::string identity = Run(QRY_XDID, message).GetText();
    const int sensor = Run(QRY_ACTIVE, message).GetInt() - 1;

    // The model from its "M" up to the character before its version "V".
    const size_t m = identity.find('M');
    const size_t v = identity.find('V');
    if (v != std::string::npos && v > 0)
        identity.erase(v - 1);
    if (m != std::string::npos && m < identity.size())
        identity.erase(0, m);
    const size_t first = identity.find(',');
    const size_t second = first == std::string::npos ? first : identity.find(',', first + 1);
    if (second != std::string::npos)
        identity.insert(second + 1, std::to_string(sensor) + ",");

    message.SetUnitsFrom(kZentarBar);
    message.SetUnitsTo(kZentarDisplayUnit);
    FormatFromDecimalPoint(message);
    identity += Run(QRY_MSRNGMIN, message).GetText() + ",";
    identity += Run(QRY_MSRNGMAX, message).GetText();
    message.SetUnitsTo(kZentarNoConversion);
    m_response.SetText(identity);
    return &m_response;
}

const cResponse* cZentarCommand::CalibrateAtmosphere(cMessage& message)
{
    m_response.Clear();
    return &Run(CMD_AZERO, message);
}
