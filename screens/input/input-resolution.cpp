/*
 * Offers 4 to 7 digits for a channel's display as a choice dialog described by ResolutionDialog.
 * Open decides whether the highest row is shown, and CurrentChoice turns the digits in force into
 * a row by subtraction, which relies on the rows rising by one from 4.
 */
#include "screens/input/input-resolution.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "screens/app/app-sensor.h"
#include "utility/option.h"

namespace {

constexpr ChoiceRow kResolutionRows[] = {
    {4, 390, kNoIcon, kNoIcon, '1'},  // 4
    {5, 391, kNoIcon, kNoIcon, '2'},  // 5
    {6, 392, kNoIcon, kNoIcon, '3'},  // 6
    {7, 393, kNoIcon, kNoIcon, '4'},  // 7
};
constexpr unsigned kResolutionSevenRow = 3;
constexpr int kResolutionFirstDigits = 4;
// The accuracy text of a sensor that shows seven digits.
constexpr const char* kResolutionFineAccuracy = "0.008";

sChoiceDialog ResolutionDialog()
{
    sChoiceDialog dialog;
    dialog.title = 445;
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kResolutionRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kResolutionRows));
    dialog.applyCommand = CMD_INPUT_RESOLUTION_EX;
    dialog.setting = CMD_RES;
    dialog.ownerReset = CMD_APP_SENSORS_RESET;
    dialog.ownerScreen = cAppSensor::kScreenId;
    return dialog;
}

} // namespace

cInputResolution::cInputResolution(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, ResolutionDialog())
{
}

cInputResolution::~cInputResolution() = default;

bool cInputResolution::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    // Set before the accuracy text is asked for, because the answer has to concern the opener's
    // channel.
    m_dialogMessage.SetChannel(message.GetChannel());
    // With the option set the accuracy is not queried at all.
    const bool seven = cOption::GetInstance()->IsSet(OPTION_HIGHRES) ||
                       Query(QRY_MSACCSTR).GetRawText().find(kResolutionFineAccuracy) != std::string::npos;
    ShowRow(kResolutionSevenRow, seven);
    return true;
}

int cInputResolution::CurrentChoice()
{
    const int digits = Query(QRY_RES).GetInt();
    if (digits < kResolutionFirstDigits)
        return static_cast<int>(kResolutionSevenRow);
    // 6 digits give row 2; 8 would give 4, past the last row, and becomes NoneIndex().
    const int row = digits - kResolutionFirstDigits;
    return row < NoneIndex() ? row : NoneIndex();
}
