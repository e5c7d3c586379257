// The whole hosted instrument for the end-to-end tests: the program with a
// TCP host and the RS-232 and USB device-port lines (RemoteHost), and
// simulated modules on channels A (addressed family), B (keyword family)
// and the barometer (the barometric model), started before the program so
// its start-up finds them, each keeping what the instrument writes into it
// in a memory file of the board. Every process ends and the board goes
// with the fixture.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/module-sim.h"
#include "support/remote-host.h"

class HostedInstrument : public RemoteHost {
protected:
    enum eModule { MODULE_A, MODULE_B, MODULE_BAROMETER, kModules };
    static const std::string kIdentity;
    static const std::string kNoError;

    void SetUp() override;
    void TearDown() override;
    // Starts the program; errors its start recorded (a module slow to answer
    // on a loaded machine) are read away and printed, so replies carry no
    // error mark.
    void Start();

    cModuleSim& Module(eModule module) { return *m_modules[module]; }
    // Ends the simulators and starts them again, as ./run does from one run
    // to the next: each module keeps what the instrument wrote into it.
    void RestartModules();
    // Reading requests the module has answered so far, and when (seconds
    // since the epoch).
    static size_t AnsweredReadings(const cModuleSim& module);
    static std::vector<double> AnsweredReadingTimes(const cModuleSim& module);
    // Waits until the module answered this many more reading requests:
    // judged by the answers, not by the wall time a loaded machine
    // stretches, it fails only when none comes for kReadingStall (the
    // program or the module stopped).
    static bool WaitAnsweredReadings(const cModuleSim& module, size_t more);
    static constexpr std::chrono::seconds kReadingStall{20};

    // Waits until the main loop has run two passes (each clears a
    // remote-view touch at its start), so input sent before has been read.
    bool WaitLoopPasses();

    // Reads the pending errors away over TCP; returns them, oldest first.
    std::vector<std::string> TakeErrors();

    // A reading's reply as the native set writes it: six significant digits.
    static std::string ReadingReply(double value);
    // The TCP host's query, asked again until the reply is this one (the
    // display filter settles on a step first); the last reply.
    std::string WaitReply(const std::string& query, const std::string& expected);

    // The TCP host's query and the reply it expects, read to its length.
    std::string Ask(const std::string& line, const std::string& expected) { return OverTcp(line, expected.size()); }

private:
    void StartModules();

    std::unique_ptr<cModuleSim> m_modules[kModules];
};
