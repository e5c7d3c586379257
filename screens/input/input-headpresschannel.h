// The head-pressure channel dialog (InputId 6): "All" and the present
// channels A, B and C, the head-correction selection marked. A pick goes
// back as "ALL" or the channel's name through the head-pressure screen's
// channel command, which sets the panel's selection; opened from another
// screen the dialog sends nothing and only brings the menu back.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/input/input-base.h"

class cInputHeadPressChannel : public cInputBase {
public:
    static constexpr int kInputId = 6;
    static constexpr unsigned kRows = 4;

    // Registers the pick command on all five channels.
    explicit cInputHeadPressChannel(const WindowAttributes& attributes);
    ~cInputHeadPressChannel() override;

    // The caller's command that takes the choice (0: none).
    void SetReturnCommand(int id) { m_returnCommand = id; }
    void SetCallerApp(int screenId) { m_callerScreen = screenId; }
    // The rows labelled by the options, the absent channels hidden, the
    // selection in force marked.
    bool Open(const cMessage& message);
    // 3: opened again and the rows drawn; 1 and 4: the whole dialog. True.
    bool HandleEvent(int code, int param) override;

    int GetReturnCommand() const { return m_returnCommand; }
    int GetCallerApp() const { return m_callerScreen; }
    cGRadioButtons& Rows() { return m_rows; }

private:
    // CMD_INPUT_HEADPRESS_CHANNEL_EX: the first down row's choice to the
    // return command.
    const cResponse* OnSelect(cMessage& message);

    cGRadioButtons m_rows;
    cMessage m_headMessage;
    cMessage m_openMessage;
    cResponse m_headResponse;
    int m_returnCommand = 0;
    int m_callerScreen = 0;
};
