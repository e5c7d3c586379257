// A dialog not built yet, in the place the dialog will take: its title and
// a record of the calls it gets in the stand-in journal
// (utility/stand-in-journal.h): "cInputBaud::Open 1 2 9600" (the opener's
// channel, index and parameter), "cInputBaud::HandleEvent 12 3".
//
// A dialog's own file derives from it until the dialog is built, then from
// cInputBase; the screen manager does not change.
#pragma once

#include <string>

#include "command/message.h"
#include "screens/input/input-base.h"

class cInputStub : public cInputBase {
public:
    // name: the class name the records start with; title 0 keeps the
    // base's title.
    cInputStub(const WindowAttributes& attributes, const char* name, TextId title = 0);
    ~cInputStub() override;

    // Recorded, then the base's.
    bool Open(const cMessage& message);
    bool HandleEvent(int code, int param) override;

protected:
    void Note(const std::string& call) const;

private:
    const char* m_name;
};
