// The custom handlers of the SCPI command set. A handler that runs internal
// commands copies the last one's response into the command set's own, so
// ok flag, error code and text are the command's unless it says otherwise;
// "selected" handlers read the message's own sensor (sensor-selected flag).
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-scpi.h"
#include "command/command.h"
#include "command/head-units.h"
#include "command/scpi-scan.h"
#include "language/language.h"
#include "utility/channel-names.h"
#include "utility/head-correction.h"
#include "utility/two-digit-year.h"
#include "utility/units.h"

namespace {

constexpr int32_t kScpiNoConversion = static_cast<int32_t>(UNIT_NONE);
constexpr int32_t kScpiBar = static_cast<int32_t>(UNIT_BAR);
constexpr int32_t kScpiDisplayUnit = static_cast<int32_t>(UNIT_DISPLAY0);
constexpr int32_t kScpiBaseUnit = static_cast<int32_t>(UNIT_BASE);

// The highest unit index each unit handler takes.
constexpr int kLastNamedIndex = 44;
constexpr int kLastFactorIndex = 41;
constexpr int kLastUnitIndex = 42;

// Date texts: at most nine characters are refused; the years a date can
// carry are those of two digits (utility/two-digit-year.h).
constexpr size_t kShortestDate = 10;
constexpr long kMonths = 12;
constexpr long kLongestMonth = 31;

// The operation condition register: bits 1 and 4 always, bit 0 while the
// auto-zero procedure's sequence is selected.
constexpr int kOperationAlways = 0x12;
constexpr int kOperationAutoZero = 0x01;

// Plain substring search, case-sensitive and without word boundaries, so "G" is found inside
// "GAUGE".
bool HoldsWord(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A text of blanks alone gives an empty string: start then equals size(), which substr accepts.
std::string WithoutBlanksBefore(const std::string& text)
{
    size_t start = 0;
    while (start < text.size() && IsScpiBlank(text[start]))
        ++start;
    return text.substr(start);
}

// Keyword, unit code, SCPI index, SCPI name.
const char* ScpiNameOfKeyword(const std::string& keyword)
{
    return GetScpiUnitName(FindScpiUnitIndex(ParseUnitKeyword(keyword.c_str())));
}

// The unit index of the parameter when it is a whole number in 0..highest.
bool IndexOf(const cMessage& message, int highest, unsigned& index)
{
    // On a refused parameter index is left untouched, and the callers answer with a cleared
    // response.
    long number = 0;
    if (!cMessage::ReadWhole(message.GetParam(), 0, highest, number))
        return false;
    // The lower bound of 0 in the range check is what lets this cast keep the value.
    index = static_cast<unsigned>(number);
    return true;
}

// Execute hands back the command's own response, which the handlers return, read a value from or
// ignore; Run is used where the result is wanted in m_response.
cCommand* ScpiBus() { return cCommand::Instance(); }

} // namespace

// Clearing first drops what earlier Run calls left in m_response, as in SensorName, which runs
// several commands before it builds its text. The second SetText argument asks for the quotes.
const cResponse* cScpiCommand::Quoted(const std::string& text)
{
    m_response.Clear();
    m_response.SetText(text, true);
    m_response.SetOk(true);
    return &m_response;
}

// The format is fixed here; the message's own numeric format is not consulted, and no unit
// conversion is requested.
const cResponse* cScpiCommand::Number(const cMessage& message, double value)
{
    m_response.Clear();
    m_response.SetValue(message.GetSource(), FORMAT_EXP_7, value);
    m_response.SetOk(true);
    return &m_response;
}

// ---------------------------------------------------------------------------
// One internal command with the message prepared

const cResponse* cScpiCommand::Identity(cMessage& message) { return &Run(QRY_ID, message); }

// Overrides whatever sensor and parameter the message carried: the query runs for sensor 0 with an
// empty parameter, from bar to the current unit.
const cResponse* cScpiCommand::Reading(cMessage& message)
{
    m_response.Clear();
    message.SetNumericFormat(FORMAT_EXP_7);
    message.SetUnitsFrom(kScpiBar);
    message.SetUnitsTo(m_currentUnit);
    message.SetSensorSelected(true);
    message.SetSensor(0);
    message.SetParam("");
    Run(QRY_SPECIFIC_READING, message);
    // Reset only after Run, because the message is what carries the conversion to the command.
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// The target is bar, not m_currentUnit, so selecting another unit does not change the unit of the
// rate.
const cResponse* cScpiCommand::Rate(cMessage& message)
{
    message.SetUnitsFrom(kScpiBaseUnit);
    message.SetUnitsTo(kScpiBar);
    message.SetNumericFormat(FORMAT_EXP_7);
    message.SetSensorSelected(true);
    Run(QRY_RATE_SEC, message);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// The reverse of Zero: from bar to the host's current unit. The sensor-selected flag stays as the
// message brought it.
const cResponse* cScpiCommand::ZeroQuery(cMessage& message)
{
    message.SetUnitsFrom(kScpiBar);
    message.SetUnitsTo(m_currentUnit);
    message.SetNumericFormat(FORMAT_EXP_7);
    Run(QRY_ZERO, message);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// No target unit is given, so the limit is requested without conversion. SensorName runs the same
// query but with three fixed decimals.
const cResponse* cScpiCommand::RangeUpperQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    message.SetUnitsTo(kScpiNoConversion);
    message.SetNumericFormat(FORMAT_EXP_7);
    return &Run(QRY_MSRNGMAX, message);
}

const cResponse* cScpiCommand::RangeLowerQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    message.SetUnitsTo(kScpiNoConversion);
    message.SetNumericFormat(FORMAT_EXP_7);
    return &Run(QRY_MSRNGMIN, message);
}

// Heights in millimetres and densities in kg/m³, whatever unit system the
// channel's head correction gives hosts its values in.
const cResponse* cScpiCommand::HeadHeight(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsFrom(static_cast<int32_t>(UNIT_MILLIMETER));
    // The target depends on the channel, so it is looked up for each message; a fixed unit would
    // be wrong for channels set to another unit system.
    message.SetUnitsTo(static_cast<int32_t>(HeadUnitOf(message, HEAD_LIMIT_HEIGHT)));
    // The kind belongs with the two unit codes: length for heights, density in the medium
    // handlers.
    message.SetUnitsKind(static_cast<int32_t>(UNIT_KIND_LENGTH));
    message.SetSensorSelected(true);
    Run(CMD_HEADHEIGHT, message);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// HeadHeight with source and target swapped, plus a numeric format because a value goes back to
// the host.
const cResponse* cScpiCommand::HeadHeightQuery(cMessage& message)
{
    message.SetUnitsFrom(static_cast<int32_t>(HeadUnitOf(message, HEAD_LIMIT_HEIGHT)));
    message.SetUnitsTo(static_cast<int32_t>(UNIT_MILLIMETER));
    message.SetUnitsKind(static_cast<int32_t>(UNIT_KIND_LENGTH));
    message.SetNumericFormat(FORMAT_EXP_7);
    message.SetSensorSelected(true);
    Run(QRY_HEADHEIGHT, message);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

const cResponse* cScpiCommand::MediumDensity(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsFrom(static_cast<int32_t>(UNIT_KG_M3));
    message.SetUnitsTo(static_cast<int32_t>(HeadUnitOf(message, HEAD_LIMIT_DENSITY)));
    message.SetUnitsKind(static_cast<int32_t>(UNIT_KIND_DENSITY));
    message.SetSensorSelected(true);
    return &Run(CMD_MEDIADENSITY, message);
}

// Converts from the channel's density unit to kg/m³, the opposite direction to MediumDensity.
const cResponse* cScpiCommand::MediumDensityQuery(cMessage& message)
{
    message.SetNumericFormat(FORMAT_EXP_7);
    message.SetUnitsFrom(static_cast<int32_t>(HeadUnitOf(message, HEAD_LIMIT_DENSITY)));
    message.SetUnitsTo(static_cast<int32_t>(UNIT_KG_M3));
    message.SetUnitsKind(static_cast<int32_t>(UNIT_KIND_DENSITY));
    Run(QRY_MEDIADENSITY, message);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// Returns the executed command's own response; m_response is not involved, unlike in Identity.
const cResponse* cScpiCommand::SensorIdentity(cMessage& message) { return ScpiBus()->Execute(QRY_XDID, message); }

const cResponse* cScpiCommand::Preset(cMessage& message)
{
    m_response.Clear();
    return &Run(CMD_DEFAULT, message);
}

const cResponse* cScpiCommand::Save(cMessage& message)
{
    m_response.Clear();
    return &Run(CMD_SAVE, message);
}

const cResponse* cScpiCommand::Language(cMessage& message) { return ScpiBus()->Execute(CMD_LANGUAGE, message); }

const cResponse* cScpiCommand::LanguageQuery(cMessage& message)
{
    // Replaces any parameter the host sent, so the query runs with the same argument each time.
    message.SetParam("TRUE");
    return ScpiBus()->Execute(QRY_LANGUAGE, message);
}

// ---------------------------------------------------------------------------
// Fixed replies

const cResponse* cScpiCommand::Temperature(cMessage& message)
{
    // No command runs: the value is a constant zero, sent through Number so that it has the same
    // notation as a measured one.
    message.SetUnitsTo(kScpiNoConversion);
    message.SetSensorSelected(true);
    return Number(message, 0.0);
}

// A constant, unquoted reply; it does not follow the calibration switch that ZeroWithCalibration
// operates.
const cResponse* cScpiCommand::CalibrationMode(cMessage& /*message*/)
{
    m_response.Clear();
    m_response.SetText("1");
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScpiCommand::ZeroInitiateQuery(cMessage& /*message*/) { return Quoted("0,0,0,0"); }

const cResponse* cScpiCommand::Version(cMessage& /*message*/)
{
    m_response.Clear();
    m_response.SetText("1994.0");
    m_response.SetOk(true);
    return &m_response;
}

// Shared by several parser codes: the host gets an ok with no text, and neither the parameter nor
// the instrument is touched.
const cResponse* cScpiCommand::Accepted(cMessage& /*message*/)
{
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// ---------------------------------------------------------------------------
// Handlers with logic of their own

const cResponse* cScpiCommand::OperationCondition(cMessage& message)
{
    // The sequence name has to be evaluated before SetText replaces it in m_response. The ok flag
    // remains the query's.
    const bool autoZero = HoldsWord(Run(QRY_SEQNAME, message).GetRawText(), "AUTOZERO");
    // 0x12 alone gives 18; with the auto-zero bit it is 0x13, which is 19.
    m_response.SetText(kOperationAlways | (autoZero ? kOperationAutoZero : 0));
    return &m_response;
}

const cResponse* cScpiCommand::Barometer(cMessage& message)
{
    message.SetUnitsTo(kScpiNoConversion);
    message.SetNumericFormat(FORMAT_EXP_7);
    Run(QRY_BARO, message);
    // The text is checked before it is read as a number, since a reply containing "NO" carries no
    // pressure to convert.
    if (HoldsWord(m_response.GetTextUpper(), "NO")) {
        m_response.SetText("Not available", true);
    } else {
        // The query ran without a target unit, so the conversion from the base unit to the current
        // unit is done here.
        const double bar = ConvertUnits(message.GetChannel(), UNIT_BASE, static_cast<unsigned>(m_currentUnit),
                                        m_response.GetDouble());
        m_response.SetValue(message.GetSource(), FORMAT_EXP_7, bar);
    }
    // Set on both paths, so "Not available" also goes out as an ordinary reply.
    m_response.SetOk(true);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// The module's date text is month, day and two-digit year, two digits each.
const cResponse* cScpiCommand::CalibrationDateQuery(cMessage& message)
{
    // Held as a copy because SetText below overwrites the response it came from.
    const std::string date = Run(QRY_MSDOC, message).GetText();
    // Too short to hold all three fields: the command's response goes out unchanged, and the
    // substr calls below are not reached.
    if (date.size() < 6)
        return &m_response;
    const int year = FullYear(cMessage::ToInt(date.substr(4, 2)));
    // Reorders to year, month, day. For "063024" the year is FullYear(24), followed by "06" and
    // "30"; the leading zeros stay because those fields are copied as text.
    m_response.SetText(std::to_string(year) + "," + date.substr(0, 2) + "," + date.substr(2, 2), true);
    return &m_response;
}

// The host sends year,month,day: the channel's calibration date is set as
// the native DOC sets it (month/day/year), so the module keeps it and every
// set reads it. Each field is a whole number in its range, the year one the
// date query reads back.
const cResponse* cScpiCommand::CalibrationDate(cMessage& message)
{
    m_response.Clear();
    const std::string& param = message.GetParam();
    long date[3] = {};  // year, month, day
    // The order matters: the fields are compared only once ReadDateNumbers has succeeded.
    // "2024,06,30" has exactly ten characters and passes the length test, while "2024,6,30" has
    // nine and is refused.
    if (param.size() < kShortestDate || !cMessage::ReadDateNumbers(param, ',', date) || !IsTwoDigitYearSpan(date[0]) ||
        date[1] < 1 || date[1] > kMonths || date[2] < 1 || date[2] > kLongestMonth) {
        // The pushed error is what the host can fetch later with ErrorQuery. Its text does not
        // name an absent sensor, so ErrorReply answers it with -114. The direct reply stays
        // cleared.
        m_error.SetCode(ERR_PARAMETER);
        m_error.SetMessage("Parameter error: Date format wrong");
        m_error.Push();
        m_log.Write(m_error.Current().message);
        return &m_response;
    }
    // The numbers are written without leading zeros: "2024,06,30" becomes "6/30/2024".
    message.SetParam(std::to_string(date[1]) + "/" + std::to_string(date[2]) + "/" + std::to_string(date[0]));
    return &Run(CMD_DOC, message);
}

// Shared by Zero and ZeroRun, which set the units in the message before calling it.
const cResponse* cScpiCommand::ZeroWithCalibration(int id, cMessage& message)
{
    const bool disabled = ScpiBus()->Execute(QRY_CALDISABLE, message)->GetFieldBool(0);
    // A separate message for the switch commands, so the host's parameter is still in place when
    // the zero command runs.
    cMessage calibration;
    if (disabled) {
        calibration.SetParam("OFF");
        ScpiBus()->Execute(CMD_CALDISABLE, calibration);
    }
    Run(id, message);
    // Calibration is disabled again whatever the zero command answered, but only if it was
    // disabled on entry. Execute is used rather than Run so that m_response keeps the zero
    // command's result for the host.
    if (disabled) {
        calibration.SetParam("ON");
        ScpiBus()->Execute(CMD_CALDISABLE, calibration);
    }
    return &m_response;
}

// The host gives the value in its current unit and the command receives it in bar.
const cResponse* cScpiCommand::Zero(cMessage& message)
{
    message.SetUnitsFrom(m_currentUnit);
    message.SetUnitsTo(kScpiBar);
    ZeroWithCalibration(CMD_ZERO_ONE, message);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

// Takes the display unit as its source, where Zero takes m_currentUnit.
const cResponse* cScpiCommand::ZeroRun(cMessage& message)
{
    message.SetUnitsFrom(kScpiDisplayUnit);
    message.SetUnitsTo(kScpiBar);
    return ZeroWithCalibration(CMD_AZERO, message);
}

// "<accuracy>% <minimum>/<maximum> <unit>[ abs]" in double quotes.
const cResponse* cScpiCommand::SensorName(cMessage& message)
{
    message.SetSensorSelected(true);
    message.SetNumericFormat(FORMAT_FIXED_3);
    // Each Run replaces m_response, so every part is appended to name before the next query
    // starts. Texts of "0.010", " 0.000" and "10.000" give "0.010% 0.000/10.000 " ahead of the
    // unit name.
    std::string name = WithoutBlanksBefore(Run(QRY_MSACC, message).GetText()) + "% ";
    name += WithoutBlanksBefore(Run(QRY_MSRNGMIN, message).GetText()) + "/";
    name += WithoutBlanksBefore(Run(QRY_MSRNGMAX, message).GetText()) + " ";
    name += ScpiNameOfKeyword(Run(QRY_MSUNITS, message).GetTextUpper());
    // A pressure type without a "G" is treated as absolute.
    if (!HoldsWord(Run(QRY_MSPTYPE, message).GetText(), "G"))
        name += " abs";
    return Quoted(name);
}

const cResponse* cScpiCommand::ModeQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    const std::string type = Run(QRY_MTYPE, message).GetTextUpper();
    // A type that matches neither test goes out as the command answered it, without added quotes.
    if (HoldsWord(type, "G"))
        m_response.SetText("GAUGE", true);
    else if (HoldsWord(type, "AB"))
        m_response.SetText("ABSOLUTE", true);
    return &m_response;
}

const cResponse* cScpiCommand::Mode(cMessage& message)
{
    m_response.Clear();
    // With neither word in the parameter no command runs and the cleared response is returned; no
    // error is pushed.
    if (!message.Contains("ABS") && !message.Contains("GAUGE"))
        return &m_response;
    return &Run(CMD_MTYPE, message);
}

const cResponse* cScpiCommand::AbsoluteQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    const std::string type = Run(QRY_MSPTYPE, message).GetTextUpper();
    // "G" must be tested first: "GAUGE" also contains an "A" and would otherwise be reported as 1.
    if (HoldsWord(type, "G"))
        m_response.SetText("0");
    else if (HoldsWord(type, "A"))
        m_response.SetText("1");
    return &m_response;
}

// The accuracy in percent as a fraction, through the parameter's notation.
const cResponse* cScpiCommand::Resolution(cMessage& message)
{
    message.SetSensorSelected(true);
    message.SetUnitsTo(kScpiNoConversion);
    // An accuracy of 0.05 percent becomes 0.0005. It is stored in the parameter and read back from
    // there, so the reply has the digits the parameter's notation keeps.
    message.SetParam(Run(QRY_MSACC, message).GetDouble() / 100.0);
    m_response.SetValue(message.GetSource(), FORMAT_EXP_7, message.GetFieldDouble(0));
    message.SetUnitsFrom(kScpiNoConversion);
    message.SetUnitsTo(kScpiNoConversion);
    return &m_response;
}

const cResponse* cScpiCommand::SensorUnitQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    // Reports the unit of the sensor itself, which can differ from the m_currentUnit that
    // UnitQuery answers with.
    m_response.SetText(ScpiNameOfKeyword(Run(QRY_MSUNITS, message).GetTextUpper()), true);
    return &m_response;
}

// The sensor unit's SCPI factor to bar, in single precision.
const cResponse* cScpiCommand::SensorUnitValue(cMessage& message)
{
    message.SetSensorSelected(true);
    message.SetUnitsTo(kScpiNoConversion);
    const std::string keyword = Run(QRY_MSUNITS, message).GetTextUpper();
    message.SetNumericFormat(FORMAT_EXP_7);
    const unsigned index = FindScpiUnitIndex(ParseUnitKeyword(keyword.c_str()));
    // The factor is narrowed and passed through the parameter; the conversion below reads it back
    // from there, not from the table.
    message.SetParam(static_cast<float>(GetScpiUnitFactor(index)));
    const double value = ConvertUnits(message.GetChannel(), static_cast<unsigned>(message.GetUnitsFrom()),
                                      static_cast<unsigned>(message.GetUnitsTo()), message.GetFieldDouble(0));
    m_response.SetValue(message.GetSource(), message.GetNumericFormat(), value);
    return &m_response;
}

const cResponse* cScpiCommand::ReferenceModeQuery(cMessage& message)
{
    message.SetSensorSelected(true);
    // The medium is queried only when head correction is on; otherwise the reply is OFF whichever
    // medium is set.
    if (!Run(QRY_HEADEN, message).GetFieldBool(0)) {
        m_response.SetText("OFF", true);
        return &m_response;
    }
    // Any medium text without "GAS" is reported as LIQUID.
    const bool gas = HoldsWord(Run(QRY_HEADPRESSUREMED, message).GetTextUpper(), "GAS");
    m_response.SetText(gas ? "GAS" : "LIQUID", true);
    return &m_response;
}

// OFF switches head correction off; LIQuid or GAS sets the medium and then
// switches it on. The reply is the last command's.
const cResponse* cScpiCommand::ReferenceMode(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    // Tested first and run with the host's parameter as it came; the medium is left as it was.
    if (message.Contains("OFF"))
        return &Run(CMD_HEADEN, message);
    const char* medium = message.Contains("LIQ") ? "LIQUID" : message.Contains("GAS") ? "GAS" : nullptr;
    // An unknown word changes nothing: neither command has run at this point.
    if (medium == nullptr)
        return &m_response;
    message.SetParam(medium);
    // If the medium is refused, head correction is not switched on, and the host sees the refusal.
    if (!Run(CMD_HEADPRESSUREMED, message).IsOk())
        return &m_response;
    message.SetParam("ON");
    return &Run(CMD_HEADEN, message);
}

// ---------------------------------------------------------------------------
// Units: the SCPI unit table and the current unit

const cResponse* cScpiCommand::UnitName(cMessage& message)
{
    unsigned index = 0;
    // An index outside 0..44, or one that is not a whole number, gets an empty reply with no error
    // pushed.
    if (!IndexOf(message, kLastNamedIndex, index)) {
        m_response.Clear();
        return &m_response;
    }
    return Quoted(GetScpiUnitName(index));
}

const cResponse* cScpiCommand::UnitFactor(cMessage& message)
{
    unsigned index = 0;
    if (!IndexOf(message, kLastFactorIndex, index)) {
        m_response.Clear();
        return &m_response;
    }
    return Number(message, GetScpiUnitFactor(index));
}

const cResponse* cScpiCommand::Unit(cMessage& message)
{
    m_response.Clear();
    // The host's spelling is turned into a unit code and then into the instrument's own keyword
    // for CMD_UNITS. The code is stored before the command runs and stays whatever it answers,
    // until the next Convert or unit handler.
    m_currentUnit = static_cast<int32_t>(ParseUnitKeyword(message.GetParam().c_str()));
    message.SetParam(GetUnitKeyword(static_cast<unsigned>(m_currentUnit)));
    return &Run(CMD_UNITS, message);
}

const cResponse* cScpiCommand::UnitIndex(cMessage& message)
{
    m_response.Clear();
    unsigned index = 0;
    // Checked before m_currentUnit is assigned, so a refused index leaves the current unit alone.
    if (!IndexOf(message, kLastUnitIndex, index))
        return &m_response;
    m_currentUnit = static_cast<int32_t>(GetScpiUnitCode(index));
    message.SetParam(GetUnitKeyword(static_cast<unsigned>(m_currentUnit)));
    return &Run(CMD_UNITS, message);
}

// Answered from m_currentUnit without running a command.
const cResponse* cScpiCommand::UnitQuery(cMessage& /*message*/)
{
    return Quoted(GetScpiUnitName(FindScpiUnitIndex(static_cast<unsigned>(m_currentUnit))));
}

const cResponse* cScpiCommand::UnitIndexQuery(cMessage& /*message*/)
{
    m_response.Clear();
    m_response.SetText(FindScpiUnitIndex(static_cast<unsigned>(m_currentUnit)));
    m_response.SetOk(true);
    return &m_response;
}

// ---------------------------------------------------------------------------
// Channel and read-back

const cResponse* cScpiCommand::ChannelQuery(cMessage& message)
{
    message.SetUnitsTo(kScpiNoConversion);
    // The name is reduced to a channel number before m_response is overwritten; the reply is then
    // the English name, whatever language the instrument shows.
    const int channel = ChannelFromName(Run(QRY_CHAN, message).GetText());
    m_response.SetText(cLanguage::EnglishText(ChannelNameTextId(channel)));
    return &m_response;
}

const cResponse* cScpiCommand::ReadBack(cMessage& message)
{
    // The answer to the decimals query is used directly as the numeric format. It goes through
    // Execute, as only its number is needed.
    message.SetNumericFormat(ScpiBus()->Execute(QRY_DECPT, message)->GetInt());
    message.SetUnitsFrom(kScpiBaseUnit);
    message.SetUnitsTo(kScpiDisplayUnit);
    // Leading blanks are removed so that one space follows the header: "  1.234" gives
    // ":READ:PRES:CHAN 1.234".
    const std::string reading = WithoutBlanksBefore(Run(QRY_PRESSURE, message).GetText());
    m_response.SetText(":READ:PRES:CHAN " + reading);
    return &m_response;
}
