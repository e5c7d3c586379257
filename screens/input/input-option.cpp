/*
 * Switches one installed option on or off through a two-row choice dialog. Open keeps the option
 * number, CurrentChoice marks the row from the option store, and OnSelect turns the picked row
 * into an add or delete command before going back to the owner screen. kNoOption stops both
 * reading and writing.
 */
#include "screens/input/input-option.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-options.h"
#include "utility/option.h"

namespace {

constexpr ChoiceRow kOptionRows[] = {
    {1, 219, kNoIcon, kNoIcon, '1'},  // On
    {0, 220, kNoIcon, kNoIcon, '2'},  // Off
};
// Positions in kOptionRows, not row values: On has value 1 but stands at 0.
constexpr int kOptionRowOn = 0;
constexpr int kOptionRowOff = 1;

sChoiceDialog OptionDialog()
{
    sChoiceDialog dialog;
    dialog.title = 221;  // Enable
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kOptionRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kOptionRows));
    dialog.applyCommand = CMD_INPUT_OPTION_EX;
    dialog.ownerReset = CMD_APP_OPTIONS_RESET;
    dialog.ownerScreen = cAppOptions::kScreenId;
    dialog.take = TAKE_ROW;
    dialog.testsResult = false;
    dialog.redrawEvents = EventSet({1});
    dialog.look.margin = 0;
    return dialog;
}

} // namespace

cInputOption::cInputOption(const WindowAttributes& attributes) : cInputChoiceBase(attributes, OptionDialog()) {}

cInputOption::~cInputOption() = default;

bool cInputOption::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    const int option = message.GetIndex2();
    // Negative and too large numbers both become 66: 5 stays 5, while -1 and 70 give 66.
    m_option = option >= 0 && option < kNoOption ? option : kNoOption;
    return true;
}

int cInputOption::CurrentChoice()
{
    // The store's flags end before kNoOption: none is read for it.
    if (m_option >= kNoOption)
        return NoneIndex();
    return cOption::GetInstance()->IsSet(m_option) ? kOptionRowOn : kOptionRowOff;
}

const cResponse* cInputOption::OnSelect(cMessage& row)
{
    m_choiceResponse.Clear();
    m_dialogMessage = row;
    if (m_option >= kNoOption)
        return &m_choiceResponse;
    // Read before SetParam puts the option number into the same message.
    const bool on = m_dialogMessage.GetFieldBool(0);
    m_dialogMessage.SetParam(static_cast<unsigned>(m_option));
    // The option command's answer is not looked at: the screen shows the
    // store as it is.
    cCommand::Instance()->Execute(on ? CMD_OPTADD_ENUM : CMD_OPTDEL_ENUM, m_dialogMessage);
    ReturnToOwner();
    // Cleared once more, so the answer carries nothing over from the steps above.
    m_choiceResponse.Clear();
    return &m_choiceResponse;
}
