// The screen manager's commands: the screens it shows and the dialogs it
// opens (one table each), the return to the main menu, the two prompts, the
// dialog setters, the screen queries and the remote installer's screen.
// The remote show command and the display settings have files of their own.
#include <iterator>
#include <string>
#include <type_traits>

#include "command/command.h"
#include "gui/framebuffer.h"
#include "language/language.h"
#include "managers/screenmgr.h"
#include "utility/channels.h"
#include "utility/clock.h"

namespace {

// CMD_INPUT_MENU's items that keep the screen on show; a larger index
// counts as the first.
constexpr int kMenuKeepScreen = cInputMenu::kCurrentItem;
constexpr int kMenuKeepScreenLast = cInputMenu::kNoScreenItem;
// OnInputMenu lets an index through with one upper limit and then takes whatever is neither of
// these two items as a ScreenId. With a gap between them, an index in the gap would pass the limit
// and become the current screen.
static_assert(kMenuKeepScreenLast == kMenuKeepScreen + 1, "the menu's items that keep the screen run on");
// OnInputMenu stores the menu item in m_currentScreen as it stands and looks the screen up by that
// number, so an item has to equal its screen's ScreenId. If the two differed, ScreenOfId would not
// find the upgrade screen's row.
static_assert(cInputMenu::kUpgradeItem == cAppUpgrade::kScreenId, "the upgrade screen's item is its ScreenId");

// The touch calibration prompt returns to the screen it came from when
// that is one of these, else to the service screen; while it is open the
// current ScreenId is its menu item's.
constexpr int kTouchReturnFirst = cAppService::kServiceScreenId;
constexpr int kTouchReturnLast = cInputMenu::kTouchCalibrationItem;
constexpr int kTouchCalibrationScreen = cInputMenu::kTouchCalibrationItem;

// Questions of the prompts.
constexpr TextId kResetOperatingTimeQuestion = 867;
constexpr TextId kTouchCalibrationQuestion = 358;
constexpr TextId kTouchCalibrationAgainQuestion = 886;

// Limits of the dialog setters; values are taken unsigned, so a negative
// one is refused with the rest.
constexpr unsigned kAlphaTypes = 2;
// IsAtMost takes the last value allowed and not a count, hence the minus one.
constexpr unsigned kLastIcon = kIconCount - 1;
constexpr unsigned kLastInternalId = CMD_END;
constexpr unsigned kLastAlphaLength = 63;
constexpr unsigned kLastBoxCommand = 2999;
// An information-box text id past the English table's shows this one.
constexpr TextId kEmptyText = 1;

// The install error stays on the screen this long, the program stopped.
constexpr int64_t kInstallErrorMicroseconds = 4000000;

// The limit itself is allowed. The cast turns a negative value into a very large one, so one
// comparison checks both ends: with a limit of 63, 0 and 63 pass, while 64 and -1 (the largest
// unsigned value) fail.
bool IsAtMost(int value, unsigned limit) { return static_cast<unsigned>(value) <= limit; }

} // namespace

// The screens are members of different types, so a function is made for each member and kScreens
// can hold them all as plain pointers of one signature. With a message the screen is activated;
// with null the object is only fetched, which is how OnInputMenu asks whether a screen has the
// focus without disturbing it.
template <auto tMember>
cGWinCollection& cScreenMgr::Screen(cScreenMgr& manager, const cMessage* activateWith)
{
    auto& screen = manager.*tMember;
    if (!activateWith)
        return screen;
    // The branch not chosen is discarded when the template is made for a screen, so a screen's
    // class needs only the Activate form used for it. decay_t is needed because screen is a
    // reference: without it the type would never equal cAppService.
    if constexpr (std::is_same_v<std::decay_t<decltype(screen)>, cAppService>)
        screen.Activate();  // one object for ScreenIds 12 and 18; no message
    else
        screen.Activate(*activateWith);
    return screen;
}

// The same scheme as Screen, with one function per dialog member, but without a fetch-only form:
// each call opens the dialog. The dialog comes back as its base class, which is what OpenDialog
// needs to give it the focus and draw it.
template <auto tDialog>
cGWinCollection& cScreenMgr::Open(cScreenMgr& manager, const cMessage& message)
{
    auto& dialog = manager.*tDialog;
    dialog.Open(message);
    return dialog;
}

