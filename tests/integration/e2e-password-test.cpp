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
#include <filesystem>
#include <string>
#include <vector>

#include "command/message.h"
#include "support/gpib-sim.h"
#include "support/probed-instrument.h"
#include "support/remote-host.h"
#include "support/wait.h"
#include "tools/common/text-escape.h"
#include "utility/control-bytes.h"

namespace {

// A line as the remote-traffic log writes it: a blank for each control byte
// but the line ends.
std::string AsLogged(std::string text)
{
    BlankControlBytesInLines(text);
    return text;
}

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
            EXPECT_NE(log.find(std::string("<data>") + AsLogged(sent.logged) + "\r</data>"), std::string::npos)
                << sent.logged << " in " << log;
}

namespace {

// How a line reaches the instrument.
enum ePasswordRoad {
    ROAD_SHOWN,     // over TCP; the last input and the log show it
    ROAD_UNSHOWN,   // over TCP; a byte no shown text holds (a NUL)
    ROAD_OVERFLOW,  // after bytes that overflow the port's receive queue
};

// One line a host sends: in its command set, with its own code, which no
// kept or shown text may hold (nor its last six digits, which a line cut
// by an overflow may leave).
struct sPasswordLine {
    std::string set;
    std::string line;
    std::string code;
    std::string shown;  // as the last input and the log show it
    ePasswordRoad road = ROAD_SHOWN;
    cPty* port = nullptr;  // a serial port (TCP when none)
    size_t flood = 0;      // bytes before the line, to overflow the queue
    // Sent with calibration disabled and its code the calibration-enable
    // code: a suffixed header that goes on is refused and calibration stays
    // disabled; the plain header enables it.
    bool staysDisabled = false;
    bool enables = false;
};

// The text with each '#' replaced by the word.
std::string Spelled(std::string text, const std::string& word)
{
    for (size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + word.size()))
        text.replace(at, 1, word);
    return text;
}

// Whether a reply holds a control byte but its line end.
bool HoldsControlByte(const std::string& reply)
{
    const std::string text = reply.substr(0, reply.find("\r\n"));
    return std::any_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) == 0x7F;
    });
}

class PasswordInRefusedLines : public ProbedInstrument {
protected:
    PasswordInRefusedLines() : ProbedInstrument({"--stick"}) {}

    // A line of the set from its spelling, '#' standing for a code of its
    // own ("4958" and the line's number); shown as the spelling, or the
    // shown form when one is given, with '#' for the code's asterisks.
    sPasswordLine& Add(const std::string& set, const std::string& spelling, const char* shown = "",
                       std::string code = "")
    {
        if (code.empty())
            code = "4958" + std::to_string(100 + m_lines.size());
        const std::string masked(code.size(), '*');
        m_lines.push_back({set, Spelled(spelling, code), code, Spelled(*shown ? shown : spelling, masked)});
        return m_lines.back();
    }

    // A line cut by an overflow of the port's queue of that many bytes:
    // the bytes before it fill the queue up to the code, or up to its
    // second character. Its code ends in letters, so that what is left of
    // it is no number another text may hold.
    void AddOverflow(const std::string& set, cPty* port, size_t queue, const std::string& spelling, bool atDigit)
    {
        sPasswordLine& sent = Add(set, spelling, "", "4958" + std::to_string(100 + m_lines.size()) + "QZ");
        sent.road = ROAD_OVERFLOW;
        sent.port = port;
        sent.shown.clear();
        sent.flood = queue - sent.line.find(sent.code) - (atDigit ? 1 : 0);
    }

    // Where a text holds a code: "<where>: <code> of <line>".
    void Look(const std::string& where, const std::string& text)
    {
        for (const sPasswordLine& sent : m_lines) {
            const std::string left = sent.road == ROAD_OVERFLOW ? sent.code.substr(1) : sent.code;
            if (text.find(left) != std::string::npos)
                m_found.push_back(where + ": " + sent.code + " of " + sent.line.substr(0, 60));
        }
    }

    // The error queue's replies, read away by the native error query over
    // TCP; none may hold a control byte but its line end.
    std::string TakeErrorReplies()
    {
        std::string errors;
        for (int i = 0; i <= 400; ++i) {
            const std::string reply = TcpReply("ERROR?\r\n");
            if (reply.empty() || reply.find("NO ERROR OCCURRED") != std::string::npos)
                break;
            EXPECT_FALSE(HoldsControlByte(reply)) << reply;
            errors += reply;
        }
        return errors;
    }

