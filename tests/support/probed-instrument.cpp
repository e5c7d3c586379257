#include "support/probed-instrument.h"

namespace {

struct sModulePlace {
    const char* device;
    const char* family;
    std::vector<std::string> options;  // the module's model and serial number
};
// Channel A on role 2, B on role 3, the barometer on role 5, C on role 4.
const sModulePlace kPlaces[] = {{"/dev/ttyUSB1", "addressed", {}},
                                {"/dev/ttyUSB0", "keyword", {}},
                                {"/dev/ttyUSB4", "addressed", {"--model", "barometer"}},
                                {"/dev/ttyUSB2", "addressed", {"--serial", "600457"}}};

} // namespace

void ProbedInstrument::SetUp()
{
    ProbedProgram::SetUp();
    for (eModule module : {MODULE_A, MODULE_B, MODULE_BAROMETER})
        ASSERT_TRUE(StartModule(module)) << kPlaces[module].device;
}

void ProbedInstrument::TearDown()
{
    ProbedProgram::TearDown();
    m_modules.clear();
}

bool ProbedInstrument::PlugChannelC() { return StartModule(MODULE_C); }

bool ProbedInstrument::StartModule(eModule module)
{
    cModuleSim::sConfig config;
    config.device = kPlaces[module].device;
    config.family = kPlaces[module].family;
    config.extra = kPlaces[module].options;
    config.memory = true;
    if (m_modules.size() <= static_cast<size_t>(module))
        m_modules.resize(static_cast<size_t>(module) + 1);
    m_modules[module] = std::make_unique<cModuleSim>(m_sandbox.Root(), config);
    return m_modules[module]->Ok();
}
