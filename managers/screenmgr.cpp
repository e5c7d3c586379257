#include "managers/screenmgr.h"

#include <string>

#include "command/command.h"
#include "screens/display-codes.h"
#include "screens/install-progress.h"
#include "screens/screen-style.h"
#include "utility/channels.h"
#include "utility/log.h"
#include "utility/poweron.h"
#include "utility/stand-in-journal.h"
#include "utility/timer.h"

namespace {

// Screen managers constructed in this run: only the first takes up its work.
int g_screenManagers = 0;

constexpr int kLevelScreen = 2;
constexpr int kLevelDialog = 3;
constexpr int kLevels[] = {kLevelScreen, kLevelDialog};

// CMD_INPUT_MENU's indexes that keep the screen on show; a larger index
// counts as the first.
constexpr int kMenuKeepScreen = 25;
constexpr int kMenuKeepScreenLast = 26;

// The install screen: the whole display, its status and error texts and
// the progress bar between them.
constexpr WindowAttributes kInstallScreen = {ScreenPercentToGeometry(0.0f, 0.0f, 100.0f, 100.0f), ColoursPopup(),
                                             FrameStyleNone()};
constexpr WindowAttributes InstallLine(float yPercent, const FrameStyle& frame)
{
    return {ScreenPercentToGeometry(10.0f, yPercent, 80.0f, 14.0f), ColoursPopup(), frame};
}

void Note(const std::string& call)
{
    if (StandInJournal::IsEnabled())
        StandInJournal::Record("cScreenMgr::" + call);
}

std::string PointText(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

} // namespace

cScreenMgr::cScreenMgr()
    : cGWinCollection(StyleFullScreen()),
      m_appMeasure(StyleAppArea()),
      m_appSettings(StyleAppArea()),
      m_appFrames(StyleAppArea()),
      m_appSensor(StyleAppArea()),
      m_appInformation(StyleAppArea()),
      m_appRemote(StyleAppArea()),
      m_appLeakTest(StyleAppArea()),
      m_appTroubleshoot(StyleAppArea()),
      m_appService(StyleAppArea()),
      m_appCalData(StyleAppArea()),
      m_appOnePoint(StyleAppArea()),
      m_appTwoPoint(StyleAppArea()),
      m_appLinearize(StyleAppArea()),
      m_appHeadPressure(StyleAppArea()),
      m_appUsage(StyleAppArea()),
      m_appOptions(StyleAppArea()),
      m_appUpgrade(StyleAppArea()),
      m_appLogging(StyleAppArea()),
      m_inputMenu(StyleSideArea()),
      m_inputLanguage(StyleSideArea()),
      m_inputBrightness(StyleSideArea()),
      m_inputLoudness(StyleSideArea()),
      m_inputConfiguration(StyleSideArea()),
      m_inputFrameFormat(StyleSideArea()),
      m_inputChannel(StyleSideArea()),
      m_inputHeadPressChannel(StyleSideArea()),
      m_inputAuxiliaryDisplay(StyleSideArea()),
      m_inputCalFunctionDisplay(StyleSideArea()),
      m_inputInstrumentMode(StyleSideArea()),
      m_inputFilter(StyleSideArea()),
      m_inputResolution(StyleSideArea()),
      m_inputUserBase(StyleSideArea()),
      m_inputUnits(StyleSideArea()),
      m_inputParser(StyleSideArea()),
      m_inputDhcp(StyleSideArea()),
      m_inputBaud(StyleSideArea()),
      m_inputSerialFormat(StyleSideArea()),
      m_inputEcho(StyleSideArea()),
      m_inputLinearization(StyleSideArea()),
      m_inputLinearityDirection(StyleSideArea()),
      m_inputOption(StyleSideArea()),
      m_inputGrapherFormat(StyleSideArea()),
      m_inputAlpha(StyleFullScreen()),
      m_inputNumeric(StyleSideArea()),
      m_inputInformation(StyleSidePanel()),
      m_inputNag(StyleSideList()),
      m_inputFile(StyleSideArea()),
      m_inputDeltaFunc(StyleSideArea()),
      m_install(kInstallScreen),
      m_installStatus(InstallLine(19.0f, FrameStyleNone()), TextStyleFont4Left(), 0),
      m_installError(InstallLine(67.0f, FrameStyleNone()), TextStyleFont4Left(), 0),
      m_installProgress(InstallLine(43.0f, FrameStyleRoundClear2()), InstallProgressLayout(), InstallProgressBar())
{
    if (g_screenManagers != 0) {
        LogPrintf(stderr, 0, "managers/screenmgr", __LINE__, "Only one screen manager allowed...");
        return;
    }
    ++g_screenManagers;
    RegisterCommands();
    LoadDisplaySettings();
    m_install.Add(&m_installStatus, 0);
    m_install.Add(&m_installProgress, 0);
    m_install.Add(&m_installError, 0);
}

cScreenMgr::~cScreenMgr() { cCommand::Forget(this); }

// ---- Input and events ------------------------------------------------------

template <class tInput>
const cResponse* cScreenMgr::OfferToLevels(tInput input)
{
    for (int level : kLevels)
        if (cGWinCollection* collection = cGWinCollection::GetFocus(level))
            m_response = *input(*collection);
    return &m_response;
}

const cResponse* cScreenMgr::OnKey(int key)
{
    Note("OnKey " + std::to_string(key));
    if (key == kQuitKey) {
        m_response.SetText("q");
        return &m_response;
    }
    return OfferToLevels([this, key](cGWinCollection& collection) {
        m_response = *collection.PressId(key);
        return collection.ReleaseId(key);
    });
}

const cResponse* cScreenMgr::OnTouchDown(int x, int y)
{
    Note("OnTouchDown " + PointText(x, y));
    if (IsKeypadLocked())
        return &RESPONSE_FAIL;
    return OfferToLevels([x, y](cGWinCollection& collection) { return collection.PressAt(x, y); });
}

const cResponse* cScreenMgr::OnTouchUp(int x, int y)
{
    Note("OnTouchUp " + PointText(x, y));
    // The taps of the keypad lock count for the whole run: only the first
    // of a series starts the timer.
    static cTimer tapTimer;
    static int taps = 0;
    if (!IsKeypadLocked())
        return OfferToLevels([x, y](cGWinCollection& collection) { return collection.ReleaseAt(x, y); });
    if (taps == 0) {
        tapTimer.Start();
    } else if (tapTimer.ElapsedMicroseconds() > kUnlockMicroseconds) {
        tapTimer.Start();
        taps = 0;
    }
    if (++taps < kUnlockTaps)
        return &RESPONSE_FAIL;
    taps = 0;
    m_message.SetParam(false);
    cCommand::Instance()->Execute(CMD_KLOCK, m_message);
    return &RESPONSE_OK;
}

bool cScreenMgr::NotifyNewData(int channel)
{
    Note("NotifyNewData " + std::to_string(channel));
    OnNewReading(channel);
    return true;
}

bool cScreenMgr::OnNewReading(int channel)
{
    m_appTroubleshoot.HandleEvent(DCODE_NEW_READING, channel);
    return BroadcastEvent(DCODE_NEW_READING, channel);
}

bool cScreenMgr::BroadcastEvent(int code, int param)
{
    for (int level : kLevels)
        if (cGWinCollection* collection = cGWinCollection::GetFocus(level))
            collection->HandleEvent(code, param);
    return true;
}

bool cScreenMgr::ClearScreen() { return Draw(false); }

bool cScreenMgr::IsKeypadLocked() { return cCommand::Instance()->Execute(QRY_KLOCK, m_message)->GetFieldBool(0); }

// ---- Showing screens and opening dialogs -----------------------------------

template <class tScreen>
const cResponse* cScreenMgr::ShowScreen(int screenId, tScreen& screen, const cMessage& message)
{
    m_currentScreen = screenId;
    screen.Activate(message);
    SetFocus(&screen, kLevelScreen);
    screen.Draw(false);
    return Ok();
}

template <class tDialog>
const cResponse* cScreenMgr::OpenDialog(int inputId, tDialog& dialog, const cMessage& message)
{
    m_currentInput = inputId;
    dialog.Open(message);
    SetFocus(&dialog, kLevelDialog);
    dialog.Draw(false);
    return Ok();
}

const cResponse* cScreenMgr::Ok()
{
    m_response.Clear();
    m_response.SetOk(true);
    return &m_response;
}

// ---- Stand-ins until the display settings are built -------------------------

// The stored format (one frame when it is none) and the stored channel of
// each frame that has a module, straight to the measurement screen.
bool cScreenMgr::LoadDisplaySettings()
{
    cPowerOn* powerOn = cPowerOn::GetInstance();
    uint8_t format = 0;
    powerOn->GetByte(SETTING_DISPLAY_FORMAT, format);
    if (!m_appMeasure.SetDisplayFormat(format))
        m_appMeasure.SetDisplayFormat(0);
    for (int slot = 0; slot < cAppMeasure::kFrameSlots; ++slot) {
        uint8_t channel = 0;
        if (!powerOn->GetByte(SETTING_DISPLAY_CHANNEL_1 + slot, channel) || channel >= kChannelCount)
            continue;
        m_message.SetChannel(channel);
        if (cCommand::Instance()->Execute(QRY_PRESENT, m_message)->GetFieldBool(0))
            m_appMeasure.SetFrameChannel(slot, channel);
    }
    return m_appMeasure.RestoreSettings();
}

// The measurement screen's layout of the mode, stored as the layout to
// start with.
bool cScreenMgr::ApplyInstrumentMode(int mode)
{
    Note("ApplyInstrumentMode " + std::to_string(mode));
    if (!m_appMeasure.ApplyInstrumentMode(mode))
        return false;
    cPowerOn* powerOn = cPowerOn::GetInstance();
    powerOn->SetByte(SETTING_DISPLAY_FORMAT, static_cast<uint8_t>(m_appMeasure.GetDisplayFormat()));
    for (int slot = 0; slot < cAppMeasure::kFrameSlots; ++slot)
        powerOn->SetByte(SETTING_DISPLAY_CHANNEL_1 + slot, static_cast<uint8_t>(m_appMeasure.GetFrameChannel(slot)));
    return true;
}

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

// ---- Stand-ins until the screen-manager commands are built -------------------

bool cScreenMgr::RegisterCommands()
{
    using tHandler = const cResponse* (cScreenMgr::*)(cMessage&);
    struct sRow {
        int id;
        tHandler handler;
    };
    static const sRow kRows[] = {
        {CMD_DCODE, &cScreenMgr::OnDcode},
        {CMD_DISPLAY_CLEAR, &cScreenMgr::OnDisplayClear},
        {CMD_APP_MEASURE, &cScreenMgr::OnAppMeasure},
        {CMD_APP_LOGGING, &cScreenMgr::OnAppLogging},
        {CMD_APP_LEAKTEST, &cScreenMgr::OnAppLeakTest},
        {CMD_APP_TROUBLESHOOT, &cScreenMgr::OnAppTroubleshoot},
        {CMD_APP_UPGRADE, &cScreenMgr::OnAppUpgrade},
        {CMD_INPUT_MENU, &cScreenMgr::OnInputMenu},
        {QRY_CURRENT_APP, &cScreenMgr::OnCurrentApp},
        {CMD_APP_TUNNEL, &cScreenMgr::OnAppTunnel},
        {CMD_APP_TUNNEL_SET_STRING, &cScreenMgr::OnTunnelText},
        {QRY_CURRENT_MENU, &cScreenMgr::OnCurrentMenu},
        {CMD_INSTALL_SCREEN, &cScreenMgr::OnInstallScreen},
        {CMD_INSTALL_STATUS, &cScreenMgr::OnInstallScreen},
        {CMD_INSTALL_ERROR, &cScreenMgr::OnInstallScreen},
        {CMD_INSTALL_PROGRESS, &cScreenMgr::OnInstallScreen},
        {CMD_INSTALL_COMPLETE, &cScreenMgr::OnInstallScreen},
    };
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel)
        for (const sRow& row : kRows)
            command->RegisterCmd(channel, row.id, this, row.handler);
    return true;
}

