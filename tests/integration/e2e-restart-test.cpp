// End to end, a restart: settings changed by a host over TCP are there
// after the key q and a new start of the program on the same board.
#include <gtest/gtest.h>

#include <string>

#include "support/hosted-instrument.h"

TEST_F(HostedInstrument, SettingsChangedOverTcpAreThereAfterARestart)
{
    const struct {
        const char* set;
        const char* query;
        std::string reply;
    } settings[] = {
        {"UNITS BAR\r\n", "UNITS?\r\n", " BAR\r\n"},
        {"RESOLUTION 5\r\n", "RESOLUTION?\r\n", " 5\r\n"},
        {"LANGUAGE GERMAN\r\n", "LANGUAGE?\r\n", " DEUTSCH (DE)\r\n"},
        {"LOG_TIME_INTERVAL 250\r\n", "LOG_TIME_INTERVAL?\r\n", " 250\r\n"},
        {"TEMPUNITS F\r\n", "TEMPUNITS?\r\n", " F\r\n"},
    };
    Start();
    for (const auto& setting : settings)
        ASSERT_TRUE(m_host.Send(setting.set)) << setting.set;
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
    for (const auto& setting : settings)
        EXPECT_EQ(Ask(setting.query, setting.reply), setting.reply) << setting.query;

    Stop();
    Start();
    for (const auto& setting : settings)
        EXPECT_EQ(Ask(setting.query, setting.reply), setting.reply) << setting.query;
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}
