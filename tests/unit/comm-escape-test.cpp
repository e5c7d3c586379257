// The tunnel's two escape sequences, fed one character at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "communications/comm.h"

namespace {

struct sTrace {
    std::string forwarded;       // characters passed on to the partner
    std::vector<int> speeds;     // speed indexes asked for, in order
    bool closed = false;
    std::string rest;            // characters left after the close
};

sTrace Feed(const std::string& input)
{
    cTunnelEscape escape;
    sTrace trace;
    for (size_t i = 0; i < input.size(); ++i) {
        const cTunnelEscape::sAction action = escape.Feed(input[i]);
        if (action.close) {
            trace.closed = true;
            trace.rest = input.substr(i + 1);
            break;
        }
        if (action.speedIndex >= 0)
            trace.speeds.push_back(action.speedIndex);
        trace.forwarded += input[i];
    }
    return trace;
}

TEST(TunnelEscape, StopAndSpeedSequences)
{
    struct sCase {
        const char* input;
        bool closed;
        const char* rest;
        std::vector<int> speeds;
    };
    const sCase cases[] = {
        {"TUNNEL_STOP\r", true, "", {}},
        {"tunnel_stop\n", true, "", {}},
        {"Tunnel_Stop\r", true, "", {}},
        {"TUNNEL_STOP\r\n", true, "\n", {}},
        {"TUNNEL_STOPX\r", false, "", {}},
        // A mismatch restarts without trying the character as a first letter.
        {"TTUNNEL_STOP\r", false, "", {}},
        {"xTUNNEL_STOP\r", true, "", {}},
        // After a complete stop word the next letter is not a first letter.
        {"TUNNEL_STOPTUNNEL_STOP\r", false, "", {}},
        {"TUNNEL_STOPTUNNEL_BAUD 9600\r", false, "", {0}},
        // Only a to z are folded: the blank and the underscore must match.
        {"TUNNEL-STOP\r", false, "", {}},
        {"TUNNEL_BAUD 19200\r", false, "", {1}},
        {"tunnel_baud 115200\n", false, "", {4}},
        {"TUNNEL_BAUD 9600\rTUNNEL_BAUD 38400\n", false, "", {0, 2}},
        {"TUNNEL_BAUD 57600\r", false, "", {3}},
        {"TUNNEL_BAUD 12345\r", false, "", {}},
        {"TUNNEL_BAUD 96x00\r", false, "", {}},
        {"TUNNEL_BAUD \r", false, "", {}},
        {"TUNNEL_BAUD 192000000000000\r", false, "", {}},
        // Six digits at most: leading zeros make no speed longer.
        {"TUNNEL_BAUD 019200\r", false, "", {1}},
        {"TUNNEL_BAUD 0019200\r", false, "", {}},
        {"TUNNEL_BAUD 1152000TUNNEL_BAUD 9600\r", false, "", {0}},
        {"TUNNEL_BAUD19200\r", false, "", {}},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        const sTrace trace = Feed(c.input);
        EXPECT_EQ(trace.closed, c.closed);
        EXPECT_EQ(trace.rest, c.rest);
        EXPECT_EQ(trace.speeds, c.speeds);
        // Everything up to the closing line end goes on, in its own case.
        const std::string input = c.input;
        EXPECT_EQ(trace.forwarded, c.closed ? input.substr(0, input.size() - trace.rest.size() - 1) : input);
    }
}

// Ten million digits keep no more than a speed's six.
TEST(TunnelEscape, ALongRunOfDigitsKeepsNoMoreThanASpeed)
{
    cTunnelEscape escape;
    for (char ch : std::string("TUNNEL_BAUD "))
        escape.Feed(ch);
    size_t longest = 0;
    int speeds = 0;
    for (int i = 0; i < 10000000; ++i) {
        speeds += escape.Feed(static_cast<char>('0' + i % 10)).speedIndex >= 0;
        longest = std::max(longest, escape.SpeedDigits().size());
    }
    speeds += escape.Feed('\r').speedIndex >= 0;
    EXPECT_EQ(speeds, 0);
    EXPECT_LE(longest, cTunnelEscape::kLongestSpeed);
}

TEST(TunnelEscape, ResetForgetsPartialMatches)
{
    cTunnelEscape escape;
    for (char ch : std::string("TUNNEL_BAUD 96"))
        escape.Feed(ch);
    EXPECT_EQ(escape.SpeedPosition(), 12u);
    EXPECT_EQ(escape.SpeedDigits(), "96");
    escape.Reset();
    EXPECT_EQ(escape.StopPosition(), 0u);
    EXPECT_EQ(escape.SpeedPosition(), 0u);
    EXPECT_EQ(escape.SpeedDigits(), "");
    EXPECT_EQ(escape.Feed('0').speedIndex, -1);
}

TEST(PortSettings, SpeedTableAndDefaultRecord)
{
    const char* texts[] = {"9600", "19200", "38400", "57600", "115200"};
    for (int i = 0; i < kBaudIndexes; ++i) {
        EXPECT_STREQ(BaudTextOfIndex(i), texts[i]);
        EXPECT_EQ(BaudIndexOfRate(atol(texts[i])), i);
    }
    EXPECT_STREQ(BaudTextOfIndex(-1), "?");
    EXPECT_STREQ(BaudTextOfIndex(5), "?");
    EXPECT_EQ(BaudIndexOfRate(14400), -1);

    const cCommSettings record;
    EXPECT_EQ(record.baudIndex, 3);
    EXPECT_EQ(record.dataBitsIndex, 1);
    EXPECT_EQ(record.stopBitsIndex, 0);
    EXPECT_EQ(record.parityIndex, 0);
    EXPECT_EQ(record.flowControl, 0);
    EXPECT_EQ(record.echoFlag, 0);
    EXPECT_EQ(record.addressChar, '*');
    EXPECT_STREQ(cCommSettings::FlowControlName(3), "Ack/Enq");
    EXPECT_STREQ(cCommSettings::FlowControlName(4), "?");
}

} // namespace
