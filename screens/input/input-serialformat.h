// The serial format dialog (InputId 24): data bits, stop bits and parity of
// the RS-232 remote line, three groups of rows one above the other, each
// marking the value the remote manager answers at every draw. A row sends
// its setting command itself and the dialog stays open, so the three can be
// set one after the other; the remote screen redraws its row from the
// setting's display code. The title's menu button leaves it.
//
// The console keys repeat from group to group ('0' and '1' in each, '2' in
// the parity group): a key presses the first row that bears it, so stop
// bits are set by touch only.
#pragma once

#include "command/message.h"
#include "gui/gui-radio.h"
#include "screens/input/input-base.h"

class cInputSerialFormat : public cInputBase {
public:
    static constexpr int kInputId = 24;

    explicit cInputSerialFormat(const WindowAttributes& attributes);
    ~cInputSerialFormat() override;

    // The title's style for the language, then the base's opening. True.
    bool Open(const cMessage& message);
    // 1 and 4: the title's style, the whole dialog drawn. True.
    bool HandleEvent(int code, int param) override;

    // The rows to mark: 7 data bits row 0, else row 1; 1 stop bit row 0,
    // else row 1; parity "EVEN", "ODD", "NONE" rows 0 to 2, else none.
    int CurrentDataBits();
    int CurrentStopBits();
    int CurrentParity();

    cGRadioButtons& DataBits() { return m_dataBits; }
    cGRadioButtons& StopBits() { return m_stopBits; }
    cGRadioButtons& Parity() { return m_parity; }

private:
    void ApplyTitleStyle();
    const cResponse* Ask(int query);

    cGRadioButtons m_dataBits;
    cGRadioButtons m_stopBits;
    cGRadioButtons m_parity;
    cMessage m_formatMessage;
};
