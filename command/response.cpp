/*
 * Builds and reads back the reply text of one command. The setters turn their argument into a
 * string and hand it to Store, the one place that adds the line end; the numeric ones pass through
 * FormatNumber first. FormatNumber picks a row of the format table by code, prints, and then
 * shortens the text to that row's limit. The views compute their result from the stored text on
 * each call and leave it unchanged. The default numeric format is shared by all responses, so
 * changing it affects every later number formatted with the default code.
 */
#include "command/response.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "command/message.h"
#include "language/language.h"
#include "utility/log.h"
#include "utility/option.h"

namespace {

// Never holds FORMAT_DEFAULT: the setter refuses that code, so FormatNumber always replaces it
// with a row that has a printf format.
int s_defaultNumericFormat = FORMAT_FIXED_0;

struct sFormat {
    const char* printf;  // null for the default code 12
    size_t longest;      // characters kept
};

// One row per numeric format code.
constexpr sFormat kFormats[] = {
    {"%8.0f", 9},   {"%8.1f", 9},    {"%8.2f", 9},    {"%8.3f", 9},  {"%8.4f", 9},
    {"%8.5f", 9},   {"%8.6f", 9},    {"%8.7f", 9},    {"%8.8f", 9},  {"%+12.5E", 13},
    {"%+14.7E", 15}, {"%+15.8E", 16}, {nullptr, 0},    {"%8.7f", 9},  {"%g", 16},
};
// The code is used directly as the index, so rows must stay in code order; this catches a missing
// row, not a swapped one.
static_assert(sizeof kFormats / sizeof kFormats[0] == FORMAT_LAST + 1, "a row per numeric format");

// The cast turns a negative code into a huge unsigned value, so one comparison rejects both ends
// of the range.
bool IsBadCode(int code) { return static_cast<unsigned>(code) > static_cast<unsigned>(FORMAT_LAST); }

char DecimalSeparator() { return static_cast<char>(cLanguage::GetDecimalSeparator() & 0xFF); }

// printf into a buffer as large as the text needs (1e300 in "%8.0f" is 301
// characters); the caller cuts.
std::string Print(const char* format, double value)
{
    char small[64];
    int length = snprintf(small, sizeof small, format, value);
    if (length < 0)
        return std::string();
    // snprintf returns the length the whole text needs, without its zero byte; 64 or more means
    // the small buffer holds a cut text and a second pass is needed.
    if (static_cast<size_t>(length) < sizeof small)
        return std::string(small, static_cast<size_t>(length));
    // One byte more for the zero byte snprintf writes; the resize below takes it off again.
    std::string large(static_cast<size_t>(length) + 1, '\0');
    snprintf(&large[0], large.size(), format, value);
    large.resize(static_cast<size_t>(length));
    return large;
}

// E+05 becomes E+005.
void WidenExponent(std::string& text)
{
    size_t at = text.find('E');
    if (at == std::string::npos || at + 1 >= text.size() || (text[at + 1] != '+' && text[at + 1] != '-'))
        return;
    // Only a two-digit exponent gets the zero; E+100 already has three digits and stays.
    if (text.size() - (at + 2) == 2)
        text.insert(at + 2, 1, '0');
}

// The value with an exponent and as many digits as `longest` characters
// hold (a number with a three-digit exponent and a sign still has one).
std::string ExponentForm(double value, size_t longest)
{
    char text[32];
    // Starts with more digits than can fit and drops one at a time, so the first text that fits is
    // also the most precise. For -1e300 in 9 characters, one digit after the point gives
    // -1.0E+300, exactly 9.
    for (int digits = static_cast<int>(longest); digits > 0; --digits) {
        const int length = snprintf(text, sizeof text, "%.*E", digits, value);
        if (length > 0 && static_cast<size_t>(length) <= longest)
            return text;
    }
    snprintf(text, sizeof text, "%.0E", value);
    return text;
}

// Whether cutting the text to `longest` characters would cut its whole part.
bool CutsWholePart(const std::string& text, size_t longest)
{
    // The position of the point is the length of the whole part, sign and padding included;
    // without a point the entire text counts. 123456789.5 has its point at 9, so a limit of 9
    // still keeps every whole digit.
    return std::min(text.find('.'), text.size()) > longest;
}

bool HasLineEnd(const std::string& text) { return text.find("\r\n") != std::string::npos; }

} // namespace

// ---- state --------------------------------------------------------------

void cResponse::Clear()
{
    m_ok = false;
    m_dcode = 0;
    m_errorCode = 0;
    m_text.clear();
}

void cResponse::SetFailure(const std::string& text)
{
    // The text bypasses Store, so no line end is added here.
    m_ok = false;
    m_errorCode = -1;
    m_dcode = 18;
    m_text = text;
}

void cResponse::Store(std::string text)
{
    // The text arrives by value and is finished before it replaces m_text, so a caller may pass
    // this response's own raw text.
    if (!HasLineEnd(text))
        text += "\r\n";
    m_text = std::move(text);
}

// ---- text setters -------------------------------------------------------

void cResponse::SetText(char value) { Store(std::string(1, value)); }

void cResponse::SetText(int value) { Store(std::to_string(value)); }

void cResponse::SetText(unsigned value) { Store(std::to_string(value)); }

void cResponse::SetText(unsigned long value) { Store(std::to_string(value)); }

void cResponse::SetText(long a, long b) { Store(std::to_string(a) + "," + std::to_string(b)); }

void cResponse::SetText(double value) { Store(Print("%.16g", value)); }

void cResponse::SetText(bool value) { Store(value ? "YES" : "NO"); }

void cResponse::SetText(const std::string& text, bool quote) { Store(quote ? "\"" + text + "\"" : text); }

