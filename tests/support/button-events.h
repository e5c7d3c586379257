// What buttons do, as one ordered list of events: the commands they run on
// the bus ("down:N", "up:N" for the press commands of states 0 and 1,
// "lift0:N", "lift1:N" for the release commands; N the number the button
// was given), the sounds of the beeper ("click", "error") and the arming
// of the touch panel's press lockout ("lockout").
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "gui/gui-button.h"
#include "support/recording-bus.h"

using tEvents = std::vector<std::string>;

class cButtonEvents {
public:
    // The four test commands.
    static constexpr int kPressDown = CMD_APP_SETTINGS;
    static constexpr int kPressUp = CMD_APP_FRAMES;
    static constexpr int kReleaseDown = CMD_APP_CHANNELS;
    static constexpr int kReleaseUp = CMD_APP_SENSORS;

    // The beeper on, its record cleared; the commands answered ok.
    cButtonEvents();
    ~cButtonEvents();
    cButtonEvents(const cButtonEvents&) = delete;
    cButtonEvents& operator=(const cButtonEvents&) = delete;

    // (Again) registers the answers on the bus: after a dispatcher was deleted.
    void Register();
    // The command answers not ok from now on.
    void Fail(int id);
    // Called with each command as it runs.
    void OnCommand(std::function<void(const cMessage&)> observer) { m_observer = std::move(observer); }

    // The button's four commands, their messages carrying the number.
    static void GiveCommands(cGButton& button, int number);

    // The events since the last call.
    tEvents Take();

private:
    void TakeSounds();

    cRecordingBus m_bus;
    std::vector<bool> m_failing = std::vector<bool>(4, false);
    size_t m_soundsSeen = 0;
    tEvents m_events;
    std::function<void(const cMessage&)> m_observer;
};
