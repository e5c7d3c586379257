// The SCPI parser: splits a line into program messages, resolves each header
// in the SCPI command tree (or the table of common commands), chooses channel
// and sensor from a numeric suffix and hands each command to the SCPI command
// set as a parser code and the parser message. It writes no reply itself.
//
// Suffix rules: one suffix per line, not one per level. A header keyword
// with digits sets it; ";" keeps it, ";:" clears it. A suffix 1, 2, 3, 4 or
// 6 chooses channel A, B, C, the computed or the barometric channel, which
// stays chosen for the rest of the line; any suffix selects sensor 0 and
// marks the message sensor-selected (for good: the parser message is never
// reset), after a presence check. A command without a suffix takes the
// channel's active sensor.
#pragma once

#include <string>

#include "command/cmd-scpi.h"
#include "command/parser.h"
#include "command/scpi-scan.h"

// One row of the SCPI command tree (levels 0 to 5).
struct ScpiTreeRecord {
    int path[6];
    const char* longKeyword;
    const char* shortKeyword;
    bool isDefault;
    int code;
};

class cScpiParser : public cParser, private cScpiScanner::cRules {
public:
    // The rows of command/scpi-tree.def.
    static constexpr int kTreeRows = 0
#define KTR_SCPI_NODE(...) +1
#include "command/scpi-tree.def"
#undef KTR_SCPI_NODE
        ;

    cScpiParser();

    bool Parse(const std::string& line, cMessage& message, int portValue) override;
    const cResponse* Execute(cMessage& message) override { return m_commandSet.Execute(message); }
    // "Function not complete..." for every id.
    std::string ResponseText(int id) override;
    bool HasMessage() override { return m_commandSet.HasMessage(); }
    const cMessage& NextMessage() override { return m_commandSet.NextMessage(); }
    bool HasResponse() override { return m_commandSet.HasResponse(); }
    const cResponse& NextResponse() override { return m_commandSet.NextResponse(); }
    // QRY_SPECIFIC_READING of the port's channel (named by QRY_CHAN) in
    // numeric format 10, from the base unit into the channel's display unit.
    const cResponse* DefaultReading(cMessage& message) override;

    cScpiCommand& CommandSet() { return m_commandSet; }
    static const cScpiTree& Tree();
    static const ScpiCommonRecord* CommonCommands();

protected:
    // Hands a resolved command to the command set (tests record here).
    virtual bool Convert(int code, cMessage& message) { return m_commandSet.Convert(code, message); }

private:
    // The scanner's rules for plain SCPI.
    void StartLine() override;
    void NextCommand(bool fromRoot) override;
    void TakeSuffix(int level, const std::string& keyword) override;
    cScpiScanner::eStep Complete(const sScpiCommand& command) override;
    void CompleteCommon(int code, const std::string& parameter) override;
    // Channel and sensor of the parser message from the suffix; false when
    // the suffix chose an absent sensor (the error is pushed).
    bool SelectChannel();
    void HandOver(int code, const std::string& parameter);

    cScpiCommand m_commandSet;
    cMessage m_message;
    cScpiScanner m_scanner;
    // Of the line in hand: the port's message and the suffix text.
    const cMessage* m_incoming = nullptr;
    std::string m_suffix;
};
