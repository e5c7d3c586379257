// The logging screen (ScreenId 8): starts and stops the data log and the
// remote-traffic log on the USB stick.
//
// Stub until the screen is built (screens/app/app-stub.h): its title, its
// reset command and a record of its calls; it serves the screen's commands
// that the instrument's logging commands run (file name entered or sent,
// start/stop, graph format, stick removal). The screen manager keeps the
// one object.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-stub.h"

class cAppLogging : public cAppStub {
public:
    // The screen's number among the application screens.
    static constexpr int kScreenId = 8;
    // Selectors of the two logs (the message index of the commands).
    static constexpr int kRemoteLog = 2;
    static constexpr int kDataLog = 6;
    // Shortest file name: one character and a four-character extension.
    static constexpr size_t kShortestName = 5;

    // Registers the screen's commands on all five channels.
    explicit cAppLogging(const WindowAttributes& attributes);

    // The channel given to the data log when it is started here.
    int GetChannel() const { return m_channel; }
    // True while the grapher form is chosen for new data-log names.
    bool IsGrapherFormat() const { return m_grapher; }

private:
    // CMD_APP_LOGGING_INPUT_FILE: closes the log of the selector (index 6
    // or 2) when it is open (display code 24), else asks for a file name.
    const cResponse* OnInputFile(cMessage& message);
    // CMD_APP_LOGGING_ALPHA_EX: opens the log of the index under the name in
    // the parameter; a remote source appends, a local one creates a new file.
    const cResponse* OnAlphaDone(cMessage& message);
    // CMD_APP_LOGGING_SET_GRAPH_FORMAT: "DAT" or "CSV".
    const cResponse* OnSetGraphFormat(cMessage& message);
    // CMD_APP_LOGGING_UNMOUNT_OK: closes every log before the stick goes.
    const cResponse* OnUnmountOk(cMessage& message);

    int m_channel = 0;
    bool m_grapher = false;
};
