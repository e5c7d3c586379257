// The linearization screen's data page: the point grid, the value entry on
// the screen's keypad, the copy of the live reading, and the deferred
// adjustment and save with their result boxes.
#include <algorithm>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "language/language.h"
#include "language/unit-texts.h"
#include "screens/app/app-linearize.h"
#include "screens/display-codes.h"
#include "screens/screen-style.h"
#include "utility/channel-names.h"
#include "utility/units.h"
#include "screens/screen-texts.h"

namespace {

constexpr TextId kTextNewValue = 573;
constexpr TextId kTextReference = 577;
constexpr TextId kTextActual = 553;
constexpr TextId kTextUpscale = 267;
constexpr TextId kTextDownscale = 268;
constexpr TextId kTextAverage = 269;
// Row labels are consecutive text ids from this one: row 0 takes 386, row 3 takes 389.
constexpr TextId kTextRowZero = 386;
constexpr TextId kTextInformation = 16;
constexpr TextId kTextAdjusting = 530;
constexpr TextId kTextSaving = 531;
constexpr TextId kTextAdjusted = 586;
constexpr TextId kTextNotAdjusted = 587;
constexpr TextId kTextSaved = 588;
constexpr TextId kTextNotSaved = 589;
// Above kLastBoxText (882 against 879), so SetInformationTexts passes it as the box's message and
// not by id.
constexpr TextId kTextNotSavedInModule = 882;
// The information box takes text ids up to this one; a later text goes in
// as its message, beneath an empty body.
constexpr TextId kLastBoxText = 879;
constexpr TextId kEmptyBoxText = 1;

// Grid columns.
constexpr unsigned kColumnReference = 0;
constexpr unsigned kColumnReading = 1;  // actual (one direction) or upscale
constexpr unsigned kColumnDownscale = 2;
constexpr unsigned kColumnAverage = 3;

// The setup row whose keypad takes the number of points, and the one of
// the direction.
constexpr int kIndexPoints = 3;
constexpr int kIndexDirection = 4;

// Keypad entry types: unsigned integer, and signed decimal with the extra key.
constexpr int kEntryCount = 5;
constexpr int kEntryValue = 3;
constexpr unsigned kCountLength = 2;
constexpr unsigned kValueLength = 8;

// The deferred operations run on this many new readings of their channel.
constexpr int kReadingsBeforeRun = 6;

// What the screen remembers for the program's run.
struct sRunState {
    // The copy button's state as UpdateCopyButton last applied it; copyFirstTime forces one pass
    // even when the wanted state already equals copyEnabled.
    bool copyEnabled = true;
    bool copyFirstTime = true;
    // The cell whose limits the keypad's range window shows. The start value 12 differs from the
    // first cell (0, 0), so the first OnNumeric call attaches the range texts.
    int keypadRow = 12;
    int keypadColumn = 12;
    // New readings counted so far for the armed operation; FollowReading sets the counter back to
    // 0 when the operation runs.
    int adjustCount = 0;
    int saveCount = 0;
};
// One state for the whole program, not one per screen object: it outlives a cAppLinearize and is
// shared if there are several.
sRunState s_run;

} // namespace

// Puts the start values back, so the next OnNumeric attaches its range texts again and the next
// UpdateCopyButton on the data page applies its state afresh.
void cAppLinearize::ForgetRunState() { s_run = sRunState(); }

// Spreads n references evenly with both ends included: 0 to 100 with n = 5 gives 0, 25, 50, 75,
// 100. A single point gets low, which also avoids dividing by n - 1 = 0; n = 0 gives an empty
// list.
std::vector<double> cAppLinearize::SpreadReferences(double low, double high, unsigned n)
{
    std::vector<double> references;
    for (unsigned i = 0; i < n; ++i)
        references.push_back(n > 1 ? low + (high - low) * i / (n - 1) : low);
    return references;
}

// ---- The data page ------------------------------------------------------------------

