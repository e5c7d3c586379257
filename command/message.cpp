/*
 * Holds one request's parameter as a single byte string and converts between that string and typed
 * values. The setters overwrite the string, joining several values with commas; the views and
 * field readers work on it afresh at each call, so nothing is cached and a new parameter takes
 * effect at once. The members lean on static text functions that touch no object state, and these
 * read numbers in two ways: the To functions take what they can and fall back to 0, while the Read
 * functions report failure through their result.
 */
#include "command/message.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <climits>
#include <system_error>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "utility/log.h"
#include "utility/typed-number.h"

namespace {

// Byte 10 (LF) and NUL are left out, so either one at an edge stops the trimming there.
bool IsTrimByte(unsigned char byte) { return (byte >= 1 && byte <= 9) || (byte >= 11 && byte <= 32) || byte == 255; }

// The leading white space that the C library's number readers skip.
const char* SkipSpace(const char* text)
{
    // The range '\t' to '\r' covers bytes 9 to 13. The terminating NUL matches neither test, so
    // the loop cannot run past the text.
    while (*text == ' ' || (*text >= '\t' && *text <= '\r'))
        ++text;
    return text;
}

// Sixteen decimals make 17 significant digits, enough for a double to read back as the same value;
// 0.1 becomes "1.0000000000000001e-01".
std::string Scientific(double value)
{
    char buffer[64];
    snprintf(buffer, sizeof buffer, "%.16e", value);
    return buffer;
}

} // namespace

void cMessage::Reset()
{
    // Saved first, because the assignment below replaces every member, this one included.
    int32_t textId = m_textId;
    *this = cMessage();
    m_textId = textId;
}

void cMessage::SetNumericFormat(int32_t format)
{
    // The unsigned comparison catches negative codes too: -1 turns into 4294967295, far above 14.
    if (static_cast<uint32_t>(format) > static_cast<uint32_t>(FORMAT_LAST)) {
        LogPrintf(stderr, 0, __FILE__, __LINE__, "bad numeric format in message:%d", format);
        format = FORMAT_FIXED_0;
    }
    m_numericFormat = format;
}

// ---- parameter setters --------------------------------------------------

void cMessage::SetParam(const cMString& text) { m_param = text.ToBytes(); }

// Commas inside the texts are not escaped, so "A,B" as the first text reads back as fields 0 and 1
// and moves the others up by one.
void cMessage::SetParam(const cMString& a, const cMString& b, const cMString& c, const cMString& d)
{
    m_param = a.ToBytes() + "," + b.ToBytes() + "," + c.ToBytes() + "," + d.ToBytes();
}

// Both words suit FieldIsTrue, which decides on the first letter: T is true, F is not.
void cMessage::SetParam(bool value) { m_param = value ? "TRUE" : "FALSE"; }

void cMessage::SetParam(long value) { m_param = std::to_string(value); }

void cMessage::SetParam(unsigned value) { m_param = std::to_string(value); }

void cMessage::SetParam(double value) { m_param = Scientific(value); }

void cMessage::SetParam(unsigned number, double value) { m_param = std::to_string(number) + "," + Scientific(value); }

void cMessage::SetParam(double a, double b, double c, double d)
{
    m_param = Scientific(a) + "," + Scientific(b) + "," + Scientific(c) + "," + Scientific(d);
}

void cMessage::SetParam(unsigned a, unsigned b) { m_param = std::to_string(a) + "," + std::to_string(b); }

void cMessage::SetParam(unsigned a, unsigned b, unsigned c, unsigned d)
{
    m_param = std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," + std::to_string(d);
}

void cMessage::SetParamChar(const std::string& text, size_t position)
{
    m_param = position < text.size() ? std::string(1, text[position]) : std::string();
}

// ---- views --------------------------------------------------------------

std::string cMessage::GetParamLine() const { return Line(m_param); }

std::string cMessage::GetParamLower() const { return ToAscii(Lower(Line(m_param))); }

std::string cMessage::GetParamUpper() const { return ToAscii(Upper(Line(m_param))); }

std::string cMessage::GetParamTrimmed() const { return Trim(Line(m_param)); }

// Trimming comes last, so a 0xB0 at the edge, already turned into a blank by ToAscii, goes as
// well.
std::string cMessage::GetParamLowerTrimmed() const { return Trim(GetParamLower()); }

std::string cMessage::GetParamUpperTrimmed() const { return Trim(GetParamUpper()); }

// ---- fields -------------------------------------------------------------

std::string cMessage::GetField(int n, char separator) const { return Field(m_param, n, separator); }

int cMessage::GetParamCount() const
{
    int count = 0;
    // A missing field reads as empty, which ends the loop at the end of the text. An empty field
    // in the middle ends it too: "1,2,,4" counts 2, where GetFieldCount gives 4.
    while (!GetParamField(count).empty())
        ++count;
    return count;
}

int cMessage::GetFieldCount(char separator) const
{
    // Starts at 1 because text without a separator is one field; an empty parameter therefore also
    // counts 1.
    int count = 1;
    for (char byte : m_param)
        count += byte == separator;
    return count;
}

bool cMessage::GetFieldBool(int n) const { return FieldIsTrue(GetParamField(n)); }

char cMessage::GetFieldChar(int n) const
{
    std::string field = GetParamField(n);
    return field.empty() ? '\0' : field[0];
}

