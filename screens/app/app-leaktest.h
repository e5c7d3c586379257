// The leak-test screen (ScreenId 6): the dwell leak test of one channel,
// its settings and results, and the start/stop button.
//
// Stub until the screen is built (screens/app/app-stub.h): its title and a
// record of its calls; it keeps the screen's channel and the button's state
// and serves the commands the channel managers run (channel, start/stop
// button, refresh) on all five channels, as the screen does: the button
// starts or stops the test through CMD_LEAK_START and CMD_LEAK_STOP with a
// local source. The screen manager keeps the one object.
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "screens/app/app-stub.h"

class cAppLeakTest : public cAppStub {
public:
    static constexpr int kScreenId = 6;
    // The message index of the start/stop button.
    static constexpr int kStartStopButton = 9;
    // The screen's display code: its rows changed.
    static constexpr int kDisplayCodeRows = 47;

    // Registers the screen's commands on all five channels.
    explicit cAppLeakTest(const WindowAttributes& attributes);

    int GetChannel() const { return m_channel; }
    // True while the button shows the running state.
    bool IsRunning() const { return m_running; }

private:
    // CMD_APP_LEAKTEST_CHAN: stops the running test of the channel shown so
    // far, then shows the message's channel.
    const cResponse* OnChannel(cMessage& message);
    // CMD_APP_LEAKTEST_NUMERIC_EX: index 9 presses the start/stop button.
    const cResponse* OnNumeric(cMessage& message);
    // CMD_APP_LEAKTEST_RESET: the rows from the leak-test queries.
    const cResponse* OnReset(cMessage& message);
    // The channel's test is running.
    static bool IsTestRunning(int channel);

    int m_channel = 0;
    bool m_running = false;
};
