// The tunnel panel: covers the middle of the screen while a remote host
// talks through the instrument to one of its devices. Not an application
// screen: no title, no indicators, no ScreenId; it takes both focus levels
// on its own command.
//
// Stub until the panel is built: its window and a record of its two
// commands and the events it gets ("cAppTunnel::Show",
// "cAppTunnel::Text <parameter>", "cAppTunnel::HandleEvent 1 0"); both
// commands answer ok.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-wincoll.h"

class cAppTunnel : public cGWinCollection {
public:
    // Registers CMD_APP_TUNNEL and CMD_APP_TUNNEL_SET_STRING on all five
    // channels.
    cAppTunnel();
    ~cAppTunnel() override;

    bool HandleEvent(int code, int param) override;

private:
    const cResponse* OnShow(cMessage& message);
    const cResponse* OnText(cMessage& message);
};