// In ScreenId order: the remote search takes the first name it finds.
const cScreenMgr::sScreenRow cScreenMgr::kScreens[] = {
    {cAppMeasure::kScreenId, CMD_APP_MEASURE, CMD_APP_MEASURE_RESET, "MEASURE", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appMeasure>, &cScreenMgr::OnShow},
    {cAppSettings::kScreenId, CMD_APP_SETTINGS, CMD_APP_SETTINGS_RESET, "SETTINGS", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appSettings>, &cScreenMgr::OnShow},
    {cAppFrames::kScreenId, CMD_APP_FRAMES, CMD_APP_FRAMES_RESET, "FRAMES", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appFrames>, &cScreenMgr::OnShow},
    {cAppSensor::kScreenId, CMD_APP_SENSORS, CMD_APP_SENSORS_RESET, "SENSORS", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appSensor>, &cScreenMgr::OnShow},
    {cAppRemote::kScreenId, CMD_APP_REMOTE, CMD_APP_REMOTE_RESET, "REMOTE", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appRemote>, &cScreenMgr::OnShow},
    {cAppInformation::kScreenId, CMD_APP_INFO, CMD_NONE, "INFO", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appInformation>, &cScreenMgr::OnShow},
    {cAppLeakTest::kScreenId, CMD_APP_LEAKTEST, CMD_APP_LEAKTEST_RESET, "LEAK", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appLeakTest>, &cScreenMgr::OnShow},
    {cAppTroubleshoot::kScreenId, CMD_APP_TROUBLESHOOT, CMD_NONE, "TROUBLESHOOT", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appTroubleshoot>, &cScreenMgr::OnAppTroubleshoot},
    {cAppLogging::kScreenId, CMD_APP_LOGGING, CMD_APP_LOGGING_RESET, "LOGGING", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appLogging>, &cScreenMgr::OnShow},
    {cAppService::kCalibrationScreenId, CMD_APP_CALIBRATION, CMD_APP_SERVICE_RESET, "", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appService>, &cScreenMgr::OnShow},
    {cAppCalData::kScreenId, CMD_APP_CALDATA, CMD_APP_CALDATA_RESET, "CALDATA", ACCESS_CALIBRATION,
     &Screen<&cScreenMgr::m_appCalData>, &cScreenMgr::OnShow},
    {cAppOnePoint::kScreenId, CMD_APP_ONEPT, CMD_APP_ONEPT_RESET, "ONEPT", ACCESS_CALIBRATION,
     &Screen<&cScreenMgr::m_appOnePoint>, &cScreenMgr::OnShow},
    {cAppTwoPoint::kScreenId, CMD_APP_TWOPT, CMD_APP_TWOPT_RESET, "TWOPT", ACCESS_CALIBRATION,
     &Screen<&cScreenMgr::m_appTwoPoint>, &cScreenMgr::OnShow},
    {cAppLinearize::kScreenId, CMD_APP_LINEARIZE, CMD_APP_LINEARIZE_RESET, "LINEARIZE", ACCESS_CALIBRATION,
     &Screen<&cScreenMgr::m_appLinearize>, &cScreenMgr::OnShow},
    {cAppHeadPressure::kScreenId, CMD_APP_HEADPRESS, CMD_APP_HEADPRESS_RESET, "HEAD", ACCESS_CALIBRATION,
     &Screen<&cScreenMgr::m_appHeadPressure>, &cScreenMgr::OnShow},
    {cAppService::kServiceScreenId, CMD_APP_SERVICE, CMD_APP_SERVICE_RESET, "", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appService>, &cScreenMgr::OnShow},
    {cAppUsage::kScreenId, CMD_APP_USAGE, CMD_APP_USAGE_RESET, "USAGE", ACCESS_SERVICE,
     &Screen<&cScreenMgr::m_appUsage>, &cScreenMgr::OnShow},
    {cAppOptions::kScreenId, CMD_APP_OPTIONS, CMD_APP_OPTIONS_RESET, "OPTIONS", ACCESS_SERVICE,
     &Screen<&cScreenMgr::m_appOptions>, &cScreenMgr::OnShow},
    {cAppUpgrade::kScreenId, CMD_APP_UPGRADE, CMD_APP_UPGRADE_RESET, "", ACCESS_NONE,
     &Screen<&cScreenMgr::m_appUpgrade>, &cScreenMgr::OnShow},
};

