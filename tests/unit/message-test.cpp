/*
 * Exercises cMessage, which holds a command's id, source, channel, units and label beside one
 * parameter kept as a byte string. The setters turn typed values into that string, and the readers
 * split it at separators and convert a field on request. The GetField readers have no way to
 * report a failure and fall back to 0, false or an empty text, while ReadNumber, ReadWhole and
 * ReadDateNumbers return false and leave the output as it was. The last test covers TakeNumbers,
 * which judges a parameter by the command it belongs to.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "command/command.h"
#include "command/message.h"
#include "command/number-forms.h"

TEST(Message, DefaultsResetAndCopy)
{
    cMessage message;
    EXPECT_EQ(message.GetSource(), 1);
    EXPECT_EQ(message.GetChannel(), 0);
    EXPECT_EQ(message.GetUnitsFrom(), 93);
    EXPECT_EQ(message.GetUnitsTo(), 93);
    EXPECT_EQ(message.GetNumericFormat(), 12);
    EXPECT_EQ(message.GetTextId(), 0);
    EXPECT_EQ(message.GetParam(), "");
    EXPECT_EQ(message.GetLabel().Length(), 0u);

    message.SetTextId(77);
    message.SetSource(6);
    message.SetChannel(3);
    message.SetIndex(9);
    message.SetParam("abc");
    message.SetLabel(cMString("Title"));
    // Reset keeps the text id, here 77, while source, channel, index, parameter and label go back
    // to their defaults. Code that reuses a message for another command must set the id itself.
    message.Reset();
    EXPECT_EQ(message.GetTextId(), 77);
    EXPECT_EQ(message.GetSource(), 1);
    EXPECT_EQ(message.GetChannel(), 0);
    EXPECT_EQ(message.GetIndex(), 0);
    EXPECT_EQ(message.GetParam(), "");
    EXPECT_EQ(message.GetLabel().Length(), 0u);

    cMessage other;
    other.SetTextId(5);
    other.SetParam("x");
    other.SetLabel(cMString("L"));
    // Assignment, unlike Reset, does replace the text id.
    message = other;
    EXPECT_EQ(message.GetTextId(), 5);
    EXPECT_EQ(message.GetParam(), "x");
    EXPECT_TRUE(message.GetLabel() == cMString("L"));
}

TEST(Message, ChannelAndFormatSettersCheckTheirValues)
{
    const struct {
        int given, stored;
    } channels[] = {{0, 0}, {4, 4}, {5, 5}, {6, 0}, {-1, 0}, {INT_MIN, 0}};
    for (const auto& c : channels) {
        cMessage message;
        // Starting from 2 shows that a channel outside 0 to 5 is stored as 0 and not merely
        // ignored: after 6 the message holds 0, not 2.
        message.SetChannel(2);
        message.SetChannel(c.given);
        EXPECT_EQ(message.GetChannel(), c.stored) << c.given;
    }
    // A format past 14 is stored as 0, which differs from the 12 a new message starts with.
    const struct {
        int given, stored;
    } formats[] = {{0, 0}, {11, 11}, {14, 14}, {15, 0}, {-1, 0}};
    for (const auto& c : formats) {
        cMessage message;
        message.SetNumericFormat(c.given);
        EXPECT_EQ(message.GetNumericFormat(), c.stored) << c.given;
    }
}

TEST(Message, RemoteSources)
{
    for (int source : {-1, 0, 1, 9})
        EXPECT_FALSE([&] { cMessage m; m.SetSource(source); return m.IsRemote(); }()) << source;
    // Both ends count: 2 and 8 are remote, 1 and 9 are not. A new or reset message has source 1
    // and so is not remote.
    for (int source = 2; source <= 8; ++source)
        EXPECT_TRUE([&] { cMessage m; m.SetSource(source); return m.IsRemote(); }()) << source;
}

TEST(Message, FieldsAndCounts)
{
    // The two counts differ on empty fields. GetParamCount stops at the first empty one, while
    // GetFieldCount is the number of separators plus one: "a,,b" gives 1 and 3, and "1,2,3," gives
    // 3 and 4.
    struct Case {
        const char* param;
        int paramCount, fieldCount;
        const char* fields[4];
    };
    const Case cases[] = {
        {"a,,b", 1, 3, {"a", "", "b", ""}},
        {"abc", 1, 1, {"abc", "", "", ""}},
        {"", 0, 1, {"", "", "", ""}},
        {",x", 0, 2, {"", "x", "", ""}},
        {"1,2,3,", 3, 4, {"1", "2", "3", ""}},
    };
    for (const Case& c : cases) {
        cMessage message;
        message.SetParam(c.param);
        EXPECT_EQ(message.GetParamCount(), c.paramCount) << c.param;
        EXPECT_EQ(message.GetFieldCount(','), c.fieldCount) << c.param;
        // Four fields are asked for in each case, even where fewer exist. An absent field reads as
        // an empty text, just like an empty one, so only GetFieldCount tells them apart.
        for (int n = 0; n < 4; ++n)
            EXPECT_EQ(message.GetParamField(n), c.fields[n]) << c.param << " field " << n;
        EXPECT_EQ(message.GetField(-1, ','), "") << c.param;
    }
    cMessage message;
    // GetField splits at the given separator alone, so with ';' the comma is ordinary text.
    message.SetParam("a;b,c;d");
    EXPECT_EQ(message.GetField(1, ';'), "b,c");
    EXPECT_EQ(message.GetFieldCount(';'), 3);
    // The line end belongs to the last field.
    message.SetParam("1,2\r\n");
    EXPECT_EQ(message.GetParamField(1), "2\r\n");
}

TEST(Message, TypedFieldReaders)
{
    cMessage message;
    message.SetParam("");
    EXPECT_FALSE(message.IsNumber());
    EXPECT_EQ(message.GetFieldInt(0), 0);
    EXPECT_FALSE(message.GetFieldBool(0));
    EXPECT_EQ(message.GetFieldChar(0), '\0');

    message.SetParam("12.5,3");
    EXPECT_DOUBLE_EQ(message.GetFieldDouble(0), 12.5);
    EXPECT_EQ(message.GetFieldInt(1), 3);
    // A comma is a separator here, never a decimal point.
    message.SetParam("1,5");
    EXPECT_DOUBLE_EQ(message.GetFieldDouble(0), 1.0);

    // The integer readers skip leading blanks and stop at the first character that does not fit.
    // Int and long clamp a value that is too large, but short wraps: 70000 - 65536 = 4464. Read as
    // unsigned, -1 becomes 4294967295, and field 9, which is absent, gives 0.
    message.SetParam(" 42x,-1,99999999999999999999,-99999999999999999999,70000, +7");
    EXPECT_EQ(message.GetFieldInt(0), 42);
    EXPECT_EQ(message.GetFieldUInt(1), 4294967295u);
    EXPECT_EQ(message.GetFieldInt(2), INT_MAX);
    EXPECT_EQ(message.GetFieldInt(3), INT_MIN);
    EXPECT_EQ(message.GetFieldLong(2), LONG_MAX);
    EXPECT_EQ(message.GetFieldShort(4), static_cast<short>(70000));
    EXPECT_EQ(message.GetFieldInt(5), 7);
    EXPECT_EQ(message.GetFieldChar(1), '-');
    EXPECT_EQ(message.GetFieldInt(9), 0);

    // Case does not matter, and only the asked field is looked at: the x after the comma in "oN,x"
    // plays no part.
    for (const char* yes : {"ON", "on", "Yes", "true", "1", "oN,x"}) {
        message.SetParam(yes);
        EXPECT_TRUE(message.GetFieldBool(0)) << yes;
    }
    // There is no separate answer for a text that is no truth value: "O" and " 1", with its
    // leading space, read as false just like "OFF".
    for (const char* no : {"OFF", "O", "NO", "0", "", " 1", "FALSE"}) {
        message.SetParam(no);
        EXPECT_FALSE(message.GetFieldBool(0)) << no;
    }

    // IsNumber accepts digits alone. A sign, point, blank or line end makes it false, so it
    // refuses "-1", which ReadNumber takes.
    const struct {
        const char* param;
        bool number;
    } numbers[] = {{"0123", true}, {"-1", false}, {"1.5", false}, {" 1", false}, {"12\r\n", false}};
    for (const auto& c : numbers) {
        message.SetParam(c.param);
        EXPECT_EQ(message.IsNumber(), c.number) << c.param;
    }
    // Contains searches the whole parameter, so a match may run across a comma.
    message.SetParam("ABC,d");
    EXPECT_TRUE(message.Contains("C,d"));
    EXPECT_TRUE(message.Contains('d'));
    EXPECT_FALSE(message.Contains('x'));
}

// What a command's number may be, and what it may not: a minus zero is 0,
// and a value a module's single-precision word cannot hold is refused.
TEST(Message, ReadNumberTakesDecimalNumbersAndNothingElse)
{
    const struct {
        const char* text;
        double value;
    } numbers[] = {
        {"5", 5.0},          {"+1.5E+03", 1500.0},       {"-0", 0.0},      {"-0.0e5", 0.0},   {".5", 0.5},
        {"-.5", -0.5},       {"5.", 5.0},                {"-2.25e-2", -0.0225}, {" \t7 ", 7.0}, {"1e-40", 1e-40},
        {"0012", 12.0},      {"3.4028234e38", 3.4028234e38}, {"-3.4028234e38", -3.4028234e38},
    };
    for (const auto& c : numbers) {
        double value = 99.0;
        EXPECT_TRUE(cMessage::ReadNumber(c.text, value)) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        // The comparison above cannot see the sign of a zero, because -0.0 == 0.0 holds; signbit
        // can.
        EXPECT_FALSE(std::signbit(value) && value == 0.0) << c.text;
    }
    // These are strings and not char pointers so that the text with a zero byte keeps its length
    // of 3. Its literal is split because "\01" would be read as one octal escape. 3.5e38 fits a
    // double but exceeds the largest float, about 3.4028235e38, and 1e-400 is too small even for a
    // double.
    const std::vector<std::string> refused = {
        "",    " ",  "X",  "nan", "NAN", "inf", "-inf", "infinity", "1e999", "-1e999", "0x1F", "0X1F", "5abc", "5 5",
        "5,6", "1.2.3", "+", "-.", ".",  "e5",  "5e",   "5e+",      "--5",   "+-5",    "-+5",  "５",
        std::string("5\0" "1", 3), "1E308", "3.5e38", "-3.5e38", "1234567890123456789012345678901234567890",
        "1e-400",
    };
    for (const std::string& text : refused) {
        double value = 99.0;
        EXPECT_FALSE(cMessage::ReadNumber(text, value)) << text;
        // 99 is still there: a refused text must not touch the caller's variable.
        EXPECT_EQ(value, 99.0) << text;
    }

    cMessage message;
    message.SetParam("3,-4.5e1,x");
    double value = 0;
    EXPECT_TRUE(message.ReadFieldNumber(1, value));
    EXPECT_EQ(value, -45.0);
    EXPECT_FALSE(message.ReadFieldNumber(2, value));
    // Field 3 does not exist, and that fails in the same way as the x in field 2.
    EXPECT_FALSE(message.ReadFieldNumber(3, value));

}

// A whole number: a number as ReadNumber takes it, without a fraction, in
// range; where the range has no negatives, no minus sign either.
TEST(Message, ReadWholeTakesANumberTowardZeroWithinItsRange)
{
    // Nothing is rounded: 2.9 is refused, while 2.5e1 passes because its value is exactly 25. "-0"
    // depends on the range: it gives 0 between -5 and 5 but is refused between 0 and 42. 1e19 lies
    // beyond a 64-bit long, whose limit is about 9.22e18, and has to be refused before any
    // conversion, since converting such a double is undefined.
    const struct {
        const char* text;
        long low;
        long high;
        bool taken;
        long value;
    } cases[] = {
        {"3", 0, 42, true, 3},          {" +42 ", 0, 42, true, 42},       {"2.9", 0, 42, false, 0},
        {"5.0E+00", 0, 42, true, 5},    {"0", 0, 42, true, 0},            {"-2", -5, 5, true, -2},
        {".5", 0, 42, false, 0},        {"-2.9", -5, 5, false, 0},        {"2.5e1", 0, 42, true, 25},
        {"-0", -5, 5, true, 0},         {"2147483647", INT_MIN, INT_MAX, true, INT_MAX},
        {"43", 0, 42, false, 0},        {"-1", 0, 42, false, 0},          {"-0", 0, 42, false, 0},
        {"-0.5", 0, 42, false, 0},      {"1e309", 0, 42, false, 0},       {"nan", 0, 42, false, 0},
        {"inf", 0, 42, false, 0},       {"0x10", 0, 42, false, 0},        {"3x", 0, 42, false, 0},
        {"", 0, 42, false, 0},          {"2147483648", INT_MIN, INT_MAX, false, 0},
        {"1e19", LONG_MIN, LONG_MAX, false, 0}, {"-1e19", LONG_MIN, LONG_MAX, false, 0},
    };
    for (const auto& c : cases) {
        long value = 99;
        EXPECT_EQ(cMessage::ReadWhole(c.text, c.low, c.high, value), c.taken) << c.text;
        EXPECT_EQ(value, c.taken ? c.value : 99) << c.text;
    }
    cMessage message;
    message.SetParam("7,x");
    long value = 0;
    EXPECT_TRUE(message.ReadFieldWhole(0, 0, 9, value));
    EXPECT_EQ(value, 7);
    EXPECT_FALSE(message.ReadFieldWhole(1, 0, 9, value));

    // A date's three numbers: three fields, each a whole number from 0.
    long date[3] = {9, 9, 9};
    EXPECT_TRUE(cMessage::ReadDateNumbers("7/4/1999", '/', date));
    EXPECT_EQ(std::vector<long>(date, date + 3), (std::vector<long>{7, 4, 1999}));
    // Blanks around a number are allowed, and the numbers come back in the order of the text,
    // whichever of them is the year.
    EXPECT_TRUE(cMessage::ReadDateNumbers(" 2026, 1 ,15 ", ',', date));
    EXPECT_EQ(std::vector<long>(date, date + 3), (std::vector<long>{2026, 1, 15}));
    // The array still holds the last date that was read. "7/4/1999x" fails only at its third
    // field, yet 7 and 4 are not stored: all three numbers are written or none.
    for (const char* text : {"7-4-1999", "7/4", "7/4/1999/1", "/4/1999", "7//1999", "7/4/1999x", "-7/4/1999",
                             "7/0x4/1999", "7/4/1e309", "7/nan/1999", ""}) {
        EXPECT_FALSE(cMessage::ReadDateNumbers(text, '/', date)) << text;
        EXPECT_EQ(std::vector<long>(date, date + 3), (std::vector<long>{2026, 1, 15})) << text;
    }
}

TEST(Message, LineCaseAndTrimViews)
{
    cMessage message;
    message.SetParam("ABC\r\nDEF");
    // The line ends at the first CR or LF; with neither, the whole parameter is the line.
    EXPECT_EQ(message.GetParamLine(), "ABC");
    message.SetParam("ab\ncd");
    EXPECT_EQ(message.GetParamLine(), "ab");
    message.SetParam("no end");
    EXPECT_EQ(message.GetParamLine(), "no end");

    message.SetParam(std::string("20\xB0" "C\xB0 x\xE9y"));
    // The first byte 0xB0, the degree sign in ISO 8859-1, becomes a space and a later one stays.
    // Only ASCII letters change case, so 0xE9 is kept.
    EXPECT_EQ(message.GetParamUpper(), std::string("20 C\xB0 X\xE9Y"));
    message.SetParam(std::string("M\x91\x91 \xB2\xB2"));
    // The first 0x91 and the first 0xB2 each become the digit 2; a second one of either is kept.
    EXPECT_EQ(message.GetParamLower(), std::string("m2\x91 2\xB2"));

    // Trim bytes 1-9, 11-32 and 255; the line feed and byte 0 are kept.
    message.SetParam(std::string("\t \xFFkey\x01 "));
    EXPECT_EQ(message.GetParamTrimmed(), "key");
    // A line feed at either end stops the trimming there, so the blanks inside it survive.
    EXPECT_EQ(cMessage::Trim("\n a \n"), "\n a \n");
    EXPECT_EQ(cMessage::Trim(" \na"), "\na");
    // A text of nothing but blanks comes back unchanged, not empty, so an empty result is no test
    // for a blank parameter.
    EXPECT_EQ(cMessage::Trim("   "), "   ");
    EXPECT_EQ(cMessage::Trim(""), "");
    EXPECT_EQ(cMessage::Trim(std::string("\0 x", 3)), std::string("\0 x", 3));
    message.SetParam(" psi \r\nrest");
    // The line is cut before it is trimmed. In the other order the blank after "psi" would lie
    // inside the text and remain.
    EXPECT_EQ(message.GetParamUpperTrimmed(), "PSI");
    EXPECT_EQ(message.GetParamLowerTrimmed(), "psi");
}

TEST(Message, ParameterSetters)
{
    cMessage message;
    const struct {
        void (*set)(cMessage&);
        const char* expected;
    } cases[] = {
        {[](cMessage& m) { m.SetParam(1.5); }, "1.5000000000000000e+00"},
        {[](cMessage& m) { m.SetParam(0.1f); }, "1.0000000149011612e-01"},
        {[](cMessage& m) { m.SetParam(-2.5e-100); }, "-2.5000000000000000e-100"},
        {[](cMessage& m) { m.SetParam(true); }, "TRUE"},
        {[](cMessage& m) { m.SetParam(false); }, "FALSE"},
        {[](cMessage& m) { m.SetParam('x'); }, "x"},
        {[](cMessage& m) { m.SetParam(static_cast<short>(-3)); }, "-3"},
        {[](cMessage& m) { m.SetParam(static_cast<unsigned short>(65535)); }, "65535"},
        {[](cMessage& m) { m.SetParam(-7); }, "-7"},
        {[](cMessage& m) { m.SetParam(-8000000000L); }, "-8000000000"},
        {[](cMessage& m) { m.SetParam(4000000000u); }, "4000000000"},
        {[](cMessage& m) { m.SetParam(3u, 2.0); }, "3,2.0000000000000000e+00"},
        {[](cMessage& m) { m.SetParam(static_cast<unsigned>(-1), 2u); }, "4294967295,2"},
        {[](cMessage& m) { m.SetParam(1u, 2u, 3u, 4u); }, "1,2,3,4"},
        {[](cMessage& m) { m.SetParam(1.0, -1.0, 0.0, 10.0); },
         "1.0000000000000000e+00,-1.0000000000000000e+00,0.0000000000000000e+00,1.0000000000000000e+01"},
        {[](cMessage& m) { m.SetParam(cMString("a"), cMString("b"), cMString(""), cMString("d")); }, "a,b,,d"},
        {[](cMessage& m) { m.SetParam(cMString("\xC2\xB0" "C")); }, "\xB0" "C"},
        {[](cMessage& m) { m.SetParamChar("hello", 1); }, "e"},
        {[](cMessage& m) { m.SetParamChar("hello", 5); }, ""},
    };
    for (const auto& c : cases) {
        // The old text shows that a setter replaces the parameter, even when the new one is empty.
        message.SetParam("old");
        c.set(message);
        EXPECT_EQ(message.GetParam(), c.expected);
    }
    // Sixteen digits after the point make 17 significant ones, enough for any double to read back
    // exactly.
    message.SetParam(1.5);
    EXPECT_DOUBLE_EQ(message.GetFieldDouble(0), 1.5);
}

// A parameter that is a number or a name: a text that begins as a number
// but is none is refused before the handler reads it.
TEST(NumberForms, ANumberOrANameRefusesWhatBeginsAsANumber)
{
    cMessage message;
    // Names pass, and so does an empty parameter. "N2" is a name although it holds a digit,
    // because it does not begin as a number.
    for (const char* text : {"9.8", " -.5", "S", "N2", "DRY AIR", "X5", ""}) {
        message.SetParam(text);
        EXPECT_TRUE(TakeNumbers(CMD_LGRAVITY, message)) << text;
    }
    // "nan" and "INF" count as beginnings of a number despite their letters, and "5 PSI" is
    // refused for what follows the 5.
    for (const char* text : {"5 PSI", "0x1F", "-.5x", "nan", "INF", "+inf", "1e999"}) {
        message.SetParam(text);
        EXPECT_FALSE(TakeNumbers(CMD_LGRAVITY, message)) << text;
    }
}
