// The PACE-emulation handlers of SYSTem:..., OUTPut:CHANnel?, REMote,
// LOCal and UNIT:...: channel names, the GPIB address, the region, the
// clock, the settings the instrument accepts only in their one value, and
// the pressure units.
#include <ctime>
#include <string>

#include "command/cmd-internal.h"
#include "command/cmd-scpi-ce.h"
#include "command/command.h"
#include "language/language.h"
#include "utility/channel-names.h"
#include "utility/clock.h"
#include "utility/units.h"

namespace {

constexpr int32_t kSystemNoConversion = static_cast<int32_t>(UNIT_NONE);

// The regions of SYSTem:AREA: the names taken, the area set, and the
// language set unless the current one already suits the region.
struct sRegion {
    // Exact upper-case names; nullptr fills the second place where a region has only one.
    const char* names[2];
    const char* area;
    // Goes out as the index of CMD_LOCALE_AREA and is compared with the number that
    // QRY_LOCALE_AREA returns.
    int number;
    const char* language;           // nullptr: the language stays
    // An initializer_list does not own its numbers; they last here because the rows are built in
    // place in a static array.
    std::initializer_list<int> suits;  // language numbers that stay
};
// With "EUR", a current language of 3 is kept, while 0 is not in the list and is changed to
// "ENGLGB". The rows are not in order of their area numbers, so a region must be looked up by its
// number field and never by position.
const sRegion kRegions[] = {
    {{"EUR", "EUROPE"}, "EUR", 1, "ENGLGB", {2, 3, 5, 8, 10, 11, 13, 14}},
    {{"USA", nullptr}, "USA", 0, "ENGL", {0}},
    {{"JAP", "JAPAN"}, "JAP", 3, "JAP", {17}},
    {{"ASIA", nullptr}, "ASIA", 2, "CHIN", {15, 16}},
    {{"ROW", nullptr}, "ROW", 4, nullptr, {}},
};

// SYSTem:AREA? by area number; any other number is "USA".
const char* AreaName(int number)
{
    for (const sRegion& region : kRegions)
        if (region.number == number)
            return region.area;
    return "USA";
}

// The address ports of SYSTem:COMMunicate:GPIB:SELF:ADDRess.
constexpr int kAddressSources[] = {SOURCE_GPIB, 3};
// Indexes that RunOnAddress leaves as they are; any other becomes 2.
constexpr int kAddressIndexes[] = {2, 3};

bool OneOf(int value, const int (&list)[2]) { return value == list[0] || value == list[1]; }

bool HoldsKeyword(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A unit name as the emulated controller writes it: the first word, without
// the degree sign, superscript two as "2".
std::string CleanUnitName(const std::string& text)
{
    // Upper-casing comes before the cut, and the cut before the replacement: "kg/cm\xB2 abs" ends
    // as "KG/CM2". A text that begins with the degree sign ends up empty.
    std::string name = cMessage::Trim(cMessage::Upper(text));
    const size_t end = name.find_first_of(" \t\r\n\xB0");
    if (end != std::string::npos)
        name.erase(end);
    // Plain char may be signed, in which case bytes above 0x7F would be negative and never equal
    // these constants; the cast prevents that.
    for (char& ch : name)
        if (static_cast<unsigned char>(ch) == 0x91 || static_cast<unsigned char>(ch) == 0xB2)
            ch = '2';
    return name;
}

// The auxiliary unit displays.
constexpr int kAuxiliaryUnits = 3;

// The user units of UNIT:PRESsure:DEFine[n], by n (1 unless 2).
struct sUserUnit {
    // The first three are the setting commands, in the order DefineUnit runs them; the last two
    // read the name and the scale back.
    int base;
    int scale;
    int name;
    int nameQuery;
    int scaleQuery;
};
constexpr sUserUnit kUserUnits[] = {
    {CMD_USER1B, CMD_USER1S, CMD_USER1N, QRY_USER1N, QRY_USER1S},
    {CMD_USER2B, CMD_USER2S, CMD_USER2N, QRY_USER2N, QRY_USER2S},
};
// Any index but 2 selects the first unit. DefineUnit relies on this for a header without a number,
// while DefineUnitQuery checks the range beforehand.
const sUserUnit& UserUnit(int n) { return kUserUnits[n == 2 ? 1 : 0]; }

cCommand* SystemBus() { return cCommand::Instance(); }

} // namespace

// ---------------------------------------------------------------------------
// Channel and address

const cResponse* cScpiCeCommand::ChannelQuery(cMessage& message)
{
    message.SetUnitsTo(kSystemNoConversion);
    // The name is turned into a channel number and back into the English text, so the reply does
    // not depend on the language in use.
    const int channel = ChannelFromName(Run(QRY_CHAN, message).GetText());
    m_response.SetText(cLanguage::EnglishText(ChannelNameTextId(channel)));
    return &m_response;
}

void cScpiCeCommand::RunOnAddress(int id, cMessage& message)
{
    message.SetUnitsTo(kSystemNoConversion);
    // Kept because the source is replaced only to pick the port; once the command has run, the
    // message must again show where it came from. The index is not put back.
    const int source = message.GetSource();
    if (!OneOf(source, kAddressSources))
        message.SetSource(SOURCE_GPIB);
    // An index of 1 becomes 2, an index of 3 stays.
    if (!OneOf(message.GetIndex(), kAddressIndexes))
        message.SetIndex(2);
    Run(id, message);
    message.SetSource(source);
}

const cResponse* cScpiCeCommand::AddressQuery(cMessage& message)
{
    RunOnAddress(QRY_ADDR, message);
    // Writes the address anew as a plain integer, whatever layout the query's text had.
    m_response.SetText(m_response.GetInt());
    return &m_response;
}

const cResponse* cScpiCeCommand::Address(cMessage& message)
{
    RunOnAddress(CMD_ADDR, message);
    return &m_response;
}

// ---------------------------------------------------------------------------
// Region and clock

const cResponse* cScpiCeCommand::Area(cMessage& message)
{
    m_response.Clear();
    const std::string name = message.GetParamUpperTrimmed();
    const sRegion* region = nullptr;
    for (const sRegion& candidate : kRegions)
        for (const char* alias : candidate.names)
            if (alias && name == alias)
                region = &candidate;
    if (!region)
        return Fail(SCPI_MISMATCH_1);
    // The language is settled before the area. "ROW" has no language of its own and skips this
    // step.
    if (region->language) {
        const int language = SystemBus()->Execute(QRY_LANGUAGE_ENUM, message)->GetNumber();
        bool suits = false;
        for (int number : region->suits)
            suits = suits || number == language;
        if (!suits) {
            // A copy carries the language keyword, so the host's message stays as it was until the
            // area is filled in below.
            cMessage select = message;
            select.SetParam(region->language);
            SystemBus()->Execute(CMD_LANGUAGE, select);
        }
    }
    // The area command gets the region twice, as a name in the parameter and as a number in the
    // index; both come from the same row and must agree.
    message.SetParam(region->area);
    message.SetIndex(region->number);
    return &Run(CMD_LOCALE_AREA, message);
}

const cResponse* cScpiCeCommand::AreaQuery(cMessage& message)
{
    return Reply(AreaName(SystemBus()->Execute(QRY_LOCALE_AREA, message)->GetNumber()));
}

namespace {

std::tm LocalNow()
{
    const std::time_t now = Clock::Now().seconds;
    // localtime_r fills this local structure instead of the shared static one of localtime, so
    // other threads cannot change it during the reply.
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string Joined(int a, int b, int c)
{
    // Numbers are not padded with zeros: five past seven and nine seconds reads "7, 5, 9".
    return std::to_string(a) + ", " + std::to_string(b) + ", " + std::to_string(c);
}

} // namespace

const cResponse* cScpiCeCommand::DateQuery(cMessage& /*message*/)
{
    const std::tm now = LocalNow();
    // tm_year counts from 1900 and tm_mon from 0, so 9 March 2024 (124, 2, 9) becomes "24, 3, 9".
    return Reply(Joined((now.tm_year + 1900) % 100, now.tm_mon + 1, now.tm_mday));
}

const cResponse* cScpiCeCommand::TimeQuery(cMessage& /*message*/)
{
    const std::tm now = LocalNow();
    return Reply(Joined(now.tm_hour, now.tm_min, now.tm_sec));
}

// ---------------------------------------------------------------------------
// Settings the instrument takes only in one value

const cResponse* cScpiCeCommand::Set(cMessage& message)
{
    m_response.Clear();
    const std::vector<std::string> tokens = Tokens(message);
    if (tokens.size() < 2)
        return Fail(SCPI_MISMATCH_1);
    const std::string mode = cMessage::Trim(cMessage::Upper(tokens[0]));
    // Venting is accepted only as "off": "VENT, 0" succeeds without running a command, "VENT, 1"
    // gives SCPI_UNSUPPORTED_2, and a second token that is no number gives SCPI_MISMATCH_2.
    if (HoldsKeyword(mode, "VENT")) {
        double value = 0.0;
        if (!ReadsAsNumber(tokens[1], value))
            return Fail(SCPI_MISMATCH_2);
        return value != 0.0 ? Fail(SCPI_UNSUPPORTED_2) : Reply("");
    }
    // Modes that are known but not available get an "unsupported" error, to tell them from words
    // that are no mode at all, which fall through to the errors below.
    for (const char* word : {"CONTROL", "CONT", "MEASURE", "MEAS"})
        if (HoldsKeyword(mode, word))
            return Fail(SCPI_UNSUPPORTED_1);
    double number = 0.0;
    return Fail(ReadsAsNumber(mode, number) ? SCPI_NOT_IN_UNION : SCPI_MISMATCH_1);
}

const cResponse* cScpiCeCommand::Usb(cMessage& message)
{
    m_response.Clear();
    const std::string mode = message.GetParamUpperTrimmed();
    // Only the communication mode is acknowledged, in line with the fixed reply "COMM" of code
    // 126.
    if (HoldsKeyword(mode, "COMM"))
        return Reply("");
    if (HoldsKeyword(mode, "MASS"))
        return Fail(SCPI_UNSUPPORTED_1);
    double number = 0.0;
    return Fail(ReadsAsNumber(mode, number) ? SCPI_NOT_IN_UNION : SCPI_MISMATCH_1);
}

const cResponse* cScpiCeCommand::SerialControl(cMessage& message)
{
    m_response.Clear();
    // Compared as text, not as a number, so "0.0" is refused although its value is zero.
    return message.GetParamUpperTrimmed() == "0" ? Reply("") : Fail(SCPI_UNSUPPORTED_1);
}

const cResponse* cScpiCeCommand::Remote(cMessage& message)
{
    // The key lock takes a boolean, so the parameter is replaced whatever the host sent.
    message.SetParam("TRUE");
    return &Run(CMD_KLOCK, message);
}

// Returns the bus's own response and leaves m_response untouched, unlike Remote.
const cResponse* cScpiCeCommand::Local(cMessage& message) { return SystemBus()->Execute(CMD_GTL, message); }

// ---------------------------------------------------------------------------
// Units

const cResponse* cScpiCeCommand::Unit(cMessage& message)
{
    // Remembered so that a refused unit can be undone: later readings in the line convert to
    // m_currentUnit and must not use a unit the instrument did not take.
    const int32_t previous = m_currentUnit;
    m_currentUnit = static_cast<int32_t>(ParseUnitKeyword(message.GetParamUpperTrimmed().c_str()));
    // The host's spelling is parsed to a unit number and written back as that unit's own keyword,
    // so CMD_UNITS gets one spelling for each unit.
    message.SetParam(cMessage::Upper(GetUnitKeyword(static_cast<unsigned>(m_currentUnit))));
    if (!Run(CMD_UNITS, message).IsOk())
        m_currentUnit = previous;
    return &m_response;
}

const cResponse* cScpiCeCommand::UnitQuery(cMessage& message)
{
    return Reply(CleanUnitName(Run(QRY_UNITS, message).GetText()));
}

const cResponse* cScpiCeCommand::AuxiliaryUnit(cMessage& message)
{
    const int n = message.GetIndex();
    if (n < 1 || n > kAuxiliaryUnits)
        return Fail(SCPI_SUFFIX_RANGE);
    Run(CMD_SUB_UNITS, message);
    // Past the index check the host always sees success, as with AuxiliaryQuery.
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScpiCeCommand::AuxiliaryUnitQuery(cMessage& message)
{
    const int n = message.GetIndex();
    if (n < 1 || n > kAuxiliaryUnits)
        return Fail(SCPI_SUFFIX_RANGE);
    return Reply(CleanUnitName(Run(QRY_SUB_UNITS, message).GetText()));
}

const cResponse* cScpiCeCommand::DefineUnit(cMessage& message)
{
    m_response.Clear();
    const std::vector<std::string> tokens = Tokens(message);
    if (tokens.size() < 2)
        return Fail(SCPI_MISMATCH_1);
    // Tokens splits at commas even inside quotes and does not trim. A name with a comma therefore
    // arrives cut, as "\"A" from "\"A,B\",2", and ends as SCPI_UNBALANCED, as does a blank between
    // the closing quote and the comma.
    const std::string& quoted = tokens[0];
    // Two characters at least are needed for an opening and a closing quote; this also keeps
    // front, back and the substr below within the text.
    if (quoted.size() < 2)
        return Fail(SCPI_SYNTAX);
    if (quoted.front() != '"' || quoted.back() != '"')
        return Fail(SCPI_UNBALANCED);
    // A name of one character is refused like a token of one.
    const std::string name = quoted.substr(1, quoted.size() - 2);
    if (name.size() < 2 || name.find('"') != std::string::npos)
        return Fail(SCPI_SYNTAX);
    double factor = 0.0;
    if (!ReadsAsNumber(tokens[1], factor))
        return Fail(SCPI_MISMATCH_2);

    // All of the input has been checked by now. The unit is built as base, scale, name, so the
    // factor counts in pascals: "\"ABC\",250" defines ABC as 250 Pa. The first failure ends the
    // sequence, and steps already done are not undone.
    const sUserUnit& unit = UserUnit(message.GetIndex());
    message.SetParam(cMessage::Upper(GetUnitKeyword(UNIT_PASCAL)));
    if (!Run(unit.base, message).IsOk())
        return Reply("", false);
    message.SetParam(factor);
    if (!Run(unit.scale, message).IsOk())
        return Reply("", false);
    message.SetParam(name);
    return Reply("", Run(unit.name, message).IsOk());
}

const cResponse* cScpiCeCommand::DefineUnitQuery(cMessage& message)
{
    const int n = message.GetIndex();
    if (n < 1 || n > 2)
        return Fail(SCPI_SUFFIX_RANGE);
    const sUserUnit& unit = UserUnit(n);
    // Copied, because the scale query below writes its answer into the same m_response.
    const cResponse name = Run(unit.nameQuery, message);
    // A unit whose name cannot be read is still a successful reply, with this fixed text.
    if (!name.IsOk())
        return Reply("\"Invalid\", 0.000000 ");
    message.SetNumericFormat(FORMAT_FIXED_7_POINT);
    const cResponse scale = Run(unit.scaleQuery, message);
    // Without a scale the name is dropped too, and the reply is the bare zero.
    return Reply(scale.IsOk() ? "\"" + name.GetText() + "\", " + scale.GetText() : "0.000000");
}