// OpenDialog finds its row here by the open command, for all of these handlers. The ones other
// than OnOpen first prepare their dialog and then go the same way. A dialog that needs no
// preparation takes just a row with OnOpen, as RegisterCommands walks the table.
const cScreenMgr::sDialogRow cScreenMgr::kDialogs[] = {
    {CMD_INPUT_ALPHA, cInputAlpha::kInputId, &Open<&cScreenMgr::m_inputAlpha>, &cScreenMgr::OnInputAlpha},
    {CMD_INPUT_NUMERIC, cInputNumeric::kInputId, &Open<&cScreenMgr::m_inputNumeric>, &cScreenMgr::OnOpen},
    {CMD_INPUT_INFORMATION, cInputInformation::kInputId, &Open<&cScreenMgr::m_inputInformation>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_FILE, cInputFile::kInputId, &Open<&cScreenMgr::m_inputFile>, &cScreenMgr::OnOpen},
    {CMD_INPUT_LANGUAGE, cInputLanguage::kInputId, &Open<&cScreenMgr::m_inputLanguage>, &cScreenMgr::OnOpen},
    {CMD_INPUT_BRIGHTNESS, cInputBrightness::kInputId, &Open<&cScreenMgr::m_inputBrightness>, &cScreenMgr::OnOpen},
    {CMD_INPUT_LOUDNESS, cInputLoudness::kInputId, &Open<&cScreenMgr::m_inputLoudness>, &cScreenMgr::OnOpen},
    {CMD_INPUT_CONFIG, cInputConfiguration::kInputId, &Open<&cScreenMgr::m_inputConfiguration>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_FRAME_FORMAT, cInputFrameFormat::kInputId, &Open<&cScreenMgr::m_inputFrameFormat>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_CHANNEL, cInputChannel::kInputId, &Open<&cScreenMgr::m_inputChannel>, &cScreenMgr::OnInputChannel},
    {CMD_INPUT_HEADPRESS_CHANNEL, cInputHeadPressChannel::kInputId, &Open<&cScreenMgr::m_inputHeadPressChannel>,
     &cScreenMgr::OnInputHeadPressChannel},
    {CMD_INPUT_AUXDISP, cInputAuxiliaryDisplay::kInputId, &Open<&cScreenMgr::m_inputAuxiliaryDisplay>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_CALDISP, cInputCalFunctionDisplay::kInputId, &Open<&cScreenMgr::m_inputCalFunctionDisplay>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_UNITS, cInputUnits::kInputId, &Open<&cScreenMgr::m_inputUnits>, &cScreenMgr::OnInputUnits},
    {CMD_INPUT_GRAPHER_FORMAT, cInputGrapherFormat::kInputId, &Open<&cScreenMgr::m_inputGrapherFormat>,
     &cScreenMgr::OnInputGrapherFormat},
    {CMD_INPUT_FILTER, cInputFilter::kInputId, &Open<&cScreenMgr::m_inputFilter>, &cScreenMgr::OnOpen},
    {CMD_INPUT_RESOLUTION, cInputResolution::kInputId, &Open<&cScreenMgr::m_inputResolution>, &cScreenMgr::OnOpen},
    {CMD_INPUT_USER_BASE, cInputUserBase::kInputId, &Open<&cScreenMgr::m_inputUserBase>, &cScreenMgr::OnOpen},
    {CMD_INPUT_PARSER, cInputParser::kInputId, &Open<&cScreenMgr::m_inputParser>, &cScreenMgr::OnOpen},
    {CMD_INPUT_DELTAF, cInputDeltaFunc::kInputId, &Open<&cScreenMgr::m_inputDeltaFunc>, &cScreenMgr::OnOpen},
    {CMD_INPUT_INSTMODE, cInputInstrumentMode::kInputId, &Open<&cScreenMgr::m_inputInstrumentMode>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_DHCP, cInputDHCP::kInputId, &Open<&cScreenMgr::m_inputDhcp>, &cScreenMgr::OnOpen},
    {CMD_INPUT_BAUD, cInputBaud::kInputId, &Open<&cScreenMgr::m_inputBaud>, &cScreenMgr::OnOpen},
    {CMD_INPUT_SERIAL_FORMAT, cInputSerialFormat::kInputId, &Open<&cScreenMgr::m_inputSerialFormat>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_ECHO, cInputEcho::kInputId, &Open<&cScreenMgr::m_inputEcho>, &cScreenMgr::OnOpen},
    {CMD_INPUT_LINEARIZATION, cInputLinearization::kInputId, &Open<&cScreenMgr::m_inputLinearization>,
     &cScreenMgr::OnOpen},
    {CMD_INPUT_LINEARITY_DIRECTION, cInputLinearityDirection::kInputId,
     &Open<&cScreenMgr::m_inputLinearityDirection>, &cScreenMgr::OnOpen},
    {CMD_INPUT_OPTION, cInputOption::kInputId, &Open<&cScreenMgr::m_inputOption>, &cScreenMgr::OnOpen},
};