const cResponse* cAppLinearize::OnData(cMessage& message)
{
    m_message = message;
    AimMessage(false);

    // The graph page uses the same panel, so each page empties it and adds its own windows.
    m_panel.RemoveAll();
    for (cGWindow* window : std::initializer_list<cGWindow*>{&m_titleWindow, &m_readingButton, &m_unitWindow,
                                                            &m_backButton, &m_header, &m_rowLabels, &m_grid})
        m_panel.Add(window, 0);

    m_keypad.SetType(kEntryValue);
    // Set before UpdateBackButton, which chooses the button's command by this flag.
    m_graphMode = 0;
    m_backButton.SetState(cGButton::kUp);
    UpdateBackButton();

    // A true first field asks for fresh points. The graph page's back button sends false, so the
    // values entered so far survive a look at the graph.
    if (m_message.GetFieldBool(0))
        ResetPoints();

    // After ResetPoints, so that the first drawing of the cells finds the new values.
    BuildTable(m_message);
    m_panel.Draw(false);

    // Opens the keypad for row 0, column 0, the cell BuildTable has just selected. A copy is used
    // so that m_message keeps its own indices.
    cMessage first = m_message;
    first.SetIndex(0);
    first.SetIndex2(0);
    OnNumeric(first);
    return Answer(true, DCODE_LINEARIZE);
}

// Replaces the references by an even spread over the sensor's range and, through SendPoints, sets
// every reading equal to its reference. Values typed before are lost.
void cAppLinearize::ResetPoints()
{
    AimMessage(false);
    m_message.SetNumericFormat(FORMAT_FULL);
    m_message.SetUnitsFrom(kUnitsNoConversion);
    m_message.SetUnitsTo(kUnitsNoConversion);
    const double low = Ask(QRY_RANGEMIN, m_message).GetDouble();
    const double high = Ask(QRY_RANGEMAX, m_message).GetDouble();
    const unsigned n = PointCount(m_message);
    // With a point count out of limits nothing is sent, and the four lists keep what they held.
    if (n < kMinPoints || n > kMaxPoints)
        return;
    m_references = SpreadReferences(low, high, n);
    SendPoints(m_message);
}

// Sends the present references again without spreading them anew; the readings go back to the
// references. RunAdjust calls it after a successful calculation.
void cAppLinearize::ResendPoints(const cMessage& message)
{
    // Works on a copy, so the units, format, index and parameter set on the way do not reach the
    // caller's message.
    cMessage resend = message;
    resend.SetChannel(m_channel);
    resend.SetSensorSelected(false);
    resend.SetUnitsTo(kUnitsNoConversion);
    resend.SetNumericFormat(FORMAT_FULL);
    const unsigned n = PointCount(resend);
    if (n < kMinPoints || n > kMaxPoints)
        return;
    SendPoints(resend);
}

// Expects m_references filled and the message set to no unit conversion, since the lists hold base
// units. It rebuilds the three reading lists to the length of m_references, so a row valid in one
// is valid in all four.
void cAppLinearize::SendPoints(cMessage& message)
{
    m_actual.clear();
    m_upscale.clear();
    m_downscale.clear();
    // First the set flags of all kMaxPoints points are cleared, not just those in use: after a
    // change to fewer points the surplus ones would otherwise stay set.
    for (unsigned point = 0; point < kMaxPoints; ++point) {
        message.SetIndex(static_cast<int32_t>(point));
        message.SetParam(false);
        Run(CMD_NEWTRUEPRESS_SET, message);
        Run(CMD_NEWACTUALPRESS_SET, message);
    }
    for (size_t i = 0; i < m_references.size(); ++i) {
        const double reference = m_references[i];
        // A reading starts equal to its reference, so the graph shows an error of 0 until another
        // value is entered.
        m_actual.push_back(reference);
        m_upscale.push_back(reference);
        m_downscale.push_back(reference);
        message.SetIndex(static_cast<int32_t>(i));
        // The one parameter field carries first the value, then the flag, so each command must run
        // before the field is overwritten.
        message.SetParam(reference);
        Run(CMD_NEWTRUEPRESS_NOMINAL, message);
        message.SetParam(true);
        Run(CMD_NEWTRUEPRESS_SET, message);
        message.SetParam(m_actual[i]);
        Run(CMD_NEWACTUALPRESS, message);
        message.SetParam(true);
        Run(CMD_NEWACTUALPRESS_SET, message);
    }
}

