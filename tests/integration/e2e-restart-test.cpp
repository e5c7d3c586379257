// End to end, a restart: settings changed by a host over TCP are there
// after the key q and a new start of the program on the same board, and the
// settings image holds them at their offsets.
#include <gtest/gtest.h>

#include <string>

#include "support/hosted-instrument.h"

namespace {

// Channel A's block of the settings image, and its block of the pressure
// category (display unit and sub-unit).
constexpr size_t kChannelA = 289;
constexpr size_t kChannelAPressure = 12164;

} // namespace

TEST_F(HostedInstrument, SettingsChangedOverTcpAreThereAfterARestart)
{
    const struct {
        const char* set;
        const char* query;
        std::string reply;
        size_t offset;      // in the settings image
        std::string bytes;  // there, as stored
    } settings[] = {
        {"UNITS BAR\r\n", "UNITS?\r\n", " BAR\r\n", kChannelAPressure, std::string(1, '\x10')},
        {"FILTER HIGH\r\n", "FILTER?\r\n", " HIGH\r\n", kChannelA + 35, std::string(1, '\x03')},
        {"RESOLUTION 5\r\n", "RESOLUTION?\r\n", " 5\r\n", kChannelA + 37, std::string(1, '\x05')},
        {"LANGUAGE GERMAN\r\n", "LANGUAGE?\r\n", " DEUTSCH (DE)\r\n", 16, std::string(1, '\x03')},
        {"LOG_TIME_INTERVAL 250\r\n", "LOG_TIME_INTERVAL?\r\n", " 250\r\n", 239, std::string("\xfa\0\0\0", 4)},
        {"TEMPUNITS F\r\n", "TEMPUNITS?\r\n", " F\r\n", 0, ""},
    };
    Start();
    for (const auto& setting : settings)
        ASSERT_TRUE(m_host.Send(setting.set)) << setting.set;
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
    for (const auto& setting : settings)
        EXPECT_EQ(Ask(setting.query, setting.reply), setting.reply) << setting.query;

    Stop();
    const std::string image = cSandbox::ReadFile(m_sandbox.Path("/media/sdcard1/nvmem/.poweron"));
    for (const auto& setting : settings) {
        if (!setting.bytes.empty()) {
            EXPECT_EQ(image.substr(setting.offset, setting.bytes.size()), setting.bytes) << setting.set;
        }
    }
    Start();
    for (const auto& setting : settings)
        EXPECT_EQ(Ask(setting.query, setting.reply), setting.reply) << setting.query;
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}
