/*
 * Fills a ten-row panel and a reading window, and turns a typed reference into a CMD_ZERO request.
 * The base class owns the keypad and calls the overridden hooks. A press on the reference row
 * reaches OnNumeric, which opens the keypad; the finished entry comes back through OnNumericDone,
 * which sends it on and enables Save once a zero is accepted. The text functions and the entry
 * handler share m_work, so whichever of them sets its units puts units-to back to
 * kUnitsNoConversion before it ends.
 */
#include "screens/app/app-onepoint.h"

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/app/app-twopoint-texts.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "screens/screen-texts.h"
#include "utility/units.h"

namespace {

constexpr TextId kOnePointNewValue = 573;

constexpr sCalibrationScreen kOnePointScreen = {
    cAppOnePoint::kScreenId, 540,  // One Point Cal
    CMD_APP_ONEPT_CHAN,      CMD_APP_ONEPT_RESET,   CMD_APP_ONEPT_UNITS,
    CMD_APP_ONEPT_SAVE,      CMD_APP_ONEPT_SAVE_OK, CMD_APP_ONEPT_SAVE_CANCEL,
};

// How a row starts on each activation.
enum eRowState { kHidden, kChannelLine, kEnabled, kMarker, kDimmed };

struct sOnePointRow {
    sCalibrationRow row;
    eRowState state;
};

// Indexed by row number, so the entries must stay in step with kChannelRow (0), kReferenceRow (5)
// and kSaveRow (9). The hidden entries only hold the places between them; removing one would shift
// every later row.
constexpr sOnePointRow kRowTable[cAppOnePoint::kRows] = {
    {{59, kNoIcon, CMD_APP_ONEPT_NUMERIC, 0, '!'}, kChannelLine},  // Channel
    {{0, kNoIcon, CMD_NONE, 0, ' '}, kHidden},
    {{0, kNoIcon, CMD_NONE, 0, ' '}, kHidden},
    {{0, kNoIcon, CMD_NONE, 0, ' '}, kHidden},
    {{0, kNoIcon, CMD_NONE, 0, ' '}, kHidden},
    {{577, kNoIcon, CMD_APP_ONEPT_NUMERIC, 5, '@'}, kEnabled},     // Reference
    {{0, kNoIcon, CMD_NONE, 0, ' '}, kHidden},
    {{0, cAppCalibrationBase::kMarkerIcon, CMD_NONE, 0, ' '}, kMarker},
    {{0, kNoIcon, CMD_NONE, 0, ' '}, kHidden},
    {{138, kNoIcon, CMD_APP_ONEPT_SAVE, 0, '&'}, kDimmed},         // Save
};

constexpr WindowAttributes OnePointArea(float x, float y, float width, float height)
{
    return {ScreenPercentToGeometry(x, y, width, height), ColoursClear(), FrameStyleNone()};
}

} // namespace

cAppOnePoint::cAppOnePoint(const WindowAttributes& attributes)
    : cAppCalibrationBase(attributes, kOnePointScreen),
      m_rows({GeomAppRows({kRows, 1}), ColoursClear(), FrameStyleNone()}, RowsLayout(kRows, 4, 2, 4, 3), 0),
      m_reading(OnePointArea(1.5f, 19.7f, 64.4f, 16.0f), TextStyleFont21Right(), 0)
{
    m_calPanel.Add(&m_rows, 0);
    m_calPanel.Add(&m_reading, 0);
    FinishPanel();
    RegisterCommands();
}

// The handlers were registered with this object's pointer, so they have to go when it does.
cAppOnePoint::~cAppOnePoint() { cCommand::Forget(this); }

void cAppOnePoint::RegisterCommands()
{
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_NUMERIC, &cAppOnePoint::OnNumeric);
    RegisterOnEveryChannel(this, CMD_APP_ONEPT_NUMERIC_EX, &cAppOnePoint::OnNumericDone);
}

// ---- Activation -------------------------------------------------------------

void cAppOnePoint::StartCalibration() { m_zeroed = false; }

void cAppOnePoint::SetUpReading() { AttachTextFunctor(m_reading, this, &cAppOnePoint::ReadingText, m_work); }

