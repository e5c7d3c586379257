#include "screens/input/input-menu.h"

#include "screens/screen-commands.h"

cInputMenu::cInputMenu(const WindowAttributes& attributes) : cInputStub(attributes, "cInputMenu")
{
    RegisterOnEveryChannel(this, CMD_INPUT_MENU_GO_TO_INFO, &cInputMenu::OnGoToInfo);
    RegisterOnEveryChannel(this, QRY_INPUT_MENU_GO_TO_INFO, &cInputMenu::OnGoToInfoQuery);
}

const cResponse* cInputMenu::OnGoToInfo(cMessage& message)
{
    m_goToInfo = message.GetFieldBool(0);
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cInputMenu::OnGoToInfoQuery(cMessage&)
{
    m_response.Clear();
    m_response.SetText(m_goToInfo);
    m_response.SetOk(true);
    m_goToInfo = false;
    return &m_response;
}
