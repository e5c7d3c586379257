// The screen manager: the one owner of every application screen and input
// dialog, built once and kept for the program's run.
//
// It builds the 19 screens and 30 dialogs once, in the order of its member
// tables, then the remote installer's progress screen. The main loop hands
// it every console key, touch press and release and new reading. Keys go
// as ids to the screen on show (focus level 2) and then to the dialog on
// show (level 3), each as a press and then a release; touches likewise as
// points, unless the keypad lock swallows them (five releases within 750 ms
// of the first unlock it); a collection at both levels (the keyboard) takes
// each once. A new reading is event 12 for the channel: first to the
// troubleshoot screen, shown or not, then to both levels; display codes of
// commands reach both levels as events. Hidden screens get no events and
// catch up when they are shown again.
//
// Showing a screen sets the current ScreenId, calls the screen's Activate
// with the command's message, gives it level 2 and draws it, and puts the
// main menu in step: the page with the screen's cell, that cell marked
// (none for a screen without a cell), drawn when the menu is on show. A
// dialog open at the time (a keypad, the keyboard, a choice, a prompt)
// closes without its OK or cancel, and the menu opens in its place: what
// takes a tap is always what is drawn. Only a show that comes of the
// dialog's own key or touch (its flow) leaves the dialog on show as it is.
// Opening a dialog sets the current InputId, calls its Open, gives it
// level 3 and draws it.
//
// It answers the 97 commands of the display (managers/screenmgr-commands.cpp):
// the show commands of the screens, the open commands and setters of the
// dialogs, the return to the main menu through the current screen's reset
// (a return that makes another screen current shows it first),
// the prompts of the operating-time reset and the touch calibration, the
// display-code hook, the install screen of the remote installer and the
// queries of what is on show; the remote show command by name behind the
// calibration and service passwords (managers/screenmgr-remote.cpp); and
// the display settings: brightness, loudness, the display format and the
// channel of each of the six frame slots of the measurement screen, the
// display enables, the default layout and the copies to and from the
// stored configurations (managers/screenmgr-display.cpp).
//
// The calls of the main loop (keys, touches, new readings), the display
// codes and the instrument manager's calls of the layout and configuration
// operations are written to the stand-in journal too, for the instrument
// manager's tests.
#pragma once

#include <cstdint>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-graph.h"
#include "gui/gui-wincoll.h"
#include "gui/text-window.h"
#include "screens/app/app-caldata.h"
#include "screens/app/app-frames.h"
#include "screens/app/app-headpressure.h"
#include "screens/app/app-information.h"
#include "screens/app/app-leaktest.h"
#include "screens/app/app-linearize.h"
#include "screens/app/app-logging.h"
#include "screens/app/app-measure.h"
#include "screens/app/app-onepoint.h"
#include "screens/app/app-options.h"
#include "screens/app/app-remote.h"
#include "screens/app/app-sensor.h"
#include "screens/app/app-service.h"
#include "screens/app/app-settings.h"
#include "screens/app/app-troubleshoot.h"
#include "screens/app/app-tunnel.h"
#include "screens/app/app-twopoint.h"
#include "screens/app/app-upgrade.h"
#include "screens/app/app-usage.h"
#include "screens/input/input-alpha.h"
#include "screens/input/input-auxdisp.h"
#include "screens/input/input-baud.h"
#include "screens/input/input-brightness.h"
#include "screens/input/input-caldisp.h"
#include "screens/input/input-channel.h"
#include "screens/input/input-configuration.h"
#include "screens/input/input-deltafunc.h"
#include "screens/input/input-dhcp.h"
#include "screens/input/input-echo.h"
#include "screens/input/input-file.h"
#include "screens/input/input-filter.h"
#include "screens/input/input-frameformat.h"
#include "screens/input/input-grapherformat.h"
#include "screens/input/input-headpresschannel.h"
#include "screens/input/input-information.h"
#include "screens/input/input-instrumentmode.h"
#include "screens/input/input-language.h"
#include "screens/input/input-linearitydirection.h"
#include "screens/input/input-linearization.h"
#include "screens/input/input-loudness.h"
#include "screens/input/input-menu.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"
#include "screens/input/input-option.h"
#include "screens/input/input-parser.h"
#include "screens/input/input-resolution.h"
#include "screens/input/input-serialformat.h"
#include "screens/input/input-units.h"
#include "screens/input/input-userbase.h"
#include "utility/error.h"

