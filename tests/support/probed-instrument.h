// The hosted program of the command-bus driver (support/probed-program.h)
// with simulated modules on A (addressed family), B (keyword family) and
// the barometer, as HostedInstrument places them, started before the
// program so its start-up finds them; channel C's place for a hot plug.
// Each module keeps what it is written in its memory (cModuleSim::Memory).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/module-sim.h"
#include "support/probed-program.h"

class ProbedInstrument : public ProbedProgram {
protected:
    enum eModule { MODULE_A, MODULE_B, MODULE_BAROMETER, MODULE_C };

    using ProbedProgram::ProbedProgram;

    void SetUp() override;
    void TearDown() override;

    // A module plugged into C while the program runs.
    bool PlugChannelC();
    cModuleSim& Module(eModule module) { return *m_modules[module]; }

    // Seconds since the epoch, the clock of the modules' transcripts.
    static double TranscriptNow();
    // Whether the error is a silence record of A's or B's module ("Channel
    // B module not answering", in any set's letters) that the module
    // earned since the time given: its transcript shows it answered a
    // reading request late (cModuleSim::AnsweredLateSince), a simulator a
    // loaded machine held back past the instrument's time-out. The
    // transcript is waited for until the module is next sent a frame (the
    // instrument's next request settles whether the reply was still owed),
    // or for a while: such a simulator catches up later. The silence record
    // of a module that answered in time is not earned.
    bool IsEarnedSilence(const std::string& error, double since);
    // The pending errors (TakeErrors) without the silence records their
    // modules earned since the errors were last taken so.
    std::vector<std::string> TakeErrorsButEarnedSilences();

private:
    bool StartModule(eModule module);

    std::vector<std::unique_ptr<cModuleSim>> m_modules;
    double m_errorsTaken = 0.0;
};