// Fits the labels, headings, buttons, colours, texts and commands to the point count and the
// number of directions. All kMaxPoints rows are gone through each time, because rows and columns
// used by an earlier setting have to be hidden again.
void cAppLinearize::BuildTable(const cMessage& source)
{
    cMessage message = source;
    message.SetUnitsFrom(kUnitsNoConversion);
    message.SetUnitsTo(kUnitsNoConversion);
    message.SetChannel(m_channel);
    message.SetSensor(0);
    message.SetSensorSelected(true);
    const unsigned n = PointCount(message);
    const bool two = TwoDirections(message);
    const unsigned channel = static_cast<unsigned>(m_channel);

    for (unsigned row = 0; row < kMaxPoints; ++row) {
        m_rowLabels.SetCellTextStyle(static_cast<int>(row), 0, TextStyleFont2Centre());
        m_rowLabels.SetCellText(static_cast<int>(row), 0, row < n ? kTextRowZero + static_cast<TextId>(row) : 0);
    }

    for (int column = 0; column < static_cast<int>(kGridColumns); ++column)
        m_header.SetCellTextStyle(0, column, TextStyleFont2Centre());
    m_header.SetCellText(0, kColumnReference, kTextReference);
    // One direction shows reference and actual; two show reference, upscale, downscale and
    // average.
    m_header.SetCellText(0, kColumnReading, two ? kTextUpscale : kTextActual);
    m_header.SetCellText(0, kColumnDownscale, two ? kTextDownscale : 0);
    m_header.SetCellText(0, kColumnAverage, two ? kTextAverage : 0);
    for (unsigned column : {kColumnDownscale, kColumnAverage}) {
        if (two)
            m_header.ShowCell(0, static_cast<int>(column));
        else
            m_header.HideCell(0, static_cast<int>(column));
    }

    m_titleWindow.SetColours(ChannelValueColours(channel));
    m_unitWindow.SetColours(ChannelValueColours(channel));
    m_backButton.SetColours(ChannelButtonColours(channel));

    for (unsigned row = 0; row < kMaxPoints; ++row) {
        for (unsigned column = 0; column < kGridColumns; ++column) {
            m_grid.SetButtonTextStyle(row, column, TextStyleFont2Centre());
            // Rows below n show the first two columns in either case and the last two with two
            // directions. With n = 5 and one direction that makes 5 x 2 = 10 visible cells.
            if (row < n && (column < kColumnDownscale || two)) {
                m_grid.ShowButton(row, column);
                m_grid.EnableButton(row, column);
            } else {
                m_grid.DisableButton(row, column);
                m_grid.HideButton(row, column);
            }
        }
    }
    m_panel.SetColours(ChannelPanelColours(channel));
    m_grid.SetColours(ChannelValueColours(channel));
    // The average is calculated and not typed, so it gets the colours of a value and not those of
    // a button.
    for (unsigned row = 0; row < kMaxPoints; ++row)
        for (unsigned column = 0; column < kGridColumns; ++column)
            m_grid.SetButtonColours(row, column,
                                    column == kColumnAverage ? ChannelValueColours(channel)
                                                             : ChannelButtonColours(channel));

    using tRowText = const cMString* (cAppLinearize::*)(bool, unsigned);
    for (unsigned row = 0; row < kMaxPoints; ++row) {
        for (unsigned column = 0; column < kGridColumns; ++column) {
            cGIconButton* cell = m_grid.GetButton(row, column);
            m_grid.SetButtonTextStyleOfSlot(row, column, TextStyleFont3Right(), 0);
            m_grid.SetButtonTextTransparent(row, column, true);
            m_grid.SetButtonId(row, column, 'A' + static_cast<int>(row));
            // Row and column travel in the two indices of the cell's command; OnNumeric reads them
            // to know which cell the keypad is for.
            message.SetIndex(static_cast<int32_t>(row));
            message.SetIndex2(static_cast<int32_t>(column));
            tRowText text = nullptr;
            int command = CMD_APP_LINEARIZE_NUMERIC;
            switch (column) {
            case kColumnReference:
                text = &cAppLinearize::GetReferenceText;
                break;
            case kColumnReading:
                text = two ? &cAppLinearize::GetUpscaleText : &cAppLinearize::GetActualText;
                break;
            case kColumnDownscale:
                text = two ? &cAppLinearize::GetDownscaleText : nullptr;
                break;
            default:
                // With two directions m_actual holds the mean of both readings, so the average
                // column uses the same text functor as the actual column does with one.
                text = two ? &cAppLinearize::GetActualText : nullptr;
                command = CMD_NONE;
                break;
            }
            // The last two columns have no text with one direction; their buttons were hidden and
            // disabled above, so they need no command either.
            if (!text)
                continue;
            AttachTextFunctor(*cell, this, text, row);
            message.SetParserCode(column == kColumnAverage ? 0 : static_cast<int32_t>(column));
            m_grid.SetButtonReleaseCommand(row, column, command, message, cGButton::kDown);
            // The message is reused for the next cell, so the column must not stay in its parser
            // code.
            message.SetParserCode(0);
            // The loop above enabled this column along with the others when there are two
            // directions; it has to be locked again here, as its cells take no entry.
            if (column == kColumnAverage)
                m_grid.DisableButton(row, column);
        }
    }
    m_grid.SelectButton(0, 0);
}

