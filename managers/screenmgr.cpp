#include "managers/screenmgr.h"

#include <string>

#include "command/command.h"
#include "gui/gui-wincoll.h"
#include "utility/channels.h"
#include "utility/stand-in-journal.h"

namespace {

void Note(const std::string& call) { StandInJournal::Record("cScreenMgr::" + call); }

std::string PointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

// Application screens, then dialogs.
constexpr int kInputLevels[] = {2, 3};

} // namespace

cScreenMgr::cScreenMgr()
{
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        command->RegisterCmd(channel, CMD_DCODE, this, &cScreenMgr::OnDcode);
        command->RegisterCmd(channel, CMD_DISPLAY_CLEAR, this, &cScreenMgr::OnDisplayClear);
        command->RegisterCmd(channel, CMD_APP_MEASURE, this, &cScreenMgr::OnAppMeasure);
        command->RegisterCmd(channel, CMD_APP_LOGGING, this, &cScreenMgr::OnAppLogging);
        command->RegisterCmd(channel, CMD_APP_LEAKTEST, this, &cScreenMgr::OnAppLeakTest);
        command->RegisterCmd(channel, CMD_INPUT_MENU, this, &cScreenMgr::OnInputMenu);
        command->RegisterCmd(channel, QRY_CURRENT_APP, this, &cScreenMgr::OnCurrentApp);
        command->RegisterCmd(channel, QRY_CURRENT_MENU, this, &cScreenMgr::OnCurrentMenu);
        command->RegisterCmd(channel, CMD_AUXDISP_RELOAD, this, &cScreenMgr::OnAuxiliaryReload);
        command->RegisterCmd(channel, CMD_CALDISP, this, &cScreenMgr::OnCalibrationKeys);
        command->RegisterCmd(channel, CMD_APP_MEASURE_TARE, this, &cScreenMgr::OnTareKey);
    }
}

const cResponse* cScreenMgr::OnKey(int key)
{
    Note("OnKey " + std::to_string(key));
    if (key != 'q')
        for (int level : kInputLevels)
            if (cGWinCollection* collection = cGWinCollection::GetFocus(level)) {
                collection->PressId(key);
                collection->ReleaseId(key);
            }
    // The loop reads only whether the key ends the program.
    m_response.Clear();
    if (key == 'q')
        m_response.SetText("q");
    m_response.SetOk(true);
    return &m_response;
}

void cScreenMgr::OnTouchDown(int x, int y)
{
    Note("OnTouchDown " + PointText(x, y));
    for (int level : kInputLevels)
        if (cGWinCollection* collection = cGWinCollection::GetFocus(level))
            m_response = *collection->PressAt(x, y);
}

void cScreenMgr::OnTouchUp(int x, int y)
{
    Note("OnTouchUp " + PointText(x, y));
    for (int level : kInputLevels)
        if (cGWinCollection* collection = cGWinCollection::GetFocus(level))
            m_response = *collection->ReleaseAt(x, y);
}

void cScreenMgr::BroadcastEvent(int code, int param)
{
    for (int level : kInputLevels)
        if (cGWinCollection* collection = cGWinCollection::GetFocus(level))
            collection->HandleEvent(code, param);
}

void cScreenMgr::NotifyNewData(int channel) { Note("NotifyNewData " + std::to_string(channel)); }

void cScreenMgr::ApplyInstrumentMode(int mode) { Note("ApplyInstrumentMode " + std::to_string(mode)); }

bool cScreenMgr::DefaultLayout()
{
    Note("DefaultLayout");
    return m_storeResult;
}

bool cScreenMgr::LoadConfig(int n)
{
    Note("LoadConfig " + std::to_string(n));
    return m_storeResult;
}

bool cScreenMgr::SaveConfig(int n)
{
    Note("SaveConfig " + std::to_string(n));
    return m_storeResult;
}

const cResponse* cScreenMgr::OnDcode(cMessage& message)
{
    Note("OnDcode " + std::to_string(message.GetIndex()) + " " + std::to_string(message.GetChannel()));
    BroadcastEvent(message.GetIndex(), message.GetChannel());
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScreenMgr::OnDisplayClear(cMessage&)
{
    Note("DisplayClear");
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnAppMeasure(cMessage&)
{
    Note("AppMeasure");
    m_currentApp = kScreenMeasure;
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnAppLogging(cMessage&)
{
    Note("AppLogging");
    m_currentApp = kScreenLogging;
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnAppLeakTest(cMessage& message)
{
    Note("AppLeakTest " + std::to_string(message.GetChannel()));
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnInputMenu(cMessage& message)
{
    Note("InputMenu " + std::to_string(message.GetIndex()));
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnCurrentApp(cMessage&)
{
    m_response.Clear();
    m_response.SetText(m_currentApp);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScreenMgr::OnCurrentMenu(cMessage&)
{
    m_response.Clear();
    m_response.SetText(m_currentMenu);
    m_response.SetOk(true);
    return &m_response;
}

const cResponse* cScreenMgr::OnAuxiliaryReload(cMessage&)
{
    Note("AuxiliaryReload");
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnCalibrationKeys(cMessage& message)
{
    Note("CalibrationKeys " + std::to_string(message.GetChannel()) + " " + message.GetParam());
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnTareKey(cMessage& message)
{
    Note("TareKey " + std::to_string(message.GetChannel()) + " " + message.GetParam());
    return &RESPONSE_OK;
}