// Where several ids share a handler, it either gives them the same answer, as OnCurrentScreenQuery
// does, or tells them apart by the message's command, as OnInformationCommand does. An id added to
// such a handler needs a look at how it chooses.
const cScreenMgr::sCommandRow cScreenMgr::kCommands[] = {
    // Return to the menu, prompts.
    {CMD_INPUT_MENU, &cScreenMgr::OnInputMenu},
    {CMD_APP_USAGE_RESET_NAG, &cScreenMgr::OnUsageResetNag},
    {CMD_APP_USAGE_RESET_OK, &cScreenMgr::OnUsageResetOk},
    {CMD_APP_USAGE_RESET_CANCEL, &cScreenMgr::OnUsageResetCancel},
    {CMD_APP_TOUCHCAL, &cScreenMgr::OnTouchCalibration},
    {CMD_APP_TOUCHCAL_OK, &cScreenMgr::OnTouchCalibrationOk},
    {CMD_APP_TOUCHCAL_CANCEL, &cScreenMgr::OnTouchCalibrationCancel},
    // Dialog setters.
    {CMD_INPUT_ALPHA_TYPE, &cScreenMgr::OnAlphaType},
    {CMD_INPUT_ALPHA_TITLE, &cScreenMgr::OnAlphaTitle},
    {CMD_INPUT_ALPHA_EXT, &cScreenMgr::OnAlphaExtension},
    {CMD_INPUT_ALPHA_ICON, &cScreenMgr::OnAlphaIcon},
    {CMD_INPUT_ALPHA_FCN, &cScreenMgr::OnAlphaCommands},
    {CMD_INPUT_ALPHA_EDIT, &cScreenMgr::OnAlphaLength},
    {CMD_INPUT_INFORMATION_SET_TEXT_FIELDS, &cScreenMgr::OnInformationTexts},
    {CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK, &cScreenMgr::OnInformationCommand},
    {CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL, &cScreenMgr::OnInformationCommand},
    {CMD_INPUT_INFORMATION_LOAD_FUNCTION_RETURN, &cScreenMgr::OnInformationCommand},
    // Events, the screen clear, queries.
    {CMD_DCODE, &cScreenMgr::OnDcode},
    {CMD_DISPLAY_CLEAR, &cScreenMgr::OnDisplayClear},
    {QRY_CURRENT_APP, &cScreenMgr::OnCurrentScreenQuery},
    {QRY_CURRENT_MENU, &cScreenMgr::OnCurrentScreenQuery},
    {QRY_CURRENT_INPUT, &cScreenMgr::OnCurrentInputQuery},
    {QRY_CURRENT_APP_STRING, &cScreenMgr::OnCurrentScreenName},
    {QRY_PAGE_INFO, &cScreenMgr::OnPageInfo},
    // Remote access.
    {CMD_CURRENT_APP, &cScreenMgr::OnCurrentApp},
    {CMD_REMOTE_APP_INST_PW, &cScreenMgr::OnInstrumentPassword},
    // The remote installer's screen.
    {CMD_INSTALL_SCREEN, &cScreenMgr::OnInstallScreen},
    {CMD_INSTALL_STATUS, &cScreenMgr::OnInstallStatus},
    {CMD_INSTALL_ERROR, &cScreenMgr::OnInstallError},
    {CMD_INSTALL_PROGRESS, &cScreenMgr::OnInstallProgress},
    {CMD_INSTALL_COMPLETE, &cScreenMgr::OnInstallComplete},
    // Display settings.
    {CMD_SPEAKER_VOLUME, &cScreenMgr::OnSpeakerVolume},
    {CMD_DISPLAY_BRIGHT, &cScreenMgr::OnDisplayBright},
    {QRY_SPEAKER_VOLUME, &cScreenMgr::OnSpeakerVolumeQuery},
    {QRY_DISPLAY_BRIGHT, &cScreenMgr::OnDisplayBrightQuery},
    {CMD_DBEEPEN, &cScreenMgr::OnDisplayEnable},
    {CMD_DRSTATEN, &cScreenMgr::OnDisplayEnable},
    {CMD_DZEROEN, &cScreenMgr::OnDisplayEnable},
    {CMD_DBAROEN, &cScreenMgr::OnDisplayEnable},
    {QRY_DBEEPEN, &cScreenMgr::OnDisplayEnableQuery},
    {QRY_DRSTATEN, &cScreenMgr::OnDisplayEnableQuery},
    {QRY_DZEROEN, &cScreenMgr::OnDisplayEnableQuery},
    {QRY_DBAROEN, &cScreenMgr::OnDisplayEnableQuery},
    {CMD_DISPLAY_FORMAT, &cScreenMgr::OnDisplayFormat},
    {CMD_DISPLAY_FORMAT_NEXT, &cScreenMgr::OnDisplayFormatNext},
    {CMD_DISPLAY_CHANNEL, &cScreenMgr::OnDisplayChannel},
    {CMD_DISPLAY_CHANNEL_NEXT, &cScreenMgr::OnDisplayChannelNext},
    {QRY_DISPLAY_FORMAT, &cScreenMgr::OnDisplayFormatQuery},
    {QRY_DISPLAY_CHANNEL, &cScreenMgr::OnDisplayChannelQuery},
    {QRY_DISPLAY_CHANNEL_TEXT, &cScreenMgr::OnDisplayChannelText},
};

// Each row of the three tables is registered on every channel from 0 up, so a command reaches the
// same handler whichever channel its message names. Of a screen's row only the show command is
// registered; its reset command is one that OnInputMenu executes.
bool cScreenMgr::RegisterCommands()
{
    cCommand* command = cCommand::Instance();
    for (int channel = 0; channel < kChannelCount; ++channel) {
        for (const sScreenRow& row : kScreens)
            command->RegisterCmd(channel, row.showId, this, row.handler);
        for (const sDialogRow& row : kDialogs)
            command->RegisterCmd(channel, row.openId, this, row.handler);
        for (const sCommandRow& row : kCommands)
            command->RegisterCmd(channel, row.id, this, row.handler);
    }
    return true;
}

const cScreenMgr::sScreenRow* cScreenMgr::ScreenOfShow(int showId)
{
    for (const sScreenRow& row : kScreens)
        if (row.showId == showId)
            return &row;
    return nullptr;
}

// Gives null when no row has the id. The current ScreenId can also be a menu item without a
// screen, so a caller has to test the result, as OnInputMenu does before it shows or resets
// anything.
const cScreenMgr::sScreenRow* cScreenMgr::ScreenOfId(int screenId)
{
    for (const sScreenRow& row : kScreens)
        if (row.screenId == screenId)
            return &row;
    return nullptr;
}

// ---- Screens ----------------------------------------------------------------

const cResponse* cScreenMgr::OnShow(cMessage& message)
{
    // The handler serves many rows and learns which screen is meant from the command id alone. An
    // id that is no row's show command is answered not ok and changes nothing.
    const sScreenRow* screen = ScreenOfShow(message.GetCommand());
    return screen ? ShowScreen(*screen, message) : Answer(false);
}