class cScreenMgr : public cGWinCollection {
public:
    static constexpr int kScreenMeasure = cAppMeasure::kScreenId;
    static constexpr int kScreenLogging = cAppLogging::kScreenId;
    // The console key that ends the program.
    static constexpr int kQuitKey = 'q';
    // The keypad lock: this many releases, all within kUnlockMicroseconds of
    // the first, unlock it.
    static constexpr int kUnlockTaps = 5;
    static constexpr uint32_t kUnlockMicroseconds = 750000;
    // The focus levels of the screen and of the dialog on show.
    static constexpr int kLevelScreen = 2;
    static constexpr int kLevelDialog = 3;

    // Builds everything (a second screen manager, while the first lives,
    // only reports itself).
    cScreenMgr();
    ~cScreenMgr() override;

    // A console key: q answers "q" and reaches no window; any other is
    // pressed and released as an id at level 2, then at level 3 (once for
    // a collection that holds both). The manager's response, as the windows
    // left it.
    const cResponse* OnKey(int key);
    // A touch press and release at screen pixels, pressed (released) at
    // level 2, then at level 3; while the keypad lock is on, RESPONSE_FAIL
    // (a release counts a tap; the fifth unlocks and answers RESPONSE_OK).
    const cResponse* OnTouchDown(int x, int y);
    const cResponse* OnTouchUp(int x, int y);
    // A channel has a new reading: OnNewReading. True.
    bool NotifyNewData(int channel);
    // Event 12 with the channel: to the troubleshoot screen directly, then
    // to both levels. True.
    bool OnNewReading(int channel);
    // The event to the collection focused at level 2, then at level 3. True.
    bool BroadcastEvent(int code, int param);
    // The whole screen black in the back buffer; no focus changes.
    bool ClearScreen();

    cAppMeasure* GetAppMeasure() { return &m_appMeasure; }
    cAppLogging* GetAppLogging() { return &m_appLogging; }
    cAppLeakTest* GetAppLeakTest() { return &m_appLeakTest; }
    // The remote installer's screen: status text, progress bar, error text.
    const cGWinCollection& GetInstallScreen() const { return m_install; }
    const cGBarGraph& GetInstallProgress() const { return m_installProgress; }
    int GetCurrentScreen() const { return m_currentScreen; }
    int GetCurrentInput() const { return m_currentInput; }

    // Display settings.
    // The working settings applied through the handlers (at construction).
    bool LoadDisplaySettings();
    // Brightness 50 %, loudness 0 and the frame layout of the channels
    // present (the first row of the layout table that applies). True.
    bool DefaultLayout();
    // The display settings of configuration `from` into `to` (0 the
    // working one: applied through the handlers); configuration 0 is
    // selected again at the end. False when the settings store failed or a
    // configuration is outside 0..4.
    bool CopyConfig(int from, int to);
    bool LoadConfig(int slot);
    bool SaveConfig(int slot);
    // The measurement screen's layout of an instrument mode, stored as the
    // working layout; false (nothing stored) when the screen refuses it.
    bool ApplyInstrumentMode(int mode);
    bool GetZeroDisplayEnable() const { return m_zeroEnable != 0; }

    // What a remote host may show by name (CMD_CURRENT_APP): the screen's
    // name and show command, and the password it needs. Screens without a
    // name have command 0.
    struct RemoteAppEntry {
        const char* name;
        int command;
        bool calibration;
        bool service;
    };
    static RemoteAppEntry GetRemoteAppEntry(int screenId);
    // The ScreenIds the remote search tries, 0 to RemoteScreens() - 1: one
    // past the largest of the screen table.
    static int RemoteScreens();

    // CMD_DCODE: the display code in the message's index, its argument in
    // the message's channel, broadcast as an event.
    const cResponse* OnDcode(cMessage& message);

private:
    using tHandler = const cResponse* (cScreenMgr::*)(cMessage&);
    // A screen, activated first when a message is given.
    using tScreen = cGWinCollection& (*)(cScreenMgr&, const cMessage* activateWith);
    // A dialog made ready for a command's message (Open); the collection
    // to focus.
    using tPrepare = cGWinCollection& (*)(cScreenMgr&, const cMessage&);
    enum eAccess { ACCESS_NONE, ACCESS_CALIBRATION, ACCESS_SERVICE };
    // The screens by ScreenId: show and reset commands, the name a remote
    // host shows it by ("" none) and the password it needs.
    struct sScreenRow {
        int screenId;
        int showId;
        int resetId;
        const char* remoteName;
        eAccess access;
        tScreen screen;
        tHandler handler;
    };
    struct sDialogRow {
        int openId;
        int inputId;
        tPrepare open;
        tHandler handler;
    };
    struct sCommandRow {
        int id;
        tHandler handler;
    };
    static const sScreenRow kScreens[];
    static const sDialogRow kDialogs[];
    static const sCommandRow kCommands[];
    static const sScreenRow* ScreenOfShow(int showId);
    static const sScreenRow* ScreenOfId(int screenId);

