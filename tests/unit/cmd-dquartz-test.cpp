// The DQuartz command set: conversion of parser codes and the eleven
// handlers against recording handlers on the real bus and the real unit
// selections.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/cmd-dquartz.h"
#include "command/cmd-internal.h"
#include "support/recording-bus.h"
#include "utility/units.h"

namespace {

// Runs the DQuartz handlers of m_set on requests built by Run and compares the reply, the commands
// that reached the bus and the request as the handler left it. The recording bus answers with
// texts set beforehand, so a reply such as BR=19200 shows how a handler turns an answer into
// protocol text. Units, errors and the command instance are shared by the whole process, so SetUp
// puts them in a known state and TearDown clears them again. Each test gets a fresh fixture, while
// the runs within one test share m_set and whatever it remembers.
class DQuartzCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        cError::ClearAll();
        // The default unit is bar, which tests rely on without selecting it: a units query on an
        // untouched channel answers UN=3.
        InitUnitsDefaults();
        // Flagged queries keep their values, formatted as the request asks.
        cCommand::SetUnitServices({[](int, int, int, double value) { return value; }, [](int, int) { return 0; }});
        for (int id : {CMD_REMSTOP, CMD_REMREPEAT, CMD_RES, CMD_USER1B, CMD_USER1S, CMD_SBAUD, CMD_SDATA, CMD_SPARITY,
                       CMD_SSTOP})
            m_bus.Answer(id, "");
        // The unit command selects the unit it is given, as the sensor
        // manager does; the empty keyword it refuses.
        m_bus.Answer(CMD_UNITS, "", true, [](cMessage& message) {
            // The recorded answer alone selects nothing. Without this call the channel would keep
            // its old unit after a CMD_UNITS, and a later look at the selection would not see the
            // change.
            SetUnitFromKeyword(message.GetChannel(), 0, message.GetParam().c_str());
        });
    }
    void TearDown() override
    {
        // The unit selections outlive the fixture, so a unit chosen by a test here would otherwise
        // still be active in the next one.
        InitUnitsDefaults();
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
        cError::ClearAll();
    }

    // Runs the handler of a code with a request from the Ethernet port.
    cResponse Run(int code, const std::string& param = "", int channel = kChannelA)
    {
        // Handlers write units and numeric format into the request. Starting from a blank message
        // keeps those of an earlier run from showing up in the checks of this one.
        m_request = cMessage();
        m_request.SetSource(SOURCE_ETHERNET);
        m_request.SetChannel(channel);
        m_request.SetParam(param);
        m_request.SetParserCode(code);
        m_request.SetCommand(CMD_PARSER_SPECIFIC);
        // The response is copied out, so a test can hold it across a later Run. The request is
        // passed as the member itself, which lets tests inspect what the handler changed in it.
        return *m_set.Execute(m_request);
    }

    // The ids run by the last handler, its stop of the repeat left out.
    std::vector<int> IdsAfterStop() const
    {
        // Just one leading stop is removed. A second CMD_REMSTOP, or one that comes later, stays
        // in the list and makes the comparison with the expected ids fail.
        std::vector<int> ids = m_bus.Ids();
        if (!ids.empty() && ids[0] == CMD_REMSTOP)
            ids.erase(ids.begin());
        return ids;
    }

    cDQuartzCommand m_set;
    cRecordingBus m_bus;
    cMessage m_request;
};

} // namespace

// One code becomes a plain bus command and the other a CMD_PARSER_SPECIFIC message that still
// carries its parser code, which Execute needs to find the handler. Both wait in one queue and
// come out in the order they were converted.
TEST_F(DQuartzCommand, ConvertQueuesTheCommandSetRowsAndTheCustomCodes)
{
    cMessage message;
    message.SetParam("RWS");
    message.SetChannel(kChannelB);
    EXPECT_TRUE(m_set.Convert(DQUARTZ_CMDSET, message));
    message.SetParam("2");
    EXPECT_TRUE(m_set.Convert(DQUARTZ_UNITS, message));
    // Code 13 has no row. It must be refused without queuing anything, which the empty queue after
    // two messages confirms.
    EXPECT_FALSE(m_set.Convert(13, message));

    const cMessage& set = m_set.NextMessage();
    EXPECT_EQ(set.GetCommand(), CMD_CMDSET);
    EXPECT_EQ(set.GetParam(), "RWS");
    EXPECT_EQ(set.GetUnitsTo(), kUnitsNoConversion);
    const cMessage& units = m_set.NextMessage();
    EXPECT_EQ(units.GetCommand(), CMD_PARSER_SPECIFIC);
    EXPECT_EQ(units.GetParserCode(), DQUARTZ_UNITS);
    EXPECT_EQ(units.GetParam(), "2");
    EXPECT_EQ(units.GetChannel(), kChannelB);
    EXPECT_FALSE(m_set.HasMessage());
    // Reading an empty queue is allowed and gives a message with CMD_NONE.
    EXPECT_EQ(m_set.NextMessage().GetCommand(), CMD_NONE);
    EXPECT_EQ(m_set.CodeOfCommand(QRY_CMDSET), DQUARTZ_CMDSET_QUERY);
    // The reverse lookup answers 0 for a command that no DQuartz code maps to.
    EXPECT_EQ(m_set.CodeOfCommand(QRY_PRESSURE), 0);
}

