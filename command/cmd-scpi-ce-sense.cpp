// The PACE-emulation handlers of fixed replies, of readings and sensing
// (SENSe:...) and of calibration (CALibration:..., SYSTem:PASSword:...).
// A handler that runs internal commands keeps the last one's response
// unless it says otherwise.
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/cmd-scpi-ce.h"
#include "command/command.h"
#include "command/head-units.h"
#include "language/language.h"
#include "utility/calibration-code.h"
#include "utility/head-correction.h"
#include "utility/units.h"

namespace {

// Doubles as the idle state of a message: handlers that convert set it as the target unit again
// after their run, so the conversion does not cling to the message.
constexpr int32_t kSenseNoConversion = static_cast<int32_t>(UNIT_NONE);
constexpr int32_t kBar = static_cast<int32_t>(UNIT_BAR);
constexpr int32_t kDisplayUnit = static_cast<int32_t>(UNIT_DISPLAY0);
constexpr int32_t kBaseUnit = static_cast<int32_t>(UNIT_BASE);
constexpr int32_t kFormat = FORMAT_FIXED_7_POINT;

// The fixed replies, by parser code.
struct sFixedReply {
    int code;
    const char* text;
};
// Each code that BuildCustomMap routes to Fixed needs a row here, otherwise the host gets a failed
// empty reply. The rows with empty text acknowledge a command without running anything.
constexpr sFixedReply kFixedReplies[] = {
    {69, "0"},   {70, "0"},   {71, "0"},        {72, "256"}, {73, "0"},         {74, "0"},  {4, "*STB 0"},
    {3, "*ESR 0"}, {82, "0"}, {98, "1"},        {111, "1"},  {113, "BAS"},      {124, "VENT, 0.0"},
    {126, "COMM"}, {127, "0"}, {128, "0"},      {129, "0"},  {10, ""},          {15, ""},   {16, ""},
    {36, ""},
};

// The gas names of the head correction (dry air, nitrogen).
constexpr TextId kDryAirText = 616;
constexpr TextId kNitrogenText = 615;
// The gases a host may name, and what the head correction takes for each
// (nothing for helium).
struct sHeadGas {
    const char* word;
    // Sent as the parameter of CMD_HEADPRESSUREGASTYPE; nullptr marks a gas that is recognised but
    // refused.
    const char* gas;
};
// Head takes the first row whose word occurs anywhere in the host's token, so "DRY AIR" finds
// "AIR", and a token holding two of the words goes to the earlier row.
constexpr sHeadGas kHeadGases[] = {{"AIR", "DRY AIR"}, {"NITROGEN", "NITROGEN"}, {"HELIUM", nullptr}};

// The number of auxiliary displays.
constexpr int kAuxiliaryDisplays = 3;

bool Holds(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

cCommand* SenseBus() { return cCommand::Instance(); }

} // namespace

const cResponse* cScpiCeCommand::Fixed(cMessage& message)
{
    for (const sFixedReply& reply : kFixedReplies)
        if (reply.code == message.GetParserCode())
            return Reply(reply.text);
    return Reply("", false);
}

// ---------------------------------------------------------------------------
// Readings

const cResponse* cScpiCeCommand::Pressure(cMessage& message)
{
    m_response.Clear();
    message.SetNumericFormat(kFormat);
    message.SetUnitsFrom(kBar);
    // Read when the handler runs, not when the line is converted, so a unit command that ran
    // earlier in the same line already decides the unit of this reading.
    message.SetUnitsTo(m_currentUnit);
    Run(QRY_PRESSURE, message);
    message.SetUnitsTo(kSenseNoConversion);
    return &m_response;
}

const cResponse* cScpiCeCommand::Slew(cMessage& message)
{
    m_response.Clear();
    message.SetNumericFormat(kFormat);
    // Rates are converted from the base unit, whereas Pressure and OffsetQuery start from bar; the
    // source unit has to fit the query that is run.
    message.SetUnitsFrom(kBaseUnit);
    message.SetUnitsTo(m_currentUnit);
    Run(QRY_RATE, message);
    message.SetUnitsTo(kSenseNoConversion);
    return &m_response;
}

const cResponse* cScpiCeCommand::Barometer(cMessage& message)
{
    m_response.Clear();
    message.SetNumericFormat(kFormat);
    message.SetUnitsFrom(kBaseUnit);
    message.SetUnitsTo(m_currentUnit);
    Run(QRY_BARO_PRESS, message);
    message.SetUnitsTo(kSenseNoConversion);
    return &m_response;
}

const cResponse* cScpiCeCommand::ResolutionQuery(cMessage& message) { return &Run(QRY_RES, message); }

const cResponse* cScpiCeCommand::Resolution(cMessage& message) { return &Run(CMD_RES, message); }

const cResponse* cScpiCeCommand::OffsetQuery(cMessage& message)
{
    m_response.Clear();
    message.SetNumericFormat(kFormat);
    message.SetUnitsFrom(kBar);
    // The offset is exchanged in the display unit, not in m_currentUnit as the readings are.
    // Offset uses the same pair the other way round, so a value read here can be written back.
    message.SetUnitsTo(kDisplayUnit);
    Run(QRY_TARE, message);
    message.SetUnitsTo(kSenseNoConversion);
    return &m_response;
}

const cResponse* cScpiCeCommand::Offset(cMessage& message)
{
    m_response.Clear();
    message.SetNumericFormat(kFormat);
    // Here the conversion applies to the host's parameter on its way in: display unit to bar, the
    // reverse of OffsetQuery.
    message.SetUnitsFrom(kDisplayUnit);
    message.SetUnitsTo(kBar);
    Run(CMD_TARE_VALUE, message);
    message.SetUnitsTo(kSenseNoConversion);
    return &m_response;
}

const cResponse* cScpiCeCommand::OffsetState(cMessage& message)
{
    m_response.Clear();
    // The parameter is an on/off state, so both units are cleared to keep it from being scaled
    // like a pressure.
    message.SetUnitsFrom(kSenseNoConversion);
    message.SetUnitsTo(kSenseNoConversion);
    return &Run(CMD_TARE_EN, message);
}

const cResponse* cScpiCeCommand::OffsetStateQuery(cMessage& message)
{
    message.SetUnitsFrom(kSenseNoConversion);
    message.SetUnitsTo(kSenseNoConversion);
    const bool on = Run(QRY_TARE_EN, message).GetFieldBool(0);
    // State and result are both taken before Reply, which clears m_response and would wipe them.
    const bool ok = m_response.IsOk();
    return Reply(on ? "1" : "0", ok);
}

// ---------------------------------------------------------------------------
// Filter

const cResponse* cScpiCeCommand::BandQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kSenseNoConversion);
    message.SetNumericFormat(kFormat);
    return &Run(QRY_WINDOW, message);
}

