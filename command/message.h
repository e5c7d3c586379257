// The command message: one request on the command bus, and a small toolkit
// over its 8-bit parameter text (fields, typed readers, line, case and
// trimming views).
//
// Views and field readers return their results by value. Numbers in the
// parameter always use '.' as the decimal point, whatever the display
// language; floating values are written as "%.16e", several joined by ",".
#pragma once

#include <cstdint>
#include <string>

#include "utility/channels.h"
#include "utility/mstring.h"

// Who sent a request: 0 internal, 1 the local user interface, 2 to 8 a
// remote port (the value is the port's type).
enum eMessageSource : int32_t {
    SOURCE_INTERNAL = 0,
    SOURCE_LOCAL = 1,
    SOURCE_REMOTE_FIRST = 2,
    SOURCE_GPIB = 2,
    SOURCE_RS232 = 4,
    SOURCE_USB = 5,
    SOURCE_ETHERNET = 6,
    SOURCE_REMOTE_LAST = 8,
};

// Numeric format codes of replies (command/response.h has the table).
enum eNumericFormat : int32_t {
    FORMAT_FIXED_0 = 0,
    FORMAT_FIXED_1 = 1,
    FORMAT_FIXED_2 = 2,
    FORMAT_FIXED_3 = 3,
    FORMAT_FIXED_4 = 4,
    FORMAT_FIXED_5 = 5,
    FORMAT_FIXED_6 = 6,
    FORMAT_FIXED_7 = 7,
    FORMAT_FIXED_8 = 8,
    FORMAT_EXP_5 = 9,
    FORMAT_EXP_7 = 10,
    FORMAT_FULL = 11,     // full precision, what flagged queries write before conversion
    FORMAT_DEFAULT = 12,  // the process-wide default format
    FORMAT_FIXED_7_POINT = 13,
    FORMAT_GENERAL = 14,
    FORMAT_LAST = FORMAT_GENERAL,
};

// Unit code meaning "no conversion".
constexpr int32_t kUnitsNoConversion = 93;

class cMessage {
public:
    cMessage() = default;

    // Every field back to its default except the text id.
    void Reset();

    void SetSource(int32_t source) { m_source = source; }
    int32_t GetSource() const { return m_source; }
    // True for sources 2 to 8.
    bool IsRemote() const { return m_source >= SOURCE_REMOTE_FIRST && m_source <= SOURCE_REMOTE_LAST; }

    void SetSensorSelected(bool selected) { m_sensorSelected = selected; }
    bool IsSensorSelected() const { return m_sensorSelected; }

    // A channel above kChannelCount (taken as unsigned) is stored as 0;
    // kChannelCount itself is stored and refused by the dispatcher.
    void SetChannel(int channel)
    {
        m_channel = static_cast<unsigned>(channel) > static_cast<unsigned>(kChannelCount) ? 0u
                                                                                          : static_cast<uint32_t>(channel);
    }
    int GetChannel() const { return static_cast<int>(m_channel); }

    void SetSensor(int32_t sensor) { m_sensor = sensor; }
    int32_t GetSensor() const { return m_sensor; }

    void SetUnitsFrom(int32_t units) { m_unitsFrom = units; }
    int32_t GetUnitsFrom() const { return m_unitsFrom; }
    void SetUnitsTo(int32_t units) { m_unitsTo = units; }
    int32_t GetUnitsTo() const { return m_unitsTo; }
    void SetUnitsKind(int32_t kind) { m_unitsKind = kind; }
    int32_t GetUnitsKind() const { return m_unitsKind; }

    // A code above 14 (taken as unsigned) is reported and stored as 0.
    void SetNumericFormat(int32_t format);
    int32_t GetNumericFormat() const { return m_numericFormat; }

    void SetCommand(int32_t command) { m_command = command; }
    int32_t GetCommand() const { return m_command; }
    void SetParserCode(int32_t code) { m_parserCode = code; }
    int32_t GetParserCode() const { return m_parserCode; }
    void SetTextId(int32_t textId) { m_textId = textId; }
    int32_t GetTextId() const { return m_textId; }
    void SetIndex(int32_t index) { m_index = index; }
    int32_t GetIndex() const { return m_index; }
    void SetIndex2(int32_t index) { m_index2 = index; }
    int32_t GetIndex2() const { return m_index2; }

    void SetLabel(const cMString& label) { m_label = label; }
    cMString GetLabel() const { return m_label; }

    // Parameter setters; each replaces the whole parameter.
    void SetParam(const std::string& text) { m_param = text; }
    void SetParam(const char* text) { m_param = text ? text : ""; }
    void SetParam(const cMString& text);
    void SetParam(const cMString& a, const cMString& b, const cMString& c, const cMString& d);
    void SetParam(bool value);
    void SetParam(char value) { m_param.assign(1, value); }
    void SetParam(unsigned char value) { m_param.assign(1, static_cast<char>(value)); }
    void SetParam(short value) { SetParam(static_cast<long>(value)); }
    void SetParam(unsigned short value) { SetParam(static_cast<unsigned>(value)); }
    void SetParam(int value) { SetParam(static_cast<long>(value)); }
    void SetParam(long value);
    void SetParam(unsigned value);
    void SetParam(float value) { SetParam(static_cast<double>(value)); }
    void SetParam(double value);
    void SetParam(unsigned number, float value) { SetParam(number, static_cast<double>(value)); }
    void SetParam(unsigned number, double value);
    void SetParam(double a, double b, double c, double d);
    void SetParam(unsigned a, unsigned b);
    void SetParam(unsigned a, unsigned b, unsigned c, unsigned d);
    // The one character at a position of a text (empty when outside it).
    void SetParamChar(const std::string& text, size_t position);

