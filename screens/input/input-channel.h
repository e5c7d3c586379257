// The channel dialog (InputId 6): the present channels; the choice goes to the
// caller screen's channel command.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include <string>

#include "screens/input/input-stub.h"

class cInputChannel : public cInputStub {
public:
    static constexpr int kInputId = 6;

    explicit cInputChannel(const WindowAttributes& attributes) : cInputStub(attributes, "cInputChannel", 59) {}

    // Recorded until the dialog is built: the channel marked, the
    // command run with the chosen channel, the caller screen.
    void SetChannel(int channel) { Note("SetChannel " + std::to_string(channel)); }
    void SetReturnCommand(int id) { Note("SetReturnCommand " + std::to_string(id)); }
    void SetCallerApp(int screenId) { Note("SetCallerApp " + std::to_string(screenId)); }
};
