/*
 * Turns the shared choice dialog into an On/Off picker by handing it a row table and a set of
 * command ids. Opening stores the opener's channel, and both the marking of the present row and
 * the preparing of the setting then address that channel.
 */
#include "screens/input/input-linearitydirection.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-linearize.h"

namespace {

// Value: the direction flag.
constexpr ChoiceRow kDirectionRows[] = {
    {1, 219, kNoIcon, kNoIcon, '1'},  // On
    {0, 220, kNoIcon, kNoIcon, '2'},  // Off
};
// Indexes into kDirectionRows, not flag values: "On" has the value 1 but is row 0.
constexpr int kDirectionOnRow = 0;
constexpr int kDirectionOffRow = 1;

sChoiceDialog DirectionDialog()
{
    sChoiceDialog dialog;
    dialog.title = 539;
    dialog.rows = kDirectionRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kDirectionRows));
    dialog.applyCommand = CMD_INPUT_LINEARITY_DIRECTION_EX;
    dialog.setting = CMD_LINEARITY_DIRECTION;
    dialog.ownerReset = CMD_APP_LINEARIZE_RESET_SETUP;
    dialog.ownerScreen = cAppLinearize::kScreenId;
    dialog.take = TAKE_ROW;
    dialog.redrawEvents = EventSet({1});
    return dialog;
}

} // namespace

cInputLinearityDirection::cInputLinearityDirection(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, DirectionDialog())
{
}

cInputLinearityDirection::~cInputLinearityDirection() = default;

bool cInputLinearityDirection::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_channel = message.GetChannel();
    return true;
}

int cInputLinearityDirection::CurrentChoice()
{
    // Addressed by the same routine as the setting, so the read and the write use one channel and
    // sensor.
    PrepareSetting(m_dialogMessage);
    return Query(QRY_LINEARITY_DIRECTION).GetFieldBool(0) ? kDirectionOnRow : kDirectionOffRow;
}

void cInputLinearityDirection::PrepareSetting(cMessage& message)
{
    message.SetChannel(m_channel);
    message.SetSensor(0);
}
