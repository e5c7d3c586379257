// The information box (InputId 17): a result or a question in the side
// column, with a title, a text and up to two buttons, OK and cancel.
//
// Its title, text and command ids are class-wide: one set for the program,
// reset by every construction and kept after the box closes, so an opener
// sets all of them each time (SetTextFields and SetCommands, then the
// screen manager's CMD_INPUT_INFORMATION). The screen manager's box, built
// last, answers the two button commands and is the one shown; the settings,
// logging and upgrade screens hold boxes only to set the fields.
//
// OK redraws the buttons (event 49), runs the OK command and the return
// command, both with index 49, then reopens the main menu on item 0; cancel
// does the same with its command and reopens the menu on the screen on show
// (index 25). A command that leaves another dialog open sets the menu's
// go-to-info flag, and the menu then stays away. A command id of 0 hides
// its button.
#pragma once

#include "command/message.h"
#include "gui/gui-button.h"
#include "gui/text-window.h"
#include "screens/input/input-base.h"
#include "utility/mstring.h"

class cInputInformation : public cInputBase {
public:
    static constexpr int kInputId = 17;

    explicit cInputInformation(const WindowAttributes& attributes);
    ~cInputInformation() override;

    // The class-wide title and body text ids and the message text shown
    // after the body.
    void SetTextFields(TextId title, TextId body, const cMString& message);
    // The class-wide command ids (any value); 1.
    int SetOkCommand(int id);
    int SetCancelCommand(int id);
    int SetReturnCommand(int id);
    // The three above, in that order.
    void SetCommands(int okId, int cancelId, int returnId);
    cGTextWindow& MessageWindow() { return m_text; }
    // The base's opening; the buttons' commands carry the message; a button
    // shows while its command id is not 0; the title and the text from the
    // class-wide fields. True.
    bool Open(const cMessage& message);

    // 1, 4: the whole box; 35: the text cleared; 50: the text, then as 49;
    // 49: the buttons that show. True.
    bool HandleEvent(int code, int param) override;

    const cResponse* OnOk(cMessage& message);
    const cResponse* OnCancel(cMessage& message);

    // The body's text in the current language followed by the message text.
    const cMString* MessageText(cMessage& message);

    static TextId GetTitle() { return s_title; }
    static TextId GetBody() { return s_body; }
    static const cMString& GetMessageText() { return s_message; }
    static int GetOkCommand() { return s_okCommand; }
    static int GetCancelCommand() { return s_cancelCommand; }
    static int GetReturnCommand() { return s_returnCommand; }

protected:
    void RegisterCommands();
    // A button's road: it goes down, event 49 shows it, the command and the
    // return command run with index 49, the menu opens on menuIndex; the
    // menu's answer is the box's.
    const cResponse* Answer(cGIconButton& button, int command, int menuIndex, const cMessage& message);
    void DrawVisibleButtons();

    cGTextWindow m_text;
    cGIconButton m_okButton;
    cGIconButton m_cancelButton;
    // Source 1, channel 0, no conversion, index 0 until the first Open.
    cMessage m_boxMessage;

    static TextId s_title;
    static TextId s_body;
    static cMString s_message;
    static int s_okCommand;
    static int s_cancelCommand;
    static int s_returnCommand;
};
