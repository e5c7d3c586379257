// The channel dialog (InputId 6): the present channels as a column of five
// rows (A, B, C, the barometer, the computed channel), the caller screen's
// channel marked. A pick goes back through the caller's own channel
// command; when the caller takes it, the caller is reset and the menu
// comes back on it.
//
// The dialog marks nothing by itself: the screen manager marks the
// caller's channel before it opens the dialog, and a caller that marks none
// finds the marking as it was left. Absent channels are hidden in their
// places; a channel choice (event 3) decides the rows again while the
// dialog is shown, so a module plugged in brings its row.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/input/input-base.h"

// The grid of both channel dialogs: rows in the side column, no select
// functor, a press on the down row ignored.
ButtonCollectionLayout ChannelDialogLayout(unsigned rows);

// The caller screen's reset command (0: none) and the menu index after an
// accepted channel.
struct sChannelCaller {
    int screen;
    int resetCommand;
    int menuIndex;
};
const sChannelCaller& ChannelCallerOf(int screen);

class cInputChannel : public cInputBase {
public:
    static constexpr int kInputId = 6;
    static constexpr unsigned kRows = 5;

    // The labels by the installed options, once; the pick command
    // registered on all five channels. The rows shown are decided at each
    // opening.
    explicit cInputChannel(const WindowAttributes& attributes);
    ~cInputChannel() override;

    // The channel's row down, the others up (another number: all up).
    void SetChannel(int channel);
    // The caller's command that takes the chosen channel (0: none).
    void SetReturnCommand(int id) { m_returnCommand = id; }
    void SetCallerApp(int screenId) { m_callerScreen = screenId; }
    // The frame slot from the index; the rows of the present channels shown.
    bool Open(const cMessage& message);
    // 3: the rows decided again and drawn; 1 and 4: the whole dialog. True.
    bool HandleEvent(int code, int param) override;

    int GetReturnCommand() const { return m_returnCommand; }
    int GetCallerApp() const { return m_callerScreen; }
    int GetFrameIndex() const { return m_frameIndex; }
    cGRadioButtons& Rows() { return m_rows; }

private:
    // CMD_INPUT_CHANNEL_EX: the row's channel to the return command.
    const cResponse* OnSelect(cMessage& message);
    // Whether the channel's row is offered to the caller now.
    bool Offered(int channel);

    cGRadioButtons m_rows;
    cMessage m_channelMessage;
    cResponse m_channelResponse;
    int m_returnCommand = 0;
    int m_callerScreen = 0;
    int m_frameIndex = 0;
};
