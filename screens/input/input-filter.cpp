/*
 * Marks and sets one of four filter presets for the channel the opener names. Open puts that
 * channel into the dialog message, on which the later queries work; CurrentChoice then finds the
 * preset's name in the answer, and the base class handles a pick.
 */
#include "screens/input/input-filter.h"

#include <iterator>
#include <string>

#include "command/command.h"
#include "screens/app/app-sensor.h"
#include "screens/display-codes.h"

namespace {

constexpr ChoiceRow kFilterRows[] = {
    {0, 220, kNoIcon, kNoIcon, '0'},  // Off
    {0, 442, kNoIcon, kNoIcon, '1'},  // Low
    {0, 443, kNoIcon, kNoIcon, '2'},  // Normal
    {0, 444, kNoIcon, kNoIcon, '3'},  // High
};

// The answer's upper-cased text is searched in row order.
constexpr const char* kFilterNames[] = {"OFF", "LOW", "NORMAL", "HIGH"};

sChoiceDialog FilterDialog()
{
    sChoiceDialog dialog;
    dialog.title = 439;
    dialog.titleIcon = kChoiceTitleIcon;
    dialog.rows = kFilterRows;
    dialog.rowCount = static_cast<unsigned>(std::size(kFilterRows));
    dialog.applyCommand = CMD_INPUT_FILTER_EX;
    dialog.setting = CMD_FIXFILT;
    dialog.ownerReset = CMD_APP_SENSORS_RESET;
    dialog.ownerScreen = cAppSensor::kScreenId;
    dialog.staleEvents = EventSet({DCODE_FILTER});
    return dialog;
}

} // namespace

cInputFilter::cInputFilter(const WindowAttributes& attributes) : cInputChoiceBase(attributes, FilterDialog()) {}

cInputFilter::~cInputFilter() = default;

bool cInputFilter::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_dialogMessage.SetChannel(message.GetChannel());
    return true;
}

int cInputFilter::CurrentChoice()
{
    const std::string answer = Query(QRY_FIXFILT).GetTextUpper();
    // The index found is returned as the row, so kFilterNames must keep the order of kFilterRows:
    // an answer with NORMAL gives 2. An answer with none of the names ends at NoneIndex().
    for (size_t row = 0; row < std::size(kFilterNames); ++row)
        if (answer.find(kFilterNames[row]) != std::string::npos)
            return static_cast<int>(row);
    return NoneIndex();
}
