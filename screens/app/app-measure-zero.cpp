// The measurement screen's zero procedure. A gauge sensor is zeroed to 0
// with one press of its frame's zero button, an absolute one to a value
// typed on the screen's own keypad. The value must lie in the sensor's
// zero window; the zero then waits in the information box for seven new
// readings of its channel, so that the reading has settled, runs in the
// sensor manager, is written to the zero log and its result shown. With
// BARATRON_ZERO channel C is zeroed against the vacuum read on channel A,
// and its zero button acts only while that vacuum has held its band.
#include <cstdint>
#include <optional>
#include <string>

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/app/app-measure.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/channel-names.h"
#include "utility/error.h"
#include "utility/option.h"
#include "utility/timer.h"
#include "utility/units.h"

namespace {

constexpr TextId kZeroTextInformation = 16;
constexpr TextId kZeroTextChannel = 59;
constexpr TextId kZeroTextNewValue = 573;
constexpr TextId kZeroTextZeroing = 529;
constexpr TextId kZeroTextComplete = 532;
constexpr TextId kZeroTextUnable = 533;
constexpr TextId kZeroTextNotSaved = 536;

// The value typed: free form, at most seven characters.
constexpr int kZeroEntryType = 0;
constexpr unsigned kZeroEntryLength = 7;
constexpr int kZeroFocusDialog = 3;

// The zero window's limits widen by this share of the range span.
constexpr double kZeroWindowTolerance = 1e-7;
// New readings counted after arming; the next one completes the zero.
constexpr unsigned kZeroSettlingReadings = 6;

// The dialog that is the information box.
constexpr int kZeroInformationBox = 17;

// The band of channel A's vacuum that the zero of channel C needs, in
// mTorr, and the whole seconds it must have held.
constexpr unsigned kUnitMilliTorr = 27;
constexpr double kVacuumLowest = 550.0;
constexpr double kVacuumHighest = 650.0;
constexpr uint32_t kVacuumSettledSeconds = 3;

// Why channel C's zero waits, by vacuum state: the text, and the limit
// (mTorr) quoted after a mark, none for 0. Other states show text 242.
struct sVacuumReason {
    TextId text;
    const char* mark;
    double limit;
};
constexpr sVacuumReason kVacuumReasons[] = {
    {351, "", 0.0},       // no BARATRON_ZERO
    {761, "\n>", 650.0},  // too high
    {760, "\n<", 600.0},  // too low: the level a user should reach
    {762, "", 0.0},       // unstable
};
constexpr TextId kVacuumReasonOther = 242;

// Program-wide, as there is one zero at a time: the readings counted
// towards it, the vacuum state shown last, and the stopwatch of A's time in
// the band (started at its first use).
unsigned g_zeroReadings = 0;
int g_lastVacuumState = cAppMeasure::VACUUM_GOOD;
std::optional<cTimer> g_vacuumStopwatch;
cTimer& VacuumStopwatch()
{
    if (!g_vacuumStopwatch)
        g_vacuumStopwatch.emplace();
    return *g_vacuumStopwatch;
}

// Held down while touched, every press running the down-state command.
constexpr ButtonFlags kZeroButtonHold = {true, false, false, false, false};

void ZeroShowColours(cGTextWindow& window, const ColourSet& colours)
{
    if (ColourDiffers(window.GetColours().text, colours.text))
        window.SetColours(colours);
}

} // namespace

bool cAppMeasure::IsInZeroWindow(double value, double lower, double upper, double span)
{
    const double tolerance = span * kZeroWindowTolerance;
    return lower - tolerance <= value && value <= upper + tolerance;
}

void cAppMeasure::ClearZero() { m_pendingZero = sPendingZero(); }

void cAppMeasure::LockZeroButtons(bool lock)
{
    for (sMeasureFrame& frame : m_frames)
        if (lock)
            frame.zeroButton.Disable();
        else
            frame.zeroButton.Enable();
}

const cResponse* cAppMeasure::OpenInformationBox(cMessage& box, int okCommand)
{
    cCommand* command = cCommand::Instance();
    box.SetIndex(kZeroTextInformation);
    command->Execute(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, box);
    box.SetIndex(okCommand);
    command->Execute(CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, box);
    box.SetIndex(CMD_NONE);
    command->Execute(CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, box);
    command->Execute(CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, box);
    return command->Execute(CMD_INPUT_INFORMATION, box);
}

// ---- arming ----

