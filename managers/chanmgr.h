// The channel manager, one per channel: A (0), B (1), C (2), the barometric
// reference (3) and the computed channel (4). The instrument manager keeps
// the five in a function-static array built in channel order; each takes
// its channel from a construction counter.
//
// A channel manager initialises its channel's sensor manager, runs the
// channel's pass (new reading, dwell leak test, sequence step), carries the
// dwell leak test with its commands on its own channel, owns the channel's
// sequence manager, and hands the instrument-wide operations (defaults,
// setups, owner channel, units of an instrument mode) on to the sensor
// manager.
//
// Sources: chanmgr.cpp (construction, Init, Update, the forwarded
// operations, the command table), chanmgr-leak.cpp (the leak test).
#pragma once

#include "command/message.h"
#include "command/response.h"
#include "utility/error.h"
#include "utility/log.h"
#include "utility/timer.h"

class cCommand;
class cPowerOn;
class cSensorMgr;
class cSequenceMgr;

class cChannelMgr {
public:
    // Longest dwell of the leak test, seconds.
    static constexpr double kMaxDwell = 3600.0;
    // Display code of a changed leak-test setting.
    static constexpr int kDisplayCodeLeakSetting = 49;

    enum eLeakState { LEAK_IDLE = 0, LEAK_RUNNING = 1, LEAK_COMPLETE = 2 };

    // Takes its channel from the construction counter; a sixth manager ends
    // the program with status -1.
    cChannelMgr();
    virtual ~cChannelMgr() = default;
    cChannelMgr(const cChannelMgr&) = delete;
    cChannelMgr& operator=(const cChannelMgr&) = delete;

    // Initialises the channel with its sensor's port (0: no port): the
    // sensor manager's Init, the sequence managers, the owner channel, the
    // leak-test settings and the manager's commands; true. Again after a hot
    // plug of channel C: the leak state and results stay, dwell and pass
    // rate are read again.
    bool Init(int port);
    // One pass of the channel; true when the sensor manager processed a new
    // reading (only then the leak-test step and the sequence step run;
    // a running leak test watches its module at every pass).
    bool Update();

    int GetChannel() const { return m_channel; }

    // The channel's sensor manager (one of five, built on first use).
    cSensorMgr* GetSensorMgr() const;
    // The channel's sequence manager (the five built together, in channel
    // order, by the first Init).
    cSequenceMgr* GetSequenceMgr() const;

    // Factory defaults: dwell and pass rate 0 (stored), then the sensor
    // manager's defaults, whose result it gives.
    bool SetDefaults();
    // The sensor manager's setup n (0 to 4) recalled into the live
    // settings, or the live settings saved as n.
    bool RecallSetup(int n);
    bool SaveSetup(int n);
    // Stored here and handed to the sensor manager; true.
    bool SetOwnerChannel(int channel);
    int GetOwnerChannel() const { return m_ownerChannel; }
    // Air-data units for modes 1, 7 and 8, pressure units for 0, 2 to 6 and
    // 9 to 11, nothing else for other modes; true.
    bool SelectUnitsForMode(unsigned mode);
    // Registers the manager's handlers on its own channel; true.
    bool RegisterCommands();

    eLeakState GetLeakState() const { return m_leakState; }

private:
    // ---- Handlers (chanmgr.cpp, chanmgr-leak.cpp) ----
    const cResponse* OnChanDefault(cMessage& message);           // CMD_CHAN_DEFAULT
    const cResponse* OnDispSensor(cMessage& message);            // CMD_DISP_SENSOR
    const cResponse* OnLeakStart(cMessage& message);             // CMD_LEAK_START
    const cResponse* OnLeakStop(cMessage& message);              // CMD_LEAK_STOP
    const cResponse* OnLeakDwell(cMessage& message);             // CMD_LEAK_DWELL
    const cResponse* OnLeakPassRate(cMessage& message);          // CMD_LEAK_PASS_RATE
    const cResponse* QueryLeakState(cMessage& message);          // QRY_LEAK_STATE
    const cResponse* QueryLeakDwell(cMessage& message);          // QRY_LEAK_DWELL
    const cResponse* QueryLeakDwellTestStart(cMessage& message); // QRY_LEAK_DWELL_TEST_START
    const cResponse* QueryLeakPassRate(cMessage& message);       // QRY_LEAK_PASS_RATE
    const cResponse* QueryLeakPass(cMessage& message);           // QRY_LEAK_PASS
    const cResponse* QueryLeakDelta(cMessage& message);          // QRY_LEAK_DELTA
    const cResponse* QueryLeakStartPress(cMessage& message);     // QRY_LEAK_START_PRESS
    const cResponse* QueryLeakEndPress(cMessage& message);       // QRY_LEAK_END_PRESS
    const cResponse* QueryLeakTimeElapsed(cMessage& message);    // QRY_LEAK_TIME_ELAPSED
    struct sCommandTable;

    // ---- Leak test (chanmgr-leak.cpp) ----
    // Dwell and pass rate from their settings through their handlers; a
    // stored value out of range becomes 0 (and is stored so).
    void LoadLeakSettings();
    // The leak-test step of a pass with a new reading.
    void StepLeakTest();
    // Each pass of a running test: a module that stops answering spoils it
    // (it can pass no more), and the leak-test screen hears of it at once,
    // as no reading of the channel will tell it.
    void WatchLeakModule();
    // The channel's display-0 reading in bar.
    double ChannelPressure();
    // The remote start: the leak-test screen starts the test of the port's
    // channel, or an error record when that channel has no sensor.
    void StartThroughScreen();
    // A query's ending: its text, display code 0, ok.
    const cResponse* Finish(double value);

    // The settings store and the dispatcher, asked of their owners at each
    // use: the loop's end deletes both, and a kept pointer would outlive them.
    static cPowerOn* Store();
    static cCommand* Bus();

    cMessage m_message;
    cResponse m_response;
    cError m_error;
    cLog m_log;
    int m_channel;
    int m_ownerChannel;

    // Leak test; pressures in bar, times in seconds.
    eLeakState m_leakState = LEAK_IDLE;
    double m_dwell = 0.0;
    double m_dwellAtStart = 0.0;
    double m_passRate = 0.0;
    double m_startPressure = 0.0;
    double m_endPressure = 0.0;
    double m_elapsed = 0.0;
    double m_delta = 0.0;
    // Uncapped: exact over the whole dwell range.
    cStopWatch m_stopwatch;
    bool m_pass = false;
    bool m_startValid = false;
    bool m_endValid = false;
    // The module stopped answering during the running test.
    bool m_moduleLost = false;
};
