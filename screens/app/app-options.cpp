#include "screens/app/app-options.h"

#include "command/command.h"
#include "language/language.h"
#include "screens/display-codes.h"
#include "utility/option.h"

namespace {

constexpr TextId kOptionsOn = 219;
constexpr TextId kOptionsOff = 220;

// The rows and the option each switches; the rows after them are blank.
constexpr sAppRow kOptionRows[cAppOptions::kRows] = {
    {629, 0, CMD_INPUT_OPTION, 0},  // Metric
    {868, 0, CMD_INPUT_OPTION, 1},  // High resolution
    {873, 0, CMD_INPUT_OPTION, 2},  // Averaging filter
    {1, 0, CMD_NONE, 3}, {1, 0, CMD_NONE, 4}, {1, 0, CMD_NONE, 5}, {1, 0, CMD_NONE, 6}, {1, 0, CMD_NONE, 7},
};
constexpr int kRowOption[cAppOptions::kRows] = {5, 16, 61, cAppOptions::kNoOption, cAppOptions::kNoOption,
                                                cAppOptions::kNoOption, cAppOptions::kNoOption, cAppOptions::kNoOption};

// The whole screen at a reset, the rows at 49, the row that is down at 16
// and 17.
constexpr sRowsScreen kOptionsScreen = {
    cAppOptions::kScreenId, 863, 76, kOptionRows, cAppOptions::kRows, 0, 0, 0, 4, CMD_APP_OPTIONS_RESET,
    DCODE_BUTTONS, false, EventSet({DCODE_RESET}), EventSet({DCODE_BUTTONS}), EventSet({16, 17})};

} // namespace

cAppOptions::cAppOptions(const WindowAttributes& attributes) : cAppRowsBase(attributes, kOptionsScreen)
{
    m_optionsMessage.SetSource(SOURCE_LOCAL);
    Add(&m_rows, 0);
}

void cAppOptions::Activate(const cMessage& message)
{
    m_optionsMessage = message;
    m_optionsMessage.SetUnitsTo(kUnitsNoConversion);
    FillRows(m_optionsMessage);
    m_optionsMessage.SetIndex(0);
    m_optionsMessage.SetIndex2(0);
    OnReset(m_optionsMessage);
    RefreshHeadPressureIcon(m_optionsMessage);
}

void cAppOptions::RowMessage(unsigned row, cMessage& message)
{
    message.SetParam(m_optionsMessage.GetParam());
    message.SetIndex2(kRowOption[row]);
}

const cMString* cAppOptions::RowValueText(bool, unsigned row)
{
    // Only the 66 flags of the store are read; a row without an option is hidden.
    const int option = kRowOption[row < kRows ? row : kRows - 1];
    const bool on = option < kNoOption && cOption::GetInstance()->IsSet(option);
    m_state = cLanguage::Text(on ? kOptionsOn : kOptionsOff);
    return &m_state;
}
