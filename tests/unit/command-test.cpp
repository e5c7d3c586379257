/*
 * Runs commands through the dispatcher and compares the answers, the recorded refusals and the
 * unit conversions. Each test binds owners to slots made of a channel and a command id, builds a
 * message and executes it. On the way in, a flagged command has its first field converted before
 * the slot is checked, and number parameters are checked before the handler runs. On the way out,
 * a flagged query's number is converted, a display code is passed to the CMD_DCODE handler, and
 * remote callers may get a bare line end. The fixture builds a new registry for each test and
 * clears the conversion record that the tests share.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/command.h"

namespace {

// A handler owner that records what it receives and answers a set response.
class cOwner {
public:
    // The message is stored as a copy, so a test sees it as it was when the handler ran. The
    // answer is copied afresh on each call, which lets a test change it between two executions.
    const cResponse* Handle(cMessage& message)
    {
        received.push_back(message);
        m_response = answer;
        return &m_response;
    }
    // Handlers may give a non-const pointer as well.
    cResponse* HandleMutable(cMessage& message)
    {
        received.push_back(message);
        m_response = answer;
        return &m_response;
    }

    cResponse answer{true};
    std::vector<cMessage> received;

private:
    // Handlers return a pointer to this member, so the text a caller sees through it changes with
    // the owner's next call.
    cResponse m_response;
};

// Recording stand-ins for the units module.
struct sConversion {
    int channel, from, to;
    double value;
};
// The unit services are plain functions with no object to hold state, so their record and the
// active unit live at file level.
std::vector<sConversion> s_conversions;
int s_activeUnit = 0;

// Doubling makes a conversion visible in the result: 10 becomes 20 and 1.5 becomes 3. With
// kUnitsNoConversion on either side the call is still recorded, but the value comes back
// unchanged.
double RecordConvert(int channel, int from, int to, double value)
{
    s_conversions.push_back({channel, from, to, value});
    return from == kUnitsNoConversion || to == kUnitsNoConversion ? value : value * 2;
}

// Both arguments are ignored, so each channel reports the unit the test has set.
int ActiveUnit(int, int) { return s_activeUnit; }

class Dispatcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Tests count the conversions from zero, so entries left by an earlier test would break
        // their size checks.
        s_conversions.clear();
        s_activeUnit = 0;
        cCommand::SetUnitServices({RecordConvert, ActiveUnit});
        bus = cCommand::Instance();
    }
    void TearDown() override
    {
        // Owners are locals of the test body and already destroyed when this runs, so deleting the
        // registry must not reach into them.
        cCommand::DeleteInstance();
        cCommand::RestoreUnitServices();
    }

    // A failed assertion in here ends only this helper. The calling test goes on and fails at its
    // later checks.
    void Register(int channel, int id, cOwner& owner)
    {
        ASSERT_TRUE(bus->RegisterCmd(channel, id, &owner, &cOwner::Handle));
    }

    // The command id is left out because Execute is given it separately. Units and format keep the
    // message's defaults unless a test sets them.
    static cMessage Message(int channel, const char* param = "", int source = SOURCE_LOCAL)
    {
        cMessage message;
        message.SetChannel(channel);
        message.SetParam(param);
        message.SetSource(source);
        return message;
    }

    cCommand* bus = nullptr;
};

} // namespace

TEST_F(Dispatcher, RegistryStartsEmptyAndReplacesFunctors)
{
    // IsRegistered is static and reads the registry the fixture has just created. The loops cover
    // channels 0 to 4 and the whole id range.
    for (int channel = 0; channel < 5; ++channel)
        for (int id = 0; id < kCommandSlots; ++id)
            ASSERT_FALSE(cCommand::IsRegistered(channel, id));

    cOwner first, second;
    Register(2, QRY_PRESENT, first);
    Register(2, QRY_PRESENT, second);  // the first functor goes (ASan sees a leak or a double delete)
    const cResponse* response = bus->Execute(QRY_PRESENT, Message(2));
    EXPECT_TRUE(response->IsOk());
    EXPECT_TRUE(first.received.empty());
    ASSERT_EQ(second.received.size(), 1u);
    // Message(2) carried no command id, so the id seen here was filled in by Execute before the
    // handler was called.
    EXPECT_EQ(second.received[0].GetCommand(), QRY_PRESENT);

    // The same id on another channel is a separate slot: binding channel 2 leaves the other four
    // empty, and executing there never reaches the owner.
    for (int channel : {0, 1, 3, 4}) {
        EXPECT_FALSE(cCommand::IsRegistered(channel, QRY_PRESENT)) << channel;
        EXPECT_FALSE(bus->Execute(QRY_PRESENT, Message(channel))->IsOk()) << channel;
    }
    EXPECT_EQ(second.received.size(), 1u);

    // Handlers giving a non-const response bind the same way.
    cOwner third;
    ASSERT_TRUE(bus->RegisterCmd(4, CMD_TARE, &third, &cOwner::HandleMutable));
    EXPECT_TRUE(bus->Execute(CMD_TARE, Message(4))->IsOk());
    EXPECT_EQ(third.received.size(), 1u);
}

TEST_F(Dispatcher, RegisterRefusesSlotsOutsideTheTable)
{
    cOwner owner;
    // Valid channels are 0 to 4 and valid ids 0 to kCommandSlots - 1. The rows step just past each
    // limit, and the last one is far outside on both sides.
    const struct {
        int channel, id;
    } outside[] = {{5, 1}, {-1, 1}, {0, kCommandSlots}, {0, -1}, {1000, 1000}};
    for (const auto& slot : outside)
        EXPECT_FALSE(bus->RegisterCmd(slot.channel, slot.id, &owner, &cOwner::Handle))
            << slot.channel << "," << slot.id;
    // The two ends of the table are usable: CMD_END on the last channel and CMD_NONE on the first.
    EXPECT_TRUE(bus->RegisterCmd(4, CMD_END, &owner, &cOwner::Handle));
    EXPECT_TRUE(bus->RegisterCmd(0, CMD_NONE, &owner, &cOwner::Handle));
}

namespace {

// Re-registers its own slot while its handler runs, as the dialogs do.
class cSelfReplacing {
public:
    const cResponse* Handle(cMessage& message)
    {
        ++calls;
        // This replaces the functor through which the method is being called. The lines after it
        // still write the answer, so the running call has to outlast its own slot entry.
        cCommand::Instance()->RegisterCmd(message.GetChannel(), message.GetCommand(), this, &cSelfReplacing::Next);
        m_response.Clear();
        m_response.SetText("first");
        m_response.SetOk(true);
        return &m_response;
    }
    const cResponse* Next(cMessage&)
    {
        ++nextCalls;
        return &RESPONSE_OK;
    }
    int calls = 0, nextCalls = 0;

private:
    cResponse m_response;
};

} // namespace

TEST_F(Dispatcher, HandlerMayReplaceItsOwnSlotWhileRunning)
{
    cSelfReplacing owner;
    ASSERT_TRUE(bus->RegisterCmd(1, CMD_INPUT_NAG_OK, &owner, &cSelfReplacing::Handle));
    // The first execution returns the text of the old handler although the slot already holds the
    // new one. SetText("first") reads back as "first\r\n", since the line end is added to the
    // text.
    const cResponse* response = bus->Execute(CMD_INPUT_NAG_OK, Message(1));
    EXPECT_TRUE(response->IsOk());
    EXPECT_EQ(response->GetRawText(), "first\r\n");
    // Only this second execution looks the slot up again and finds Next, so each handler has run
    // once.
    bus->Execute(CMD_INPUT_NAG_OK, Message(1));
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(owner.nextCalls, 1);
}

TEST_F(Dispatcher, DeleteInstanceEndsFunctorsNotOwners)
{
    cOwner owner;
    // One owner is bound five times, so an owner deleted along with its functors would be deleted
    // repeatedly, and it is a local object besides.
    for (int channel = 0; channel < 5; ++channel)
        Register(channel, CMD_KLOCK, owner);
    cCommand::DeleteInstance();
    for (int channel = 0; channel < 5; ++channel)
        EXPECT_FALSE(cCommand::IsRegistered(channel, CMD_KLOCK));

    // The old pointer is dead after DeleteInstance, so the bus has to be fetched again before it
    // is used. The new registry starts empty and refuses the command.
    bus = cCommand::Instance();
    EXPECT_FALSE(bus->Execute(CMD_KLOCK, Message(0))->IsOk());
    EXPECT_TRUE(owner.received.empty());
    // The owner lives on: the new registry binds it again.
    Register(0, CMD_KLOCK, owner);
    EXPECT_TRUE(bus->Execute(CMD_KLOCK, Message(0))->IsOk());
    EXPECT_EQ(owner.received.size(), 1u);
}

TEST_F(Dispatcher, NoneAnswersTheConstantAndKeepsTheResponse)
{
    cOwner owner;
    owner.answer.SetText("before");
    Register(0, QRY_ID, owner);
    bus->Execute(QRY_ID, Message(0));
    // CMD_NONE has no handler here and still succeeds. It returns the shared constant itself and
    // leaves the response of the preceding query in place, as the next three checks show.
    const cResponse* none = bus->Execute(CMD_NONE, Message(0));
    EXPECT_EQ(none, &RESPONSE_OK);
    EXPECT_EQ(bus->GetResponseText(), "before\r\n");
    EXPECT_TRUE(bus->HasResponseText());
    EXPECT_TRUE(bus->IsResponseOk());

    // This overload takes the id from the message instead of a separate argument.
    cMessage message = Message(0);
    message.SetCommand(QRY_ID);
    EXPECT_EQ(bus->Execute(message)->GetRawText(), "before\r\n");
    // Two calls, both from QRY_ID: the CMD_NONE in between did not reach the owner.
    EXPECT_EQ(owner.received.size(), 2u);
}

TEST_F(Dispatcher, RefusalsLeaveTheClearedResponseAndAMessage)
{
    // The successful query first fills the bus's response with recognisable values. The refusals
    // that follow must clear the text, display code, error code and success flag, while number 42
    // and text id 17 remain.
    cOwner owner;
    owner.answer.SetNumber(42);
    owner.answer.SetTextId(17);
    owner.answer.SetDCode(0);
    owner.answer.SetText("kept");
    Register(0, QRY_ID, owner);
    bus->Execute(QRY_ID, Message(0));

    struct Case {
        int id, channel;
        const char* param;
        int index;
        std::string message;
    };
    // An id without a name leaves the space before the parentheses empty, as for 3050. The index
    // is printed unsigned, so -1 appears as 4294967295.
    const Case cases[] = {
        {QRY_ID, 5, "p", 0, "Invalid channel:5 p"},
        {kCommandSlots, 0, "p", 0, "Invalid command:" + std::to_string(kCommandSlots) + " p"},
        {-3, 0, "p", 0, "Invalid command:-3 p"},
        {QRY_PRESSURE, 1, "x,y", 4, "Command not registered:QRY_PRESSURE (3109) x,y, index: 4"},
        {3050, 0, "", -1, "Command not registered: (3050) , index: 4294967295"},
        // Passwords never reach a message.
        {CMD_MPASS, 5, "secret", 0, "Invalid channel:5 "},
        {QRY_CKSPASS, 2, "secret", 0, "Command not registered:QRY_CKSPASS (3215) , index: 0"},
    };
    for (const Case& c : cases) {
        // A new message for each row keeps the index and parameter of one refusal out of the next.
        cMessage message = Message(c.channel, c.param);
        message.SetIndex(c.index);
        const cResponse* response = bus->Execute(c.id, message);
        EXPECT_FALSE(response->IsOk()) << c.message;
        EXPECT_EQ(response->GetDCode(), 0);
        EXPECT_EQ(response->GetErrorCode(), 0);
        EXPECT_EQ(response->GetRawText(), "");
        EXPECT_EQ(response->GetNumber(), 42);
        EXPECT_EQ(response->GetTextId(), 17);
        // A bad channel, a bad id and an empty slot share code 6. Only the message text tells them
        // apart.
        EXPECT_EQ(bus->GetError().GetCode(), 6);
        EXPECT_EQ(bus->GetError().Current().message, c.message);
        EXPECT_EQ(bus->GetError().Current().source, "command");
    }
    // Refusals are kept in the bus's own record and do not count as errors here.
    EXPECT_FALSE(cError::HasErrors());
}

TEST_F(Dispatcher, FlaggedCommandGetsItsFirstFieldConverted)
{
    cOwner owner;
    Register(1, CMD_HEADHEIGHT, owner);
    Register(1, CMD_APP_TWOPT_ADJ, owner);
    Register(1, CMD_TARE, owner);

    struct Case {
        int id, from, to;
        const char* param;
        const char* received;
    };
    // For "10,2" from unit 30 to 31 the first field 10 is doubled and written as
    // 2.0000000000000000e+01. The rest, ",2", is dropped. Units 93 to 93 go through the conversion
    // too but keep the value 10, so only the notation changes.
    const Case cases[] = {
        {CMD_HEADHEIGHT, 30, 31, "10,2", "2.0000000000000000e+01"},
        {CMD_HEADHEIGHT, 93, 93, "10,2", "1.0000000000000000e+01"},
        {CMD_APP_TWOPT_ADJ, 30, 31, "abc1", "abc1"},  // no number: left to the handler
        {CMD_APP_TWOPT_ADJ, 30, 31, "none", "none"},
        {CMD_TARE, 30, 31, "10,2", "10,2"},           // not flagged
    };
    for (const Case& c : cases) {
        cMessage message = Message(1, c.param);
        message.SetUnitsFrom(c.from);
        message.SetUnitsTo(c.to);
        bus->Execute(c.id, message);
        ASSERT_FALSE(owner.received.empty());
        EXPECT_EQ(owner.received.back().GetParam(), c.received) << c.param;
        EXPECT_EQ(message.GetParam(), c.param);  // the caller's message is untouched
    }
    // Only the two CMD_HEADHEIGHT rows were converted. Text without a leading number and the
    // unflagged command never reach the conversion.
    ASSERT_EQ(s_conversions.size(), 2u);
    EXPECT_EQ(s_conversions[0].channel, 1);
    EXPECT_EQ(s_conversions[0].from, 30);
    EXPECT_EQ(s_conversions[0].to, 31);
    EXPECT_EQ(s_conversions[0].value, 10.0);

    // The conversion runs before the checks: the refusal shows its result.
    cMessage message = Message(2, "10,2");
    // Channel 2 has no handler for this command, so 10 is first turned into 20 and the command is
    // then refused with the converted value in its message.
    message.SetUnitsFrom(30);
    message.SetUnitsTo(31);
    bus->Execute(CMD_HEADHEIGHT, message);
    EXPECT_EQ(bus->GetError().Current().message,
              "Command not registered:CMD_HEADHEIGHT (1153) 2.0000000000000000e+01, i");  // 70 characters kept
}

// A command whose parameter should carry numbers reaches its handler only
// when it does; fields taken as whole numbers arrive as plain decimals.
TEST_F(Dispatcher, NumbersThatAreNoNumbersAreRefusedBeforeTheHandler)
{
    struct Case {
        int id;
        const char* param;
        const char* received; // nullptr: refused, the handler not called
    };
    // The rows are grouped by what a command accepts. CMD_LEAK_DWELL takes one number and passes
    // its text on unchanged, while CMD_RES wants a whole number and rewrites it, so "+1.5E+03"
    // stays as it is for the first and becomes "1500" for the second. CMD_MSPANA also takes "?",
    // CMD_ZERO an empty text too, and CMD_MEDIADENSITY a name. CMD_MSCOEFF needs two fields, the
    // first a whole number other than zero. CMD_2PT needs four. CMD_UTABLE may be empty, and turns
    // "2e1,7" into "20,7".
    const Case cases[] = {
        {CMD_LEAK_DWELL, "5", "5"},
        {CMD_LEAK_DWELL, "+1.5E+03", "+1.5E+03"},
        {CMD_LEAK_DWELL, "-0", "-0"},
        {CMD_LEAK_DWELL, ".5,x", ".5,x"}, // only field 0 is the number
        {CMD_LEAK_DWELL, "nan", nullptr},
        {CMD_LEAK_DWELL, "-inf", nullptr},
        {CMD_LEAK_DWELL, "1e999", nullptr},
        {CMD_LEAK_DWELL, "0X1F", nullptr},
        {CMD_LEAK_DWELL, "X", nullptr},
        {CMD_LEAK_DWELL, "", nullptr},
        {CMD_LEAK_DWELL, "5 s", nullptr},
        {CMD_RES, "6.0", "6"},
        {CMD_RES, "6.9", nullptr},  // a whole number has no fraction
        {CMD_LEAK_DWELL, "1234567890123456789012345678901234567890", nullptr},  // beyond single precision
        {CMD_RES, "+1.5E+03", "1500"},
        {CMD_RES, "-0", "0"},
        {CMD_RES, "0x1F", nullptr},
        {CMD_MSPANA, "?", "?"},
        {CMD_MSPANA, "1.001", "1.001"},
        {CMD_MSPANA, "nan", nullptr},
        {CMD_MSPANA, "", nullptr},
        {CMD_ZERO, "", ""},
        {CMD_ZERO, " ?", " ?"},
        {CMD_ZERO, "X", nullptr},
        {CMD_MEDIADENSITY, "NITROGEN", "NITROGEN"},
        {CMD_MEDIADENSITY, "nan", nullptr},
        {CMD_MEDIADENSITY, "0x1F", nullptr},
        {CMD_MSCOEFF, "5.0,1.5", "5,1.5"},
        {CMD_MSCOEFF, ".5,0.75", nullptr},
        {CMD_MSCOEFF, "-0,0.75", nullptr},
        {CMD_MSCOEFF, "5", nullptr},
        {CMD_MSCOEFF, "5,inf", nullptr},
        {CMD_2PT, "1,2,3,4", "1,2,3,4"},
        {CMD_2PT, "1,2,3", nullptr},
        {CMD_UTABLE, "", ""},
        {CMD_UTABLE, "2e1,7", "20,7"},
        {CMD_UTABLE, "1,X", nullptr},
        {CMD_TARE, "nan", "nan"}, // not a number-taking command
    };
    for (const Case& c : cases) {
        // Each row has its own owner, so a call count of one belongs to that row alone. Slots of
        // earlier rows may still point at owners that are gone, which is harmless only because
        // each row executes just the slot it has registered.
        cOwner owner;
        Register(1, c.id, owner);
        const cResponse* response = bus->Execute(c.id, Message(1, c.param));
        // A refusal has to show twice: the handler was not called, and the answer is not OK.
        if (!c.received) {
            EXPECT_TRUE(owner.received.empty()) << c.id << " " << c.param;
            EXPECT_FALSE(response->IsOk()) << c.id << " " << c.param;
            continue;
        }
        ASSERT_EQ(owner.received.size(), 1u) << c.id << " " << c.param;
        EXPECT_TRUE(response->IsOk()) << c.id << " " << c.param;
        EXPECT_EQ(owner.received.back().GetParam(), c.received) << c.id << " " << c.param;
    }
}

namespace {

// A query handler that writes its number in the format it is given.
class cReader {
public:
    const cResponse* Handle(cMessage& message)
    {
        // The format is recorded because the dispatcher may hand the handler another one than the
        // caller asked for.
        formats.push_back(message.GetNumericFormat());
        m_response.Clear();
        if (text.empty())
            m_response.SetValue(message.GetSource(), message.GetNumericFormat(), value);
        else
            m_response.SetText(text);
        // The message is passed by reference, so a unit changed here is the one the dispatcher
        // uses for the conversion afterwards.
        if (retarget)
            message.SetUnitsTo(99);
        m_response.SetOk(true);
        return &m_response;
    }
    double value = 1.5;
    std::string text;
    bool retarget = false;
    std::vector<int> formats;

private:
    cResponse m_response;
};

} // namespace

TEST_F(Dispatcher, FlaggedQueryIsConvertedIntoTheCallersFormat)
{
    cReader reader;
    ASSERT_TRUE(bus->RegisterCmd(0, QRY_PRESSURE, &reader, &cReader::Handle));
    ASSERT_TRUE(bus->RegisterCmd(0, QRY_READING, &reader, &cReader::Handle));

    cMessage message = Message(0, "", 6);
    message.SetUnitsFrom(16);
    message.SetUnitsTo(18);
    message.SetNumericFormat(3);
    // The handler writes 1.5 in the format it is given. The dispatcher reads the number back, has
    // it doubled to 3 and writes it in the caller's format 3, with three decimals in eight places.
    const cResponse* response = bus->Execute(QRY_PRESSURE, message);
    EXPECT_EQ(response->GetRawText(), "   3.000\r\n");
    ASSERT_EQ(reader.formats.size(), 1u);
    // The handler was given format 11 in place of the caller's 3, so the number to be converted is
    // not rounded to the caller's decimals first.
    EXPECT_EQ(reader.formats[0], 11);
    ASSERT_EQ(s_conversions.size(), 1u);
    EXPECT_EQ(s_conversions[0].value, 1.5);
    EXPECT_EQ(s_conversions[0].from, 16);
    EXPECT_EQ(s_conversions[0].to, 18);

    // Anything after the number is dropped; units as the handler left them.
    reader.text = "2.5 psi,more";
    // Only 2.5 is read from the text and doubled to 5. The target unit recorded below is the
    // handler's 99, not the caller's 18.
    reader.retarget = true;
    EXPECT_EQ(bus->Execute(QRY_PRESSURE, message)->GetRawText(), "   5.000\r\n");
    EXPECT_EQ(s_conversions.back().to, 99);

    // A reply without a digit stays as the handler wrote it.
    reader.text = "ERROR";
    EXPECT_EQ(bus->Execute(QRY_PRESSURE, message)->GetRawText(), "ERROR\r\n");

    // Unflagged queries keep the caller's format and their text.
    reader.text.clear();
    // The handler writes 1.5 again and leaves the units alone, so a conversion here would show up
    // as 3.000.
    reader.retarget = false;
    EXPECT_EQ(bus->Execute(QRY_READING, message)->GetRawText(), "   1.500\r\n");
    EXPECT_EQ(reader.formats.back(), 3);
    EXPECT_EQ(s_conversions.size(), 2u);  // neither ERROR nor the unflagged query converted
}

TEST_F(Dispatcher, RateQueriesWithPercentOfRangeConvertFromSpan)
{
    cReader reader;
    for (int id : {QRY_RATE, QRY_RATE_LTM, QRY_PRESSURE_RATE})
        ASSERT_TRUE(bus->RegisterCmd(3, id, &reader, &cReader::Handle));

    struct Case {
        int id, from, to, activeUnit, convertedFrom;
    };
    // A unit 88 is replaced by the active unit before the decision. With 44 active, 16 to 88
    // counts as 16 to 44 and is converted from 45; with 16 active it stays at 16. It is enough for
    // 44 to be on either side, as the second line of rows shows. QRY_RATE_LTM keeps its own unit
    // even then.
    const Case cases[] = {
        {QRY_RATE, 16, 88, 44, 45},     {QRY_RATE_LTM, 16, 88, 44, 16}, {QRY_RATE, 16, 88, 16, 16},
        {QRY_RATE, 44, 16, 0, 45},      {QRY_RATE, 88, 16, 44, 45},     {QRY_PRESSURE_RATE, 16, 44, 0, 45},
    };
    for (const Case& c : cases) {
        // The active unit is read during Execute, so it has to be set before the call.
        s_activeUnit = c.activeUnit;
        cMessage message = Message(3);
        message.SetUnitsFrom(c.from);
        message.SetUnitsTo(c.to);
        bus->Execute(c.id, message);
        ASSERT_FALSE(s_conversions.empty());
        EXPECT_EQ(s_conversions.back().from, c.convertedFrom) << c.id << " " << c.from << "->" << c.to;
        // The target is handed on as the caller gave it: 88 is still 88 here, although the choice
        // of the source unit looked behind it.
        EXPECT_EQ(s_conversions.back().to, c.to);
        EXPECT_EQ(s_conversions.back().channel, 3);
    }
}

TEST_F(Dispatcher, DisplayCodeHookKeepsTheCommandsResponse)
{
    cOwner screens, command, failing;
    // The handler is bound on each channel so that the channel check below proves something: the
    // hook must use the command's own channel.
    for (int channel = 0; channel < 5; ++channel)
        Register(channel, CMD_DCODE, screens);
    command.answer.SetDCode(12);
    command.answer.SetText("done");
    Register(1, CMD_LANGUAGE, command);
    const cResponse* response = bus->Execute(CMD_LANGUAGE, Message(1, "x"));
    ASSERT_EQ(screens.received.size(), 1u);
    // The display code travels as the message index. The message still names CMD_LANGUAGE, so the
    // screen handler can tell which command caused it.
    EXPECT_EQ(screens.received[0].GetIndex(), 12);
    EXPECT_EQ(screens.received[0].GetChannel(), 1);
    EXPECT_EQ(screens.received[0].GetCommand(), CMD_LANGUAGE);
    // The hook runs a second handler, yet the caller must get the first one's text and code back.
    EXPECT_TRUE(response->IsOk());
    EXPECT_EQ(response->GetDCode(), 12);
    EXPECT_EQ(response->GetRawText(), "done\r\n");

    // A failed command keeps its code 12 in the answer, but the hook is not run for it, so the
    // screen handler's count stays at one.
    failing.answer.SetOk(false);
    failing.answer.SetDCode(12);
    Register(1, CMD_KLOCK, failing);
    EXPECT_EQ(bus->Execute(CMD_KLOCK, Message(1))->GetDCode(), 12);
    EXPECT_EQ(screens.received.size(), 1u);

    // Executed directly, CMD_DCODE reaches its handler once, and its text is replaced by a bare
    // line end even for a local caller.
    screens.answer.SetText("ignored");
    const cResponse* direct = bus->Execute(CMD_DCODE, Message(1));
    EXPECT_EQ(direct->GetRawText(), "\r\n");
    EXPECT_EQ(screens.received.size(), 2u);
}

TEST_F(Dispatcher, RemoteCallersGetTheBareLineEndOfCommands)
{
    cOwner owner;
    struct Case {
        int id, source;
        const char* handlerText;
        const char* reply;
    };
    // Sources 0, 1 and 9 get a command's text as written, while the other sources get only "\r\n".
    // Ordinary queries are exempt, and so are the save and locale commands, whose text is the
    // answer. QRY_GUI_AUXILIARY_DISPLAY is cut like a command in spite of being a query.
    const Case cases[] = {
        {CMD_TARE, 0, "OK", "OK\r\n"},
        {CMD_TARE, 1, "OK", "OK\r\n"},
        {CMD_TARE, 2, "OK", "\r\n"},
        {CMD_TARE, 5, "OK", "\r\n"},
        {CMD_TARE, 8, "  ", "\r\n"},
        {CMD_TARE, 9, "OK", "OK\r\n"},
        {CMD_TARE, 6, nullptr, ""},  // an empty text stays empty
        {QRY_GUI_AUXILIARY_DISPLAY, 6, "LINE", "\r\n"},
        {CMD_SAVE_SETTINGS_AND_EXEC_TO_PERMANENT, 6, "saved", "saved\r\n"},
        {CMD_LOCALE_AREA, 6, "en_US", "en_US\r\n"},
        {QRY_START, 6, "start", "start\r\n"},
        {QRY_ID, 4, "KTR4700", "KTR4700\r\n"},
    };
    for (const Case& c : cases) {
        Register(2, c.id, owner);
        // The owner is shared by the rows, so its answer is renewed here. Without this the row
        // with no text would repeat the text of the row before.
        owner.answer = cResponse(true);
        if (c.handlerText)
            owner.answer.SetText(c.handlerText);
        EXPECT_EQ(bus->Execute(c.id, Message(2, "", c.source))->GetRawText(), c.reply) << c.id << " from " << c.source;
    }
}

namespace {

// A handler that runs another command before answering.
class cNesting {
public:
    // The outer answer is complete before the inner command runs, so the test would notice if the
    // nested call overwrote it.
    const cResponse* Outer(cMessage& message)
    {
        m_outer.Clear();
        m_outer.SetText("outer");
        m_outer.SetOk(true);
        // The answer is copied because the pointer refers to a response that later executions may
        // change.
        inner = *cCommand::Instance()->Execute(QRY_VERSION, message);
        return &m_outer;
    }
    const cResponse* Inner(cMessage&)
    {
        m_inner.Clear();
        m_inner.SetText("inner");
        m_inner.SetOk(true);
        m_inner.SetDCode(3);
        return &m_inner;
    }
    cResponse inner;

private:
    // Each handler needs its own response: with a shared one, Inner would overwrite the text Outer
    // has already written.
    cResponse m_outer, m_inner;
};

} // namespace

TEST_F(Dispatcher, NestedExecutionsReturnTheirOwnResponses)
{
    cNesting nesting;
    cOwner screens;
    Register(0, CMD_DCODE, screens);
    ASSERT_TRUE(bus->RegisterCmd(0, CMD_INST, &nesting, &cNesting::Outer));
    ASSERT_TRUE(bus->RegisterCmd(0, QRY_VERSION, &nesting, &cNesting::Inner));
    const cResponse* response = bus->Execute(CMD_INST, Message(0));
    EXPECT_EQ(response->GetRawText(), "outer\r\n");
    EXPECT_EQ(nesting.inner.GetRawText(), "inner\r\n");
    // Only the inner answer carries a display code, 3. The outer one was cleared and has none, so
    // the hook runs once for the two commands.
    EXPECT_EQ(screens.received.size(), 1u);  // the inner query's display code
}
