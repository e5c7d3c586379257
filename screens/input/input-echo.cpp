/*
 * Offers On and Off for the echo setting. The handling of a pick is left to cInputChoiceBase,
 * which works from the table EchoDialog fills; the row to mark is decided here.
 */
#include "screens/input/input-echo.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-remote.h"
#include "screens/display-codes.h"

namespace {

constexpr ChoiceRow kEchoRows[] = {
    {1, 219, kNoIcon, kNoIcon, '1'},  // On
    {0, 220, kNoIcon, kNoIcon, '2'},  // Off
};

sChoiceDialog EchoDialog()
{
    sChoiceDialog dialog;
    dialog.title = 496;
    dialog.rows = kEchoRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kEchoRows));
    dialog.applyCommand = CMD_INPUT_ECHO_EX;
    dialog.setting = CMD_ECHO;
    dialog.ownerReset = CMD_APP_REMOTE_RESET;
    dialog.ownerScreen = cAppRemote::kScreenId;
    dialog.redrawEvents = EventSet({DCODE_REDRAW, DCODE_REMOTE_SETTING});
    return dialog;
}

} // namespace

cInputEcho::cInputEcho(const WindowAttributes& attributes) : cInputChoiceBase(attributes, EchoDialog()) {}

cInputEcho::~cInputEcho() = default;

// The rows stand in the order On, Off, so true gives row 0.
int cInputEcho::CurrentChoice() { return Query(QRY_ECHO).GetFieldBool(0) ? 0 : 1; }
