/*
 * Offers psi, bar and Pascal as the base of one of two user units, on top of the generic choice
 * dialog. UserBaseDialog hands the base class its rows and commands; Open then puts the channel
 * and index into m_dialogMessage, and the index alone decides which setting is queried and
 * written. A row's place in kUserBaseRows is also its choice number, so labels, sent parameters
 * and the marked row all follow from that table.
 */
#include "screens/input/input-userbase.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "gui/textfunctor.h"
#include "screens/app/app-settings.h"
#include "utility/units.h"

namespace {

// The value is the unit; the row shows and sends the unit's name.
constexpr ChoiceRow kUserBaseRows[] = {
    {static_cast<int>(UNIT_PSI), 0, kNoIcon, kNoIcon, '1'},
    {static_cast<int>(UNIT_BAR), 0, kNoIcon, kNoIcon, '2'},
    {static_cast<int>(UNIT_PASCAL), 0, kNoIcon, kNoIcon, '3'},
};
constexpr unsigned kUserBaseRowCount = static_cast<unsigned>(std::size(kUserBaseRows));

sChoiceDialog UserBaseDialog()
{
    sChoiceDialog dialog;
    dialog.title = 670;
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kUserBaseRows;
    dialog.rowCount = kUserBaseRowCount;
    dialog.applyCommand = CMD_INPUT_USER_BASE_EX;
    dialog.ownerReset = CMD_APP_SETTINGS_RESET;
    dialog.ownerScreen = cAppSettings::kScreenId;
    // The rows carry the opener's channel and user unit.
    dialog.take = TAKE_ROW;
    dialog.fillAtOpen = true;
    return dialog;
}

} // namespace

cInputUserBase::cInputUserBase(const WindowAttributes& attributes) : cInputChoiceBase(attributes, UserBaseDialog())
{
}

cInputUserBase::~cInputUserBase() = default;

bool cInputUserBase::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_dialogMessage.SetChannel(message.GetChannel());
    m_dialogMessage.SetIndex(message.GetIndex());
    // The channel and index must be in m_dialogMessage by now, since the rows take them over when
    // they are filled.
    FillRows();
    for (unsigned row = 0; row < kUserBaseRowCount; ++row)
        AttachTextFunctor(*Grid().GetButton(row, 0), this, &cInputUserBase::RowText, row);
    return true;
}

const cMString* cInputUserBase::RowText(bool, unsigned row)
{
    m_rowText = row < kUserBaseRowCount ? GetUnitName(static_cast<unsigned>(kUserBaseRows[row].value)) : "?";
    return &m_rowText;
}

std::string cInputUserBase::RowParameter(const ChoiceRow& row)
{
    return GetUnitName(static_cast<unsigned>(row.value));
}

int cInputUserBase::SettingCommand() { return IsUserUnitOne() ? CMD_USER1B : CMD_USER2B; }

// Whatever is neither psi nor bar is Pascal.
int cInputUserBase::CurrentChoice()
{
    const std::string base = Query(IsUserUnitOne() ? QRY_USER1B : QRY_USER2B).GetTrimmedText();
    // Only rows 0 and 1 are compared: bar's name returns 1, and any other reply falls through to 3
    // - 1 = 2, so Pascal has to stay the last row.
    for (unsigned row = 0; row + 1 < kUserBaseRowCount; ++row)
        if (base == GetUnitName(static_cast<unsigned>(kUserBaseRows[row].value)))
            return static_cast<int>(row);
    return static_cast<int>(kUserBaseRowCount) - 1;
}
