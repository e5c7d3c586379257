// The PACE-emulation handlers of INSTrument:... and of the range queries:
// module ranges in double quotes, the sensor catalogue, serial numbers,
// versions, unit names, the channel and the task. "Selected" handlers ask
// the message's own module and sensor (sensor-selected flag).
#include <cstdio>
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-scpi-ce.h"
#include "command/command.h"
#include "utility/channels.h"
#include "utility/two-digit-year.h"
#include "utility/units.h"

namespace {

constexpr int32_t kInstrumentNoConversion = static_cast<int32_t>(UNIT_NONE);
constexpr int32_t kInstrumentFormat = FORMAT_FIXED_7_POINT;

// The serial-number and unit-name suffixes.
constexpr int kLastSerialNumber = 7;
// Suffixes 1 to 41 stand for the unit codes 0 to 40.
constexpr int kUnitNames = 41;

// The version of the emulated controller.
constexpr int kEmulatedVersion[] = {1, 29, 0};

// INSTrument:VERSion[n]?: what each n reports.
enum eVersion { VERSION_OWN, VERSION_OS, VERSION_NONE, VERSION_MODULE, VERSION_BAROMETER, VERSION_GPIB };
// One suffix and its source. The channel is read only for the module and barometer rows; the 0 in
// the others is a filler.
struct sVersionRow {
    int n;
    eVersion what;
    int channel;
};
constexpr sVersionRow kVersions[] = {
    {1, VERSION_OWN, 0},
    {2, VERSION_OS, 0},
    {3, VERSION_NONE, 0},
    {4, VERSION_NONE, 0},
    {5, VERSION_NONE, 0},
    {6, VERSION_NONE, 0},
    {7, VERSION_NONE, 0},
    {8, VERSION_MODULE, kChannelA},
    {9, VERSION_MODULE, kChannelB},
    {10, VERSION_MODULE, kChannelC},
    {11, VERSION_NONE, 0},
    {12, VERSION_BAROMETER, kChannelBarometric},
    {13, VERSION_GPIB, 0},
    {14, VERSION_NONE, 0},
    {15, VERSION_NONE, 0},
};

// The channels INSTrument:CATalog:ALL? lists besides the barometer.
constexpr int kCatalogChannels[] = {kChannelA, kChannelB};

// The task INSTrument:TASK takes.
constexpr const char* kTasks[] = {"BAS", "BASIC"};

constexpr int kChannelNotAllowed = 24;

std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// Needed before VersionText, which looks only at the first character: " 2.05" would otherwise come
// out as "v 2.05". Text made up of blanks alone gives an empty string.
std::string WithoutLeadingBlanks(const std::string& text)
{
    const size_t start = text.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : text.substr(start);
}

// A version as the emulated controller writes it, quoted, with one "v"
// before the number: the system's and the GPIB board's texts bring their
// own ("V2.4", "V2.05").
std::string VersionText(const std::string& text)
{
    // Either case counts as a mark and is kept as it is: "V2.4" stays "V2.4", while "1.29.0"
    // becomes "v1.29.0".
    const bool marked = !text.empty() && (text[0] == 'v' || text[0] == 'V');
    return Quote(marked ? text : "v" + text);
}

cCommand* Bus() { return cCommand::Instance(); }

} // namespace

// ---------------------------------------------------------------------------
// Ranges

std::string cScpiCeCommand::RangeText(int rangeId, cMessage& message)
{
    // Value, unit and pressure type are joined without a separator inside one pair of quotes: 700,
    // MBAR and G give "700mbarg". The caller sets the sensor flag, the units and the format
    // beforehand, since all three queries run with the same message.
    return Quote(Bus()->Execute(rangeId, message)->GetText() + Bus()->Execute(QRY_MSUNITS, message)->GetTextLower() +
                 Bus()->Execute(QRY_MSPTYPE, message)->GetTextLower());
}

const cResponse* cScpiCeCommand::RangeQuery(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    message.SetUnitsFrom(kInstrumentNoConversion);
    message.SetNumericFormat(kInstrumentFormat);
    const std::string text = RangeText(QRY_MSRNGMAX, message);
    // The flag is on only while the queries of RangeText run; they need it to address the
    // message's own sensor.
    message.SetSensorSelected(false);
    return Reply(text);
}

