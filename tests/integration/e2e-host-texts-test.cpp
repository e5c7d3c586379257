// End to end, texts a host sets that come back in replies: a serial number,
// an asset tag, a deviation, a sequence's label, notes and steps and a user
// unit's name with control bytes are refused, and those a card already
// holds are answered with a blank for each control byte, by every query
// that carries it, in every command set, on TCP, RS-232, the USB device
// port and GPIB, through the remote manager's own replies, the parsers'
// replies and the repeat. The stick's remote-traffic log holds no control
// byte but its line ends, and no calibration-enable code a serial host's
// write split over its lines.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/gpib-sim.h"
#include "support/remote-host.h"
#include "support/wait.h"
#include "tools/common/text-escape.h"
#include "utility/poweron.h"

namespace {

// The serial number a card holds (8 bytes, its setting's width), and as
// every reply shows it.
const std::string kKeptSerial = "K\x01\x07\t\x1b\x7f\x1fZ";
const std::string kShownSerial = "K      Z";

// Whether a reply holds a control byte but its line end (CR LF, or LF on
// the GPIB board for SCPI).
bool HasControlByteBeforeLineEnd(const std::string& reply)
{
    std::string text = reply;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return std::any_of(text.begin(), text.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) == 0x7F;
    });
}

class HostTextReplies : public RemoteHost {
protected:
    HostTextReplies() : RemoteHost({"--stick"}) {}

    // The controller's line on the board, then its reply once the
    // controller listens (the board's reply number n); what came, escaped,
    // when nothing did.
    std::string GpibReply(cGpibSim& board, const std::string& line)
    {
        if (!board.Ok("line " + EscapeBytes(line)))
            return "board refused the line";
        // The controller listens once the instrument has read the line (the
        // message-available bit clear): a talk request before it would be
        // answered with the standard reading.
        const auto taken = [&board] {
            const std::string status = board.Control("status");
            return status.size() > 3 && (std::stoul(status.substr(3), nullptr, 16) & 0x10) == 0;
        };
        const std::string count = "OK " + std::to_string(m_gpibReplies + 1);
        if (!WaitUntil(taken, std::chrono::seconds(20)) || !board.Ok("output-ready on") ||
            !WaitUntil([&] { return board.Control("delivered") == count; }, std::chrono::seconds(20)))
            return "no reply";
        const std::string delivered = board.Control("delivered " + std::to_string(m_gpibReplies++));
        std::string bytes;
        return delivered.rfind("OK ", 0) == 0 && UnescapeBytes(delivered.substr(3), bytes) ? bytes : delivered;
    }

    int m_gpibReplies = 0;
};

} // namespace

