// End to end, a board whose card starts without settings: the instrument
// starts from the defaults of its loaders, and keeps them across a restart,
// although the first start has written settings further into the image.
// Passwords are checked on the bus of the program's own start-up (the
// command-bus driver), as the screens check them.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/hosted-instrument.h"
#include "support/process.h"

namespace {

// What a fresh instrument answers.
const struct {
    const char* query;
    const char* reply;
} kDefaults[] = {
    {"*IDN?\r\n", " ZENTAR,KTR4700,00000000,1.29.0\r\n"},
    {"DOM?\r\n", " 08/31/2014\r\n"},
    {"ASSET_TAG?\r\n", " 860417\r\n"},
    {"LOG_TIME_INTERVAL?\r\n", " 100\r\n"},
    {"LANGUAGE?\r\n", " ENGLISH (USA)\r\n"},
    {"SALES_SPECIAL?\r\n", " NOT A SALES SPECIAL\r\n"},
    {"DEVIATION?\r\n", " NOT A DEVIATION\r\n"},
    {"LGRAVITY?\r\n", " +3.21740E+01\r\n"}, // 9.80665 m/s², in the imperial unit of a remote host
    {"SBAUD?\r\n", " 57600\r\n"},
    {"HEADCHANALL?\r\n", " YES\r\n"},
};

// A password check as the screens run it: ok and "YES" when it passes. The
// master password's default is also the universal access code, which
// passes every check whatever is stored.
struct sCheck {
    const char* query;
    const char* candidate;
    bool passes;
};
const sCheck kChecks[] = {
    {"QRY_CKCPASS", "860417", true}, {"QRY_CKSPASS", "205938", true}, {"QRY_CKMPASS", "", false},
    {"QRY_CKCPASS", "", false},      {"QRY_CKSPASS", "", false},
};

} // namespace

TEST_F(HostedInstrument, AFreshCardStartsFromTheDefaultsAndKeepsThemAcrossARestart)
{
    for (int start = 1; start <= 2; ++start) {
        Start();
        for (const auto& item : kDefaults)
            EXPECT_EQ(Ask(item.query, item.reply), item.reply) << "start " << start << ": " << item.query;
        EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
        Stop();
        // The first start has written settings (the leak test's, the
        // instrument mode, the channels'): the image reaches past the
        // global settings that were never stored.
        EXPECT_GT(cSandbox::ReadFile(m_sandbox.Path("/media/sdcard1/nvmem/.poweron")).size(), 289u);
    }

    for (const sCheck& check : kChecks) {
        const sFinishedRun run = RunToEnd(
            m_sandbox.Launch({ToolPath("cmdbus-driver"), "--param", check.candidate, check.query}),
            m_sandbox.Path("/tmp/driver.out"), std::chrono::seconds(60));
        const std::string verdict = std::string("ok: ") + (check.passes ? "1" : "0") + "\ndcode: 0\nerror: 0\n";
        const std::string text = std::string("text: \"") + (check.passes ? "YES" : "NO") + "\\r\\n\"\n";
        for (const std::string& expected : {verdict, text})
            EXPECT_NE(run.output.find(expected), std::string::npos)
                << check.query << " \"" << check.candidate << "\": " << run.output;
    }
}