// The troubleshoot screen comes with the menu on its item.
const cResponse* cScreenMgr::OnAppTroubleshoot(cMessage& message)
{
    // The menu is opened only if it is not already the current input with this screen current.
    // Both must hold: a dialog open over the troubleshoot screen, or the menu open on another
    // item, leads to a new opening.
    if (m_currentInput != cInputMenu::kInputId || m_currentScreen != cAppTroubleshoot::kScreenId) {
        m_currentScreen = cAppTroubleshoot::kScreenId;
        // OpenMenu takes no argument, so the item goes into the work message's index before the
        // call, here as in OnInputMenu.
        m_message.SetIndex(cAppTroubleshoot::kScreenId);
        OpenMenu();
    }
    // The pointer is used without a test because kScreens has a row for this command; taking that
    // row out would make this a null dereference.
    return ShowScreen(*ScreenOfShow(CMD_APP_TROUBLESHOOT), message);
}

// The return to the main menu: the current screen is reset (its display
// code travels with the answer, so it gets the code twice) and the menu
// opens on its item. A return that makes another screen current shows it
// first, as the menu's cell would: the screen on show is always the one
// the instrument reports.
const cResponse* cScreenMgr::OnInputMenu(cMessage& message)
{
    // The steps below work on the manager's own message, which is shared by the handlers. A
    // handler that runs CMD_INPUT_MENU therefore finds m_message changed afterwards, with the
    // current ScreenId in its index.
    m_message = message;
    // When this query says yes, the command ends here with ok: the current screen stays, no reset
    // runs and no menu is opened by this handler.
    if (Execute(QRY_INPUT_MENU_GO_TO_INFO, m_message)->GetFieldBool(0))
        return Ok();
    int item = m_message.GetIndex();
    // A negative index fails here too, since the comparison is unsigned: -1 becomes
    // kMenuKeepScreen, and the current screen is kept instead of being set to a number no screen
    // has.
    if (!IsAtMost(item, kMenuKeepScreenLast))
        item = kMenuKeepScreen;
    if (item != kMenuKeepScreen && item != kMenuKeepScreenLast)
        m_currentScreen = item;
    // The reset's answer is kept in a local copy, because m_response is shared by the handlers and
    // could be overwritten before the end. For a screen without a reset command it stays a default
    // response.
    cResponse answer;
    const sScreenRow* screen = ScreenOfId(m_currentScreen);
    // The objects are compared by address, and the null message keeps the lookup from activating
    // the screen. The keyboard takes this focus level as well (OnInputAlpha), so while it still
    // holds it the current screen counts as not on show and is shown again.
    if (screen && cGWinCollection::GetFocus(kLevelScreen) != &screen->screen(*this, nullptr)) {
        // The message of the menu's cell: local, channel 0, the item.
        cMessage shown;
        shown.SetIndex(m_currentScreen);
        ShowScreen(*screen, shown);
    }
    // The information and troubleshoot rows have CMD_NONE here, so they return to the menu without
    // a reset. The response is copied at once, as Execute only lends a pointer to it.
    if (screen && screen->resetId != CMD_NONE)
        answer = *Execute(screen->resetId, m_message);
    // The index is set again because it may still hold one of the keep-screen items, which is not
    // the screen's number, and because the message has been through the reset command since.
    m_message.SetIndex(m_currentScreen);
    OpenMenu();
    m_response = answer;
    // The return to the menu succeeds whatever the reset said: its ok state is replaced, while the
    // rest of its answer, such as the display code, goes back to the caller.
    m_response.SetOk(true);
    return &m_response;
}

// ---- Dialogs ----------------------------------------------------------------

const cResponse* cScreenMgr::OpenDialog(const cMessage& message)
{
    for (const sDialogRow& row : kDialogs)
        if (row.openId == message.GetCommand()) {
            // The InputId is recorded before the dialog is opened and drawn, so QRY_CURRENT_INPUT
            // names the dialog from then on. The focus is given before the first drawing.
            m_currentInput = row.inputId;
            cGWinCollection& dialog = row.open(*this, message);
            SetFocus(&dialog, kLevelDialog);
            dialog.Draw(false);
            return Ok();
        }
    // A command without a row leaves the current InputId and the focus as they were.
    return Answer(false);
}


const cResponse* cScreenMgr::OnOpen(cMessage& message) { return OpenDialog(message); }

// The keyboard covers the whole screen: it takes level 2 as well, so the
// screen below gets no input.
const cResponse* cScreenMgr::OnInputAlpha(cMessage& message)
{
    m_inputAlpha.SetText("");
    OpenDialog(message);
    // This has to follow OpenDialog, which gives the keyboard the dialog level only. From here the
    // keyboard holds both levels until another window is given them.
    SetFocus(&m_inputAlpha, kLevelScreen);
    return Ok();
}