// Each button carries two texts: the label is text 0, set left, and the value is text 1, set
// right. The attach therefore comes before the add, and each style index follows its own text.
void cAppOnePoint::SetUpRows()
{
    for (unsigned row = 0; row < kRows; ++row) {
        cGIconButton* button = SetUpRow(m_rows, row, kRowTable[row].row);
        AttachTextFunctor(*button, this, &cAppOnePoint::RowLabelText, row);
        button->SetTextStyle(TextStyleFont3Left(), 0);
        AddTextFunctor(*button, this, &cAppOnePoint::RowValueText, row);
        button->SetTextStyle(TextStyleFont3Right(), 1);

        switch (kRowTable[row].state) {
        case kHidden:
            m_rows.HideButton(row, 0);
            break;
        case kChannelLine:
            SetUpChannelRow(m_rows, row);
            break;
        // Both states show the row and differ only in the flag passed on: row 5 gets true, row 9
        // gets false.
        case kEnabled:
        case kDimmed:
            m_rows.ShowButton(row, 0);
            EnableRow(m_rows, row, kRowTable[row].state == kEnabled);
            break;
        case kMarker:
            SetUpMarker(m_rows, row);
            break;
        }
    }
}

// ---- Events and texts -------------------------------------------------------

void cAppOnePoint::OnNewReading() { m_reading.RedrawText(false); }

// The text is built in m_label, which all rows share, so the returned pointer holds a row's label
// only until the next call.
const cMString* cAppOnePoint::RowLabelText(bool, unsigned row)
{
    if (row == kChannelRow) {
        m_work.SetChannel(m_channel);
        m_label = CalibrationTexts::ChannelLine(m_work);
        m_work.SetUnitsTo(kUnitsNoConversion);
    } else {
        // A row past the table gives an empty text instead of a read beyond its end.
        m_label = row < kRows ? cLanguage::Text(kRowTable[row].row.label) : cMString();
    }
    return &m_label;
}

// Only the reference row has a value, and it is a fixed language text, not a number; the other
// rows get an empty one.
const cMString* cAppOnePoint::RowValueText(bool, unsigned row)
{
    m_value = row == kReferenceRow ? cLanguage::Text(kOnePointNewValue) : cMString();
    return &m_value;
}

// The row is ignored, as only one row takes an entry. The channel and decimals go into m_work
// before the query, since the text is made from that message.
std::string cAppOnePoint::LimitText(unsigned, bool highest)
{
    m_work.SetChannel(m_channel);
    CalibrationTexts::SetDisplayDecimals(m_work);
    const std::string text =
        CalibrationTexts::DisplayValue(highest ? QRY_MAX_ZERO_PRESS : QRY_MIN_ZERO_PRESS, m_work);
    m_work.SetUnitsTo(kUnitsNoConversion);
    return text;
}

// ---- Commands -----------------------------------------------------------------

void cAppOnePoint::ResetRows() { m_rows.ReleaseAll(); }

void cAppOnePoint::ReleaseRows(int keptRow) { ReleaseGroup(m_rows, keptRow); }

// Index 0 goes to the channel dialog and returns early, so the keypad stays closed; index 5 sets
// the keypad up with CMD_APP_ONEPT_NUMERIC_EX as the command that ends the entry.
const cResponse* cAppOnePoint::OnNumeric(cMessage& message)
{
    const int row = message.GetIndex();
    m_keypad.Reset();
    ReleaseUnitButton();
    // The row pressed is the one with the index.
    ReleaseRows(row == 0 ? static_cast<int>(kChannelRow) : static_cast<int>(kReferenceRow));
    if (row == static_cast<int>(kChannelRow)) {
        cMessage request = message;
        // The reply is copied into a member because a pointer to it is returned to the caller.
        m_answer = *cCommand::Instance()->Execute(CMD_INPUT_CHANNEL, request);
        return &m_answer;
    }
    if (row == static_cast<int>(kReferenceRow))
        SetUpKeypad(message, kReferenceRow, CMD_APP_ONEPT_NUMERIC_EX);
    ShowKeypad();
    return Answer(true);
}

// The result starts as a refusal, so an index other than the reference row's sends nothing and
// reports failure.
const cResponse* cAppOnePoint::OnNumericDone(cMessage& message)
{
    m_work = message;
    cResponse result(false);
    if (message.GetIndex() == static_cast<int>(kReferenceRow)) {
        m_work.SetChannel(m_channel);
        m_work.SetParam(m_keypad.GetValueText());
        // The reference goes in bar: the zero commands work in bar.
        m_work.SetUnitsFrom(UNIT_DISPLAY0);
        m_work.SetUnitsTo(UNIT_BAR);
        result = *cCommand::Instance()->Execute(CMD_ZERO, m_work);
        if (result.IsOk())
            m_zeroed = true;
        m_work.SetUnitsTo(kUnitsNoConversion);
    }
    // m_zeroed is set on success but not cleared on a refusal: after one accepted reference, a
    // later rejected one leaves Save enabled until StartCalibration clears the flag.
    if (m_zeroed)
        EnableRow(m_rows, kSaveRow, true);
    return FinishEntry(result);
}
