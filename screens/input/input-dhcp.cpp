/*
 * Offers On and Off for DHCP and sends the setting command only for a real change. CurrentChoice
 * turns the queried state into the row to mark; OnSelect compares the pick with the same query and
 * returns to the owner screen once the answer is ok.
 */
#include "screens/input/input-dhcp.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-remote.h"
#include "screens/display-codes.h"

namespace {

constexpr ChoiceRow kDhcpRows[] = {
    {1, 219, kNoIcon, kNoIcon, '0'},  // On
    {0, 220, kNoIcon, kNoIcon, '1'},  // Off
};

sChoiceDialog DhcpDialog()
{
    sChoiceDialog dialog;
    dialog.title = 337;
    dialog.rows = kDhcpRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kDhcpRows));
    dialog.applyCommand = CMD_INPUT_DHCP_EX;
    dialog.setting = CMD_DHCP;
    dialog.ownerReset = CMD_APP_REMOTE_RESET;
    dialog.ownerScreen = cAppRemote::kScreenId;
    dialog.take = TAKE_ROW;
    dialog.redrawEvents = EventSet({DCODE_REDRAW, DCODE_REMOTE_SETTING});
    return dialog;
}

} // namespace

cInputDHCP::cInputDHCP(const WindowAttributes& attributes) : cInputChoiceBase(attributes, DhcpDialog()) {}

cInputDHCP::~cInputDHCP() = default;

// Row position, not row value: On is row 0 although its value is 1.
int cInputDHCP::CurrentChoice() { return Query(QRY_DHCP).GetFieldBool(0) ? 0 : 1; }

const cResponse* cInputDHCP::OnSelect(cMessage& row)
{
    // Drops the answer of the previous pick, as the branch without a command only sets ok.
    m_choiceResponse.Clear();
    m_dialogMessage = row;
    const bool wanted = m_dialogMessage.GetFieldBool(0);
    if (wanted == Query(QRY_DHCP).GetFieldBool(0))
        m_choiceResponse.SetOk(true);
    else
        m_choiceResponse = *cCommand::Instance()->Execute(CMD_DHCP, row);
    if (m_choiceResponse.IsOk())
        ReturnToOwner();
    return &m_choiceResponse;
}
