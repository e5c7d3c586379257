// The transducer settings screen (ScreenId 3): the measurement settings of
// one channel, a row each: the channel, the filter preset, the averaging
// filter, the resolution, the three auxiliary lines, the cal function, the
// delta function and the sensor baud rate.
//
// Which rows show depends on the channel and the installed options; the
// rows that show fill the list from the top in table order, so a row's
// place in the list is found by counting the shown rows before it. Every
// value is asked again at each draw. A touch on a row opens that setting's
// dialog through the screen manager, or, for the averaging filter, the
// screen's own keypad; the dialogs come back with the screen's reset and
// the menu on this screen's item, the channel dialog with the screen's
// channel command.
//
// The screen keeps its channel between showings; each showing and each
// channel change rebuilds visibility, texts, commands and colours.
#pragma once

#include <array>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "gui/gui-wincoll.h"
#include "screens/app/app-base.h"
#include "screens/input/input-numeric.h"
#include "utility/channels.h"
#include "utility/mstring.h"

class cAppSensor : public cAppBase {
public:
    static constexpr int kScreenId = 3;
    static constexpr unsigned kRows = 11;

    // The rows of the table, in table order.
    enum eRow : int {
        ROW_NONE = -1,
        ROW_CHANNEL,
        ROW_GAP,
        ROW_FILTER,
        ROW_AVERAGING,
        ROW_RESOLUTION,
        ROW_AUX_1,
        ROW_AUX_2,
        ROW_AUX_3,
        ROW_CAL_FUNCTION,
        ROW_DELTA_FUNCTION,
        ROW_BAUD,
    };

    explicit cAppSensor(const WindowAttributes& attributes);
    ~cAppSensor() override;

    // The screen manager's show entry: an absent channel replaced, the rows
    // laid out for the screen's channel. Draws nothing.
    void Activate(const cMessage& message);
    // The base's handling; 1, 4: the whole screen; 11: the filter row; 13:
    // the resolution and auxiliary rows; 26: the auxiliary rows; 27: the
    // delta row (channel 4 only); 47: the rows panel. True.
    bool HandleEvent(int code, int param) override;

    int GetChannel() const { return m_channel; }

    // The row at a place of the list, counting the rows marked shown;
    // ROW_NONE (with a diagnostic) when the place holds none.
    eRow RowAt(unsigned position) const;
    // The place of a shown row; -1 for a row that does not show.
    int PositionOf(eRow row) const;

    // The texts of the button at a place (one buffer each, rebuilt at
    // every call).
    const cMString* GetRowLabel(bool pressed, unsigned position);
    const cMString* GetRowValue(bool pressed, unsigned position);
    // The averaging keypad's limits line.
    const cMString* GetKeypadMinText(bool pressed, unsigned unused);
    const cMString* GetKeypadMaxText(bool pressed, unsigned unused);

    cGRadioButtons& Rows() { return m_rows; }
    cInputNumeric& Keypad() { return m_keypad; }

private:
    const cResponse* OnChannel(cMessage& message);
    const cResponse* OnReset(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);

    // The channel to show: the screen's, or a present one in its place.
    int ChannelToShow(const std::array<bool, kChannelCount>& present) const;
    // The buttons given their rows' texts, commands and looks.
    void LayOutRows(int presentChannels);
    // The row redrawn at its place when it shows.
    void RedrawRow(eRow row);
    // The query's answer to the screen's message.
    const cResponse* Ask(int query);
    const cResponse* Answer(bool ok, int code);

    cGWinCollection m_rowsPanel;
    cGRadioButtons m_rows;
    cInputNumeric m_keypad;
    std::array<bool, kRows> m_shown{};
    int m_channel = 0;
    cMessage m_sensorMessage;
    cResponse m_sensorResponse;
};
