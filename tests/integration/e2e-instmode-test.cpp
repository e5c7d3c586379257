// End to end, the instrument mode under the air-data option: a host over
// TCP sets each mode that has a frame layout of its own, and the mode query,
// which reads the mode back from the measurement screen's frames, answers
// it; after a restart the stored layout gives the same answer (a dual and a
// single layout).
#include <gtest/gtest.h>

#include <string>

#include "support/hosted-instrument.h"

TEST_F(HostedInstrument, TheModeQueryAnswersTheModeSetAlsoAfterARestart)
{
    const struct {
        const char* name;   // sent as INSTMODE's parameter
        const char* reply;  // of INSTMODE?, the mode's label
        bool restart;       // checked again after a restart
    } modes[] = {
        {"PS/PT", "PS/PT PRESSURE", false}, {"PS/QC", "PS/QC PRESSURE", false}, {"PS", "PS", false},
        {"PT", "PT", false},                {"ALTITUDE", "ALTITUDE", false},     {"AIRSPEED", "AIRSPEED", false},
        {"AIRDATA", "AIR DATA", true},      {"QC", "QC", true},
    };
    std::string options(66, '0');
    options[11] = '1';  // air data
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    Start();
    for (const auto& mode : modes) {
        const std::string expected = " " + std::string(mode.reply) + "\r\n";
        ASSERT_TRUE(m_host.Send("INSTMODE " + std::string(mode.name) + "\r\n")) << mode.name;
        EXPECT_EQ(TcpReply("INSTMODE?\r\n"), expected) << mode.name;
        if (!mode.restart)
            continue;
        // A dual layout with altitude and speed, then a single frame.
        Stop();
        Start();
        EXPECT_EQ(TcpReply("INSTMODE?\r\n"), expected) << mode.name << " after a restart";
    }
    EXPECT_EQ(TcpReply("ERRORNO?\r\n"), kNoError);
}
