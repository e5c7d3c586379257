/*
 * Puts three simulated modules beside the program under test and gives tests ways to follow both.
 * The base fixture is set up first because the simulators and their memory files live under the
 * sandbox root; a test then calls Start, which also empties the program's error list. The waits
 * poll a trace left behind: the touch feed the loop clears, the modules' notes of answered
 * queries, or a TCP reply.
 */
#include "support/hosted-instrument.h"

#include <chrono>
#include <cstdio>
#include <iostream>

#include "support/wait.h"

const std::string HostedInstrument::kIdentity = " ZENTAR,KTR4700,00000000,1.29.0\r\n";
const std::string HostedInstrument::kNoError = " NO ERROR OCCURRED\r\n";

namespace {

struct sModulePlace {
    const char* device;
    const char* family;
    const char* model;   // "" for the family's own module
    const char* memory;  // the module's memory file in the board root
};
// Channel A on role 2, B on role 3, the barometer on role 5.
constexpr sModulePlace kPlaces[] = {
    {"/dev/ttyUSB1", "addressed", "", "/module-A.memory"},
    {"/dev/ttyUSB0", "keyword", "", "/module-B.memory"},
    {"/dev/ttyUSB4", "addressed", "barometer", "/module-baro.memory"},
};

} // namespace

void HostedInstrument::SetUp()
{
    RemoteHost::SetUp();
    StartModules();
}

void HostedInstrument::StartModules()
{
    for (int module = 0; module < kModules; ++module) {
        const sModulePlace& place = kPlaces[module];
        cModuleSim::sConfig config;
        config.device = place.device;
        config.family = place.family;
        config.extra = {"--memory", m_sandbox.Root() + place.memory};
        if (place.model[0])
            config.extra.insert(config.extra.end(), {"--model", place.model});
        m_modules[module] = std::make_unique<cModuleSim>(m_sandbox.Root(), config);
        ASSERT_TRUE(m_modules[module]->Ok()) << config.device;
    }
}

void HostedInstrument::RestartModules()
{
    // All simulators end before one starts again, so two never hold the same device or memory
    // file.
    for (auto& module : m_modules)
        module.reset();
    StartModules();
}

void HostedInstrument::TearDown()
{
    RemoteHost::TearDown();
    for (auto& module : m_modules)
        module.reset();
}

void HostedInstrument::Start()
{
    RemoteHost::Start();
    for (const std::string& error : TakeErrors())
        std::cout << "error recorded at the start: " << error;
}

bool HostedInstrument::WaitLoopPasses()
{
    // The first clearing shows just that a pass has begun. The second, of a touch written after
    // it, shows that the pass in between ran to its end.
    const std::string feed = m_sandbox.Path("/dev/http_xy");
    for (int pass = 0; pass < 2; ++pass)
        if (!cSandbox::WriteFile(feed, "1,1\n") ||
            !WaitUntil([&] { return cSandbox::ReadFile(feed) == "\n"; }, std::chrono::seconds(20)))
            return false;
    return true;
}

std::vector<std::string> HostedInstrument::TakeErrors()
{
    // Up to 201 queries: 200 for a full list and one more for the reply that says it is empty. An
    // empty reply ends the reading too.
    std::vector<std::string> errors;
    // The list keeps at most 200.
    for (int i = 0; i <= 200 && m_host.Send("ERRORNO?\r\n"); ++i) {
        const std::string reply = m_host.ReceiveLine(10000);
        if (reply == kNoError || reply.empty())
            break;
        errors.push_back(reply);
    }
    return errors;
}

size_t HostedInstrument::AnsweredReadings(const cModuleSim& module) { return AnsweredReadingTimes(module).size(); }

std::vector<double> HostedInstrument::AnsweredReadingTimes(const cModuleSim& module)
{
    std::vector<double> times;
    // What the module made of a reading request it answered: the addressed
    // reading has the empty keyword, the keyword family's is PRESS.
    for (const cModuleSim::sTimedRecord& note : module.TimedRecords("NOTE"))
        if (note.text == "query " || note.text == "query PRESS")
            times.push_back(note.seconds);
    return times;
}

bool HostedInstrument::WaitAnsweredReadings(const cModuleSim& module, size_t more)
{
    size_t answered = AnsweredReadings(module);
    // Seven answers so far and three more wanted make a target of 10. The stall limit starts
    // afresh after every new answer, so the whole wait may last far longer than kReadingStall.
    const size_t target = answered + more;
    while (answered < target) {
        const size_t before = answered;
        if (!WaitUntil([&] { return (answered = AnsweredReadings(module)) > before; }, kReadingStall))
            return false;
    }
    return true;
}

std::string HostedInstrument::ReadingReply(double value)
{
    // 1.01325 becomes " +1.01325E+00" and the line end.
    char text[32];
    snprintf(text, sizeof text, " %+.5E\r\n", value);
    return text;
}

std::string HostedInstrument::WaitReply(const std::string& query, const std::string& expected)
{
    // Keeps the last reply even when the time runs out, so the caller's comparison shows what came
    // instead.
    std::string reply;
    WaitUntil(
        [&] {
            reply = m_host.Send(query) ? m_host.ReceiveLine(10000) : "";
            return reply == expected;
        },
        std::chrono::seconds(30));
    return reply;
}
