/*
 * Shows the measurement settings of one channel as a list of buttons and lets them be changed.
 * Activate settles the channel, marks in m_shown which table rows it has and lets LayOutRows pack
 * those into the buttons from the top. From then on a button knows just its position, and RowAt
 * and PositionOf translate between position and table row by counting m_shown, so m_shown and the
 * buttons must change together. Drawing calls GetRowLabel and GetRowValue, which query through the
 * shared m_sensorMessage. The averaging row has its own keypad, opened by OnNumeric and finished
 * by OnNumericDone.
 */
#include "screens/app/app-sensor.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/channels.h"
#include "utility/filter.h"
#include "utility/log.h"
#include "utility/option.h"

namespace {

constexpr TextId kTextTransducer = 14;
constexpr IconId kIconTransducer = 82;

constexpr TextId kSensorTextEmpty = 1;
constexpr TextId kTextSeconds = 461;
constexpr TextId kSensorTextNewValue = 573;

// The averaging keypad: a decimal point and no sign, four characters, the
// window's range in seconds (the setting command checks it).
constexpr int kAveragingEntryType = 2;
constexpr unsigned kAveragingLength = 4;
constexpr double kAveragingMin = 0.0;
constexpr double kAveragingMax = cFilter::kMaxWindow;

constexpr int kSensorFocusDialog = 3;

// When a row takes a place in the list.
enum eSensorShow { SHOWS_ALWAYS, SHOWS_WITH_AVERAGING, SHOWS_OFF_COMPUTED, SHOWS_FOR_DELTA, SHOWS_FOR_BAUD };

// What a row's value is made of: its query's number or text id as a text
// of the catalogue, its reply as it comes, or seconds.
enum eSensorValue { VALUE_NONE, VALUE_NUMBER_TEXT, VALUE_TEXT_ID, VALUE_REPLY, VALUE_SECONDS };

// query and value form a pair: GetRowValue executes query and reads the reply with the getter that
// value selects, so changing one of them alone can ask the reply for a field it does not carry.
struct sSensorRow {
    TextId label;
    int command;  // run by a release while the row is down
    int index;    // the command's index; the auxiliary line asked for
    char key;
    eSensorShow shows;
    int query;
    eSensorValue value;
};

// The row number is the row's kind (cAppSensor::eRow).
constexpr sSensorRow kSensorRows[cAppSensor::kRows] = {
    {59, CMD_INPUT_CHANNEL, 0, '!', SHOWS_ALWAYS, QRY_CHAN_TO_TEXT, VALUE_NUMBER_TEXT},   // Channel
    {0, CMD_NONE, 0, '@', SHOWS_ALWAYS, CMD_NONE, VALUE_NONE},                             // the gap
    {439, CMD_INPUT_FILTER, 0, 'f', SHOWS_ALWAYS, QRY_FIXFILT, VALUE_NUMBER_TEXT},        // Filter
    {440, CMD_APP_SENSORS_NUMERIC, 3, 'a', SHOWS_WITH_AVERAGING, QRY_AVGFILT, VALUE_SECONDS},  // Averaging Filter
    {445, CMD_INPUT_RESOLUTION, 0, '#', SHOWS_ALWAYS, QRY_RES, VALUE_REPLY},              // Resolution
    {46, CMD_INPUT_AUXDISP, 0, '$', SHOWS_ALWAYS, QRY_AUXDISP, VALUE_TEXT_ID},            // Auxiliary Display 1
    {47, CMD_INPUT_AUXDISP, 1, '%', SHOWS_ALWAYS, QRY_AUXDISP, VALUE_TEXT_ID},            // Auxiliary Display 2
    {48, CMD_INPUT_AUXDISP, 2, '^', SHOWS_ALWAYS, QRY_AUXDISP, VALUE_TEXT_ID},            // Auxiliary Display 3
    {526, CMD_INPUT_CALDISP, 0, '&', SHOWS_OFF_COMPUTED, QRY_CALDISP, VALUE_TEXT_ID},     // Cal Function
    {109, CMD_INPUT_DELTAF, 0, 'd', SHOWS_FOR_DELTA, QRY_DELTAF, VALUE_TEXT_ID},          // Delta Function
    {491, CMD_INPUT_BAUD, 0, 'b', SHOWS_FOR_BAUD, QRY_REMOTE_SENSOR_BAUD, VALUE_REPLY},   // Baud
};

const sSensorRow& SensorRow(cAppSensor::eRow row) { return kSensorRows[static_cast<unsigned>(row)]; }

bool Installed(int option) { return cOption::GetInstance()->IsSet(option); }

// Channel and options alone decide. Channel C with OPTION_BARATRON_ZERO gets both the cal row and
// the baud row; the computed channel loses the cal row and gains the delta row unless OPTION_ADTS
// is set.
bool SensorRowShows(eSensorShow shows, int channel)
{
    switch (shows) {
    case SHOWS_ALWAYS:
        return true;
    case SHOWS_WITH_AVERAGING:
        return Installed(OPTION_AVGFILTER);
    case SHOWS_OFF_COMPUTED:
        return channel != kChannelComputed;
    case SHOWS_FOR_DELTA:
        return channel == kChannelComputed && !Installed(OPTION_ADTS);
    case SHOWS_FOR_BAUD:
        return channel == kChannelC && Installed(OPTION_BARATRON_ZERO);
    }
    return false;
}

// A limit of the averaging keypad as the screen writes numbers, trimmed.
cMString AveragingLimit(double seconds)
{
    return cMString(cMessage::Trim(cResponse::FormatNumber(SOURCE_LOCAL, FORMAT_FIXED_1, seconds)).c_str());
}

} // namespace