// DQUARTZ_CMDSET is converted straight to CMD_CMDSET and so has no custom handler. Executing it
// directly records the error on the set's own object, with code and parameter in the text, but
// leaves the pending list empty and sends nothing.
TEST_F(DQuartzCommand, ACodeWithoutAHandlerFailsAndRecordsItsOwnError)
{
    EXPECT_FALSE(Run(DQUARTZ_CMDSET, "SCPI").IsOk());
    EXPECT_EQ(m_set.GetError().GetCode(), ERR_UNASSIGNED);
    EXPECT_EQ(m_set.GetError().Current().message, "Custom command not found:11 SCPI");
    EXPECT_FALSE(cError::HasErrors());
    EXPECT_TRUE(m_bus.Calls().empty());
}

TEST_F(DQuartzCommand, EveryHandlerButTheReadingRepeatAndTheNoOpStopsTheRepeatFirst)
{
    // The loop depends on the handler codes being consecutive from DQUARTZ_NOTHING to
    // DQUARTZ_SERIAL_NUMBER.
    for (int code = DQUARTZ_NOTHING; code <= DQUARTZ_SERIAL_NUMBER; ++code) {
        m_bus.Clear();
        Run(code);
        const bool stops = code != DQUARTZ_NOTHING && code != DQUARTZ_CONTINUOUS;
        // The emptiness check comes first because the no-op records no call, and indexing an empty
        // list would be undefined. Being an ASSERT, it also guarantees that Calls()[0] exists
        // below.
        ASSERT_EQ(!m_bus.Calls().empty() && m_bus.Ids()[0] == CMD_REMSTOP, stops) << code;
        if (stops) {
            const cMessage& stop = m_bus.Calls()[0];
            EXPECT_EQ(stop.GetSource(), SOURCE_ETHERNET) << code;
            EXPECT_EQ(stop.GetUnitsTo(), kUnitsNoConversion) << code;
            EXPECT_EQ(m_bus.CallsOf(CMD_REMSTOP).size(), 1u) << code;
        }
    }
}

