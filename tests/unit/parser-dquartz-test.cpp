// The DQuartz parser: lines into keywords, parameters and channel moves,
// against a per-channel QRY_PRESENT and a recording CMD_CHAN on the real bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-internal.h"
#include "command/parser-dquartz.h"
#include "support/recording-bus.h"
#include "support/sensor-presence.h"

namespace {

// Joins the parser to a recording bus and a presence table. Parsing an addressed line asks whether
// the channel is present and then sends CMD_CHAN, so both effects can be read back after Parse
// without executing the queued command.
class DQuartzParser : public ::testing::Test {
protected:
    void SetUp() override
    {
        cError::ClearAll();
        m_bus.Answer(CMD_CHAN, "");
        // Channel 2 is left out on purpose: the lines addressed to *0300 need an absent channel.
        for (int channel : {kChannelA, kChannelB, kChannelBarometric, kChannelComputed})
            m_presence.Set(channel, true);
    }
    void TearDown() override
    {
        cCommand::DeleteInstance();
        cError::ClearAll();
    }

    // The channels CMD_CHAN was given, with their names.
    std::vector<std::string> ChannelMoves() const
    {
        std::vector<std::string> moves;
        // Name and number are joined so that one string checks both: "BARO" sent with channel 3
        // gives "BARO3".
        for (const cMessage& call : m_bus.CallsOf(CMD_CHAN))
            moves.push_back(call.GetParam() + std::to_string(call.GetChannel()));
        return moves;
    }

    // Members are built in this order and destroyed in reverse, so the bus and the presence table
    // exist before the parser and outlive it.
    cRecordingBus m_bus;
    cSensorPresence m_presence;
    cDQuartzParser m_parser;
};

} // namespace

