// The parser of the PACE-emulation SCPI dialect (command-set kind 12):
// resolves each header in its 287-row tree (six levels) or in its four
// common commands, chooses module, sensor and index from the numeric
// suffixes of the header keywords, converts the numeric forms of parameters
// and hands each command to its command set. It also shapes the replies:
// a query's reply carries the code's header in short form, ":SENS:PRES "
// and the value.
//
// Suffixes: one record per header level, cleared at the start of every
// non-empty line and kept across ";". The matched row says what the record
// of each level means (module, sensor, index or nothing); module and sensor
// choices are checked for presence, and a failed check records its own
// error and drops the rest of the line.
#pragma once

#include <string>
#include <vector>

#include "command/cmd-scpi-ce.h"
#include "command/parser.h"
#include "command/scpi-scan.h"

// What the numeric suffix of a header keyword selects at one level.
enum eScpiGeSuffixKind { SUFFIX_MODULE = 0, SUFFIX_SENSOR = 1, SUFFIX_INDEX = 2, SUFFIX_IGNORED = 3 };

// One row of the PACE-emulation command tree.
struct ScpiGeTreeRecord {
    int path[7];
    const char* longKeyword;
    const char* shortKeyword;
    bool isDefault;
    bool noHeader;
    bool emptyHeader;
    int suffixKinds[7];
    int code;
};

class cScpiGeParser : public cParser, private cScpiScanner::cRules {
public:
    // The rows of command/scpi-ge-tree.def.
    static constexpr int kTreeRows = 0
#define KTR_SCPI_GE_NODE(...) +1
#include "command/scpi-ge-tree.def"
#undef KTR_SCPI_GE_NODE
        ;
    static constexpr int kLevels = 6;

    // A header suffix as read at one level.
    struct sSuffix {
        int value = 0;
        bool given = false;
    };

    cScpiGeParser();

    bool Parse(const std::string& line, cMessage& message, int portValue) override;
    // Runs the custom handler and shapes its reply.
    const cResponse* Execute(cMessage& message) override;
    // "Function not complete..." for every id.
    std::string ResponseText(int id) override;
    bool HasMessage() override { return m_commandSet.HasMessage(); }
    const cMessage& NextMessage() override { return m_commandSet.NextMessage(); }
    bool HasResponse() override { return m_commandSet.HasResponse(); }
    const cResponse& NextResponse() override { return m_commandSet.NextResponse(); }
    // QRY_SPECIFIC_READING of the port's channel (named by QRY_CHAN) in
    // numeric format 13, from the base unit into the channel's display unit.
    const cResponse* DefaultReading(cMessage& message) override;
    // Shapes the reply of a mapped command; a failed response is returned
    // unchanged.
    const cResponse* FormatResponse(const cResponse& response, const cMessage& message) override;

    cScpiCeCommand& CommandSet() { return m_commandSet; }
    const sSuffix& Suffix(int level) const { return m_suffix[level]; }
    // The reply header of a code with the suffixes of the last line ("" when
    // the code has none).
    std::string ReplyHeader(int code) const;

    static const cScpiTree& Tree();
    static const ScpiGeTreeRecord& Row(int row);
    static const ScpiCommonRecord* CommonCommands();
    // The parameter as the command set gets it for a code: numbers written
    // "#B101", "#Q17", "#H1F" or with a factor letter ("1.5M", "2K") read.
    static std::string ParameterForm(int code, const std::string& text);
    // The calibration-enable header wherever it stands in the text (short
    // or long form, any case, with a suffix, after a path, relative after a
    // ';', behind a prefix): its parameter, to the next ";" or the line end,
    // becomes one asterisk per character, and so does a code glued to the
    // header ("CEN4958263", "CEN,4958263"). False when nothing was masked.
    static bool MaskPasswords(std::string& text);
    // What every header of the calibration-enable password spells, in short
    // or long form, with or without suffix: the short keyword of each row of
    // its code ("?" left off), or an empty text when such a row may be left
    // out of a header.
    static const std::vector<std::string>& PasswordKeywords();

protected:
    // Hands a resolved command to the command set (tests record here).
    virtual bool Convert(int code, cMessage& message) { return m_commandSet.Convert(code, message); }

private:
    // The scanner's rules for this dialect.
    void StartLine() override;
    void NextCommand(bool fromRoot) override;
    void TakeSuffix(int level, const std::string& keyword) override;
    cScpiScanner::eStep Complete(const sScpiCommand& command) override;
    void CompleteCommon(int code, const std::string& parameter) override;
    // Channel, sensor and index of the parser message from the suffixes by
    // the row's kinds; false when a check failed (its error is pushed).
    bool SelectChannel(const ScpiGeTreeRecord& row);
    void PushError(int code, const std::string& message);
    void HandOver(int code, const std::string& parameter);
    // The reply to an ok response of a code, in the reply response.
    const cResponse* Shape(const cResponse& response, int code);

    cScpiCeCommand m_commandSet;
    cMessage m_message;
    cResponse m_reply;
    cScpiScanner m_scanner;
    sSuffix m_suffix[kLevels];
    // The port's message of the line in hand.
    const cMessage* m_incoming = nullptr;
};