// Call it after m_graphMode has changed. From the graph the button leads back to the data page,
// with a false parameter so that OnData keeps the points; from the data page it leaves by the
// go-back command. Both button states get the same command.
void cAppLinearize::UpdateBackButton()
{
    if (m_graphMode == 1) {
        m_message.SetParam(false);
        m_backButton.SetReleaseCommand(CMD_APP_LINEARIZE_DATA, m_message, cGButton::kDown);
        m_backButton.SetReleaseCommand(CMD_APP_LINEARIZE_DATA, m_message, cGButton::kUp);
    } else {
        m_backButton.SetReleaseCommand(CMD_APP_LINEARIZE_GOBACK, m_message, cGButton::kDown);
        m_backButton.SetReleaseCommand(CMD_APP_LINEARIZE_GOBACK, m_message, cGButton::kUp);
    }
}

// Offers the copy of the live reading just where a reading can be entered: the reading column, and
// the downscale column with two directions. Returns true when a wanted state was applied,
// including the first time, when the button may already have been in it.
bool cAppLinearize::UpdateCopyButton()
{
    const GridCell cell = m_grid.GetDownButton();
    const bool wanted =
        cell.column == kColumnReading || (cell.column == kColumnDownscale && TwoDirections(m_message));
    // While the button is not on the panel, as on the graph page, nothing is recorded, so the
    // change is still made once the data page is back.
    if ((!s_run.copyFirstTime && wanted == s_run.copyEnabled) || !m_panel.Contains(&m_readingButton))
        return false;
    s_run.copyFirstTime = false;
    s_run.copyEnabled = wanted;
    if (wanted) {
        if (m_readingButton.IsDisabled()) {
            m_readingButton.Enable();
            m_readingButton.SetFrameStyle(FrameStyleRoundBlack());
            m_readingButton.SetColours(ChannelButtonColours(static_cast<unsigned>(m_channel)));
        }
    } else if (m_readingButton.IsEnabled()) {
        // An unavailable button loses its frame and colours as well as its function; the enabling
        // branch above must therefore restore both.
        m_readingButton.SetState(cGButton::kUp);
        m_readingButton.SetFrameStyle(FrameStyleNone());
        m_readingButton.SetColours(ColoursClear());
        m_readingButton.Disable();
    }
    return true;
}

// ---- The keypad -------------------------------------------------------------------

const cResponse* cAppLinearize::OnNumeric(cMessage& message)
{
    m_message = message;
    AimMessage(false);
    // Serves two pages: on the setup page the keypad takes a short count, on the others a signed
    // decimal with the extra key leading to the graph.
    const bool setup = Page() == ePage::Setup;

    m_keypad.Reset();
    m_keypad.SetTitle(kTextNewValue);
    m_keypad.SetCommands(CMD_NONE, CMD_APP_LINEARIZE_NUMERIC_EX, CMD_NONE, CMD_NONE, message);
    m_keypad.SetMaxLength(setup ? kCountLength : kValueLength);
    m_keypad.SetRepeatEntry(!setup);
    m_keypad.SetExtraKeyCommand(setup ? CMD_NONE : CMD_APP_LINEARIZE_GRAPH);
    m_keypad.SetType(setup ? kEntryCount : kEntryValue);

    const int row = message.GetIndex();
    const int column = message.GetIndex2();
    // The range texts are bound to the message with the cell's row and column, so they are
    // attached again when the cell changes. Setup row 3 is recorded too, so going on to cell (0,
    // 0) of the data page counts as a change.
    if (setup || row != s_run.keypadRow || column != s_run.keypadColumn) {
        cGIconWindow& range = m_keypad.RangeWindow();
        AttachTextFunctor(range, this, &cAppLinearize::GetKeypadMinText, message);
        range.SetTextStyle(setup ? TextStyleFont2Left() : TextStyleFont1Left(), 0);
        // Added after the minimum, which makes it the window's second text; the style indices 0
        // and 1 rely on this order.
        AddTextFunctor(range, this, &cAppLinearize::GetKeypadMaxText, message);
        range.SetTextStyle(setup ? TextStyleFont2Right() : TextStyleFont1Right(), 1);
        s_run.keypadRow = row;
        s_run.keypadColumn = column;
    }
    cGWinCollection::SetFocus(&m_keypad, 3);
    m_keypad.Draw(false);
    return Answer(true, DCODE_NONE);
}

