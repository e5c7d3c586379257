// The logging screen (ScreenId 8): the remote-traffic log and the data
// (graph) log on the USB stick. Its rows start and stop each log under a
// name typed on the alphanumeric keyboard, set the data log's interval on
// the screen's keypad, choose the data log's file format (the grapher
// format dialog) and release the stick. Without a stick the page only asks
// for one; the rows are rebuilt at every activation and when a stick is
// mounted while the page is on show.
//
// The same handlers serve the instrument's remote log commands: a host
// starts a log through CMD_APP_LOGGING_ALPHA_EX (appending, with the
// channel of its own source) and stops it through
// CMD_APP_LOGGING_INPUT_FILE, as the front panel does. The file format
// lives only here ("CSV" at start).
#pragma once

#include <string>

#include "command/message.h"
#include "command/response.h"
#include "gui/gui-radio.h"
#include "screens/app/app-base.h"
#include "screens/input/input-information.h"
#include "screens/input/input-numeric.h"
#include "utility/mstring.h"

class USBLogFile;

class cAppLogging : public cAppBase {
public:
    // The screen's number among the application screens.
    static constexpr int kScreenId = 8;
    static constexpr unsigned kRows = 9;
    // Selectors (the message index of CMD_APP_LOGGING_INPUT_FILE): the two
    // logs and the file format.
    static constexpr int kRemoteLog = 2;
    static constexpr int kFormatSelector = 5;
    static constexpr int kDataLog = 6;
    // Shortest file name: one character and a four-character extension.
    static constexpr size_t kShortestName = 5;
    // The numbers a refused name carries, the texts the keyboard shows:
    // exists (or is not one plain name), too short; the stick full,
    // read-only, or failing otherwise.
    static constexpr int kNameExists = 856;
    static constexpr int kNameTooShort = 857;
    static constexpr int kStickFull = 887;
    static constexpr int kStickReadOnly = 888;
    static constexpr int kStickFailed = 889;
    // The file formats, as their text ids.
    static constexpr TextId kFormatDat = 861;
    static constexpr TextId kFormatCsv = 862;

    // Builds the rows and registers the screen's commands on all five
    // channels.
    explicit cAppLogging(const WindowAttributes& attributes);
    ~cAppLogging() override;

    // The screen manager's show entry: the message kept (no conversion),
    // the rows rebuilt for the stick.
    void Activate(const cMessage& message);
    // The format row greyed while the data log is open (whatever the
    // code), the base's handling, then: 47 the whole screen; 2, 3 and 24
    // the rows; 52 the rows rebuilt and the whole screen. True.
    bool HandleEvent(int code, int param) override;

    // The channel given to the data log when it is started here.
    int GetChannel() const { return m_channel; }
    TextId GetFormat() const { return m_format; }

    // Text functors; the message is the row's (index: the row's index,
    // second index: its place).
    const cMString* GetRowLabel(cMessage& message);
    const cMString* GetRowValue(cMessage& message);
    const cMString* GetKeypadMinText(bool pressed, unsigned row);
    const cMString* GetKeypadMaxText(bool pressed, unsigned row);

    cGRadioButtons& Rows() { return m_rows; }
    cInputNumeric& Keypad() { return m_keypad; }

private:
    void RegisterCommands();
    void BuildRows(bool stick);
    // The format row greyed and unframed while the data log is open, a
    // button again once it is closed; true when its look changed.
    bool FollowDataLog();

    // CMD_APP_LOGGING_INPUT_FILE: by the selector, stop the open log, ask
    // for a name to start it, or open the format dialog.
    const cResponse* OnInputFile(cMessage& message);
    // CMD_APP_LOGGING_ALPHA_EX: the log started under the name.
    const cResponse* OnAlphaDone(cMessage& message);
    const cResponse* OnAlphaCancel(cMessage& message);
    const cResponse* OnChannel(cMessage& message);
    // CMD_APP_LOGGING_RESET: every row up; ok, 24.
    const cResponse* OnReset(cMessage& message);
    // The interval's keypad, and its OK.
    const cResponse* OnNumeric(cMessage& message);
    const cResponse* OnNumericDone(cMessage& message);
    const cResponse* OnGetGraphFormatIndex(cMessage& message);
    const cResponse* OnSetGraphFormat(cMessage& message);
    // The stick's release: asked in the information box, then done.
    const cResponse* OnUnmount(cMessage& message);
    const cResponse* OnUnmountOk(cMessage& message);

    // The log a name entered on the front panel opens: the one a log
    // command names, else the last selector's; null for neither.
    USBLogFile* PanelLog(int index) const;
    // The name entered or sent opens its log: the front panel's a new file
    // for the selector, a host's appended for the message's index.
    bool OpenLog(const std::string& name, bool remote, int index);
    // After a start or a cancel: the screen again, the menu over it; ok, 47.
    const cResponse* BackToScreen();
    const cResponse* Run(int id);

    cGRadioButtons m_rows;
    cInputNumeric m_keypad;
    cInputInformation m_box;
    cResponse m_loggingResponse;
    int m_selector = 0;
    TextId m_format = kFormatCsv;
    // CMD_LOG_GRAPH_TIME_INTERVAL while the interval is typed, else 0.
    int m_pending = 0;
    int m_channel = 0;
    bool m_stick = false;
    cMString m_labelText;
    cMString m_valueText;
    cMString m_keypadText;
};
