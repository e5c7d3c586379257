/*
 * Offers eight display modes and adapts them to the installed options at each opening. Row 0 is
 * special: its mode and label change with the options, while the other rows keep the table's mode.
 * Open decides row 0's mode, fills the grid, ties each button's text to RowText and hides the rows
 * the options exclude. The option tests in Open, RowText and ShownByOptions belong together and
 * must be changed together, or a row would show one mode and stand for another.
 */
#include "screens/input/input-instrumentmode.h"

#include <iterator>

#include "command/command.h"
#include "gui/textfunctor.h"
#include "language/language.h"
#include "screens/app/app-settings.h"
#include "screens/display-codes.h"
#include "utility/option.h"

namespace {

// Value: the mode the row sets (row 0's is decided at each opening).
constexpr ChoiceRow kModeRows[cInputInstrumentMode::kRows] = {
    {1, 85, kNoIcon, kNoIcon, '0'},  // Air Data
    {4, 70, kNoIcon, kNoIcon, '1'},  // Ps
    {6, 72, kNoIcon, kNoIcon, '2'},  // Qc
    {5, 71, kNoIcon, kNoIcon, '3'},  // Pt
    {3, 86, kNoIcon, kNoIcon, '4'},  // Ps/Qc Pressure
    {2, 87, kNoIcon, kNoIcon, '5'},  // Ps/Pt Pressure
    {7, 79, kNoIcon, kNoIcon, '6'},  // Altitude
    {8, 80, kNoIcon, kNoIcon, '7'},  // Airspeed
};

constexpr TextId kModeAirData = 85;
constexpr TextId kModePs = 70;
constexpr TextId kModePt = 71;
constexpr TextId kModeQc = 72;
constexpr TextId kModeAltitude = 79;
constexpr TextId kModeAirspeed = 80;
constexpr TextId kModeSpace = 407;
constexpr TextId kModePressure = 120;

// Row 0's mode by the options.
constexpr int kModeAirDataPlain = 1;
constexpr int kModeAltitudeMode = 7;
constexpr int kModeAirspeedMode = 8;

// The languages whose labels need the smaller font.
constexpr int kModeSmallFontLanguages[] = {5, 6, 8, 9, 14};

// Labels composed of a channel name and a quantity: the text id, the
// channel name and the quantity.
struct sModeLabel {
    // The first id is only the key for the lookup; the label is built from the other two. Altitude
    // is found under 79 but reads as text 70, a space and text 79.
    TextId text;
    TextId name;
    TextId quantity;
};
constexpr sModeLabel kModeLabels[] = {
    {kModePs, kModePs, kModePressure},         {kModePt, kModePt, kModePressure},
    {kModeQc, kModeQc, kModePressure},         {kModeAltitude, kModePs, kModeAltitude},
    {kModeAirspeed, kModeQc, kModeAirspeed},
};

bool ModeOption(int option) { return cOption::GetInstance()->IsSet(option); }

constexpr TextStyle kModeTitleStyle = TextStyleFont2Left();

sChoiceDialog InstrumentModeDialog()
{
    sChoiceDialog dialog;
    dialog.title = 78;
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.titleStyle = kModeTitleStyle;
    dialog.rows = kModeRows;
    dialog.rowCount = cInputInstrumentMode::kRows;
    dialog.applyCommand = CMD_INPUT_INSTMODE_EX;
    dialog.setting = CMD_INSTRUMENT_MODE;
    dialog.ownerReset = CMD_APP_SETTINGS_RESET;
    dialog.ownerScreen = cAppSettings::kScreenId;
    dialog.staleEvents = EventSet({DCODE_FILTER});
    dialog.upStateCommand = false;
    dialog.fillAtOpen = true;
    return dialog;
}

} // namespace

cInputInstrumentMode::cInputInstrumentMode(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, InstrumentModeDialog())
{
}

cInputInstrumentMode::~cInputInstrumentMode() = default;

