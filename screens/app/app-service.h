// The service screen (ScreenIds 12 and 18, one object): the access lock of
// the menu's calibration and service pages. A password typed on the
// screen's masked keypad unlocks the calibration page (the calibration
// password, level 12) or the service page (the service password, level
// 18); once unlocked the screen offers Lock and the change of the
// calibration password, at the service level also of the service password.
// An entry containing one of the two service codes starts a service tool
// instead and leaves the lock as it was.
//
// The lock state lives here (rows shown, the password button's text and
// command, the lock picture), the same for both ScreenIds; showing and
// resetting the screen only raise its buttons. The typed text is a secret:
// it leaves the screen only as the parameter of the password commands.
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-button.h"
#include "gui/gui-wincoll.h"
#include "gui/icon-window.h"
#include "gui/text-window.h"
#include "screens/app/app-base.h"
#include "screens/input/input-nag.h"
#include "screens/input/input-numeric.h"

class cAppService : public cAppBase {
public:
    static constexpr int kCalibrationScreenId = 12;
    static constexpr int kServiceScreenId = 18;
    // The rows: password (Enter, then Lock), change calibration password,
    // change service password; the row is the keypad command's index.
    enum eRow { ROW_PASSWORD = 0, ROW_CALIBRATION = 1, ROW_SERVICE = 2, kRows = 3 };

    explicit cAppService(const WindowAttributes& attributes);
    ~cAppService() override;

    // The show entry of both ids: the buttons up. Draws nothing.
    void Activate();
    // The base's handling (1, 4: the whole screen drawn); 47: the lock
    // panel. True.
    bool HandleEvent(int code, int param) override;

    // The level unlocked: 0 locked, 12 or 18.
    int GetLevel() const { return m_level; }
    cInputNumeric& Keypad() { return m_keypad; }
    cInputNag& ToolBox() { return m_toolBox; }

private:
    // One row: its background collection, label and Enter button.
    struct sRow {
        sRow(const WindowAttributes& row, const WindowAttributes& label, const WindowAttributes& button, TextId text);
        cGWinCollection panel;
        cGTextWindow label;
        cGTextButton enter;
    };

    const cResponse* OnReset(cMessage& message);
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnLock(cMessage& message);
    const cResponse* OnUnlock(cMessage& message);
    const cResponse* OnChangeCalPassword(cMessage& message);
    const cResponse* OnChangeServicePassword(cMessage& message);

    void ResetButtons();
    // The change rows of the level shown (0: none), the others taken off.
    void ShowChangeRows(int level);
    // The password button's text and the command of a press while it is up.
    void SetPasswordButton(TextId text, int command);
    // The service tool's box on show, then the tool run and waited for.
    void RunServiceTool(TextId text, const char* commandLine);
    // A password change: the command with the keypad's message; on success
    // the change buttons up and the menu on the level's item.
    const cResponse* ChangePassword(const cMessage& message, int command, int level);
    // The command with the screen's message; its response copied.
    const cResponse* Run(int id);
    bool HasCode(const std::string& entry, const std::string& code) const;

    cGWinCollection m_lockPanel;
    cGIconWindow m_lockIcon;
    cGIconWindow m_rowIcon;
    sRow m_rows[kRows];
    cInputNag m_toolBox;
    cInputNumeric m_keypad;
    cMessage m_serviceMessage;
    cResponse m_serviceResponse;
    int m_level = 0;
    // Read at construction from the access-code configuration; never shown.
    std::string m_screenshotCode;
    std::string m_remoteViewCode;
};