// The buttons leave here without texts or commands and m_shown is all false, so RowAt finds no row
// until Activate has run once.
cAppSensor::cAppSensor(const WindowAttributes& attributes)
    : cAppBase(attributes),
      m_rowsPanel(StyleAppPanel()),
      m_rows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 2, 2, 0, 4), 0),
      m_keypad(StyleSideArea())
{
    SetTitleIcon(kIconTransducer);
    SetTitleText(kTextTransducer);
    m_sensorMessage.SetSource(SOURCE_LOCAL);
    m_rowsPanel.SetColours(ColoursAmberText());
    m_rowsPanel.Add(&m_rows, 0);
    Add(&m_rowsPanel, 0);
    RegisterOnEveryChannel(this, CMD_APP_SENSORS_CHAN, &cAppSensor::OnChannel);
    RegisterOnEveryChannel(this, CMD_APP_SENSORS_RESET, &cAppSensor::OnReset);
    RegisterOnEveryChannel(this, CMD_APP_SENSORS_NUMERIC, &cAppSensor::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_SENSORS_NUMERIC_EX, &cAppSensor::OnNumericDone);
}

cAppSensor::~cAppSensor() { cCommand::Forget(this); }

// ---- Activation -------------------------------------------------------------

void cAppSensor::Activate(const cMessage& message)
{
    m_sensorMessage = message;
    m_sensorMessage.SetUnitsTo(kUnitsNoConversion);

    std::array<bool, kChannelCount> present{};
    int presentChannels = 0;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        m_sensorMessage.SetChannel(channel);
        present[static_cast<size_t>(channel)] = Ask(QRY_PRESENT)->GetFieldBool(0);
        presentChannels += present[static_cast<size_t>(channel)] ? 1 : 0;
    }
    m_channel = ChannelToShow(present);
    m_sensorMessage.SetChannel(m_channel);

    // Called directly, so its DCODE_RESET answer is dropped and nothing is drawn. Without it a
    // button left down would pass that state on to whichever row takes its position next.
    OnReset(m_sensorMessage);
    for (unsigned row = 0; row < kRows; ++row)
        m_shown[row] = SensorRowShows(kSensorRows[row].shows, m_channel);
    // m_shown must be complete by now, since LayOutRows skips rows by it and the text functions it
    // attaches look rows up in it.
    LayOutRows(presentChannels);

    m_sensorMessage.SetUnitsTo(kUnitsNoConversion);
    m_sensorMessage.SetSensorSelected(true);
    m_sensorMessage.SetSensor(0);
    m_sensorMessage.SetChannel(m_channel);
    m_rowsPanel.SetColours(ChannelPanelColours(static_cast<unsigned>(m_channel)));
}