TEST_F(DQuartzCommand, UnitsSelectAndAnswerByTheProtocolsNumbers)
{
    // Rows are independent, since each selects its own starting unit. A whole number may be
    // written with a fraction of zero, so 2.0 selects MBAR, while .4 and 1x are refused. Several
    // units can share a number in the answer: hPa reads back as 2 like mbar, and Torr as 7 like
    // mmHg at 0 °C. A unit outside the table reads as a question mark. A refused number still
    // answers with the unit in force, so 9 on bar gives UN=3 with a failed response.
    const struct {
        unsigned shown;     // the channel's unit before
        const char* param;  // "" : no parameter
        const char* keyword;  // given to CMD_UNITS (nullptr: not run)
        const char* reply;
        bool ok = true;     // false: refused, the unit as it was
    } cases[] = {
        {UNIT_PSI, "3", "BAR", "UN=3"},
        {UNIT_BAR, "1", "PSI", "UN=1"},
        {UNIT_PSI, "0", "USER1", "UN=0"},
        {UNIT_PSI, "7", "MMHG0C", "UN=7"},
        {UNIT_PSI, "2.0", "MBAR", "UN=2"},
        {UNIT_PSI, "", nullptr, "UN=1"},
        {19, "", nullptr, "UN=2"},  // hPa
        {26, "", nullptr, "UN=7"},  // Torr
        {7, "", nullptr, "UN=?"},   // inH2O at 4 °C
        // No number of the table.
        {UNIT_BAR, "9", nullptr, "UN=3", false},
        {UNIT_BAR, "1e309", nullptr, "UN=3", false},
        {UNIT_BAR, "nan", nullptr, "UN=3", false},
        {UNIT_BAR, ".4", nullptr, "UN=3", false},  // an index is a whole number
        {UNIT_BAR, "0x1", nullptr, "UN=3", false},
        {UNIT_BAR, "-0", nullptr, "UN=3", false},
        {UNIT_BAR, "1x", nullptr, "UN=3", false},
    };
    for (const auto& c : cases) {
        // Channel B is used so that a handler working on channel A by mistake would be noticed,
        // both here and in the check after the loop.
        ASSERT_TRUE(SetUnit(kChannelB, 0, c.shown));
        m_bus.Clear();
        const cResponse reply = Run(DQUARTZ_UNITS, c.param, kChannelB);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        EXPECT_EQ(reply.GetText(), c.reply) << c.shown << " " << c.param;
        const std::vector<cMessage> units = m_bus.CallsOf(CMD_UNITS);
        if (c.keyword == nullptr) {
            EXPECT_TRUE(units.empty()) << c.shown;
        } else {
            // The count has to be asserted before units[0] is read, and it also shows that the
            // unit is sent once.
            ASSERT_EQ(units.size(), 1u) << c.param;
            EXPECT_EQ(units[0].GetParam(), c.keyword) << c.param;
            EXPECT_EQ(units[0].GetChannel(), kChannelB) << c.param;
        }
    }
    // Only the request's channel changed.
    EXPECT_EQ(GetActiveUnit(kChannelA, 0), UNIT_BAR);
}

// A period outside 1 to 16383, or no number, is refused and changes
// nothing; every period line taken sets resolution 6.
TEST_F(DQuartzCommand, ThePeriodIsKeptAndEveryPeriodLineTakenSetsResolutionSix)
{
    // The rows form a sequence, because the period is kept in m_set from one run to the next. It
    // starts at 238, and 20000 is refused and leaves it there. Then 100 is taken and the empty
    // query after it reads 100. Leading zeros are decimal, so 0100 is 100. After 16383 the refused
    // values up to 12.7 all still answer 16383, until 12.0 is taken as 12.
    const struct {
        const char* param;
        const char* reply;
        bool ok;
    } cases[] = {
        {"", "PR=238", true},        {"20000", "PR=238", false}, {"100", "PR=100", true},
        {"", "PR=100", true},        {"0100", "PR=100", true},   {"0", "PR=100", false},
        {"16383", "PR=16383", true}, {"16384", "PR=16383", false}, {"-5", "PR=16383", false},
        {"1e309", "PR=16383", false}, {"nan", "PR=16383", false}, {"0x10", "PR=16383", false},
        {"12.7", "PR=16383", false}, {"12.0", "PR=12", true},   {"1", "PR=1", true},
    };
    for (const auto& c : cases) {
        m_bus.Clear();
        const cResponse reply = Run(DQUARTZ_PERIOD, c.param);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.param;
        EXPECT_EQ(reply.GetText(), c.reply) << c.param;
        // A query without a parameter counts as a line taken and sends the resolution too. A
        // refused value must send none.
        ASSERT_EQ(m_bus.CallsOf(CMD_RES).size(), c.ok ? 1u : 0u) << c.param;
        if (c.ok) {
            EXPECT_EQ(m_bus.CallsOf(CMD_RES)[0].GetParam(), "6") << c.param;
        }
    }
}

TEST_F(DQuartzCommand, TheReadingIsThePressureInTheDisplayUnitWithoutLeadingBlanks)
{
    // The decimals are asked first because they decide the format of the pressure query. With 3
    // decimals 14.6959 becomes 14.696, padded to eight characters by two blanks, which the handler
    // has to strip.
    m_bus.Answer(QRY_DECPT, "3");
    m_bus.Answer(QRY_PRESSURE, "14.6959");  // flagged: the bus formats it, "%8.3f"
    const cResponse reply = Run(DQUARTZ_READ_PRESSURE, "", kChannelB);
    EXPECT_TRUE(reply.IsOk());
    EXPECT_EQ(reply.GetText(), "14.696");
    EXPECT_EQ(IdsAfterStop(), (std::vector<int>{QRY_DECPT, QRY_PRESSURE}));
    EXPECT_EQ(m_bus.CallsOf(QRY_PRESSURE)[0].GetChannel(), kChannelB);
    EXPECT_EQ(m_request.GetUnitsFrom(), static_cast<int>(UNIT_BASE));
    EXPECT_EQ(m_request.GetUnitsTo(), static_cast<int>(UNIT_DISPLAY0));
    EXPECT_EQ(m_request.GetNumericFormat(), FORMAT_FIXED_3);

    // The query's failure is the handler's.
    m_bus.Answer(QRY_PRESSURE, "", false);
    // The decimals are still answered here, so the failure can come only from the pressure query.
    EXPECT_FALSE(Run(DQUARTZ_READ_PRESSURE).IsOk());
}

