// The linearization panel (InputId 26): the side column beside the
// linearization screen while a linearization is worked on. "Adjust" and
// "Save" in the second and fourth places of a four-row column, and a table
// button at the bottom right that brings the point table back. The panel
// holds no data: each button runs one of the screen's commands on press,
// and the screen does the work on its own channel.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "gui/icon-window.h"
#include "screens/input/input-base.h"

class cInputLinearization : public cInputBase {
public:
    static constexpr int kInputId = 26;
    static constexpr unsigned kRows = 4;

    // Registers the reset command on all five channels.
    explicit cInputLinearization(const WindowAttributes& attributes);
    ~cInputLinearization() override;

    // Title, menu button, no paging or status line; the column and the
    // table button in, every button up.
    bool Open(const cMessage& message);
    // 1 and 4: the whole panel. True.
    bool HandleEvent(int code, int param) override;

    cGRadioButtons& Actions() { return m_actions; }
    cGIconButton& TableButton() { return m_tableButton; }

private:
    // CMD_INPUT_LINEARIZATION_RESET: the buttons that are down set up and
    // drawn; ok.
    const cResponse* OnReset(cMessage& message);

    cGRadioButtons m_actions;
    cGIconButton m_tableButton;
    cMessage m_panelMessage;
    cResponse m_panelResponse;
};
