/*
 * Collects two references and two readings for a channel and sends them off as one fit. Activation
 * stores the range ends as references and marks both readings as missing. A touch on an entry row
 * opens the keypad, and OnNumericDone stores its value in the base unit through that row's set
 * command. Once all four entered flags are set, Adjust is enabled; OnAdjust reads the values back,
 * sends the fit and on success enables Save. Texts and handlers share m_work, so the units, format
 * and channel a query needs have to be set before it and not assumed from the last use.
 */
#include "screens/app/app-twopoint.h"

#include "command/command.h"
#include "gui/framebuffer.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/app/app-twopoint-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/error.h"
#include "utility/units.h"

namespace {

constexpr TextId kTextEnter = 428;
constexpr int kOutOfRangeCode = 8;
constexpr const char* kOutOfRange = "OUT OF RANGE";
// The row of the channel line, and the marker beside "Low Reading".
constexpr unsigned kHeaderRow = 0;
constexpr unsigned kMarkerRow = 3;

constexpr sCalibrationScreen kTwoPointScreen = {
    cAppTwoPoint::kScreenId, 541,  // Two Point Cal
    CMD_APP_TWOPT_CHAN,      CMD_APP_TWOPT_RESET,   CMD_APP_TWOPT_UNITS,
    CMD_APP_TWOPT_SAVE,      CMD_APP_TWOPT_SAVE_OK, CMD_APP_TWOPT_SAVE_CANCEL,
};

constexpr sCalibrationRow kChannelTable[cAppTwoPoint::kChannelRows] = {
    {59, kNoIcon, CMD_APP_TWOPT_HEADER, 0, '!'},  // Channel
    {0, kNoIcon, CMD_NONE, 0, ' '},
    {0, kNoIcon, CMD_NONE, 0, ' '},
    {0, kNoIcon, CMD_NONE, 0, ' '},
};

// The order must follow eRow, because rows are addressed by its values. The first four rows also
// index kEntries and kLimits, so moving a row means moving its line in all three tables.
constexpr sCalibrationRow kActionTable[cAppTwoPoint::kActionRows] = {
    {545, kNoIcon, CMD_APP_TWOPT_NUMERIC, 0, '@'},  // High Reference
    {546, kNoIcon, CMD_APP_TWOPT_NUMERIC, 1, '#'},  // High Reading
    {543, kNoIcon, CMD_APP_TWOPT_NUMERIC, 2, '$'},  // Low Reference
    {544, kNoIcon, CMD_APP_TWOPT_NUMERIC, 3, '%'},  // Low Reading
    {190, kNoIcon, CMD_APP_TWOPT_ADJ, 4, '^'},      // Adjust
    {138, kNoIcon, CMD_APP_TWOPT_SAVE, 5, '&'},     // Save
};

// The set command of each entry row and the query that reads it back.
struct sEntry {
    int set;
    int query;
};
constexpr sEntry kEntries[] = {
    {CMD_HIGH_POINT_REFERENCE, QRY_HIGH_POINT_REFERENCE},
    {CMD_HIGH_POINT_READING, QRY_HIGH_POINT_READING},
    {CMD_LOW_POINT_REFERENCE, QRY_LOW_POINT_REFERENCE},
    {CMD_LOW_POINT_READING, QRY_LOW_POINT_READING},
};
constexpr int kEntryRows = static_cast<int>(sizeof kEntries / sizeof kEntries[0]);

// The keypad's limit line: each end is base + factor x span, the base one
// of the range ends or a reference, plus the zero adjustment for readings.
enum eBase { kRangeMin, kRangeMax, kHighRef, kLowRef };
struct sEnd {
    eBase base;
    double factor;       // of the base when it is a reference, else 0
    double spanFactor;   // of the span
    int adjustment;      // QRY_MIN_ZERO_ADJ / QRY_MAX_ZERO_ADJ added, or 0
};
struct sLimits {
    sEnd minimum;
    sEnd maximum;
};
// For a range of 0 to 10 the span is 10: a High Reference may lie from 0 + 0.5 x 10 = 5 to 10 +
// 0.01 x 10 = 10.1, a Low Reference from -0.1 to 5. With a High Reference of 10, the High
// Reading's window is 9.9 to 10.1, each end shifted by its zero adjustment.
constexpr sLimits kLimits[kEntryRows] = {
    {{kRangeMin, 0.0, 0.5, 0}, {kRangeMax, 0.0, 0.01, 0}},                              // High Reference
    {{kHighRef, 0.99, 0.0, QRY_MIN_ZERO_ADJ}, {kHighRef, 1.01, 0.0, QRY_MAX_ZERO_ADJ}},  // High Reading
    {{kRangeMin, 0.0, -0.01, 0}, {kRangeMin, 0.0, 0.5, 0}},                             // Low Reference
    {{kLowRef, 0.99, 0.0, QRY_MIN_ZERO_ADJ}, {kLowRef, 1.01, 0.0, QRY_MAX_ZERO_ADJ}},    // Low Reading
};

// Two program-wide flags of the copy-button rule, never reset.
bool s_copyFirstTime = true;
// Holds the last answer of the rule, so that UpdateCopyButton acts on a change only. The
// first-time flag forces the first pass, since otherwise a reading row selected at once would
// equal this starting value and leave the button disabled.
bool s_copyLastWanted = true;

ButtonCollectionLayout GroupLayout(unsigned rows)
{
    ButtonCollectionLayout layout;
    layout.rows = rows;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 4;
    layout.yMargin = 2;
    layout.xGap = 4;
    layout.yGap = 3;
    // At most one row is down at a time, which lets UpdateCopyButton judge the selection from a
    // single down button.
    layout.exclusive = true;
    return layout;
}

constexpr WindowAttributes TwoPointArea(float x, float y, float width, float height)
{
    return {ScreenPercentToGeometry(x, y, width, height), ColoursClear(), FrameStyleNone()};
}

constexpr ButtonFlags kHoldOnly = {true, false, false, false, false};

} // namespace