const cResponse* cAppMeasure::OnNumeric(cMessage& message)
{
    TakeMessage(message);
    const auto putUp = [](auto& button) {
        if (!button.IsDown())
            return;
        button.SetState(cGButton::kUp);
        button.Draw(false);
    };
    const int asking = message.GetIndex();
    for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
        sMeasureFrame& frame = m_frames[slot];
        if (slot != asking)
            putUp(frame.zeroButton);
        putUp(frame.unitsButton);
        putUp(frame.channelButton);
        for (cGIconButton& line : frame.lines)
            putUp(line);
    }
    const unsigned channel = static_cast<unsigned>(message.GetChannel());
    m_zeroKeypad.Reset();
    m_zeroKeypad.SetTitle(kZeroTextNewValue);
    m_zeroKeypad.SetType(kZeroEntryType);
    m_zeroKeypad.SetMaxLength(kZeroEntryLength);
    cGIconWindow& range = m_zeroKeypad.RangeWindow();
    range.SetText(0);
    AttachTextFunctor(range, this, &cAppMeasure::ZeroMinText, channel);
    range.SetTextStyle(TextStyleFont1Left(), 0);
    AddTextFunctor(range, this, &cAppMeasure::ZeroMaxText, channel);
    range.SetTextStyle(TextStyleFont1Right(), 1);
    m_zeroKeypad.SetCommands(CMD_NONE, CMD_APP_MEASURE_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    cGWinCollection::SetFocus(&m_zeroKeypad, kZeroFocusDialog);
    m_zeroKeypad.Draw(false);
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppMeasure::OnNumericDone(cMessage& message) { return Zero(message); }

const cResponse* cAppMeasure::Zero(cMessage& message)
{
    // The commands below may reuse the message handed in.
    const cMessage incoming = message;
    TakeMessage(incoming);
    m_message.SetUnitsFrom(UNIT_BASE);
    m_message.SetUnitsTo(UNIT_DISPLAY0);
    const double lower = Ask(QRY_MIN_ZERO_PRESS, m_message)->GetDouble();
    const double upper = Ask(QRY_MAX_ZERO_PRESS, m_message)->GetDouble();
    const double span = Ask(QRY_RANGEMAX, m_message)->GetDouble() - Ask(QRY_RANGEMIN, m_message)->GetDouble();
    // Text that is no number reads 0.
    if (!IsInZeroWindow(incoming.GetFieldDouble(0), lower, upper, span)) {
        m_response = RESPONSE_FAIL;
        return &m_response;
    }

    ClearZero();
    m_pendingZero.channel = incoming.GetChannel();
    m_message.Reset();
    m_message.SetChannel(m_pendingZero.channel);
    m_message.SetIndex2(kZeroTextZeroing);
    cMString label = cLanguage::Text(kZeroTextChannel);
    label += cLanguage::Text(kTextBlank);
    label += cLanguage::Text(ChannelNameTextId(m_pendingZero.channel));
    m_message.SetLabel(label);
    OpenInformationBox(m_message, CMD_NONE);
    m_pendingZero.label = m_message.GetLabel();
    m_pendingZero.valueText = incoming.GetParam();
    m_pendingZero.pending = true;
    LockZeroButtons(true);
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// ---- counting and completing ----

void cAppMeasure::ForgetZero()
{
    g_zeroReadings = 0;
    g_lastVacuumState = VACUUM_GOOD;
    g_vacuumStopwatch.reset();
}

void cAppMeasure::CountZeroReading(int channel)
{
    if (!m_pendingZero.pending || channel != m_pendingZero.channel)
        return;
    if (g_zeroReadings < kZeroSettlingReadings) {
        ++g_zeroReadings;
        return;
    }
    g_zeroReadings = 0;
    CompleteZero();
}

void cAppMeasure::CompleteZero()
{
    m_pendingZero.pending = false;
    cMessage zero;
    zero.SetChannel(m_pendingZero.channel);
    if (cOption::IsInstalled(OPTION_BARATRON_ZERO) && m_pendingZero.channel == kChannelC) {
        // Channel A's vacuum in channel C's unit is what C reads.
        cMessage vacuum;
        vacuum.SetChannel(kChannelA);
        vacuum.SetUnitsFrom(UNIT_BASE);
        vacuum.SetUnitsTo(static_cast<int>(GetActiveUnit(kChannelC, 0)));
        vacuum.SetNumericFormat(FORMAT_EXP_5);
        m_pendingZero.valueText = Ask(QRY_PRESSURE, vacuum)->GetText();
    }
    zero.SetParam(m_pendingZero.valueText);
    // The dispatcher converts the value from the display unit to the base.
    zero.SetUnitsFrom(UNIT_DISPLAY0);
    zero.SetUnitsTo(UNIT_BASE);
    const cResponse* zeroing = Ask(CMD_ZERO_AND_SAVE, zero);
    const bool zeroed = zeroing->IsOk();
    // A zero the module uses without having saved it is no zero done, and
    // no zero undone either.
    const bool unsaved = IsNotSavedInModule(*zeroing);
    zero.SetUnitsTo(kUnitsNoConversion);
    if (zeroed)
        m_zeroLog.Add(ZeroLogLine());
    zero.SetIndex2(zeroed ? kZeroTextComplete : unsaved ? kZeroTextNotSaved : kZeroTextUnable);
    zero.SetLabel(m_pendingZero.label);
    OpenInformationBox(zero, CMD_APP_MEASURE_ZERO_OK);
    ClearZero();
    LockZeroButtons(false);
}

// The serial numbers of A and C, C's zero offset and unit, the value zeroed
// to and C's unit again: the line names A and C whatever channel was zeroed.
std::string cAppMeasure::ZeroLogLine()
{
    cMessage query;
    const auto reply = [&](int id, int channel) {
        query.SetChannel(channel);
        return Ask(id, query)->GetText();
    };
    const std::string serialA = reply(QRY_XDSN, kChannelA);
    const std::string serialC = reply(QRY_XDSN, kChannelC);
    query.SetUnitsFrom(UNIT_BASE);
    query.SetUnitsTo(UNIT_DISPLAY0);
    query.SetNumericFormat(FORMAT_EXP_5);
    const std::string offset = reply(QRY_ZERO, kChannelC);
    query.SetUnitsTo(kUnitsNoConversion);
    const std::string unit = reply(QRY_UNITS, kChannelC);
    // Reply texts end at their first line end.
    return serialA + "," + serialC + ",ZOFFS," + offset + "," + unit + ",VAC," + m_pendingZero.valueText + "," +
           unit;
}

const cResponse* cAppMeasure::OnZeroOk(cMessage& message)
{
    TakeMessage(message);
    m_response.Clear();
    cCommand* command = cCommand::Instance();
    command->Execute(CMD_APP_MEASURE_RESET, m_message);
    m_message.SetIndex(0);
    command->Execute(CMD_INPUT_MENU, m_message);
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cAppMeasure::OnZeroLogClear(cMessage&)
{
    m_response.Clear();
    m_zeroLog.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// The index is taken unsigned: a negative one answers as one past the log.
const cResponse* cAppMeasure::QueryZeroLog(cMessage& message)
{
    m_response.Clear();
    m_response.SetText(m_zeroLog.GetEntry(static_cast<uint32_t>(message.GetIndex())));
    m_response.SetNumber(message.GetIndex());
    m_response.SetOk(true);
    return &m_response;
}

// ---- the range line of the keypad ----

const cMString* cAppMeasure::ZeroMinText(bool, unsigned channel)
{
    static cMString text;
    text = cLanguage::Text(kTextDown);
    text += ZeroLimitText(QRY_MIN_ZERO_PRESS, channel);
    return &text;
}

const cMString* cAppMeasure::ZeroMaxText(bool, unsigned channel)
{
    static cMString text;
    text = ZeroLimitText(QRY_MAX_ZERO_PRESS, channel);
    text += cLanguage::Text(kTextUp);
    return &text;
}

// A limit of the zero window in the channel's display unit and decimals.
cMString cAppMeasure::ZeroLimitText(int query, unsigned channel)
{
    cMessage& message = TextMessage(channel);
    message.SetUnitsFrom(UNIT_BASE);
    message.SetUnitsTo(UNIT_DISPLAY0);
    message.SetNumericFormat(Ask(QRY_DECPT, message)->GetInt());
    const cMString limit(Ask(query, message)->GetText());
    message.SetUnitsTo(kUnitsNoConversion);
    return limit;
}

// ---- the vacuum of channel A (BARATRON_ZERO) ----

double cAppMeasure::VacuumPressure()
{
    cMessage query;
    query.SetSource(SOURCE_LOCAL);
    query.SetChannel(kChannelA);
    query.SetNumericFormat(FORMAT_EXP_7);
    return Ask(QRY_PRESSURE, query)->GetDouble();
}

int cAppMeasure::GetVacuumState()
{
    if (!cOption::IsInstalled(OPTION_BARATRON_ZERO))
        return VACUUM_NONE;
    const double mTorr = cCommand::ConvertUnits(kChannelA, UNIT_BASE, kUnitMilliTorr, VacuumPressure());
    cTimer& stopwatch = VacuumStopwatch();
    if (mTorr < kVacuumLowest) {
        stopwatch.Start();
        return VACUUM_TOO_LOW;
    }
    if (mTorr > kVacuumHighest) {
        stopwatch.Start();
        return VACUUM_TOO_HIGH;
    }
    return stopwatch.ElapsedSeconds() > kVacuumSettledSeconds ? VACUUM_GOOD : VACUUM_UNSTABLE;
}

bool cAppMeasure::IsVacuumInTolerance()
{
    cMessage query;
    query.SetChannel(kChannelC);
    query.SetParam(VacuumPressure());
    return Ask(QRY_IN_TOLERANCE, query)->GetFieldBool(0);
}

bool cAppMeasure::IsInformationBoxOpen()
{
    return Ask(QRY_CURRENT_INPUT, cMessage())->GetInt() == kZeroInformationBox;
}

void cAppMeasure::ShowVacuum(int channel)
{
    if (channel != kChannelA && channel != kChannelC)
        return;
    const int state = GetVacuumState();
    const unsigned hue = static_cast<unsigned>(channel);
    if (channel == kChannelA) {
        ZeroShowColours(FindReadingWindow(channel),
                        state == VACUUM_GOOD ? ChannelReadingColoursGreen(hue) : ChannelReadingColours(hue));
        return;
    }
    bool changed = false;
    if (state == VACUUM_GOOD) {
        g_lastVacuumState = VACUUM_GOOD;
        ZeroShowColours(FindReadingWindow(channel),
                        IsVacuumInTolerance() ? ChannelValueColours(hue) : ChannelReadingColoursAmber(hue));
        for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
            cGIconButton& zero = m_frames[slot].zeroButton;
            if (!ShowsChannel(slot, kChannelC) || !ColourSetEquals(zero.GetColours(), ColoursDimmed()))
                continue;
            // The zero of channel C is open again: a gauge zero at every press.
            zero.SetColours(ChannelButtonColours(hue));
            m_message.SetChannel(kChannelC);
            zero.SetFlags(kZeroButtonHold);
            m_message.SetParam(0.0);
            zero.SetPressCommand(CMD_NONE, m_message, cGButton::kUp);
            zero.SetPressCommand(CMD_APP_MEASURE_ZERO, m_message, cGButton::kDown);
            m_message.SetParam("");
            if (IsInformationBoxOpen())
                cCommand::Instance()->Execute(CMD_INPUT_MENU, m_message);
            changed = true;
        }
    } else {
        for (int slot = FirstSlot(); slot < EndSlot(); ++slot) {
            if (!ShowsChannel(slot, kChannelC))
                continue;
            if (state != g_lastVacuumState) {
                g_lastVacuumState = state;
                if (IsInformationBoxOpen()) {
                    cMessage reason;
                    reason.SetIndex(state);
                    OnZeroOutOfRange(reason);
                }
            }
            cGIconButton& zero = m_frames[slot].zeroButton;
            if (ColourSetEquals(zero.GetColours(), ColoursDimmed()))
                continue;
            // A press tells why the zero waits.
            zero.SetColours(ColoursDimmed());
            zero.SetFlags(kZeroButtonHold);
            m_message.SetChannel(kChannelC);
            m_message.SetIndex(state);
            zero.SetPressCommand(CMD_APP_MEASURE_ZERO_OUT_OF_RANGE, m_message, cGButton::kDown);
            m_message.SetIndex(0);
            zero.SetPressCommand(CMD_INPUT_MENU, m_message, cGButton::kUp);
            changed = true;
        }
    }
    if (changed)
        FindZeroButton(kChannelC).Draw(false);
}

const cResponse* cAppMeasure::OnZeroOutOfRange(cMessage& message)
{
    const int state = message.GetIndex();
    constexpr unsigned kReasons = sizeof kVacuumReasons / sizeof kVacuumReasons[0];
    const bool known = static_cast<unsigned>(state) < kReasons;
    cMessage box;
    box.SetIndex2(known ? kVacuumReasons[state].text : kVacuumReasonOther);
    if (known && kVacuumReasons[state].limit > 0.0) {
        cMessage query;
        query.SetChannel(kChannelA);
        const int decimals = cResponse::LimitDecimals(Ask(QRY_DECPT, query)->GetInt());
        const double limit =
            cCommand::ConvertUnits(kChannelA, kUnitMilliTorr, UNIT_DISPLAY0, kVacuumReasons[state].limit);
        const std::string unit = Ask(QRY_UNITS, query)->GetText();
        box.SetLabel(cMString(kVacuumReasons[state].mark + cResponse::FormatNumber(SOURCE_LOCAL, decimals, limit) +
                              " " + unit));
    }
    m_response = *OpenInformationBox(box, CMD_NONE);
    return &m_response;
}
