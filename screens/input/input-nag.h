// The confirmation prompt: a question with OK and cancel. Opening it leaves
// the InputId as it was.
//
// Stub until the dialog is built: its message window (the question an
// opener sets shows there) and a record of its calls
// (screens/input/input-stub.h): "cInputNag::SetCommands 327 328".
#pragma once

#include <string>

#include "gui/text-window.h"
#include "screens/input/input-stub.h"
#include "screens/screen-style.h"

class cInputNag : public cInputStub {
public:
    explicit cInputNag(const WindowAttributes& attributes)
        : cInputStub(attributes, "cInputNag"), m_messageWindow(attributes, TextStyleFont3Centre(), 0)
    {
        Add(&m_messageWindow, 0);
    }

    // The window of the question: the opener sets its text id.
    cGTextWindow& MessageWindow() { return m_messageWindow; }
    // The commands of the OK and cancel keys: recorded until the dialog is
    // built. True.
    bool SetCommands(int okCommand, int cancelCommand)
    {
        Note("SetCommands " + std::to_string(okCommand) + " " + std::to_string(cancelCommand));
        return true;
    }

private:
    cGTextWindow m_messageWindow;
};
