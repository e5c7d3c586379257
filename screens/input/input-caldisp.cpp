/*
 * Lets a channel's calibration function be picked from rows that depend on the channel. Open
 * decides which table rows apply and packs them into the top grid rows; m_shown keeps that
 * decision, and CurrentChoice walks it again to turn a table row into a grid row. Open must
 * therefore run before the marking can be right.
 */
#include "screens/input/input-caldisp.h"

#include <cstdio>

#include "command/command.h"
#include "screens/app/app-sensor.h"
#include "utility/channels.h"
#include "utility/log.h"

namespace {

// Value: the cal display kind.
constexpr ChoiceRow kCalDisplayRows[cInputCalFunctionDisplay::kRows] = {
    {0, 218, kNoIcon, kNoIcon, '1'},  // None
    {1, 534, kNoIcon, kNoIcon, '2'},  // Tare
    {2, 527, kNoIcon, kNoIcon, '3'},  // Zero
};
constexpr unsigned kCalTareRow = 1;

// Tare only on the sensor channels; nothing on the computed channel.
bool CalRowShown(unsigned row, int channel)
{
    if (channel == kChannelComputed)
        return false;
    // For the barometer this leaves table rows 0 and 2.
    return row != kCalTareRow || channel <= kChannelC;
}

sChoiceDialog CalDisplayDialog()
{
    sChoiceDialog dialog;
    dialog.title = 526;
    dialog.rows = kCalDisplayRows;
    dialog.rowCount = cInputCalFunctionDisplay::kRows;
    dialog.applyCommand = CMD_INPUT_CALDISP_EX;
    dialog.setting = CMD_CALDISP;
    dialog.ownerReset = CMD_APP_SENSORS_RESET;
    dialog.ownerScreen = cAppSensor::kScreenId;
    dialog.take = TAKE_PARAM_AND_INDEX;
    dialog.noneRule = true;
    dialog.testsResult = false;
    dialog.answer = ANSWER_OK;
    dialog.fillAtOpen = true;
    dialog.look.rowFlags = ButtonFlags();
    return dialog;
}

} // namespace

cInputCalFunctionDisplay::cInputCalFunctionDisplay(const WindowAttributes& attributes)
    : cInputChoiceBase(attributes, CalDisplayDialog())
{
}

cInputCalFunctionDisplay::~cInputCalFunctionDisplay() = default;

bool cInputCalFunctionDisplay::Open(const cMessage& message)
{
    cInputChoiceBase::Open(message);
    m_dialogMessage = message;
    m_channel = message.GetChannel();
    const unsigned rows = Dialog().rowCount;
    // Every grid row is hidden first, so those left over after the packing stay hidden.
    for (unsigned row = 0; row < rows; ++row) {
        m_shown[row] = CalRowShown(row, m_channel);
        ShowRow(row, false);
    }
    unsigned gridRow = 0;
    for (unsigned row = 0; row < rows; ++row)
        if (m_shown[row]) {
            // On the barometer Zero, table row 2, lands in grid row 1 but keeps its hot key '3'.
            FillRow(gridRow, row);
            ShowRow(gridRow++, true);
        }
    // A pick takes only parameter and index from the row message, so the units, sensor and channel
    // set here are what the setting command gets.
    m_dialogMessage.SetUnitsTo(kUnitsNoConversion);
    m_dialogMessage.SetSensorSelected(true);
    m_dialogMessage.SetSensor(0);
    m_dialogMessage.SetChannel(m_channel);
    return true;
}

int cInputCalFunctionDisplay::CurrentChoice()
{
    const int kind = Query(QRY_CALDISP).GetNumber();
    int gridRow = 0;
    for (unsigned row = 0; row < Dialog().rowCount; ++row) {
        if (!m_shown[row])
            continue;
        // On the barometer kind 2 passes None, skips the hidden Tare and returns 1, not 2.
        if (kCalDisplayRows[row].value == kind)
            return gridRow;
        ++gridRow;
    }
    // Reached when the kind's row is hidden or not in the table; the 3 returned below marks
    // nothing.
    LogPrintf(stderr, 0, __FILE__, __LINE__, "InputCalFunctionDisplay selection not found:%u\r\n",
              static_cast<unsigned>(kind));
    return NoneIndex();
}
