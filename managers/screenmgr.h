// The screen manager: every screen and dialog, touches, keys and display
// codes.
//
// Input goes to the collections focused at level 2 (application screens)
// and then at level 3 (dialogs): touches to PressAt and ReleaseAt, console
// keys as ids to PressId and ReleaseId, display codes to HandleEvent.
//
// Stand-in until the screens are built: it has no screens of its own and no
// keypad lock; it answers the key q with "q", registers the screen commands
// the instrument manager runs (CMD_DCODE on all five channels, the display
// clear, the measurement, logging, leak-test and menu screens, the
// current-screen query) and those the sensor managers run (the current-menu
// query, the auxiliary-display reload, the calibration keys and the tare key
// of the measurement frames), keeps the stand-ins of the measurement,
// logging and leak-test screens and records each call in the stand-in
// journal.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-leaktest.h"
#include "screens/app/app-logging.h"
#include "screens/app/app-measure.h"

class cScreenMgr {
public:
    // Screen ids the stand-in keeps as the screen on show.
    static constexpr int kScreenMeasure = 0;
    static constexpr int kScreenLogging = cAppLogging::kScreenId;

    cScreenMgr();
    cScreenMgr(const cScreenMgr&) = delete;
    cScreenMgr& operator=(const cScreenMgr&) = delete;

    // A console key: q ends the program (the response text is "q"); any
    // other key is pressed and released as an id on levels 2 and 3.
    const cResponse* OnKey(int key);
    // A touch press and release at screen pixel coordinates, offered to
    // levels 2 and 3; the last collection's response is kept (GetResponse).
    void OnTouchDown(int x, int y);
    void OnTouchUp(int x, int y);
    // A display event to the collections of levels 2 and 3.
    void BroadcastEvent(int code, int param);
    const cResponse& GetResponse() const { return m_response; }
    // A channel has a new reading.
    void NotifyNewData(int channel);
    void ApplyInstrumentMode(int mode);
    // Default brightness, volume and frame layout; false when the settings
    // store failed.
    bool DefaultLayout();
    // The display settings of slot n (0 to 4) into the live slot and
    // applied, or the live ones into slot n; false when the store failed.
    bool LoadConfig(int n);
    bool SaveConfig(int n);

    cAppLogging* GetAppLogging() { return &m_appLogging; }
    cAppMeasure* GetAppMeasure() { return &m_appMeasure; }
    cAppLeakTest* GetAppLeakTest() { return &m_appLeakTest; }

    // CMD_DCODE: the display code in the message's index, its argument in
    // the message's channel.
    const cResponse* OnDcode(cMessage& message);

    // Stand-in: sets the screen on show, as QRY_CURRENT_APP reports it.
    void SetCurrentApp(int screen) { m_currentApp = screen; }
    // Stand-in: what the layout and the configuration copies report.
    void SetStoreResult(bool ok) { m_storeResult = ok; }
    // Stand-in: the menu on show, as QRY_CURRENT_MENU reports it (13 to 16
    // are the calibration screens).
    void SetCurrentMenu(int menu) { m_currentMenu = menu; }

private:
    const cResponse* OnDisplayClear(cMessage& message);
    const cResponse* OnAppMeasure(cMessage& message);
    const cResponse* OnAppLogging(cMessage& message);
    const cResponse* OnAppLeakTest(cMessage& message);
    const cResponse* OnInputMenu(cMessage& message);
    const cResponse* OnCurrentApp(cMessage& message);
    const cResponse* OnCurrentMenu(cMessage& message);
    // The measurement screen's commands: recorded, answered ok.
    const cResponse* OnAuxiliaryReload(cMessage& message);
    const cResponse* OnCalibrationKeys(cMessage& message);
    const cResponse* OnTareKey(cMessage& message);

    cResponse m_response;
    int m_currentApp = kScreenMeasure;
    int m_currentMenu = 0;
    bool m_storeResult = true;
    cAppLogging m_appLogging;
    cAppMeasure m_appMeasure;
    cAppLeakTest m_appLeakTest;
};
