// The whole instrument in the test's process on a sandbox board, on the
// real clock: module-sim on the ports of the channels the test chooses, the
// settings image and option file written before start-up, the main loop run
// until a condition holds. The remote ports are the test's own (nothing
// listens), the stand-ins' journal is on, and the dropped diagnostics are
// kept.
//
// One bench per test process: the managers live for the run.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "command/message.h"
#include "command/response.h"
#include "gui/framebuffer.h"
#include "managers/instmgr.h"
#include "managers/remotemgr.h"
#include "support/module-sim.h"
#include "support/remote-port.h"
#include "support/sandbox.h"
#include "utility/system-call.h"

class cComm;

class cInstrumentBench {
public:
    // The board devices of the modules of channels A, B, C and the
    // barometer (the ports of the default roles: 18, 17, 19, 21).
    static const char* const kDevices[4];

    struct sModule {
        std::string family = "addressed";
        long baud = 57600;
        std::vector<std::string> values;  // KEY=VALUE, as the simulator's --value
        std::vector<std::string> extra;   // further simulator options
    };
    // A module of the addressed family with a range of 0..max bar, the
    // serial number in its identity and its type letter (A absolute, G
    // gauge) given.
    static sModule BarModule(double max, const std::string& serialNumber = "620123", char type = 'A');

    explicit cInstrumentBench(const std::vector<std::string>& sandboxFlags = {});
    ~cInstrumentBench();
    cInstrumentBench(const cInstrumentBench&) = delete;
    cInstrumentBench& operator=(const cInstrumentBench&) = delete;

    bool Ok() const { return m_ok; }
    cSandbox& Sandbox() { return m_sandbox; }

    // Before Build: a module on channel 0..3 (started at once).
    bool AddModule(int channel, const sModule& module);
    cModuleSim& Sim(int channel) { return *m_sims.at(channel); }
    // Before Build: the option file's 66 flags, with these options set.
    bool WriteOptions(const std::vector<int>& options);

    // Builds the frame buffer (the substitute buffer without a display),
    // then the instrument with the default port roles.
    void Build();
    cInstMgr& Instrument() { return *m_instMgr; }

    // Runs the main loop until the condition holds (checked once a pass) or
    // the deadline passes; gives the condition's last answer. Each pass may
    // also run the watcher first. The loop deletes the dispatcher and the
    // stores when it ends: commands run before it, or inside the condition.
    bool RunUntil(const std::function<bool()>& condition, int deadlineMs = 20000);
    void OnPass(std::function<void()> watcher) { m_watcher = std::move(watcher); }
    // The stand-in of a remote port (the RS-232 port's hook runs the pass's
    // watcher and condition).
    cRemotePort& RemotePort(int port) { return m_remotePorts[port]; }

    // Executes an id on a channel with a local source.
    static cResponse Execute(int id, int channel, const std::string& param = "", int index = 0);

    // Journal entries of a stand-in call, without the prefix.
    static std::vector<std::string> Calls(const std::string& prefix);
    // Dropped diagnostics, taken.
    std::vector<std::string> TakeDiagnostics();

    // The port of channel C, through its sensor.
    static cComm* PortC();

private:
    cSandbox m_sandbox;
    bool m_ok = false;
    char m_previousDir[4096] = {};
    int m_savedStdin = -1;
    int m_keys = -1;
    std::unique_ptr<cSystemCall> m_shell;
    std::map<int, std::unique_ptr<cModuleSim>> m_sims;
    cRemotePort m_remotePorts[cRemoteMgr::kRows];
    // Before the instrument, as in the program: the screen's size.
    std::unique_ptr<cFrameBuffer> m_frameBuffer;
    std::unique_ptr<cInstMgr> m_instMgr;
    std::function<void()> m_watcher;
    std::function<void()> m_pass;
    std::shared_ptr<std::vector<std::string>> m_diagnostics;
};