// Works as RangeQuery does, with the lower end of the range in place of the upper.
const cResponse* cScpiCeCommand::RangeLowQuery(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    message.SetUnitsFrom(kInstrumentNoConversion);
    message.SetNumericFormat(kInstrumentFormat);
    const std::string text = RangeText(QRY_MSRNGMIN, message);
    message.SetSensorSelected(false);
    return Reply(text);
}

const cResponse* cScpiCeCommand::FullScaleQuery(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    // Unlike the two range queries above, the limits are converted from the base unit to the
    // display unit, and the reply is a bare pair without quotes or unit name, upper limit first.
    message.SetUnitsFrom(static_cast<int32_t>(UNIT_BASE));
    message.SetUnitsTo(static_cast<int32_t>(UNIT_DISPLAY0));
    message.SetNumericFormat(kInstrumentFormat);
    // The upper limit is copied into a string before the second query runs, so it does not matter
    // whether the dispatcher reuses its response.
    const std::string upper = Bus()->Execute(QRY_RANGEMAX, message)->GetText();
    return Reply(upper + ", " + Bus()->Execute(QRY_RANGEMIN, message)->GetText());
}

const cResponse* cScpiCeCommand::CalibrationDateQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    const cResponse& asked = Run(QRY_MSDOC, message);
    // A date not known (in doubt) has no reply and no error of its own: its
    // query queued the module's.
    if (asked.IsOk() && asked.GetRawText().empty()) {
        // Only a query that succeeded with empty text gets the communication code. One that failed
        // with empty text goes on to the length check below and is refused there without it.
        Reply("", false);
        m_response.SetErrorCode(ERR_COMMUNICATION);
        return &m_response;
    }
    const std::string date = asked.GetText();
    // MMDDYY
    if (date.size() != 6)
        return Reply("", false);
    // For 031524 the year is cut from position 4 ("24"), the month from 0 ("03") and the day from
    // 2 ("15"). FullYear settles the century; month and day keep their leading zeros, so with 2024
    // the reply is 2024, 03, 15.
    const int year = FullYear(cMessage::ToInt(date.substr(4, 2)));
    return Reply(std::to_string(year) + ", " + date.substr(0, 2) + ", " + date.substr(2, 2));
}

const cResponse* cScpiCeCommand::CatalogQuery(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    message.SetUnitsFrom(kInstrumentNoConversion);
    message.SetUnitsTo(kInstrumentNoConversion);
    message.SetNumericFormat(kInstrumentFormat);
    // The message is reused for every channel of the list, always with sensor 0. Its own channel
    // and sensor are overwritten and not restored.
    message.SetSensor(0);
    std::string list;
    for (int channel : kCatalogChannels) {
        message.SetChannel(channel);
        if (Bus()->Execute(QRY_PRESENT, message)->GetFieldBool(0))
            list += RangeText(QRY_MSRNGMAX, message) + ",";
    }
    message.SetChannel(kChannelBarometric);
    // The barometer has its own presence query and is listed by a fixed word instead of a range.
    if (Bus()->Execute(QRY_BARO_PRESENT, message)->GetFieldBool(0))
        list += "\"BAROMETER\",";
    // Each entry ends in a comma, and even an empty range text has its two quotes, so one entry
    // makes at least three characters. A longer list than two therefore has a trailing comma to
    // drop; otherwise nothing was found.
    if (list.size() > 2)
        list.pop_back();
    else
        list = "\"NO INSTALLED SENSORS\"";
    return Reply(list);
}

// ---------------------------------------------------------------------------
// Identity

const cResponse* cScpiCeCommand::MacAddressQuery(cMessage& message)
{
    return Reply(Quote(Run(QRY_MACADDRESS, message).GetTextUpperTrimmed()));
}

const cResponse* cScpiCeCommand::SerialNumberQuery(cMessage& message)
{
    const int n = message.GetIndex();
    // Only suffix 1 has a real number behind it; 2 to 7 are valid but answer 0, and the rest is a
    // suffix error.
    if (n == 1)
        return &Run(QRY_SERIAL_NUMBER, message);
    if (n >= 2 && n <= kLastSerialNumber)
        return Reply("0");
    return Fail(SCPI_SUFFIX_RANGE);
}