bool cInputInstrumentMode::Open(const cMessage& message)
{
    ApplyRowStyle();
    cInputChoiceBase::Open(message);
    m_dialogMessage.SetChannel(message.GetChannel());

    // RowText makes the same tests in the same order, which keeps row 0's label and mode in
    // agreement. Ps only comes first and wins if both restrictions are set; Pt/Qc only turns row 0
    // into airspeed just when virtual Qc is absent.
    if (ModeOption(OPTION_PSONLY))
        m_airDataMode = kModeAltitudeMode;
    else if (ModeOption(OPTION_PTQCONLY) && !ModeOption(OPTION_VIRTUAL_QC))
        m_airDataMode = kModeAirspeedMode;
    else
        m_airDataMode = kModeAirDataPlain;

    cGSelectGrid& grid = Grid();
    for (unsigned row = 0; row < kRows; ++row) {
        FillRow(row, row);
        grid.SetButtonTextStyle(row, 0, RowTextStyle());
        // Binds the button to its row number, so the label is composed when the text is asked for
        // and follows the language and the options.
        AttachTextFunctor(*grid.GetButton(row, 0), this, &cInputInstrumentMode::RowText, row);
        // Tested with the table's text, not the label on show: row 0 counts as 85 even while it
        // reads as altitude or airspeed.
        ShowRow(row, ShownByOptions(kModeRows[row].text));
    }
    return true;
}

// Works on the table's text ids. No restriction shows all eight rows; Ps only leaves rows 0 and 1;
// Pt/Qc only leaves rows 0 and 2, or with virtual Qc just row 3. The restrictions add up: Ps only
// and Pt/Qc only together, without virtual Qc, leave row 0 alone.
bool cInputInstrumentMode::ShownByOptions(TextId text)
{
    const bool psOnly = ModeOption(OPTION_PSONLY);
    const bool ptQcOnly = ModeOption(OPTION_PTQCONLY);
    const bool virtualQc = ModeOption(OPTION_VIRTUAL_QC);
    const bool hidden = (psOnly && text != kModePs && text != kModeAirData) ||
                        (ptQcOnly && virtualQc && text != kModePt) ||
                        (ptQcOnly && !virtualQc && text != kModeQc && text != kModeAirData);
    return !hidden;
}

// Row 0's table value of 1 is not used here; the mode decided by the last Open stands in for it.
int cInputInstrumentMode::ModeOfRow(unsigned row) const { return row == 0 ? m_airDataMode : kModeRows[row].value; }

int cInputInstrumentMode::CurrentChoice()
{
    const int mode = Query(QRY_INSTRUMENT_MODE).GetNumber();
    // The first match wins, which matters when row 0 repeats a later row. With Ps only, row 0 and
    // row 6 both have mode 7; row 6 is hidden, and mode 7 gives row 0.
    for (unsigned row = 0; row < kRows; ++row)
        if (ModeOfRow(row) == mode)
            return static_cast<int>(row);
    return NoneIndex();
}

// Returns the address of the one member label, so the text holds only until the next call for any
// row. The pressed state makes no difference.
const cMString* cInputInstrumentMode::RowText(bool, unsigned row)
{
    m_label = cMString();
    // Checked before the table is indexed; a row past the end gets the emptied label.
    if (row >= kRows)
        return &m_label;
    TextId text = kModeRows[row].text;
    // Row 0 takes another text first, and the lookup below then composes it. With Ps only, 85
    // becomes 79, which yields texts 70, 407 and 79.
    if (text == kModeAirData) {
        if (ModeOption(OPTION_PSONLY))
            text = kModeAltitude;
        else if (ModeOption(OPTION_PTQCONLY) && !ModeOption(OPTION_VIRTUAL_QC))
            text = kModeAirspeed;
    }
    for (const sModeLabel& label : kModeLabels)
        if (label.text == text) {
            m_label += cLanguage::Text(label.name);
            m_label += cLanguage::Text(kModeSpace);
            m_label += cLanguage::Text(label.quantity);
            return &m_label;
        }
    // Texts without an entry in kModeLabels, such as 86 and 87, are shown as they are.
    m_label += cLanguage::Text(text);
    return &m_label;
}

TextStyle cInputInstrumentMode::RowTextStyle()
{
    const int language = cLanguage::GetCurrentLanguage();
    for (int small : kModeSmallFontLanguages)
        if (small == language)
            return TextStyleFont2Left();
    return TextStyleFont3Left();
}

// Runs at each opening and, through BeforeRedraw, ahead of redraws, so the font is chosen again
// after the language has changed.
void cInputInstrumentMode::ApplyRowStyle()
{
    for (unsigned row = 0; row < kRows; ++row)
        Grid().SetButtonTextStyle(row, 0, RowTextStyle());
}
