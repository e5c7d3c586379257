#include "support/probed-instrument.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>

#include "support/wait.h"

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
    m_errorsTaken = TranscriptNow();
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

double ProbedInstrument::TranscriptNow()
{
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

bool ProbedInstrument::IsEarnedSilence(const std::string& error, double since)
{
    std::string lower = error;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
    for (eModule module : {MODULE_A, MODULE_B}) {
        const std::string record = std::string("channel ") + (module == MODULE_A ? 'a' : 'b') + " module not answering";
        if (lower.find(record) != std::string::npos && static_cast<size_t>(module) < m_modules.size() &&
            m_modules[module]) {
            const cModuleSim& sim = *m_modules[module];
            const double asked = TranscriptNow();
            WaitUntil([&] { return sim.AnsweredLateSince(since) || sim.HeardSince(asked); }, std::chrono::seconds(10));
            // A frame that came with the one the wait ended on is read too.
            const std::string evidence = sim.LateAnswerSince(since);
            const bool earned = !evidence.empty();
            // Shown with the test's output, which a failure prints.
            printf("%s: %s; the module's transcript:\n%s", error.c_str(),
                   earned ? "left out, the module answered late" : "kept, the module answered in time",
                   earned ? evidence.c_str() : "(no reading request taken while one was owed)\n");
            return earned;
        }
    }
    return false;
}

std::vector<std::string> ProbedInstrument::TakeErrorsButEarnedSilences()
{
    // A request owed since a little before the last take counts: the
    // record it led to may have come after that take.
    constexpr double kOwedBefore = 2.0;
    const double since = m_errorsTaken - kOwedBefore;
    m_errorsTaken = TranscriptNow();
    std::vector<std::string> errors = TakeErrors();
    errors.erase(std::remove_if(errors.begin(), errors.end(),
                                [&](const std::string& error) { return IsEarnedSilence(error, since); }),
                 errors.end());
    return errors;
}