    template <auto tMember>
    static cGWinCollection& Screen(cScreenMgr& manager, const cMessage* activateWith);
    template <auto tDialog>
    static cGWinCollection& Open(cScreenMgr& manager, const cMessage& message);

    // The show pattern: current ScreenId, the screen's Activate with the
    // message, focus level 2, drawn; the menu in step with it; ok. A dialog
    // open at level 3 (any but the menu) closes without its OK or cancel,
    // and the menu opens beside the screen on its item, unless the show
    // comes of the dialog's own key or touch.
    const cResponse* ShowScreen(const sScreenRow& screen, const cMessage& message);
    // Level 3 holds a dialog other than the menu.
    bool IsDialogOpen();
    // The open pattern: current InputId, the dialog's Open with the
    // message, focus level 3, drawn; ok.
    const cResponse* OpenDialog(const cMessage& message);
    // The press (or release) of a key or a point at levels 2 and 3; a
    // collection focused at both takes it once.
    template <class tInput>
    const cResponse* OfferToLevels(tInput input);
    // The keypad lock is on (or the remote local lockout).
    bool IsKeypadLocked();
    // A released key or touch ends its press wherever it was released.
    static void EndPress();

    bool RegisterCommands();
    // A call written to the stand-in journal as "cScreenMgr::<call>".
    static void Note(const std::string& call);
    const cResponse* Ok();
    const cResponse* Answer(bool ok, int displayCode = 0);
    const cResponse* AnswerText(const std::string& text);
    const cResponse* Execute(int id, const cMessage& message);
    // The menu opened at level 3 and drawn, with the work message's index
    // as its item; InputId 0.
    void OpenMenu();

    // Show and open commands, prompts (managers/screenmgr-commands.cpp).
    const cResponse* OnShow(cMessage& message);
    const cResponse* OnAppTroubleshoot(cMessage& message);
    const cResponse* OnOpen(cMessage& message);
    const cResponse* OnInputAlpha(cMessage& message);
    const cResponse* OnInputChannel(cMessage& message);
    const cResponse* OnInputHeadPressChannel(cMessage& message);
    const cResponse* OnInputUnits(cMessage& message);
    const cResponse* OnInputGrapherFormat(cMessage& message);
    const cResponse* OnInputMenu(cMessage& message);
    const cResponse* OnUsageResetNag(cMessage& message);
    const cResponse* OnUsageResetOk(cMessage& message);
    const cResponse* OnUsageResetCancel(cMessage& message);
    const cResponse* OnTouchCalibration(cMessage& message);
    const cResponse* OnTouchCalibrationOk(cMessage& message);
    const cResponse* OnTouchCalibrationCancel(cMessage& message);
    // The prompt opened at level 3 with the question and its two commands.
    void OpenPrompt(const cMessage& message, TextId question, int okCommand, int cancelCommand);
    // Dialog setters.
    const cResponse* OnAlphaType(cMessage& message);
    const cResponse* OnAlphaTitle(cMessage& message);
    const cResponse* OnAlphaExtension(cMessage& message);
    const cResponse* OnAlphaIcon(cMessage& message);
    const cResponse* OnAlphaCommands(cMessage& message);
    const cResponse* OnAlphaLength(cMessage& message);
    const cResponse* OnInformationTexts(cMessage& message);
    const cResponse* OnInformationCommand(cMessage& message);
    // Screen clear, queries, install screen.
    const cResponse* OnDisplayClear(cMessage& message);
    const cResponse* OnCurrentScreenQuery(cMessage& message);
    const cResponse* OnCurrentInputQuery(cMessage& message);
    const cResponse* OnCurrentScreenName(cMessage& message);
    const cResponse* OnPageInfo(cMessage& message);
    const cResponse* OnInstallScreen(cMessage& message);
    const cResponse* OnInstallStatus(cMessage& message);
    const cResponse* OnInstallError(cMessage& message);
    const cResponse* OnInstallProgress(cMessage& message);
    const cResponse* OnInstallComplete(cMessage& message);

    // Remote access (managers/screenmgr-remote.cpp).
    const cResponse* OnCurrentApp(cMessage& message);
    const cResponse* OnInstrumentPassword(cMessage& message);
    // The password of a kind given on the source's port in its present
    // session.
    bool HasAccess(eAccess kind, int source) const;
    void Grant(eAccess kind, int source);