const cResponse* cAppLinearize::OnNumericDone(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    AimMessage(true);
    m_message.SetUnitsTo(kUnitsNoConversion);
    const bool result = ApplyPointValue(m_message);
    // After an accepted value on the data page, AfterValueEntry brings the keypad back empty for
    // the next one. A refused value and the setup page do not ask for that.
    m_reopenKeypadCleared = Page() == ePage::Setup ? false : result;
    return Answer(result, DCODE_LINEARITY_POINT);
}

// Hands the keypad's value to whatever the page is editing. False means the value was refused;
// true also covers cases with nothing to apply, such as the average column.
bool cAppLinearize::ApplyPointValue(cMessage& message)
{
    switch (Page()) {
    case ePage::Setup:
        if (message.GetIndex() == kIndexPoints) {
            const unsigned n = message.GetFieldUInt(0);
            // Checked before the command, so a count outside the limits never reaches it and the
            // setup list is not redrawn.
            if (n < kMinPoints || n > kMaxPoints)
                return false;
            if (!Run(CMD_LINEARITY_POINTS, message).IsOk())
                return false;
            SetupRowsUp();
            m_setupList.RedrawButton(kIndexPoints, 0);
            message.SetIndex(kScreenId);
            Run(CMD_INPUT_MENU, message);
            message.SetIndex(0);
            return true;
        }
        if (message.GetIndex() == kIndexDirection) {
            cMessage direction = message;
            return OnDirection(direction)->IsOk();
        }
        return true;
    case ePage::Data: {
        // The target is the grid's pressed cell, not the index that came with the message, which
        // is overwritten with that cell's row.
        const GridCell cell = m_grid.GetDownButton();
        message.SetIndex(static_cast<int32_t>(cell.row));
        // Guards the list accesses in ApplyReference and ApplyReading, for instance while no
        // points have been set up yet.
        if (cell.row >= m_references.size())
            return true;
        const bool two = TwoDirections(message);
        if (cell.column == kColumnReference)
            return ApplyReference(message, cell.row, two);
        if (cell.column == kColumnReading || (cell.column == kColumnDownscale && two))
            return ApplyReading(message, cell.row, cell.column, two);
        return true;
    }
    default:
        return true;
    }
}

// Stores a new reference and sets the row's readings to it. Moving a reference from 50 to 60 also
// turns a reading of 50.2 into 60, so readings have to be entered after their reference.
bool cAppLinearize::ApplyReference(cMessage& message, unsigned row, bool two)
{
    const double old = m_references[row];
    m_references[row] = ToBase(message.GetFieldDouble(0));
    // The message still holds the text as typed, in display units, while m_references already has
    // the base value.
    message.SetUnitsFrom(UNIT_DISPLAY0);
    message.SetUnitsTo(UNIT_BASE);
    if (!Run(CMD_NEWTRUEPRESS, message).IsOk()) {
        // On refusal the old value returns, so that the grid never shows a reference the command
        // did not accept.
        m_references[row] = old;
        return false;
    }
    message.SetParam(true);
    if (Run(CMD_NEWTRUEPRESS_SET, message).IsOk()) {
        if (two) {
            m_upscale[row] = m_references[row];
            m_downscale[row] = m_references[row];
        }
        m_actual[row] = m_references[row];
        // From here the parameter is a base value and no longer the typed text, so the conversion
        // asked for above is switched off before it is sent.
        message.SetParam(m_actual[row]);
        message.SetIndex(static_cast<int32_t>(row));
        message.SetUnitsTo(kUnitsNoConversion);
        if (Run(CMD_NEWACTUALPRESS, message).IsOk()) {
            message.SetParam(true);
            Run(CMD_NEWACTUALPRESS_SET, message);
        }
    }
    return true;
}