int cMessage::GetFieldInt(int n) const { return ToInt(GetParamField(n)); }

long cMessage::GetFieldLong(int n) const { return ToLong(GetParamField(n)); }

double cMessage::GetFieldDouble(int n) const { return ToDouble(GetParamField(n)); }

// A sign, point or blank makes this false, so "-5" fails and "007" passes. Length is not limited:
// a passing text may still exceed a long, which ToLong then clamps.
bool cMessage::IsNumber() const
{
    if (m_param.empty())
        return false;
    for (char byte : m_param) {
        if (byte < '0' || byte > '9')
            return false;
    }
    return true;
}

// ---- text toolkit -------------------------------------------------------

std::string cMessage::ToAscii(const std::string& text)
{
    std::string result = text;
    const struct {
        unsigned char from;
        char to;
    } kReplacements[] = {{0xB0, ' '}, {0x91, '2'}, {0xB2, '2'}};
    // Each row replaces at most one byte, independently of the others, so 0x91 followed by 0xB2
    // becomes "22", but a second 0xB2 stays.
    for (const auto& replacement : kReplacements) {
        size_t at = result.find(static_cast<char>(replacement.from));
        if (at != std::string::npos)
            result[at] = replacement.to;
    }
    return result;
}

std::string cMessage::Trim(const std::string& text)
{
    size_t first = 0;
    while (first < text.size() && IsTrimByte(static_cast<unsigned char>(text[first])))
        ++first;
    // Covers the empty text as well, and guarantees the backward loop below a byte to stop at, so
    // last - 1 never drops below 0.
    if (first == text.size())
        return text;
    size_t last = text.size();
    while (IsTrimByte(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string cMessage::Line(const std::string& text) { return text.substr(0, text.find_first_of("\r\n")); }

std::string cMessage::Upper(const std::string& text)
{
    std::string result = text;
    for (char& byte : result) {
        if (byte >= 'a' && byte <= 'z')
            byte = static_cast<char>(byte - 'a' + 'A');
    }
    return result;
}

std::string cMessage::Lower(const std::string& text)
{
    std::string result = text;
    for (char& byte : result) {
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
    }
    return result;
}

// A missing field and an empty one give the same result. In "A,,C", field 1 is empty, field 2 is
// "C" and field 3 is missing.
std::string cMessage::Field(const std::string& text, int n, char separator)
{
    if (n < 0)
        return std::string();
    size_t start = 0;
    for (int skipped = 0; skipped < n; ++skipped) {
        size_t at = text.find(separator, start);
        if (at == std::string::npos)
            return std::string();
        // After a trailing separator this equals the text's size, which substr accepts and answers
        // with an empty string.
        start = at + 1;
    }
    size_t end = text.find(separator, start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Only the first byte counts, or the first two for ON: "10" and "Yellow" are true, "2", "OFF" and
// " 1" with its leading blank are not.
bool cMessage::FieldIsTrue(const std::string& field)
{
    if (field.empty())
        return false;
    switch (field[0]) {
    case 'Y':
    case 'y':
    case 'T':
    case 't':
    case '1':
        return true;
    case 'O':
    case 'o':
        return field.size() > 1 && (field[1] == 'N' || field[1] == 'n');
    default:
        return false;
    }
}

// Clamps where a long is wider than an int, so "3000000000" gives 2147483647 instead of a wrapped
// value.
int cMessage::ToInt(const std::string& text)
{
    long value = ToLong(text);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

// Reading stops at the first byte that does not fit: "12abc" gives 12, "5.9" gives 5, and text
// without a leading number gives 0.
long cMessage::ToLong(const std::string& text)
{
    // strtol clamps out-of-range values; atol would be undefined there.
    return strtol(SkipSpace(text.c_str()), nullptr, 10);
}

double cMessage::ToDouble(const std::string& text)
{
    // The program never changes the numeric locale, so '.' is the point.
    // A minus zero is zero: no reply shows "-0".
    const double value = strtod(SkipSpace(text.c_str()), nullptr);
    // Minus zero compares equal to 0.0, so the literal replaces it; a NaN compares unequal and
    // passes through.
    return value == 0.0 ? 0.0 : value;
}

bool cMessage::ReadNumber(const std::string& text, double& value) { return ReadTypedNumber(text, value); }

bool cMessage::ReadWhole(const std::string& text, long low, long high, long& value)
{
    return ReadTypedWhole(text, low, high, value);
}

bool cMessage::ReadDateNumbers(const std::string& text, char separator, long (&numbers)[3])
{
    // Field ignores whatever follows the field asked for, so without this count "7/4/1999/5" would
    // pass as a date.
    if (std::count(text.begin(), text.end(), separator) != 2)
        return false;
    // Collected locally so that a failure in the second or third field leaves the caller's array
    // as it was. No calendar check is made: "13/45/1999" yields 13, 45 and 1999.
    long read[3] = {};
    for (int n = 0; n < 3; ++n)
        if (!ReadWhole(Field(text, n, separator), 0, LONG_MAX, read[n]))
            return false;
    std::copy(std::begin(read), std::end(read), std::begin(numbers));
    return true;
}

bool cMessage::HasDigit(const std::string& text)
{
    return text.find_first_of("0123456789") != std::string::npos;
}
