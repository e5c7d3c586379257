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

private:
    bool StartModule(eModule module);

    std::vector<std::unique_ptr<cModuleSim>> m_modules;
};
