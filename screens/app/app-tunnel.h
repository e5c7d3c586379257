// The tunnel panel: covers the middle of the screen while a remote host
// talks through the instrument to one of its devices. Not an application
// screen: no title, no indicators, no ScreenId; it is added to no window
// and shows only by taking both focus levels on its own command, so every
// touch and console key reaches its one button, which is disabled.
//
// The remote manager sets the text ("Tunnel active from\nRS232 to
// BAROMETER") with CMD_APP_TUNNEL_SET_STRING and shows the panel with
// CMD_APP_TUNNEL; a new text shows at the next redraw. The end of the
// tunnel brings the menu and the measurement screen back, which takes the
// focus from the panel.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "utility/mstring.h"

class cAppTunnel : public cGWinCollection {
public:
    // Registers CMD_APP_TUNNEL and CMD_APP_TUNNEL_SET_STRING on all five
    // channels.
    cAppTunnel();
    ~cAppTunnel() override;

    // 1 and 4: the panel drawn with its text; any other code nothing. True.
    bool HandleEvent(int code, int param) override;

    // The text the button shows (its text functor).
    const cMString* PanelText(bool pressed);

private:
    // CMD_APP_TUNNEL_SET_STRING: the parameter, byte for byte; no redraw.
    const cResponse* OnSetString(cMessage& message);
    // CMD_APP_TUNNEL: focus of levels 2 and 3; ok with display code 1.
    const cResponse* OnShow(cMessage& message);

    cResponse m_tunnelResponse;
    cMString m_panelText;
    cGTextButton m_textButton;
};
