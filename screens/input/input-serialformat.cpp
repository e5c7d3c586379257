/*
 * Sets data bits, stop bits and parity of the serial line through three exclusive button grids.
 * The kFormatGroups table drives both the layout and the buttons, and the constructor gives each
 * row its ready message, so a press sends the setting command without passing through this class.
 * For marking, the select functors call the Current methods, which query the value through Ask and
 * turn it into a row number. That ties the order of the rows to the numbers these methods return.
 */
#include "screens/input/input-serialformat.h"

#include <iterator>

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "screens/input/input-choice-base.h"
#include "screens/screen-style.h"

namespace {

constexpr TextId kSerialFormatTitle = 492;
constexpr int kSerialFormatJapanese = 17;

// The groups' column in the side area, in percent of the screen; a row is
// the standard row height and a group starts a row below the one above.
constexpr float kFormatLeftPct = 68.4f;
constexpr float kFormatWidthPct = 26.5f;
constexpr float kFormatTopPct = 11.2f;

// These values index kFormatGroups and the constructor's grids array, so all three must keep the
// same order.
enum eFormatGroup { kDataBitsGroup, kStopBitsGroup, kParityGroup, kFormatGroupCount };

// Each group's setting command and rows (value unused; the parameter is the
// row text's English text in capitals).
struct sFormatGroup {
    int command;
    const ChoiceRow* rows;
    unsigned rowCount;
};

// CurrentDataBits returns 0 for 7 and 1 for the rest, so 7 must stay the first row.
constexpr ChoiceRow kDataBitsRows[] = {
    {7, 393, kNoIcon, kNoIcon, '0'},  // 7
    {8, 394, kNoIcon, kNoIcon, '1'},  // 8
};
constexpr ChoiceRow kStopBitsRows[] = {
    {1, 387, kNoIcon, kNoIcon, '0'},  // 1
    {2, 388, kNoIcon, kNoIcon, '1'},  // 2
};
constexpr ChoiceRow kParityRows[] = {
    {0, 503, kNoIcon, kNoIcon, '0'},  // Even
    {0, 504, kNoIcon, kNoIcon, '1'},  // Odd
    {0, 502, kNoIcon, kNoIcon, '2'},  // None
};
// The parity replies, in row order.
constexpr const char* kParityReplies[] = {"EVEN", "ODD", "NONE"};

constexpr sFormatGroup kFormatGroups[] = {
    {CMD_SDATA, kDataBitsRows, static_cast<unsigned>(std::size(kDataBitsRows))},
    {CMD_SSTOP, kStopBitsRows, static_cast<unsigned>(std::size(kStopBitsRows))},
    {CMD_SPARITY, kParityRows, static_cast<unsigned>(std::size(kParityRows))},
};

// The group's place: below the groups above it, a free row between.
float FormatGroupTop(int group)
{
    // Each group above adds its rows and one free row: stop bits start 2 + 1 = 3 row heights below
    // 11.2 %, parity 6 row heights below it.
    float top = kFormatTopPct;
    for (int above = 0; above < group; ++above)
        top += (static_cast<float>(kFormatGroups[above].rowCount) + 1.0f) * RowHeightPct();
    return top;
}

WindowAttributes FormatGroupAttributes(int group)
{
    const float height = static_cast<float>(kFormatGroups[group].rowCount) * RowHeightPct();
    return {ScreenPercentToGeometry(kFormatLeftPct, FormatGroupTop(group), kFormatWidthPct, height), ColoursDefault(),
            FrameStyleNone()};
}

// The choice dialogs' rows: exclusive, a press on the down row ignored.
ButtonCollectionLayout FormatGroupLayout(int group)
{
    ButtonCollectionLayout layout;
    layout.rows = kFormatGroups[group].rowCount;
    layout.columns = 1;
    layout.colours = ColoursButton();
    layout.frame = FrameStyleRoundBlack();
    layout.xMargin = 2;
    layout.yMargin = 2;
    layout.xGap = 0;
    layout.yGap = 4;
    layout.flags = {false, false, true, false, false};
    layout.exclusive = true;
    return layout;
}

} // namespace