TEST_F(HostTextReplies, AControlByteOfAKeptTextIsAnsweredAsABlankAndAHostCannotSetOne)
{
    std::string options(66, '0');
    options[55] = '1';  // DQuartz
    options[63] = '1';  // the PACE emulation
    ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/.options", options));
    // A card written before these texts were checked: the serial number,
    // the asset tag and the deviation in the settings, the first sequence's
    // label and notes in its file.
    {
        const std::string path = SettingsFolder() + "/.poweron";
        std::string image = cSandbox::ReadFile(path);
        for (int setting : {SETTING_INSTRUMENT_SERIAL_NUMBER, SETTING_ASSET_TAG, SETTING_DEVIATION}) {
            const int address = cPowerOn::GetAddress(setting, 0);
            ASSERT_GE(address, 0);
            image.resize(std::max(image.size(), static_cast<size_t>(address) + kKeptSerial.size() + 1), '\0');
            image.replace(static_cast<size_t>(address), kKeptSerial.size(), kKeptSerial);
        }
        ASSERT_TRUE(cSandbox::WriteFile(path, image));
        ASSERT_EQ(mkdir((SettingsFolder() + "/seq").c_str(), 0700), 0);
        ASSERT_TRUE(cSandbox::WriteFile(SettingsFolder() + "/seq/seq0.txt",
                                        "ZENTAR TEST PROCEDURE FILE V1.0\r\nSEQLABEL " + kKeptSerial + "\r\nSEQNOTES " +
                                            kKeptSerial + "\r\n"));
    }
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    Start();

    // Every query whose reply carries a host's text, by command set: the
    // serial number in the remote manager's own "*IDN?" in every set and in
    // the parsers' replies, and the native set's texts. A sequence's texts
    // are 16-bit texts, which send a character they cannot say as '?'.
    const std::string sequenceText = "K??????Z";
    struct sQuery {
        std::string line;
        std::string shown;
    };
    const struct {
        const char* set;
        std::vector<sQuery> queries;
    } sets[] = {
        {"ZENTAR",
         {{"*IDN?", kShownSerial},
          {"ID?", kShownSerial},
          {"_TMQ7 ID?", kShownSerial},
          {"ASSET_TAG?", kShownSerial},
          {"DEVIATION?", kShownSerial},
          {"SEQLABEL?", sequenceText},
          {"SEQNOTES?", sequenceText}}},
        {"SCPI", {{"*IDN?", kShownSerial}, {":*IDN?", kShownSerial}}},
        {"PACE", {{"*IDN?", kShownSerial}, {":INST:SN?", kShownSerial}}},
        {"RWS", {{"*IDN?", kShownSerial}}},
    };
    enum eRoad { ROAD_TCP, ROAD_RS232, ROAD_USB, ROAD_GPIB };
    const char* const roadNames[] = {"TCP", "RS-232", "USB", "GPIB"};
    for (const auto& set : sets) {
        ASSERT_TRUE(m_host.Send(std::string("CMDSET ") + set.set + "\r\n"));
        for (const sQuery& query : set.queries)
            for (eRoad road : {ROAD_TCP, ROAD_RS232, ROAD_USB, ROAD_GPIB}) {
                const std::string line = query.line + "\r\n";
                const std::string reply = road == ROAD_TCP     ? TcpReply(line)
                                          : road == ROAD_RS232 ? LineReply(*m_rs232, line)
                                          : road == ROAD_USB   ? LineReply(*m_usb, line)
                                                               : GpibReply(board, line);
                const std::string what = std::string(set.set) + " " + query.line + " on " + roadNames[road] + ": ";
                EXPECT_NE(reply.find(query.shown), std::string::npos) << what << EscapeBytes(reply);
                EXPECT_FALSE(HasControlByteBeforeLineEnd(reply)) << what << EscapeBytes(reply);
            }
    }
    ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));

    // The repeat sends the last query's reply again and again.
    ASSERT_NE(TcpReply("ID?\r\n").find(kShownSerial), std::string::npos);
    ASSERT_TRUE(m_host.Send("REPEAT\r\n"));
    for (int repeat = 0; repeat < 2; ++repeat) {
        const std::string reply = NextTcpLine();
        EXPECT_NE(reply.find(kShownSerial), std::string::npos) << EscapeBytes(reply);
        EXPECT_FALSE(HasControlByteBeforeLineEnd(reply)) << EscapeBytes(reply);
    }
    ASSERT_TRUE(m_host.Send("STOP\r\n"));
    ASSERT_TRUE(m_host.Send("CMDSET?\r\n"));
    EXPECT_TRUE(WaitUntil([&] { return NextTcpLine() == " ZENTAR\r\n"; }));

    // A serial number with a control byte is refused with a parameter
    // error, and the one kept stays; one without is taken.
    for (const std::string& refused : {std::string("K\x01\x02\x07\t\x0b\x0c\x1b\x1f\x7fZ"), std::string("N\0UL\0", 5),
                                       std::string("\x1b[2J\x1b]0;T\x07"), std::string("4711\x1b")}) {
        const std::string error = TcpErrorAfter("INSTSN " + refused + "\r\n");
        EXPECT_EQ(error.rfind(" PARAMETER ERROR: INSTSN ", 0), 0u) << EscapeBytes(refused) << ": " << EscapeBytes(error);
        EXPECT_FALSE(HasControlByteBeforeLineEnd(error)) << EscapeBytes(error);
        const std::string identity = TcpReply("*IDN?\r\n");
        EXPECT_EQ(identity, " ZENTAR,KTR4700," + kShownSerial + ",1.29.0\r\n") << EscapeBytes(refused);
    }
    EXPECT_EQ(TcpErrorAfter("INSTSN 41KTR470\r\n"), " NO ERROR OCCURRED\r\n");
    EXPECT_EQ(TcpReply("*IDN?\r\n"), " ZENTAR,KTR4700,41KTR470,1.29.0\r\n");

    // Every other text a host leaves to be kept: refused with a control
    // byte, with the set's error, on every road; the kept one stays. The
    // remote-traffic log runs meanwhile.
    // The instrument takes the stick as mounted a second after its start.
    ASSERT_TRUE(WaitUntil(
        [&] { return m_host.Send("LOG_REMOTE_START\r\n") && TcpReply("LOG_REMOTE?\r\n").substr(1) == "YES\r\n"; },
        std::chrono::seconds(30)));
    for (int error = 0; error < 200 && TcpReply("ERRORNO?\r\n") != " NO ERROR OCCURRED\r\n"; ++error) {
    }
    const struct {
        const char* keyword;
        const char* query;
    } texts[] = {
        {"ASSET_TAG", "ASSET_TAG?"}, {"DEVIATION", "DEVIATION?"}, {"SEQLABEL", "SEQLABEL?"},
        {"SEQNOTES", "SEQNOTES?"},   {"SEQCMD UNITS", "SEQSTEP?"},
    };
    const std::string escapes[] = {std::string("AT\x01\x07\x1b[2J"), std::string("SL\x01\x1b]0;T\x07W"),
                                   std::string("KPA\x01\x1b[2J"), std::string("X\x7f")};
    for (const auto& text : texts)
        for (const std::string& escape : escapes) {
            const std::string line = std::string(text.keyword) + " " + escape + "\r\n";
            const std::string kept = TcpReply(text.query + std::string("\r\n"));
            // The set's error: a parameter error, or the one the step's
            // own keyword records.
            EXPECT_NE(ErrorOf(*m_rs232, line), " NO ERROR OCCURRED\r\n") << EscapeBytes(line);
            const std::string error = TcpErrorAfter(line);
            EXPECT_NE(error, " NO ERROR OCCURRED\r\n") << EscapeBytes(line);
            EXPECT_FALSE(HasControlByteBeforeLineEnd(error)) << EscapeBytes(error);
            EXPECT_EQ(TcpReply(text.query + std::string("\r\n")), kept) << EscapeBytes(line);
        }
    // A user unit's name, in the PACE set.
    ASSERT_TRUE(m_host.Send("CMDSET PACE\r\n"));
    ASSERT_TRUE(m_host.Send(":UNIT:PRES:DEF2 \"U\x1b[2J\",1.5\r\n"));
    EXPECT_NE(TcpReply(":SYST:ERR?\r\n"), ":SYST:ERR 0, NO ERROR\r\n");
    EXPECT_EQ(TcpReply(":SYST:ERR?\r\n"), ":SYST:ERR 0, NO ERROR\r\n");

    // A calibration-enable code a serial host's one write puts after its
    // header's line end, or splits the header with: masked in the log and in
    // what the instrument keeps of the line (the texts of its errors). Each
    // write is a syntax error: its text waits in the queue for the native
    // error query.
    const struct {
        cPty* port;
        const char* write;
        const char* code;
    } passes[] = {
        {m_rs232.get(), ":SYST:PASS:CEN \n4958263\n", "4958263"},
        {m_usb.get(), ":SYST:PASS:CEN \n4958263\n", "4958263"},
        {m_rs232.get(), ":SYST:PASS:CEN\r\n9701811\r\n", "9701811"},
        {m_rs232.get(), ":SYST:PASS:C\nEN 9701812\n", "9701812"},
        {m_usb.get(), ":SYST:PAS\nS:CEN 9701813\n", "9701813"},
    };
    for (const auto& pass : passes) {
        ASSERT_TRUE(pass.port->Send(pass.write)) << EscapeBytes(pass.write);
        // Read by the program, then taken as a line within the passes of
        // the queries after it.
        ASSERT_TRUE(cPty::WaitFor([&] { return pass.port->Pending() == 0; }));
        for (int pace = 0; pace < 3; ++pace)
            EXPECT_EQ(TcpReply(":SYST:PASS:CEN:STAT?\r\n"), ":SYST:PASS:CEN:STAT 0\r\n");
    }
    ASSERT_TRUE(m_host.Send("CMDSET ZENTAR\r\n"));
    std::vector<std::string> kept;
    for (std::string text; (text = TcpReply("ERROR?\r\n")) != " NO ERROR OCCURRED\r\n" && kept.size() < 20;)
        kept.push_back(text);
    EXPECT_FALSE(kept.empty());
    ASSERT_TRUE(m_host.Send("LOG_REMOTE_STOP\r\n"));
    ASSERT_EQ(TcpReply("LOG_REMOTE?\r\n"), " NO\r\n");
    const std::string log = cSandbox::ReadFile(m_sandbox.StickDir() + "/ZENTAR_REMOTE_LOG.txt");
    ASSERT_NE(log.find("ASSET_TAG AT"), std::string::npos);
    for (const auto& pass : passes) {
        EXPECT_EQ(log.find(pass.code), std::string::npos) << pass.code;
        for (const std::string& text : kept)
            EXPECT_EQ(text.find(pass.code), std::string::npos) << pass.code << " in " << EscapeBytes(text);
    }
    std::string withoutLineEnds = log;
    withoutLineEnds.erase(std::remove_if(withoutLineEnds.begin(), withoutLineEnds.end(),
                                         [](char ch) { return ch == '\r' || ch == '\n'; }),
                          withoutLineEnds.end());
    EXPECT_FALSE(HasControlByteBeforeLineEnd(withoutLineEnds)) << EscapeBytes(withoutLineEnds);
}
