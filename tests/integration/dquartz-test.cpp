// The DQuartz command set in the real program: selected by name when its
// option is installed, a TCP host sets the serial format and speed of both
// serial remote ports (read back from the pseudo-terminals' line settings).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/module-sim.h"
#include "support/remote-host.h"
#include "support/sensor-bench.h"

namespace {

class DQuartzHost : public RemoteHost {
protected:
    // The option file with DQUARTZ (55) installed.
    void InstallOption()
    {
        std::string options(66, '0');
        options[55] = '1';
        ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    }

    // An addressed module of 0..10 bar on a channel's line, known by its
    // serial number.
    std::unique_ptr<cModuleSim> Module(const char* device, const std::string& serial)
    {
        cModuleSim::sConfig config;
        config.device = device;
        for (const std::string& value :
             cSensorBench::BarModule(10.0, 'A', "ZENTAR, DPM100, " + serial + ", V3.10").values) {
            config.extra.push_back("--value");
            config.extra.push_back(value);
        }
        return std::make_unique<cModuleSim>(m_sandbox.Root(), config);
    }

    // One line over TCP that gets the expected reply.
    void Expect(const std::string& line, const std::string& reply)
    {
        EXPECT_EQ(OverTcp(line, reply.size()), reply) << line;
    }
};

} // namespace

TEST_F(DQuartzHost, WithoutItsOptionTheNameSelectsNothing)
{
    Start();
    ASSERT_TRUE(m_host.Send("CMDSET RWS\r\n"));
    // Still the native set, with the refused selection pending.
    Expect("CMDSET?\r\n", "EZENTAR\r\n");
}

TEST_F(DQuartzHost, TheHostSetsTheSerialFormatAndSpeedOfBothSerialPorts)
{
    InstallOption();
    Start();
    ASSERT_TRUE(m_host.Send("CMDSET RWS\r\n"));
    Expect("CMDSET?\r\n", " RWS6400\r\n");

    const struct {
        const char* line;
        const char* reply;
        int bits;
        bool parity;
    } formats[] = {
        {"*9900PT=E\r\n", "*9900PT=E\r\n", 7, true},
        {"*9900PT=X\r\n", "*9900PT=E\r\n", 7, true},
        {"*9900PT=O\r\n", "*9900PT=O\r\n", 7, true},
        {"*9900pt=n\r\n", "*9900PT=N\r\n", 8, false},
        {"*9900PT=E\r\n", "*9900PT=E\r\n", 7, true},
    };
    for (const auto& f : formats) {
        Expect(f.line, f.reply);
        for (cPty* line : {m_rs232.get(), m_usb.get()}) {
            EXPECT_EQ(line->CharacterSize(), f.bits) << f.line << line->LinkPath();
            EXPECT_EQ(line->ParityEnabled(), f.parity) << f.line << line->LinkPath();
            EXPECT_FALSE(line->TwoStopBits()) << f.line << line->LinkPath();
        }
        EXPECT_EQ(m_rs232->OddParity(), f.reply[8] == 'O') << f.line;
    }

    Expect("*9900BR=19200\r\n", "*9900BR=19200\r\n");
    EXPECT_EQ(m_rs232->Baud(), 19200);
    EXPECT_EQ(m_usb->Baud(), 19200);
    Expect("*9900BR\r\n", "*9900BR=19200\r\n");
    Expect("*9900BR=1234\r\n", "*9900BR=19200\r\n");
    EXPECT_EQ(m_usb->Baud(), 19200);
}

TEST_F(DQuartzHost, AnUnknownKeywordIsOneSyntaxErrorAndABlankLineNone)
{
    InstallOption();
    Start();
    ASSERT_TRUE(m_host.Send("CMDSET RWS\r\n"));
    Expect("CMDSET?\r\n", " RWS6400\r\n");
    ASSERT_TRUE(m_host.Send("XX\r\n   \r\n"));
    // Back to the native set, whose error query reads the pending errors.
    ASSERT_TRUE(m_host.Send("CMDSET 1\r\n"));
    Expect("ERRORNO?\r\n", " E45-TMQ500 COMMAND FORMAT ERROR\r\n");
    Expect("ERRORNO?\r\n", " NO ERROR OCCURRED\r\n");
}

TEST_F(DQuartzHost, AddressesMoveThePortToPresentModulesInTheirTableOrder)
{
    InstallOption();
    const auto moduleA = Module("/dev/ttyUSB1", "600111");
    const auto moduleB = Module("/dev/ttyUSB0", "600222");
    ASSERT_TRUE(moduleA->Ok() && moduleB->Ok());
    Start();
    ASSERT_TRUE(m_host.Send("CMDSET RWS\r\n"));
    Expect("*0100CMDSET?\r\n", "*0001RWS6400\r\n");
    Expect("SN\r\n", "*0001SN=600111\r\n");
    Expect("*0200SN\r\n", "*0002SN=600222\r\n");
    Expect("SN\r\n", "*0002SN=600222\r\n");
    Expect("SN*0100\r\n", "*0001SN=600111\r\n");
    Expect("sn*0200\r\n", "*0002SN=600222\r\n");
    // C is absent: the line is refused, unanswered, after "*0100" (first in
    // table order) moved the port to A.
    ASSERT_TRUE(m_host.Send("*0300*0100SN\r\n"));
    Expect("SN\r\n", "*0001SN=600111\r\n");
    ASSERT_TRUE(m_host.Send("CMDSET 1\r\n"));
    Expect("ERRORNO?\r\n", " E45-TMQ500 COMMAND FORMAT ERROR\r\n");
    Expect("ERRORNO?\r\n", " NO ERROR OCCURRED\r\n");
}

TEST_F(DQuartzHost, TheModulesSpanFactorIsTheSameInEveryUnit)
{
    InstallOption();
    cModuleSim::sConfig config;
    config.device = "/dev/ttyUSB1";
    for (const std::string& value :
         cSensorBench::BarModule(10.0, 'A', "ZENTAR, DPM100, 600111, V3.10", {"SI=1.0002000e+00"}).values) {
        config.extra.push_back("--value");
        config.extra.push_back(value);
    }
    const cModuleSim module(m_sandbox.Root(), config);
    ASSERT_TRUE(module.Ok());
    Start();
    // The native query and the DQuartz one, in psi, bar and mbar.
    for (const char* unit : {"PSI", "BAR", "MBAR"}) {
        ASSERT_TRUE(m_host.Send(std::string("UNITS ") + unit + "\r\n"));
        Expect("CALSPAN?\r\n", " +1.00020E+00\r\n");
    }
    ASSERT_TRUE(m_host.Send("CMDSET RWS\r\n"));
    for (const char* number : {"1", "3", "2"}) {
        Expect(std::string("*0100UN=") + number + "\r\n", std::string("*0001UN=") + number + "\r\n");
        Expect("*0100PM\r\n", "*0001PM=1.0002000\r\n");
    }
}
