/*
 * Lets the user pick one of five serial speeds, for either the remote port or the remote sensor.
 * The side is worked out afresh when the current speed is marked, but for an apply it is stored
 * once in PrepareSetting, and the setting command, the reset and the owner screen then follow the
 * stored value. PrepareSetting must therefore run before those three are asked.
 */
#include "screens/input/input-baud.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "language/language.h"
#include "screens/app/app-remote.h"
#include "screens/app/app-sensor.h"
#include "utility/option.h"

namespace {

// Value: what the search of the speed reply gives.
constexpr ChoiceRow kBaudRows[] = {
    {0, 497, kNoIcon, kNoIcon, '9'},  // 9600
    {1, 498, kNoIcon, kNoIcon, '1'},  // 19200
    {2, 499, kNoIcon, kNoIcon, '3'},  // 38400
    {3, 500, kNoIcon, kNoIcon, '5'},  // 57600
    {4, 501, kNoIcon, kNoIcon, '2'},  // 115200
};
// The rows the reply is searched for; the last one is what is left.
constexpr unsigned kBaudSearched = 4;

sChoiceDialog BaudDialog()
{
    sChoiceDialog dialog;
    dialog.title = 491;
    dialog.rows = kBaudRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kBaudRows));
    dialog.applyCommand = CMD_INPUT_BAUD_EX;
    dialog.redrawEvents = EventSet({1, 17});
    dialog.look.rowFlags = {false, false, false, true, false};
    return dialog;
}

} // namespace

cInputBaud::cInputBaud(const WindowAttributes& attributes) : cInputChoiceBase(attributes, BaudDialog()) {}

cInputBaud::~cInputBaud() = default;

bool cInputBaud::Open(const cMessage& message)
{
    m_dialogMessage = message;
    return cInputChoiceBase::Open(m_dialogMessage);
}

int cInputBaud::CurrentChoice()
{
    const std::string reply = Query(IsSensorSide() ? QRY_REMOTE_SENSOR_BAUD : QRY_SBAUD).GetRawText();
    // Starts from the last row's value, so a reply with no match gives 4. A reply of "115200"
    // contains none of the four searched texts and keeps it; "19200" matches row 1 only and gives
    // 1.
    int value = kBaudRows[kBaudSearched].value;
    for (unsigned row = 0; row < kBaudSearched; ++row)
        if (reply.find(cLanguage::EnglishText(kBaudRows[row].text)) != std::string::npos)
            value = kBaudRows[row].value;
    return RowOfValue(value);
}

bool cInputBaud::IsSensorSide()
{
    // The option is tested first, so without it the current screen is not queried.
    return cOption::GetInstance()->IsSet(OPTION_BARATRON_ZERO) && Query(QRY_CURRENT_APP).GetInt() == cAppSensor::kScreenId;
}

void cInputBaud::PrepareSetting(cMessage&) { m_sensorSide = IsSensorSide(); }

int cInputBaud::SettingCommand() { return m_sensorSide ? CMD_REMOTE_SENSOR_BAUD : CMD_SBAUD; }

int cInputBaud::OwnerReset() { return m_sensorSide ? CMD_APP_SENSORS_RESET : CMD_APP_REMOTE_RESET; }

int cInputBaud::OwnerScreen() { return m_sensorSide ? cAppSensor::kScreenId : cAppRemote::kScreenId; }