const cResponse* cScreenMgr::OnDcode(cMessage& message)
{
    Note("OnDcode " + std::to_string(message.GetIndex()) + " " + std::to_string(message.GetChannel()));
    BroadcastEvent(message.GetIndex(), message.GetChannel());
    return Ok();
}

const cResponse* cScreenMgr::OnDisplayClear(cMessage&)
{
    Note("DisplayClear");
    m_response.Clear();
    m_response.SetOk(ClearScreen());
    return &m_response;
}

const cResponse* cScreenMgr::OnAppMeasure(cMessage& message)
{
    Note("AppMeasure");
    return ShowScreen(cAppMeasure::kScreenId, m_appMeasure, message);
}

const cResponse* cScreenMgr::OnAppLogging(cMessage& message)
{
    Note("AppLogging");
    return ShowScreen(cAppLogging::kScreenId, m_appLogging, message);
}

const cResponse* cScreenMgr::OnAppLeakTest(cMessage& message)
{
    Note("AppLeakTest " + std::to_string(message.GetChannel()));
    return ShowScreen(cAppLeakTest::kScreenId, m_appLeakTest, message);
}

// The two screens the indicators of every screen open.
const cResponse* cScreenMgr::OnAppTroubleshoot(cMessage& message)
{
    Note("AppTroubleshoot " + message.GetParam());
    return ShowScreen(cAppTroubleshoot::kScreenId, m_appTroubleshoot, message);
}