// Stores a typed reading for one row. On refusal every list entry touched is put back before false
// is returned.
bool cAppLinearize::ApplyReading(cMessage& message, unsigned row, unsigned column, bool two)
{
    const double entered = ToBase(message.GetFieldDouble(0));
    const double oldActual = m_actual[row];
    if (!two) {
        // One direction: the typed text goes as it is; the stored value is read back.
        m_actual[row] = entered;
        message.SetUnitsFrom(UNIT_DISPLAY0);
        message.SetUnitsTo(UNIT_BASE);
        if (!Run(CMD_NEWACTUALPRESS, message).IsOk()) {
            m_actual[row] = oldActual;
            return false;
        }
        message.SetUnitsTo(kUnitsNoConversion);
        message.SetNumericFormat(FORMAT_EXP_7);
        m_actual[row] = Ask(QRY_NEWACTUALPRESS, message).GetDouble();
        message.SetParam(true);
        Run(CMD_NEWACTUALPRESS_SET, message);
        return true;
    }

    // Two directions: the sensor manager gets, and checks, the mean.
    std::vector<double>& readings = column == kColumnReading ? m_upscale : m_downscale;
    const double oldReading = readings[row];
    // The other direction's entry counts from the start: with a reference of 50 and an upscale of
    // 50.2 typed first, downscale is still 50 and the mean is 50.1.
    readings[row] = entered;
    m_actual[row] = (m_upscale[row] + m_downscale[row]) / 2;
    // The mean is computed in base units, but the command below converts from display units as it
    // does for typed text, so it is changed to display units first.
    message.SetParam(ToDisplay(m_actual[row]));
    message.SetUnitsFrom(UNIT_DISPLAY0);
    message.SetUnitsTo(UNIT_BASE);
    if (!Run(CMD_NEWACTUALPRESS, message).IsOk()) {
        readings[row] = oldReading;
        m_actual[row] = oldActual;
        return false;
    }
    // After a downscale entry the stored mean is read back; after an upscale entry the mean
    // computed above stays in the list.
    if (column == kColumnDownscale) {
        message.SetUnitsTo(kUnitsNoConversion);
        message.SetNumericFormat(FORMAT_EXP_7);
        m_actual[row] = Ask(QRY_NEWACTUALPRESS, message).GetDouble();
    }
    message.SetParam(true);
    Run(CMD_NEWACTUALPRESS_SET, message);
    return true;
}

// Hidden cells are passed over, so callers need not check whether a row or column is in use.
void cAppLinearize::RedrawGridCell(unsigned row, unsigned column)
{
    if (m_grid.GetButton(row, column)->IsVisible())
        m_grid.RedrawButton(row, column);
}

// Brings the keypad back and redraws the cells the entry may have changed. OnNumericDone asks for
// an emptied keypad, OnCopyReadingToActual for one with its text kept; each request is used up
// here.
void cAppLinearize::AfterValueEntry()
{
    if (m_reopenKeypadCleared) {
        cGWinCollection::SetFocus(&m_keypad, 3);
        m_keypad.ClearEntry();
        m_keypad.Draw(false);
        m_reopenKeypadCleared = false;
    }
    if (m_reopenKeypad) {
        cGWinCollection::SetFocus(&m_keypad, 3);
        m_keypad.Draw(false);
        m_reopenKeypad = false;
    }
    if (Page() != ePage::Data)
        return;
    const GridCell cell = m_grid.GetDownButton();
    RedrawGridCell(cell.row, cell.column);
    // A new reference also resets the reading beside it, see ApplyReference.
    if (cell.column == kColumnReference)
        RedrawGridCell(cell.row, kColumnReading);
    if (TwoDirections(m_message)) {
        RedrawGridCell(cell.row, kColumnDownscale);
        RedrawGridCell(cell.row, kColumnAverage);
    }
}

const cResponse* cAppLinearize::OnCopyReadingToActual(cMessage&)
{
    m_response.Clear();
    FlushScreen();
    m_message.SetUnitsFrom(UNIT_BASE);
    m_message.SetUnitsTo(kUnitsNoConversion);
    m_message.SetChannel(m_channel);
    m_message.SetParam(cLanguage::EnglishText(ChannelNameTextId(m_channel)));
    m_message.SetNumericFormat(DecimalsFormat(m_message));
    // Replaces the channel name, which was the parameter for the format and not for the entry.
    m_message.SetParam(Ask(QRY_DISPLAY_READING, m_message).GetText());

    // The live reading is put into the keypad and confirmed with its OK key, so it takes the same
    // way as a typed value. The text must be in place before the key command runs.
    m_keypad.SetText(cMString(m_message.GetParam()));
    // Kept as a copy: OnNumericDone clears and refills m_response when the key's command gets
    // there.
    const cResponse answer = Run(CMD_INPUT_NUMERIC_KEY_OK, m_message);
    // Overrides what OnNumericDone may have set, so the keypad returns with the copied reading
    // still in it.
    m_reopenKeypadCleared = false;
    m_reopenKeypad = true;
    m_response = answer;
    m_response.SetDCode(DCODE_LINEARITY_POINT);
    return &m_response;
}