// The marker column has the same top, height and row count as the action group, 54 / 6 = 9 percent
// a row, so each marker stands beside its row. The reading button, from 19.7 to 35.7, lies over
// the second and third channel rows, which SetUpRows hides.
cAppTwoPoint::cAppTwoPoint(const WindowAttributes& attributes)
    : cAppCalibrationBase(attributes, kTwoPointScreen),
      m_channelGroup(TwoPointArea(1.0f, 9.7f, 65.4f, 36.0f), GroupLayout(kChannelRows), 0),
      m_actionGroup(TwoPointArea(7.0f, 45.7f, 59.4f, 54.0f), GroupLayout(kActionRows), 0),
      m_markerColumn(TwoPointArea(1.0f, 45.7f, 6.0f, 54.0f), GroupLayout(kActionRows), 0),
      m_readingButton(TwoPointArea(1.5f, 19.7f, 64.4f, 16.0f), TextStyleFont21Right(), 0)
{
    // The reading is no button until a reading row is selected.
    m_readingButton.Disable();
    m_calPanel.Add(&m_channelGroup, 0);
    m_calPanel.Add(&m_actionGroup, 0);
    m_calPanel.Add(&m_markerColumn, 0);
    m_calPanel.Add(&m_readingButton, 0);
    FinishPanel();
    RegisterCommands();
}

// The registered handlers point at this object and must not outlive it.
cAppTwoPoint::~cAppTwoPoint() { cCommand::Forget(this); }

void cAppTwoPoint::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_HEADER, &cAppTwoPoint::OnHeader);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_NUMERIC, &cAppTwoPoint::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_NUMERIC_EX, &cAppTwoPoint::OnNumericDone);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_ADJ, &cAppTwoPoint::OnAdjust);
    RegisterOnEveryChannel(this, CMD_APP_TWOPT_COPY_READING_TO_ACTUAL, &cAppTwoPoint::OnCopyReadingToActual);
}

// ---- Activation -------------------------------------------------------------

void cAppTwoPoint::StartCalibration()
{
    // The references count as entered because the range ends are stored for them below; only the
    // two readings are left for the operator.
    m_lowReferenceEntered = m_highReferenceEntered = true;
    m_lowReadingEntered = m_highReadingEntered = false;

    // Both ends are read before the units are turned round, because AskNumber sets m_work to
    // base-to-display itself. The values come back in the display unit and are stored converted to
    // the base unit.
    const double minimum = AskNumber(QRY_RANGEMIN);
    const double maximum = AskNumber(QRY_RANGEMAX);
    cCommand* command = cCommand::Instance();
    m_work.SetUnitsFrom(UNIT_DISPLAY0);
    m_work.SetUnitsTo(UNIT_BASE);
    m_work.SetParam(minimum);
    command->Execute(CMD_LOW_POINT_REFERENCE, m_work);
    m_work.SetParam(maximum);
    command->Execute(CMD_HIGH_POINT_REFERENCE, m_work);
    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetParam("");
}

