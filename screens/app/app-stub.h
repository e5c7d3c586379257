// A screen not built yet, in the place the screen will take: its title, its
// reset command answered as the screen answers it, and a record of the
// calls it gets in the stand-in journal (utility/stand-in-journal.h):
// "cAppSettings::Activate 0 ERROR", "cAppSettings::HandleEvent 12 3",
// "cAppSettings::Reset".
//
// A screen's own file derives from it until the screen is built, then from
// cAppBase; the screen manager does not change.
#pragma once

#include <string>

#include "command/cmd-internal.h"
#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-base.h"
#include "screens/display-codes.h"

class cAppStub : public cAppBase {
public:
    // name: the class name the records start with; resetId: the screen's
    // reset command (0: none), answered ok with the display code.
    cAppStub(const WindowAttributes& attributes, const char* name, TextId title, int resetId = CMD_NONE,
             int resetCode = DCODE_RESET);
    ~cAppStub() override;

    // The screen manager's show entry: "Activate <channel> <parameter>".
    void Activate(const cMessage& message);
    // "HandleEvent <code> <argument>", then the base's.
    bool HandleEvent(int code, int param) override;

protected:
    void Note(const std::string& call) const;

private:
    // "Reset": ok with the display code.
    const cResponse* OnReset(cMessage& message);

    const char* m_name;
    int m_resetCode;
};