const cResponse* cScpiCeCommand::FrequencyQuery(cMessage& message)
{
    m_response.Clear();
    message.SetUnitsTo(kSenseNoConversion);
    message.SetNumericFormat(kFormat);
    return &Run(QRY_FILTERFREQ, message);
}

const cResponse* cScpiCeCommand::Band(cMessage& message)
{
    // Whatever made the command fail, the host sees one error, SCPI_MISMATCH_1; only a success
    // passes the command's own response on.
    return Run(CMD_WINDOW, message).IsOk() ? &m_response : Fail(SCPI_MISMATCH_1);
}

const cResponse* cScpiCeCommand::Frequency(cMessage& message)
{
    return Run(CMD_FILTERFREQ, message).IsOk() ? &m_response : Fail(SCPI_MISMATCH_1);
}

// ---------------------------------------------------------------------------
// Head correction

const cResponse* cScpiCeCommand::HeadStateQuery(cMessage& message)
{
    m_response.Clear();
    // The sensor selection is raised for this one command and dropped again straight after, so it
    // does not stay on the message. HeadState does the same.
    message.SetSensorSelected(true);
    const bool on = Run(QRY_HEADEN, message).GetFieldBool(0);
    message.SetSensorSelected(false);
    return Reply(on ? "1" : "0");
}

const cResponse* cScpiCeCommand::HeadState(cMessage& message)
{
    m_response.Clear();
    message.SetSensorSelected(true);
    Run(CMD_HEADEN, message);
    message.SetSensorSelected(false);
    return Reply("");
}