TEST_F(DQuartzParser, LinesIntoKeywordsParametersAndChannels)
{
    constexpr int kNone = -1;
    // Each row is one line and all its effects. In "*0500un=2" the address selects channel 3, the
    // keyword matches in lower case and "2" is the parameter. In "uf = 2.5, x" the blanks around
    // "=" go, the inner one stays and the text becomes upper case. A backspace takes back the
    // character before it and does nothing at the start, so "Q\bP\b\bSN" reads as SN. *9900 asks
    // for no channel, yet PT is a syntax error without it.
    const struct {
        const char* line;
        // True does not mean that a command was queued: an unknown keyword returns true with a
        // pushed error, while an absent channel returns false and pushes none.
        bool result;
        // An absent channel is listed here but not in moves, since it is asked about and then not
        // selected.
        std::vector<int> asked;            // QRY_PRESENT, by channel
        std::vector<std::string> moves;    // CMD_CHAN: name and channel
        int id;                            // queued command (kNone: nothing)
        // Compared just for CMD_PARSER_SPECIFIC; the command set rows carry a 0 that is not looked
        // at.
        int code;                          // its parser code
        const char* param;
        const char* pushed;                // the pending error ("": none)
    } cases[] = {
        {"*0100P3\r\n", true, {0}, {"A0"}, CMD_PARSER_SPECIFIC, DQUARTZ_READ_PRESSURE, "", ""},
        {"P3*0200\r\n", true, {1}, {"B1"}, CMD_PARSER_SPECIFIC, DQUARTZ_READ_PRESSURE, "", ""},
        {"*0500un=2\r\n", true, {3}, {"BARO3"}, CMD_PARSER_SPECIFIC, DQUARTZ_UNITS, "2", ""},
        {"*0400PR\r\n", true, {4}, {"D4"}, CMD_PARSER_SPECIFIC, DQUARTZ_PERIOD, "", ""},
        // Addresses apply in table order, whatever their order in the line;
        // an absent channel refuses the line after the earlier moves.
        {"*0200*0100P3\r\n", true, {0, 1}, {"A0", "B1"}, CMD_PARSER_SPECIFIC, DQUARTZ_READ_PRESSURE, "", ""},
        {"*0300*0100P3\r\n", false, {0, 2}, {"A0"}, kNone, 0, "", ""},
        {"*0300P3\r\n", false, {2}, {}, kNone, 0, "", ""},
        // The keyword starts where the first non-separator stood.
        {"  *0100P3\r\n", true, {0}, {"A0"}, CMD_PARSER_SPECIFIC, DQUARTZ_READ_PRESSURE, "", ""},
        {"*0100", true, {0}, {"A0"}, CMD_PARSER_SPECIFIC, DQUARTZ_NOTHING, "", ""},
        {"*0100PR=0100\r\n", true, {0}, {"A0"}, CMD_PARSER_SPECIFIC, DQUARTZ_PERIOD, "0100", ""},
        {"uf = 2.5, x\r\n", true, {}, {}, CMD_PARSER_SPECIFIC, DQUARTZ_USER_FACTOR, "2.5, X", ""},
        {"\r\n\nSN\r\n", true, {}, {}, CMD_PARSER_SPECIFIC, DQUARTZ_SERIAL_NUMBER, "", ""},
        {"Q\bP\b\bSN\r\n", true, {}, {}, CMD_PARSER_SPECIFIC, DQUARTZ_SERIAL_NUMBER, "", ""},
        {"*9900PT=E\r\n", true, {}, {}, CMD_PARSER_SPECIFIC, DQUARTZ_PARITY, "E", ""},
        {"*9900BR\r\n", true, {}, {}, CMD_PARSER_SPECIFIC, DQUARTZ_BAUD, "", ""},
        {"*0100CMDSET?\r\n", true, {0}, {"A0"}, QRY_CMDSET, 0, "", ""},
        {"*0100CMDSET SCPI\r\n", true, {0}, {"A0"}, CMD_CMDSET, 0, "SCPI", ""},
        {"XX 5\r\n", true, {}, {}, kNone, 0, "", "Syntax error:XX"},
        {"PT=E\r\n", true, {}, {}, kNone, 0, "", "Syntax error:PT"},
        {" \t \r\n", true, {}, {}, kNone, 0, "", ""},
        {"\r\n", true, {}, {}, kNone, 0, "", ""},
    };
    for (const auto& c : cases) {
        // One parser serves all rows, so the records of the row before are emptied first;
        // otherwise its questions, moves and errors would count for this line.
        m_presence.Clear();
        m_bus.Clear();
        cError::ClearAll();
        cMessage message;
        // A line without a parameter must queue an empty one, so this old text would show up if
        // Parse let it through.
        message.SetParam("left over");
        EXPECT_EQ(m_parser.Parse(c.line, message, 0), c.result) << c.line;
        EXPECT_EQ(m_presence.Asked(), c.asked) << c.line;
        EXPECT_EQ(ChannelMoves(), c.moves) << c.line;
        if (c.id == kNone) {
            EXPECT_FALSE(m_parser.HasMessage()) << c.line;
        } else {
            // Fatal, because the lines below take a message from the queue and need one to be
            // there.
            ASSERT_TRUE(m_parser.HasMessage()) << c.line;
            // Taking the message also removes it from the queue, which is why HasMessage must be
            // false further down: a line queues at most one command here.
            const cMessage& queued = m_parser.NextMessage();
            EXPECT_EQ(queued.GetCommand(), c.id) << c.line;
            if (c.id == CMD_PARSER_SPECIFIC) {
                EXPECT_EQ(queued.GetParserCode(), c.code) << c.line;
            } else {
                // The shared command set commands must ask for no unit conversion.
                EXPECT_EQ(queued.GetUnitsFrom(), kUnitsNoConversion) << c.line;
                EXPECT_EQ(queued.GetUnitsTo(), kUnitsNoConversion) << c.line;
            }
            EXPECT_EQ(queued.GetParam(), c.param) << c.line;
            EXPECT_FALSE(m_parser.HasMessage()) << c.line;
        }
        if (c.pushed[0] != '\0') {
            ASSERT_EQ(cError::Count(), 1u) << c.line;
            EXPECT_EQ(cError::PeekCode(), ERR_SYNTAX) << c.line;
            EXPECT_EQ(cError::PeekMessage(), c.pushed) << c.line;
        } else {
            // This also covers the lines refused for an absent channel and the blank ones, which
            // leave nothing in the shared error queue.
            EXPECT_FALSE(cError::HasErrors()) << c.line;
        }
    }
    EXPECT_EQ(m_parser.GetDialect(), 0);
}

