/*
 * Builds the instrument inside the test process and lends it a sandbox board, a pipe as keyboard,
 * simulated modules and remote ports of the test's own. The constructor prepares the surroundings,
 * AddModule and WriteOptions fill the board, Build makes the instrument, and RunUntil drives its
 * loop. Control comes back to the test through the RS-232 port's update hook, which runs the
 * current pass function; that function ends the loop by writing q into the pipe.
 */
#include "support/instrument-bench.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "command/command.h"
#include "communications/comm.h"
#include "communications/protocol.h"
#include "hosted-board/board-path.h"
#include "managers/chanmgr.h"
#include "managers/senmgr.h"
#include "utility/log.h"
#include "utility/option.h"
#include "utility/stand-in-journal.h"
#include "utility/usb-logfile.h"

// Indexed by channel, which is not the order of the device numbers.
const char* const cInstrumentBench::kDevices[4] = {"/dev/ttyUSB1", "/dev/ttyUSB0", "/dev/ttyUSB2", "/dev/ttyUSB4"};

cInstrumentBench::sModule cInstrumentBench::BarModule(double max, const std::string& serialNumber, char type)
{
    char range[40];
    // A max of 2 gives "R+=2.0000000e+00".
    std::snprintf(range, sizeof range, "R+=%.7e", max);
    sModule module;
    module.values = {"ID=ZENTAR, TESTMOD, " + serialNumber + ", V5.02", "U=14", range, std::string("T=") + type,
                     "?=  1.00000 ,+0.00000"};
    return module;
}

cInstrumentBench::cInstrumentBench(const std::vector<std::string>& sandboxFlags)
    : m_sandbox(sandboxFlags), m_diagnostics(std::make_shared<std::vector<std::string>>())
{
    // An early return leaves m_ok false; the destructor copes with a half-made bench by testing
    // m_savedStdin and m_previousDir.
    if (!m_sandbox.Ok())
        return;
    setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
    ReloadBoardRoot();
    if (!getcwd(m_previousDir, sizeof m_previousDir) || chdir(m_sandbox.WorkDir().c_str()) != 0)
        return;
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_savedStdin = dup(STDIN_FILENO);
    dup2(fds[0], STDIN_FILENO);
    // Descriptor 0 now holds the read end. The write end stays open in m_keys, so the loop's input
    // does not end between keys.
    close(fds[0]);
    m_keys = fds[1];
    // The shell process finds the sandbox's stand-in tools first (the
    // start-up's driver check may mount the flash).
    for (const std::string& entry : m_sandbox.Environment())
        if (entry.rfind("PATH=", 0) == 0)
            setenv("PATH", entry.substr(5).c_str(), 1);
    // A shell process of its own for each test, as a new program starts one.
    cSystemCall::ResetForTests();
    m_shell = std::make_unique<cSystemCall>();
    StandInJournal::Enable(true);
    // The recorder shares the list instead of pointing at the bench, so the list lives as long as
    // the recorder does.
    auto diagnostics = m_diagnostics;
    SetDroppedDiagnosticRecorder([diagnostics](const std::string& text) { diagnostics->push_back(text); });
    for (int port : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(port, &m_remotePorts[port]);
    m_remotePorts[REMOTE_RS232].OnUpdate([this] {
        if (m_pass)
            m_pass();
    });
    m_ok = true;
}

cInstrumentBench::~cInstrumentBench()
{
    // The instrument goes first, while the ports, simulators and shell it was built on still
    // exist.
    m_instMgr.reset();
    m_frameBuffer.reset();
    SetDroppedDiagnosticRecorder(nullptr);
    for (int port : cRemoteMgr::kPollOrder)
        cRemoteMgr::UsePort(port, nullptr);
    m_sims.clear();
    m_shell.reset();
    USBLogFile::CloseAll();
    if (m_savedStdin >= 0) {
        dup2(m_savedStdin, STDIN_FILENO);
        close(m_savedStdin);
        close(m_keys);
    }
    if (m_previousDir[0] && chdir(m_previousDir) != 0)
        perror("chdir");
    unsetenv("KTR_ROOT");
    ReloadBoardRoot();
}

bool cInstrumentBench::AddModule(int channel, const sModule& module)
{
    cModuleSim::sConfig config;
    config.device = kDevices[channel];
    config.family = module.family;
    config.baud = module.baud;
    for (const std::string& value : module.values) {
        config.extra.push_back("--value");
        config.extra.push_back(value);
    }
    config.extra.insert(config.extra.end(), module.extra.begin(), module.extra.end());
    m_sims[channel] = std::make_unique<cModuleSim>(m_sandbox.Root(), config);
    return m_sims[channel]->Ok();
}

bool cInstrumentBench::WriteOptions(const std::vector<int>& options)
{
    // Options {0, 2} give "101" followed by zeros; a number must be below kOptions. The old
    // instance goes before the write and a new one is made after it, so none from before stays in
    // use.
    std::string flags(cOption::kOptions, '0');
    for (int option : options)
        flags[static_cast<size_t>(option)] = '1';
    cOption::DeleteInstance();
    const bool written = cSandbox::WriteFile(cOption::FilePath(), flags);
    cOption::GetInstance();
    return written;
}

void cInstrumentBench::Build()
{
    m_frameBuffer = std::make_unique<cFrameBuffer>();
    m_instMgr = std::make_unique<cInstMgr>(18, 17, 19, 21, 37, 4, 1, 3, 7);
}

bool cInstrumentBench::RunUntil(const std::function<bool()>& condition, int deadlineMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
    bool held = false;
    // Set once q is written: passes that still follow must not ask the condition again, or the
    // answer that ended the loop could change.
    bool quitting = false;
    m_pass = [&] {
        if (quitting)
            return;
        if (m_watcher)
            m_watcher();
        // Asked before the deadline is looked at, so it is answered on the first pass at the
        // latest and a late success still counts.
        held = condition();
        if (held || std::chrono::steady_clock::now() >= end) {
            quitting = true;
            const char key = 'q';
            if (write(m_keys, &key, 1) != 1)
                perror("write");
        }
    };
    // The loop deletes the stores and the dispatcher when it ends; they
    // come back on their next use.
    m_instMgr->Run();
    // The function refers to this call's locals and must not outlive them.
    m_pass = nullptr;
    return held;
}

cResponse cInstrumentBench::Execute(int id, int channel, const std::string& param, int index)
{
    cMessage message;
    message.SetChannel(channel);
    message.SetParam(param);
    message.SetIndex(index);
    return *cCommand::Instance()->Execute(id, message);
}

std::vector<std::string> cInstrumentBench::Calls(const std::string& prefix)
{
    std::vector<std::string> calls;
    for (const std::string& entry : StandInJournal::EntriesStartingWith(prefix))
        calls.push_back(entry.substr(prefix.size()));
    return calls;
}

std::vector<std::string> cInstrumentBench::TakeDiagnostics()
{
    std::vector<std::string> taken;
    // The swap empties the list in place; the recorder keeps adding to the same vector.
    taken.swap(*m_diagnostics);
    return taken;
}

cComm* cInstrumentBench::PortC()
{
    // The chain is followed without tests: the instrument must be built and channel C must have a
    // sensor.
    return cInstMgr::ChannelMgr(2)->GetSensorMgr()->GetCurrentSensor()->GetProtocol()->GetComm();
}