// Tries the current channel first, then a replacement. With no options set, current channel 1
// absent and channels 2 and 3 present, the result is 2; with no channel present it is kChannelA.
int cAppSensor::ChannelToShow(const std::array<bool, kChannelCount>& present) const
{
    // Channel C under option 64 stays even when no sensor is there.
    if (m_channel == kChannelC && Installed(OPTION_BARATRON_ZERO))
        return m_channel;
    // OnChannel stores the message's channel as it comes, so the range test has to stand before
    // the array is indexed.
    if (m_channel >= 0 && m_channel < kChannelCount && present[static_cast<size_t>(m_channel)])
        return m_channel;
    // With OPTION_ADTS the replacement is fixed and does not depend on which sensors are present.
    if (Installed(OPTION_ADTS))
        return Installed(OPTION_PTQCONLY) ? kChannelB : kChannelA;
    for (int channel = 0; channel < kChannelCount; ++channel)
        if (present[static_cast<size_t>(channel)])
            return channel;
    return kChannelA;
}

// Walks the table with two counters: row names the table entry, position the button, and position
// moves on only for shown rows. Without OPTION_AVGFILTER on channel A, rows 0, 1 and 2 take
// positions 0, 1 and 2, row 3 is skipped and row 4 (resolution) lands on position 3.
void cAppSensor::LayOutRows(int presentChannels)
{
    const unsigned channel = static_cast<unsigned>(m_channel);
    // A copy, so that the index and parameter set per row below do not end up in m_sensorMessage,
    // which the value queries use.
    cMessage command = m_sensorMessage;
    command.SetChannel(m_channel);
    unsigned position = 0;
    for (unsigned row = 0; row < kRows; ++row) {
        if (!m_shown[row])
            continue;
        const sSensorRow& record = kSensorRows[row];
        cGIconButton* button = m_rows.GetButton(position, 0);
        // The functors are given the position and not the row; RowAt turns it back into a row at
        // draw time.
        AttachTextFunctor(*button, this, &cAppSensor::GetRowLabel, position);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppSensor::GetRowValue, position);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        button->SetTextTransparent(true);
        m_rows.SetButtonId(position, 0, record.key);
        // A release that selects the row runs its own command; one on a row
        // that is up brings the menu back on this screen's item.
        command.SetParam(cLanguage::EnglishText(record.label));
        command.SetIndex(record.index);
        button->SetReleaseCommand(record.command, command, cGButton::kDown);
        command.SetIndex(kScreenId);
        button->SetReleaseCommand(CMD_INPUT_MENU, command, cGButton::kUp);

        // Buttons are reused between layouts, so a hide or disable left from the previous channel
        // is undone before this row's own state is decided.
        button->Show();
        button->Enable();
        m_rows.SetButtonColours(position, 0, ChannelButtonColours(channel));
        if (row == ROW_GAP) {
            // The gap is hidden but still counted by the increment below, so position 1 stays
            // empty on the screen.
            button->Hide();
        } else if (row == ROW_CHANNEL && presentChannels < 2) {
            button->Disable();
            m_rows.SetButtonColours(position, 0, ChannelPanelColours(channel));
        } else if (row == ROW_CAL_FUNCTION && Installed(OPTION_BARATRON_ZERO)) {
            // Keeps its place, so the baud row of channel C shows below a gap.
            m_rows.SetButtonColours(position, 0, ChannelPanelColours(channel));
            button->Disable();
            button->Hide();
        }
        ++position;
    }
    // Positions past the last shown row may still hold rows of a longer earlier layout; with nine
    // rows shown, positions 9 and 10 are hidden.
    for (; position < kRows; ++position)
        m_rows.GetButton(position, 0)->Hide();
    // Activate took the index over from its caller's message; the queries of all but the auxiliary
    // rows send it as it stands, so it is cleared before the first draw.
    m_sensorMessage.SetIndex(0);
}

// ---- Events -------------------------------------------------------------------

bool cAppSensor::HandleEvent(int code, int param)
{
    cAppBase::HandleEvent(code, param);
    switch (code) {
    case DCODE_REDRAW:
    case DCODE_LANGUAGE:
        Draw(false);
        break;
    case DCODE_FILTER:
        RedrawRow(ROW_FILTER);
        break;
    case DCODE_RESOLUTION:
        RedrawRow(ROW_RESOLUTION);
        [[fallthrough]];
    case DCODE_DISPLAY_SETTING:
        RedrawRow(ROW_AUX_1);
        RedrawRow(ROW_AUX_2);
        RedrawRow(ROW_AUX_3);
        break;
    case DCODE_DELTA_FUNCTION:
        if (m_channel == kChannelComputed)
            RedrawRow(ROW_DELTA_FUNCTION);
        break;
    case DCODE_RESET:
        m_rowsPanel.Draw(false);
        break;
    default:
        break;
    }
    return true;
}

