// End to end, the road of a remote request: hosts on the TCP port of the
// whole hosted instrument while its three modules are polled.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "support/hosted-instrument.h"
#include "support/tcp-client.h"
#include "support/wait.h"

TEST_F(HostedInstrument, AHostIsAnsweredWhileEveryModuleIsPolled)
{
    Start();
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    for (eModule module : {MODULE_A, MODULE_B, MODULE_BAROMETER})
        EXPECT_TRUE(WaitAnsweredReadings(Module(module), 3)) << module;
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    EXPECT_EQ(Ask("ERRORNO?\r\n", kNoError), kNoError);
}

// One client at a time: the next is served once the last has gone, also
// when it went away with replies still to come.
TEST_F(HostedInstrument, HostsOneAfterTheOtherAndOneGoneMidReplyLeaveItAnswering)
{
    Start();
    EXPECT_EQ(Ask("*IDN?\r\n", kIdentity), kIdentity);
    m_host.Close();

    auto answeredAfterConnecting = [&](cTcpClient& host) {
        return WaitUntil(
            [&] {
                if (!host.IsOpen() && !host.Connect(m_tcpPort))
                    return false;
                if (host.Send("*IDN?\r\n") && host.Receive(kIdentity.size(), 1000) == kIdentity)
                    return true;
                host.Close();
                return false;
            },
            std::chrono::seconds(20));
    };
    cTcpClient second;
    ASSERT_TRUE(answeredAfterConnecting(second));
    second.Close();

    cTcpClient leaving;
    ASSERT_TRUE(answeredAfterConnecting(leaving));
    std::string many;
    for (int i = 0; i < 200; ++i)
        many += "*IDN?\r\nUNITS?\r\n";
    ASSERT_TRUE(leaving.Send(many));
    leaving.Close();

    cTcpClient last;
    ASSERT_TRUE(answeredAfterConnecting(last));
    const std::string units = " PSI\r\n";
    ASSERT_TRUE(last.Send("UNITS?\r\n"));
    EXPECT_EQ(last.Receive(units.size(), 5000), units);
}
