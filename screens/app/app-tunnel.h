// The tunnel panel: covers the middle of the screen while a remote host
// talks through the instrument to one of its devices. Not an application
// screen: no title, no indicators, no ScreenId; it takes both focus levels
// on its own command.
//
// Stub until the panel is built: its window and a record of the events it
// gets ("cAppTunnel::HandleEvent 1 0"); the screen manager still serves its
// two commands.
#pragma once

#include <string>

#include "gui/gui-wincoll.h"
#include "screens/screen-style.h"
#include "utility/stand-in-journal.h"

class cAppTunnel : public cGWinCollection {
public:
    cAppTunnel() : cGWinCollection({ScreenPercentToGeometry(15.0f, 15.0f, 70.0f, 70.0f), ColoursClear(), FrameStyleNone()})
    {
    }

    bool HandleEvent(int code, int param) override
    {
        StandInJournal::Record("cAppTunnel::HandleEvent " + std::to_string(code) + " " + std::to_string(param));
        return true;
    }
};
