/*
 * Supplies the shared choice dialog with a table of seven rows and a description of what a pick
 * sends and which screen is reset afterwards. Opening then queries the instrument and the options
 * to fill and show the rows that apply. Marking the current choice reads the kind back from the
 * instrument and uses it directly as a row number, so the table's order and the setting's
 * numbering must stay the same.
 */
#include "screens/input/input-auxdisp.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-sensor.h"
#include "utility/option.h"

namespace {

constexpr ChoiceRow kAuxDisplayRows[] = {
    {0, 218, kNoIcon, kNoIcon, '1'},  // None
    {1, 243, kNoIcon, kNoIcon, '2'},  // Peak
    {2, 256, kNoIcon, kNoIcon, '3'},  // Rate
    {3, 233, kNoIcon, kNoIcon, '4'},  // Units
    {4, 522, kNoIcon, kNoIcon, '5'},  // Uncertainty
    {5, 523, kNoIcon, kNoIcon, '6'},  // Temperature
    {6, 174, kNoIcon, kNoIcon, '7'},  // Leak Test
};
// Positions in kAuxDisplayRows, compared with the loop counter in Open; they have to move with
// their rows if the table is reordered.
constexpr unsigned kAuxTemperatureRow = 5;
constexpr unsigned kAuxLeakTestRow = 6;
constexpr TextStyle kAuxTitleStyle = TextStyleFont2Left();

sChoiceDialog AuxDisplayDialog()
{
    sChoiceDialog dialog;
    dialog.title = 325;
    dialog.titleStyle = kAuxTitleStyle;
    dialog.rows = kAuxDisplayRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kAuxDisplayRows));
    dialog.applyCommand = CMD_INPUT_AUXDISP_EX;
    dialog.setting = CMD_AUXDISP;
    dialog.ownerReset = CMD_APP_SENSORS_RESET;
    dialog.ownerScreen = cAppSensor::kScreenId;
    dialog.take = TAKE_PARAM_AND_INDEX;
    dialog.noneRule = true;
    dialog.testsResult = false;
    dialog.answer = ANSWER_OK;
    dialog.fillAtOpen = true;
    dialog.look.rowFlags = ButtonFlags();
    return dialog;
}

} // namespace

cInputAuxiliaryDisplay::cInputAuxiliaryDisplay(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, AuxDisplayDialog())
{
}

cInputAuxiliaryDisplay::~cInputAuxiliaryDisplay() = default;

bool cInputAuxiliaryDisplay::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_dialogMessage = message;
    const bool temperature = Query(QRY_HAS_TEMPERATURE).GetFieldBool(0);
    const bool leakTest = cOption::GetInstance()->IsSet(OPTION_RATE_MIN15S);
    for (unsigned row = 0; row < Dialog().rowCount; ++row) {
        // Each condition restricts only its own row: with leakTest set but no temperature, row 5
        // gives false, while row 6 and rows 0 to 4 give true.
        const bool shown = (row != kAuxTemperatureRow || temperature) && (row != kAuxLeakTestRow || leakTest);
        if (shown)
            FillRow(row, row);
        ShowRow(row, shown);
    }
    return true;
}

int cInputAuxiliaryDisplay::CurrentChoice()
{
    // The unsigned cast turns a negative number into a very large one, so the single comparison
    // below rejects both ends: 6 is kept, 7 and -1 give NoneIndex().
    const unsigned kind = static_cast<unsigned>(Query(QRY_AUXDISP).GetNumber());
    return kind < Dialog().rowCount ? static_cast<int>(kind) : NoneIndex();
}
