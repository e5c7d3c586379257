// The five sensor managers on a temporary board, as the channel managers
// build them: channels A, B and C each on an on-board serial port (1, 2, 3)
// with a simulated module or none, the barometer and the computed channel
// without a module; initialised in the order 0, 1, 2, 4, 3. Tests drive the
// handlers through the command bus.
//
// The managers take their channel numbers from a process-wide counter: one
// object of this class per test process.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "managers/senmgr.h"
#include "support/module-sim.h"
#include "support/pty.h"

class cSensorChannels {
public:
    struct sModule {
        bool present = false;
        std::string family = "addressed";  // or "keyword"
        long baud = 57600;
        std::vector<std::string> values;  // KEY=VALUE, as the simulator's --value
    };
    struct sConfig {
        sModule modules[3];     // A, B, C
        std::vector<int> options;  // installed before the managers are built
    };

    explicit cSensorChannels(const sConfig& config);
    ~cSensorChannels();
    cSensorChannels(const cSensorChannels&) = delete;
    cSensorChannels& operator=(const cSensorChannels&) = delete;

    bool Ok() const { return m_ok; }
    cSensorMgr& Manager(int channel) { return m_managers[channel]; }
    cPSensor& Sensor(int channel) { return *m_managers[channel].GetCurrentSensor(); }
    // The simulator of channel A, B or C (null without a module).
    cModuleSim* Sim(int channel) { return m_sims[channel].get(); }
    const std::string& Root() const { return m_root.Path(); }
    // The settings image on the card.
    std::string SettingsFolder() const;

    // Answers QRY_HEADPRESS_CHAN_ALL on every channel from now on, as the
    // instrument manager does for the head-pressure channel setting "ALL".
    void LinkHeadChannels(bool linked);

    // Settings of a channel as stored (NaN or 255 when unreadable).
    static double StoredFloat(int id, int channel = 0);
    static double StoredDouble(int id, int channel = 0);
    static unsigned StoredByte(int id, int channel = 0);

    // A message to a channel from a source, with a parameter.
    static cMessage Message(int channel, const std::string& param = "", int source = SOURCE_LOCAL);
    // Executes on the bus and copies the response.
    static cResponse Run(int id, const cMessage& message);
    static cResponse Run(int id, int channel, const std::string& param = "", int source = SOURCE_LOCAL);
    // Records taken from the pending error list: "code channel message".
    static std::vector<std::string> TakeErrors();

private:
    // The instrument manager's answer to QRY_HEADPRESS_CHAN_ALL.
    struct sHeadLink {
        bool linked = false;
        cResponse response;
        const cResponse* Answer(cMessage&);
    };

    cTempBoardRoot m_root;
    sHeadLink m_headLink;
    std::unique_ptr<cModuleSim> m_sims[3];
    std::unique_ptr<cSensorMgr[]> m_managersOwner;
    cSensorMgr* m_managers = nullptr;
    bool m_ok = false;
};

// A remote port's source (the Ethernet port).
constexpr int kRemoteSource = 6;