// The channel dialog marks the channel the current screen shows and runs
// that screen's channel command with the choice.
const cResponse* cScreenMgr::OnInputChannel(cMessage& message)
{
    // Ties a screen to the command that takes the chosen channel and to a function that reads the
    // channel it shows now. The functions capture nothing, so they convert to plain pointers; that
    // is why the manager is passed in.
    struct sCaller {
        int screenId;
        int returnCommand;
        int (*channel)(cScreenMgr&, const cMessage&);
    };
    // The measurement and frames screens both read their channel from m_appMeasure: the first from
    // slot 0, the second from the slot in the message's index. The other screens give a channel of
    // their own.
    static const sCaller kCallers[] = {
        {cAppMeasure::kScreenId, CMD_APP_MEASURE_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appMeasure.GetFrameChannel(0); }},
        // The frame slot in the message's index.
        {cAppFrames::kScreenId, CMD_APP_FRAMES_CHAN,
         [](cScreenMgr& m, const cMessage& at) { return m.m_appMeasure.GetFrameChannel(at.GetIndex()); }},
        {cAppSensor::kScreenId, CMD_APP_SENSORS_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appSensor.GetChannel(); }},
        {cAppLeakTest::kScreenId, CMD_APP_LEAKTEST_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appLeakTest.GetChannel(); }},
        {cAppLogging::kScreenId, CMD_APP_LOGGING_CHANNEL,
         [](cScreenMgr& m, const cMessage&) { return m.m_appLogging.GetChannel(); }},
        {cAppCalData::kScreenId, CMD_APP_CALDATA_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appCalData.GetChannel(); }},
        {cAppOnePoint::kScreenId, CMD_APP_ONEPT_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appOnePoint.GetChannel(); }},
        {cAppTwoPoint::kScreenId, CMD_APP_TWOPT_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appTwoPoint.GetChannel(); }},
        {cAppLinearize::kScreenId, CMD_APP_LINEARIZE_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appLinearize.GetChannel(); }},
        {cAppHeadPressure::kScreenId, CMD_APP_HEADPRESS_CHAN,
         [](cScreenMgr& m, const cMessage&) { return m.m_appHeadPressure.GetChannel(); }},
    };
    // On a screen outside the table the dialog still opens, but with no return command, and the
    // channel it marks is not set here.
    int returnCommand = CMD_NONE;
    for (const sCaller& caller : kCallers)
        if (caller.screenId == m_currentScreen) {
            m_inputChannel.SetChannel(caller.channel(*this, message));
            returnCommand = caller.returnCommand;
        }
    // Set at every opening, also to CMD_NONE: the dialog object is reused, and a command left from
    // an earlier screen would send the choice there.
    m_inputChannel.SetReturnCommand(returnCommand);
    m_inputChannel.SetCallerApp(m_currentScreen);
    return OpenDialog(message);
}

const cResponse* cScreenMgr::OnInputHeadPressChannel(cMessage& message)
{
    // Only the head pressure screen takes the choice. From any other screen the return command is
    // cleared, so that one left from an earlier opening cannot run.
    m_inputHeadPressChannel.SetReturnCommand(m_currentScreen == cAppHeadPressure::kScreenId ? CMD_APP_HEADPRESS_CHAN
                                                                                           : CMD_NONE);
    m_inputHeadPressChannel.SetCallerApp(m_currentScreen);
    return OpenDialog(message);
}

const cResponse* cScreenMgr::OnInputUnits(cMessage& message)
{
    // OpenDialog opens and draws in one step, so what the dialog has to know about its caller is
    // set before it.
    m_inputUnits.SetCallerApp(m_currentScreen);
    return OpenDialog(message);
}

const cResponse* cScreenMgr::OnInputGrapherFormat(cMessage& message)
{
    m_inputGrapherFormat.SetCallerApp(m_currentScreen);
    return OpenDialog(message);
}

// ---- Prompts ------------------------------------------------------------------

// Opening the prompt leaves the InputId as it was.
void cScreenMgr::OpenPrompt(const cMessage& message, TextId question, int okCommand, int cancelCommand)
{
    // Both prompts use this one window, so the question and the two commands are replaced at each
    // opening. Drawing comes last; drawn earlier, the window would appear before its new question
    // was set.
    m_inputNag.Open(message);
    SetFocus(&m_inputNag, kLevelDialog);
    m_inputNag.MessageWindow().SetText(question);
    m_inputNag.SetCommands(okCommand, cancelCommand);
    m_inputNag.Draw(false);
}

const cResponse* cScreenMgr::OnUsageResetNag(cMessage& message)
{
    m_message = message;
    OpenPrompt(m_message, kResetOperatingTimeQuestion, CMD_APP_USAGE_RESET_OK, CMD_APP_USAGE_RESET_CANCEL);
    // Nothing has been reset yet at this point: the window only asks, and the operating time is
    // reset when its OK command reaches OnUsageResetOk.
    return Answer(false);
}

// The operating time's answer, after the menu is back on the usage screen.
const cResponse* cScreenMgr::OnUsageResetOk(cMessage& message)
{
    m_message = message;
    // Copied by value because the menu command below runs more handlers, and OnInputMenu writes
    // m_response. A pointer kept across that call could show the menu's answer in place of the
    // reset's.
    const cResponse reset = *Execute(CMD_RESET_OPERATING_TIME, m_message);
    m_message.SetParam("");
    m_message.SetIndex(cAppUsage::kScreenId);
    Execute(CMD_INPUT_MENU, m_message);
    m_response = reset;
    return &m_response;
}

const cResponse* cScreenMgr::OnUsageResetCancel(cMessage& message)
{
    m_message = message;
    FlushScreen();
    m_message.SetIndex(cAppUsage::kScreenId);
    // Nothing was reset, so the answer given back is the menu's own, unlike in OnUsageResetOk.
    m_response = *Execute(CMD_INPUT_MENU, m_message);
    return &m_response;
}

