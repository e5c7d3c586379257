#include "command/cmd-dquartz.h"

#include <climits>
#include <string>

#include "command/command.h"
#include "utility/units.h"

namespace {

constexpr const char* kSource = "cmd-dquartz";

constexpr int32_t kNoConversion = static_cast<int32_t>(UNIT_NONE);

// The protocol's unit numbers ("UN") and the instrument's unit codes. The
// first row of a number is the unit that number selects; the others are
// only answered with it.
struct sUnitRow {
    int number;
    unsigned code;
};
constexpr sUnitRow kUnits[] = {
    {0, UNIT_USER1},
    {1, UNIT_PSI},
    {2, UNIT_MBAR},
    {2, 19},  // hPa
    {3, UNIT_BAR},
    {4, 20},  // kPa
    {5, 21},  // MPa
    {6, 5},   // inHg at 0 °C
    {7, 23},  // mmHg at 0 °C
    {7, 26},  // Torr
    {8, 31},  // mH2O at 4 °C
};

// The protocol's number of a unit code; -1 when it has none.
int UnitNumber(unsigned unitCode)
{
    for (const sUnitRow& row : kUnits)
        if (row.code == unitCode)
            return row.number;
    return -1;
}

// The unit keyword a protocol number selects; empty for another number.
const char* UnitKeyword(unsigned number)
{
    for (const sUnitRow& row : kUnits)
        if (static_cast<unsigned>(row.number) == number)
            return GetUnitKeyword(row.code);
    return "";
}

// The letter of a "PT" parameter: data bits and parity; one stop bit.
struct sSerialFormat {
    char letter;
    const char* dataBits;
    const char* parity;
};
constexpr sSerialFormat kSerialFormats[] = {{'N', "8", "NONE"}, {'E', "7", "EVEN"}, {'O', "7", "ODD"}};
constexpr const char* kStopBits = "1";
constexpr int kDataBitsOfNoParity = 8;

// "PR": the period a host may set, the resolution every "PR" selects and
// the period answered before one was set.
constexpr unsigned kPeriodMin = 1;
constexpr unsigned kPeriodMax = 16383;
constexpr const char* kPeriodResolution = "6";
constexpr const char* kDefaultPeriod = "238";

// "UF": User 1 is based on psi; the factor is answered with 7 decimals.
constexpr const char* kUserFactorBase = "PSI";

constexpr int kKeepFormat = -1;

const cResponse* RunCommand(int id, const cMessage& message) { return cCommand::Instance()->Execute(id, message); }

} // namespace

cDQuartzCommand::cDQuartzCommand() : tcCommandSet(kSource)
{
    BuildSimpleMap();
    BuildCustomMap();
}

void cDQuartzCommand::BuildSimpleMap()
{
    m_simple = {
#define KTR_DQUARTZ_SIMPLE(code, id) {code, {id, kNoConversion, kNoConversion, false, ""}},
#include "command/cmd-dquartz-map.def"
#undef KTR_DQUARTZ_SIMPLE
    };
}

void cDQuartzCommand::BuildCustomMap()
{
    m_custom = {
        {DQUARTZ_NOTHING, &cDQuartzCommand::OnNothing},
        {DQUARTZ_UNITS, &cDQuartzCommand::OnUnits},
        {DQUARTZ_PERIOD, &cDQuartzCommand::OnPeriod},
        {DQUARTZ_READ_PRESSURE, &cDQuartzCommand::OnReadPressure},
        {DQUARTZ_CONTINUOUS, &cDQuartzCommand::OnContinuous},
        {DQUARTZ_PARITY, &cDQuartzCommand::OnParity},
        {DQUARTZ_USER_FACTOR, &cDQuartzCommand::OnUserFactor},
        {DQUARTZ_BAUD, &cDQuartzCommand::OnBaud},
        {DQUARTZ_ADDER, &cDQuartzCommand::OnAdder},
        {DQUARTZ_MULTIPLIER, &cDQuartzCommand::OnMultiplier},
        {DQUARTZ_SERIAL_NUMBER, &cDQuartzCommand::OnSerialNumber},
    };
}

bool cDQuartzCommand::Convert(int code, cMessage& message)
{
    if (const sSimpleRow* row = SimpleRow(code)) {
        m_log.Write("Simple conversion found...");
        if (!ApplySimpleRow(*row, message))
            return false;
        Queue(message);
        return true;
    }
    if (IsCustom(code)) {
        m_log.Write("Custom command found...");
        MarkCustom(code, message);
        Queue(message);
        return true;
    }
    m_log.Write("Command not mapped...");
    return false;
}

void cDQuartzCommand::StopRepeat(const cMessage& request)
{
    m_work.SetUnitsTo(kNoConversion);
    m_work.SetSource(request.GetSource());
    m_work.SetCommand(CMD_REMSTOP);
    RunCommand(CMD_REMSTOP, m_work);
}

const cResponse* cDQuartzCommand::Answer(const char* keyword, const std::string& value, bool ok)
{
    m_response.Clear();
    m_response.SetText(std::string(keyword) + "=" + value);
    m_response.SetOk(ok);
    return &m_response;
}

const cResponse* cDQuartzCommand::AnswerModuleQuery(cMessage& request, const char* keyword, int id, int format)
{
    StopRepeat(request);
    if (format != kKeepFormat)
        request.SetNumericFormat(format);
    return Answer(keyword, RunCommand(id, request)->GetText());
}