// Without this overload a string literal would convert to bool and be stored as YES. A null
// pointer counts as an empty text.
void cResponse::SetText(const char* text, bool quote) { SetText(std::string(text ? text : ""), quote); }

void cResponse::SetText(const cMString& text, bool quote) { SetText(text.ToReplyBytes(), quote); }

// ---- number setters -----------------------------------------------------

void cResponse::SetValues(int source, int code, std::initializer_list<double> values)
{
    std::string text;
    for (double value : values) {
        if (!text.empty())
            text += ',';
        text += FormatNumber(source, code, value);
    }
    Store(std::move(text));
}

void cResponse::SetValue(int source, int code, double v1) { SetValues(source, code, {v1}); }

void cResponse::SetValue(int source, int code, double v1, double v2) { SetValues(source, code, {v1, v2}); }

void cResponse::SetValue(int source, int code, double v1, double v2, double v3)
{
    SetValues(source, code, {v1, v2, v3});
}

void cResponse::SetValue(int source, int code, double v1, double v2, double v3, double v4)
{
    SetValues(source, code, {v1, v2, v3, v4});
}

void cResponse::SetValue(int source, int code, double v1, double v2, double v3, double v4, double v5)
{
    SetValues(source, code, {v1, v2, v3, v4, v5});
}

void cResponse::SetValue(int source, int code, double v1, double v2, double v3, double v4, double v5, double v6)
{
    SetValues(source, code, {v1, v2, v3, v4, v5, v6});
}

void cResponse::SetValue(const std::string& text, int source, int code, double v1, double v2)
{
    std::string first = FormatNumber(source, code, v1);
    // The text goes last, so a line end it already carries closes the reply and Store adds no
    // second one.
    Store(first + "," + FormatNumber(source, code, v2) + "," + text);
}

// ---- views --------------------------------------------------------------

std::string cResponse::GetText() const { return cMessage::Line(m_text); }

std::string cResponse::GetTrimmedText() const { return cMessage::Trim(GetText()); }

std::string cResponse::GetTextUpper() const { return cMessage::ToAscii(cMessage::Upper(GetText())); }

std::string cResponse::GetTextUpperTrimmed() const { return cMessage::Trim(GetTextUpper()); }

std::string cResponse::GetTextLower() const { return cMessage::ToAscii(cMessage::Lower(GetText())); }

std::string cResponse::GetField(int n, char separator) const { return cMessage::Field(m_text, n, separator); }

bool cResponse::GetFieldBool(int n) const { return cMessage::FieldIsTrue(cMessage::Field(m_text, n, ',')); }

int cResponse::GetInt() const { return cMessage::ToInt(m_text); }

// Read as a signed number first, so a negative text wraps round to a large unsigned value.
unsigned cResponse::GetUInt() const { return static_cast<unsigned>(cMessage::ToInt(m_text)); }

long cResponse::GetLong() const { return cMessage::ToLong(m_text); }

unsigned long cResponse::GetULong() const { return static_cast<unsigned long>(cMessage::ToLong(m_text)); }

double cResponse::GetDouble() const
{
    char separator = DecimalSeparator();
    if (separator == '.')
        return cMessage::ToDouble(m_text);
    // Works on a copy, because the stored reply must keep its separator.
    std::string text = m_text;
    for (char& byte : text) {
        if (byte == separator)
            byte = '.';
    }
    return cMessage::ToDouble(text);
}

// ---- number formatting --------------------------------------------------

bool cResponse::SetDefaultNumericFormat(int code)
{
    if (IsBadCode(code)) {
        LogPrintf(stderr, 0, __FILE__, __LINE__, "bad numeric format in response:%d", code);
        // A bad code is not refused: format 0 becomes the new default and the result is true.
        code = FORMAT_FIXED_0;
    }
    if (code == FORMAT_DEFAULT)
        return false;
    s_defaultNumericFormat = code;
    return true;
}

int cResponse::DefaultNumericFormat() { return s_defaultNumericFormat; }

std::string cResponse::FormatNumber(int source, int code, double value)
{
    // Must come before the table is used, since the default code's own row has a null format.
    if (code == FORMAT_DEFAULT)
        code = s_defaultNumericFormat;
    if (IsBadCode(code)) {
        LogPrintf(stderr, 0, __FILE__, __LINE__, "bad numeric format in ASCII conversion");
        code = FORMAT_FIXED_0;
    }
    const sFormat& format = kFormats[code];
    bool shortNegative = code == FORMAT_FIXED_6 ||
                         (code == FORMAT_FIXED_7 && cOption::GetInstance()->IsSet(OPTION_HIGHRES));

    std::string text = Print(format.printf, value);
    if (code == FORMAT_EXP_7)
        WidenExponent(text);
    // Dropping the zero saves a character for a decimal: -0.1234567 needs ten, -.1234567 fits in
    // nine. The compare protects values that round up, such as -0.99999999, which prints as
    // -1.000000 and must keep its digit.
    if (shortNegative && value > -1.0 && value < 0.0 && text.compare(0, 2, "-0") == 0)
        text.erase(1, 1);
    // Has to precede the plain cut, which would turn 1234567890 into the wrong number 123456789.
    if (CutsWholePart(text, format.longest))
        text = ExponentForm(value, format.longest);
    // This cuts without rounding: 123.456789 with eight decimals becomes 123.45678.
    if (text.size() > format.longest)
        text.resize(format.longest);

    // The separator is exchanged last because the whole-part check above looks for a '.'. Other
    // sources keep the point.
    bool local = source == SOURCE_INTERNAL || source == SOURCE_LOCAL;
    if (local && code <= FORMAT_FIXED_8) {
        char separator = DecimalSeparator();
        size_t point = text.find('.');
        if (separator != '.' && point != std::string::npos)
            text[point] = separator;
    }
    return text;
}
