// The alphanumeric keyboard (InputId 14): one line of text over the whole
// screen.
//
// Stub until the dialog is built: a record of its calls
// (screens/input/input-stub.h): "cInputAlpha::SetText ",
// "cInputAlpha::SetMaxLength 63".
#pragma once

#include <string>

#include "gui/icon-table.h"
#include "language/language.h"
#include "screens/input/input-stub.h"

class cInputAlpha : public cInputStub {
public:
    static constexpr int kInputId = 14;

    explicit cInputAlpha(const WindowAttributes& attributes) : cInputStub(attributes, "cInputAlpha") {}

    // Set-up of the keyboard, recorded until it is built. True.
    bool SetTitle(TextId id) { return Noted("SetTitle " + std::to_string(id)); }
    bool SetIcon(IconId icon) { return Noted("SetIcon " + std::to_string(icon)); }
    bool SetReturnCommands(int okCommand, int cancelCommand, const cMessage&)
    {
        return Noted("SetReturnCommands " + std::to_string(okCommand) + " " + std::to_string(cancelCommand));
    }
    bool SetMaxLength(unsigned n) { return Noted("SetMaxLength " + std::to_string(n)); }
    bool SetType(int type) { return Noted("SetType " + std::to_string(type)); }
    bool SetExtension(const std::string& extension) { return Noted("SetExtension " + extension); }
    bool SetText(const char* text) { return Noted(std::string("SetText ") + text); }

private:
    bool Noted(const std::string& call)
    {
        Note(call);
        return true;
    }
};