TEST_F(DQuartzCommand, TheContinuousReadingStartsTheRepeatAndAnswersNothing)
{
    const cResponse reply = Run(DQUARTZ_CONTINUOUS, "", kChannelC);
    EXPECT_TRUE(reply.IsOk());
    EXPECT_EQ(reply.GetText(), "");
    // The full id list is compared, not the one without the stop, because a stop sent here would
    // be wrong as well.
    EXPECT_EQ(m_bus.Ids(), (std::vector<int>{CMD_REMREPEAT}));
    EXPECT_EQ(m_bus.Calls()[0].GetSource(), SOURCE_ETHERNET);
    EXPECT_EQ(m_bus.Calls()[0].GetUnitsTo(), kUnitsNoConversion);

    m_bus.Answer(CMD_REMREPEAT, "", false);
    EXPECT_FALSE(Run(DQUARTZ_CONTINUOUS).IsOk());
}

TEST_F(DQuartzCommand, TheSerialFormatByLetterAnsweredAsThePortsReadBack)
{
    // Letters E and O go with seven data bits and N with eight, and each sets one stop bit. The
    // answer comes from the port's settings and not from the letter: X sets nothing and still
    // answers PT=E because the port reads 7 and EVEN. Settings that cannot be recognised, the
    // question marks, are answered as O.
    const struct {
        const char* param;
        std::vector<std::string> set;  // data bits, parity, stop bits
        const char* dataBits;          // QRY_SDATA
        const char* parity;            // QRY_SPARITY
        const char* reply;
    } cases[] = {
        {"E", {"7", "EVEN", "1"}, "7", "EVEN", "PT=E"},
        {"O", {"7", "ODD", "1"}, "7", "ODD", "PT=O"},
        {"N", {"8", "NONE", "1"}, "8", "NONE", "PT=N"},
        {"X", {}, "7", "EVEN", "PT=E"},
        {"", {}, "?", "?", "PT=O"},
    };
    for (const auto& c : cases) {
        m_bus.Answer(QRY_SDATA, c.dataBits);
        m_bus.Answer(QRY_SPARITY, c.parity);
        // Clear drops the recorded calls but keeps the answers, so it can follow the Answer calls.
        m_bus.Clear();
        const cResponse reply = Run(DQUARTZ_PARITY, c.param);
        EXPECT_TRUE(reply.IsOk()) << c.param;
        EXPECT_EQ(reply.GetText(), c.reply) << c.param;
        std::vector<std::string> set;
        std::vector<int> ids;
        for (const cMessage& call : m_bus.Calls())
            if (call.GetCommand() < QRY_START && call.GetCommand() != CMD_REMSTOP) {
                set.push_back(call.GetParam());
                ids.push_back(call.GetCommand());
                EXPECT_EQ(call.GetSource(), SOURCE_ETHERNET) << c.param;
            }
        EXPECT_EQ(set, c.set) << c.param;
        // For a row that sets nothing, the comparison above has already shown that no setting
        // command was sent.
        if (!set.empty()) {
            EXPECT_EQ(ids, (std::vector<int>{CMD_SDATA, CMD_SPARITY, CMD_SSTOP})) << c.param;
        }
    }
}

