#include "managers/screenmgr.h"

#include <string>

#include "command/command.h"
#include "gui/drawn-memo.h"
#include "gui/gui-button.h"
#include "hosted-board/pass-record.h"
#include "screens/display-codes.h"
#include "screens/install-progress.h"
#include "screens/screen-style.h"
#include "utility/channels.h"
#include "utility/log.h"
#include "utility/stand-in-journal.h"
#include "utility/timer.h"

namespace {

// The screen manager at work: only one takes up its work while it lives.
const cScreenMgr* g_workingManager = nullptr;

constexpr int kLevels[] = {cScreenMgr::kLevelScreen, cScreenMgr::kLevelDialog};

// The install screen: the whole display, its status and error texts and
// the progress bar between them.
constexpr WindowAttributes kInstallScreen = {ScreenPercentToGeometry(0.0f, 0.0f, 100.0f, 100.0f), ColoursPopup(),
                                             FrameStyleNone()};
constexpr WindowAttributes InstallLine(float yPercent, const FrameStyle& frame)
{
    return {ScreenPercentToGeometry(10.0f, yPercent, 80.0f, 14.0f), ColoursPopup(), frame};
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
    m_error.SetSource("screenmgr");
    if (g_workingManager) {
        LogPrintf(stderr, 0, "managers/screenmgr", __LINE__, "Only one screen manager allowed...");
        return;
    }
    g_workingManager = this;
    RegisterCommands();
    LoadDisplaySettings();
    m_install.Add(&m_installStatus, 0);
    m_install.Add(&m_installProgress, 0);
    m_install.Add(&m_installError, 0);
}

cScreenMgr::~cScreenMgr()
{
    cCommand::Forget(this);
    if (g_workingManager == this)
        g_workingManager = nullptr;
}

void cScreenMgr::Note(const std::string& call)
{
    if (StandInJournal::IsEnabled())
        StandInJournal::Record("cScreenMgr::" + call);
}

// ---- Input and events ------------------------------------------------------

template <class tInput>
const cResponse* cScreenMgr::OfferToLevels(tInput input)
{
    NoteWindowInput();
    // A collection that holds both levels (the keyboard) takes each key and
    // touch once.
    const cGWinCollection* offered = nullptr;
    for (int level : kLevels) {
        cGWinCollection* collection = cGWinCollection::GetFocus(level);
        if (collection && collection != offered) {
            m_dialogInput = collection == GetFocus(kLevelDialog) && collection != &m_inputMenu;
            m_response = *input(*collection);
            m_dialogInput = false;
            offered = collection;
        }
    }
    return &m_response;
}

const cResponse* cScreenMgr::OnKey(int key)
{
    Note("OnKey " + std::to_string(key));
    if (key == kQuitKey) {
        m_response.SetText("q");
        return &m_response;
    }
    const cResponse* response = OfferToLevels([this, key](cGWinCollection& collection) {
        m_response = *collection.PressId(key);
        return collection.ReleaseId(key);
    });
    EndPress();
    return response;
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
    if (!IsKeypadLocked()) {
        const cResponse* response =
            OfferToLevels([x, y](cGWinCollection& collection) { return collection.ReleaseAt(x, y); });
        EndPress();
        return response;
    }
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

// A press that changed what is on show is released where its button no
// longer is: the finger is up (or the key done) all the same, so the next
// press is taken and not lost to the one-press-at-a-time lock.
void cScreenMgr::EndPress() { cGButton::ClearPressPending(); }

bool cScreenMgr::NotifyNewData(int channel)
{
    if (StandInJournal::IsEnabled())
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

const cResponse* cScreenMgr::ShowScreen(const sScreenRow& screen, const cMessage& message)
{
    NoteScreenChange();
    // A dialog open over the screen on show closes, neither its OK nor its
    // cancel run: left focused under the new screen it would take the taps
    // meant for what is drawn in its place. The menu takes its level before
    // the screen's Activate, so the dialog sees nothing of the show. What
    // the dialog's own key or touch shows is its own flow (a chooser's
    // choice opens a box and shows its screen again under it): that keeps
    // the dialog it leaves open.
    const bool closesDialog = IsDialogOpen() && !m_dialogInput;
    if (closesDialog)
        SetFocus(&m_inputMenu, kLevelDialog);
    m_currentScreen = screen.screenId;
    cGWinCollection& shown = screen.screen(*this, &message);
    SetFocus(&shown, kLevelScreen);
    shown.Draw(false);
    if (closesDialog) {
        // Back beside the screen as a return to the menu opens it: on the
        // screen's item. A message of its own: a caller's work message is
        // still in use.
        cMessage menu;
        menu.SetIndex(screen.screenId);
        m_currentInput = cInputMenu::kInputId;
        m_inputMenu.Open(menu);
        m_inputMenu.Draw(false);
    } else if (m_inputMenu.FollowScreen(screen.screenId) && GetFocus(kLevelDialog) == &m_inputMenu) {
        // Whoever showed it, the menu marks its cell (and only its cell), so
        // every other cell takes the first tap.
        m_inputMenu.Draw(false);
    }
    return Ok();
}

bool cScreenMgr::IsDialogOpen()
{
    const cGWinCollection* dialog = GetFocus(kLevelDialog);
    return dialog && dialog != &m_inputMenu;
}

void cScreenMgr::OpenMenu()
{
    m_currentInput = cInputMenu::kInputId;
    m_inputMenu.Open(m_message);
    SetFocus(&m_inputMenu, kLevelDialog);
    m_inputMenu.Draw(false);
}

const cResponse* cScreenMgr::Ok() { return Answer(true); }

const cResponse* cScreenMgr::Answer(bool ok, int displayCode)
{
    m_response.Clear();
    m_response.SetDCode(displayCode);
    m_response.SetOk(ok);
    return &m_response;
}

const cResponse* cScreenMgr::AnswerText(const std::string& text)
{
    Ok();
    m_response.SetText(text);
    return &m_response;
}

const cResponse* cScreenMgr::Execute(int id, const cMessage& message)
{
    return cCommand::Instance()->Execute(id, message);
}

const cResponse* cScreenMgr::OnDcode(cMessage& message)
{
    Note("OnDcode " + std::to_string(message.GetIndex()) + " " + std::to_string(message.GetChannel()));
    return Answer(BroadcastEvent(message.GetIndex(), message.GetChannel()));
}
