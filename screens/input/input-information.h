// The information box (InputId 17): a title, a text and a message with OK
// and cancel.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h): "cInputInformation::SetTextFields 880 3 ",
// "cInputInformation::SetOkCommand 2999".
#pragma once

#include <string>

#include "language/language.h"
#include "screens/input/input-stub.h"
#include "utility/mstring.h"

class cInputInformation : public cInputStub {
public:
    static constexpr int kInputId = 17;

    explicit cInputInformation(const WindowAttributes& attributes) : cInputStub(attributes, "cInputInformation") {}

    // The title, the body text and the message: recorded. True.
    bool SetTextFields(TextId title, TextId body, const cMString& message)
    {
        Note("SetTextFields " + std::to_string(title) + " " + std::to_string(body) + " " + message.c_str());
        return true;
    }
    // The commands of the OK and cancel buttons and the command run after
    // either: recorded. True.
    bool SetOkCommand(int id) { return Noted("SetOkCommand", id); }
    bool SetCancelCommand(int id) { return Noted("SetCancelCommand", id); }
    bool SetReturnCommand(int id) { return Noted("SetReturnCommand", id); }

private:
    bool Noted(const char* call, int id)
    {
        Note(std::string(call) + " " + std::to_string(id));
        return true;
    }
};
