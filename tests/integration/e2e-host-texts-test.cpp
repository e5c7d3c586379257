// End to end, texts a host sets that come back in replies: a serial number
// with control bytes is refused, and one a card already holds, like the
// texts the native set keeps as sent, is answered with a blank for each
// control byte, by every query that carries it, in every command set, on
// TCP, RS-232, the USB device port and GPIB, through the remote manager's
// own replies, the parsers' replies and the repeat.
#include <gtest/gtest.h>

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
    // A card written before serial numbers were checked.
    {
        const std::string path = SettingsFolder() + "/.poweron";
        std::string image = cSandbox::ReadFile(path);
        const int address = cPowerOn::GetAddress(SETTING_INSTRUMENT_SERIAL_NUMBER, 0);
        ASSERT_GE(address, 0);
        image.resize(std::max(image.size(), static_cast<size_t>(address) + kKeptSerial.size() + 1), '\0');
        image.replace(static_cast<size_t>(address), kKeptSerial.size(), kKeptSerial);
        ASSERT_TRUE(cSandbox::WriteFile(path, image));
    }
    cGpibSim board(m_sandbox.Root());
    ASSERT_TRUE(board.Ready());
    Start();
    // Texts a host sets as sent, control bytes and all.
    for (const char* keyword : {"ASSET_TAG", "SEQLABEL", "SEQNOTES", "DEVIATION"})
        ASSERT_TRUE(m_host.Send(std::string(keyword) + " " + kKeptSerial + "\r\n")) << keyword;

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
}
