/*
 * Puts a two-row On/Off picker over a numeric speaker volume. The queried volume is reduced to a
 * row for marking, and the picked row's flag is turned back into a volume before the setting is
 * sent.
 */
#include "screens/input/input-loudness.h"

#include <iterator>

#include "command/command.h"
#include "screens/app/app-settings.h"

namespace {

constexpr ChoiceRow kLoudnessRows[] = {
    {1, 219, kNoIcon, kNoIcon, '1'},  // On
    {0, 220, kNoIcon, kNoIcon, '2'},  // Off
};
// A volume of 49 marks "Off" and 50 marks "On". Picking "On" at 70 still writes 100, as a pick
// knows just the two end values.
constexpr unsigned kLoudnessOnFrom = 50;
constexpr unsigned kLoudnessOn = 100;
constexpr unsigned kLoudnessOff = 0;

sChoiceDialog LoudnessDialog()
{
    sChoiceDialog dialog;
    dialog.title = 322;
    dialog.rows = kLoudnessRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kLoudnessRows));
    dialog.applyCommand = CMD_INPUT_LOUDNESS_EX;
    dialog.setting = CMD_SPEAKER_VOLUME;
    dialog.ownerReset = CMD_APP_SETTINGS_RESET;
    dialog.ownerScreen = cAppSettings::kScreenId;
    dialog.redrawEvents = EventSet({1});
    return dialog;
}

} // namespace

cInputLoudness::cInputLoudness(const WindowAttributes& attributes) : cInputChoiceBase(attributes, LoudnessDialog()) {}

cInputLoudness::~cInputLoudness() = default;

int cInputLoudness::CurrentChoice()
{
    // Compared unsigned: a negative answer counts as loud.
    return static_cast<unsigned>(Query(QRY_SPEAKER_VOLUME).GetInt()) < kLoudnessOnFrom ? 1 : 0;
}

void cInputLoudness::PrepareSetting(cMessage& message)
{
    message.SetParam(message.GetFieldBool(0) ? kLoudnessOn : kLoudnessOff);
}