cInputSerialFormat::cInputSerialFormat(const WindowAttributes& attributes)
    : cInputBase(attributes),
      m_dataBits(FormatGroupAttributes(kDataBitsGroup), FormatGroupLayout(kDataBitsGroup), 0),
      m_stopBits(FormatGroupAttributes(kStopBitsGroup), FormatGroupLayout(kStopBitsGroup), 0),
      m_parity(FormatGroupAttributes(kParityGroup), FormatGroupLayout(kParityGroup), 0)
{
    // Must come before the loop, which copies this message into each row.
    m_formatMessage.SetSource(SOURCE_LOCAL);
    SetTitle(kSerialFormatTitle);
    SetTitleIcon(kNoIcon);
    ShowPaging(false);
    ShowStatusLine(false);
    SetMenuButton(true);

    cGRadioButtons* grids[kFormatGroupCount] = {&m_dataBits, &m_stopBits, &m_parity};
    for (int group = 0; group < kFormatGroupCount; ++group) {
        const sFormatGroup& format = kFormatGroups[group];
        cGRadioButtons& grid = *grids[group];
        for (unsigned row = 0; row < format.rowCount; ++row) {
            const ChoiceRow& record = format.rows[row];
            grid.SetButtonTextStyle(row, 0, TextStyleFont3Left());
            grid.SetButtonText(row, 0, record.text, 0);
            grid.SetButtonTextTransparent(row, 0, true);
            grid.SetButtonId(row, 0, record.hotKey);
            cMessage rowMessage = m_formatMessage;
            // The command gets the English word whatever language the label is drawn in, for
            // example ODD for row 1 of parity.
            rowMessage.SetParam(cLanguage::EnglishTextUpper(record.text));
            grid.SetButtonReleaseCommand(row, 0, format.command, rowMessage, cGButton::kDown);
        }
        Add(&grid, 0);
    }
    SetSelectFunctor(&m_dataBits, this, &cInputSerialFormat::CurrentDataBits);
    SetSelectFunctor(&m_stopBits, this, &cInputSerialFormat::CurrentStopBits);
    SetSelectFunctor(&m_parity, this, &cInputSerialFormat::CurrentParity);
}

cInputSerialFormat::~cInputSerialFormat() = default;

void cInputSerialFormat::ApplyTitleStyle()
{
    // Chosen at opening and again at each full redraw, because the language can change while the
    // dialog stays open.
    SetTitleStyle(cLanguage::GetCurrentLanguage() == kSerialFormatJapanese ? TextStyleFont2Left() : TextStyleFont3Left());
}

bool cInputSerialFormat::Open(const cMessage& message)
{
    ApplyTitleStyle();
    return cInputBase::Open(message);
}

bool cInputSerialFormat::HandleEvent(int code, int)
{
    if (code == DCODE_REDRAW || code == DCODE_LANGUAGE) {
        // Before Draw, or the title would appear in the style of the language before.
        ApplyTitleStyle();
        Draw(false);
    }
    return true;
}

const cResponse* cInputSerialFormat::Ask(int query)
{
    // m_formatMessage itself never gets a parameter; only the copies in the rows do.
    return cCommand::Instance()->Execute(query, m_formatMessage);
}

// Any answer other than 7 marks row 1, the row for 8.
int cInputSerialFormat::CurrentDataBits() { return Ask(QRY_SDATA)->GetInt() == 7 ? 0 : 1; }

int cInputSerialFormat::CurrentStopBits() { return Ask(QRY_SSTOP)->GetInt() == 1 ? 0 : 1; }

int cInputSerialFormat::CurrentParity()
{
    // Held as a std::string, so the comparison below is by characters; it is exact, and "Even"
    // would not match EVEN.
    const std::string reply = Ask(QRY_SPARITY)->GetText();
    int row = 0;
    for (const char* parity : kParityReplies) {
        if (reply == parity)
            return row;
        ++row;
    }
    // No match leaves 3, one past the last row, which marks none.
    return row;
}