TEST_F(DQuartzParser, TheLastAddressedChannelTravelsWithTheQueuedMessage)
{
    cMessage message;
    // The line ends with *0200, but addresses apply in table order: channel 1 is selected first
    // and channel 3 last, so the message carries channel 3.
    ASSERT_TRUE(m_parser.Parse("P3*0500*0200\r\n", message, 0));
    EXPECT_EQ(ChannelMoves(), (std::vector<std::string>{"B1", "BARO3"}));
    EXPECT_EQ(m_parser.NextMessage().GetChannel(), kChannelBarometric);
}

TEST_F(DQuartzParser, BlanksOnlyAreRecordedButNotPushed)
{
    cMessage message;
    ASSERT_TRUE(m_parser.Parse("  \t\r\n", message, 0));
    // There are two places for an error: the parser's own record, which gets the syntax error, and
    // the shared queue, which stays empty. Parse still returns true.
    EXPECT_EQ(m_parser.GetError().GetCode(), ERR_SYNTAX);
    EXPECT_EQ(m_parser.GetError().Current().message, "Only whitespace");
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(DQuartzParser, ResponseTextNamesOnlyTheCommandSetKeywords)
{
    EXPECT_EQ(m_parser.ResponseText(CMD_CMDSET), "CMDSET");
    EXPECT_EQ(m_parser.ResponseText(QRY_CMDSET), "CMDSET?");
    // Other ids give an empty text, not an error, and that includes the parser's own commands.
    for (int id : {QRY_STD, QRY_PRESSURE, CMD_UNITS, CMD_PARSER_SPECIFIC})
        EXPECT_EQ(m_parser.ResponseText(id), "") << id;
}

TEST_F(DQuartzParser, TheDefaultReadingIsTheStandardReadingUnconverted)
{
    m_bus.Answer(QRY_STD, "1.4696E+01");
    cMessage message;
    message.SetSource(SOURCE_GPIB);
    // The units and the format set here must not reach the bus: the request goes out with no
    // conversion and FORMAT_EXP_5, and the answer comes back unchanged.
    message.SetUnitsTo(88);
    message.SetNumericFormat(FORMAT_FIXED_3);
    EXPECT_EQ(m_parser.DefaultReading(message)->GetText(), "1.4696E+01");
    ASSERT_EQ(m_bus.CallsOf(QRY_STD).size(), 1u);
    EXPECT_EQ(m_bus.CallsOf(QRY_STD)[0].GetUnitsTo(), kUnitsNoConversion);
    EXPECT_EQ(m_bus.CallsOf(QRY_STD)[0].GetNumericFormat(), FORMAT_EXP_5);
}

TEST_F(DQuartzParser, CustomCommandsRunThroughTheParser)
{
    m_bus.Answer(CMD_REMSTOP, "");
    m_bus.Answer(QRY_MSSN, "K123456");
    cMessage message;
    ASSERT_TRUE(m_parser.Parse("SN\r\n", message, 0));
    // The queued message is copied, so Execute works on the test's own object and not on the
    // parser's.
    cMessage queued = m_parser.NextMessage();
    // The bus supplies the bare number and the parser puts the keyword in front: "K123456" becomes
    // "SN=K123456".
    EXPECT_EQ(m_parser.Execute(queued)->GetText(), "SN=K123456");
}