const cResponse* cScreenMgr::OnTouchCalibration(cMessage& message)
{
    m_message = message;
    // Both ends of the range count. From the measurement screen, whose ScreenId lies below the
    // range, the prompt will return to the service screen; from the service screen itself it
    // returns there by the range.
    const bool returns = m_currentScreen >= kTouchReturnFirst && m_currentScreen <= kTouchReturnLast;
    // This must come before the next assignment, which overwrites the current ScreenId with the
    // prompt's. The OK and cancel handlers have only m_returnScreen to find the way back.
    m_returnScreen = returns ? m_currentScreen : cAppService::kServiceScreenId;
    m_currentScreen = kTouchCalibrationScreen;
    OpenPrompt(m_message, kTouchCalibrationQuestion, CMD_APP_TOUCHCAL_OK, CMD_APP_TOUCHCAL_CANCEL);
    return Ok();
}

// A calibration refused (the one in use stays) says so in the prompt,
// which offers it again.
const cResponse* cScreenMgr::OnTouchCalibrationOk(cMessage& message)
{
    m_message = message;
    // On a refusal m_returnScreen and the current ScreenId are left alone, so after any number of
    // tries an OK or a cancel still leads back to the screen the prompt came from.
    if (!Execute(CMD_TOUCHCAL, m_message)->IsOk()) {
        OpenPrompt(m_message, kTouchCalibrationAgainQuestion, CMD_APP_TOUCHCAL_OK, CMD_APP_TOUCHCAL_CANCEL);
        return Answer(false);
    }
    m_currentScreen = m_returnScreen;
    // OnInputMenu takes the screen from the index, so without this it would act on whatever index
    // the prompt's message carried.
    m_message.SetIndex(m_returnScreen);
    m_response = *Execute(CMD_INPUT_MENU, m_message);
    // OnInputMenu leaves the ScreenId in the shared message's index. It is cleared because some
    // handlers pass m_message on without setting an index, as OnInstallError does with its first
    // two commands.
    m_message.SetIndex(0);
    return &m_response;
}

const cResponse* cScreenMgr::OnTouchCalibrationCancel(cMessage& message)
{
    m_message = message;
    FlushScreen();
    m_currentScreen = m_returnScreen;
    m_message.SetIndex(m_returnScreen);
    Execute(CMD_INPUT_MENU, m_message);
    // Not ok tells the caller that no calibration was made, although the return to the menu was
    // run.
    return Answer(false);
}

// ---- Dialog setters -------------------------------------------------------------

const cResponse* cScreenMgr::OnAlphaType(cMessage& message)
{
    // kAlphaTypes is a count, so types 0 and 1 are taken, while 2 or -1 is refused and the type
    // set before stays.
    const bool ok = IsAtMost(message.GetIndex(), kAlphaTypes - 1);
    if (ok)
        m_inputAlpha.SetType(message.GetIndex());
    return Answer(ok);
}

const cResponse* cScreenMgr::OnAlphaTitle(cMessage& message)
{
    m_inputAlpha.SetTitle(message.GetTextId());
    return Ok();
}

const cResponse* cScreenMgr::OnAlphaExtension(cMessage& message)
{
    m_inputAlpha.SetExtension(message.GetParamLine());
    return Ok();
}

const cResponse* cScreenMgr::OnAlphaIcon(cMessage& message)
{
    const bool ok = IsAtMost(message.GetIndex(), kLastIcon);
    if (ok)
        m_inputAlpha.SetIcon(message.GetIndex());
    return Answer(ok);
}

const cResponse* cScreenMgr::OnAlphaCommands(cMessage& message)
{
    m_message = message;
    // Both ids are checked before either is set, so one bad id leaves the keyboard's earlier pair
    // of commands whole.
    const bool ok = IsAtMost(message.GetIndex(), kLastInternalId) && IsAtMost(message.GetIndex2(), kLastInternalId);
    if (ok)
        m_inputAlpha.SetReturnCommands(message.GetIndex(), message.GetIndex2(), m_message);
    return Answer(ok);
}

const cResponse* cScreenMgr::OnAlphaLength(cMessage& message)
{
    // The length is the first field of the parameter, not the index. 63 is the longest accepted;
    // 64 or -1 is refused and the former length stays. The cast below comes after the check, so it
    // cannot turn a negative length into a huge one.
    const int length = message.GetFieldInt(0);
    const bool ok = IsAtMost(length, kLastAlphaLength);
    if (ok)
        m_inputAlpha.SetMaxLength(static_cast<unsigned>(length));
    return Answer(ok);
}

// An id out of range shows the empty text and the command answers not ok;
// the fields are set either way.
const cResponse* cScreenMgr::OnInformationTexts(cMessage& message)
{
    m_message = message;
    // The limit is asked of the language table at each call. With a title id one past it and a
    // valid body id, the title shows text 1, the body shows its own text, and the answer is not
    // ok.
    const unsigned lastTextId = static_cast<unsigned>(cLanguage::LastTextId());
    const bool titleOk = IsAtMost(message.GetIndex(), lastTextId);
    const bool bodyOk = IsAtMost(message.GetIndex2(), lastTextId);
    m_inputInformation.SetTextFields(titleOk ? message.GetIndex() : kEmptyText,
                                     bodyOk ? message.GetIndex2() : kEmptyText, message.GetLabel());
    return Answer(titleOk && bodyOk);
}