// The gas set for the head correction and the height, in centimetres with
// the metric flag, else in inches.
const cResponse* cScpiCeCommand::HeadQuery(cMessage& message)
{
    m_response.Clear();
    // Any gas type other than GAS_DRY_AIR is reported as nitrogen.
    const bool dryAir = SenseBus()->Execute(QRY_HEADPRESSUREGASTYPE, message)->GetNumber() == cHeadCorrection::GAS_DRY_AIR;
    // A scratch response, used only for its upper-casing and trimming of the language text.
    cResponse name;
    name.SetText(cLanguage::GetText(0, dryAir ? kDryAirText : kNitrogenText));
    const std::string gas = name.GetTextUpperTrimmed();
    if (gas.empty())
        return Reply("", false);
    // The height is converted from the unit of the head limit to the host's centimetres or inches.
    // The kind is set to length because these units are not pressures.
    message.SetUnitsFrom(static_cast<int32_t>(HeadUnitOf(message, HEAD_LIMIT_HEIGHT)));
    message.SetUnitsTo(static_cast<int32_t>(HeightUnit()));
    message.SetUnitsKind(static_cast<int32_t>(UNIT_KIND_LENGTH));
    message.SetNumericFormat(kFormat);
    Run(QRY_HEADHEIGHT, message);
    message.SetUnitsTo(kSenseNoConversion);
    // The whole text is put together before Reply is entered, so clearing m_response there does
    // not lose the height.
    return Reply(gas + ", " + m_response.GetText());
}

// The gas (dry air or nitrogen; the instrument has no helium correction) and
// the height; a gas it cannot take changes nothing.
const cResponse* cScpiCeCommand::Head(cMessage& message)
{
    m_response.Clear();
    const std::vector<std::string> tokens = Tokens(message);
    // Gas and height are both required: "AIR" alone gives one token and is refused before anything
    // is changed.
    if (tokens.size() < 2)
        return Fail(SCPI_MISMATCH_1);
    const std::string gas = cMessage::Trim(cMessage::Upper(tokens[0]));
    const sHeadGas* known = nullptr;
    for (const sHeadGas& row : kHeadGases)
        if (!known && Holds(gas, row.word))
            known = &row;
    double number = 0.0;
    // A number in place of the gas name gets its own error: "5" gives SCPI_NOT_IN_UNION, "ARGON"
    // gives SCPI_MISMATCH_1.
    if (!known)
        return Fail(ReadsAsNumber(gas, number) ? SCPI_NOT_IN_UNION : SCPI_MISMATCH_1);
    // Helium fails without an SCPI error being pushed here, and before the height is read or set.
    if (!known->gas)
        return Reply("", false);

    double height = 0.0;
    if (!ReadsAsNumber(tokens[1], height))
        return Fail(SCPI_MISMATCH_2);
    // The height goes first because it can still be refused; the gas is then left as it was. With
    // the metric flag, "AIR, 12.5" sets 12.5 centimetres, converted to the unit of the head limit,
    // and then "DRY AIR".
    message.SetParam(height);
    message.SetUnitsFrom(static_cast<int32_t>(HeightUnit()));
    message.SetUnitsTo(static_cast<int32_t>(HeadUnitOf(message, HEAD_LIMIT_HEIGHT)));
    message.SetUnitsKind(static_cast<int32_t>(UNIT_KIND_LENGTH));
    if (!Run(CMD_HEADHEIGHT, message).IsOk())
        return Fail(SCPI_MISMATCH_2);
    // The same message is reused with a new parameter for each step: first the medium, then the
    // gas. The host receives the response of the gas command.
    message.SetParam("GAS");
    Run(CMD_HEADPRESSUREMED, message);
    message.SetParam(known->gas);
    return &Run(CMD_HEADPRESSUREGASTYPE, message);
}

// ---------------------------------------------------------------------------
// Auxiliary displays ([n] is the message's index)

