/*
 * Checks how cResponse holds a result and turns values into reply text. Most tests run on a plain
 * response object or on the static FormatNumber, comparing exact characters, padding and line ends
 * included. The rendering depends on state outside the object: the source of the request, the
 * current language, the default numeric format and option 16. UseComma sets the language through
 * static calls. The option test runs on a sandbox board, because the option store is a singleton
 * tied to the board root.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "command/message.h"
#include "command/response.h"
#include "hosted-board/board-path.h"
#include "language/language.h"
#include "support/language-hook.h"
#include "support/sandbox.h"
#include "utility/option.h"

namespace {

// Sources 0 and 1 get the decimal separator of the language; the tests below show 2, 6 and 8
// keeping the dot.
constexpr int kRemote = 6;  // Ethernet
constexpr int kLocal = 1;
constexpr int kItalian = 10;  // decimal separator ','

// Returns void because ASSERT macros need that. A failed ASSERT leaves this helper alone, and the
// calling test goes on.
void UseComma()
{
    cLanguageTestHook::PutBuiltTables();
    ASSERT_TRUE(cLanguage::SetLanguage(kItalian));
    ASSERT_EQ(cLanguage::GetDecimalSeparator(), ',');
}

// The option store lives in a sandbox board for the tests that set option 16.
class OptionBoard : public ::testing::Test {
protected:
    // The working directory is saved before chdir so that TearDown can return to it, and KTR_ROOT
    // is set before ReloadBoardRoot so that the reload sees the sandbox. A failed ASSERT here
    // skips the test body, but TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_sandbox.Ok());
        ASSERT_NE(getcwd(m_cwd, sizeof m_cwd), nullptr);
        setenv("KTR_ROOT", m_sandbox.Root().c_str(), 1);
        ReloadBoardRoot();
        ASSERT_EQ(chdir(m_sandbox.WorkDir().c_str()), 0);
    }
    // Undoes SetUp while m_sandbox still exists. The option instance goes first, while the board
    // root still points at the sandbox. EXPECT instead of ASSERT on chdir lets the environment be
    // restored even when going back fails.
    void TearDown() override
    {
        cOption::DeleteInstance();
        EXPECT_EQ(chdir(m_cwd), 0);
        unsetenv("KTR_ROOT");
        ReloadBoardRoot();
    }
    // Made anew with the fixture for each test; it outlives TearDown, so the process has left the
    // directory before it goes.
    cSandbox m_sandbox;
    char m_cwd[4096] = {};
};

} // namespace

TEST(Response, DefaultsAndConstants)
{
    cResponse response;
    EXPECT_FALSE(response.IsOk());
    EXPECT_EQ(response.GetDCode(), 0);
    EXPECT_EQ(response.GetErrorCode(), 0);
    EXPECT_EQ(response.GetNumber(), 0);
    EXPECT_EQ(response.GetTextId(), 1);
    EXPECT_EQ(response.GetRawText(), "");
    for (const cResponse* constant : {&RESPONSE_OK, &RESPONSE_FAIL}) {
        EXPECT_EQ(constant->GetDCode(), 0);
        EXPECT_EQ(constant->GetErrorCode(), 0);
        EXPECT_EQ(constant->GetNumber(), 0);
        EXPECT_EQ(constant->GetTextId(), 1);
        EXPECT_EQ(constant->GetRawText(), "");
    }
    EXPECT_TRUE(RESPONSE_OK.IsOk());
    EXPECT_FALSE(RESPONSE_FAIL.IsOk());

    response.SetOk(true);
    response.SetDCode(4);
    response.SetErrorCode(15);
    response.SetNumber(7);
    response.SetTextId(99);
    response.SetText("x");
    // Clear resets the ok flag, both codes and the text, but leaves the number and the text id: 7
    // and 99 survive.
    response.Clear();
    EXPECT_FALSE(response.IsOk());
    EXPECT_EQ(response.GetDCode(), 0);
    EXPECT_EQ(response.GetErrorCode(), 0);
    EXPECT_EQ(response.GetRawText(), "");
    EXPECT_EQ(response.GetNumber(), 7);
    EXPECT_EQ(response.GetTextId(), 99);

    response.SetOk(true);
    // SetFailure sets error code -1 and D code 18 and stores the text as given, without the CR LF
    // that SetText adds.
    response.SetFailure("no such thing");
    EXPECT_FALSE(response.IsOk());
    EXPECT_EQ(response.GetErrorCode(), -1);
    EXPECT_EQ(response.GetDCode(), 18);
    EXPECT_EQ(response.GetRawText(), "no such thing");

    cResponse copy = response;
    EXPECT_EQ(copy.GetNumber(), 7);
    EXPECT_EQ(copy.GetTextId(), 99);
    EXPECT_EQ(copy.GetRawText(), "no such thing");
}

TEST(Response, TextSettersAndLineEnds)
{
    // CR LF is appended unless the text already contains that pair somewhere: "a\r\nb" stays as it
    // is, while "a\n\r" has the two in the wrong order and gets one. Doubles are written with up
    // to 16 significant digits, which shows 0.1 as 0.1 and a third with sixteen 3s.
    const struct {
        // Lambdas without captures convert to this pointer type, so each row fixes its SetText
        // overload by the type of its literal: true is a bool, 'Q' a char, 4000000000u an unsigned
        // int.
        void (*set)(cResponse&);
        const char* raw;
    } cases[] = {
        {[](cResponse& r) { r.SetText(""); }, "\r\n"},
        {[](cResponse& r) { r.SetText("a\r\nb"); }, "a\r\nb"},
        {[](cResponse& r) { r.SetText("a\rb"); }, "a\rb\r\n"},
        {[](cResponse& r) { r.SetText("a\n\r"); }, "a\n\r\r\n"},
        {[](cResponse& r) { r.SetText("abc", true); }, "\"abc\"\r\n"},
        {[](cResponse& r) { r.SetText(std::string("OK\r\n")); }, "OK\r\n"},
        {[](cResponse& r) { r.SetText(cMString("\xC2\xB0" "C"), true); }, "\"\xB0" "C\"\r\n"},
        {[](cResponse& r) { r.SetText(true); }, "YES\r\n"},
        {[](cResponse& r) { r.SetText(false); }, "NO\r\n"},
        {[](cResponse& r) { r.SetText('Q'); }, "Q\r\n"},
        {[](cResponse& r) { r.SetText(-12); }, "-12\r\n"},
        {[](cResponse& r) { r.SetText(4000000000u); }, "4000000000\r\n"},
        {[](cResponse& r) { r.SetText(18446744073709551615ul); }, "18446744073709551615\r\n"},
        {[](cResponse& r) { r.SetText(-1L, 2L); }, "-1,2\r\n"},
        {[](cResponse& r) { r.SetText(0.1); }, "0.1\r\n"},
        {[](cResponse& r) { r.SetText(1.0 / 3.0); }, "0.3333333333333333\r\n"},
        {[](cResponse& r) { r.SetText(1e20); }, "1e+20\r\n"},
    };
    for (const auto& c : cases) {
        cResponse response;
        c.set(response);
        EXPECT_EQ(response.GetRawText(), c.raw);
    }
}

TEST(Response, TextViews)
{
    cResponse response;
    // GetText stops at the first CR LF, whereas GetRawText keeps what follows.
    response.SetText("1.5\r\nmore");
    EXPECT_EQ(response.GetText(), "1.5");
    EXPECT_DOUBLE_EQ(response.GetDouble(), 1.5);

    // The upper and lower views turn the \xB0 before "psi" into a blank and \xB2 into "2", but
    // leave the last \xB0. GetTrimmedText drops the leading blank and changes no byte.
    response.SetText(std::string(" \xB0psi\xB2 \xB0"));
    EXPECT_EQ(response.GetTextUpper(), std::string("  PSI2 \xB0"));
    EXPECT_EQ(response.GetTextUpperTrimmed(), std::string("PSI2 \xB0"));
    EXPECT_EQ(response.GetTextLower(), std::string("  psi2 \xB0"));
    EXPECT_EQ(response.GetTrimmedText(), std::string("\xB0psi\xB2 \xB0"));

    response.SetText("ON,2,off");
    EXPECT_TRUE(response.GetFieldBool(0));
    EXPECT_FALSE(response.GetFieldBool(2));
    EXPECT_EQ(response.GetField(1, ','), "2");
    // Fields are cut from the raw text, so the last one carries the line end. GetFieldBool(2)
    // still reads it as off, and an index past the end gives an empty string.
    EXPECT_EQ(response.GetField(2, ','), "off\r\n");
    EXPECT_EQ(response.GetField(3, ','), "");

    response.SetText("-3 apples");
    EXPECT_EQ(response.GetInt(), -3);
    // The negative value wraps: 4294967296 - 3 = 4294967293.
    EXPECT_EQ(response.GetUInt(), 4294967293u);
    EXPECT_EQ(response.GetLong(), -3);
    response.SetText("99999999999999999999");
    // Twenty digits overflow an int, and the result stops at its maximum. Text with no leading
    // number reads as 0.
    EXPECT_EQ(response.GetInt(), 2147483647);
    response.SetText("ERROR");
    EXPECT_EQ(response.GetInt(), 0);
    EXPECT_EQ(response.GetDouble(), 0.0);
}

TEST(Response, FormatNumberByCode)
{
    struct Case {
        int source, code;
        double value;
        const char* text;
    };
    // Fixed formats are padded on the left to 8 characters and limited to 9. With code 2,
    // 1000000.5 becomes "1000000.50", ten characters, and loses its last. When the whole part
    // itself does not fit, the mantissa gives up decimals to make room for sign and exponent:
    // "1.235E+09", "-1.23E+08", "-1.0E+300". Code 6 drops the zero of a negative fraction; code 13
    // keeps it.
    const Case cases[] = {
        {kRemote, 0, 101.325, "     101"},
        {kRemote, 2, 3.14159, "    3.14"},
        {kRemote, 3, 2.5, "   2.500"},
        {kRemote, 6, -1.5, "-1.500000"},
        {kRemote, 6, -0.5, "-.500000"},
        {kRemote, 6, -0.9999999, "-1.000000"},  // rounds to -1: its 1 stays
        {kRemote, 6, 0.5, "0.500000"},
        {kRemote, 2, 1000000.5, "1000000.5"},   // cut to 9 characters
        {kRemote, 8, -123.456, "-123.4560"},
        {kRemote, 9, 3.14159, "+3.14159E+00"},
        {kRemote, 10, 3.14159, "+3.1415900E+000"},
        {kRemote, 10, 1234.5, "+1.2345000E+003"},
        {kRemote, 10, -2e-100, "-2.0000000E-100"},
        {kRemote, 11, 3.14159, "+3.14159000E+00"},
        {kRemote, 13, -0.5, "-0.500000"},
        {kLocal, 13, 0.25, "0.2500000"},
        {kRemote, 14, 0.1, "0.1"},
        {kRemote, 14, -1.234567891e-300, "-1.23457e-300"},
        // A whole part too wide for the nine characters takes an exponent:
        // a number is never cut into another.
        {kRemote, 13, 123456789.0, "123456789"},
        {kRemote, 13, 1234567890.0, "1.235E+09"},
        {kRemote, 13, 12345678901.0, "1.235E+10"},
        {kRemote, 13, -123456789.0, "-1.23E+08"},
        {kRemote, 13, 3.4e38, "3.400E+38"},
        {kRemote, 0, 999999999.4, "999999999"},
        {kRemote, 0, 999999999.6, "1.000E+09"}, // rounds to ten digits
        {kRemote, 2, 12345678.5, "12345678."},  // the decimals alone cut
        {kRemote, 0, 1e300, "1.00E+300"},        // 301 characters
        {kRemote, 6, -1e300, "-1.0E+300"},
        {kRemote, 15, 7.0, "       7"},          // bad code: format 0
        {kRemote, -1, 7.0, "       7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cResponse::FormatNumber(c.source, c.code, c.value), c.text) << c.code << " " << c.value;
}

TEST(Response, LocalSeparatorOnlyInFixedFormats)
{
    UseComma();
    struct Case {
        int source, code;
        double value;
        const char* text;
    };
    // The comma needs both a local source and a fixed code such as 3 or 8. Codes 9, 11, 13 and 14
    // keep the dot even for kLocal.
    const Case cases[] = {
        {kLocal, 3, 2.5, "   2,500"},   {0, 3, 2.5, "   2,500"},  {kRemote, 3, 2.5, "   2.500"},
        {2, 3, 2.5, "   2.500"},       {8, 1, 2.5, "     2.5"},  {kLocal, 8, 2.5, "2,5000000"},
        {kLocal, 13, 0.25, "0.2500000"}, {kLocal, 9, 2.5, "+2.50000E+00"},
        {kLocal, 11, 2.5, "+2.50000000E+00"}, {kLocal, 14, 2.5, "2.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cResponse::FormatNumber(c.source, c.code, c.value), c.text) << c.source << " " << c.code;

    cResponse response;
    response.SetValue(kLocal, 2, 3.14159);
    EXPECT_EQ(response.GetRawText(), "    3,14\r\n");
    // Reading follows the language too: the comma counts as the decimal separator here.
    response.SetText("1,5");
    EXPECT_DOUBLE_EQ(response.GetDouble(), 1.5);
}

TEST_F(OptionBoard, ShortNegativeFormOfCode7FollowsOption16)
{
    // Code 7 asks for seven decimals. With the option clear, "-0.5000000" has ten characters and
    // is cut to "-0.500000". With it set, the zero goes instead and all seven decimals fit.
    cOption::GetInstance()->Clear(OPTION_HIGHRES);
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 7, -0.5), "-0.500000");
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 6, -0.5), "-.500000");
    cOption::GetInstance()->Set(OPTION_HIGHRES);
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 7, -0.5), "-.5000000");
    // There is no zero to drop before the point, so "-1.5000000" loses its last decimal even with
    // the option set.
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 7, -1.5), "-1.500000");
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 13, -0.5), "-0.500000");
}

TEST(Response, DefaultNumericFormat)
{
    // The default format is static and shared by the whole process, so this expects that nothing
    // has set it earlier. Code 12 formats with whatever default is current.
    EXPECT_EQ(cResponse::DefaultNumericFormat(), 0);
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 12, 101.325), "     101");
    EXPECT_TRUE(cResponse::SetDefaultNumericFormat(3));
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 12, 101.325), " 101.325");
    // 12 means "use the default" and cannot be the default itself: the call returns false and 3
    // stays.
    EXPECT_FALSE(cResponse::SetDefaultNumericFormat(12));
    EXPECT_EQ(cResponse::DefaultNumericFormat(), 3);
    // 15 is accepted but sets the default back to 0.
    EXPECT_TRUE(cResponse::SetDefaultNumericFormat(15));
    EXPECT_EQ(cResponse::DefaultNumericFormat(), 0);
    EXPECT_TRUE(cResponse::SetDefaultNumericFormat(14));
    EXPECT_EQ(cResponse::FormatNumber(kRemote, 12, 0.5), "0.5");

    // Counts above the limit of 7 become 0 and are not lowered to 7.
    EXPECT_EQ(cResponse::LimitDecimals(8), 0);
    EXPECT_EQ(cResponse::LimitDecimals(7), 7);
    EXPECT_EQ(cResponse::LimitDecimals(5), 5);
}

TEST(Response, NumberSetters)
{
    cResponse response;
    // Several values are joined by commas with their padding kept, and one line end closes the
    // list. Each call replaces the text before it.
    response.SetValue(kRemote, 2, 1.0, 2.0);
    EXPECT_EQ(response.GetRawText(), "    1.00,    2.00\r\n");
    response.SetValue(kRemote, 2, 3.14159);
    EXPECT_EQ(response.GetRawText(), "    3.14\r\n");
    response.SetValue(kRemote, 0, 1, 2, 3, 4, 5, 6);
    EXPECT_EQ(response.GetRawText(), "       1,       2,       3,       4,       5,       6\r\n");
    // The unit is passed first but written last, without padding.
    response.SetValue("psi", kRemote, 1, 1.5, -2.5);
    EXPECT_EQ(response.GetRawText(), "     1.5,    -2.5,psi\r\n");
}
