// The frames screen (ScreenId 2): the display format of the measurement
// screen and the channel of each of its six frame slots, one row each.
//
// It keeps no settings of its own: every value is asked of the screen
// manager's display queries at each draw and refresh. A row acts when the
// touch ends on it: the format row opens the frame-format dialog, a slot's
// row the channel dialog, whose choice comes back through
// CMD_APP_FRAMES_CHAN and is applied with CMD_DISPLAY_CHANNEL. All six slots
// are listed whatever the format, so a slot not shown can be changed too.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-rows-base.h"
#include "utility/mstring.h"

class cAppFrames : public cAppRowsBase {
public:
    static constexpr int kScreenId = 2;
    static constexpr unsigned kRows = 10;

    explicit cAppFrames(const WindowAttributes& attributes);

    // The screen manager's show entry: the message kept, the rows coloured
    // and set up.
    void Activate(const cMessage& message);
    // Each slot's row in the button colours of the channel the slot shows
    // (before the whole screen is drawn at 1, 3, 4, the rows at 2, 6, 47).
    void RefreshRows() override;
    // The right-hand text of a row: the format's name (row 0), the label of
    // the slot's channel (slot rows), else empty.
    const cMString* RowValueText(bool pressed, unsigned row) override;

private:
    // CMD_APP_FRAMES_CHAN: the slot (index) shows the channel; ok.
    const cResponse* OnChannel(cMessage& message);
    // Source 1 and channel 0 until shown; the display queries go with it.
    cMessage m_framesMessage;
    cResponse m_framesResponse;
};