const cResponse* cScpiCeCommand::AuxiliaryQuery(cMessage& message)
{
    const int n = message.GetIndex();
    // The index goes on unchanged here, 1 to 3, unlike in the two function handlers below, which
    // count from 0.
    if (n < 1 || n > kAuxiliaryDisplays)
        return Fail(SCPI_SUFFIX_RANGE);
    message.SetNumericFormat(kFormat);
    Run(QRY_AUXILIARY_DISPLAY_READING, message);
    // Once the index is in range the query counts as successful, whatever result the reading
    // itself had.
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScpiCeCommand::AuxiliaryFunction(cMessage& message)
{
    const int n = message.GetIndex();
    if (n < 1 || n > kAuxiliaryDisplays)
        return Fail(SCPI_SUFFIX_RANGE);
    // The host counts displays from 1 and the internal command from 0, so display 3 becomes index
    // 2. The range check must come first, as it works on the host's number.
    message.SetIndex(n - 1);
    return Run(CMD_AUXDISP, message).IsOk() ? &m_response : Fail(SCPI_SYNTAX);
}

const cResponse* cScpiCeCommand::AuxiliaryFunctionQuery(cMessage& message)
{
    const int n = message.GetIndex();
    if (n < 1 || n > kAuxiliaryDisplays)
        return Fail(SCPI_SUFFIX_RANGE);
    message.SetIndex(n - 1);
    return &Run(QRY_AUXDISP, message);
}

// ---------------------------------------------------------------------------
// Calibration

const cResponse* cScpiCeCommand::AutoZero(cMessage& message)
{
    message.SetUnitsFrom(kDisplayUnit);
    message.SetUnitsTo(kBaseUnit);
    // A calibration lock is lifted for the zero command and put back afterwards. If it was not
    // set, it is left alone, so the handler ends with the lock as it found it.
    const bool locked = SenseBus()->Execute(QRY_CALDISABLE, message)->GetFieldBool(0);
    // The lock commands get a message of their own, because setting "FALSE" on the host's message
    // would overwrite the parameter that chooses between start and abort below.
    cMessage lock;
    lock.SetSource(message.GetSource());
    lock.SetChannel(message.GetChannel());
    if (locked) {
        lock.SetParam("FALSE");
        SenseBus()->Execute(CMD_CALDISABLE, lock);
    }
    // A true first field starts the zero, a false one aborts it. The response is copied so that
    // the host gets this result and not that of the relocking that follows.
    const cResponse reply = Run(message.GetFieldBool(0) ? CMD_AZERO : CMD_AZERO_ABORT, message);
    if (locked) {
        lock.SetParam("TRUE");
        SenseBus()->Execute(CMD_CALDISABLE, lock);
    }
    m_response = reply;
    return &m_response;
}

const cResponse* cScpiCeCommand::AutoZeroQuery(cMessage& message)
{
    // The answer means "still running": "0" once the status text contains COMPLETE, "1" for any
    // other status.
    const bool complete = Holds(Run(QRY_AZERO, message).GetTextUpper(), "COMPLETE");
    return Reply(complete ? "0" : "1");
}

const cResponse* cScpiCeCommand::PointsQuery(cMessage& message)
{
    m_response.Clear();
    // The number of points is given only while calibration is enabled; otherwise the host gets an
    // access error.
    if (SenseBus()->Execute(QRY_CALDISABLE, message)->GetFieldBool(0))
        return Fail(SCPI_ACCESS);
    message.SetSensorSelected(false);
    message.SetNumericFormat(FORMAT_FIXED_0);
    return Reply(SenseBus()->Execute(QRY_LINEARITY_POINTS, message)->GetText());
}

const cResponse* cScpiCeCommand::CalibrationValue(cMessage& message)
{
    m_response.Clear();
    return Reply("", SenseBus()->Execute(QRY_CALDISABLE, message)->GetFieldBool(0));
}

const cResponse* cScpiCeCommand::Accept(cMessage& message)
{
    const cResponse saved = Run(CMD_SAVE_CAL, message);
    // Calibration is locked again only after a successful save. After a failed one it stays
    // enabled, so the host can try again. The save result is copied first and is what the host
    // receives.
    if (saved.IsOk()) {
        message.SetParam("TRUE");
        SenseBus()->Execute(CMD_CALDISABLE, message);
    }
    m_response = saved;
    return &m_response;
}

const cResponse* cScpiCeCommand::EnableCalibration(cMessage& message)
{
    m_response.Clear();
    // The whole parameter line is compared, not a single token. The reply below is the same
    // whether or not the code matched; CalibrationStateQuery tells the host the resulting state.
    if (CalibrationEnableCode::Matches(message.GetParamLine())) {
        message.SetParam("FALSE");
        SenseBus()->Execute(CMD_CALDISABLE, message);
    }
    return Reply("");
}

const cResponse* cScpiCeCommand::CalibrationStateQuery(cMessage& message)
{
    m_response.Clear();
    // The internal flag says "disabled" and the host asks for "enabled", hence the inversion: a
    // set flag answers "0".
    return Reply(SenseBus()->Execute(QRY_CALDISABLE, message)->GetFieldBool(0) ? "0" : "1");
}
