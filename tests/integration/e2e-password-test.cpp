// End to end, passwords sent by a host in every spelling the parsers take:
// over TCP in the native set and in the PACE emulation, with the remote
// traffic logged on the USB stick. Neither the log on the stick nor an
// error text (the parsers' own, and those quoting the port's last input)
// shows a password; the other commands' words stay as sent.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/remote-host.h"
#include "support/wait.h"

namespace {

// The password every line carries; no shown text may hold it.
constexpr const char* kSecret = "205938";

class PasswordHost : public RemoteHost {
protected:
    PasswordHost() : RemoteHost({"--stick"}) {}

    // Texts of the pending errors, oldest first, read away by the native
    // error query.
    std::vector<std::string> Errors()
    {
        std::vector<std::string> errors;
        for (int i = 0; i <= 200; ++i) {
            const std::string reply = TcpReply("ERROR?\r\n");
            if (reply.empty() || reply.find("NO ERROR OCCURRED") != std::string::npos)
                break;
            errors.push_back(reply);
        }
        return errors;
    }
};

} // namespace

TEST_F(PasswordHost, NoPasswordShowsInTheRemoteLogOrAnErrorText)
{
    std::string options(66, '0');
    options[63] = '1';  // the PACE emulation
    ASSERT_TRUE(cSandbox::WriteFile(m_sandbox.Path("/media/sdcard1/nvmem/.options"), options));
    Start();
    // The stick is taken as mounted a second after the start.
    ASSERT_TRUE(WaitUntil(
        [&] { return m_host.Send("LOG_REMOTE_START\r\n") && TcpReply("LOG_REMOTE?\r\n").substr(1) == "YES\r\n"; },
        std::chrono::seconds(30)));
    Errors();

    struct sSent {
        const char* line;    // sent with CR LF
        const char* logged;  // as the log on the stick shows it (the LF apart)
    };
    const std::vector<sSent> native = {
        {"INSTPW 205938", "INSTPW ******"},
        {"instpw=205938", "instpw=******"},
        {"InStPw \t= 205938", "InStPw \t= ******"},
        {"INSTPX\bW 205938", "INSTPW ******"},
        {"INSTPW,205938", "INSTPW,******"},
        {"INSTPW205938", "INSTPW******"},
        {"_TMQ7 INSTPW 205938", "_TMQ7 INSTPW ******"},
        {"UNITS PSI", "UNITS PSI"},
    };
    const std::vector<sSent> pace = {
        {"SYST:PASS:CEN 2059381", "SYST:PASS:CEN *******"},
        {":syst:pass2:cen 2059381", ":syst:pass2:cen *******"},
        {"SYSTEM:PASSWORD3:CENABLE=2059381", "SYSTEM:PASSWORD3:CENABLE=*******"},
        {"UNIT:PRES PSI;:SYST:PASS:CEN 2059381", "UNIT:PRES PSI;:SYST:PASS:CEN *******"},
        // Lines whose error quotes the last input: a module suffix of an
        // absent module, a header that does not exist.
        {"SYST:PASS:CEN 2059381;:SENS3:PRES?", "SYST:PASS:CEN *******;:SENS3:PRES?"},
        {"SYST:PASS:CEN 2059381;BOGUS", "SYST:PASS:CEN *******;BOGUS"},
    };
    for (const auto& sent : native)
        ASSERT_TRUE(m_host.Send(std::string(sent.line) + "\r\n")) << sent.line;
    ASSERT_TRUE(m_host.Send("CMDSET PACE\r\n"));
    for (const auto& sent : pace) {
        ASSERT_TRUE(m_host.Send(std::string(sent.line) + "\r\n")) << sent.line;
        EXPECT_EQ(TcpReply("*STB?\r\n"), "*STB 0\r\n") << sent.line;
    }
    ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));

    const std::vector<std::string> errors = Errors();
    std::string listed;
    for (const std::string& error : errors)
        listed += error;
    EXPECT_EQ(listed.find(kSecret), std::string::npos) << listed;
    // The parser's own record of a line it cannot read, and the PACE
    // parser's records that quote the last input.
    for (const char* quoted : {"INSTPW,******", "SYST:PASS:CEN *******;:SENS3:PRES?", "SYST:PASS:CEN *******;BOGUS"})
        EXPECT_NE(listed.find(quoted), std::string::npos) << quoted << " in " << listed;

    ASSERT_TRUE(m_host.Send("LOG_REMOTE_STOP\r\n"));
    EXPECT_EQ(TcpReply("LOG_REMOTE?\r\n").substr(1), "NO\r\n");
    const std::string log = cSandbox::ReadFile(m_sandbox.StickDir() + "/ZENTAR_REMOTE_LOG.txt");
    EXPECT_EQ(log.find(kSecret), std::string::npos) << log;
    for (const auto* table : {&native, &pace})
        for (const auto& sent : *table)
            EXPECT_NE(log.find(std::string("<data>") + sent.logged + "\r</data>"), std::string::npos)
                << sent.logged << " in " << log;
}
