// The instrument manager built on the sensor bench for its handlers:
// simulated modules on the channels' ports, the real managers and the bus,
// and stand-ins of what the instrument-level commands ask of the parts not
// built yet: the remote manager's port queries (command set, output format,
// dialect, channel) and the test sequences of each channel (a sequence
// stand-in that runs one step per call of Step, with its own clock for the
// delays).
//
// One bench per test process: the managers live for the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "managers/instmgr.h"
#include "support/sensor-bench.h"
#include "utility/system-call.h"

// The sequence commands the zero procedures use, on every channel: one
// sequence per channel, stepped by Step; delays run on a clock of its own
// that only AdvanceSeconds moves, a wait for "STABLE" passes at its next
// step. Executed steps are recorded as "NAME PARAM".
class cSequenceStandIn {
public:
    enum eState { COMMAND, DELAY, WAIT, COMPLETE };

    cSequenceStandIn();
    // One step of the channel's running sequence.
    void Step(int channel);
    void AdvanceSeconds(double seconds) { m_now += seconds; }

    size_t StepCount(int channel) const { return m_channels[channel].steps.size(); }
    bool IsRunning(int channel) const { return m_channels[channel].running; }
    std::vector<std::string> TakeExecuted();

private:
    struct sChannel {
        std::vector<cMessage> steps;
        std::string name;
        size_t current = 0;
        bool running = false;
        eState state = COMPLETE;
        double stepStart = 0.0;
    };
    const cResponse* Stop(cMessage& message);
    const cResponse* New(cMessage& message);
    const cResponse* SetStep(cMessage& message);
    const cResponse* Name(cMessage& message);
    const cResponse* Add(cMessage& message);
    const cResponse* Start(cMessage& message);
    const cResponse* NameQuery(cMessage& message);
    const cResponse* StepQuery(cMessage& message);
    const cResponse* StateQuery(cMessage& message);
    const cResponse* Answer(const std::string& text, int dcode = 0);
    void Run(const cMessage& step);

    sChannel m_channels[5];
    double m_now = 0.0;
    cResponse m_response;
    std::vector<std::string> m_executed;
};

class cHandlerBench {
public:
    cHandlerBench();
    ~cHandlerBench();

    // Before Start.
    bool AddModule(int channel, const cSensorBench::sModule& module) { return m_sensors.AddModule(channel, module); }
    void SetOption(int option) { m_sensors.SetOption(option); }
    // Builds the instrument on the modules' ports; true when every module
    // added was found.
    bool Start();

    cSensorBench& Sensors() { return m_sensors; }
    cSequenceStandIn& Sequences() { return *m_sequences; }

    // What the port of a source answers: command set, output format (0 to
    // 6), dialect, channel name.
    void SetCommandSet(int source, int kind) { m_commandSet[source] = kind; }
    void SetOutputFormat(int source, int format) { m_outputFormat[source] = format; }
    void SetDialect(int source, int dialect) { m_dialect[source] = dialect; }
    void SetPortChannel(int source, const std::string& name) { m_portChannel[source] = name; }
    // The screen manager shows a screen (its show command): the current
    // menu that QRY_CURRENT_MENU reports.
    static void ShowScreen(int showCommand);

    // Executes an id on the bus; the response copied.
    static cResponse Run(int id, const cMessage& message);
    static cResponse Run(int id, const std::string& param = "", int source = SOURCE_LOCAL, int channel = 0);
    static cMessage Message(const std::string& param = "", int source = SOURCE_LOCAL, int channel = 0);

private:
    const cResponse* CommandSet(cMessage& message);
    const cResponse* OutputFormat(cMessage& message);
    const cResponse* Dialect(cMessage& message);
    const cResponse* PortChannel(cMessage& message);

    cSensorBench m_sensors;
    std::unique_ptr<cSystemCall> m_shell;
    std::unique_ptr<cInstMgr> m_instMgr;
    std::unique_ptr<cSequenceStandIn> m_sequences;
    std::map<int, int> m_commandSet;
    std::map<int, int> m_outputFormat;
    std::map<int, int> m_dialect;
    std::map<int, std::string> m_portChannel;
    cResponse m_response;
};
