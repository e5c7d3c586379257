// The DHCP dialog (InputId 22): the Ethernet address by DHCP on or off,
// opened from the remote interface screen. A pick of the state already in
// force sends nothing, yet returns the menu on the remote screen.
#pragma once

#include "screens/input/input-choice-base.h"

class cInputDHCP : public cInputChoiceBase {
public:
    static constexpr int kInputId = 22;

    explicit cInputDHCP(const WindowAttributes& attributes);
    ~cInputDHCP() override;

    // QRY_DHCP true: "On", else "Off".
    int CurrentChoice() override;

protected:
    // The row message as it is; CMD_DHCP only when the pick differs from
    // QRY_DHCP; on ok the owner's reset and the menu.
    const cResponse* OnSelect(cMessage& row) override;
};