// The no-op answers nothing: an earlier handler's reply is not sent again.
const cResponse* cDQuartzCommand::OnNothing(cMessage& /*message*/)
{
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// A number of the unit table selects its unit; the reply is the unit the
// channel shows afterwards. Any other parameter changes nothing and is
// refused.
const cResponse* cDQuartzCommand::OnUnits(cMessage& message)
{
    StopRepeat(message);
    m_work = message;
    bool taken = true;
    if (!message.GetParam().empty()) {
        long number = 0;
        taken = message.ReadFieldWhole(0, 0, INT_MAX, number) && *UnitKeyword(static_cast<unsigned>(number));
        if (taken) {
            m_work.SetParam(UnitKeyword(static_cast<unsigned>(number)));
            taken = RunCommand(CMD_UNITS, m_work)->IsOk();
        }
    }
    const int number = UnitNumber(GetActiveUnit(message.GetChannel(), 0));
    return Answer("UN", number < 0 ? "?" : std::to_string(number), taken);
}

// The period is only kept and echoed; every "PR" that is taken sets the
// display resolution. A period outside its range changes nothing and is
// refused.
const cResponse* cDQuartzCommand::OnPeriod(cMessage& message)
{
    m_response.Clear();
    StopRepeat(message);
    const bool given = !message.GetParam().empty();
    long period = 0;
    const bool taken = !given || message.ReadFieldWhole(0, kPeriodMin, kPeriodMax, period);
    if (taken) {
        m_work = message;
        m_work.SetParam(kPeriodResolution);
        m_work.SetCommand(CMD_RES);
        RunCommand(CMD_RES, m_work);
    }
    if (given && taken)
        m_period = static_cast<unsigned>(period);
    return Answer("PR", m_period != 0 ? std::to_string(m_period) : kDefaultPeriod, taken);
}

// The pressure of the request's channel in its display unit, with the
// channel's decimals; the response keeps the query's ok flag.
const cResponse* cDQuartzCommand::OnReadPressure(cMessage& message)
{
    StopRepeat(message);
    message.SetNumericFormat(RunCommand(QRY_DECPT, message)->GetInt());
    message.SetUnitsTo(static_cast<int32_t>(UNIT_DISPLAY0));
    message.SetUnitsFrom(static_cast<int32_t>(UNIT_BASE));
    m_response = *RunCommand(QRY_PRESSURE, message);
    const std::string& text = m_response.GetRawText();
    const size_t first = text.find_first_not_of(' ');
    if (first != 0)
        m_response.SetText(first == std::string::npos ? std::string() : text.substr(first));
    return &m_response;
}

// The port repeats the pressure reading until another handler stops it.
const cResponse* cDQuartzCommand::OnContinuous(cMessage& message)
{
    message.SetUnitsTo(kNoConversion);
    message.SetCommand(CMD_REMREPEAT);
    m_response = *RunCommand(CMD_REMREPEAT, message);
    return &m_response;
}

// The serial format of the RS-232 and USB device ports by letter (N, E or
// O; any other letter only answers), answered as the ports read back.
const cResponse* cDQuartzCommand::OnParity(cMessage& message)
{
    StopRepeat(message);
    const char letter = message.GetParam().empty() ? '\0' : message.GetParam()[0];
    for (const sSerialFormat& format : kSerialFormats) {
        if (format.letter != letter)
            continue;
        m_work.SetParam(format.dataBits);
        RunCommand(CMD_SDATA, m_work);
        m_work.SetParam(format.parity);
        RunCommand(CMD_SPARITY, m_work);
        m_work.SetParam(kStopBits);
        RunCommand(CMD_SSTOP, m_work);
    }
    if (RunCommand(QRY_SDATA, m_work)->GetInt() == kDataBitsOfNoParity)
        return Answer("PT", "N");
    const bool even = RunCommand(QRY_SPARITY, m_work)->GetText().find("EVEN") != std::string::npos;
    return Answer("PT", even ? "E" : "O");
}

// User 1 becomes psi times the factor; a factor that is no number above 0
// changes nothing and is refused.
const cResponse* cDQuartzCommand::OnUserFactor(cMessage& message)
{
    m_response.Clear();
    StopRepeat(message);
    const bool given = !message.GetParam().empty();
    double factor = 0.0;
    const bool taken = !given || (message.ReadFieldNumber(0, factor) && factor > 0.0);
    if (taken) {
        m_work.SetParam(kUserFactorBase);
        RunCommand(CMD_USER1B, m_work);
        if (given)
            RunCommand(CMD_USER1S, message);
    }
    message.SetNumericFormat(FORMAT_FIXED_7);
    return Answer("UF", RunCommand(QRY_USER1S, message)->GetText(), taken);
}

// The speed of both serial remote ports; without a number, or with 0, only
// answered. A speed the ports do not take is refused.
const cResponse* cDQuartzCommand::OnBaud(cMessage& message)
{
    m_response.Clear();
    StopRepeat(message);
    long baud = 0;
    bool taken = message.GetParam().empty() || message.ReadFieldWhole(0, 0, INT_MAX, baud);
    if (taken && baud != 0)
        taken = RunCommand(CMD_SBAUD, message)->IsOk();
    return Answer("BR", RunCommand(QRY_SBAUD, message)->GetText(), taken);
}

const cResponse* cDQuartzCommand::OnAdder(cMessage& message)
{
    return AnswerModuleQuery(message, "PA", QRY_MSZERO, FORMAT_FIXED_7);
}

const cResponse* cDQuartzCommand::OnMultiplier(cMessage& message)
{
    return AnswerModuleQuery(message, "PM", QRY_MSPAN, FORMAT_FIXED_7);
}

const cResponse* cDQuartzCommand::OnSerialNumber(cMessage& message)
{
    return AnswerModuleQuery(message, "SN", QRY_MSSN, kKeepFormat);
}