    // Views of the parameter.
    const std::string& GetParam() const { return m_param; }
    std::string GetParamLine() const;
    std::string GetParamLower() const;
    std::string GetParamUpper() const;
    std::string GetParamTrimmed() const;
    std::string GetParamLowerTrimmed() const;
    std::string GetParamUpperTrimmed() const;

    // Field n at a separator: fields may be empty; missing ones are.
    std::string GetField(int n, char separator) const;
    std::string GetParamField(int n) const { return GetField(n, ','); }
    // The number of leading non-empty ","-fields.
    int GetParamCount() const;
    // The number of separators plus one.
    int GetFieldCount(char separator) const;
    // True when ","-field n begins with Y, T, 1 or ON (any case).
    bool GetFieldBool(int n) const;
    char GetFieldChar(int n) const;
    unsigned char GetFieldUChar(int n) const { return static_cast<unsigned char>(GetFieldChar(n)); }
    short GetFieldShort(int n) const { return static_cast<short>(GetFieldInt(n)); }
    unsigned short GetFieldUShort(int n) const { return static_cast<unsigned short>(GetFieldInt(n)); }
    int GetFieldInt(int n) const;
    unsigned GetFieldUInt(int n) const { return static_cast<unsigned>(GetFieldInt(n)); }
    long GetFieldLong(int n) const;
    unsigned long GetFieldULong(int n) const { return static_cast<unsigned long>(GetFieldLong(n)); }
    double GetFieldDouble(int n) const;

    // True when the parameter is not empty and holds only digits 0-9.
    bool IsNumber() const;
    bool Contains(const std::string& text) const { return m_param.find(text) != std::string::npos; }
    bool Contains(const char* text) const { return text && m_param.find(text) != std::string::npos; }
    bool Contains(char character) const { return m_param.find(character) != std::string::npos; }

    // The text toolkit, shared with cResponse and the protocols.
    // The first 0xB0 becomes a blank, the first 0x91 and 0xB2 become '2'.
    static std::string ToAscii(const std::string& text);
    // Without leading and trailing trim bytes (1-9, 11-32, 255); a text of
    // trim bytes only is returned unchanged.
    static std::string Trim(const std::string& text);
    // Up to the first CR or LF.
    static std::string Line(const std::string& text);
    // Byte-wise ASCII case changes; bytes above 127 stay.
    static std::string Upper(const std::string& text);
    static std::string Lower(const std::string& text);
    // Field n of a text at a separator.
    static std::string Field(const std::string& text, int n, char separator);
    // Field n begins with Y, T, 1 or ON (any case).
    static bool FieldIsTrue(const std::string& field);
    // atoi / atol / atof without overflow UB; '.' is the decimal point.
    // They read what they can; a command's number is read with ReadNumber.
    static int ToInt(const std::string& text);
    static long ToLong(const std::string& text);
    static double ToDouble(const std::string& text);
    // The one reader of a number in a command's text, ReadTypedNumber
    // (utility/typed-number.h): the whole text, blanks around it aside, or
    // false and the value untouched.
    static bool ReadNumber(const std::string& text, double& value);
    // ReadNumber of ","-field n.
    bool ReadFieldNumber(int n, double& value) const { return ReadNumber(GetParamField(n), value); }
    // The one reader of a whole number in a command's text, ReadTypedWhole:
    // no fraction ("5.0E+00" is 5), from low to high, no minus sign where
    // low is 0 or more. False, and the value untouched, for anything else.
    static bool ReadWhole(const std::string& text, long low, long high, long& value);
    // ReadWhole of ","-field n.
    bool ReadFieldWhole(int n, long low, long high, long& value) const
    {
        return ReadWhole(GetParamField(n), low, high, value);
    }
    // The three numbers of a date ("7/4/1999" at '/'): three fields at the
    // separator, each a whole number from 0 (ReadWhole), in the text's
    // order. False, the numbers untouched, for anything else.
    static bool ReadDateNumbers(const std::string& text, char separator, long (&numbers)[3]);
    // True when the text holds a decimal digit.
    static bool HasDigit(const std::string& text);

private:
    int32_t m_source = SOURCE_LOCAL;
    bool m_sensorSelected = false;
    uint32_t m_channel = 0;
    int32_t m_sensor = 0;
    int32_t m_unitsFrom = kUnitsNoConversion;
    int32_t m_unitsTo = kUnitsNoConversion;
    int32_t m_unitsKind = 0;
    int32_t m_numericFormat = FORMAT_DEFAULT;
    int32_t m_command = 0;
    int32_t m_parserCode = 0;
    int32_t m_textId = 0;
    int32_t m_index = 0;
    int32_t m_index2 = 0;
    std::string m_param;
    cMString m_label;
};