void cAppSensor::RedrawRow(eRow row)
{
    // The place depends on the current layout, so it is looked up each time; a hidden row gives -1
    // and is left out, as the cast below would turn it into a huge index.
    const int position = PositionOf(row);
    if (position >= 0)
        m_rows.RedrawButton(static_cast<unsigned>(position), 0);
}

// ---- Rows by place --------------------------------------------------------------

cAppSensor::eRow cAppSensor::RowAt(unsigned position) const
{
    // With rows 0, 1, 2, 4 and 5 shown, position 3 passes over row 3 and gives row 4. A negative
    // index cast to unsigned by a caller runs off the end and gives ROW_NONE.
    unsigned count = 0;
    for (unsigned row = 0; row < kRows; ++row) {
        if (!m_shown[row])
            continue;
        if (count == position)
            return static_cast<eRow>(row);
        ++count;
    }
    KTR_DIAG(stderr, 0, "AppSensor selection not found:%u\r\n", position);
    return ROW_NONE;
}

int cAppSensor::PositionOf(eRow row) const
{
    if (row == ROW_NONE || !m_shown[static_cast<unsigned>(row)])
        return -1;
    int position = 0;
    // The inverse of RowAt: for row 4 with row 3 hidden, 1 + 1 + 1 + 0 gives position 3.
    for (int before = 0; before < row; ++before)
        position += m_shown[static_cast<unsigned>(before)] ? 1 : 0;
    return position;
}

const cMString* cAppSensor::GetRowLabel(bool, unsigned position)
{
    static cMString text;
    const eRow row = RowAt(position);
    text = cLanguage::Text(row == ROW_NONE ? kSensorTextEmpty : SensorRow(row).label);
    return &text;
}

const cMString* cAppSensor::GetRowValue(bool, unsigned position)
{
    static cMString text;
    text = cMString();
    const eRow row = RowAt(position);
    if (row == ROW_NONE)
        return &text;
    const sSensorRow& record = SensorRow(row);
    m_sensorMessage.SetChannel(m_channel);
    m_sensorMessage.SetUnitsTo(kUnitsNoConversion);
    // The auxiliary rows share one query and need the index to tell them apart: index 1 asks for
    // the second line. The other rows go out with the 0 left by the previous call.
    if (record.query == QRY_AUXDISP)
        m_sensorMessage.SetIndex(record.index);
    const cResponse* reply = record.value == VALUE_NONE ? nullptr : Ask(record.query);
    switch (record.value) {
    case VALUE_NONE:
        break;
    case VALUE_NUMBER_TEXT:
        text = cLanguage::Text(static_cast<TextId>(reply->GetNumber()));
        break;
    case VALUE_TEXT_ID:
        text = cLanguage::Text(static_cast<TextId>(reply->GetTextId()));
        break;
    case VALUE_REPLY:
        text = cMString(reply->GetText());
        break;
    case VALUE_SECONDS: {
        const double seconds = reply->GetDouble();
        m_sensorResponse.SetValue(SOURCE_LOCAL, FORMAT_FIXED_1, seconds);
        text = cMString(m_sensorResponse.GetText());
        text += cLanguage::Text(kTextBlank);
        text += cLanguage::Text(kTextSeconds);
        break;
    }
    }
    // Later queries reuse this message, so its fields are put back; an index of 2 left from the
    // third auxiliary row would otherwise go out with the next row's query.
    m_sensorMessage.SetIndex(0);
    m_sensorMessage.SetParam("");
    m_sensorMessage.SetUnitsTo(kUnitsNoConversion);
    return &text;
}

const cMString* cAppSensor::GetKeypadMinText(bool, unsigned)
{
    static cMString text;
    text = cLanguage::Text(kTextDown);
    text += AveragingLimit(kAveragingMin);
    return &text;
}

const cMString* cAppSensor::GetKeypadMaxText(bool, unsigned)
{
    static cMString text;
    text = AveragingLimit(kAveragingMax);
    text += cLanguage::Text(kTextUp);
    return &text;
}

// ---- Commands ---------------------------------------------------------------

