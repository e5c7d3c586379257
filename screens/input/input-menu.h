// The main menu (InputId 0): every screen by its item, on four pages, with the
// calibration and service pages behind their passwords.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h) and its go-to-info flag, which keeps the
// next return to the menu from replacing a dialog a screen has just
// opened: CMD_INPUT_MENU_GO_TO_INFO sets it from its parameter,
// QRY_INPUT_MENU_GO_TO_INFO answers it ("YES", "NO") and clears it.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/input/input-stub.h"

class cInputMenu : public cInputStub {
public:
    static constexpr int kInputId = 0;

    // Registers the flag's command and query on all five channels.
    explicit cInputMenu(const WindowAttributes& attributes);

private:
    const cResponse* OnGoToInfo(cMessage& message);
    const cResponse* OnGoToInfoQuery(cMessage& message);

    bool m_goToInfo = false;
};
