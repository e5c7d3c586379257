// The five sensor managers on simulated modules: module-sim on the ports of
// channels A, B and C and on the barometer's USB-serial target, the
// managers built by the channel managers and initialised in the order 0, 1,
// 2, 4, 3, and what tests watch of them: the display codes sent through
// CMD_DCODE and the diagnostics (the replay's handler calls among them).
//
// One bench per test process: the managers and sensors live for the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "managers/senmgr.h"
#include "support/module-sim.h"
#include "support/pty.h"

class cChannelMgr;

class cSensorBench {
public:
    // Ports of channels A, B and C, the USB-serial ports of the instrument's
    // roles (/dev/ttyUSB1, /dev/ttyUSB0, /dev/ttyUSB2); the barometer is
    // USB-serial target 4 (/dev/ttyUSB4).
    static constexpr int kPorts[3] = {18, 17, 19};

    struct sModule {
        std::string family = "addressed";
        long baud = 57600;
        std::vector<std::string> values;  // KEY=VALUE, as the simulator's --value
    };
    // A module of the addressed family with a range of 0..max bar and the
    // given type letter, identity and further values.
    static sModule BarModule(double max, char type = 'A', const std::string& identity = "ZENTAR, TESTMOD, 620123, V5.02",
                             std::vector<std::string> values = {});

    // A fresh board root, option store and error lists; the unit defaults.
    cSensorBench();
    ~cSensorBench();
    cSensorBench(const cSensorBench&) = delete;
    cSensorBench& operator=(const cSensorBench&) = delete;

    // Before Start: a module on channel 0..3, an option.
    bool AddModule(int channel, const sModule& module);
    void SetOption(int option);

    // Builds and initialises the managers; true when every module added was
    // found on its channel.
    bool Start();
    // Starts one channel (the managers are built on the first call); Start
    // is these in the order 0, 1, 2, 4, 3.
    void InitChannel(int channel);

    cSensorMgr& Manager(int channel);
    cChannelMgr& Channel(int channel);
    cModuleSim& Sim(int channel) { return *m_sims.at(channel); }
    bool HasModule(int channel) const { return m_sims.count(channel) != 0; }
    const cTempBoardRoot& Root() const { return m_root; }

    // Runs the channel's Update until its manager has a new reading;
    // result holds what that Update gave. False on the deadline.
    bool NextReading(int channel, bool& result);
    bool NextReading(int channel);
    // Executes an id on a channel.
    static cResponse Execute(int id, int channel, const std::string& param = "");

    // Display codes through CMD_DCODE, per channel, taken.
    std::vector<int> TakeDisplayCodes(int channel);
    // The replay's handler calls on a channel since the last call:
    // "NAME PARAM".
    std::vector<std::string> TakeReplays(int channel);
    // Diagnostics since the last call.
    std::vector<std::string> TakeDiagnostics();

private:
    const cResponse* OnDisplayCode(cMessage& message);

    cTempBoardRoot m_root;
    std::map<int, std::unique_ptr<cModuleSim>> m_sims;
    std::shared_ptr<std::vector<std::string>> m_diagnostics;
    std::map<int, std::vector<int>> m_displayCodes;
    std::unique_ptr<class cUsbMgr> m_usbProbe;
};