void cAppTwoPoint::SetUpReading()
{
    m_readingButton.SetFlags(kHoldOnly);
    m_readingButton.SetReleaseCommand(CMD_APP_TWOPT_COPY_READING_TO_ACTUAL, m_work, cGButton::kDown);
    // The same command is set for both button states, so a release copies the reading whichever
    // state the button is in.
    m_readingButton.SetReleaseCommand(CMD_APP_TWOPT_COPY_READING_TO_ACTUAL, m_work, cGButton::kUp);
    AttachTextFunctor(m_readingButton, this, &cAppTwoPoint::ReadingText, m_work);
}

void cAppTwoPoint::SetUpRows()
{
    for (unsigned row = 0; row < kChannelRows; ++row) {
        cGIconButton* button = SetUpRow(m_channelGroup, row, kChannelTable[row]);
        AttachTextFunctor(*button, this, &cAppTwoPoint::ChannelRowText, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        // Slot 0 carries the channel line and slot 1 stays empty; the second functor is still
        // attached so that both slots have a text source.
        AddTextFunctor(*button, this, &cAppTwoPoint::EmptyText);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        if (row != kHeaderRow)
            m_channelGroup.HideButton(row, 0);
    }
    SetUpChannelRow(m_channelGroup, kHeaderRow);

    for (unsigned row = 0; row < kActionRows; ++row) {
        cGIconButton* button = SetUpRow(m_actionGroup, row, kActionTable[row]);
        AttachTextFunctor(*button, this, &cAppTwoPoint::RowLabelText, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppTwoPoint::RowValueText, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);
        // Rows 0 to 3 can be used at once. Adjust waits for all four values and Save for an
        // accepted fit.
        EnableRow(m_actionGroup, row, row < kAdjust);
    }

    for (unsigned row = 0; row < kActionRows; ++row) {
        m_markerColumn.SetButtonText(row, 0, 0, 0);
        m_markerColumn.SetButtonTextStyleOfSlot(row, 0, TextStyleFont3Left(), 0);
        m_markerColumn.SetButtonTextStyleOfSlot(row, 0, TextStyleFont3Right(), 1);
        m_markerColumn.SetButtonId(row, 0, ' ');
        // Only row 3 shows a marker; the others are hidden but stay in the column, so that the row
        // heights still match the action group's.
        if (row == kMarkerRow) {
            SetUpMarker(m_markerColumn, row);
        } else {
            m_markerColumn.SetButtonIcon(row, 0, kNoIcon, kNoIcon);
            m_markerColumn.HideButton(row, 0);
        }
    }
}

// ---- Events -----------------------------------------------------------------

void cAppTwoPoint::OnNewReading()
{
    m_readingButton.RedrawText(m_readingButton.IsDown());
    // The text is refreshed with each reading, but the whole panel is drawn only when the button's
    // look has changed, since its frame and colours come and go with the selection.
    if (UpdateCopyButton()) {
        m_readingButton.Draw(false);
        m_calPanel.Draw(false);
    }
}

bool cAppTwoPoint::UpdateCopyButton()
{
    // With no row down the toolkit reports row 0, which is no reading row.
    const unsigned down = m_actionGroup.GetDownButton().row;
    const bool wanted = down == kHighReading || down == kLowReading;
    // Going from High Reading to Low Reading leaves the wanted state true, so nothing is redrawn;
    // going on to Low Reference turns it false and takes the button away.
    if (!s_copyFirstTime && wanted == s_copyLastWanted)
        return false;
    s_copyFirstTime = false;
    s_copyLastWanted = wanted;
    if (wanted && m_readingButton.IsDisabled()) {
        m_readingButton.Enable();
        m_readingButton.SetFrameStyle(FrameStyleRoundBlack());
        m_readingButton.SetColours(ChannelButtonColours(static_cast<unsigned>(m_channel)));
    } else if (!wanted && m_readingButton.IsEnabled()) {
        // The button is released before it is disabled, so it is not left disabled in the down
        // state if the selection changes while it is pressed.
        m_readingButton.SetState(cGButton::kUp);
        m_readingButton.SetFrameStyle(FrameStyleNone());
        m_readingButton.SetColours(ColoursClear());
        m_readingButton.Disable();
    }
    return true;
}

// ---- Texts --------------------------------------------------------------------

const cMString* cAppTwoPoint::ChannelRowText(bool, unsigned row)
{
    // Only the header row asks the instrument. The other rows take their label from the table, and
    // a row beyond the table falls back to row 0's label. The returned pointer is to a shared
    // buffer and holds its text until the next call.
    if (row == kHeaderRow) {
        m_work.SetChannel(m_channel);
        m_channelLine = CalibrationTexts::ChannelLine(m_work);
        m_work.SetUnitsTo(kUnitsNoConversion);
    } else {
        m_channelLine = cLanguage::Text(kChannelTable[row < kChannelRows ? row : 0].label);
    }
    return &m_channelLine;
}

const cMString* cAppTwoPoint::EmptyText(bool)
{
    // Static, because the caller receives a pointer that must stay valid after the return.
    static const cMString empty;
    return &empty;
}

const cMString* cAppTwoPoint::RowLabelText(bool, unsigned row)
{
    m_label = row < kActionRows ? cLanguage::Text(kActionTable[row].label) : cMString();
    return &m_label;
}

const cMString* cAppTwoPoint::RowValueText(bool, unsigned row)
{
    // Channel, units and decimals are set anew for each row, since another text or handler may
    // have used m_work in between. Entries are stored in the base unit and shown in the display
    // unit.
    m_work.SetChannel(m_channel);
    m_work.SetUnitsFrom(UNIT_BASE);
    m_work.SetUnitsTo(UNIT_DISPLAY0);
    CalibrationTexts::SetDisplayDecimals(m_work);
    // Every entry in the unit in force: a reading kept as the text of the
    // unit it was entered in would read as the new unit's beside it.
    const auto entry = [this](bool entered, int query) {
        // The query is made only for a value that counts as entered; otherwise the row shows the
        // prompt text, even if the instrument still holds a value from before.
        return entered ? cMString(CalibrationTexts::DisplayValue(query, m_work)) : cLanguage::Text(kTextEnter);
    };
    switch (row) {
    case kHighReference:
        m_value = entry(m_highReferenceEntered, QRY_HIGH_POINT_REFERENCE);
        break;
    case kLowReference:
        m_value = entry(m_lowReferenceEntered, QRY_LOW_POINT_REFERENCE);
        break;
    case kHighReading:
        m_value = entry(m_highReadingEntered, QRY_HIGH_POINT_READING);
        break;
    case kLowReading:
        m_value = entry(m_lowReadingEntered, QRY_LOW_POINT_READING);
        break;
    // Adjust and Save have no value of their own and show an empty text.
    default:
        m_value = cMString();
        break;
    }
    m_work.SetParam("");
    m_work.SetUnitsTo(kUnitsNoConversion);
    return &m_value;
}

std::string cAppTwoPoint::LimitText(unsigned row, bool highest)
{
    double minimum = 0.0;
    double maximum = 0.0;
    // A row without a window, such as Adjust, gives an empty text and not a limit of 0.
    if (!Limits(row, minimum, maximum))
        return "";
    // Limits has left the channel's display decimals in m_work, so the limit is written with as
    // many places as the reading.
    return CalibrationTexts::Number(highest ? maximum : minimum, m_work.GetNumericFormat());
}

bool cAppTwoPoint::Limits(unsigned row, double& minimum, double& maximum)
{
    if (row >= static_cast<unsigned>(kEntryRows))
        return false;
    m_work.SetChannel(m_channel);
    CalibrationTexts::SetDisplayDecimals(m_work);
    // The order must match eBase, whose values index this array.
    const double bases[] = {AskNumber(QRY_RANGEMIN), AskNumber(QRY_RANGEMAX), AskNumber(QRY_HIGH_POINT_REFERENCE),
                            AskNumber(QRY_LOW_POINT_REFERENCE)};
    const double span = bases[kRangeMax] - bases[kRangeMin];
    const auto end = [&](const sEnd& e) {
        // A range end is taken whole, while a reference is scaled by its factor. For a Low
        // Reference of 2 the lower end is 2 x 0.99 = 1.98 plus the minimum zero adjustment; the
        // span adds nothing there because its factor is 0.
        const bool reference = e.base == kHighRef || e.base == kLowRef;
        const double base = reference ? bases[e.base] * e.factor : bases[e.base];
        return base + e.spanFactor * span + (e.adjustment ? AskNumber(e.adjustment) : 0.0);
    };
    minimum = end(kLimits[row].minimum);
    maximum = end(kLimits[row].maximum);
    // AskNumber leaves the display unit as target; conversion is switched off again for the next
    // user of m_work.
    m_work.SetUnitsTo(kUnitsNoConversion);
    return true;
}

double cAppTwoPoint::AskNumber(int query)
{
    // At full precision and with a point, whatever the display shows.
    const int format = m_work.GetNumericFormat();
    m_work.SetNumericFormat(FORMAT_FULL);
    m_work.SetUnitsFrom(UNIT_BASE);
    m_work.SetUnitsTo(UNIT_DISPLAY0);
    const double value = cCommand::Instance()->Execute(query, m_work)->GetDouble();
    m_work.SetNumericFormat(format);
    return value;
}

// ---- Commands -----------------------------------------------------------------

void cAppTwoPoint::ResetRows()
{
    // The row whose dialog is open is skipped, and the mark is then cleared, so it is spared for
    // one reset only and the next one releases it.
    for (unsigned row = 0; row < kChannelRows; ++row)
        if (static_cast<int>(row) != m_headerRow)
            m_channelGroup.SetButtonState(row, 0, cGButton::kUp);
    m_headerRow = -1;
    m_actionGroup.ReleaseAll();
}

void cAppTwoPoint::ReleaseRows(int keptActionRow)
{
    ReleaseGroup(m_channelGroup, -1);
    ReleaseGroup(m_actionGroup, keptActionRow);
}

const cResponse* cAppTwoPoint::OnHeader(cMessage& message)
{
    if (message.GetIndex() != 0)
        return Answer(true);
    // The dialog command gets a copy, so the caller's message stays as it came.
    cMessage request = message;
    const cResponse* response = cCommand::Instance()->Execute(CMD_INPUT_CHANNEL, request);
    // The answer is copied before ResetButtons runs, so that later commands cannot change what is
    // returned.
    m_answer = *response;
    if (m_answer.IsOk()) {
        // The Channel row stays down while the dialog is open.
        m_headerRow = static_cast<int>(kHeaderRow);
        ResetButtons();
    }
    return &m_answer;
}

const cResponse* cAppTwoPoint::OnNumeric(cMessage& message)
{
    const int row = message.GetIndex();
    ReleaseUnitButton();
    ReleaseRows(row);
    // Remembered because OnNumericDone takes the row from here and not from the index of the
    // message that ends the entry.
    m_editRow = row;
    m_keypad.Reset();
    SetUpKeypad(message, static_cast<unsigned>(row), CMD_APP_TWOPT_NUMERIC_EX);
    ShowKeypad();
    return Answer(true);
}

const cResponse* cAppTwoPoint::OnNumericDone(cMessage& message)
{
    m_work = message;
    m_work.SetChannel(m_channel);
    m_work.SetIndex(m_editRow);
    // Starts as a failure, so an edit row outside the four entries is reported as refused and
    // stores nothing.
    cResponse result(false);
    CalibrationTexts::SetDisplayDecimals(m_work);
    if (m_editRow >= 0 && m_editRow < kEntryRows) {
        const sEntry& entry = kEntries[m_editRow];
        m_work.SetParam(m_keypad.GetValueText());
        // The operator types in the display unit, while the set command is to receive the base
        // unit: the reverse of the direction used for showing values.
        m_work.SetUnitsFrom(UNIT_DISPLAY0);
        m_work.SetUnitsTo(UNIT_BASE);
        result = *cCommand::Instance()->Execute(entry.set, m_work);
        // The flag is set only for a value that was taken. A refused one leaves the flag as it
        // was, so an earlier accepted entry still counts.
        if (result.IsOk()) {
            switch (m_editRow) {
            case kHighReference:
                m_highReferenceEntered = true;
                break;
            case kLowReference:
                m_lowReferenceEntered = true;
                break;
            case kHighReading:
                m_highReadingEntered = true;
                break;
            case kLowReading:
                m_lowReadingEntered = true;
                break;
            default:
                break;
            }
        }
        m_work.SetUnitsTo(kUnitsNoConversion);
    }
    // As the references are entered from the start, two accepted readings are normally enough to
    // enable Adjust, in either order.
    if (m_lowReferenceEntered && m_lowReadingEntered && m_highReferenceEntered && m_highReadingEntered)
        EnableRow(m_actionGroup, kAdjust, true);
    return FinishEntry(result);
}

const cResponse* cAppTwoPoint::OnCopyReadingToActual(cMessage& message)
{
    m_answer.Clear();
    FlushScreen();
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetUnitsFrom(UNIT_BASE);
    // The reading is asked for as it is displayed, with the channel's decimals, so the copied
    // number is the one the operator sees and not a more precise one.
    m_work.SetUnitsTo(kUnitsNoConversion);
    m_work.SetChannel(m_channel);
    CalibrationTexts::SetDisplayDecimals(m_work);
    const std::string reading = command->Execute(QRY_DISPLAY_READING, m_work)->GetText();
    m_work.SetParam(reading);
    // The keypad must hold the reading before its OK command runs, because OnNumericDone takes the
    // value from the keypad and not from the message.
    m_keypad.SetText(cMString(cMessage::Trim(reading)));
    const bool ok = command->Execute(CMD_INPUT_NUMERIC_KEY_OK, m_work)->IsOk();
    if (ok)
        ReturnToMenu();
    return Answer(ok);
}

const cResponse* cAppTwoPoint::OnAdjust(cMessage& message)
{
    cCommand* command = cCommand::Instance();
    m_work = message;
    m_work.SetChannel(m_channel);
    // All four values are read before the message is filled, since each AskNumber call sets the
    // units for reading. They arrive in the display unit at full precision, so the fit loses
    // nothing to display rounding, and go out with the units reversed.
    const double lowReference = AskNumber(QRY_LOW_POINT_REFERENCE);
    const double lowReading = AskNumber(QRY_LOW_POINT_READING);
    const double highReference = AskNumber(QRY_HIGH_POINT_REFERENCE);
    const double highReading = AskNumber(QRY_HIGH_POINT_READING);
    m_work.SetParam(lowReference, lowReading, highReference, highReading);
    m_work.SetUnitsFrom(UNIT_DISPLAY0);
    m_work.SetUnitsTo(UNIT_BASE);
    // The fit goes into the module with it, whole or not at all. One the
    // module did not take leaves the screen as a refused fit does, the
    // module's record on the error list in place of the screen's. Readings
    // entered under another calibration than the one now in effect are
    // refused with a record of their own, and are to be entered again.
    const cResponse fit = *command->Execute(CMD_2PT, m_work);
    if (!fit.IsOk()) {
        // Only this code drops the readings and disables Adjust, which forces a new entry. After
        // other failures they still count as entered, unless the reset below changes that.
        if (fit.GetErrorCode() == ERR_FAILED_COMMAND) {
            m_lowReadingEntered = m_highReadingEntered = false;
            EnableRow(m_actionGroup, kAdjust, false);
        }
        command->Execute(CMD_APP_TWOPT_RESET, m_work);
        // The two excluded codes already have a record of their own, so a second one here would
        // report the same failure twice. The test reads the copy in fit, which the reset command
        // run before it cannot alter.
        if (fit.GetErrorCode() != ERR_COMMUNICATION && fit.GetErrorCode() != ERR_FAILED_COMMAND) {
            m_error.SetChannel(m_channel);
            m_error.SetMessage(kOutOfRange);
            m_error.SetCode(kOutOfRangeCode);
            m_error.Push();
        }
        return Answer(false);
    }
    EnableRow(m_actionGroup, kSave, true);
    m_work.SetUnitsTo(kUnitsNoConversion);
    // A fit uses up its readings: they were taken under the calibration just replaced. Adjust
    // stays disabled until both have been entered again, while the references remain valid.
    m_lowReadingEntered = m_highReadingEntered = false;
    EnableRow(m_actionGroup, kAdjust, false);
    ResetAndReturnToMenu();
    return Answer(true);
}
