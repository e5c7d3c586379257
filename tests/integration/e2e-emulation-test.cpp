// End to end, the emulation dialect of the native set ("_TMQ7" lines) as a
// host written for the sibling instrument uses it over TCP: the reading in
// the channel's display unit, the peak line set and read back, and no error
// left behind by a line the dialect accepts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "support/hosted-instrument.h"

namespace {

constexpr double kPsiPerBar = 14.503773773;

// The number of a reply (" 290.075\r\n"); NAN when there is none.
double Value(const std::string& reply)
{
    const char* text = reply.c_str();
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    return end == text ? NAN : value;
}

} // namespace

TEST_F(HostedInstrument, EmulationLinesReadInTheDisplayUnitAndLeaveNoError)
{
    ASSERT_TRUE(Module(MODULE_A).Control("pressure 20"));
    Start();
    const std::string psi = ReadingReply(20.0 * kPsiPerBar);
    ASSERT_EQ(WaitReply("A?\r\n", psi), psi);

    // The reading in the unit "UNIT?" names: psi on a fresh board, then bar.
    const struct {
        const char* unitLine;
        const char* unit;
        double value;
    } units[] = {{nullptr, "PSI", 20.0 * kPsiPerBar}, {"_TMQ7 UNIT BAR\r\n", "BAR", 20.0}};
    for (const auto& u : units) {
        if (u.unitLine) {
            ASSERT_TRUE(m_host.Send(u.unitLine));
        }
        EXPECT_NE(TcpReply("_TMQ7 UNIT?\r\n").find(u.unit), std::string::npos) << u.unit;
        EXPECT_NEAR(Value(TcpReply("_TMQ7 READING?\r\n")), u.value, u.value * 1e-4) << u.unit;
    }

    // The peak line: set, read back, cleared.
    const struct {
        const char* line;
        const char* reply;
    } peaks[] = {{"_TMQ7 PEAKUNIT 1\r\n", " 1,PEAK+\r\n"}, {"_TMQ7 PEAKUNIT 0\r\n", " 0,NONE\r\n"}};
    for (const auto& p : peaks) {
        ASSERT_TRUE(m_host.Send(p.line));
        EXPECT_EQ(TcpReply("_TMQ7 PEAKUNIT?\r\n"), p.reply) << p.line;
    }
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
}
