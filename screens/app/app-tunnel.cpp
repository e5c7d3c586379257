/*
 * Covers the middle of the screen with one disabled text button and lets two commands drive it.
 * One command stores the text in m_panelText, the other takes both focus levels and answers with a
 * redraw code, on which HandleEvent draws the panel. Since storing a text draws nothing, it has to
 * come before the show command to appear with it.
 */
#include "screens/app/app-tunnel.h"

#include <string>

#include "command/command.h"
#include "gui/textfunctor.h"
#include "screens/display-codes.h"
#include "screens/screen-commands.h"
#include "screens/screen-style.h"

namespace {

constexpr TextId kTunnelBlankText = 218;
constexpr int kTunnelLevelScreen = 2;
constexpr int kTunnelLevelDialog = 3;

WindowAttributes TunnelAttributes(const ColourSet& colours, const FrameStyle& frame)
{
    return {ScreenPercentToGeometry(15.0f, 15.0f, 70.0f, 70.0f), colours, frame};
}

} // namespace

cAppTunnel::cAppTunnel()
    : cGWinCollection(TunnelAttributes(ColoursClear(), FrameStyleNone())),
      m_textButton(TunnelAttributes(ColoursButton(), FrameStyleRoundBlack()), TextStyleFont7Centre(),
                   kTunnelBlankText, kTunnelBlankText)
{
    // The command table keeps handlers bound to this object, so the destructor has to take them
    // out again.
    RegisterOnEveryChannel(this, CMD_APP_TUNNEL_SET_STRING, &cAppTunnel::OnSetString);
    RegisterOnEveryChannel(this, CMD_APP_TUNNEL, &cAppTunnel::OnShow);
    m_textButton.SetTextTransparent(true);
    m_textButton.Disable();
    AttachTextFunctor(m_textButton, this, &cAppTunnel::PanelText);
    Add(&m_textButton, 0);
}

cAppTunnel::~cAppTunnel() { cCommand::Forget(this); }

bool cAppTunnel::HandleEvent(int code, int)
{
    if (code == DCODE_REDRAW || code == DCODE_LANGUAGE)
        Draw(false);
    return true;
}

const cMString* cAppTunnel::PanelText(bool) { return &m_panelText; }

const cResponse* cAppTunnel::OnSetString(cMessage& message)
{
    // Byte for byte: the line break stays, nothing is decoded.
    m_panelText = cMString(std::string(message.GetParam()));
    // The response is a member reused by both handlers; clearing it keeps an earlier show's
    // display code out of this answer.
    m_tunnelResponse.Clear();
    m_tunnelResponse.SetOk(true);
    return &m_tunnelResponse;
}

const cResponse* cAppTunnel::OnShow(cMessage&)
{
    SetFocus(this, kTunnelLevelScreen);
    SetFocus(this, kTunnelLevelDialog);
    m_tunnelResponse.Clear();
    m_tunnelResponse.SetOk(true);
    m_tunnelResponse.SetDCode(DCODE_REDRAW);
    return &m_tunnelResponse;
}