// The OK, cancel and return commands of the information box.
const cResponse* cScreenMgr::OnInformationCommand(cMessage& message)
{
    m_message = message;
    const int id = message.GetIndex();
    // Checked before the switch, so a refused id changes none of the three commands: 2999 passes,
    // 3000 and -1 do not.
    if (!IsAtMost(id, kLastBoxCommand))
        return Answer(false);
    switch (message.GetCommand()) {
    case CMD_INPUT_INFORMATION_LOAD_FUNCTION_OK:
        m_inputInformation.SetOkCommand(id);
        break;
    case CMD_INPUT_INFORMATION_LOAD_FUNCTION_CANCEL:
        m_inputInformation.SetCancelCommand(id);
        break;
    // This is the return command, the last of the three ids registered for this handler. A fourth
    // id registered for it would also end here unless it got a case of its own.
    default:
        m_inputInformation.SetReturnCommand(id);
        break;
    }
    return Ok();
}

// ---- Screen clear and queries -------------------------------------------------

const cResponse* cScreenMgr::OnDisplayClear(cMessage&) { return Answer(ClearScreen()); }

// QRY_CURRENT_APP and QRY_CURRENT_MENU.
const cResponse* cScreenMgr::OnCurrentScreenQuery(cMessage&) { return AnswerText(std::to_string(m_currentScreen)); }

// A prompt does not write m_currentInput, so while one is open the answer is still the input that
// was current before it.
const cResponse* cScreenMgr::OnCurrentInputQuery(cMessage&) { return AnswerText(std::to_string(m_currentInput)); }

const cResponse* cScreenMgr::OnCurrentScreenName(cMessage&)
{
    return AnswerText(GetRemoteAppEntry(m_currentScreen).name);
}

// The page a screen or dialog shows, by a word of the parameter.
const cResponse* cScreenMgr::OnPageInfo(cMessage& message)
{
    struct sPage {
        const char* word;
        int (*page)(const cScreenMgr&);
    };
    // The order matters when a parameter holds more than one of the words: the first row that
    // matches answers, so one with both UNITS and REMOTE gets the remote screen's page. The words
    // are in capitals because the parameter is compared in capitals.
    static const sPage kPages[] = {
        {"REMOTE", [](const cScreenMgr& m) { return m.m_appRemote.GetPage(); }},
        {"LANGUAGE", [](const cScreenMgr& m) { return m.m_inputLanguage.GetPage(); }},
        {"UNITS", [](const cScreenMgr& m) { return m.m_inputUnits.GetPageInfo(); }},
    };
    const std::string asked = message.GetParamUpperTrimmed();
    // The word may stand anywhere in the parameter: "units page" becomes "UNITS PAGE" and finds
    // UNITS. A parameter with none of the words is answered not ok.
    for (const sPage& page : kPages)
        if (asked.find(page.word) != std::string::npos)
            return AnswerText(std::to_string(page.page(*this)));
    return Answer(false);
}

// ---- The remote installer's screen --------------------------------------------
// Each draws into the back buffer and puts it on the display at once: the
// installer holds the program while it works. The focus stays as it was.

const cResponse* cScreenMgr::OnInstallScreen(cMessage&)
{
    m_install.Draw(false);
    FlushScreen();
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnInstallStatus(cMessage& message)
{
    // The background goes first, since it would cover the text if drawn after it; it also removes
    // the status shown before. The message's index is a text id here, whereas OnInstallError shows
    // the parameter's own text.
    m_installStatus.DrawBackground(false);
    m_installStatus.DrawString(cLanguage::Text(message.GetIndex()), 0);
    FlushScreen();
    return &RESPONSE_OK;
}

// The error stays 4 s, the program stopped; then the measurement screen
// with the menu.
const cResponse* cScreenMgr::OnInstallError(cMessage& message)
{
    m_installError.DrawBackground(false);
    m_installError.DrawString(cMString(message.GetParam()), 0);
    FlushScreen();
    // The time is taken after the flush, so the full four seconds count from when the error was
    // put on the display. The monotonic clock keeps the wait the same length even if the time of
    // day is set meanwhile.
    const int64_t start = Clock::MonotonicMicroseconds();
    while (Clock::MonotonicMicroseconds() - start < kInstallErrorMicroseconds) {
    }
    // The order builds the display up again from the bottom: clear it, show the measurement
    // screen, then open the menu over it.
    Execute(CMD_DISPLAY_CLEAR, m_message);
    Execute(CMD_APP_MEASURE, m_message);
    // Without this the menu command would take whatever index m_message was left with as the
    // screen to make current.
    m_message.SetIndex(cAppMeasure::kScreenId);
    Execute(CMD_INPUT_MENU, m_message);
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnInstallProgress(cMessage& message)
{
    // The value is the first field of the parameter, read as a double, so a step can be a
    // fraction.
    m_installProgress.SetValue(message.GetFieldDouble(0));
    FlushScreen();
    return &RESPONSE_OK;
}

const cResponse* cScreenMgr::OnInstallComplete(cMessage&)
{
    // The flush after it is needed for the cleared picture to reach the display at once. The
    // result of the clearing is not passed on here, while OnDisplayClear answers with it.
    ClearScreen();
    FlushScreen();
    return &RESPONSE_OK;
}