// CMD_APP_SENSORS_CHAN: the channel the channel dialog chose.
const cResponse* cAppSensor::OnChannel(cMessage& message)
{
    // Set before Activate, because ChannelToShow starts from m_channel; a chosen channel without a
    // sensor can still be replaced there.
    m_channel = message.GetChannel();
    Activate(message);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_SENSORS_RESET: every row up.
const cResponse* cAppSensor::OnReset(cMessage&)
{
    m_rows.ReleaseAll();
    return Answer(true, DCODE_RESET);
}

// CMD_APP_SENSORS_NUMERIC: the keypad of the row at the index's place (the
// averaging filter's); not ok for a place that holds no row.
const cResponse* cAppSensor::OnNumeric(cMessage& message)
{
    m_sensorMessage = message;
    m_sensorMessage.SetChannel(m_channel);
    // The index is taken as a list position, yet the averaging row's table entry carries a fixed
    // 3. That fits because the three rows before it are SHOWS_ALWAYS, so it is at position 3
    // whenever it shows; a row put before it that can hide would break this.
    const unsigned position = static_cast<unsigned>(message.GetIndex());
    const eRow row = RowAt(position);
    if (row == ROW_NONE)
        return Answer(false, DCODE_NONE);

    m_keypad.Reset();
    for (unsigned other = 0; other < kRows; ++other)
        if (other != position && m_rows.GetButtonState(other, 0) == cGButton::kDown) {
            m_rows.SetButtonState(other, 0, cGButton::kUp);
            m_rows.DrawButton(other, 0);
        }
    if (row == ROW_AVERAGING) {
        m_keypad.SetTitle(kSensorTextNewValue);
        m_keypad.SetType(kAveragingEntryType);
        m_keypad.SetMaxLength(kAveragingLength);
        cGIconWindow& limits = m_keypad.RangeWindow();
        AttachTextFunctor(limits, this, &cAppSensor::GetKeypadMinText, 0);
        limits.SetTextStyle(TextStyleFont2Left(), 0);
        AddTextFunctor(limits, this, &cAppSensor::GetKeypadMaxText, 0);
        limits.SetTextStyle(TextStyleFont2Right(), 1);
        // The message goes along so that its index comes back with the OK command; OnNumericDone
        // looks it up again and goes on only for the averaging row.
        m_keypad.SetCommands(CMD_NONE, CMD_APP_SENSORS_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    }
    cGWinCollection::SetFocus(&m_keypad, kSensorFocusDialog);
    m_keypad.Draw(false);
    return Answer(true, DCODE_NONE);
}

// CMD_APP_SENSORS_NUMERIC_EX: the typed window to the sensor manager, which
// checks its range. A refused value goes back to the keypad, which keeps it
// in its refused state; an accepted one brings the menu back.
const cResponse* cAppSensor::OnNumericDone(cMessage& message)
{
    m_sensorMessage.SetChannel(m_channel);
    m_sensorResponse.Clear();
    if (RowAt(static_cast<unsigned>(message.GetIndex())) != ROW_AVERAGING)
        return &m_sensorResponse;
    m_sensorMessage = message;
    m_sensorMessage.SetParam(m_keypad.GetValueText());
    m_sensorResponse = *Ask(CMD_AVGFILT);
    m_sensorMessage.SetUnitsTo(kUnitsNoConversion);
    if (!m_sensorResponse.IsOk())
        return &m_sensorResponse;
    // This runs OnReset, which overwrites m_sensorResponse; a refusal has been returned by then,
    // and the final Answer sets the success result afresh.
    Ask(CMD_APP_SENSORS_RESET);
    m_sensorMessage.SetIndex(kScreenId);
    Ask(CMD_INPUT_MENU);
    m_sensorMessage.SetIndex(0);
    return Answer(true, DCODE_NONE);
}

// ---- Helpers ----------------------------------------------------------------

const cResponse* cAppSensor::Ask(int query) { return cCommand::Instance()->Execute(query, m_sensorMessage); }

// The handlers all return this one member, so a result has to be read before the next command, or
// the drawing of a seconds value, replaces it.
const cResponse* cAppSensor::Answer(bool ok, int code)
{
    m_sensorResponse.Clear();
    m_sensorResponse.SetOk(ok);
    m_sensorResponse.SetDCode(code);
    return &m_sensorResponse;
}