    // Every file of the board and the stick (the remote log among them),
    // but the sequence files, which keep their steps as stored, the
    // calibration-enable code's file, and the GPIB board simulator's
    // transcript, the wire's record of what the controller sent.
    void LookInEveryFile()
    {
        for (const std::string& folder : {m_sandbox.Root(), m_sandbox.StickDir()})
            for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
                const std::string path = entry.path().string();
                if (entry.is_symlink() || !entry.is_regular_file() || path.find("/seq/") != std::string::npos ||
                    entry.path().filename() == ".calcode" || entry.path().filename() == "gpib-sim.log")
                    continue;
                Look(path, cSandbox::ReadFile(path));
            }
    }

    std::string Found() const
    {
        std::string found;
        for (const std::string& text : m_found)
            found += text + "\n";
        return found;
    }

    std::vector<sPasswordLine> m_lines;
    std::vector<std::string> m_found;
};

} // namespace

// Passwords in every spelling a parser takes or nearly takes, over the four
// command sets, each with its own code: the PACE calibration code in the
// sixteen spellings of its header, alone, after a common command the PACE
// scanner reads to the next blank ("*CLS;", which public clients send
// first), after a header it refuses and glued to its header by a comma; the
// SCPI set, which has no such command; the native password after a ';';
// and in every set the forms no parser reads as a password but which send
// the code all the same (relative after a ';', glued, behind the DQuartz
// write-enable prefix, cut in two by a DQuartz address, in a sequence step,
// typed and erased, in a header that goes on after its suffix, with a
// control byte). Lines whose tail an overflow of the port's receive queue
// cuts off, on TCP, RS-232 and the USB device port: the tail is no line.
// Each line is read on the troubleshoot screen's remote view as it comes
// (the port's last input and output); then the error queue (no reply with a
// control byte), the error view, the log on the stick and every file of
// the board. Only the sequence file keeps its step as stored, and the
// calibration-enable code's file the code.
TEST_F(PasswordInRefusedLines, TheCodeIsMaskedInEveryTextKeptOrShownWhetherTheLineWasTakenOrNot)
{
    std::string options(66, '0');
    options[55] = '1';  // DQuartz
    options[63] = '1';  // the PACE emulation
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.options", options));
    StartProgram();
    ASSERT_TRUE(WaitUntil(
        [&] { return m_host.Send("LOG_REMOTE_START\r\n") && TcpReply("LOG_REMOTE?\r\n").substr(1) == "YES\r\n"; },
        std::chrono::seconds(30)));
    ASSERT_NE(Exec("CMD_APP_TROUBLESHOOT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"7\\r\\n\"") != std::string::npos; }));
    ASSERT_TRUE(TapWindow(2, 'r'));

    for (const char* prefix : {"", "*CLS;", ":BOGUS;"})
        for (const char* root : {"", ":"})
            for (const char* system : {"SYST", "SYSTEM"})
                for (const char* password : {"PASS", "PASSWORD"})
                    for (const char* enable : {"CEN", "CENABLE"})
                        Add("PACE", std::string(prefix) + root + system + ":" + password + ":" + enable + " #");
    Add("PACE", ":SYST:PASS:CEN,#");
    // Headers that go on after their suffix: refused, calibration stays
    // disabled; the plain header after them enables it.
    for (const char* spelling : {":SYST:PASS:CEN2X #", "SYST:PASS:CEN3ABLE #", ":syst:pass:cenable2x=#",
                                 "SYST:PASS:CEN9X #", ":SYST:PASS:CEN2X\t#"})
        Add("PACE", spelling).staysDisabled = true;
    Add("PACE", ":SYST:PASS:CEN #").enables = true;
    Add("SCPI", ":SYST:PASS:CEN #");
    Add("SCPI", "*CLS;:SYST:PASS:CEN #");
    for (const char* spelling : {"UNITS PSI;INSTPW #", "BOGUS 1; instpw=#", "UNITS PSI;_TMQ7 INSTPW #"})
        Add("ZENTAR", spelling);
    Add("ZENTAR", std::string(" \0INSTPW #", 10)).road = ROAD_UNSHOWN;
    // Tails an overflow cuts off: the code, or all but its first digit.
    constexpr size_t kLargeQueue = 65536;
    constexpr size_t kUsbQueue = 256;
    AddOverflow("ZENTAR", nullptr, kLargeQueue, "INSTPW #", false);
    AddOverflow("PACE", nullptr, kLargeQueue, ":SYST:PASS:CEN #", true);
    AddOverflow("ZENTAR", m_rs232.get(), kLargeQueue, "INSTPW #", false);
    AddOverflow("PACE", m_rs232.get(), kLargeQueue, ":SYST:PASS:CEN #", true);
    AddOverflow("ZENTAR", m_usb.get(), kUsbQueue, "INSTPW #", false);
    AddOverflow("PACE", m_usb.get(), kUsbQueue, ":SYST:PASS:CEN #", true);

    // The forms no parser reads as a password, as the log shows them: what
    // follows the password keyword is masked to the next ';'.
    const struct {
        const char* spelling;
        const char* shown;
    } nearlyTaken[] = {
        {":SYST:PASS:CEN 1;CEN #", ":SYST:PASS:CEN *;CEN #"},
        {":SYST:PASS:CEN#", ""},
        {":syst:pass:cen\"#\"", ":syst:pass:cen\"#*"},
        {":SYST:KLOC OFF;PASS:CEN #", ""},
        {"*0100EWINSTPW #", ""},
        {"*0100EW:SYST:PASS:CEN #", ""},
        {"SEQCMD INSTPW #", ""},
        // A keyword the DQuartz parser assembles once its addresses and
        // write-enable prefix are gone.
        {"IN*0100STPW #", ""},
        {"I*0100NSTPW*0200 #", ""},
        {"*0100EWCEN #", ""},
        // A header that goes on after its suffix.
        {":SYST:PASS:CEN2X #", ""},
        {"SYST:PASS:CENABLE2X\t#", ""},
        // A control byte the error texts quote.
        {"INSTPW\t#", ""},
        // Typed and erased, the keyword with it or not.
        {"INSTPW #\b\b\b\b\b\b\b", "INSTPW "},
        {":SYST:PASS:CEN #\b\b\b\b\b\b\b", ":SYST:PASS:CEN "},
        {"INSTPW #\b\b\b\b\b\b\b\b\b\b\b\b\b\bUNITS PSI", "UNITS PSI"},
    };
    for (const char* set : {"ZENTAR", "SCPI", "PACE", "RWS"})
        for (const auto& form : nearlyTaken)
            Add(set, form.spelling, form.shown);
    // Last, so that the error view shows its masked record.
    Add("PACE", "*CLS;SYST:PASS:CEN #");
    std::string set;
    for (const sPasswordLine& sent : m_lines) {
        if (sent.set != set) {
            set = sent.set;
            ASSERT_TRUE(m_host.Send("CMDSET " + set + "\r\n"));
        }
        if (sent.staysDisabled || sent.enables) {
            ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.calcode", sent.code));
            ASSERT_NE(Exec("--param TRUE CMD_CALDISABLE").find("ok=1"), std::string::npos);
        }
        if (sent.road == ROAD_OVERFLOW) {
            // A serial line ends at its CR alone: a LF after it would join
            // the next line.
            const std::string bytes = std::string(sent.flood, 'X') + sent.line + (sent.port ? "\r" : "\r\n");
            ASSERT_TRUE(sent.port ? sent.port->Send(bytes) : m_host.Send(bytes)) << sent.line;
            // The port goes on with the next line.
            const std::string reply = sent.port ? LineReply(*sent.port, "CMDSET?\r") : TcpReply("CMDSET?\r\n");
            EXPECT_NE(reply.find("\r\n"), std::string::npos) << sent.line;
            for (const std::string& text : Texts(2))
                Look("remote view", text);
            continue;
        }
        ASSERT_TRUE(m_host.Send(sent.line + "\r\n")) << sent.line;
        if (sent.road == ROAD_SHOWN) {
            // The remote view takes the port's last input at the next
            // reading, masked (or, were it not, as sent).
            std::vector<std::string> texts;
            const auto holds = [&](const std::string& text) {
                return std::find(texts.begin(), texts.end(), text) != texts.end();
            };
            EXPECT_TRUE(WaitUntil([&] {
                texts = Texts(2);
                return holds("ENET RECV:" + sent.shown) || holds("ENET RECV:" + sent.line);
            })) << sent.line;
            for (const std::string& text : texts)
                Look("remote view", text);
        }
        if (sent.staysDisabled) {
            EXPECT_EQ(TcpReply(":SYST:PASS:CEN:STAT?\r\n"), ":SYST:PASS:CEN:STAT 0\r\n") << sent.line;
        } else if (sent.enables) {
            EXPECT_EQ(TcpReply(":SYST:PASS:CEN:STAT?\r\n"), ":SYST:PASS:CEN:STAT 1\r\n") << sent.line;
        }
    }
    ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));

    // Every line refused at its first header left its error, masked; no
    // reply holds a control byte but its line end.
    const std::string errors = TakeErrorReplies();
    Look("error queue", errors);
    for (const sPasswordLine& sent : m_lines) {
        const bool refused = sent.set == "PACE" && sent.road == ROAD_SHOWN &&
                             (sent.line.rfind("*CLS;", 0) == 0 || sent.line.rfind(":BOGUS;", 0) == 0 ||
                              sent.line.find("CEN,") != std::string::npos || sent.staysDisabled);
        if (refused) {
            std::string shown = sent.shown;
            std::replace(shown.begin(), shown.end(), '\t', ' ');
            EXPECT_NE(errors.find("SYNTAX ERROR:" + cMessage::Upper(shown) + "\r\n"), std::string::npos)
                << sent.line;
        }
    }
    EXPECT_NE(errors.find("SYNTAX ERROR:INSTPW *******\r\n"), std::string::npos) << errors;
    EXPECT_NE(errors.find("SYNTAX ERROR: INSTPW\r\n"), std::string::npos) << errors;
    for (const char* overflow : {"ETHERNET RECEIVE BUFFER OVERFLOW\r\n", "RS-232 BUFFER OVERFLOW. 65535 CHARACTER LIMIT",
                                 "RS-232 BUFFER OVERFLOW. 255 CHARACTER LIMIT"})
        EXPECT_NE(errors.find(overflow), std::string::npos) << overflow;

    ASSERT_TRUE(TapWindow(2, 'e'));
    std::vector<std::string> texts;
    EXPECT_TRUE(WaitUntil([&] {
        texts = Texts(2);
        return std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
            return text.rfind("Error:Syntax error:", 0) == 0 && text.find("*******") != std::string::npos;
        });
    }));
    for (const std::string& text : texts)
        Look("error view", text);


    ASSERT_TRUE(m_host.Send("LOG_REMOTE_STOP\r\n"));
    EXPECT_EQ(TcpReply("LOG_REMOTE?\r\n").substr(1), "NO\r\n");
    const std::string log = cSandbox::ReadFile(m_sandbox.StickDir() + "/ZENTAR_REMOTE_LOG.txt");
    for (const sPasswordLine& sent : m_lines)
        if (sent.road == ROAD_SHOWN) {
            EXPECT_NE(log.find("<data>" + AsLogged(sent.shown) + "\r</data>"), std::string::npos) << sent.line << " in " << log;
        }
    EXPECT_NE(log.find("SYNTAX ERROR:*CLS;:SYST:PASS:CEN *******\r\n"), std::string::npos) << log;

    LookInEveryFile();
    EXPECT_EQ(Found(), "");
}

