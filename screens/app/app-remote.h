// The remote-interface screen (ScreenId 4): the ten settings of the remote
// ports as rows, each with its value on the right, read from the remote
// manager's query at every draw; nothing shown is remembered.
//
// The GPIB address, the three network addresses and the TCP port are typed
// on the screen's own keypad; the other rows open their dialogs through the
// screen manager (command set, DHCP, baud, serial format, echo). The screen
// sends the remote manager's setting commands and changes nothing itself:
// the keypad's entry goes to the setting command chosen when the keypad
// opened, which stays pending through a refusal until an entry is taken.
// While DHCP is on, the address rows are dimmed and take no touch.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-rows-base.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class cAppRemote : public cAppRowsBase {
public:
    static constexpr int kScreenId = 4;
    static constexpr unsigned kRows = 10;

    explicit cAppRemote(const WindowAttributes& attributes);

    // The screen manager's show entry: the message taken (units-to 93,
    // channel 0), then the reset. Draws nothing.
    void Activate(const cMessage& message);

    // The page the page query reports for this screen.
    int GetPage() const { return 0; }

    // The value of a row, built into one text shared by every row.
    const cMString* RowValueText(bool pressed, unsigned row) override;
    // The keypad's limits line: "↓" and the minimum, the maximum and "↑".
    const cMString* KeypadMinText(bool pressed, unsigned row);
    const cMString* KeypadMaxText(bool pressed, unsigned row);

    // The setting command the keypad's entry goes to; 0 when none.
    int PendingCommand() const { return m_pending; }

    cInputNumeric& Keypad() { return m_keypad; }

private:
    // The address rows dimmed and closed to a touch while DHCP is on.
    void AfterReset() override;
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);

    // The query's answer to the screen's message.
    const cResponse* Ask(int query);
    const cResponse* Answer(bool ok, int code);

    cInputNumeric m_keypad;
    int m_pending = 0;
    cResponse m_remoteResponse;
    cMString m_value;
    cMString m_minText;
    cMString m_maxText;
};