// ---- Adjustment and save ----------------------------------------------------------

void cAppLinearize::SetInformationTexts(TextId text)
{
    cMessage box = m_message;
    box.SetIndex(kTextInformation);
    // Text 586 goes in by its id; text 882 is over the limit and becomes the label above body text
    // 1.
    const bool boxed = text <= kLastBoxText;
    box.SetIndex2(boxed ? text : kEmptyBoxText);
    box.SetLabel(boxed ? cMString() : cLanguage::Text(text));
    Run(CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, box);
}

// Shows the progress box and leaves the work to FollowReading.
void cAppLinearize::Arm(sPending& pending, TextId progress)
{
    pending = sPending();
    SetInformationTexts(progress);
    // Remembered here because the screen's channel may be another one by the time the operation
    // runs.
    pending.channel = m_channel;
    cMessage box = m_message;
    // The index names the command a box button sends, as in ShowResult; the progress box gets 0
    // for all three.
    box.SetIndex(0);
    for (int id : {CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL,
                   CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, CMD_INPUT_INFORMATION})
        Run(id, box);
    // Set last, so that readings do not count before the box has been set up.
    pending.armed = true;
}

const cResponse* cAppLinearize::OnAdjust(cMessage& message)
{
    m_message = message;
    Arm(m_pendingAdjust, kTextAdjusting);
    // Says that the operation was armed, not that it succeeded; the outcome appears later in the
    // result box.
    return Answer(true, DCODE_NONE);
}

const cResponse* cAppLinearize::OnSave(cMessage& message)
{
    m_message = message;
    Arm(m_pendingSave, kTextSaving);
    return Answer(true, DCODE_NONE);
}

// Counts new readings of the armed channel; readings of other channels change nothing. When both
// operations fall due on the same reading, the adjustment runs before the save.
void cAppLinearize::FollowReading(int channel)
{
    const auto count = [channel](const sPending& pending, int& counter) {
        if (!pending.armed || pending.channel != channel)
            return false;
        // Readings 1 to 6 raise the counter from 0 to 6; the next one finds it at 6, resets it and
        // lets the operation run.
        if (counter < kReadingsBeforeRun) {
            ++counter;
            return false;
        }
        counter = 0;
        return true;
    };
    if (count(m_pendingAdjust, s_run.adjustCount))
        RunAdjust();
    if (count(m_pendingSave, s_run.saveCount))
        RunSave();
}

void cAppLinearize::ShowResult(TextId text)
{
    SetInformationTexts(text);
    cMessage box = m_message;
    // OK leads to OnButtonOk; the other two buttons get no command of this screen.
    box.SetIndex(CMD_APP_LINEARIZE_BUTTON_OK);
    Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, box);
    box.SetIndex(0);
    Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, box);
    Run(CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, box);
    box.SetParam("");
    Run(CMD_INPUT_INFORMATION, box);
}

void cAppLinearize::RunAdjust()
{
    // Disarmed before the calculation, so that a reading arriving meanwhile cannot start it a
    // second time.
    m_pendingAdjust.armed = false;
    cMessage adjust;
    adjust.SetChannel(m_pendingAdjust.channel);
    adjust.SetSensor(0);
    adjust.SetSensorSelected(false);
    const bool ok = Run(CMD_LINEARITYCALC, adjust).IsOk();
    adjust.SetUnitsTo(kUnitsNoConversion);
    if (ok) {
        // The order matters: the points are sent first, which sets the readings to the references,
        // so the graph then plots errors of 0 (half-range 0.01 %). The result box comes last, over
        // the graph.
        ResendPoints(adjust);
        ShowGraph();
    }
    ShowResult(ok ? kTextAdjusted : kTextNotAdjusted);
    m_pendingAdjust = sPending();
}

void cAppLinearize::RunSave()
{
    m_pendingSave.armed = false;
    cMessage save;
    save.SetChannel(m_pendingSave.channel);
    save.SetSensor(0);
    save.SetSensorSelected(false);
    const cResponse saved = Run(CMD_SAVE_LINEARITY, save);
    // Three outcomes: saved, saved except in the module as IsNotSavedInModule tells from the
    // reply, or not saved.
    ShowResult(saved.IsOk() ? kTextSaved : IsNotSavedInModule(saved) ? kTextNotSavedInModule : kTextNotSaved);
    m_pendingSave = sPending();
}