// A DQuartz password keyword that a backspace or a second line of one write
// leaves cut in two in the line as sent: the remote road cuts the
// write-enable prefix ("*0100EW") from the line as received, before the
// parser's backspace editing, and a serial port takes the lines of one write
// as one line; the parser reads "INSTPW" all the same. On every road, in the
// DQuartz and the native set, the code shows nowhere: the port's last
// input, the troubleshoot screen's remote view, the error queue and view,
// the log on the stick, every file of the board.
TEST_F(PasswordInRefusedLines, ADQuartzKeywordBehindABackspaceOrASecondLineIsMaskedOnEveryRoad)
{
    std::string options(66, '0');
    options[55] = '1';  // DQuartz
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.options", options));
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    StartProgram();
    ASSERT_TRUE(WaitUntil(
        [&] { return m_host.Send("LOG_REMOTE_START\r\n") && TcpReply("LOG_REMOTE?\r\n").substr(1) == "YES\r\n"; },
        std::chrono::seconds(30)));
    ASSERT_NE(Exec("CMD_APP_TROUBLESHOOT").find("ok=1"), std::string::npos);
    ASSERT_TRUE(WaitUntil([&] { return Exec("QRY_CURRENT_APP").find("text=\"7\\r\\n\"") != std::string::npos; }));
    ASSERT_TRUE(TapWindow(2, 'r'));

    enum eRoad { ROAD_TCP, ROAD_RS232, ROAD_USB, ROAD_GPIB };
    const struct {
        eRoad road;
        int source;         // the port's remote port index
        const char* label;  // of its lines in the remote view
    } roads[] = {{ROAD_TCP, 6, "ENET"}, {ROAD_RS232, 4, "RS232"}, {ROAD_USB, 5, "USB"}, {ROAD_GPIB, 2, "GPIB"}};
    // As the last input and the remote view show them: edited, the line
    // ends gone, what follows the keyword masked to the line end.
    const struct {
        const char* spelling;
        const char* shown;
        bool serialWrite;  // lines of one write, which only a serial port takes as one
    } forms[] = {
        {"*0100EW\b\bIN*0200STPW # EW", "*0100IN*0200STPW #***", false},
        {"*0100EW\b\b\b\b\b\b\bIN*0200STPW #", "IN*0200STPW #", false},
        {"UNITS?X\r\nIN*0200STPW # EW", "UNITS?XIN*0200STPW #***", true},
    };
    for (const char* set : {"RWS", "ZENTAR"}) {
        ASSERT_TRUE(m_host.Send(std::string("CMDSET ") + set + "\r\n"));
        for (const auto& road : roads)
            for (const auto& form : forms) {
                if (form.serialWrite && (road.road == ROAD_TCP || road.road == ROAD_GPIB))
                    continue;
                const sPasswordLine& sent = Add(set, form.spelling, form.shown);
                const std::string bytes = sent.line + "\r\n";
                const bool written = road.road == ROAD_TCP     ? m_host.Send(bytes)
                                     : road.road == ROAD_RS232 ? m_rs232->Send(bytes)
                                     : road.road == ROAD_USB   ? m_usb->Send(bytes)
                                                               : board.Ok("line " + EscapeBytes(bytes));
                ASSERT_TRUE(written) << sent.line << " on " << road.label;
                // The remote view takes the port's last input at the next
                // reading: masked, or, were it not, with the code.
                const std::string received = std::string(road.label) + " RECV:";
                std::vector<std::string> texts;
                const auto shows = [&] {
                    return std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
                        return text == received + sent.shown || (text.rfind(received, 0) == 0 && text.find(sent.code) != std::string::npos);
                    });
                };
                EXPECT_TRUE(WaitUntil([&] {
                    texts = Texts(2);
                    return shows();
                })) << sent.line << " on " << road.label;
                EXPECT_NE(std::find(texts.begin(), texts.end(), received + sent.shown), texts.end())
                    << sent.line << " on " << road.label;
                for (const std::string& text : texts)
                    Look(std::string("remote view ") + road.label, text);
                Look(std::string("last input ") + road.label,
                     Exec("--source " + std::to_string(road.source) + " QRY_LAST_INPUT"));
            }
    }
    ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));

    // Each line is refused: its error quotes the last input, or the keyword
    // the DQuartz parser read.
    const std::string errors = TakeErrorReplies();
    Look("error queue", errors);
    EXPECT_NE(errors.find("SYNTAX ERROR:INSTPW\r\n"), std::string::npos) << errors;
    ASSERT_TRUE(TapWindow(2, 'e'));
    std::vector<std::string> texts;
    EXPECT_TRUE(WaitUntil([&] {
        texts = Texts(2);
        return std::any_of(texts.begin(), texts.end(),
                           [](const std::string& text) { return text.rfind("Error:Syntax error:", 0) == 0; });
    }));
    for (const std::string& text : texts)
        Look("error view", text);

    ASSERT_TRUE(m_host.Send("LOG_REMOTE_STOP\r\n"));
    EXPECT_EQ(TcpReply("LOG_REMOTE?\r\n").substr(1), "NO\r\n");
    const std::string log = cSandbox::ReadFile(m_sandbox.StickDir() + "/ZENTAR_REMOTE_LOG.txt");
    EXPECT_NE(log.find("<data>*0100IN*0200STPW "), std::string::npos) << log;
    LookInEveryFile();
    EXPECT_EQ(Found(), "");
}
