// The head-pressure channel dialog (InputId 6): the present channels and
// "all channels" for the head-pressure correction.
//
// Stub until the dialog is built: its title and a record of its calls
// (screens/input/input-stub.h).
#pragma once

#include <string>

#include "screens/input/input-stub.h"

class cInputHeadPressChannel : public cInputStub {
public:
    static constexpr int kInputId = 6;

    explicit cInputHeadPressChannel(const WindowAttributes& attributes) : cInputStub(attributes, "cInputHeadPressChannel", 59) {}

    // Recorded until the dialog is built: the command run after a choice.
    void SetReturnCommand(int id) { Note("SetReturnCommand " + std::to_string(id)); }

    // Recorded until the dialog is built: the screen that opened it.
    void SetCallerApp(int screenId) { Note("SetCallerApp " + std::to_string(screenId)); }
};