const cResponse* cAppLinearize::OnButtonOk(cMessage& message)
{
    m_response.Clear();
    m_message = message;
    Run(CMD_INPUT_LINEARIZATION, m_message);
    m_message.SetParam(true);
    Run(CMD_INPUT_MENU_GO_TO_INFO, m_message);
    m_message.SetParam("");
    return Answer(true, DCODE_NONE);
}

// ---- Texts ------------------------------------------------------------------------

const cMString* cAppLinearize::GetReadingText(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    // An absent channel shows blanks instead of a reading.
    if (Ask(QRY_PRESENT, message).GetFieldBool(0))
        m_readingText = cMString(Ask(QRY_DISPLAY_READING, message).GetText());
    else
        m_readingText = cMString("         ");
    return &m_readingText;
}

// Turns one list entry into its cell text. The lists stay in base units and are converted at each
// call, so after a change of unit a redraw is enough.
void cAppLinearize::PointText(cMString& text, const std::vector<double>& values, unsigned row)
{
    cMessage& message = FunctorMessage(m_message);
    message.SetIndex(static_cast<int32_t>(row));
    // Rows without a value get an empty text, so a cell may be drawn before its points exist.
    if (row >= values.size()) {
        text = cMString();
        return;
    }
    cResponse value;
    value.SetValue(SOURCE_LOCAL, DecimalsFormat(message), ToDisplay(values[row]));
    text = cMString(value.GetText());
}

const cMString* cAppLinearize::GetReferenceText(bool, unsigned row)
{
    PointText(m_referenceText, m_references, row);
    // One buffer serves all rows of the column: the returned text holds until the next call for
    // another row.
    return &m_referenceText;
}

const cMString* cAppLinearize::GetUpscaleText(bool, unsigned row)
{
    if (TwoDirections(FunctorMessage(m_message)))
        PointText(m_upscaleText, m_upscale, row);
    else
        m_upscaleText = cMString();
    return &m_upscaleText;
}

const cMString* cAppLinearize::GetDownscaleText(bool, unsigned row)
{
    if (TwoDirections(FunctorMessage(m_message)))
        PointText(m_downscaleText, m_downscale, row);
    else
        m_downscaleText = cMString();
    return &m_downscaleText;
}

// The reading column with one direction, the average column with two.
const cMString* cAppLinearize::GetActualText(bool, unsigned row)
{
    PointText(m_actualText, m_actual, row);
    return &m_actualText;
}

cMString cAppLinearize::KeypadLimit(cMessage& message, int trueQuery, int actualQuery) const
{
    message.SetUnitsFrom(UNIT_BASE);
    message.SetUnitsTo(UNIT_DISPLAY0);
    const int format = DecimalsFormat(message);
    message.SetNumericFormat(format);
    // Column 0 holds the references and has limits of its own; the other columns share those of
    // the readings.
    const int query = message.GetIndex2() == 0 ? trueQuery : actualQuery;
    const double limit = Ask(query, message).GetDouble();
    // Leaves the message without conversion for whoever uses it next.
    message.SetUnitsTo(kUnitsNoConversion);
    return cMString(cResponse::FormatNumber(SOURCE_INTERNAL, format, limit));
}

const cMString* cAppLinearize::GetKeypadMinText(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    // The mark stands before the minimum and, in GetKeypadMaxText, after the maximum. With the
    // left and right text styles of OnNumeric, the marks lie at the outer ends of the range
    // window.
    m_keypadMinText = cLanguage::Text(kTextDown);
    if (Page() == ePage::Setup)
        m_keypadMinText += cMString(std::to_string(kMinPoints));
    else
        m_keypadMinText += KeypadLimit(message, QRY_NEWTRUEPRESS_LOWERLIMIT, QRY_NEWACTUALPRESS_LOWERLIMIT);
    return &m_keypadMinText;
}

const cMString* cAppLinearize::GetKeypadMaxText(cMessage& bound)
{
    cMessage& message = FunctorMessage(bound);
    if (Page() == ePage::Setup)
        m_keypadMaxText = cMString(std::to_string(kMaxPoints));
    else
        m_keypadMaxText = KeypadLimit(message, QRY_NEWTRUEPRESS_UPPERLIMIT, QRY_NEWACTUALPRESS_UPPERLIMIT);
    m_keypadMaxText += cLanguage::Text(kTextUp);
    return &m_keypadMaxText;
}
