#include "screens/app/app-tunnel.h"

#include <string>

#include "command/command.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"
#include "utility/stand-in-journal.h"

cAppTunnel::cAppTunnel()
    : cGWinCollection({ScreenPercentToGeometry(15.0f, 15.0f, 70.0f, 70.0f), ColoursClear(), FrameStyleNone()})
{
    RegisterOnEveryChannel(this, CMD_APP_TUNNEL, &cAppTunnel::OnShow);
    RegisterOnEveryChannel(this, CMD_APP_TUNNEL_SET_STRING, &cAppTunnel::OnText);
}

cAppTunnel::~cAppTunnel() { cCommand::Forget(this); }

bool cAppTunnel::HandleEvent(int code, int param)
{
    StandInJournal::Record("cAppTunnel::HandleEvent " + std::to_string(code) + " " + std::to_string(param));
    return true;
}

const cResponse* cAppTunnel::OnShow(cMessage&)
{
    StandInJournal::Record("cAppTunnel::Show");
    return &RESPONSE_OK;
}

const cResponse* cAppTunnel::OnText(cMessage& message)
{
    StandInJournal::Record("cAppTunnel::Text " + message.GetParam());
    return &RESPONSE_OK;
}
