// The native parser: one remote line (or sequence-file line) into one queued
// message of the native command set. A line is in one of three dialects:
// the native syntax (keyword, optional parameter), the emulation dialect
// (the prefix keyword "_TMQ7" anywhere) or the short form (second character
// 'X' or a digit, or "?X" at the second and third), which has no commands.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "command/cmd-zentar.h"
#include "command/parser.h"

class cZentarParser : public cParser {
public:
    // The dialect of the last parsed line.
    enum eMode { MODE_NATIVE = 0, MODE_EMULATION = 1, MODE_SHORT_FORM = 2 };

    cZentarParser();

    bool Parse(const std::string& line, cMessage& message, int portValue) override;
    const cResponse* Execute(cMessage& message) override { return m_commandSet.Execute(message); }
    // The first keyword (in table order) of the first simple row of the id;
    // the empty keyword for an id without one; "<id>\r\n" when no keyword
    // has the row's code.
    std::string ResponseText(int id) override;
    bool HasMessage() override { return m_commandSet.HasMessage(); }
    const cMessage& NextMessage() override { return m_commandSet.NextMessage(); }
    bool HasResponse() override { return m_commandSet.HasResponse(); }
    const cResponse& NextResponse() override { return m_commandSet.NextResponse(); }
    // QRY_STD, no unit conversion, numeric format 12 after an emulation line
    // and 9 otherwise.
    const cResponse* DefaultReading(cMessage& message) override;

    int32_t GetMode() const { return m_mode; }
    // The keyword table: upper-case keyword to parser code, in byte order.
    const std::map<std::string, int32_t>& Keywords() const { return m_keywords; }
    // The emulation dialect's keyword table, of the same kind.
    const std::map<std::string, int32_t>& EmulationKeywords() const { return m_emulationKeywords; }
    cZentarCommand& CommandSet() { return m_commandSet; }

private:
    void SetMode(eMode mode);
    void BuildKeywordTable();
    void BuildEmulationTable();
    bool ParseNative(const std::string& text, cMessage& message);
    bool ParseEmulation(const std::string& text, cMessage& message);
    bool ParseShortForm(const std::string& text);
    void Record(int code, const std::string& text, bool push);

    int32_t m_mode = MODE_NATIVE;
    std::map<std::string, int32_t> m_keywords;
    std::map<std::string, int32_t> m_emulationKeywords;
    cZentarCommand m_commandSet;
};