TEST_F(DQuartzCommand, UserFactorBaudAndModuleValues)
{
    m_bus.Answer(QRY_USER1S, "2.5000000");
    m_bus.Answer(QRY_SBAUD, "19200");
    m_bus.Answer(QRY_MSZERO, "0.0012000");
    m_bus.Answer(QRY_MSPAN, "1.0001000");
    m_bus.Answer(QRY_MSSN, "K1234");
    // A user factor has to be finite and above zero. Setting one first fixes the base unit and
    // then sends the scale, and an empty parameter still sets the base before reading the factor
    // back. Refused factors touch neither. A baud rate of 0 is accepted but sets nothing, while
    // 0x4B00 is refused although it equals 19200 in hexadecimal. In each case the reply is built
    // from the value read back.
    const struct {
        int code;
        const char* param;
        std::vector<int> ids;  // after the stop of the repeat
        int format;            // the request's numeric format afterwards
        const char* reply;
        bool ok = true;        // false: the value refused
    } cases[] = {
        {DQUARTZ_USER_FACTOR, "2.5", {CMD_USER1B, CMD_USER1S, QRY_USER1S}, FORMAT_FIXED_7, "UF=2.5000000"},
        {DQUARTZ_USER_FACTOR, "", {CMD_USER1B, QRY_USER1S}, FORMAT_FIXED_7, "UF=2.5000000"},
        {DQUARTZ_USER_FACTOR, "0", {QRY_USER1S}, FORMAT_FIXED_7, "UF=2.5000000", false},
        {DQUARTZ_USER_FACTOR, "-2", {QRY_USER1S}, FORMAT_FIXED_7, "UF=2.5000000", false},
        {DQUARTZ_USER_FACTOR, "1e309", {QRY_USER1S}, FORMAT_FIXED_7, "UF=2.5000000", false},
        {DQUARTZ_USER_FACTOR, "inf", {QRY_USER1S}, FORMAT_FIXED_7, "UF=2.5000000", false},
        {DQUARTZ_BAUD, "19200", {CMD_SBAUD, QRY_SBAUD}, FORMAT_DEFAULT, "BR=19200"},
        {DQUARTZ_BAUD, "", {QRY_SBAUD}, FORMAT_DEFAULT, "BR=19200"},
        {DQUARTZ_BAUD, "0", {QRY_SBAUD}, FORMAT_DEFAULT, "BR=19200"},
        {DQUARTZ_BAUD, "0x4B00", {QRY_SBAUD}, FORMAT_DEFAULT, "BR=19200", false},
        {DQUARTZ_BAUD, "nan", {QRY_SBAUD}, FORMAT_DEFAULT, "BR=19200", false},
        {DQUARTZ_ADDER, "", {QRY_MSZERO}, FORMAT_FIXED_7, "PA=0.0012000"},
        {DQUARTZ_MULTIPLIER, "", {QRY_MSPAN}, FORMAT_FIXED_7, "PM=1.0001000"},
        {DQUARTZ_SERIAL_NUMBER, "", {QRY_MSSN}, FORMAT_DEFAULT, "SN=K1234"},
    };
    for (const auto& c : cases) {
        m_bus.Clear();
        const cResponse reply = Run(c.code, c.param, kChannelB);
        EXPECT_EQ(reply.IsOk(), c.ok) << c.code << " " << c.param;
        EXPECT_EQ(reply.GetText(), c.reply) << c.code << " " << c.param;
        EXPECT_EQ(IdsAfterStop(), c.ids) << c.code << " " << c.param;
        EXPECT_EQ(m_request.GetNumericFormat(), c.format) << c.reply;
        // The last call is the read-back query, so this shows that the request's channel is
        // carried through to it.
        EXPECT_EQ(m_bus.Calls().back().GetChannel(), kChannelB) << c.reply;
    }
    m_bus.Clear();
    Run(DQUARTZ_USER_FACTOR, "2.5");
    // The factor is relative to psi, so PSI has to be sent as the base of the user unit, and the
    // factor itself goes out as it was typed.
    EXPECT_EQ(m_bus.CallsOf(CMD_USER1B)[0].GetParam(), "PSI");
    EXPECT_EQ(m_bus.CallsOf(CMD_USER1S)[0].GetParam(), "2.5");
}

TEST_F(DQuartzCommand, TheNoOpAnswersNothingEvenAfterAnAnsweredHandler)
{
    ASSERT_EQ(Run(DQUARTZ_UNITS).GetText(), "UN=3");
    m_bus.Clear();
    // m_set has just answered UN=3. The no-op must start from an empty response and not repeat
    // that text.
    const cResponse nothing = Run(DQUARTZ_NOTHING);
    EXPECT_TRUE(nothing.IsOk());
    EXPECT_EQ(nothing.GetText(), "");
    EXPECT_TRUE(m_bus.Calls().empty());
}
