// The screen manager: the one owner of every application screen and input
// dialog, built once and kept for the program's run.
//
// It builds the 19 screens and 30 dialogs once, in the order of its member
// tables, then the remote installer's progress screen. The main loop hands
// it every console key, touch press and release and new reading. Keys go
// as ids to the screen on show (focus level 2) and then to the dialog on
// show (level 3), each as a press and then a release; touches likewise as
// points, unless the keypad lock swallows them (five releases within 750 ms
// of the first unlock it). A new reading is event 12 for the channel: first
// to the troubleshoot screen, shown or not, then to both levels; display
// codes of commands reach both levels as events. Hidden screens get no
// events and catch up when they are shown again.
//
// Showing a screen sets the current ScreenId, calls the screen's Activate
// with the command's message, gives it level 2 and draws it; opening a
// dialog sets the current InputId, calls its Open, gives it level 3 and
// draws it.
//
// Not built yet, kept as stand-ins recorded in the stand-in journal: the
// screen-manager commands (only the ones the instrument manager, the sensor
// managers, the remote manager, the installer and the screens' indicators
// run are registered: the display-code hook, the display clear, the
// measurement, logging, leak-test, troubleshoot and upgrade screens, the
// menu, the current-screen queries, the tunnel panel and its text, the
// install screen), the display settings (but the layout the measurement
// screen starts with and that of an instrument mode) and the configuration
// copies. The calls of the main loop (keys, touches, new
// readings) are recorded there too, for the instrument manager's tests.
#pragma once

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

    // Builds everything (a second screen manager only reports itself).
    cScreenMgr();
    ~cScreenMgr() override;

    // A console key: q answers "q" and reaches no window; any other is
    // pressed and released as an id at level 2, then at level 3. The
    // manager's response, as the windows left it.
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
    int GetCurrentScreen() const { return m_currentScreen; }
    int GetCurrentInput() const { return m_currentInput; }

    // Stand-ins until the display settings are built: the stored layout goes
    // straight to the measurement screen (the frames whose channel has a
    // module); the default layout and the configuration copies are recorded
    // and answer what SetStoreResult set.
    bool LoadDisplaySettings();
    // The measurement screen's layout of the instrument mode, stored
    // (settings 16 to 22); false, nothing stored, for a mode without one.
    // Recorded.
    bool ApplyInstrumentMode(int mode);
    bool DefaultLayout();
    bool LoadConfig(int n);
    bool SaveConfig(int n);

    // CMD_DCODE: the display code in the message's index, its argument in
    // the message's channel, broadcast as an event.
    const cResponse* OnDcode(cMessage& message);

    // Stand-in: the screen on show as QRY_CURRENT_APP reports it.
    void SetCurrentApp(int screen) { m_currentScreen = screen; }
    // Stand-in: what the layout and the configuration copies report.
    void SetStoreResult(bool ok) { m_storeResult = ok; }
    // Stand-in: the menu on show, as QRY_CURRENT_MENU reports it (13 to 16
    // are the calibration screens).
    void SetCurrentMenu(int menu) { m_currentMenu = menu; }

private:
    // The show pattern: current ScreenId, the screen's Activate with the
    // message, focus level 2, drawn; ok.
    template <class tScreen>
    const cResponse* ShowScreen(int screenId, tScreen& screen, const cMessage& message);
    // The open pattern: current InputId, the dialog's Open with the message,
    // focus level 3, drawn; ok.
    template <class tDialog>
    const cResponse* OpenDialog(int inputId, tDialog& dialog, const cMessage& message);
    // The press (or release) of a key or a point at levels 2 and 3.
    template <class tInput>
    const cResponse* OfferToLevels(tInput input);
    // The keypad lock is on (or the remote local lockout).
    bool IsKeypadLocked();

    bool RegisterCommands();
    const cResponse* Ok();
    const cResponse* OnDisplayClear(cMessage& message);
    const cResponse* OnAppMeasure(cMessage& message);
    const cResponse* OnAppLogging(cMessage& message);
    const cResponse* OnAppLeakTest(cMessage& message);
    const cResponse* OnAppTroubleshoot(cMessage& message);
    const cResponse* OnAppUpgrade(cMessage& message);
    const cResponse* OnInputMenu(cMessage& message);
    const cResponse* OnAppTunnel(cMessage& message);
    const cResponse* OnTunnelText(cMessage& message);
    const cResponse* OnInstallScreen(cMessage& message);
    const cResponse* OnCurrentApp(cMessage& message);
    const cResponse* OnCurrentMenu(cMessage& message);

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
    int m_currentInput = 0;
    int m_currentMenu = 0;
    bool m_storeResult = true;
};