const cResponse* cScpiCeCommand::ModuleSerialQuery(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    Run(QRY_MSSN, message);
    // The handler answers ok whatever flag the query left. It returns m_response without copying,
    // so it relies on Run to put the serial number there.
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScpiCeCommand::UnitNameQuery(cMessage& message)
{
    const int n = message.GetIndex();
    // The check must come before the subtraction: suffix 0 would turn into a huge unsigned unit
    // code.
    if (n < 1 || n > kUnitNames)
        return Fail(SCPI_SUFFIX_RANGE);
    return Reply(cMessage::Upper(GetUnitName(static_cast<unsigned>(n - 1))));
}

// Gives a quoted text in each case: empty quotes when the module is absent, "v0.00" when it is
// present but its version query fails, and otherwise the version with two decimals. The message is
// left pointing at the given channel and its sensor 0.
std::string cScpiCeCommand::ModuleVersion(int channel, int presentId, cMessage& message)
{
    message.SetChannel(channel);
    message.SetSensor(0);
    message.SetSensorSelected(true);
    if (!Bus()->Execute(presentId, message)->GetFieldBool(0))
        return "\"\"";
    message.SetNumericFormat(FORMAT_FIXED_2);
    const cResponse* version = Bus()->Execute(QRY_MSVER, message);
    return version->IsOk() ? VersionText(WithoutLeadingBlanks(version->GetText())) : "\"v0.00\"";
}

const cResponse* cScpiCeCommand::VersionQuery(cMessage& message)
{
    const int n = message.GetIndex();
    const sVersionRow* row = nullptr;
    for (const sVersionRow& candidate : kVersions)
        if (candidate.n == n)
            row = &candidate;
    // Suffixes outside the table, such as 0 or 16, are an error, whereas a listed one with nothing
    // to report answers empty quotes at the end.
    if (!row)
        return Fail(SCPI_SUFFIX_RANGE);

    switch (row->what) {
    case VERSION_OWN: {
        char version[32];
        snprintf(version, sizeof version, "%d.%d.%d", kEmulatedVersion[0], kEmulatedVersion[1], kEmulatedVersion[2]);
        return Reply(VersionText(version));
    }
    case VERSION_OS: {
        // Held as a copy, so the text stays intact while Reply fills the response.
        const cResponse os = Run(QRY_OS_VERSION, message);
        return os.IsOk() ? Reply(VersionText(os.GetTextLower())) : Reply("\"v0.0\"", false);
    }
    case VERSION_MODULE:
        return Reply(ModuleVersion(row->channel, QRY_PRESENT, message));
    case VERSION_BAROMETER:
        return Reply(ModuleVersion(row->channel, QRY_BARO_PRESENT, message));
    case VERSION_GPIB: {
        // Copied for the same reason as the system's version; a failed query still answers a
        // placeholder version, but not ok.
        const cResponse gpib = Run(QRY_GPIB_VERSION, message);
        return gpib.IsOk() ? Reply(VersionText(gpib.GetTextUpperTrimmed())) : Reply("\"v0.000\"", false);
    }
    case VERSION_NONE:
        break;
    }
    return Reply("\"\"");
}

// ---------------------------------------------------------------------------
// Channel and task

const cResponse* cScpiCeCommand::InstrumentChannelQuery(cMessage& message)
{
    return Bus()->Execute(QRY_CHAN, message);
}

const cResponse* cScpiCeCommand::InstrumentChannel(cMessage& message)
{
    // A refused channel is reported through the error queue only.
    if (!Run(CMD_CHAN, message).IsOk()) {
        m_error.SetChannel(message.GetChannel());
        m_error.SetCode(kChannelNotAllowed);
        m_error.SetMessage("-108,\"Parameter not allowed\"");
        m_error.Push();
        // The log line is read back from the queue, so it has to follow the Push.
        m_log.Write(cError::PeekMessage());
        // The response itself is set ok again, so the refusal does not also count as a failed
        // command.
        m_response.SetOk(true);
    }
    return &m_response;
}

const cResponse* cScpiCeCommand::Task(cMessage& message)
{
    // Trimmed and upper-cased, so " basic " is taken; the whole word must match, so "BASICS" is
    // not.
    const std::string task = message.GetParamUpperTrimmed();
    bool known = false;
    for (const char* name : kTasks)
        known = known || task == name;
    if (!known)
        return Fail(SCPI_MISMATCH_1);
    // Shown also when Measure is on show already, as APP MEASURE does: a
    // dialog open beside it closes, and the menu comes back.
    message.SetIndex(0);
    Bus()->Execute(CMD_APP_MEASURE, message);
    // Runs with index 0 as well, set above for both commands; its response is the one the caller
    // gets, while the result of showing Measure is dropped.
    return &Run(CMD_INPUT_MENU_SET_CURRENT, message);
}
