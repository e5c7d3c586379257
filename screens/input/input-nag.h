// The confirmation prompt: a question in the side column with an OK key
// and, when the opener wants one, a cancel key ("Reset operating time?").
// It reports the choice by running one of the two command ids the opener
// stored, and changes nothing on screen itself: the opener's handlers show
// what comes next. Opening it leaves the InputId as it was.
//
// Both keys carry their own message (source 1, channel 0, index 0), so the
// opener's commands receive channel 0 whatever Open got; an opener that
// needs its channel keeps it itself. The two key commands reach the prompt
// opened last.
//
// Openers: Open with their message, focus level 3, the question's text id
// on MessageWindow, SetCommands, then draw.
#pragma once

#include "command/message.h"
#include "gui/gui-button.h"
#include "gui/text-window.h"
#include "screens/input/input-base.h"

class cInputNag : public cInputBase {
public:
    explicit cInputNag(const WindowAttributes& attributes);
    ~cInputNag() override;

    // Where the opener sets the question's text id.
    cGTextWindow& MessageWindow() { return m_text; }
    // The two command ids; a cancel id of 0 hides the cancel key, another
    // shows it. True.
    bool SetCommands(int okCommand, int cancelCommand);
    // The base's opening, both keys up, the key commands to this prompt.
    // True.
    bool Open(const cMessage& message);

    // 1 and 4: the whole prompt drawn; every other code ignored. True.
    bool HandleEvent(int code, int param) override;

    // The stored command run with the key's message (command 0: RESPONSE_OK);
    // its answer as it came.
    const cResponse* OnOk(cMessage& message);
    const cResponse* OnCancel(cMessage& message);

    int GetOkCommand() const { return m_okCommand; }
    int GetCancelCommand() const { return m_cancelCommand; }

protected:
    void RegisterCommands();
    const cResponse* Run(int command, const cMessage& message);

    cGTextWindow m_text;
    cGIconButton m_okKey;
    cGIconButton m_cancelKey;
    int m_okCommand = 0;
    int m_cancelCommand = 0;
    // The keys' message: source 1, channel 0, units-to 93, index 0.
    cMessage m_keyMessage;
};
