// The PACE-emulation command set in the real program: installed with its
// option, selected by a TCP host with "CMDSET PACE", a simulated module on
// channel A only. Replies upper-cased, with the code's short header.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/module-sim.h"
#include "support/remote-host.h"

namespace {

const std::string kScpiGeNoError = ":SYST:ERR 0, NO ERROR";

class ScpiGeHost : public RemoteHost {
protected:
    // The option and the simulated module are in place before Start() runs the program. An ASSERT
    // here leaves only this function, so the test wraps the call in ASSERT_NO_FATAL_FAILURE.
    void StartPace()
    {
        // Sixty-six characters, all '0' but the one at index 63, counted from zero.
        std::string options(66, '0');
        options[63] = '1';
        ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
        cModuleSim::sConfig config;
        config.device = "/dev/ttyUSB1";
        m_moduleA = std::make_unique<cModuleSim>(m_sandbox.Root(), config);
        ASSERT_TRUE(m_moduleA->Ok());
        Start();
        ASSERT_TRUE(m_host.Send("CMDSET PACE\r\n"));
        // The switch is asked back before a test goes on; the set selected as PACE reports itself
        // as SCPI GE.
        Expect("CMDSET?", "CMDSET SCPI GE");
    }
    void Expect(const std::string& line, const std::string& reply)
    {
        // The two extra bytes are the reply's CR LF.
        EXPECT_EQ(OverTcp(line + "\r\n", reply.size() + 2), reply + "\r\n") << line;
    }
    void Send(const std::string& line) { ASSERT_TRUE(m_host.Send(line + "\r\n")) << line; }

    // A member, so the simulator outlives StartPace(); it is destroyed before the base class's
    // sandbox.
    std::unique_ptr<cModuleSim> m_moduleA;
};

} // namespace

TEST_F(ScpiGeHost, RepliesCarryTheHeaderAndFailuresTheirScpiError)
{
    ASSERT_NO_FATAL_FAILURE(StartPace());
    Expect("SYST:ERR?", kScpiGeNoError);
    Expect("STAT:QUES?", ":STAT:QUES:EVEN 0");
    Expect("STAT:OPER:PRES:COND?", ":STAT:OPER:PRES:COND 256");
    Expect("INST:VERS1?", ":INST:VERS \"V1.29.0\"");
    Expect("INST:SN2?", ":INST:SN2 0");
    Expect("*STB?", "*STB 0");

    // SENS4 fails by its suffix, SENS2 because only channel A has a module.
    const struct {
        const char* line;
        const char* error;
    } failures[] = {
        {"SENS4:PRES?", ":SYST:ERR -114,\"HEADER SUFFIX OUT OF RANGE\""},
        {"SENS2:PRES?", ":SYST:ERR 601,\"MODULE NOT AVAILABLE\""},
        {"SYST:SET VENT,1", ":SYST:ERR -105,\"PARAMETER NOT SUPPORTED, PARAMETER 2\""},
        {"SYST:USB?", ":SYST:ERR -113,\"UNDEFINED HEADER\""},
        {"STAT:QUES?;*STB?", ":SYST:ERR -102,\"SYNTAX ERROR\""},
    };
    for (const auto& f : failures) {
        Send(f.line);
        Expect("SYST:ERR?", f.error);
        // The first query took the error out, so no case leaves one for the next.
        Expect("SYST:ERR?", kScpiGeNoError);
    }
}
