// End to end, passwords sent by a host in every spelling the parsers take:
// over TCP in the native set and in the PACE emulation, with the remote
// traffic logged on the USB stick. Neither the log on the stick nor an
// error text (the parsers' own, and those quoting the port's last input)
// shows a password; the other commands' words stay as sent. Nor does the
// troubleshoot screen, for lines the parsers refuse before the password or
// that carry another set's password command.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/probed-instrument.h"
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

namespace {

// The calibration code of the lines below; no kept or shown text may hold it.
constexpr const char* kRefusedLineCode = "4958263";

class PasswordInRefusedLines : public ProbedInstrument {
protected:
    PasswordInRefusedLines() : ProbedInstrument({"--stick"}) {}

    // The line as it may be shown: the code as asterisks.
    static std::string Masked(std::string line)
    {
        const std::string code = kRefusedLineCode;
        for (size_t at = line.find(code); at != std::string::npos; at = line.find(code, at))
            line.replace(at, code.size(), std::string(code.size(), '*'));
        return line;
    }
};

} // namespace

// The PACE calibration code in the sixteen spellings of its header, alone,
// after a common command the PACE scanner reads to the next blank ("*CLS;",
// which public clients send first), after a header it refuses, glued to its
// header by a comma and relative to a refused header's path; in the SCPI
// set, which has no such command; and the native password after a ';'.
// Each line is read on the troubleshoot screen's remote view as it comes;
// then the error queue, the error view and the log on the stick.
TEST_F(PasswordInRefusedLines, TheCodeIsMaskedInEveryTextKeptOrShownWhetherTheLineWasTakenOrNot)
{
    std::string options(66, '0');
    options[63] = '1';  // the PACE emulation
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.options", options));
    StartProgram();
    ASSERT_TRUE(WaitUntil(
        [&] { return m_host.Send("LOG_REMOTE_START\r\n") && TcpReply("LOG_REMOTE?\r\n").substr(1) == "YES\r\n"; },
        std::chrono::seconds(30)));
    ASSERT_NE(Exec("CMD_APP_TROUBLESHOOT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"7\\r\\n\"") != std::string::npos; }));
    ASSERT_TRUE(TapWindow(2, 'r'));

    const std::string code = kRefusedLineCode;
    std::vector<std::string> pace;
    for (const char* prefix : {"", "*CLS;", ":BOGUS;"})
        for (const char* root : {"", ":"})
            for (const char* system : {"SYST", "SYSTEM"})
                for (const char* password : {"PASS", "PASSWORD"})
                    for (const char* enable : {"CEN", "CENABLE"})
                        pace.push_back(std::string(prefix) + root + system + ":" + password + ":" + enable + " " + code);
    // Glued to its header, and relative to the path of a header the PACE
    // scanner refuses: refused, but sent all the same.
    const std::vector<std::string> refusedForms = {":SYST:PASS:CEN," + code, ":SYST:KLOC OFF;PASS:CEN " + code};
    pace.insert(pace.end(), refusedForms.begin(), refusedForms.end());
    const struct {
        const char* set;
        std::vector<std::string> lines;
    } sets[] = {
        {"PACE", pace},
        {"SCPI", {":SYST:PASS:CEN " + code, "*CLS;:SYST:PASS:CEN " + code}},
        {"ZENTAR", {"UNITS PSI;INSTPW " + code, "BOGUS 1; instpw=" + code, "UNITS PSI;_TMQ7 INSTPW " + code}},
    };
    std::vector<std::string> sent;
    for (const auto& set : sets) {
        ASSERT_TRUE(m_host.Send(std::string("CMDSET ") + set.set + "\r\n"));
        for (const std::string& line : set.lines) {
            ASSERT_TRUE(m_host.Send(line + "\r\n")) << line;
            sent.push_back(line);
            // The remote view takes the port's last input at the next
            // reading, masked (or, were it not, as sent).
            const std::string shown = "ENET RECV:" + Masked(line);
            std::vector<std::string> texts;
            const auto holds = [&](const std::string& text) {
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            };
            ASSERT_TRUE(WaitUntil([&] {
                texts = Texts(2);
                return holds(shown) || holds("ENET RECV:" + line);
            })) << shown;
            for (const std::string& text : texts)
                EXPECT_EQ(text.find(code), std::string::npos) << text;
        }
    }
    ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));

    // Every line refused at its first header left its error, masked.
    std::string errors;
    for (int i = 0; i <= 200; ++i) {
        const std::string reply = TcpReply("ERROR?\r\n");
        if (reply.empty() || reply.find("NO ERROR OCCURRED") != std::string::npos)
            break;
        errors += reply;
    }
    EXPECT_EQ(errors.find(code), std::string::npos) << errors;
    for (const std::string& line : sent) {
        const bool refused = line.rfind("*CLS;", 0) == 0 || line.rfind(":BOGUS;", 0) == 0 ||
                             std::find(refusedForms.begin(), refusedForms.end(), line) != refusedForms.end();
        if (refused) {
            EXPECT_NE(errors.find("SYNTAX ERROR:" + Masked(line) + "\r\n"), std::string::npos) << line;
        }
    }

    ASSERT_TRUE(TapWindow(2, 'e'));
    std::vector<std::string> texts;
    EXPECT_TRUE(WaitUntil([&] {
        texts = Texts(2);
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.rfind("Error:Syntax error:", 0) == 0 && text.find("*******") != std::string::npos;
        });
    }));
    for (const std::string& text : texts)
        EXPECT_EQ(text.find(code), std::string::npos) << text;

    ASSERT_TRUE(m_host.Send("LOG_REMOTE_STOP\r\n"));
    EXPECT_EQ(TcpReply("LOG_REMOTE?\r\n").substr(1), "NO\r\n");
    const std::string log = cSandbox::ReadFile(m_sandbox.StickDir() + "/ZENTAR_REMOTE_LOG.txt");
    EXPECT_EQ(log.find(code), std::string::npos) << log;
    for (const std::string& line : sent)
        EXPECT_NE(log.find("<data>" + Masked(line) + "\r</data>"), std::string::npos) << line << " in " << log;
    EXPECT_NE(log.find("SYNTAX ERROR:*CLS;:SYST:PASS:CEN *******\r\n"), std::string::npos) << log;
}
