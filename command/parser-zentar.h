// The native parser: one remote line (or sequence-file line) into one queued
// message of the native command set. A line is in one of three dialects:
// the native syntax (keyword, optional parameter), the emulation dialect
// (the prefix keyword "_TMQ7" anywhere) or the short form (second character
// 'X' or a digit, or "?X" at the second and third), which has no commands.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "command/cmd-zentar.h"
#include "command/parser.h"

class cZentarParser : public cParser {
public:
    // The prefix keyword that makes a line one of the emulation dialect.
    static constexpr const char* kEmulationPrefix = "_TMQ7";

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

    // Every command of the text read as this parser reads it, in its own
    // syntax (each line) and, in a text holding "_TMQ7", in the emulation
    // dialect: the parameter of a command whose code takes a password
    // becomes one asterisk per character, and so does what follows a
    // password keyword that begins an unknown keyword ("INSTPW,205938").
    // Besides, a password keyword wherever else it stands ("*0100EWINSTPW",
    // "SEQCMD INSTPW 860417", "UNITS PSI;INSTPW 205938") masks what follows
    // it to the next ';' or the line end. False when nothing was masked.
    static bool MaskPasswords(std::string& text);
    // The keywords, native and of the emulation dialect, whose command takes
    // a password: a text that holds none of them, in any case, has nothing
    // MaskPasswords would mask.
    static const std::vector<std::string>& PasswordKeywords();

private:
    // Where one command's keyword and parameter stand in a text.
    struct sCommandSpan {
        size_t keywordStart;
        size_t keywordLength;
        size_t paramStart;
        size_t paramLength;
    };
    // Masks one command as MaskPasswords does; code -1: an unknown keyword.
    static bool MaskCommand(std::string& text, const sCommandSpan& command, int code);
    static bool MaskEmulationPasswords(std::string& text);
    // Every password keyword of the upper-cased text, wherever it stands:
    // its parameter to the next ';' or the line end.
    static bool MaskPasswordKeywords(std::string& text, const std::string& upper);
    // The native keywords whose command takes a password.
    static const std::vector<std::string>& NativePasswordKeywords();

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