const cResponse* cScreenMgr::OnAppUpgrade(cMessage& message)
{
    Note("AppUpgrade");
    return ShowScreen(cAppUpgrade::kScreenId, m_appUpgrade, message);
}

// The menu opened on the screen of the index; until the menu's return is
// built, no screen is reset.
const cResponse* cScreenMgr::OnInputMenu(cMessage& message)
{
    Note("InputMenu " + std::to_string(message.GetIndex()));
    m_message = message;
    const int index = message.GetIndex() > kMenuKeepScreenLast ? kMenuKeepScreen : message.GetIndex();
    if (index != kMenuKeepScreen && index != kMenuKeepScreenLast)
        m_currentScreen = index;
    m_message.SetIndex(m_currentScreen);
    return OpenDialog(cInputMenu::kInputId, m_inputMenu, m_message);
}

const cResponse* cScreenMgr::OnAppTunnel(cMessage&)
{
    Note("AppTunnel");
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnTunnelText(cMessage& message)
{
    Note("TunnelText " + message.GetParam());
    return &RESPONSE_OK;
}

// The remote installer's screen: its command id, the index (status or
// percentage) and the text.
const cResponse* cScreenMgr::OnInstallScreen(cMessage& message)
{
    Note("Install " + std::to_string(message.GetCommand()) + " " + std::to_string(message.GetIndex()) + " " +
         message.GetParam());
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnCurrentApp(cMessage&)
{
    Ok();
    m_response.SetText(m_currentScreen);
    return &m_response;
}

const cResponse* cScreenMgr::OnCurrentMenu(cMessage&)
{
    Ok();
    m_response.SetText(m_currentMenu);
    return &m_response;
}
