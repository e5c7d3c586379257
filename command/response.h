// The command response: the result of one internal command (ok flag,
// display code, error code, number, text id, reply text), and the number
// formatting of every reply.
//
// Reply texts end in "\r\n": each SetText/SetValue appends it unless the new
// text already holds a CR directly followed by LF. Views return by value.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

#include "utility/mstring.h"

class cResponse {
public:
    cResponse() = default;
    explicit cResponse(bool ok) : m_ok(ok) {}

    void SetOk(bool ok) { m_ok = ok; }
    bool IsOk() const { return m_ok; }
    void SetDCode(int32_t code) { m_dcode = code; }
    int32_t GetDCode() const { return m_dcode; }
    void SetErrorCode(int32_t code) { m_errorCode = code; }
    int32_t GetErrorCode() const { return m_errorCode; }
    void SetNumber(int32_t number) { m_number = number; }
    int32_t GetNumber() const { return m_number; }
    void SetTextId(int32_t textId) { m_textId = textId; }
    int32_t GetTextId() const { return m_textId; }
    // The text as stored, line ends included.
    const std::string& GetRawText() const { return m_text; }

    // Ok false, codes 0, text empty; number and text id stay.
    void Clear();
    // Ok false, error code -1, display code 18, the text as given.
    void SetFailure(const std::string& text);

    // Text setters (the line-end rule applies to each).
    void SetText(char value);
    void SetText(int value);
    void SetText(unsigned value);
    void SetText(unsigned long value);
    void SetText(long a, long b);
    void SetText(double value);  // "%.16g"
    void SetText(bool value);    // "YES" / "NO"
    void SetText(const std::string& text, bool quote = false);
    void SetText(const char* text, bool quote = false);
    // The 8-bit text a host reads (cMString::ToReplyBytes).
    void SetText(const cMString& text, bool quote = false);

    // One to six values formatted by FormatNumber, joined with ",".
    void SetValue(int source, int code, double v1);
    void SetValue(int source, int code, double v1, double v2);
    void SetValue(int source, int code, double v1, double v2, double v3);
    void SetValue(int source, int code, double v1, double v2, double v3, double v4);
    void SetValue(int source, int code, double v1, double v2, double v3, double v4, double v5);
    void SetValue(int source, int code, double v1, double v2, double v3, double v4, double v5, double v6);
    // Value one, value two and the text, joined with ",".
    void SetValue(const std::string& text, int source, int code, double v1, double v2);

    // Views of the text.
    std::string GetText() const;  // up to the first CR or LF
    std::string GetTrimmedText() const;
    std::string GetTextUpper() const;
    std::string GetTextUpperTrimmed() const;
    std::string GetTextLower() const;
    std::string GetField(int n, char separator) const;  // the line end stays in the last field
    bool GetFieldBool(int n) const;
    int GetInt() const;
    unsigned GetUInt() const;
    long GetLong() const;
    unsigned long GetULong() const;
    // The language's decimal separator is read as '.'.
    double GetDouble() const;

    // The process-wide default numeric format (code 12 stands for it).
    // A code above 14 is reported and becomes 0; 12 changes nothing and
    // gives false.
    static bool SetDefaultNumericFormat(int code);
    static int DefaultNumericFormat();
    // A count of decimals brought into the fixed formats: 0 above 7.
    static int LimitDecimals(int decimals) { return decimals > 7 ? 0 : decimals; }
    // One value in a numeric format, at most the format's longest text; sources
    // 0 and 1 get the language's decimal separator in the fixed formats 0 to
    // 8. A fixed text too long loses its last decimals, never a digit before
    // the point: a value whose whole part does not fit is written with an
    // exponent, as many digits as fit (1234567890 in 9 characters: 1.235E+09).
    static std::string FormatNumber(int source, int code, double value);

private:
    void SetValues(int source, int code, std::initializer_list<double> values);
    void Store(std::string text);

    bool m_ok = false;
    int32_t m_dcode = 0;
    int32_t m_errorCode = 0;
    int32_t m_number = 0;
    int32_t m_textId = 1;
    std::string m_text;
};

// The two constant responses; one shared copy each, built before any global
// object of a unit that includes this header.
inline const cResponse RESPONSE_FAIL(false);
inline const cResponse RESPONSE_OK(true);