    // Display settings (managers/screenmgr-display.cpp).
    const cResponse* OnSpeakerVolume(cMessage& message);
    const cResponse* OnDisplayBright(cMessage& message);
    const cResponse* OnSpeakerVolumeQuery(cMessage& message);
    const cResponse* OnDisplayBrightQuery(cMessage& message);
    // A display enable: its command and query, its setting and its field
    // (none: the setting alone).
    struct sEnable {
        int command;
        int query;
        int setting;
        uint8_t cScreenMgr::*field;
    };
    static const sEnable* EnableOf(int id);
    const cResponse* OnDisplayEnable(cMessage& message);
    const cResponse* OnDisplayEnableQuery(cMessage& message);
    const cResponse* OnDisplayFormat(cMessage& message);
    const cResponse* OnDisplayFormatNext(cMessage& message);
    const cResponse* OnDisplayChannel(cMessage& message);
    const cResponse* OnDisplayChannelNext(cMessage& message);
    const cResponse* OnDisplayFormatQuery(cMessage& message);
    const cResponse* OnDisplayChannelQuery(cMessage& message);
    const cResponse* OnDisplayChannelText(cMessage& message);
    // The nine display settings of configuration `from` into `to`
    // (CopyConfig); invalidFormatAsSingle: a stored format outside 0..2 applies 0.
    bool CopyDisplaySettings(int from, int to, bool invalidFormatAsSingle);
    // The slot of the message: a remote request's frame number (0 counts
    // as 1) within the current format, a local request's index; -1 when it
    // names none.
    int SlotOf(const cMessage& message) const;

    // The application screens, built in this order with StyleAppArea.
    cAppMeasure m_appMeasure;
    cAppSettings m_appSettings;
    cAppFrames m_appFrames;
    cAppSensor m_appSensor;
    cAppInformation m_appInformation;
    cAppRemote m_appRemote;
    cAppLeakTest m_appLeakTest;
    cAppTroubleshoot m_appTroubleshoot;
    cAppService m_appService;
    cAppCalData m_appCalData;
    cAppOnePoint m_appOnePoint;
    cAppTwoPoint m_appTwoPoint;
    cAppLinearize m_appLinearize;
    cAppHeadPressure m_appHeadPressure;
    cAppUsage m_appUsage;
    cAppOptions m_appOptions;
    cAppUpgrade m_appUpgrade;
    cAppTunnel m_appTunnel;
    cAppLogging m_appLogging;

    // The input dialogs, built in this order, each with its style. A
    // dialog built later wins the commands they share.
    cInputMenu m_inputMenu;
    cInputLanguage m_inputLanguage;
    cInputBrightness m_inputBrightness;
    cInputLoudness m_inputLoudness;
    cInputConfiguration m_inputConfiguration;
    cInputFrameFormat m_inputFrameFormat;
    cInputChannel m_inputChannel;
    cInputHeadPressChannel m_inputHeadPressChannel;
    cInputAuxiliaryDisplay m_inputAuxiliaryDisplay;
    cInputCalFunctionDisplay m_inputCalFunctionDisplay;
    cInputInstrumentMode m_inputInstrumentMode;
    cInputFilter m_inputFilter;
    cInputResolution m_inputResolution;
    cInputUserBase m_inputUserBase;
    cInputUnits m_inputUnits;
    cInputParser m_inputParser;
    cInputDHCP m_inputDhcp;
    cInputBaud m_inputBaud;
    cInputSerialFormat m_inputSerialFormat;
    cInputEcho m_inputEcho;
    cInputLinearization m_inputLinearization;
    cInputLinearityDirection m_inputLinearityDirection;
    cInputOption m_inputOption;
    cInputGrapherFormat m_inputGrapherFormat;
    cInputAlpha m_inputAlpha;
    cInputNumeric m_inputNumeric;
    cInputInformation m_inputInformation;
    cInputNag m_inputNag;
    cInputFile m_inputFile;
    cInputDeltaFunc m_inputDeltaFunc;

    // The remote installer's screen over the whole display.
    cGWinCollection m_install;
    cGTextWindow m_installStatus;
    cGTextWindow m_installError;
    cGBarGraph m_installProgress;

    // The work message and the error reporter; the response is the
    // collection's. The dispatcher is looked up at each use: the main loop
    // ends it when it ends.
    cMessage m_message;
    cError m_error;

    int m_currentScreen = kScreenMeasure;
    int m_returnScreen = 0;
    int m_currentInput = 0;
    // A key or touch is being offered to the dialog on show.
    bool m_dialogInput = false;

    // Display settings: brightness in percent, loudness 0..100, the rate,
    // zero and barometer display enables (0 until their commands).
    uint8_t m_brightness = 0;
    uint8_t m_loudness = 0;
    uint8_t m_rateStateEnable = 0;
    uint8_t m_zeroEnable = 0;
    uint8_t m_barometerEnable = 0;

    // The passwords a remote host gave, per message source, each held to
    // the session of the port it came on.
    static constexpr int kSources = 10;
    struct sAccess {
        bool granted = false;
        uint32_t session = 0;
    };
    sAccess m_access[2][kSources];
};
